#include "app/lib/CommandLine.h"

#include "platform/ServiceOverrides.h"

#include <ostream>

namespace app {

std::optional<int> UseDefaultOptions(const std::vector<std::string>& args, AppOptions& options, std::ostream& err)
{
    if (!args.empty()) {
        err << "tumbledown: this build reads no command line, and was given \"" << args.front() << "\"\n";
        return 2;
    }
    // The defaults live in the two structs alone, so the parser and this cannot disagree.
    options = AppOptions{};
    platform::ServiceOverrides::FromCommandLine() = platform::ServiceOverrides{};
    return std::nullopt;
}

} // namespace app
