/*
 * Starts the game as a child process, waits for it or kills it, and reports how it ended along
 * with what it wrote; temporary folders and whole-file reads and writes support this. Start forks
 * and sends the child's output to two files in the work folder. Finish polls the child up to a
 * deadline, reaps it and only then reads those files back, so both need the same folder.
 * GameProcess joins the two halves in one call, while RunningGame keeps the pid between its
 * constructor and Kill.
 */
#include "GameProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace reliability {
namespace {

using Clock = std::chrono::steady_clock;

pid_t Start(const std::vector<std::string>& args, const std::filesystem::path& work,
    const std::map<std::string, std::string>& environment)
{
    std::filesystem::create_directories(work);
    const std::string exe = GameProcess::Executable().string();
    std::vector<std::string> argvText{exe};
    argvText.insert(argvText.end(), args.begin(), args.end());

    // Everything the child needs is prepared before fork: only async-signal-safe calls after it.
    std::map<std::string, std::string> merged;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text(*entry);
        const auto equals = text.find('=');
        // Only the first equals sign splits, so "A=b=c" gives key "A" and value "b=c".
        if (equals != std::string::npos) {
            merged[text.substr(0, equals)] = text.substr(equals + 1);
        }
    }
    // Applied after the inherited entries, so the caller's value wins and each name reaches the
    // child once.
    for (const auto& [key, value] : environment) {
        merged[key] = value;
    }
    std::vector<std::string> envText;
    envText.reserve(merged.size());
    for (const auto& [key, value] : merged) {
        envText.push_back(key + "=" + value);
    }
    std::vector<char*> argv;
    argv.reserve(argvText.size() + 1);
    // The pointers lead into argvText's own strings, so that vector must not change or go away
    // before execve; envText below is bound the same way.
    for (std::string& text : argvText) {
        argv.push_back(text.data());
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    envp.reserve(envText.size() + 1);
    for (std::string& text : envText) {
        envp.push_back(text.data());
    }
    envp.push_back(nullptr);
    const std::string outFile = (work / "stdout.txt").string();
    const std::string errFile = (work / "stderr.txt").string();

    const pid_t pid = fork();
    if (pid < 0) {
        throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    }
    if (pid == 0) {
        const int in = open("/dev/null", O_RDONLY);
        const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0) {
            // _exit skips the exit handlers and stdio buffers copied from the parent, which exit
            // would run and flush a second time.
            _exit(126);
        }
        dup2(in, STDIN_FILENO);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        execve(argv[0], argv.data(), envp.data());
        // Reached only when execve fails; the parent then sees an ordinary exit with code 127.
        _exit(127);
    }
    return pid;
}

GameRun Finish(pid_t pid, const std::filesystem::path& work, Clock::time_point started, Clock::time_point deadline)
{
    GameRun run;
    int status = 0;
    for (;;) {
        // WNOHANG returns 0 while the child runs. Asking before the deadline check lets a game
        // that has already ended keep its own status, even with a deadline in the past.
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            break;
        }
        if (Clock::now() >= deadline) {
            kill(pid, SIGKILL);
            // Blocks until the child is reaped. If it ended by itself just before the signal,
            // status holds that exit, so killed and exited can both be true.
            waitpid(pid, &status, 0);
            run.killed = true;
            break;
        }
        // Fine steps: the kill moments are drawn to the tenth of a millisecond.
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    run.seconds = std::chrono::duration<double>(Clock::now() - started).count();
    if (WIFEXITED(status)) {
        run.exited = true;
        run.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        run.signal = WTERMSIG(status);
    }
    run.out = ReadText(work / "stdout.txt");
    run.err = ReadText(work / "stderr.txt");
    return run;
}

} // namespace

GameRun GameProcess::Run(const std::vector<std::string>& args, const std::filesystem::path& work,
    std::chrono::milliseconds timeout, const std::map<std::string, std::string>& environment)
{
    const Clock::time_point started = Clock::now();
    const pid_t pid = Start(args, work, environment);
    return Finish(pid, work, started, started + timeout);
}

GameRun GameProcess::RunAndKill(const std::vector<std::string>& args, const std::filesystem::path& work,
    std::chrono::microseconds delay, const std::map<std::string, std::string>& environment)
{
    // Taken before Start, so the delay also covers preparing and forking: if those take 1 ms of a
    // 5 ms delay, about 4 ms remain for the child.
    const Clock::time_point started = Clock::now();
    const pid_t pid = Start(args, work, environment);
    return Finish(pid, work, started, started + delay);
}

RunningGame::RunningGame(const std::vector<std::string>& args, const std::filesystem::path& work,
    const std::map<std::string, std::string>& environment)
    : m_pid(Start(args, work, environment))
    , m_work(work)
    , m_started(Clock::now())
{
}

RunningGame::~RunningGame()
{
    if (!m_ended) {
        Kill();
    }
}

GameRun RunningGame::Kill()
{
    // Set first so the destructor does not signal or wait for a pid that Finish has already
    // reaped.
    m_ended = true;
    // A deadline already passed: Finish sends SIGKILL at once if the game still runs.
    return Finish(m_pid, m_work, m_started, m_started);
}

std::filesystem::path GameProcess::Executable()
{
    return TD_GAME_EXE;
}

std::filesystem::path GameProcess::Assets()
{
    return TD_SOURCE_ASSETS;
}

TempFolder::TempFolder(const std::string& label)
{
    std::string pattern = (std::filesystem::temp_directory_path() / ("td-" + label + "-XXXXXX")).string();
    // mkdtemp overwrites the six X characters in place, so pattern holds the real folder name
    // afterwards.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp: " + std::string(std::strerror(errno)));
    }
    m_path = pattern;
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    // A test may have made parts read-only; give them back before removing.
    std::filesystem::permissions(
        m_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(m_path, ignored);
}

std::string ReadText(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteText(const std::filesystem::path& file, const std::string& text)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

} // namespace reliability
