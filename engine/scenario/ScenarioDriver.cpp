/*
 * Turns each line of a scenario script into one action on the running engine. RunLine parses the
 * line and passes it to Execute, which picks a built-in command or falls back to hooks from other
 * layers; a failed result comes back up to Fail, the one place that counts and reports it. The
 * commands that let time pass meet in Advance, so frame counting and noticing that the app has
 * quit happen there alone. expect and wait-until share one condition parser and evaluator, and
 * print reads its values through the same ReadValue. State carried between lines is small: the
 * failure count, the stop flag, the frame count and the log mark.
 */
#include "engine/scenario/ScenarioDriver.h"

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/log/Log.h"
#include "engine/scenario/ScenarioPath.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/ui/PointerTarget.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <istream>
#include <ostream>

namespace engine {
namespace {

// WHATs and commands that belong to layers above the engine; until a layer installs its hook
// they answer "not available yet" rather than "unknown", since scripts written for them are valid.
constexpr std::string_view kLaterValues[] = {"pref"};
constexpr std::string_view kLaterListings[] = {"events", "attribution", "notifications"};
// A two-word entry is matched against the first two words of a command joined by one space, a
// one-word entry against the first word alone.
constexpr std::string_view kLaterCommands[] = {"set ads-fill", "set remote", "ad", "screenshot"};

template <std::size_t N> bool Contains(const std::string_view (&list)[N], std::string_view name)
{
    for (const std::string_view entry : list) {
        if (entry == name) {
            return true;
        }
    }
    return false;
}

// Strict form used for comparing values: the whole text must be one finite number. "30" passes,
// while "30s", "nan" and the empty text do not.
bool ParseNumber(const std::string& text, double& out)
{
    if (text.empty()) {
        return false;
    }
    // strtod sets errno on a range error but never clears it, so a value left by an earlier call
    // would make a good number look bad.
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(value)) {
        return false;
    }
    out = value;
    return true;
}

bool ParseCount(const std::string& text, std::uint64_t& out)
{
    // At most 12 digits, so the largest count is 999999999999 and stoull cannot throw for being
    // out of range. A sign, a space or a decimal point is refused as well.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 12) {
        return false;
    }
    out = std::stoull(text);
    return true;
}

// The longest `wait` and `timeout`, seconds (about 11.6 days of game time). Longer values are
// typing mistakes, and past about 1e19 frames the count no longer fits the frame counter.
constexpr double kLongestWaitSeconds = 1000000.0;

// A number of seconds to wait: finite, 0 or more, at most kLongestWaitSeconds. Empty when it is
// one; otherwise what is wrong with it, after `what` ("wait", "timeout") and `text`, the number
// as the script wrote it.
std::string CheckSeconds(const std::string& what, const std::string& text, double seconds)
{
    // NaN has to be caught here, because every ordered comparison with it is false and it would
    // pass both range tests.
    if (!std::isfinite(seconds) || seconds < 0.0) {
        return what + " must be a number of seconds, 0 or more";
    }
    // The limit itself is allowed: 1000000 passes and 1000001 does not. At 60 frames a second it
    // comes to 60 million frames.
    if (seconds > kLongestWaitSeconds) {
        return what + " " + text + " s is longer than the longest wait, 1000000 s";
    }
    return {};
}

// Any spelling strtod takes in full, "nan" and "inf" included, so that a malformed number is
// reported as one instead of being read as something else.
bool ParseAnyNumber(const std::string& text, double& out)
{
    if (text.empty()) {
        return false;
    }
    // errno is left out on purpose of the result: "1e999" comes back as infinity and is accepted
    // here, so callers must check the range themselves.
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size()) {
        return false;
    }
    out = value;
    return true;
}

// `seconds` is checked by CheckSeconds first, so the frame count fits easily.
std::uint64_t FramesFor(double seconds, double frameSeconds)
{
    // Rounds up, so a wait is never shorter than asked: 0.02 s at 60 frames a second is 1.2 frames
    // and runs 2. The small subtraction absorbs division noise, so 6.0000000001 gives 6 and not 7.
    // Zero seconds gives 0 frames.
    return static_cast<std::uint64_t>(std::ceil(seconds / frameSeconds - 1e-9));
}

