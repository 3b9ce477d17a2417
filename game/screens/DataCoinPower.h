#pragma once

#include "engine/core/Asset.h"
#include "engine/core/Fields.h"

#include <vector>

/// Price table of the push-power upgrade: entry i is what going from level i to i + 1 costs.
/// Authored in assets/data/DataCoinPower.json, one entry per level (22).
class DataCoinPower : public engine::DataAsset {
    TD_DATA_ASSET(DataCoinPower)
public:
    std::vector<int> entitys;

    void Fields(engine::FieldVisitor& visitor) override { visitor.Field("entitys", entitys); }
};
