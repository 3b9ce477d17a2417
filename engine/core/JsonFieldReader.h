#pragma once

#include "engine/core/Fields.h"

#include <nlohmann/json.hpp>

#include <set>
#include <string>
#include <vector>

namespace engine {

/// Loads declared fields from a JSON object. Absent keys keep their current (default) values;
/// a value of the wrong type, an unknown enumeration member, a reference that does not resolve
/// or an asset that does not load is an error naming the file, the object path and the field.
class JsonFieldReader final : public FieldVisitor {
public:
    /// `context` prefixes every error ("assets/levels/map1.json: Map1/Saw: ObsSaw").
    /// References resolve from `referenceRoot` (nullptr: references are errors).
    JsonFieldReader(
        const nlohmann::json& object, std::string context, GameObject* referenceRoot, std::vector<std::string>& errors);

    /// Keys of the object that no field read (after the walk); `ignored` keys are not reported.
    std::vector<std::string> UnknownKeys(const std::set<std::string>& ignored) const;

    void Value(std::string_view name, int& value) override;
    void Value(std::string_view name, float& value) override;
    void Value(std::string_view name, bool& value) override;
    void Value(std::string_view name, std::string& value) override;
    void Value(std::string_view name, Vector2& value) override;
    void Value(std::string_view name, Color& value) override;
    void Enumeration(std::string_view name, int& value, std::span<const char* const> names) override;
    void Reference(std::string_view name, const ReferenceSlot& slot) override;
    void AssetReference(std::string_view name, const AssetSlot& slot) override;
    bool BeginList(std::string_view name, std::size_t& size) override;
    void EndList() override;
    bool BeginRecord(std::string_view name) override;
    void EndRecord() override;
    /// Binds each handler name of the list through `HandlerRegistry`, from the owner object.
    void Handlers(std::string_view name, Action& action, std::vector<std::string>& names) override;

    /// The object whose component is being read: handler names bind from it (nullptr: handler
    /// lists are errors).
    void SetOwner(GameObject* owner) { m_owner = owner; }

    /// Parses "#RRGGBB", "#RRGGBBAA" or [r, g, b(, a)], or a colour name of the UI style sheet
    /// (`StyleSheet`); false when malformed or unknown.
    static bool ParseColor(const nlohmann::json& value, Color& out);
    static bool ParseVector(const nlohmann::json& value, Vector2& out);

private:
    struct Frame {
        const nlohmann::json* node;
        std::size_t nextIndex = 0;
        std::set<std::string> visited;
    };
    const nlohmann::json* Lookup(std::string_view name);
    /// The node at `name` when `accepts` it; nullptr when absent, or when of another kind (then
    /// reported as "expected <expected>, found ...").
    const nlohmann::json* LookupAs(
        std::string_view name, bool (*accepts)(const nlohmann::json&), std::string_view expected);
    void Fail(std::string_view name, std::string_view problem);

    std::vector<Frame> m_frames;
    std::string m_context;
    GameObject* m_referenceRoot;
    GameObject* m_owner = nullptr;
    std::vector<std::string>& m_errors;
};

} // namespace engine
