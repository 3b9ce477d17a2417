/*
 * Keeps one shared table of named event calls, filled by RegisterCall and read by Find.
 */
#include "engine/anim/AnimationEvents.h"

#include <map>

namespace engine {

namespace {
std::map<std::string, AnimationEvents::Call, std::less<>>& Calls()
{
    // Created on first use, so registration from static initialisers works.
    static std::map<std::string, AnimationEvents::Call, std::less<>> calls;
    return calls;
}
} // namespace

void AnimationEvents::RegisterCall(std::string qualifiedName, Call call)
{
    // Registering a name again replaces its call.
    Calls()[std::move(qualifiedName)] = std::move(call);
}

const AnimationEvents::Call* AnimationEvents::Find(std::string_view qualifiedName)
{
    const auto found = Calls().find(qualifiedName);
    return found != Calls().end() ? &found->second : nullptr;
}

} // namespace engine
