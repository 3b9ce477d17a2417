/*
 * Describes the app's flags to CLI11, lets it parse the arguments, and then checks by hand what
 * the library is not asked to: strict number formats, options whose mere presence means something,
 * and rules between options. Plain values go straight into `AppOptions`; those needing more work
 * wait in local strings until the parse has succeeded. The helpers share one convention, an empty
 * string for success and otherwise the message to show. Fields filled before an error stay
 * changed, so `options` is only meaningful when no exit code comes back.
 */
#include "app/lib/CommandLine.h"

#include "platform/ServiceOptions.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <ostream>
#include <string>

namespace app {
namespace {

// A script must be something to read lines from: standard input ("-") or a file. A folder opens
// like a file on Linux and then reads as empty, which would run nothing and exit 0.
std::string ScriptIsReadable(const std::string& script)
{
    // `error` is never read; passing it picks the overload that does not throw. A path that cannot
    // be examined, or does not exist, counts as no folder and passes here.
    std::error_code error;
    if (script != "-" && std::filesystem::is_directory(script, error)) {
        return "the script " + script + " is a folder, not a script file";
    }
    return {};
}

// The seed is written in decimal only: CLI11 alone reads integers in any C base, so "0x10" would
// be 16 and "010" 8, and two seeds that look alike would play two different games.
std::string ParseSeed(const std::string& text, std::uint32_t& seed)
{
    const char* const end = text.data() + text.size();
    // Wider than the seed, so that 4294967296 is read whole and then refused by the comparison
    // with the 32-bit maximum instead of wrapping to 0. A number too big even for 64 bits comes
    // back as an error from `from_chars`. `seed` is written only after every check has passed.
    std::uint64_t value = 0;
    const auto [stop, error] = std::from_chars(text.data(), end, value, 10);
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || error != std::errc{} || stop != end
        || value > std::numeric_limits<std::uint32_t>::max()) {
        return "--seed takes a decimal whole number from 0 to 4294967295, not \"" + text + "\"";
    }
    seed = static_cast<std::uint32_t>(value);
    return {};
}

// "WIDTHxHEIGHT", each a whole number from 64 to 8192.
std::string ParseWindowSize(const std::string& text, int& width, int& height)
{
    const std::size_t cross = text.find('x');
    const auto number = [](const std::string& digits, int& value) {
        // With at most four digits `stoi` can neither overflow nor throw, and 8192 still fits.
        // Leading zeros count towards the four: "0640" is read as 640, "00640" is refused.
        if (digits.empty() || digits.size() > 4 || digits.find_first_not_of("0123456789") != std::string::npos) {
            return false;
        }
        value = std::stoi(digits);
        return value >= 64 && value <= 8192;
    };
    int w = 0;
    int h = 0;
    // Splits at the first 'x': "1280x720" gives "1280" and "720", while "1x2x3" leaves "2x3",
    // which fails the digit test. Both sides go into locals first, so a bad height does not leave
    // a new width behind.
    if (cross == std::string::npos || !number(text.substr(0, cross), w) || !number(text.substr(cross + 1), h)) {
        return "--window-size: " + text + " is not WIDTHxHEIGHT with each from 64 to 8192 (like 1280x720)";
    }
    width = w;
    height = h;
    return {};
}

// The environment variables the game reads, for --help: one line each.
constexpr const char* kEnvironmentHelp
    = "Environment:\n"
      "  TD_ASSETS         the assets folder (default: share/tumbledown or assets above the program)\n"
      "  XDG_DATA_HOME     the data folder's parent (default ~/.local/share)\n"
      "  TD_RENDER_DRIVER  the SDL render driver of the window (software, opengl, ...)\n"
      "  TD_FRAME_TIMES    a file the window appends each frame's CPU time to (microseconds)\n"
      "  TD_ASSERT_ABORT   a failed assertion aborts instead of logging and going on\n"
      "  DISPLAY, WAYLAND_DISPLAY  the display the window opens on\n"
      "  SDL_VIDEODRIVER, SDL_AUDIODRIVER  SDL's video and audio driver\n";

} // namespace

