/*
 * Registers an SQLite file system that passes calls on to a real one and keeps a list of selected
 * operations. The constructor copies the real sqlite3_vfs and replaces some of its callbacks; Open
 * then gives each file the kMethods table, whose entries unwrap the file and call the real one.
 * Events are appended and read under one mutex, since database threads and the test thread may
 * overlap. The object must outlive every connection opened through it, because SQLite and the open
 * files point back into it.
 */
#pragma once

#include <sqlite3.h>

#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

/// While it lives, the file system named "recording" is a thin layer over a real one (the one
/// named, or SQLite's default, which it then replaces as the default) that notes every sync,
/// truncation and deletion: of which file, and on which thread. So a test can tell what the game
/// thread asked of the disk and what the store's background thread did.
class RecordingVfs {
public:
    enum class Op { Sync, Truncate, Delete };
    struct Event {
        Op op;
        std::string file;
        std::thread::id thread;
    };

    // A non-null `wrapped` must name a file system already registered with SQLite, since the
    // lookup result is dereferenced at once.
    explicit RecordingVfs(const char* wrapped = nullptr)
        : m_default(wrapped == nullptr)
    {
        m_real = sqlite3_vfs_find(wrapped);
        // Copying the whole struct keeps the real callbacks for everything not replaced below,
        // such as randomness, sleep and time.
        m_vfs = *m_real;
        m_vfs.zName = "recording";
        m_vfs.pAppData = this;
        // SQLite allocates this many bytes per open file, so one block holds both objects. If File
        // takes 32 bytes and the real file 120, the block is 152 bytes and the real file starts at
        // offset 32.
        m_vfs.szOsFile = static_cast<int>(sizeof(File)) + m_real->szOsFile;
        m_vfs.pNext = nullptr;
        m_vfs.xOpen = &Open;
        m_vfs.xDelete = &Delete;
        // The real function gets its own sqlite3_vfs, not the copy, because pAppData in the copy
        // now points to this object.
        m_vfs.xAccess = [](sqlite3_vfs* vfs, const char* name, int flags, int* out) {
            return Real(vfs)->xAccess(Real(vfs), name, flags, out);
        };
        m_vfs.xFullPathname = [](sqlite3_vfs* vfs, const char* name, int size, char* out) {
            return Real(vfs)->xFullPathname(Real(vfs), name, size, out);
        };
        sqlite3_vfs_register(&m_vfs, m_default ? 1 : 0);
    }

    ~RecordingVfs()
    {
        // Has to happen while m_vfs still exists, as SQLite's list holds its address.
        sqlite3_vfs_unregister(&m_vfs);
        if (m_default) {
            // Registering an already registered file system again is allowed, and makes the
            // wrapped one the default as before.
            sqlite3_vfs_register(m_real, 1);
        }
    }

    // SQLite keeps the address of m_vfs, and pAppData holds `this`, so a copy would point back to
    // the original.
    RecordingVfs(const RecordingVfs&) = delete;
    RecordingVfs& operator=(const RecordingVfs&) = delete;

    /// Every event so far whose file name ends with `suffix` ("-wal", ".db").
    std::vector<Event> Events(std::string_view suffix) const
    {
        std::lock_guard lock(m_mutex);
        std::vector<Event> found;
        for (const Event& event : m_events) {
            // "game.db-wal" ends with "-wal" but not with ".db", so the two suffixes separate the
            // log from the database.
            if (event.file.ends_with(suffix)) {
                found.push_back(event);
            }
        }
        return found;
    }

    // Lets a test drop the events of its setup, so that Events reports just what follows.
    void Clear()
    {
        std::lock_guard lock(m_mutex);
        m_events.clear();
    }

private:
    struct File {
        sqlite3_file base; // first, so SQLite's pointer is this File's
        RecordingVfs* owner;
        const char* name; // SQLite keeps it valid until xClose
        // Points into the same block, right behind this struct, so it is never freed separately.
        sqlite3_file* real;
    };

    static sqlite3_vfs* Real(sqlite3_vfs* vfs) { return static_cast<RecordingVfs*>(vfs->pAppData)->m_real; }
    static File* Of(sqlite3_file* file) { return reinterpret_cast<File*>(file); }
    static sqlite3_file* RealOf(sqlite3_file* file) { return Of(file)->real; }

    void Note(Op op, const char* file)
    {
        std::lock_guard lock(m_mutex);
        // SQLite opens temporary files with a null name; these are recorded under an empty one.
        // The thread id is right because Note runs on the thread that made the call.
        m_events.push_back({op, file ? file : "", std::this_thread::get_id()});
    }

