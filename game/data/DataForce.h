#pragma once

#include "engine/core/Asset.h"
#include "engine/core/Fields.h"

#include <vector>

/// The base push force of each power level: entry i is the impulse (kg·unit/s) once the power
/// upgrade has reached level i, 0 to 21.
class DataForce : public engine::DataAsset {
    TD_DATA_ASSET(DataForce)
public:
    std::vector<int> entitys;

    void Fields(engine::FieldVisitor& visitor) override { visitor.Field("entitys", entitys); }
};
