#pragma once

#include "engine/core/Asset.h"
#include "engine/core/Fields.h"
#include "engine/core/Template.h"

#include <vector>

/// The level layouts, one per map: entry i is the layout of map i + 1. The game expects seven.
class DataLevel : public engine::DataAsset {
    TD_DATA_ASSET(DataLevel)
public:
    std::vector<engine::Template*> entitys;

    void Fields(engine::FieldVisitor& visitor) override { visitor.Field("entitys", entitys); }
};