// The control itself first; a label or a bar inside it (a button's caption) otherwise.
template <class Readable> const Readable* FindReadable(const GameObject& object)
{
    if (const auto* own = object.GetComponent<Readable>()) {
        return own;
    }
    // The first match in the order of Descendants wins, so with two captions inside a control only
    // the first is read.
    for (const GameObject* descendant : ScenarioPath::Descendants(object)) {
        if (const auto* found = descendant->GetComponent<Readable>()) {
            return found;
        }
    }
    return nullptr;
}

// An object "Play" at depth 1 with components A and B, itself switched off, gives two spaces and
// then "Play [A, B] (inactive)". The mark comes from the object's own flag; an active child of an
// inactive parent does not carry it.
std::string TreeLine(const GameObject& object, int depth)
{
    std::string line(static_cast<std::size_t>(depth) * 2, ' ');
    line += object.Name();
    if (!object.Components().empty()) {
        line += " [";
        bool first = true;
        for (const auto& component : object.Components()) {
            line += first ? "" : ", ";
            line += component->TypeName();
            first = false;
        }
        line += "]";
    }
    if (!object.ActiveSelf()) {
        line += " (inactive)";
    }
    return line;
}

// Depth first: an object's line comes before those of its children, and each level adds one to the
// depth and so two spaces of indent.
void TreeLines(const GameObject& root, int depth, std::vector<std::string>& lines)
{
    lines.push_back(TreeLine(root, depth));
    for (const GameObject* child : ScenarioPath::Children(root)) {
        TreeLines(*child, depth + 1, lines);
    }
}

// Listings still waiting for their hook count too, so print sends them to ReadListing, which
// answers "not available yet", and a comparison is told that they are listings.
bool IsListing(std::string_view kind)
{
    return kind == "log" || kind == "tree" || ScenarioHooks::FindListing(kind) != nullptr
        || Contains(kLaterListings, kind);
}

// A start at or past the end gives an empty list, so callers can ask for the arguments of a
// command that has none.
std::vector<std::string> Tail(const std::vector<std::string>& words, std::size_t from)
{
    return from >= words.size()
        ? std::vector<std::string>{}
        : std::vector<std::string>(words.begin() + static_cast<std::ptrdiff_t>(from), words.end());
}

} // namespace

ScenarioDriver::ScenarioDriver(std::ostream& out, std::ostream& err, ScenarioOptions options, FrameStep step)
    : m_out(out)
    , m_err(err)
    , m_options(options)
    , m_step(std::move(step))
    , m_logMark(options.logAfter)
{
    // The default step copies the frame length and looks up the current engine on each call, so it
    // holds no pointer to the driver or to one engine.
    if (!m_step) {
        const double frame = m_options.frameSeconds;
        m_step = [frame] { Engine::Current().Frame(frame); };
    }
}

int ScenarioDriver::Run(std::istream& input)
{
    std::string text;
    int lineNumber = 0;
    // The stop flag is tested before reading, so after a failure the driver does not block on a
    // pipe waiting for a line it would not run.
    while (!m_stopped && std::getline(input, text)) {
        ++lineNumber;
        RunLine(text, lineNumber);
    }
    m_out.flush();
    // Based on the count and not on the stop flag, so a keepGoing run that reached the end still
    // returns 1 if anything failed.
    return m_failures > 0 ? 1 : 0;
}

