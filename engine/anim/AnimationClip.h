#pragma once

#include "engine/anim/AnimationCurve.h"
#include "engine/anim/AnimationEvents.h"
#include "engine/core/Asset.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

/// What happens when playback reaches the end of a clip.
enum class WrapMode {
    Once, ///< stops at the end (the last pose stays)
    Loop, ///< starts again from the beginning
    PingPong, ///< plays backwards to the beginning, then forwards again, and so on
    ClampForever, ///< keeps playing, holding the last pose
};

/// The property a curve drives, on the object at the curve's path.
enum class AnimatedProperty {
    LocalPositionX, ///< Transform local position; on a UI object, its RectTransform's anchoredPosition
    LocalPositionY,
    LocalRotation, ///< degrees
    LocalScaleX,
    LocalScaleY,
    AnchoredPositionX, ///< RectTransform
    AnchoredPositionY,
    SizeDeltaX, ///< RectTransform
    SizeDeltaY,
    SliderValue, ///< Slider::SetValue (listeners are told)
    ImageFillAmount, ///< Image::SetFillAmount
    ColorR, ///< the first Graphic's colour
    ColorG,
    ColorB,
    ColorA,
    Active, ///< the object is shown while the value is 0.5 or more
};

/// A curve bound to a property of the object at `path` below the animated object ("" for the
/// animated object itself, "Needle/Tip" for a descendant).
struct CurveBinding {
    std::string path;
    AnimatedProperty property = AnimatedProperty::LocalPositionX;
    AnimationCurve curve;
};

/// A call made when playback passes `time` (seconds into the clip).
struct AnimationEvent {
    float time = 0.0f;
    std::string path; ///< object the call goes to, below the animated object ("": itself)
    std::string description; ///< for logs: "CheckFocre.FocerBig1"
    AnimationEvents::Call call;
};

/// Keyframed curves on properties of an object tree, and timed events. Authored in code:
///
///     auto clip = AnimationClip::Create("Rotation", 2.0f, WrapMode::PingPong);
///     clip->AddCurve("", AnimatedProperty::LocalRotation, AnimationCurve::Line(0, -70, 2, 70))
///          .AddEvent(0.5f, &CheckFocre::FocerBig1);
///
/// or read from a clip file (`<name>.clip.json`, see `FromJson`). A clip is shared: playing it
/// never changes it.
class AnimationClip final : public Asset {
public:
    std::string name;
    WrapMode wrapMode = WrapMode::Once;

    static std::shared_ptr<AnimationClip> Create(
        std::string name, float lengthSeconds, WrapMode wrapMode = WrapMode::Once);

    /// Seconds; when never set, the time of the last key or event.
    float Length() const;
    void SetLength(float seconds) { m_length = seconds; }

    AnimationClip& AddCurve(std::string path, AnimatedProperty property, AnimationCurve curve);
    /// An event calling `method` on the T components of the animated object (or of the object at
    /// `path` below it) when playback passes `time` seconds.
    template <class T> AnimationClip& AddEvent(float time, void (T::*method)(), std::string path = {})
    {
        return AddEvent(time, std::string(T::kTypeName) + " event", AnimationEvents::Bind(method), std::move(path));
    }
    /// An event with any call on its target object.
    AnimationClip& AddEvent(float time, std::string description, AnimationEvents::Call call, std::string path = {});

    const std::vector<CurveBinding>& Curves() const { return m_curves; }
    const std::vector<AnimationEvent>& Events() const { return m_events; }

    /// Applies every curve at `localTime` (seconds into the clip) to the tree under `root`.
    /// Curves whose path finds nothing are skipped.
    void SampleInto(GameObject& root, float localTime) const;

    /// Reads a clip:
    ///
    ///     { "name": "Rotation", "length": 2, "wrapMode": "PingPong",
    ///       "curves": [ { "path": "", "property": "localRotation", "interpolation": "Linear",
    ///                     "keys": [[0, -70], [2, 70]] } ],
    ///       "events": [ { "time": 0.5, "function": "CheckFocre.FocerBig1", "path": "" } ] }
    ///
    /// Properties: localPosition.x/.y, localRotation, localScale.x/.y, anchoredPosition.x/.y,
    /// sizeDelta.x/.y, Slider.value, Image.fillAmount, color.r/.g/.b/.a, active. Functions are
    /// names registered with `AnimationEvents::Register`. Problems are appended to `errors`
    /// (prefixed with `context`); returns nullptr when there are any.
    static std::unique_ptr<AnimationClip> FromJson(
        const nlohmann::json& json, const std::string& context, std::vector<std::string>& errors);
    static std::unique_ptr<Asset> LoadFile(const std::filesystem::path& file, std::vector<std::string>& errors);
    /// Registers the ".clip.json" loader with the asset database.
    static void RegisterLoader();

    static std::optional<AnimatedProperty> ParseProperty(std::string_view text);
    static const char* PropertyName(AnimatedProperty property);

private:
    std::vector<CurveBinding> m_curves;
    std::vector<AnimationEvent> m_events;
    float m_length = -1.0f;
};

/// Sets one animated property on `target`. Properties of components the object lacks are ignored.
void ApplyAnimatedProperty(GameObject& target, AnimatedProperty property, float value);
/// The object at `path` below `root` ("" is `root`), or nullptr.
GameObject* FindAnimatedObject(GameObject& root, std::string_view path);

} // namespace engine
