#include "app/lib/CommandLine.h"

#include "platform/ServiceOptions.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <ostream>

namespace app {

std::optional<int> ParseCommandLine(const std::vector<std::string>& args, AppOptions& options, std::ostream& out,
                                    std::ostream& err)
{
    CLI::App cli{"Tumbledown: shove the stick figure and watch it tumble.", "tumbledown"};
    cli.add_flag("--headless", options.headless, "no window and no sound device; fixed 1/60 s frames, as fast as possible");
    cli.add_option("--script", options.script, "run a scenario script (FILE, or - for standard input)")->type_name("FILE|-");
    cli.add_option("--data-dir", options.dataDir, "data folder (default $XDG_DATA_HOME/tumbledown)")->type_name("DIR");
    cli.add_option("--seed", options.seed, "seed of the game's randomness (default 1)")->type_name("N");
    cli.add_flag("--no-ads", options.noAds, "run without advertisements");
    cli.add_flag("--offline", options.offline, "start with the internet unreachable");
    cli.add_flag("--keep-going", options.keepGoing, "report every failing script command and go on; exit 1 at the end");
    cli.add_option("--scene", options.scene, "start from this scene instead of the launch scene")->type_name("NAME");
    cli.add_option("--autoplay", options.autoplay, "play N levels by itself, then exit")
        ->type_name("N")
        ->check(CLI::PositiveNumber);
    std::string assetsDir;
    CLI::Option* check = cli.add_option("--check-assets", assetsDir, "check every asset (in DIR, default the assets folder) and exit")
                             ->type_name("[DIR]")
                             ->expected(0, 1);
    cli.add_option("--frames", options.frames, "frames a headless run lasts without script or autoplay (default 300)")
        ->type_name("N")
        ->check(CLI::NonNegativeNumber);
    std::string sandboxScene;
    CLI::Option* sandbox = cli.add_option("--sandbox", sandboxScene, "open a sandbox scene (none: list them and open the first)")
                               ->type_name("[NAME]")
                               ->expected(0, 1);
    platform::AddServiceOptions(cli);

    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        cli.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        out << cli.help();
        return 0;
    } catch (const CLI::ParseError& error) {
        err << "tumbledown: " << error.what() << "\nRun 'tumbledown --help' for the options.\n";
        return 2;
    }
    if (check->count() > 0) {
        options.checkAssets = assetsDir;
    }
    if (sandbox->count() > 0) {
        options.sandbox = sandboxScene;
    }
    return std::nullopt;
}

} // namespace app
