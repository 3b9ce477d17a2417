#pragma once

#include "engine/scenario/ScenarioHooks.h"
#include "engine/scenario/ScenarioParser.h"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

/// How a scenario runs.
struct ScenarioOptions {
    bool keepGoing = false; ///< report every failure and go on; the exit code is 1 at the end
    double frameSeconds = 1.0 / 60.0; ///< unscaled length of each frame, seconds
    double defaultTimeoutSeconds = 60.0; ///< `wait-until` without `timeout S`
    std::uint64_t logAfter = 0; ///< the first `print log` starts after this log line (`Debug::LastSequence`)
    /// Called by `pause` (true) and `resume` (false) after the components heard of it, so the app
    /// can hold what else a trip to the background holds (the sound).
    std::function<void(bool paused)> onBackground;
};

/// Runs scenario scripts against the current engine, the way a player would: taps controls,
/// waits, reads what the screen shows and what the game stored. Between two commands no time
/// passes; `wait`, `frames` and `wait-until` advance whole frames through the frame step the app
/// gives. `print` writes to `out`; a command that cannot run writes `FAIL line N: <reason>` to
/// `err`. What the engine does not know (game properties, events, ads, screenshots) comes from
/// `ScenarioHooks`. Main thread only.
class ScenarioDriver {
public:
    /// Runs one frame of the app; nullptr means `Engine::Current().Frame(options.frameSeconds)`.
    using FrameStep = std::function<void()>;

    ScenarioDriver(std::ostream& out, std::ostream& err, ScenarioOptions options = {}, FrameStep step = nullptr);

    /// Runs `input` line by line, each line as soon as it is read (so a script can come from a
    /// pipe). Returns 0 when every command ran, 1 after the first failure (at once) or, with
    /// `keepGoing`, at the end.
    int Run(std::istream& input);
    /// Runs one line. Returns false when it failed (its FAIL line is already written).
    bool RunLine(std::string_view text, int lineNumber);

    int FailureCount() const { return m_failures; }
    /// Frames advanced so far.
    std::uint64_t FramesRun() const { return m_framesRun; }

private:
    struct Condition {
        enum class Kind { Visible, Hidden, Equals };
        Kind kind = Kind::Equals;
        std::vector<std::string> what; ///< Equals: the WHAT words; Visible, Hidden: the path
        std::string expected;
    };
    struct Check {
        bool holds = false;
        std::string error; ///< the WHAT could not be read
        std::string actual; ///< what was read, for the failure message
    };

    bool Fail(int line, const std::string& reason);
    ScenarioResult Execute(const ScenarioCommand& command);

    ScenarioResult Wait(const std::vector<std::string>& args);
    ScenarioResult Frames(const std::vector<std::string>& args);
    ScenarioResult WaitUntil(const ScenarioCommand& command);
    ScenarioResult Pointer(const std::string& verb, const std::vector<std::string>& args);
    ScenarioResult Key(const std::string& name, const std::vector<std::string>& args);
    ScenarioResult Set(const std::vector<std::string>& args);
    ScenarioResult Background(bool paused);
    ScenarioResult Print(const std::vector<std::string>& what);
    ScenarioResult Expect(const ScenarioCommand& command);
    ScenarioResult Hooked(const std::vector<std::string>& words);

    /// Advances `count` frames; fails when the app asks to quit on the way.
    ScenarioResult Advance(std::uint64_t count);
    ScenarioResult ReadValue(const std::vector<std::string>& what);
    /// Whether `what` names a readable value with the right number of arguments.
    static ScenarioResult CheckValueShape(const std::vector<std::string>& what);
    ScenarioResult ReadListing(const std::vector<std::string>& what);
    ScenarioResult Tree(const std::vector<std::string>& args);
    ScenarioResult ParseCondition(
        std::vector<std::string> words, bool hasValue, const std::string& value, Condition& out) const;
    Check Evaluate(const Condition& condition);
    static std::string Describe(const Condition& condition);
    static std::string Label(const std::vector<std::string>& words);
    static bool SameValue(const std::string& actual, const std::string& expected);

    std::ostream& m_out;
    std::ostream& m_err;
    ScenarioOptions m_options;
    FrameStep m_step;
    int m_failures = 0;
    bool m_stopped = false;
    std::uint64_t m_framesRun = 0;
    std::uint64_t m_logMark = 0; ///< last log line already printed by `print log`
};

} // namespace engine
