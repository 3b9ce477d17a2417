#pragma once

#include <string>
#include <string_view>

/// The remote settings as the rest of the game reads them, so that only the services subsystem
/// talks to the platform's remote configuration.
namespace RemoteValues {

/// The active remote value of `key` as text; empty when the remote configuration has none.
std::string GetString(std::string_view key);

} // namespace RemoteValues