bool ScenarioDriver::RunLine(std::string_view text, int lineNumber)
{
    // A line given after the stop returns false without adding to the failure count or writing a
    // FAIL line.
    if (m_stopped) {
        return false;
    }
    ScenarioCommand command;
    std::string error;
    if (!ScenarioParser::ParseLine(text, lineNumber, command, error)) {
        return Fail(lineNumber, error);
    }
    // Empty lines are let through before the quit check, so they do not count as failures after
    // the app has quit.
    if (command.IsEmpty()) {
        return true;
    }
    if (Application::QuitRequested()) {
        // Nothing runs after the app has quit; every later command would fail the same way.
        m_stopped = true;
        return Fail(lineNumber, "the app has quit");
    }
    const ScenarioResult result = Execute(command);
    if (!result.Ok()) {
        return Fail(lineNumber, result.error);
    }
    return true;
}

// Always returns false, so RunLine can return its result directly. With keepGoing the stop flag is
// left as it was, which lets a stop set by Advance or by the quit check stand.
bool ScenarioDriver::Fail(int line, const std::string& reason)
{
    ++m_failures;
    // Flushing the printed output first keeps it ahead of the FAIL line when both streams end up
    // in the same place.
    m_out.flush();
    m_err << "FAIL line " << line << ": " << reason << std::endl;
    if (!m_options.keepGoing) {
        m_stopped = true;
    }
    return false;
}

ScenarioResult ScenarioDriver::Execute(const ScenarioCommand& command)
{
    // The parser can deliver a value with no words before it, and front() on an empty list would
    // be undefined.
    if (command.words.empty()) {
        return ScenarioResult::Failed("a line cannot start with '='");
    }
    const std::string& name = command.words.front();
    const std::vector<std::string> args = Tail(command.words, 1);
    if (name == "expect") {
        return Expect(command);
    }
    if (name == "wait-until") {
        return WaitUntil(command);
    }
    // Placed after the two commands that take a value, so one test covers every other command,
    // hooked ones included.
    if (command.hasValue) {
        return ScenarioResult::Failed("'=' is only allowed in expect and wait-until");
    }
    if (name == "wait") {
        return Wait(args);
    }
    if (name == "frames") {
        return Frames(args);
    }
    if (name == "tap" || name == "press" || name == "release") {
        return Pointer(name, args);
    }
    if (name == "key" || name == "key-down" || name == "key-up") {
        return Key(name, args);
    }
    // Only the network setting is built in. Any other "set", and a bare one, goes on to Hooked,
    // which finds a hook or words the error.
    if (name == "set" && !args.empty() && args.front() == "network") {
        return Set(args);
    }
    if (name == "pause" || name == "resume") {
        if (!args.empty()) {
            return ScenarioResult::Failed("usage: " + name);
        }
        return Background(name == "pause");
    }
    if (name == "print") {
        if (args.empty()) {
            return ScenarioResult::Failed("usage: print WHAT");
        }
        return Print(args);
    }
    return Hooked(command.words);
}

ScenarioResult ScenarioDriver::Hooked(const std::vector<std::string>& words)
{
    // The longer name is tried first, so "set remote" reaches its own hook before a hook for plain
    // "set" could take it. The hook gets only the words after its name: for a two-word command,
    // from the third word on.
    if (words.size() >= 2) {
        const std::string twoWords = words[0] + " " + words[1];
        if (const auto* hook = ScenarioHooks::FindCommand(twoWords)) {
            return (*hook)(Tail(words, 2));
        }
        // Tested after the hooks, so an installed hook takes over from the "not available yet"
        // answer without a change to the list.
        if (Contains(kLaterCommands, twoWords)) {
            return ScenarioResult::Failed("not available yet: " + twoWords);
        }
    }
    if (const auto* hook = ScenarioHooks::FindCommand(words[0])) {
        return (*hook)(Tail(words, 1));
    }
    if (Contains(kLaterCommands, words[0])) {
        return ScenarioResult::Failed("not available yet: " + words[0]);
    }
    // Reached only when no hook and no pending command matched: "set foo 1" answers "unknown
    // setting: foo".
    if (words[0] == "set") {
        return ScenarioResult::Failed(words.size() >= 2 ? "unknown setting: " + words[1] : "usage: set WHAT VALUE");
    }
    return ScenarioResult::Failed("unknown command: " + words[0]);
}

