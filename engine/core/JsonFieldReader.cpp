/*
 * Fills declared fields from a parsed JSON tree as a caller walks them through the visitor calls.
 * A stack of frames marks the current position: a visit looks its name up in the top frame, by key
 * in an object or by position in a list, then checks the kind and converts. BeginList and
 * BeginRecord push a frame when they return true, and the matching End call must pop it before the
 * parent's next field is read. Problems go to the caller's error list and the walk continues, so
 * one pass can report several. UnknownKeys gives its answer once the walk is done.
 */
#include "engine/core/JsonFieldReader.h"

#include "engine/core/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/HandlerRegistry.h"
#include "engine/core/StyleSheet.h"

#include <cmath>

namespace engine {

namespace {

// These checks are free functions because LookupAs takes a plain function pointer, which the json
// member functions do not convert to.
bool IsNumber(const nlohmann::json& node)
{
    return node.is_number();
}
bool IsBoolean(const nlohmann::json& node)
{
    return node.is_boolean();
}
bool IsString(const nlohmann::json& node)
{
    return node.is_string();
}
// A reference may be null: the field is then cleared.
bool IsStringOrNull(const nlohmann::json& node)
{
    return node.is_string() || node.is_null();
}
bool IsList(const nlohmann::json& node)
{
    return node.is_array();
}
bool IsObject(const nlohmann::json& node)
{
    return node.is_object();
}

} // namespace

JsonFieldReader::JsonFieldReader(
    const nlohmann::json& object, std::string context, GameObject* referenceRoot, std::vector<std::string>& errors)
    : m_context(std::move(context))
    , m_referenceRoot(referenceRoot)
    , m_errors(errors)
{
    // The bottom frame stays for the reader's whole life; Lookup and UnknownKeys rely on it. Only
    // a pointer to the node is stored, so the JSON tree, like the error list, must outlive the
    // reader.
    m_frames.push_back(Frame{&object});
}

// Compares the keys of the outermost object with those Lookup marked there. Nested records take
// their visited sets with them when popped, so their keys are not covered. With {"speed": 2,
// "sped": 3} and a single field "speed", the result is "sped".
std::vector<std::string> JsonFieldReader::UnknownKeys(const std::set<std::string>& ignored) const
{
    std::vector<std::string> unknown;
    const Frame& top = m_frames.front();
    if (!top.node->is_object()) {
        return unknown;
    }
    for (const auto& [key, value] : top.node->items()) {
        if (!top.visited.contains(key) && !ignored.contains(key)) {
            unknown.push_back(key);
        }
    }
    return unknown;
}

// Finds the node for the next field in the top frame. nullptr means absent, which callers treat as
// "keep the default" and not as an error.
const nlohmann::json* JsonFieldReader::Lookup(std::string_view name)
{
    Frame& frame = m_frames.back();
    if (frame.node->is_array()) {
        if (frame.nextIndex >= frame.node->size()) {
            return nullptr;
        }
        // Inside a list the name is ignored and the position moves on whatever the element turns
        // out to be. In [1, "x", 3] read as ints, the second is reported and the third still reads
        // 3.
        return &(*frame.node)[frame.nextIndex++];
    }
    if (!frame.node->is_object()) {
        return nullptr;
    }
    const std::string key(name);
    const auto found = frame.node->find(key);
    if (found == frame.node->end()) {
        return nullptr;
    }
    // Marked on lookup, before any type check, so a key with a bad value is reported once for its
    // value and not again as unknown.
    frame.visited.insert(key);
    return &*found;
}

void JsonFieldReader::Fail(std::string_view name, std::string_view problem)
{
    // Context "map1.json: Saw" and name "speed" give "map1.json: Saw.speed: " followed by the
    // problem.
    m_errors.push_back(m_context + "." + std::string(name) + ": " + std::string(problem));
}

const nlohmann::json* JsonFieldReader::LookupAs(
    std::string_view name, bool (*accepts)(const nlohmann::json&), std::string_view expected)
{
    const nlohmann::json* node = Lookup(name);
    if (node == nullptr) {
        return nullptr;
    }
    // Checked before the caller converts, since get<T>() throws on a kind it cannot convert.
    if (!accepts(*node)) {
        Fail(name, "expected " + std::string(expected) + ", found " + node->dump());
        return nullptr;
    }
    return node;
}

// Takes whole numbers in either spelling: 3 and 3.0 both give 3, while 2.5 is reported. After an
// error the field keeps its old value.
void JsonFieldReader::Value(std::string_view name, int& value)
{
    const nlohmann::json* node = Lookup(name);
    if (node == nullptr) {
        return;
    }
    if (node->is_number_integer()) {
        // Read wide first, so that 3000000000 is caught by the range test instead of being
        // narrowed to a different int.
        const auto wide = node->get<long long>();
        if (wide < INT32_MIN || wide > INT32_MAX) {
            Fail(name, "integer out of the 32-bit range");
            return;
        }
        value = static_cast<int>(wide);
    } else if (node->is_number_float() && std::floor(node->get<double>()) == node->get<double>()) {
        const double whole = node->get<double>();
        // Converting a double beyond the int range is undefined behaviour, not a wrap.
        if (whole < static_cast<double>(INT32_MIN) || whole > static_cast<double>(INT32_MAX)) {
            Fail(name, "integer out of the 32-bit range");
            return;
        }
        value = static_cast<int>(whole);
    } else {
        Fail(name, "expected an integer, found " + node->dump());
    }
}

// Integers pass the check too, so 2 loads as 2.0f; true and "2" are reported.
void JsonFieldReader::Value(std::string_view name, float& value)
{
    if (const nlohmann::json* node = LookupAs(name, IsNumber, "a number")) {
        value = node->get<float>();
    }
}

void JsonFieldReader::Value(std::string_view name, bool& value)
{
    if (const nlohmann::json* node = LookupAs(name, IsBoolean, "true or false")) {
        value = node->get<bool>();
    }
}

void JsonFieldReader::Value(std::string_view name, std::string& value)
{
    if (const nlohmann::json* node = LookupAs(name, IsString, "a string")) {
        value = node->get<std::string>();
    }
}

bool JsonFieldReader::ParseVector(const nlohmann::json& value, Vector2& out)
{
    // The size and contains tests must come first: indexing a const json node at a missing element
    // or key is undefined. The object form may hold further keys, which are ignored. A failed
    // parse leaves out as it was.
    if (value.is_array() && value.size() == 2 && value[0].is_number() && value[1].is_number()) {
        out = {value[0].get<float>(), value[1].get<float>()};
        return true;
    }
    if (value.is_object() && value.contains("x") && value.contains("y") && value["x"].is_number()
        && value["y"].is_number()) {
        out = {value["x"].get<float>(), value["y"].get<float>()};
        return true;
    }
    return false;
}

// The first character selects the form of a string: with '#' it is hexadecimal, otherwise a name
// for the style sheet to resolve. Arrays hold channels as plain floats, taken without clamping.
bool JsonFieldReader::ParseColor(const nlohmann::json& value, Color& out)
{
    if (value.is_string() && !value.get<std::string>().starts_with('#')) {
        return StyleSheet::NamedColor(value.get<std::string>(), out);
    }
    if (value.is_string()) {
        const std::string text = value.get<std::string>();
        if ((text.size() != 7 && text.size() != 9) || text[0] != '#') {
            return false;
        }
        unsigned long bits = 0;
        try {
            bits = std::stoul(text.substr(1), nullptr, 16);
        } catch (...) {
            return false;
        }
        if (text.size() == 7) {
            out = Color::Hex(static_cast<unsigned>(bits));
        } else {
            // The last two digits are alpha, so they are split off before Hex sees the rest:
            // "#11223380" gives 0x112233 and 0x80, an alpha of 128 / 255, about 0.502.
            out = Color::Hex(static_cast<unsigned>(bits >> 8), static_cast<float>(bits & 0xFF) / 255.0f);
        }
        return true;
    }
    if (value.is_array() && (value.size() == 3 || value.size() == 4)) {
        // Starting from ones makes a three-element array opaque. The channels are gathered here so
        // that a bad element leaves out untouched.
        float channels[4] = {1, 1, 1, 1};
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (!value[i].is_number()) {
                return false;
            }
            channels[i] = value[i].get<float>();
        }
        out = {channels[0], channels[1], channels[2], channels[3]};
        return true;
    }
    return false;
}

