/*
 * Plays a recording back by re-simulating it in a separate ReplayWorld while the live game's time
 * scale is held at 0. `Open` builds that world, runs it once to collect the impacts, rewinds it
 * and then activates the panel. From there `Update` turns unscaled time into world steps, and the
 * buttons, scrub bar, drags and wheel change the position, speed or `m_view`. Whatever alters the
 * picture sets `m_dirty`, and `LateUpdate` redraws only when it is set. `OnDisable` frees the
 * world and picture and restores the time scale, so closing is just deactivating the object.
 */
#include "game/screens/PanelReplay.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "game/replay/ReplayFile.h"
#include "game/replay/ReplayRecorder.h"
#include "game/screens/ScreenSupport.h"
#include "game/shell/Palette.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

engine::Ref<PanelReplay> g_current;

// The length comes from `kSpeeds`, so a surplus label does not compile, but a missing one would
// silently become a null pointer. Keep both lists in the same order, since `m_speedIndex` indexes
// both.
constexpr std::array<const char*, PanelReplay::kSpeeds.size()> kSpeedLabels{"1x", "1/2x", "1/4x", "1/8x"};
constexpr float kZoomStep = 0.85f; ///< the view's size per notch of the wheel, zooming in
constexpr float kZoomRange = 4.0f; ///< the free view zooms from a quarter to four times the follow view
constexpr int kMaxPictureHeight = 1280; ///< pixels: a taller window shows the picture scaled up

std::string Seconds(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", seconds);
    return text;
}

/// The picture's size: the game area's pixels in the live window (the view fills it), at most
/// `kMaxPictureHeight` high, so drawing it stays cheap on a big screen.
std::pair<int, int> PictureSize()
{
    // Fallback size, kept when there is no renderer or the game area is under 16 pixels on a side.
    int width = 540;
    int height = 960;
    if (engine::RenderSystem* render = engine::RenderSystem::Current();
        render != nullptr && render->GetRenderer() != nullptr) {
        const engine::Rect area = render->GetRenderer()->GameArea().ViewportPixels();
        if (area.width >= 16.0f && area.height >= 16.0f) {
            width = static_cast<int>(std::lround(area.width));
            height = static_cast<int>(std::lround(area.height));
        }
    }
    if (height > kMaxPictureHeight) {
        // The width is scaled before the height is overwritten, because the ratio needs the old
        // height: 1440 x 2560 becomes 1440 * 1280 / 2560 = 720 by 1280.
        width = std::max(16, width * kMaxPictureHeight / height);
        height = kMaxPictureHeight;
    }
    return {std::clamp(width, 16, 4096), std::clamp(height, 16, 4096)};
}

} // namespace

void PanelReplay::Fields(engine::FieldVisitor& visitor)
{
    visitor.Field("view", view);
    visitor.Field("scrub", scrub);
    visitor.Field("markers", markers);
    visitor.Field("txtPlay", txtPlay);
    visitor.Field("iconPlay", iconPlay);
    visitor.Field("txtSpeed", txtSpeed);
    visitor.Field("txtCamera", txtCamera);
    visitor.Field("txtTime", txtTime);
}

PanelReplay* PanelReplay::Current()
{
    // Hidden panels do not wake until first shown: the first call finds it.
    if (!g_current && engine::Engine::HasCurrent()) {
        g_current = engine::FindObjectOfType<PanelReplay>(true);
    }
    return g_current.Get();
}

void PanelReplay::Awake()
{
    g_current = this;
}

void PanelReplay::OnDestroy()
{
    // Cleared only while it still points here, so a panel that woke later and took the slot keeps
    // it.
    if (g_current.Get() == this) {
        g_current = nullptr;
    }
    m_world.reset();
}

