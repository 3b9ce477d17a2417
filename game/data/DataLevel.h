#pragma once

#include "engine/core/Asset.h"
#include "engine/core/Fields.h"
#include "engine/core/Template.h"

#include <vector>

/// The level layouts, one per map: entry i is the layout of map i + 1. The game expects seven.
/// `gravity` is the world every level plays in, set when a level spawns; the ragdoll's masses,
/// joints and the push force are tuned against it.
class DataLevel : public engine::DataAsset {
    TD_DATA_ASSET(DataLevel)
public:
    std::vector<engine::Template*> entitys;
    float gravity = 0.0f; ///< world units/s², downwards; 0 (none given): the physics world's own

    void Fields(engine::FieldVisitor& visitor) override
    {
        visitor.Field("entitys", entitys);
        visitor.Field("gravity", gravity);
    }
};