void JsonFieldReader::Value(std::string_view name, Vector2& value)
{
    const nlohmann::json* node = Lookup(name);
    if (node != nullptr && !ParseVector(*node, value)) {
        Fail(name, "expected [x, y], found " + node->dump());
    }
}

void JsonFieldReader::Value(std::string_view name, Color& value)
{
    const nlohmann::json* node = Lookup(name);
    if (node != nullptr && !ParseColor(*node, value)) {
        // A string without '#' can only have been meant as a name, so the message points to the
        // style sheet; other input gets the list of accepted forms.
        Fail(name,
            node->is_string() && !node->get<std::string>().starts_with('#')
                ? "unknown colour \"" + node->get<std::string>() + "\" (not in " + StyleSheet::kFile + ")"
                : "expected a colour (\"#RRGGBB\", \"#RRGGBBAA\", [r, g, b, a] or a colour name), found "
                    + node->dump());
    }
}

// Accepts a member's index or its exact, case-sensitive name; the index in names is the stored
// value. With three names, 0 to 2 are valid and 3 is reported.
void JsonFieldReader::Enumeration(std::string_view name, int& value, std::span<const char* const> names)
{
    const nlohmann::json* node = Lookup(name);
    if (node == nullptr) {
        return;
    }
    if (node->is_number_integer()) {
        // Read wide: a huge number must not wrap round into the range of members.
        const long long index = node->get<long long>();
        if (index < 0 || index >= static_cast<long long>(names.size())) {
            Fail(name, "enumeration value " + node->dump() + " out of range");
            return;
        }
        value = static_cast<int>(index);
        return;
    }
    if (node->is_string()) {
        const std::string text = node->get<std::string>();
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (text == names[i]) {
                value = static_cast<int>(i);
                return;
            }
        }
        // Lists the choices, separated by commas, so that the error shows the valid spellings.
        std::string known;
        for (const char* option : names) {
            known += known.empty() ? option : std::string(", ") + option;
        }
        Fail(name, "unknown member \"" + text + "\" (expected one of " + known + ")");
        return;
    }
    Fail(name, "expected an enumeration member name, found " + node->dump());
}