// Zones outside the listed ranges fall through to the torso group, so the result is always within
// 0..3.
int PanelReplay::ZoneGroup(int zone)
{
    if (zone == 0) {
        return 0; // Head
    }
    if (zone >= 4 && zone <= 7) {
        return 2; // the arms' four parts
    }
    if (zone >= 8 && zone <= 11) {
        return 3; // the legs' four parts
    }
    return 1; // the torso's three segments
}

bool PanelReplay::OpenLast()
{
    const ReplayRecorder* recorder = ReplayRecorder::Current();
    if (recorder == nullptr || !recorder->Last()) {
        engine::Debug::LogWarning("replay: no level has been recorded yet; nothing to show");
        return false;
    }
    return Open(*recorder->Last());
}

// Both refusals come before anything is changed, so a recording that is turned down leaves a
// replay already on show untouched.
bool PanelReplay::Open(const Replay& replay)
{
    if (std::string why; !ReplayIsPlayable(replay, why)) {
        engine::Debug::LogWarning("replay: cannot be shown: " + why);
        return false;
    }
    if (replay.frames.empty()) {
        engine::Debug::LogWarning("replay: the recording has no frames; nothing to show");
        return false;
    }
    m_world.reset(); // one replay world at a time
    const auto [width, height] = PictureSize();
    m_world = std::make_unique<ReplayWorld>(replay, ReplayWorldOptions{true, width, height});
    // The markers need every impact up front: one run to the end, then back to the start.
    m_world->Seek(m_world->Frames());
    m_impacts = m_world->ImpactList();
    m_world->Seek(1);
    m_picture = std::make_shared<engine::PixelImage>();
    m_playing = false;
    m_speedIndex = 0;
    m_owed = 0.0;
    m_view = ReplayView{};
    m_dirty = true;
    if (scrub) {
        // Positions run from 1 to `Frames()`. The maximum is at least 2 so that a one-frame
        // recording does not give the bar an empty range.
        scrub->wholeNumbers = true;
        scrub->minValue = 1.0f;
        scrub->maxValue = static_cast<float>(std::max(2, m_world->Frames()));
        scrub->SetValueWithoutNotify(static_cast<float>(m_world->Position()));
    }
    BuildMarkers();
    ShowState();
    // Activation comes last so that the first `Update` and `LateUpdate` find everything in place.
    // On the first showing `Awake` runs only now, so it must not reset the state set above.
    gameObject().SetActive(true);
    return true;
}

void PanelReplay::OnEnable()
{
    // If time already stands still, 1 is remembered instead of 0; otherwise closing the panel
    // would leave the game frozen.
    m_resumeScale = engine::Time::TimeScale() > 0.0f ? engine::Time::TimeScale() : 1.0f;
    engine::Time::SetTimeScale(0.0f);
}

void PanelReplay::OnDisable()
{
    engine::Time::SetTimeScale(m_resumeScale);
    m_world.reset();
    m_impacts.clear();
    m_playing = false;
    // The view and the panel share ownership of the picture, so both have to let go of it before
    // its pixels can be freed.
    if (view) {
        view->pixels.reset();
    }
    m_picture.reset();
}

void PanelReplay::Update()
{
    if (!m_world) {
        return;
    }
    if (const float wheel = engine::Input::MouseScrollDelta(); wheel != 0.0f) {
        Zoom(wheel);
    }
    if (m_playing) {
        // Scaled time would be 0 here. At 1/4x a 16 ms update adds 4 ms, so a recorded frame of 16
        // ms is stepped on every fourth update; at 1x a slow update may step several frames at
        // once.
        m_owed += static_cast<double>(engine::Time::UnscaledDeltaTime()) * Speed();
        const Replay& recording = m_world->Recording();
        while (m_world->Position() < m_world->Frames()) {
            // The position counts the frames already simulated, so it is also the index of the
            // next one. The loop's condition keeps it inside the recording.
            const double next = recording.frames[static_cast<std::size_t>(m_world->Position())].delta;
            // The small tolerance absorbs rounding in the summed fractions, which could otherwise
            // delay a due step by one update.
            if (m_owed + 1e-9 < next) {
                break;
            }
            m_owed -= next;
            m_world->Step();
            m_dirty = true;
        }
        // Reaching the end pauses playback and drops the surplus time, so it cannot leak into the
        // next play.
        if (m_world->Position() >= m_world->Frames()) {
            m_playing = false;
            m_owed = 0.0;
        }
    }
    ShowState();
}

