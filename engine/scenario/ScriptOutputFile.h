#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// A folder whose own files a script must never overwrite (the data folder and its store), and
/// which names in it are those files.
struct GuardedFolder {
    std::filesystem::path folder; ///< empty: nothing is guarded
    std::function<bool(std::string_view name)> isGuarded; ///< a file name directly inside `folder`
};

/// A file a scenario script writes (`screenshot FILE`), opened so that a script cannot be turned
/// against other files: the final component is never followed when it is a symbolic link, only a
/// regular file is written, and the guarded folder's own files are refused whatever path leads to
/// them (`..`, a linked folder, a hard link). The checks look at what was opened, not at the path
/// a second time, so swapping a file for a link between check and write gains nothing.
/// Main thread only; move-only, closes on destruction.
class ScriptOutputFile {
public:
    /// Opens `file` for writing, making its folders as needed, and empties it once every check has
    /// passed. Nothing, with `error` saying why (naming `file`), when it is refused or cannot be
    /// opened; a refused file is left as it was.
    static std::optional<ScriptOutputFile> Open(
        const std::filesystem::path& file, const GuardedFolder& guarded, std::string& error);

    ScriptOutputFile(ScriptOutputFile&& other) noexcept;
    ScriptOutputFile& operator=(ScriptOutputFile&& other) noexcept;
    ScriptOutputFile(const ScriptOutputFile&) = delete;
    ScriptOutputFile& operator=(const ScriptOutputFile&) = delete;
    ~ScriptOutputFile();

    /// The open stream to write to; stays owned by this object.
    std::FILE* Stream() const { return m_stream; }
    /// Flushes and closes the file. False, with `error` set, when the data did not all reach it
    /// (a full disk). Illegal twice.
    bool Close(std::string& error);

private:
    ScriptOutputFile(std::FILE* stream, std::filesystem::path file)
        : m_stream(stream)
        , m_file(std::move(file))
    {
    }

    std::FILE* m_stream = nullptr;
    std::filesystem::path m_file;
};

} // namespace engine
