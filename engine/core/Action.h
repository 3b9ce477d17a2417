#pragma once

#include "engine/core/CallbackList.h"

namespace engine {

/// A list of callbacks taking no arguments (a button's click, the push press and release).
using Action = CallbackList<>;

} // namespace engine
