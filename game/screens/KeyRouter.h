#pragma once

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"

#include <cstdint>
#include <vector>

/// The desktop's keyboard and game pad: it finds the top-most panel on screen and works that
/// panel's own buttons, so a key does exactly what a click on the button does.
///
/// - Escape or a pad's B: the panel's back or close button; on the home screen the quit prompt,
///   during a level the pause menu.
/// - Return, Space (not on the home screen, where Space is the push) or a pad's A: the focused
///   button, else the panel's main button (NEXT, COLLECT, Consent, …). On the home screen with no
///   button focused, a pad's A holds and releases the push as Space does.
/// - Up and Down, Tab, and a pad's d-pad (Left and Right too, except during a level) move the
///   focus highlight between the panel's buttons.
/// - During a level: Left, A, a pad's left shoulder or d-pad left hold the left nudge; Right, D,
///   the right shoulder or d-pad right the right one. P or a pad's Start opens (and closes) the
///   pause menu; so does the window losing focus.
/// - On the win screen, V or a pad's Y: REPLAY. In the replay, Escape (B) closes it and Return,
///   Space (A) play and pause it.
/// - While slow motion is on during a level, `slowMotion` shows.
/// Keys go by `engine::Input`, so scenario scripts (`key`, `key-down`, `key-up`) drive it as the
/// window does. One per scene; without a hub (the launch scene) only the service screens count.
class KeyRouter : public engine::Component {
    TD_COMPONENT(KeyRouter)
public:
    engine::Ref<engine::GameObject> panelPause; ///< the pause menu (`PanelPause`)
    engine::Ref<engine::GameObject> panelQuit; ///< the quit prompt (`PanelQuit`)
    engine::Ref<engine::GameObject> slowMotion; ///< the slow-motion badge

    /// The router of the loaded scenes, or nullptr.
    static KeyRouter* Current();

    void Fields(engine::FieldVisitor& visitor) override;
    void Awake() override;
    void Update() override;
    /// Losing focus during a level opens the pause menu (the game is already standing still).
    void OnApplicationFocus(bool focused) override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

    /// The top-most panel on screen that keys work on, or nullptr.
    engine::GameObject* TopPanel() const;
    /// The button that has the focus highlight, or nullptr.
    engine::Button* Focused() const { return m_focus.Get(); }
    /// True while a level is in play and no panel is over its HUD.
    bool InLevel() const;

    static constexpr const char* kFocusRingName = "FocusRing";

private:
    void Back(engine::GameObject* top);
    void Activate(engine::GameObject* top);
    void MoveFocus(engine::GameObject* top, int step);
    void SetFocus(engine::Button* button);
    void Nudges(bool inLevel);
    void PadPush(engine::GameObject* top);
    void TogglePause();
    void ShowPause();

    /// Every object named as each panel of the key table, active or not, in the order a search
    /// by name meets them; made again when an object bearing a panel's name is placed, taken
    /// out, moved or renamed.
    void IndexPanels() const;
    bool PanelsMayHaveChanged() const;

    mutable std::vector<std::vector<engine::Ref<engine::GameObject>>> m_panels;
    mutable std::uint64_t m_panelsVersion = 0;
    mutable const engine::Engine* m_panelsEngine = nullptr;
    engine::Ref<engine::Button> m_focus;
    engine::Ref<engine::GameObject> m_focusRing;
    engine::Ref<engine::GameObject> m_focusPanel;
    bool m_left = false;
    bool m_right = false;
    bool m_padPush = false;
};

/// Makes the key router of the main scene, with its pause menu and quit prompt already built by
/// their layouts, and the slow-motion badge under `canvas`.
KeyRouter* BuildKeyRouter(engine::GameObject& canvas, engine::GameObject* pause, engine::GameObject* quit);
