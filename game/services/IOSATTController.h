#pragma once

#include "engine/core/Component.h"

/// The tracking-permission prompt of another platform; on this one it does nothing.
class IOSATTController : public engine::Component {
    TD_COMPONENT(IOSATTController)
};
