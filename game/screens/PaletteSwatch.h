#pragma once

#include "engine/core/Component.h"
#include "engine/core/Fields.h"

/// Keeps the image on its object in the colour `Palette` gives multiplier band `band` (0 the x6
/// band .. 4 the x2 band). Applied each time the object shows, so a change of the colour-blind
/// setting reaches the screen the next time it opens.
class PaletteSwatch : public engine::Component {
    TD_COMPONENT(PaletteSwatch)
public:
    int band = 0;

    void Fields(engine::FieldVisitor& visitor) override;
    void OnEnable() override;
};