void PanelReplay::LateUpdate()
{
    // As under the pause menu: a slow-motion key pressed here only changes the scale to return to.
    if (engine::Time::TimeScale() > 0.0f) {
        m_resumeScale = engine::Time::TimeScale();
        engine::Time::SetTimeScale(0.0f);
    }
    if (!m_world || !m_picture) {
        return;
    }
    const auto [width, height] = PictureSize();
    if (m_world->Renderer() != nullptr
        && (m_world->Renderer()->OutputWidth() != width || m_world->Renderer()->OutputHeight() != height)) {
        // `Resize` stands on the left of the `||` so that it runs even when the picture is already
        // dirty; swapped, short-circuiting would skip it.
        m_dirty = m_world->Resize(width, height) || m_dirty;
    }
    if (!m_dirty) {
        return;
    }
    if (m_world->DrawInto(*m_picture, m_view) && view) {
        view->pixels = m_picture;
    }
    m_dirty = false;
}

void PanelReplay::BtnReplayPlay()
{
    ScreenSupport::Click();
    if (!m_world) {
        return;
    }
    if (!m_playing && m_world->Position() >= m_world->Frames()) {
        SeekTo(1); // from the end, play starts over
    }
    m_playing = !m_playing;
    m_owed = 0.0;
    ShowState();
}

void PanelReplay::BtnReplaySpeed()
{
    ScreenSupport::Click();
    // Wraps from 1/8x back to 1x. `m_owed` can stay, as it is already in recording seconds, and no
    // redraw is needed because the frame shown is the same.
    m_speedIndex = (m_speedIndex + 1) % static_cast<int>(kSpeeds.size());
    ShowState();
}

void PanelReplay::BtnReplayCamera()
{
    ScreenSupport::Click();
    if (!m_world) {
        return;
    }
    // The free camera starts from the follow camera's present view, so the picture does not jump.
    // Switching back takes a default view, as `Open` does, which discards the panned centre and
    // the zoomed size.
    if (m_view.follow) {
        m_view = m_world->FollowView();
        m_view.follow = false;
        m_followSize = m_view.size;
    } else {
        m_view = ReplayView{};
    }
    m_dirty = true;
    ShowState();
}

void PanelReplay::BtnReplayClose()
{
    ScreenSupport::Click();
    gameObject().SetActive(false);
}

// `m_playing` is left alone, so scrubbing during playback carries on from the new position. The
// owed time belonged to the old position and is dropped.
void PanelReplay::OnScrub(float frame)
{
    if (!m_world) {
        return;
    }
    SeekTo(static_cast<int>(std::lround(frame)));
    m_owed = 0.0;
    ShowState();
}

// The caller must have checked `m_world`. The clamp matters for a one-frame recording, whose bar
// reaches 2: that value is brought back to 1. It also needs `Frames()` to be at least 1; `Open`
// turns away recordings without frames.
void PanelReplay::SeekTo(int frame)
{
    m_world->Seek(std::clamp(frame, 1, m_world->Frames()));
    m_dirty = true;
}

void PanelReplay::Pan(engine::Vector2 canvasDelta)
{
    if (!m_world || !view) {
        return;
    }
    if (m_view.follow) {
        m_view = m_world->FollowView();
        m_view.follow = false;
        m_followSize = m_view.size;
    }
    const float viewHeight = view->WorldRect().height;
    if (viewHeight <= 0.0f || m_view.size <= 0.0f) {
        return;
    }
    // The picture moves with the pointer: the camera goes the other way.
    const float worldPerCanvas = 2.0f * m_view.size / viewHeight;
    m_view.centre = m_view.centre - canvasDelta * worldPerCanvas;
    m_dirty = true;
    ShowState();
}