    static int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags)
    {
        File* self = Of(file);
        self->owner = static_cast<RecordingVfs*>(vfs->pAppData);
        self->name = name;
        self->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + sizeof(File));
        // Leaves pMethods null if the real open fails before setting it, so the check after the
        // call reads a defined value.
        std::memset(self->real, 0, static_cast<std::size_t>(Real(vfs)->szOsFile));
        const int rc = Real(vfs)->xOpen(Real(vfs), name, self->real, flags, outFlags);
        // SQLite calls xClose after a failed open too if pMethods is set. Mirroring the real
        // file's state means the real xClose runs exactly when that file expects it.
        file->pMethods = self->real->pMethods ? &kMethods : nullptr;
        return rc;
    }

    static int Delete(sqlite3_vfs* vfs, const char* name, int syncDir)
    {
        // Noted before the call is forwarded, as with syncs and truncations, so an attempt that
        // fails is recorded too.
        static_cast<RecordingVfs*>(vfs->pAppData)->Note(Op::Delete, name);
        return Real(vfs)->xDelete(Real(vfs), name, syncDir);
    }

    static const sqlite3_io_methods kMethods; ///< forwards every call; notes syncs and truncations

    bool m_default; ///< stands in for SQLite's default file system
    sqlite3_vfs* m_real = nullptr;
    sqlite3_vfs m_vfs{};
    mutable std::mutex m_mutex;
    std::vector<Event> m_events;
};

// The entries are positional and must keep the order of sqlite3_io_methods. The leading 3 is the
// interface version, which tells SQLite that the shared-memory and fetch entries exist, so the
// wrapped files need to provide them as well.
inline const sqlite3_io_methods RecordingVfs::kMethods = {
    3,
    [](sqlite3_file* f) { return RealOf(f)->pMethods->xClose(RealOf(f)); },
    [](sqlite3_file* f, void* data, int amount, sqlite3_int64 offset) {
        return RealOf(f)->pMethods->xRead(RealOf(f), data, amount, offset);
    },
    [](sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
        return RealOf(f)->pMethods->xWrite(RealOf(f), data, amount, offset);
    },
    [](sqlite3_file* f, sqlite3_int64 size) {
        Of(f)->owner->Note(Op::Truncate, Of(f)->name);
        return RealOf(f)->pMethods->xTruncate(RealOf(f), size);
    },
    [](sqlite3_file* f, int flags) {
        Of(f)->owner->Note(Op::Sync, Of(f)->name);
        return RealOf(f)->pMethods->xSync(RealOf(f), flags);
    },
    [](sqlite3_file* f, sqlite3_int64* size) { return RealOf(f)->pMethods->xFileSize(RealOf(f), size); },
    [](sqlite3_file* f, int level) { return RealOf(f)->pMethods->xLock(RealOf(f), level); },
    [](sqlite3_file* f, int level) { return RealOf(f)->pMethods->xUnlock(RealOf(f), level); },
    [](sqlite3_file* f, int* out) { return RealOf(f)->pMethods->xCheckReservedLock(RealOf(f), out); },
    [](sqlite3_file* f, int op, void* arg) { return RealOf(f)->pMethods->xFileControl(RealOf(f), op, arg); },
    [](sqlite3_file* f) { return RealOf(f)->pMethods->xSectorSize(RealOf(f)); },
    [](sqlite3_file* f) { return RealOf(f)->pMethods->xDeviceCharacteristics(RealOf(f)); },
    [](sqlite3_file* f, int region, int size, int extend, void volatile** out) {
        return RealOf(f)->pMethods->xShmMap(RealOf(f), region, size, extend, out);
    },
    [](sqlite3_file* f, int offset, int count, int flags) {
        return RealOf(f)->pMethods->xShmLock(RealOf(f), offset, count, flags);
    },
    [](sqlite3_file* f) { RealOf(f)->pMethods->xShmBarrier(RealOf(f)); },
    [](sqlite3_file* f, int deleteFlag) { return RealOf(f)->pMethods->xShmUnmap(RealOf(f), deleteFlag); },
    [](sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
        return RealOf(f)->pMethods->xFetch(RealOf(f), offset, amount, out);
    },
    [](sqlite3_file* f, sqlite3_int64 offset, void* page) {
        return RealOf(f)->pMethods->xUnfetch(RealOf(f), offset, page);
    },
};