// Each frame is counted before the quit test, so the frame in which the app quit is included. A
// quit during the last requested frame is a failure too. The stop flag is set here directly, so
// keepGoing does not carry the script past a quit. A count of 0 runs nothing and succeeds.
ScenarioResult ScenarioDriver::Advance(std::uint64_t count)
{
    for (std::uint64_t i = 0; i < count; ++i) {
        m_step();
        ++m_framesRun;
        if (Application::QuitRequested()) {
            m_stopped = true;
            return ScenarioResult::Failed(
                "the app quit after " + std::to_string(i + 1) + " of " + std::to_string(count) + " frames");
        }
    }
    return ScenarioResult::Done();
}

ScenarioResult ScenarioDriver::Wait(const std::vector<std::string>& args)
{
    double seconds = 0.0;
    // Infinity and NaN are spellings ParseAnyNumber accepts, so they are turned away here with the
    // usage text; what is left for CheckSeconds is the upper limit.
    if (args.size() != 1 || !ParseAnyNumber(args[0], seconds) || !std::isfinite(seconds) || seconds < 0.0) {
        return ScenarioResult::Failed("usage: wait SECONDS (a number, 0 or more)");
    }
    if (std::string error = CheckSeconds("wait", args[0], seconds); !error.empty()) {
        return ScenarioResult::Failed(std::move(error));
    }
    return Advance(FramesFor(seconds, m_options.frameSeconds));
}

ScenarioResult ScenarioDriver::Frames(const std::vector<std::string>& args)
{
    std::uint64_t count = 0;
    if (args.size() != 1 || !ParseCount(args[0], count)) {
        return ScenarioResult::Failed("usage: frames COUNT (a whole number, 0 or more)");
    }
    return Advance(count);
}

ScenarioResult ScenarioDriver::ParseCondition(
    std::vector<std::string> words, bool hasValue, const std::string& value, Condition& out) const
{
    // With '=' all the words form the WHAT, so "visible PATH = true" is an Equals condition read
    // through ReadValue, not a Visible one.
    if (hasValue) {
        if (words.empty()) {
            return ScenarioResult::Failed("nothing to compare before '='");
        }
        out.kind = Condition::Kind::Equals;
        out.what = std::move(words);
        out.expected = value;
        return ScenarioResult::Done();
    }
    // Without '=' exactly two words are accepted, which is why Evaluate may take front() as the
    // path.
    if (words.size() == 2 && (words[0] == "visible" || words[0] == "hidden")) {
        out.kind = words[0] == "visible" ? Condition::Kind::Visible : Condition::Kind::Hidden;
        out.what = {words[1]};
        return ScenarioResult::Done();
    }
    return ScenarioResult::Failed("expected 'visible PATH', 'hidden PATH' or 'WHAT = VALUE'");
}

std::string ScenarioDriver::Describe(const Condition& condition)
{
    switch (condition.kind) {
    case Condition::Kind::Visible:
        return "visible " + Label(condition.what);
    case Condition::Kind::Hidden:
        return "hidden " + Label(condition.what);
    case Condition::Kind::Equals:
        break;
    }
    return Label(condition.what) + " = " + condition.expected;
}

ScenarioDriver::Check ScenarioDriver::Evaluate(const Condition& condition)
{
    Check check;
    if (condition.kind != Condition::Kind::Equals) {
        const GameObject* object = ScenarioPath::Find(condition.what.front());
        // An object that does not exist counts as not visible, so "hidden PATH" holds for it; the
        // text "not found" keeps the two cases apart in failure messages.
        const bool visible = object != nullptr && object->ActiveInHierarchy();
        check.holds = visible == (condition.kind == Condition::Kind::Visible);
        check.actual = object == nullptr ? "not found" : (visible ? "visible" : "hidden");
        return check;
    }
    ScenarioResult read = ReadValue(condition.what);
    // A value that cannot be read leaves holds false. wait-until therefore keeps trying, since the
    // object may still appear, while expect reports the error at once.
    if (!read.Ok()) {
        check.error = std::move(read.error);
        return check;
    }
    check.actual = std::move(read.value);
    check.holds = SameValue(check.actual, condition.expected);
    return check;
}

