// Linked into every fuzz target: the context the inputs run in, for the whole process (a fuzz
// target has no main of its own to make it in). Made at start-up, before any input.
#include "engine/core/Context.h"
#include "engine/log/Log.h"

#include <cstdint>

namespace {

struct ProgramContext {
    // The log first: it then outlives the context, whose services may log as they go at exit.
    std::uint64_t logFirst = engine::Debug::LastSequence();
    engine::Context context;
    engine::ScopedContext current{context};
};

const ProgramContext kProgram;

} // namespace
