#pragma once

#include "engine/core/Object.h"

#include <string>

namespace engine {

class FieldVisitor;

/// Something loaded from assets/ and shared: templates, sound clips, data tables. Owned by the
/// asset database for the whole run; components hold plain pointers to assets.
class Asset : public Object {
public:
    /// Asset name: its path under assets/ without the extension ("templates/coin").
    const std::string& AssetName() const { return m_assetName; }
    void SetAssetName(std::string name) { m_assetName = std::move(name); }

private:
    std::string m_assetName;
};

/// An authored table or settings record loaded from JSON (`{"type": "DataForce", ...}`), whose
/// fields are declared like a component's.
class DataAsset : public Asset {
public:
    virtual const char* TypeName() const = 0;
    virtual void Fields(FieldVisitor& visitor) = 0;
};

/// Declares a data asset's registered type name.
#define TD_DATA_ASSET(Type)                                                                                            \
public:                                                                                                                \
    static constexpr const char* kTypeName = #Type;                                                                    \
    const char* TypeName() const override                                                                              \
    {                                                                                                                  \
        return kTypeName;                                                                                              \
    }                                                                                                                  \
                                                                                                                       \
private:

} // namespace engine