bool ScenarioDriver::SameValue(const std::string& actual, const std::string& expected)
{
    if (actual == expected) {
        return true;
    }
    // "30.0" and "30", "1e-5" and "1e-05" are the same number as far as a script is concerned.
    double a = 0.0;
    double b = 0.0;
    // Both sides must be numbers; they are compared in their printed form, so the result agrees
    // with what print shows. If either side is plain text, only an exact match counts.
    return ParseNumber(actual, a) && ParseNumber(expected, b) && FormatScenarioNumber(a) == FormatScenarioNumber(b);
}

ScenarioResult ScenarioDriver::WaitUntil(const ScenarioCommand& command)
{
    std::vector<std::string> words = Tail(command.words, 1);
    std::string value = command.value;
    std::string timeoutText;
    // `timeout S` closes the command: after the path, or after the value of `WHAT = VALUE`.
    if (words.size() >= 2 && words[words.size() - 2] == "timeout" && !command.hasValue) {
        timeoutText = words.back();
        words.resize(words.size() - 2);
    } else if (command.hasValue) {
        // Behind '=' the timeout is still part of the value text. For "30 timeout 5" the match is
        // at 2, the tail starts at 2 + 9 = 11 and is "5", and the value is cut to "30". The last
        // match is used, so earlier ones stay in the value.
        const std::size_t at = value.rfind(" timeout ");
        if (at != std::string::npos) {
            double ignored = 0.0;
            const std::string tail = value.substr(at + 9);
            // If no number follows, the word belongs to the expected text: a value like "Game
            // timeout screen" is kept whole.
            if (ParseAnyNumber(tail, ignored)) {
                timeoutText = tail;
                value.resize(at);
                while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) {
                    value.pop_back();
                }
            }
        }
    }
    // ParseAnyNumber writes only on success, so without a timeout in the script the default from
    // the options stays in place.
    double timeout = m_options.defaultTimeoutSeconds;
    if (!timeoutText.empty() && !ParseAnyNumber(timeoutText, timeout)) {
        return ScenarioResult::Failed("timeout must be a number of seconds, 0 or more");
    }
    // The default timeout passes the same check as a written one, because FramesFor relies on a
    // finite, bounded number.
    if (std::string error
        = CheckSeconds("timeout", timeoutText.empty() ? FormatScenarioNumber(timeout) : timeoutText, timeout);
        !error.empty()) {
        return ScenarioResult::Failed(std::move(error));
    }
    Condition condition;
    if (ScenarioResult parsed = ParseCondition(std::move(words), command.hasValue, value, condition); !parsed.Ok()) {
        return ScenarioResult::Failed("usage: wait-until COND [timeout S]: " + parsed.error);
    }

    // A WHAT that can never be read fails now rather than after the whole timeout.
    if (condition.kind == Condition::Kind::Equals) {
        if (ScenarioResult shape = CheckValueShape(condition.what); !shape.Ok()) {
            return shape;
        }
    }
    // The first check comes before any frame, so a condition that already holds costs no game time
    // and "timeout 0" checks exactly once. A timeout of 1 s at 60 frames a second allows 60 frames
    // and up to 61 checks.
    Check check = Evaluate(condition);
    const std::uint64_t limit = FramesFor(timeout, m_options.frameSeconds);
    for (std::uint64_t frame = 0; !check.holds && frame < limit; ++frame) {
        // When the app quits during the wait, that is the reason reported, not a timeout.
        if (ScenarioResult advanced = Advance(1); !advanced.Ok()) {
            return advanced;
        }
        check = Evaluate(condition);
    }
    if (check.holds) {
        return ScenarioResult::Done();
    }
    // Shows why the last check failed: the read error if the WHAT was unreadable, otherwise the
    // last value seen.
    const std::string last = check.error.empty() ? "last " + check.actual : check.error;
    return ScenarioResult::Failed("wait-until timed out after " + FormatScenarioNumber(timeout)
        + " s: " + Describe(condition) + " (" + last + ")");
}

