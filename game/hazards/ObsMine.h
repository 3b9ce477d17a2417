#pragma once

#include "game/hazards/BlastHazard.h"

/// A mine half buried in the slope: a one-shot blast that flings the first limb touching it.
class ObsMine final : public BlastHazard {
    TD_COMPONENT(ObsMine)

protected:
    const char* BlastLogText() const override { return "MinBom"; }
};