void PanelReplay::Zoom(float notches)
{
    if (!m_world) {
        return;
    }
    if (m_view.follow) {
        m_view = m_world->FollowView();
        m_view.follow = false;
        m_followSize = m_view.size;
    }
    if (m_followSize <= 0.0f) {
        return;
    }
    // Each notch multiplies the size by 0.85, so two notches in give 0.7225 and one out about
    // 1.18. The limits hang on `m_followSize`, not the current size, so repeated zooming cannot
    // move them: a follow size of 5 allows 1.25 to 20.
    m_view.size
        = std::clamp(m_view.size * std::pow(kZoomStep, notches), m_followSize / kZoomRange, m_followSize * kZoomRange);
    m_dirty = true;
    ShowState();
}

void PanelReplay::BuildMarkers()
{
    if (!markers) {
        return;
    }
    // Markers of the recording shown before go first, or they would mix with the new ones.
    for (const auto& child : markers->Children()) {
        engine::Destroy(child.get());
    }
    // Impact frame f lies at position f + 1, and the bar starts at 1, so its fraction is f /
    // (Frames - 1). With 101 frames, an impact in frame 50 lands at 0.5. The lower bound of 1
    // avoids dividing by zero for a single frame.
    const float last = static_cast<float>(std::max(1, m_world->Frames() - 1));
    for (std::size_t i = 0; i < m_impacts.size(); ++i) {
        const ReplayImpact& impact = m_impacts[i];
        // The state after frame f is scrub position f + 1; the bar runs from position 1.
        const float at = std::clamp(static_cast<float>(impact.frame) / last, 0.0f, 1.0f);
        engine::UiLayout layout;
        layout.anchorMin = {at, 0.0f};
        layout.anchorMax = {at, 1.0f};
        layout.size = {10.0f, 0.0f};
        engine::Image* marker = engine::UiFactory::CreateImage(*markers, "marker[" + std::to_string(i) + "]", "rounded",
            layout, Palette::ZoneGroup(ZoneGroup(impact.zone)));
        // Markers lie over the bar and must not catch the pointer meant for the slider.
        marker->raycastTarget = false;
    }
}

// Refreshes the controls from the panel's state, each update and after each change. The captions
// come before the world check because the speed button works without a world.
void PanelReplay::ShowState()
{
    if (txtPlay) {
        txtPlay->text = m_playing ? "PAUSE" : "PLAY";
    }
    if (iconPlay) {
        iconPlay->sprite = m_playing ? "icon_pause" : "icon_play";
    }
    if (txtSpeed) {
        txtSpeed->text = kSpeedLabels[static_cast<std::size_t>(m_speedIndex)];
    }
    if (txtCamera) {
        txtCamera->text = m_view.follow ? "FOLLOW" : "FREE";
    }
    if (!m_world) {
        return;
    }
    if (txtTime) {
        txtTime->text = Seconds(m_world->SecondsAt(m_world->Position())) + " / "
            + Seconds(m_world->SecondsAt(m_world->Frames())) + " s";
    }
    if (scrub) {
        // Setting the value silently matters: a notification would reach `OnScrub`, which seeks,
        // clears `m_owed` and calls this method again, so slow playback could never save up a
        // whole frame.
        scrub->SetValueWithoutNotify(static_cast<float>(m_world->Position()));
    }
}

void ReplayViewDrag::Fields(engine::FieldVisitor& visitor)
{
    visitor.Field("panel", panel);
}

void ReplayViewDrag::OnDrag(const engine::PointerEvent& event)
{
    if (PanelReplay* replay = panel.Get()) {
        replay->Pan(event.delta);
    }
}
