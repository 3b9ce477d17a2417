#pragma once

#include "engine/core/Fields.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace engine {

/// Writes declared fields into a JSON object in the form `JsonFieldReader` reads back: numbers
/// as their shortest exact text, colours by their style-sheet name when they have one (else
/// "#RRGGBB", "#RRGGBBAA" or [r, g, b, a] when not whole bytes), enumerations by member name,
/// references as paths of child names from `referenceRoot` ("." for the root itself; null when
/// empty or outside it), assets by name, handler lists by their names. Tools that turn a tree
/// built in code into a template use it, and so do checks that compare two trees.
class JsonFieldWriter final : public FieldVisitor {
public:
    /// `namedColours`: write a colour the style sheet names by its name.
    JsonFieldWriter(const GameObject* referenceRoot, bool namedColours = true);

    const nlohmann::json& Result() const { return m_frames.front(); }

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

    /// `value` as the shortest decimal that reads back as the same float.
    static nlohmann::json Number(float value);
    /// `value` as "#RRGGBB" / "#RRGGBBAA" when every channel is a whole byte, else [r, g, b, a].
    static nlohmann::json ColourLiteral(Color value);
    /// The path of child names from `root` to `object` ("." for the root; "" when outside it).
    static std::string PathFrom(const GameObject& root, const GameObject& object);

private:
    void Put(std::string_view name, nlohmann::json value);

    const GameObject* m_referenceRoot;
    bool m_namedColours;
    std::vector<nlohmann::json> m_frames;
    std::vector<std::string> m_names;
};

} // namespace engine
