/*
 * Builds a JSON object from declared fields, using a stack of unfinished containers. Each visit
 * turns its field into a JSON value and puts it into the top container, by key in an object or at
 * the end of a list. Begin calls push a new container and its name; End calls pop both and put the
 * finished container into its parent. Result is therefore complete only when every Begin has had
 * its End.
 */
#include "engine/core/JsonFieldWriter.h"

#include "engine/core/GameObject.h"
#include "engine/core/StyleSheet.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace engine {

JsonFieldWriter::JsonFieldWriter(const GameObject* referenceRoot, bool namedColours)
    : m_referenceRoot(referenceRoot)
    , m_namedColours(namedColours)
{
    m_frames.push_back(nlohmann::json::object());
}

// The name is dropped inside a list, where order alone identifies an element, just as the reader's
// Lookup expects.
void JsonFieldWriter::Put(std::string_view name, nlohmann::json value)
{
    nlohmann::json& frame = m_frames.back();
    if (frame.is_array()) {
        frame.push_back(std::move(value));
    } else {
        frame[std::string(name)] = std::move(value);
    }
}

nlohmann::json JsonFieldWriter::Number(float value)
{
    // JSON has no notation for infinity or NaN, so they become null.
    if (!std::isfinite(value)) {
        return nullptr;
    }
    // Whole values are stored as integers, so 3.0f appears as 3 and not 3.0. The size limit also
    // keeps the cast well within range.
    if (value == std::floor(value) && std::fabs(value) < 1e7f) {
        return static_cast<long long>(value);
    }
    char buffer[32];
    // to_chars without a precision gives the shortest text that restores the float. Parsing that
    // text makes 0.1f appear as 0.1 instead of its widened value 0.10000000149.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return nlohmann::json::parse(std::string(buffer, result.ptr));
}

nlohmann::json JsonFieldWriter::ColourLiteral(Color value)
{
    const float channels[4] = {value.r, value.g, value.b, value.a};
    unsigned bytes[4];
    bool whole = true;
    for (int i = 0; i < 4; ++i) {
        const float scaled = channels[i] * 255.0f;
        bytes[i] = static_cast<unsigned>(std::lround(scaled));
        // A channel counts as a whole byte only if dividing the byte by 255 restores it exactly,
        // the same division Color::Hex does. 0.5 scales to 127.5 and rounds to 128, but 128 / 255
        // is not 0.5, so that colour is written as an array.
        whole = whole && channels[i] >= 0.0f && channels[i] <= 1.0f
            && static_cast<float>(bytes[i]) / 255.0f == channels[i];
    }
    if (!whole) {
        return nlohmann::json::array({Number(value.r), Number(value.g), Number(value.b), Number(value.a)});
    }
    char text[16];
    if (bytes[3] == 255) {
        std::snprintf(text, sizeof text, "#%02X%02X%02X", bytes[0], bytes[1], bytes[2]);
    } else {
        std::snprintf(text, sizeof text, "#%02X%02X%02X%02X", bytes[0], bytes[1], bytes[2], bytes[3]);
    }
    return std::string(text);
}

std::string JsonFieldWriter::PathFrom(const GameObject& root, const GameObject& object)
{
    if (&object == &root) {
        return ".";
    }
    std::string path;
    // Climbs from the object to the root, putting each name in front: "Hand", then "Arm/Hand". The
    // root's own name is left out. Running out of parents means the object lies outside the root.
    for (const GameObject* node = &object; node != nullptr; node = node->ParentObject()) {
        if (node == &root) {
            return path;
        }
        path = path.empty() ? node->Name() : node->Name() + "/" + path;
    }
    return {};
}

void JsonFieldWriter::Value(std::string_view name, int& value)
{
    Put(name, value);
}
void JsonFieldWriter::Value(std::string_view name, float& value)
{
    Put(name, Number(value));
}
void JsonFieldWriter::Value(std::string_view name, bool& value)
{
    Put(name, value);
}
void JsonFieldWriter::Value(std::string_view name, std::string& value)
{
    Put(name, value);
}
void JsonFieldWriter::Value(std::string_view name, Vector2& value)
{
    Put(name, nlohmann::json::array({Number(value.x), Number(value.y)}));
}

void JsonFieldWriter::Value(std::string_view name, Color& value)
{
    if (m_namedColours) {
        if (std::string named = StyleSheet::NameOf(value); !named.empty()) {
            Put(name, named);
            return;
        }
    }
    Put(name, ColourLiteral(value));
}

void JsonFieldWriter::Enumeration(std::string_view name, int& value, std::span<const char* const> names)
{
    if (value >= 0 && static_cast<std::size_t>(value) < names.size()) {
        // A value without a member name is kept as its number.
        Put(name, names[static_cast<std::size_t>(value)]);
    } else {
        Put(name, value);
    }
}

void JsonFieldWriter::Reference(std::string_view name, const ReferenceSlot& slot)
{
    GameObject* target = slot.current();
    if (target == nullptr || m_referenceRoot == nullptr) {
        Put(name, nullptr);
        return;
    }
    const std::string path = PathFrom(*m_referenceRoot, *target);
    Put(name, path.empty() ? nlohmann::json(nullptr) : nlohmann::json(path));
}

void JsonFieldWriter::AssetReference(std::string_view name, const AssetSlot& slot)
{
    Asset* asset = slot.current();
    Put(name, asset == nullptr ? nlohmann::json(nullptr) : nlohmann::json(asset->AssetName()));
}

// Leaves size alone, so the caller's own element count drives the walk. The name is stored because
// EndList is not given it.
bool JsonFieldWriter::BeginList(std::string_view name, std::size_t& /*size*/)
{
    m_names.emplace_back(name);
    m_frames.push_back(nlohmann::json::array());
    return true;
}

void JsonFieldWriter::EndList()
{
    // The list must leave the stack before Put, which writes to the top frame; that is then the
    // parent.
    nlohmann::json list = std::move(m_frames.back());
    m_frames.pop_back();
    Put(m_names.back(), std::move(list));
    m_names.pop_back();
}

bool JsonFieldWriter::BeginRecord(std::string_view name)
{
    m_names.emplace_back(name);
    m_frames.push_back(nlohmann::json::object());
    return true;
}

void JsonFieldWriter::EndRecord()
{
    nlohmann::json record = std::move(m_frames.back());
    m_frames.pop_back();
    Put(m_names.back(), std::move(record));
    m_names.pop_back();
}

} // namespace engine