ScenarioResult ScenarioDriver::Expect(const ScenarioCommand& command)
{
    Condition condition;
    if (ScenarioResult parsed = ParseCondition(Tail(command.words, 1), command.hasValue, command.value, condition);
        !parsed.Ok()) {
        return ScenarioResult::Failed(
            "usage: expect visible PATH | expect hidden PATH | expect WHAT = VALUE: " + parsed.error);
    }
    const Check check = Evaluate(condition);
    // Must come before the verdict, because an unreadable WHAT also leaves holds false and would
    // be reported with an empty "got".
    if (!check.error.empty()) {
        return ScenarioResult::Failed(check.error);
    }
    if (check.holds) {
        return ScenarioResult::Done();
    }
    switch (condition.kind) {
    case Condition::Kind::Visible:
        return ScenarioResult::Failed("expected " + Label(condition.what) + " to be visible; it is " + check.actual);
    case Condition::Kind::Hidden:
        // No actual state is needed here: a hidden condition fails only when the object was found
        // and is active.
        return ScenarioResult::Failed("expected " + Label(condition.what) + " to be hidden; it is visible");
    case Condition::Kind::Equals:
        break;
    }
    return ScenarioResult::Failed("expected " + Describe(condition) + ", got " + check.actual);
}

ScenarioResult ScenarioDriver::Pointer(const std::string& verb, const std::vector<std::string>& args)
{
    if (args.size() != 1) {
        return ScenarioResult::Failed("usage: " + verb + " PATH");
    }
    const std::string& path = args.front();
    GameObject* object = ScenarioPath::Find(path);
    if (object == nullptr) {
        return ScenarioResult::Failed("no object at " + path);
    }
    // The tests run from path to hierarchy to control to interactable, so the script is told the
    // first thing in the way, and no handler has been called when one of them fails.
    if (!object->ActiveInHierarchy()) {
        return ScenarioResult::Failed(path + " is hidden");
    }
    IPointerTarget* target = object->GetComponent<IPointerTarget>();
    if (target == nullptr) {
        return ScenarioResult::Failed(path + " is not a control (nothing on it takes the pointer)");
    }
    if (!target->IsInteractable()) {
        return ScenarioResult::Failed(path + " is not interactable");
    }
    PointerEvent event;
    // Widgets take canvas units; anything else gets its world position.
    const auto* rect = object->GetComponent<RectTransform>();
    event.position = rect != nullptr ? rect->CanvasPosition() : object->transform().Position();
    // The handlers may destroy the control; the Ref tells whether it is still there.
    const Ref<GameObject> alive(object);
    // A tap is down, up and click within one command, with no frame between them. press and
    // release send one half each, and the driver keeps no record that they match.
    if (verb == "press" || verb == "tap") {
        target->OnPointerDown(event);
    }
    // A control destroyed by its own down handler ends the tap as a success, since the pointer did
    // reach it.
    if (verb == "release" || verb == "tap") {
        if (!alive) {
            return ScenarioResult::Done();
        }
        target->OnPointerUp(event);
    }
    // Tested again because the up handler may have destroyed the control as well; the target
    // pointer must not be used after that.
    if (verb == "tap" && alive) {
        target->OnPointerClick(event);
    }
    return ScenarioResult::Done();
}

ScenarioResult ScenarioDriver::Key(const std::string& name, const std::vector<std::string>& args)
{
    if (args.size() != 1) {
        return ScenarioResult::Failed("usage: " + name + " K");
    }
    const KeyCode key = ParseKeyCode(args.front());
    if (key == KeyCode::None) {
        return ScenarioResult::Failed("unknown key: " + args.front());
    }
    // "key" is a complete tap; "key-down" and "key-up" set the state one way, so a script can run
    // frames between them.
    if (name == "key") {
        Input::TapKey(key);
    } else {
        Input::SetKey(key, name == "key-down");
    }
    return ScenarioResult::Done();
}

