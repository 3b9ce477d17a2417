#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

namespace reliability {

/// How one run of the game ended and what it wrote.
struct GameRun {
    bool exited = false; ///< it ended by itself (exit code in `exitCode`)
    int exitCode = -1;
    bool killed = false; ///< it was still running when the test sent SIGKILL
    int signal = 0; ///< the signal that ended it, 0 when it exited
    std::string out; ///< standard output
    std::string err; ///< standard error
    double seconds = 0.0; ///< wall time from start to end
};

/// The game executable as a child process: `tumbledown ARGS...` with the test's environment plus
/// `environment`, standard input from /dev/null, standard output and error kept in files of `work`.
class GameProcess {
public:
    /// Runs to the end; a run that outlasts `timeout` is killed and reported as killed.
    static GameRun Run(const std::vector<std::string>& args, const std::filesystem::path& work,
        std::chrono::milliseconds timeout, const std::map<std::string, std::string>& environment = {});
    /// Starts the game and sends SIGKILL once `delay` has passed, wherever it is then.
    static GameRun RunAndKill(const std::vector<std::string>& args, const std::filesystem::path& work,
        std::chrono::microseconds delay, const std::map<std::string, std::string>& environment = {});

    /// The game executable this test was built with.
    static std::filesystem::path Executable();
    /// The assets folder of the source tree.
    static std::filesystem::path Assets();
};

/// The game started in the background, as `GameProcess::Run` starts it; killed with SIGKILL
/// when the object goes while it still runs.
class RunningGame {
public:
    RunningGame(const std::vector<std::string>& args, const std::filesystem::path& work,
        const std::map<std::string, std::string>& environment = {});
    ~RunningGame();
    RunningGame(const RunningGame&) = delete;
    RunningGame& operator=(const RunningGame&) = delete;

    pid_t Pid() const { return m_pid; }
    /// Sends SIGKILL, wherever the game is, and waits for it to be gone.
    GameRun Kill();

private:
    pid_t m_pid = -1;
    std::filesystem::path m_work;
    std::chrono::steady_clock::time_point m_started;
    bool m_ended = false;
};

/// A fresh empty folder under the system's temporary folder, removed with the object.
class TempFolder {
public:
    explicit TempFolder(const std::string& label);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

/// The whole text of `file`; empty when it cannot be read.
std::string ReadText(const std::filesystem::path& file);
/// Writes `text` to `file`, replacing it.
void WriteText(const std::filesystem::path& file, const std::string& text);

} // namespace reliability