// Three outcomes leave the slot in different states: an absent key does not touch it, null clears
// it, and a path is resolved and handed to assign, whose refusal is reported as a missing type.
void JsonFieldReader::Reference(std::string_view name, const ReferenceSlot& slot)
{
    const nlohmann::json* node = LookupAs(name, IsStringOrNull, "a path of object names");
    if (node == nullptr) {
        return;
    }
    if (node->is_null()) {
        slot.assign(nullptr);
        return;
    }
    const std::string path = node->get<std::string>();
    if (m_referenceRoot == nullptr) {
        Fail(name, "references cannot be resolved here (\"" + path + "\")");
        return;
    }
    GameObject* target = nullptr;
    // The root is handled here because Find is asked only for objects below it; "." is also what
    // JsonFieldWriter writes for the root.
    if (path == "." || path.empty()) {
        target = m_referenceRoot;
    } else if (Transform* found = m_referenceRoot->transform().Find(path)) {
        target = &found->gameObject();
    }
    if (target == nullptr) {
        Fail(name, "no object at \"" + path + "\" under " + m_referenceRoot->Name());
        return;
    }
    if (!slot.assign(target)) {
        Fail(name, "object \"" + path + "\" has no " + slot.typeName);
    }
}

// Works like Reference, but the name is resolved by the asset database for the slot's type.
// Loading errors are collected locally and the first is quoted, so a failed asset adds one entry
// to the reader's list.
void JsonFieldReader::AssetReference(std::string_view name, const AssetSlot& slot)
{
    const nlohmann::json* node = LookupAs(name, IsStringOrNull, "an asset name");
    if (node == nullptr) {
        return;
    }
    if (node->is_null()) {
        slot.assign(nullptr);
        return;
    }
    const std::string assetName = node->get<std::string>();
    std::vector<std::string> assetErrors;
    Asset* asset = AssetDatabase::Instance().LoadAny(*slot.type, assetName, &assetErrors);
    if (asset == nullptr) {
        Fail(name,
            "asset \"" + assetName + "\" does not load"
                + (assetErrors.empty() ? std::string() : " (" + assetErrors.front() + ")"));
        return;
    }
    if (!slot.assign(asset)) {
        Fail(name, "asset \"" + assetName + "\" has the wrong type");
    }
}

// On true, size holds the element count and the caller should make one visit per element, then
// call EndList. On false nothing was pushed, so EndList must not be called: it would pop the
// parent's frame.
bool JsonFieldReader::BeginList(std::string_view name, std::size_t& size)
{
    const nlohmann::json* node = LookupAs(name, IsList, "a list");
    if (node == nullptr) {
        return false;
    }
    size = node->size();
    m_frames.push_back(Frame{node});
    return true;
}

void JsonFieldReader::EndList()
{
    m_frames.pop_back();
}

// Follows the same rule as BeginList: EndRecord belongs only to a call that returned true.
bool JsonFieldReader::BeginRecord(std::string_view name)
{
    const nlohmann::json* node = LookupAs(name, IsObject, "an object");
    if (node == nullptr) {
        return false;
    }
    m_frames.push_back(Frame{node});
    return true;
}

void JsonFieldReader::EndRecord()
{
    m_frames.pop_back();
}

// Goes through the list itself without pushing a frame, so there is no End call. A bad entry is
// reported under its index, such as "onClick[1]", and the rest are still bound.
void JsonFieldReader::Handlers(std::string_view name, Action& action, std::vector<std::string>& names)
{
    const nlohmann::json* node = LookupAs(name, IsList, "a list of handler names");
    if (node == nullptr) {
        return;
    }
    for (std::size_t i = 0; i < node->size(); ++i) {
        const std::string element = std::string(name) + "[" + std::to_string(i) + "]";
        const nlohmann::json& entry = (*node)[i];
        if (!entry.is_string()) {
            Fail(element, "expected a handler name (\"Type.Method\"), found " + entry.dump());
            continue;
        }
        const std::string handler = entry.get<std::string>();
        // Tested per entry, so an empty list is accepted even without an owner.
        if (m_owner == nullptr) {
            Fail(element, "handlers cannot be bound here (\"" + handler + "\")");
            continue;
        }
        std::string problem;
        if (HandlerRegistry::Bind(handler, *m_owner, action, problem)) {
            // Only names that were bound are kept. They are appended to whatever names already
            // holds.
            names.push_back(handler);
        } else {
            Fail(element, problem);
        }
    }
}

} // namespace engine
