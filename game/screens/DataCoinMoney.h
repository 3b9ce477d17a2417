#pragma once

#include "engine/core/Asset.h"
#include "engine/core/Fields.h"

#include <vector>

/// Price table of the coin-income upgrade: entry i is what going from level i to i + 1 costs.
/// Authored in assets/data/DataCoinMoney.json, one entry per level (22).
class DataCoinMoney : public engine::DataAsset {
    TD_DATA_ASSET(DataCoinMoney)
public:
    std::vector<int> entitys;

    void Fields(engine::FieldVisitor& visitor) override { visitor.Field("entitys", entitys); }
};
