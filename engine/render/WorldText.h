#pragma once

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/ui/Text.h"

#include <string>

namespace engine {

/// A label in the world (the "+N" coin pop-up): drawn with the world's shapes, in the same
/// sorting order, sized in world units so it zooms with the camera. Turns with its object.
class WorldText : public Component {
    TD_COMPONENT(WorldText)
public:
    std::string text;
    float fontSize = 1.0f; ///< line height, world units
    Color color = Color::White();
    bool bold = true;
    TextAnchor anchor = TextAnchor::MiddleCenter;
    Color outlineColor = Color::Black();
    float outlineWidth = 0.0f; ///< world units; 0: no outline
    Vector2 shadowOffset; ///< world units; zero: no shadow
    Color shadowColor = Color::Hex(0x000000, 0.5f);
    float alpha = 1.0f; ///< multiplies every colour's alpha
    int sortingLayer = 0;
    int sortingOrder = 100;

    void Fields(FieldVisitor& visitor) override;
};

} // namespace engine
