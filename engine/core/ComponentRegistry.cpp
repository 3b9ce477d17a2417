/*
 * Keeps two tables from name to factory, one for components and one for data assets, and creates
 * an object by finding its name and calling the stored factory.
 */
#include "engine/core/ComponentRegistry.h"

namespace engine {

std::map<std::string, ComponentRegistry::ComponentFactory, std::less<>>& ComponentRegistry::Components()
{
    // Built on the first call, so registration also works from another file's static initialiser.
    static std::map<std::string, ComponentFactory, std::less<>> factories;
    return factories;
}

std::map<std::string, ComponentRegistry::DataFactory, std::less<>>& ComponentRegistry::Data()
{
    static std::map<std::string, DataFactory, std::less<>> factories;
    return factories;
}

void ComponentRegistry::RegisterFactory(std::string_view name, ComponentFactory factory)
{
    // Registering a name again replaces its earlier factory.
    Components()[std::string(name)] = std::move(factory);
}

void ComponentRegistry::RegisterDataFactory(std::string_view name, DataFactory factory)
{
    Data()[std::string(name)] = std::move(factory);
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name)
{
    const auto found = Components().find(name);
    // An unknown name gives nullptr, so the caller must check before using the result.
    return found == Components().end() ? nullptr : found->second();
}

std::unique_ptr<DataAsset> ComponentRegistry::CreateData(std::string_view name)
{
    const auto found = Data().find(name);
    return found == Data().end() ? nullptr : found->second();
}

bool ComponentRegistry::Has(std::string_view name)
{
    return Components().contains(name);
}
bool ComponentRegistry::HasData(std::string_view name)
{
    return Data().contains(name);
}

} // namespace engine