ScenarioResult ScenarioDriver::Set(const std::vector<std::string>& args)
{
    // Execute calls this only when the first word is "network", so just the count and the second
    // word need checking.
    if (args.size() != 2 || (args[1] != "online" && args[1] != "offline")) {
        return ScenarioResult::Failed("usage: set network online|offline");
    }
    Application::OverrideReachability(
        args[1] == "online" ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable);
    return ScenarioResult::Done();
}

ScenarioResult ScenarioDriver::Background(bool paused)
{
    Engine& engine = Engine::Current();
    // Going away, focus goes first; coming back, the app resumes before it regains focus.
    if (paused) {
        // In both directions the focus state is changed before the components are told about it.
        Application::SetFocused(false);
        engine.SendApplicationFocus(false);
        engine.SendApplicationPause(true);
    } else {
        engine.SendApplicationPause(false);
        Application::SetFocused(true);
        engine.SendApplicationFocus(true);
    }
    // The callback is optional, and calling an empty std::function would throw.
    if (m_options.onBackground) {
        m_options.onBackground(paused);
    }
    return ScenarioResult::Done();
}

std::string ScenarioDriver::Label(const std::vector<std::string>& words)
{
    std::string label;
    for (const std::string& word : words) {
        if (!label.empty()) {
            label += ' ';
        }
        label += ScenarioParser::Quote(word);
    }
    return label;
}

ScenarioResult ScenarioDriver::Print(const std::vector<std::string>& what)
{
    const std::string& kind = what.front();
    // Listings are tried first here, while CheckValueShape tries value hooks first. A kind hooked
    // as both is therefore printed as a listing but can still be compared as a value.
    if (IsListing(kind)) {
        ScenarioResult listing = ReadListing(what);
        if (listing.Ok()) {
            for (const std::string& line : listing.lines) {
                m_out << line << '\n';
            }
        }
        return listing;
    }
    ScenarioResult read = ReadValue(what);
    if (read.Ok()) {
        m_out << Label(what) << " = " << read.value << '\n';
    }
    return read;
}

ScenarioResult ScenarioDriver::ReadListing(const std::vector<std::string>& what)
{
    const std::string& kind = what.front();
    const std::vector<std::string> args = Tail(what, 1);
    if (kind == "log") {
        if (!args.empty()) {
            return ScenarioResult::Failed("usage: print log");
        }
        std::vector<std::string> lines;
        // Each listed entry moves the mark to its sequence number, so the next "print log"
        // continues after it and does not repeat lines. Reading the log this way changes the
        // driver's state, unlike the other listings built here.
        for (const LogEntry& entry : Debug::EntriesSince(m_logMark)) {
            lines.push_back(std::string("log ") + ToString(entry.level) + " " + entry.text);
            m_logMark = entry.sequence;
        }
        return ScenarioResult::Listing(std::move(lines));
    }
    if (kind == "tree") {
        return Tree(args);
    }
    if (const auto* hook = ScenarioHooks::FindListing(kind)) {
        return (*hook)(args);
    }
    // Print comes here only for kinds IsListing accepts, so what remains is a pending listing
    // without a hook.
    return ScenarioResult::Failed("not available yet: " + kind);
}

ScenarioResult ScenarioDriver::Tree(const std::vector<std::string>& args)
{
    if (args.size() > 1) {
        return ScenarioResult::Failed("usage: print tree [PATH]");
    }
    std::vector<std::string> lines;
    if (args.empty()) {
        std::vector<GameObject*> roots = Engine::Current().Roots();
        // Sorts a local list of the roots by creation order, so the output does not depend on the
        // order in which the engine returns them.
        std::stable_sort(roots.begin(), roots.end(),
            [](const GameObject* a, const GameObject* b) { return a->CreationOrder() < b->CreationOrder(); });
        for (const GameObject* root : roots) {
            TreeLines(*root, 0, lines);
        }
        return ScenarioResult::Listing(std::move(lines));
    }
    const GameObject* root = ScenarioPath::Find(args.front());
    if (root == nullptr) {
        return ScenarioResult::Failed("no object at " + args.front());
    }
    // The named object starts at depth 0 wherever it sits in the scene, so its subtree is printed
    // without extra indent.
    TreeLines(*root, 0, lines);
    return ScenarioResult::Listing(std::move(lines));
}

