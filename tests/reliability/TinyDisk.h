#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace reliability {

/// A small memory file system (tmpfs) mounted on a folder for one test: a disk that fills up, or
/// one that turns read-only. Needs the right to mount (root, or a user namespace that allows it);
/// `Mounted()` says whether it worked and `Problem()` why not, so the test can skip.
class TinyDisk {
public:
    TinyDisk(const std::filesystem::path& folder, std::size_t bytes);
    ~TinyDisk();
    TinyDisk(const TinyDisk&) = delete;
    TinyDisk& operator=(const TinyDisk&) = delete;

    bool Mounted() const { return m_mounted; }
    const std::string& Problem() const { return m_problem; }
    const std::filesystem::path& Path() const { return m_folder; }

    /// Writes a filler file until the disk has at most `leaveBytes` free. Returns the bytes left.
    std::size_t Fill(std::size_t leaveBytes);
    /// Removes the filler again.
    void Unfill();
    /// Remounts the disk read-only (true) or writable (false); false when that fails.
    bool SetReadOnly(bool readOnly);

private:
    std::filesystem::path m_folder;
    std::size_t m_bytes;
    bool m_mounted = false;
    std::string m_problem;
};

} // namespace reliability
