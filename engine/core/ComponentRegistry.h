#pragma once

#include "engine/core/Asset.h"
#include "engine/core/Component.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

/// Component and data-asset types by their authored names, so templates can create them.
/// Each layer registers its types once at start-up (`RegisterEngineComponents`, the game's own).
class ComponentRegistry {
public:
    using ComponentFactory = std::function<std::unique_ptr<Component>()>;
    using DataFactory = std::function<std::unique_ptr<DataAsset>()>;

    template <class T> static void Register()
    {
        RegisterFactory(T::kTypeName, [] { return std::make_unique<T>(); });
    }
    template <class T> static void RegisterData()
    {
        RegisterDataFactory(T::kTypeName, [] { return std::make_unique<T>(); });
    }
    static void RegisterFactory(std::string_view name, ComponentFactory factory);
    static void RegisterDataFactory(std::string_view name, DataFactory factory);

    /// A new component of the named type, or nullptr when no such type is registered.
    static std::unique_ptr<Component> Create(std::string_view name);
    static std::unique_ptr<DataAsset> CreateData(std::string_view name);
    static bool Has(std::string_view name);
    static bool HasData(std::string_view name);

private:
    static std::map<std::string, ComponentFactory, std::less<>>& Components();
    static std::map<std::string, DataFactory, std::less<>>& Data();
};

} // namespace engine