// Declares the options, parses, then applies the checks that need the finished parse. An option
// that is not given leaves its field as the caller passed it, so the defaults come from
// `AppOptions`; the help texts only repeat them (300 frames, 540x960) and must be changed along
// with them. CLI11 keeps references to the bound variables, so the locals must live until the
// parse is done.
std::optional<int> ParseCommandLine(
    const std::vector<std::string>& args, AppOptions& options, std::ostream& out, std::ostream& err)
{
    CLI::App cli{"Tumbledown: shove the stick figure and watch it tumble.", "tumbledown"};
    cli.add_flag(
        "--headless", options.headless, "no window and no sound device; fixed 1/60 s frames, as fast as possible");
    cli.add_option("--script", options.script, "run a scenario script (FILE, or - for standard input)")
        ->type_name("FILE|-")
        ->check(ScriptIsReadable);
    cli.add_option("--data-dir", options.dataDir, "data folder (default $XDG_DATA_HOME/tumbledown)")->type_name("DIR");
    std::string seedText;
    CLI::Option* seed
        = cli.add_option("--seed", seedText, "seed of the game's randomness, decimal (default 1)")->type_name("N");
    cli.add_flag("--no-ads", options.noAds, "run without advertisements");
    cli.add_flag("--offline", options.offline, "start with the internet unreachable");
    cli.add_flag("--keep-going", options.keepGoing, "report every failing script command and go on; exit 1 at the end");
    cli.add_option("--scene", options.scene, "start from this scene instead of the launch scene")->type_name("NAME");
    cli.add_option("--autoplay", options.autoplay, "play N levels by itself, then exit")
        ->type_name("N")
        ->check(CLI::PositiveNumber);
    std::string assetsDir;
    CLI::Option* check
        = cli.add_option("--check-assets", assetsDir, "check every asset (in DIR, default the assets folder) and exit")
              ->type_name("[DIR]")
              ->expected(0, 1);
    cli.add_option("--frames", options.frames, "frames a headless run lasts without script or autoplay (default 300)")
        ->type_name("N")
        ->check(CLI::NonNegativeNumber);
    std::string sandboxScene;
    CLI::Option* sandbox
        = cli.add_option("--sandbox", sandboxScene, "open a sandbox scene (none: list them and open the first)")
              ->type_name("[NAME]")
              ->expected(0, 1);
    CLI::Option* level
        = cli.add_option("--level", options.level, "play this level file instead of the maps (a new map)")
              ->type_name("FILE");
    // `needs` makes the parse itself refuse `--watch` without `--level`, whichever order they are
    // given in. The similar rules for `--replay` are checked by hand at the end.
    cli.add_flag(
           "--watch", options.watch, "with --level: read the level again whenever it is saved, and start it again")
        ->needs(level);
    cli.add_option("--replay", options.replay,
           "a replay file (replays/*.tdreplay in the data folder), for --verify or --export")
        ->type_name("FILE");
    cli.add_flag(
        "--verify", options.verify, "with --replay: re-simulate it, compare every frame, exit 1 where it diverges");
    cli.add_option("--export", options.exportClip, "with --replay: render it into an animated clip")
        ->type_name("OUT.webp|OUT.gif");
    cli.add_option("--speed", options.exportSpeed, "with --export: playback speed, e.g. 0.5 (default 1)")
        ->type_name("S");
    std::string sizeText;
    CLI::Option* size
        = cli.add_option("--size", sizeText, "with --export: clip size in pixels (default 540x960)")->type_name("WxH");
    cli.add_option("--fps", options.exportFps, "with --export: clip frames per second (default 30)")->type_name("F");
    std::string windowSize;
    CLI::Option* windowSizeOption = cli.add_option("--window-size", windowSize,
                                           "the window's size at start, headless the screenshots' (default 540x960)")
                                        ->type_name("WxH");
    // Has to come before the parse, because CLI11 rejects any flag it has not been told about.
    platform::AddServiceOptions(cli);

    cli.add_flag(
        "--verbose", options.verbose, "show the log's info lines on the terminal too (game.log always has them)");
    cli.add_flag("--debug", options.debug, "developer views in the window: F3 shows the colliders");
    bool version = false;
    cli.add_flag("--version", version, "print the version and exit");
    cli.footer(kEnvironmentHelp);

    // This overload of `parse` takes its arguments from the back of the vector, so they go in last
    // first: `--seed 7` is passed as "7", "--seed". It also consumes the vector, hence a copy and
    // not `args` itself.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    // `CallForHelp` is itself a kind of `ParseError`, so its handler must stay first; after the
    // general one, `--help` would end as a usage error with exit code 2.
    try {
        cli.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        out << cli.help();
        return 0;
    } catch (const CLI::ParseError& error) {
        err << "tumbledown: " << error.what() << "\nRun 'tumbledown --help' for the options.\n";
        return 2;
    }
    // Comes after the parse but before the checks below: `--version` with an unknown flag is an
    // error, while `--version --seed abc` still prints the version.
    if (version) {
        out << "tumbledown " << TD_VERSION << '\n';
        return 0;
    }
    // Without the option the text is empty, which `ParseSeed` refuses, so it is called only when a
    // seed was given and the default stands otherwise.
    if (seed->count() > 0) {
        if (const std::string error = ParseSeed(seedText, options.seed); !error.empty()) {
            err << "tumbledown: " << error << "\nRun 'tumbledown --help' for the options.\n";
            return 2;
        }
    }
    if (windowSizeOption->count() > 0) {
        if (const std::string error = ParseWindowSize(windowSize, options.windowWidth, options.windowHeight);
            !error.empty()) {
            err << "tumbledown: " << error << "\nRun 'tumbledown --help' for the options.\n";
            return 2;
        }
        // The size cannot show this by itself: `--window-size 540x960` leaves the same numbers as
        // giving no option.
        options.windowSizeGiven = true;
    }
    // The value is optional, so there are three outcomes to keep apart: no option leaves the field
    // unset, a bare `--check-assets` sets it to an empty string, and `--check-assets DIR` sets it
    // to DIR. Testing the text instead of the count would merge the first two. `--sandbox` works
    // the same way.
    if (check->count() > 0) {
        options.checkAssets = assetsDir;
    }
    if (sandbox->count() > 0) {
        options.sandbox = sandboxScene;
    }
    if (size->count() > 0) {
        int width = 0;
        int height = 0;
        char separator = 0;
        char rest = 0;
        // The last `%c` is there to catch trailing text: "540x960" fills three fields, "540x960p"
        // fills four and "540" only one, so exactly three means the whole text was used.
        if (std::sscanf(sizeText.c_str(), "%d%c%d%c", &width, &separator, &height, &rest) != 3 || separator != 'x') {
            err << "tumbledown: --size takes WIDTHxHEIGHT in pixels, as 540x960, not \"" << sizeText << "\"\n";
            return 2;
        }
        options.exportWidth = width;
        options.exportHeight = height;
    }
    if ((options.verify || !options.exportClip.empty()) && options.replay.empty()) {
        err << "tumbledown: --verify and --export need --replay FILE\n";
        return 2;
    }
    // `RunApp` turns to the replay as soon as a file is named, so a request with nothing to do is
    // stopped here. Asking for `--verify` and `--export` together is accepted.
    if (!options.replay.empty() && !options.verify && options.exportClip.empty()) {
        err << "tumbledown: --replay FILE needs --verify or --export OUT.webp|OUT.gif\n";
        return 2;
    }
    return std::nullopt;
}

} // namespace app
