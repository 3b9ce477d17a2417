#pragma once

#include "game/hazards/BlastHazard.h"

/// A round bomb with a lit fuse: a one-shot blast that flings the first limb touching it.
class ObsBoom final : public BlastHazard {
    TD_COMPONENT(ObsBoom)

protected:
    const char* BlastLogText() const override { return "PushBom"; }
};