// Looks only at the words and the installed hooks, not at the scene. A path that does not exist
// yet passes, which lets wait-until reject a hopeless WHAT at once and still wait for an object to
// appear.
ScenarioResult ScenarioDriver::CheckValueShape(const std::vector<std::string>& what)
{
    const std::string& kind = what.front();
    const bool pathKind = kind == "text" || kind == "visible" || kind == "value";
    if (pathKind || kind == "store") {
        return what.size() == 2 ? ScenarioResult::Done()
                                : ScenarioResult::Failed("usage: " + kind + (pathKind ? " PATH" : " KEY"));
    }
    // The number of arguments is not checked for hooked kinds; the hook receives them as they are.
    // Coming before the listing test, this also lets a hooked value win over a listing of the same
    // name.
    if (ScenarioHooks::FindValue(kind) != nullptr) {
        return ScenarioResult::Done();
    }
    if (IsListing(kind)) {
        return ScenarioResult::Failed(kind + " is a listing: print it, it cannot be compared");
    }
    if (Contains(kLaterValues, kind)) {
        return ScenarioResult::Failed("not available yet: " + kind);
    }
    return ScenarioResult::Failed("unknown WHAT: " + kind);
}

ScenarioResult ScenarioDriver::ReadValue(const std::vector<std::string>& what)
{
    // From here on the built-in kinds have exactly one argument, so args.front() is valid in the
    // branches below.
    if (ScenarioResult shape = CheckValueShape(what); !shape.Ok()) {
        return shape;
    }
    const std::string& kind = what.front();
    const std::vector<std::string> args = Tail(what, 1);
    if (kind == "visible") {
        const GameObject* object = ScenarioPath::Find(args.front());
        // A missing object reads as "false" and is no error, in line with the visible and hidden
        // conditions; text and value fail for it instead.
        return ScenarioResult::Of(object != nullptr && object->ActiveInHierarchy() ? "true" : "false");
    }
    if (kind == "text" || kind == "value") {
        const GameObject* object = ScenarioPath::Find(args.front());
        if (object == nullptr) {
            return ScenarioResult::Failed("no object at " + args.front());
        }
        if (kind == "text") {
            const auto* label = FindReadable<ITextReadable>(*object);
            return label != nullptr ? ScenarioResult::Of(label->ReadText())
                                    : ScenarioResult::Failed(args.front() + " shows no text");
        }
        const auto* gauge = FindReadable<IValueReadable>(*object);
        return gauge != nullptr ? ScenarioResult::Of(FormatScenarioNumber(gauge->ReadValue()))
                                : ScenarioResult::Failed(args.front() + " shows no value");
    }
    if (kind == "store") {
        const std::optional<StoreValue> stored = PlayerPrefs::Current().Find(args.front());
        if (!stored) {
            // A key that is not stored is a readable result, so a script can expect "<absent>" or
            // wait until it changes.
            return ScenarioResult::Of("<absent>");
        }
        if (const auto* number = std::get_if<std::int32_t>(&*stored)) {
            return ScenarioResult::Of(std::to_string(*number));
        }
        if (const auto* real = std::get_if<float>(&*stored)) {
            return ScenarioResult::Of(FormatScenarioNumber(*real));
        }
        // std::get throws if the variant holds another type, so a new alternative in StoreValue
        // needs its own branch above this line.
        return ScenarioResult::Of(std::get<std::string>(*stored));
    }
    // The lookup cannot be null here: the built-in kinds have returned, and CheckValueShape passes
    // any other kind only when its hook exists.
    return (*ScenarioHooks::FindValue(kind))(args);
}

} // namespace engine
