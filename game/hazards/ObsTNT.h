#pragma once

#include "game/hazards/BlastHazard.h"

/// A crate of TNT: a one-shot blast that flings the first limb touching it.
class ObsTNT final : public BlastHazard {
    TD_COMPONENT(ObsTNT)

protected:
    const char* BlastLogText() const override { return "MinBom"; }
};
