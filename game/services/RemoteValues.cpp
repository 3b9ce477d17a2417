/*
 * Forwards each read to the default remote configuration, caching nothing here.
 */
#include "game/services/RemoteValues.h"

#include "platform/RemoteConfig.h"

namespace RemoteValues {

std::string GetString(std::string_view key)
{
    return platform::RemoteConfig::DefaultInstance().GetString(key);
}

} // namespace RemoteValues
