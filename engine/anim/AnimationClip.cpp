/*
 * Builds animation clips, in code or from JSON, and writes their curve values onto a tree of game
 * objects. LoadFile parses a file and passes the result to FromJson, which adds its content
 * through the same AddCurve and AddEvent that code uses, so both routes order events alike. When a
 * clip is sampled, FindAnimatedObject resolves a curve's path and ApplyAnimatedProperty writes the
 * evaluated value to the matching component. Sampling changes the target objects, not the clip.
 * Text in clip files becomes enum values through the tables below, which must stay in step with
 * the enums.
 */
#include "engine/anim/AnimationClip.h"

#include "engine/core/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <utility>

namespace engine {

namespace {

// Read in both directions, by ParseProperty and PropertyName. Each row carries its own enum value,
// so the order of rows is free, but a new property needs a row here before clip files can use it.
// Keep the array size equal to the number of rows: a spare row would hold a null name, which the
// text comparison cannot take.
constexpr std::array<std::pair<AnimatedProperty, const char*>, 16> kPropertyNames{{
    {AnimatedProperty::LocalPositionX, "localPosition.x"},
    {AnimatedProperty::LocalPositionY, "localPosition.y"},
    {AnimatedProperty::LocalRotation, "localRotation"},
    {AnimatedProperty::LocalScaleX, "localScale.x"},
    {AnimatedProperty::LocalScaleY, "localScale.y"},
    {AnimatedProperty::AnchoredPositionX, "anchoredPosition.x"},
    {AnimatedProperty::AnchoredPositionY, "anchoredPosition.y"},
    {AnimatedProperty::SizeDeltaX, "sizeDelta.x"},
    {AnimatedProperty::SizeDeltaY, "sizeDelta.y"},
    {AnimatedProperty::SliderValue, "Slider.value"},
    {AnimatedProperty::ImageFillAmount, "Image.fillAmount"},
    {AnimatedProperty::ColorR, "color.r"},
    {AnimatedProperty::ColorG, "color.g"},
    {AnimatedProperty::ColorB, "color.b"},
    {AnimatedProperty::ColorA, "color.a"},
    {AnimatedProperty::Active, "active"},
}};

// The position carries the meaning: FromJson casts the index straight to WrapMode, so the order
// must match the enum. "PingPong" is at index 2, as WrapMode::PingPong is.
constexpr std::array<const char*, 4> kWrapNames{"Once", "Loop", "PingPong", "ClampForever"};
// Same rule as above, for the order of CurveInterpolation.
constexpr std::array<const char*, 3> kInterpolationNames{"Linear", "Constant", "Smooth"};

// Exact, case-sensitive search: in the wrap names "Loop" gives 1, while "loop" gives -1.
template <std::size_t N> int IndexOf(const std::array<const char*, N>& names, std::string_view text)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (text == names[i]) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// `channel` must be 0 to 3 (r, g, b, a), as it indexes the array directly. A target without a
// Graphic is left alone.
void SetColorChannel(GameObject& target, int channel, float value)
{
    if (auto* graphic = target.GetComponent<Graphic>()) {
        // Pointers rather than copies, so the write lands in the graphic's own colour and the
        // other three channels keep their values.
        float* channels[4] = {&graphic->color.r, &graphic->color.g, &graphic->color.b, &graphic->color.a};
        *channels[channel] = value;
    }
}

// Gives the properties that exist only on a RectTransform one shared null check; `change` does not
// run when the component is absent.
template <class F> void WithRect(GameObject& target, F&& change)
{
    if (auto* rect = target.GetComponent<RectTransform>()) {
        change(*rect);
    }
}

// Integers and decimals both pass, so a file may say 2 or 2.0; a quoted "2" does not.
bool IsNumber(const nlohmann::json& value)
{
    return value.is_number();
}

} // namespace

// A negative `lengthSeconds` counts as never set, so Length() then works it out from the content.
std::shared_ptr<AnimationClip> AnimationClip::Create(std::string clipName, float lengthSeconds, WrapMode mode)
{
    auto clip = std::make_shared<AnimationClip>();
    clip->name = std::move(clipName);
    clip->SetLength(lengthSeconds);
    clip->wrapMode = mode;
    return clip;
}

float AnimationClip::Length() const
{
    // Negative marks an unset length. An explicit 0 is therefore kept as 0 and not derived.
    if (m_length >= 0.0f) {
        return m_length;
    }
    // Derived anew on each call, so curves and events added later count. A last key at 2 and an
    // event at 2.5 give 2.5; a clip with neither gives 0.
    float end = 0.0f;
    for (const CurveBinding& binding : m_curves) {
        end = std::max(end, binding.curve.EndTime());
    }
    for (const AnimationEvent& event : m_events) {
        end = std::max(end, event.time);
    }
    return end;
}

// Duplicates are kept: when two curves drive the same property at the same path, both are applied
// in the order added and the later one wins.
AnimationClip& AnimationClip::AddCurve(std::string path, AnimatedProperty property, AnimationCurve curve)
{
    m_curves.push_back(CurveBinding{std::move(path), property, std::move(curve)});
    return *this;
}

// Keeps m_events sorted by time. The insertion can move events in memory, so pointers into
// Events(), such as those AnimationState collects, must not be held across this call.
AnimationClip& AnimationClip::AddEvent(
    float time, std::string description, AnimationEvents::Call call, std::string path)
{
    AnimationEvent event{time, std::move(path), std::move(description), std::move(call)};
    // upper_bound places a new event after those with the same time, so simultaneous events keep
    // the order in which they were added.
    const auto at = std::upper_bound(
        m_events.begin(), m_events.end(), time, [](float t, const AnimationEvent& other) { return t < other.time; });
    m_events.insert(at, std::move(event));
    return *this;
}

// Resolves every path again on each call; AnimationState::Sample does the same work with
// remembered targets. `localTime` is not wrapped here, so beyond its keys a curve just holds its
// end value.
void AnimationClip::SampleInto(GameObject& root, float localTime) const
{
    for (const CurveBinding& binding : m_curves) {
        if (GameObject* target = FindAnimatedObject(root, binding.path)) {
            ApplyAnimatedProperty(*target, binding.property, binding.curve.Evaluate(localTime));
        }
    }
}

GameObject* FindAnimatedObject(GameObject& root, std::string_view path)
{
    if (path.empty()) {
        return &root;
    }
    Transform* found = root.transform().Find(path);
    return found != nullptr ? &found->gameObject() : nullptr;
}

void ApplyAnimatedProperty(GameObject& target, AnimatedProperty property, float value)
{
    Transform& transform = target.transform();
    switch (property) {
    case AnimatedProperty::LocalPositionX:
        // UI objects are placed by their RectTransform; moving one moves its anchored position.
        if (auto* rect = target.GetComponent<RectTransform>()) {
            rect->anchoredPosition.x = value;
        } else {
            // The setter takes both axes, so the current y is passed back in; that lets separate x
            // and y curves work on one object without undoing each other.
            transform.SetLocalPosition({value, transform.LocalPosition().y});
        }
        break;
    case AnimatedProperty::LocalPositionY:
        if (auto* rect = target.GetComponent<RectTransform>()) {
            rect->anchoredPosition.y = value;
        } else {
            transform.SetLocalPosition({transform.LocalPosition().x, value});
        }
        break;
    case AnimatedProperty::LocalRotation:
        transform.SetLocalRotation(value);
        break;
    case AnimatedProperty::LocalScaleX:
        transform.SetLocalScale({value, transform.LocalScale().y});
        break;
    case AnimatedProperty::LocalScaleY:
        transform.SetLocalScale({transform.LocalScale().x, value});
        break;
    case AnimatedProperty::AnchoredPositionX:
        // Unlike LocalPositionX, there is no fallback to the Transform here: without a
        // RectTransform nothing moves.
        WithRect(target, [value](RectTransform& r) { r.anchoredPosition.x = value; });
        break;
    case AnimatedProperty::AnchoredPositionY:
        WithRect(target, [value](RectTransform& r) { r.anchoredPosition.y = value; });
        break;
    case AnimatedProperty::SizeDeltaX:
        WithRect(target, [value](RectTransform& r) { r.sizeDelta.x = value; });
        break;
    case AnimatedProperty::SizeDeltaY:
        WithRect(target, [value](RectTransform& r) { r.sizeDelta.y = value; });
        break;
    case AnimatedProperty::SliderValue:
        if (auto* slider = target.GetComponent<Slider>()) {
            slider->SetValue(value);
        }
        break;
    case AnimatedProperty::ImageFillAmount:
        if (auto* image = target.GetComponent<Image>()) {
            image->SetFillAmount(value);
        }
        break;
    case AnimatedProperty::ColorR:
        SetColorChannel(target, 0, value);
        break;
    case AnimatedProperty::ColorG:
        SetColorChannel(target, 1, value);
        break;
    case AnimatedProperty::ColorB:
        SetColorChannel(target, 2, value);
        break;
    case AnimatedProperty::ColorA:
        SetColorChannel(target, 3, value);
        break;
    case AnimatedProperty::Active:
        // Sampling repeats while a clip plays, so SetActive is called only when the state really
        // flips. A linear curve from 0 to 1 over one second flips it at 0.5 s.
        if (const bool active = value >= 0.5f; target.ActiveSelf() != active) {
            target.SetActive(active);
        }
        break;
    }
}

// An unknown name gives nullopt, which FromJson reports as an error on that curve.
std::optional<AnimatedProperty> AnimationClip::ParseProperty(std::string_view text)
{
    for (const auto& [property, propertyName] : kPropertyNames) {
        if (text == propertyName) {
            return property;
        }
    }
    return std::nullopt;
}

// The result points to a string literal, so it needs no freeing and is not null even for a value
// without a row.
const char* AnimationClip::PropertyName(AnimatedProperty property)
{
    for (const auto& [candidate, propertyName] : kPropertyNames) {
        if (candidate == property) {
            return propertyName;
        }
    }
    return "?";
}

// Carries on after a problem so that one read can report several mistakes. A bad entry is skipped,
// and the partly filled clip is dropped at the end.
std::unique_ptr<AnimationClip> AnimationClip::FromJson(
    const nlohmann::json& json, const std::string& context, std::vector<std::string>& errors)
{
    // `errors` may already hold problems from earlier loads. Comparing counts means only those
    // added here reject this clip: with 3 on entry, it is returned if there are still 3 at the
    // end.
    const std::size_t errorsBefore = errors.size();
    const auto fail = [&](const std::string& problem) { errors.push_back(context + ": " + problem); };
    if (!json.is_object()) {
        fail("a clip is a JSON object");
        return nullptr;
    }
    auto clip = std::make_unique<AnimationClip>();
    for (const auto& [key, value] : json.items()) {
        if (key == "type") {
            // The key is optional: this check runs only when it is present, and a value that is
            // not a string fails too.
            if (value != "AnimationClip") {
                fail("\"type\" of a clip file must be \"AnimationClip\"");
            }
        } else if (key == "name") {
            if (value.is_string()) {
                clip->name = value.get<std::string>();
            } else {
                fail("\"name\" must be a string");
            }
        } else if (key == "length") {
            // The type test must come first, because get<float>() on a string throws.
            if (IsNumber(value) && value.get<float>() >= 0.0f) {
                clip->SetLength(value.get<float>());
            } else {
                fail("\"length\" must be a number of seconds, 0 or more");
            }
        } else if (key == "wrapMode") {
            const int index = value.is_string() ? IndexOf(kWrapNames, value.get<std::string>()) : -1;
            if (index < 0) {
                fail("\"wrapMode\" must be one of Once, Loop, PingPong, ClampForever");
            } else {
                clip->wrapMode = static_cast<WrapMode>(index);
            }
        } else if (key == "curves" && value.is_array()) {
            // The index is kept for the message, so a mistake in the second curve is reported
            // under "curves[1]".
            for (std::size_t i = 0; i < value.size(); ++i) {
                const nlohmann::json& entry = value[i];
                const std::string where = "curves[" + std::to_string(i) + "]";
                if (!entry.is_object()) {
                    fail(where + " must be an object");
                    continue;
                }
                // contains() has to come before the [] access: `entry` is const, and reading an
                // absent key of a const object is undefined.
                const auto property = entry.contains("property") && entry["property"].is_string()
                    ? ParseProperty(entry["property"].get<std::string>())
                    : std::nullopt;
                if (!property) {
                    fail(where + ": unknown or missing \"property\"");
                    continue;
                }
                CurveInterpolation interpolation = CurveInterpolation::Linear;
                if (entry.contains("interpolation")) {
                    const int index = entry["interpolation"].is_string()
                        ? IndexOf(kInterpolationNames, entry["interpolation"].get<std::string>())
                        : -1;
                    if (index < 0) {
                        fail(where + ": \"interpolation\" must be Linear, Constant or Smooth");
                        continue;
                    }
                    interpolation = static_cast<CurveInterpolation>(index);
                }
                std::vector<Keyframe> keys;
                // Null stands for an absent list, so the next test handles missing, wrongly typed
                // and empty lists together.
                const nlohmann::json* keyList = entry.contains("keys") ? &entry["keys"] : nullptr;
                if (keyList == nullptr || !keyList->is_array() || keyList->empty()) {
                    fail(where + ": \"keys\" must be a list of [time, value] pairs");
                    continue;
                }
                for (const nlohmann::json& pair : *keyList) {
                    if (!pair.is_array() || pair.size() != 2 || !IsNumber(pair[0]) || !IsNumber(pair[1])) {
                        fail(where + ": every key is [time, value]");
                        // One bad pair discards the whole curve. The break leaves only this inner
                        // loop, and the emptied list then makes the check before AddCurve skip it.
                        keys.clear();
                        break;
                    }
                    // Keys may be listed in any order, since the AnimationCurve constructor sorts
                    // them.
                    keys.push_back({pair[0].get<float>(), pair[1].get<float>()});
                }
                // A path that is absent or not a string falls back to "", the animated object
                // itself, without an error.
                const std::string path
                    = entry.contains("path") && entry["path"].is_string() ? entry["path"].get<std::string>() : "";
                if (!keys.empty()) {
                    clip->AddCurve(path, *property, AnimationCurve(std::move(keys), interpolation));
                }
            }
        } else if (key == "events" && value.is_array()) {
            for (std::size_t i = 0; i < value.size(); ++i) {
                const nlohmann::json& entry = value[i];
                const std::string where = "events[" + std::to_string(i) + "]";
                if (!entry.is_object() || !entry.contains("time") || !IsNumber(entry["time"])
                    || !entry.contains("function") || !entry["function"].is_string()) {
                    fail(where + " must have a \"time\" (seconds) and a \"function\" (\"Type.Method\")");
                    continue;
                }
                const std::string function = entry["function"].get<std::string>();
                // Functions must be registered before the clip is read, since an unknown name
                // rejects the clip.
                const AnimationEvents::Call* call = AnimationEvents::Find(function);
                if (call == nullptr) {
                    fail(where + ": no event function \"" + function + "\" is registered");
                    continue;
                }
                const std::string path
                    = entry.contains("path") && entry["path"].is_string() ? entry["path"].get<std::string>() : "";
                // The call is copied into the clip, so registering the name again later does not
                // alter this clip. Copies of a call made by Bind share its single warning flag.
                clip->AddEvent(entry["time"].get<float>(), function, *call, path);
            }
        } else {
            // "curves" and "events" also end up here when their value is not an array, because the
            // array test is part of their branch conditions.
            fail("unknown or malformed key \"" + key + "\"");
        }
    }
    if (errors.size() != errorsBefore) {
        return nullptr;
    }
    return clip;
}

std::unique_ptr<Asset> AnimationClip::LoadFile(const std::filesystem::path& file, std::vector<std::string>& errors)
{
    std::ifstream stream(file);
    if (!stream) {
        errors.push_back(file.string() + ": cannot be opened");
        return nullptr;
    }
    // The last argument turns exceptions off, so a syntax error comes back as a discarded value,
    // tested next.
    const nlohmann::json json = nlohmann::json::parse(stream, nullptr, false);
    if (json.is_discarded()) {
        errors.push_back(file.string() + ": is not valid JSON");
        return nullptr;
    }
    std::unique_ptr<AnimationClip> clip = FromJson(json, file.string(), errors);
    // A name given inside the file wins; the file name is only used when that is empty. `clip` is
    // null if FromJson reported problems.
    if (clip && clip->name.empty()) {
        // "meter.clip.json" is the clip "meter".
        clip->name = file.filename().string().substr(0, file.filename().string().find('.'));
    }
    return clip;
}

void AnimationClip::RegisterLoader()
{
    AssetDatabase::RegisterLoader<AnimationClip>(".clip.json", &AnimationClip::LoadFile);
}

} // namespace engine
