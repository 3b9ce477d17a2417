#pragma once

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerTarget.h"
#include "game/replay/ReplayProbe.h"
#include "game/replay/ReplayWorld.h"
#include "game/shell/Palette.h"

#include <array>
#include <memory>
#include <vector>

namespace engine {
class Image;
struct PixelImage;
class RawImage;
class Slider;
class Text;
} // namespace engine
struct Replay;

/// The level just played, again, over the win screen: the recording re-simulated in a world of
/// its own (`ReplayWorld`) and drawn into `view` every frame. Play and pause, a scrub bar with a
/// marker for every hard impact (coloured by the zone it hit), four speeds, the level's follow
/// camera or a free one (drag the picture to pan, the wheel to zoom). While it shows, the live
/// game's time stands still (time scale 0) under it; closing it gives back the time scale and
/// leaves every value of the live game as it was: the replay writes nothing to the store, sends
/// no event, asks for no ad and touches no panel. Opened by the win screen's REPLAY (or V, or a
/// pad's Y); closed by its close button (Escape, a pad's B).
class PanelReplay : public engine::Component {
    TD_COMPONENT(PanelReplay)
public:
    engine::Ref<engine::RawImage> view; ///< the replay's picture, "ReplayView"
    engine::Ref<engine::Slider> scrub; ///< "ReplayScrub": the frame shown, 0 .. frames
    engine::Ref<engine::GameObject> markers; ///< "ReplayMarkers": a child per hard impact
    engine::Ref<engine::Text> txtPlay; ///< the play button's caption (PLAY / PAUSE)
    engine::Ref<engine::Image> iconPlay; ///< the play button's icon (play / pause)
    engine::Ref<engine::Text> txtSpeed; ///< "1x", "1/2x", "1/4x", "1/8x"
    engine::Ref<engine::Text> txtCamera; ///< "FOLLOW" / "FREE"
    engine::Ref<engine::Text> txtTime; ///< seconds shown / seconds in all

    /// Playback speeds, in the order the speed button steps through them.
    static constexpr std::array<float, 4> kSpeeds{1.0f, 0.5f, 0.25f, 0.125f};
    /// The marker colours: head, body, hands, legs (the win screen's four tallies; the colours are
    /// `Palette::ZoneGroup`'s).
    static constexpr int kZoneGroups = Palette::kZoneGroups;

    void Fields(engine::FieldVisitor& visitor) override;
    void Awake() override;
    void OnDestroy() override;
    /// Stops the live game's time, remembering its scale.
    void OnEnable() override;
    void Update() override;
    /// Keeps the live time stopped and draws the replay's picture for this frame.
    void LateUpdate() override;
    /// Gives back the live time scale; the replay world goes.
    void OnDisable() override;

    /// The replay panel of the loaded scenes, or nullptr.
    static PanelReplay* Current();

    /// Shows `replay` from its start, paused on its first frame. False (logged, nothing shown)
    /// when this build cannot re-simulate it.
    bool Open(const Replay& replay);
    /// Shows the level the live game recorded last. False (logged) when there is none.
    bool OpenLast();

    void BtnReplayPlay();
    void BtnReplayClose();
    void BtnReplaySpeed();
    void BtnReplayCamera();
    /// The scrub bar was moved to `frame` (by the player or a script): the picture goes there,
    /// backwards by re-simulating from the start.
    void OnScrub(float frame);
    /// Free camera: moves the view by a drag of `canvasDelta` (canvas units) over the picture;
    /// turns a following camera free first.
    void Pan(engine::Vector2 canvasDelta);
    /// Free camera: zooms in by `notches` of the wheel (negative: out).
    void Zoom(float notches);

    bool Playing() const { return m_playing; }
    float Speed() const { return kSpeeds[static_cast<std::size_t>(m_speedIndex)]; }
    bool FreeCamera() const { return !m_view.follow; }
    const ReplayView& View() const { return m_view; }
    /// The world being shown, or nullptr while closed.
    ReplayWorld* World() const { return m_world.get(); }
    /// Every hard impact of the whole recording, in order (known from the opening on).
    const std::vector<ReplayImpact>& Impacts() const { return m_impacts; }

    /// Which marker colour a body zone (`BodyPlayer`, 0..11) takes: 0 head, 1 body, 2 hands,
    /// 3 legs.
    static int ZoneGroup(int zone);

private:
    void Close();
    void BuildMarkers();
    void ShowState();
    void SeekTo(int frame);

    std::unique_ptr<ReplayWorld> m_world;
    std::shared_ptr<engine::PixelImage> m_picture;
    std::vector<ReplayImpact> m_impacts;
    ReplayView m_view;
    float m_followSize = 0.0f; ///< the follow camera's size as the free one began: the zoom's middle
    double m_owed = 0.0; ///< recording seconds played but not yet stepped
    int m_speedIndex = 0;
    bool m_playing = false;
    bool m_dirty = true; ///< the picture no longer shows the state (or the view)
    float m_resumeScale = 1.0f;
};

/// The replay picture's pointer: a drag over it pans the free camera.
class ReplayViewDrag : public engine::Component, public engine::IPointerTarget {
    TD_COMPONENT(ReplayViewDrag)
public:
    engine::Ref<PanelReplay> panel;

    void Fields(engine::FieldVisitor& visitor) override;
    bool IsInteractable() const override { return IsActiveAndEnabled(); }
    void OnPointerDown(const engine::PointerEvent& /*event*/) override { }
    void OnPointerUp(const engine::PointerEvent& /*event*/) override { }
    void OnPointerClick(const engine::PointerEvent& /*event*/) override { }
    void OnDrag(const engine::PointerEvent& event) override;
    bool TakesDrags() const override { return true; }
};
