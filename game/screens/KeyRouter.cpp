/*
 * Turns key and gamepad presses into clicks on whichever panel is on top. Each `Update` asks
 * `TopPanel` for the first active panel in the order of `Table`, drops the focus if that panel
 * changed, passes on held keys (`Nudges`, `PadPush`), then runs at most one action: back, pause,
 * replay, activate or a focus move. `TopPanel` reads `m_panels`, an index of panel objects kept
 * row for row with the table and rebuilt when an object with a panel's name may have changed.
 * Losing the application's focus, or its being paused, opens the pause panel if a level is on top.
 */
#include "game/screens/KeyRouter.h"

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/NameChanges.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "game/play/GameManager.h"
#include "game/screens/LoopLook.h"
#include "game/screens/PaneHome.h"
#include "game/screens/PanelPause.h"

#include <array>
#include <initializer_list>
#include <string_view>
#include <vector>

using engine::Input;
using engine::KeyCode;

namespace {

/// The panels keys work on, top-most first (the reverse of their drawing order), each with its
/// back or close button and its main button; a list names the buttons to try in order (the first
/// that is on screen and can be pressed wins).
struct PanelKeys {
    std::string_view panel;
    std::vector<std::string_view> back;
    std::vector<std::string_view> main;
};

// Row order decides which panel counts as on top when several are active, so a new panel belongs
// above those it covers. An empty list means that the key presses no button there.
const std::vector<PanelKeys>& Table()
{
    static const std::vector<PanelKeys> table = {
        {"AdOverlay", {"AdClose"}, {}}, {"ConsentForm", {}, {"ConsentAccept"}},
        {"PanelNoInternet", {"BtnExit"}, {"Btn_Okey"}}, {"PanelRate", {"BtnExit"}, {"BtnRate"}},
        {"PanelSetting", {"BtnExit"}, {}}, {"PanelQuit", {"BtnQuitNo"}, {"BtnQuitYes"}},
        {"PanelPause", {"BtnResume"}, {"BtnResume"}}, {"PanelShopCoin", {"BtnBack"}, {"Bag_RewardCoin"}},
        {"PanelShopPlayer", {"BtnBack"}, {}},
        {"PanelUnlockMap", {"BtnExit"}, {"BtnCoin", "BtnCoin5", "BtnCoin6", "BtnCoin7"}},
        {"PanelShopMap", {"BtnBack"}, {}}, {"PaneLeaderBoard", {}, {"btnNext"}},
        {"PanelReplay", {"BtnReplayClose"}, {"BtnReplayPlay"}}, {"PaneWin", {"BtnNext"}, {"BtnCollect"}},
        {"PanelGamePlay", {}, {}}, // back: the pause menu
        {"PaneHome", {}, {}}, // back: the quit prompt; the push is Space or a pad's A
    };
    return table;
}

const PanelKeys* KeysOf(const engine::GameObject* panel)
{
    if (panel == nullptr) {
        return nullptr;
    }
    for (const PanelKeys& keys : Table()) {
        if (keys.panel == panel->Name()) {
            return &keys;
        }
    }
    return nullptr;
}

bool AnyDown(std::initializer_list<KeyCode> keys)
{
    for (const KeyCode key : keys) {
        if (Input::GetKeyDown(key)) {
            return true;
        }
    }
    return false;
}

bool AnyHeld(std::initializer_list<KeyCode> keys)
{
    for (const KeyCode key : keys) {
        if (Input::GetKey(key)) {
            return true;
        }
    }
    return false;
}

// Searches depth first below `root`, passing over an inactive child with all that is under it. A
// match that cannot be pressed does not end the search, so another button of the same name further
// on can still be found.
engine::Button* FindButton(const engine::GameObject& root, std::string_view name)
{
    for (const auto& child : root.Children()) {
        if (!child->ActiveInHierarchy()) {
            continue;
        }
        if (child->Name() == name) {
            if (auto* button = child->GetComponent<engine::Button>(); button != nullptr && button->IsInteractable()) {
                return button;
            }
        }
        if (engine::Button* found = FindButton(*child, name)) {
            return found;
        }
    }
    return nullptr;
}

// A key press is a click: the same handlers, in the same order, as a tap on the button.
void Press(engine::Button& button)
{
    const engine::PointerEvent event{};
    button.OnPointerDown(event);
    button.OnPointerUp(event);
    button.OnPointerClick(event);
}

bool PressFirst(const engine::GameObject& panel, const std::vector<std::string_view>& names)
{
    for (const std::string_view name : names) {
        // The order of `names` beats the order in the tree: the whole panel is searched for one
        // name before the next is tried.
        if (engine::Button* button = FindButton(panel, name)) {
            Press(*button);
            return true;
        }
    }
    return false;
}

engine::Ref<KeyRouter> g_current;

} // namespace

void KeyRouter::Fields(engine::FieldVisitor& visitor)
{
    visitor.Field("panelPause", panelPause);
    visitor.Field("panelQuit", panelQuit);
    visitor.Field("slowMotion", slowMotion);
}

KeyRouter* KeyRouter::Current()
{
    return g_current.Get();
}

void KeyRouter::Awake()
{
    g_current = this;
}

void KeyRouter::OnDestroy()
{
    // If another router has woken since, `g_current` already points to that one and must stay;
    // clearing it here would leave `Current()` empty.
    if (g_current.Get() == this) {
        g_current = nullptr;
    }
}

// Walks the whole tree, parents before children, and files each object under the row whose name it
// bears. Inactive objects are filed too, so a panel that is merely switched on needs no new walk;
// `TopPanel` checks activity itself.
void KeyRouter::IndexPanels() const
{
    const std::vector<PanelKeys>& table = Table();
    m_panels.assign(table.size(), {});
    const auto visit = [&](const auto& self, engine::GameObject& object) -> void {
        for (std::size_t i = 0; i < table.size(); ++i) {
            if (table[i].panel == object.Name()) {
                m_panels[i].emplace_back(&object);
            }
        }
        for (const auto& child : object.Children()) {
            self(self, *child);
        }
    };
    engine::Engine& current = engine::Engine::Current();
    for (engine::GameObject* root : current.Roots()) {
        visit(visit, *root);
    }
    m_panelsEngine = &current;
    m_panelsVersion = engine::Engine::HierarchyVersion();
}

bool KeyRouter::PanelsMayHaveChanged() const
{
    if (m_panelsEngine != &engine::Engine::Current() || m_panels.size() != Table().size()) {
        return true;
    }
    if (m_panelsVersion == engine::Engine::HierarchyVersion()) {
        return false;
    }
    // The tree changed; the index still holds unless an object bearing a panel's name came,
    // went, moved or was renamed (a coin pop-up coming and going leaves it as it is).
    for (const PanelKeys& keys : Table()) {
        if (engine::NameChanges::LastChange(keys.panel) > m_panelsVersion) {
            return true;
        }
    }
    // Moves the mark forward so that the next call can end at the cheap comparison above. Say the
    // index was made at version 40 and a coin pop-up took the tree to 43: no panel name changed
    // after 40, so the index stays and 43 is stored.
    m_panelsVersion = engine::Engine::HierarchyVersion();
    return false;
}

engine::GameObject* KeyRouter::TopPanel() const
{
    // What GameObject::Find gives for each name (the first active object that bears it), without
    // walking the whole tree for every panel on every frame.
    if (PanelsMayHaveChanged()) {
        IndexPanels();
    }
    for (const auto& named : m_panels) {
        for (const auto& ref : named) {
            if (engine::GameObject* panel = ref.Get(); panel != nullptr && panel->ActiveInHierarchy()) {
                // The first active object settles its name: if it is being destroyed, the search
                // goes on to the next panel name, not to a later object of the same name.
                if (!panel->IsDestroying()) {
                    return panel;
                }
                break;
            }
        }
    }
    return nullptr;
}

// False as soon as a panel from a higher row is active, so with the pause panel open the level
// does not count as on top.
bool KeyRouter::InLevel() const
{
    const engine::GameObject* top = TopPanel();
    return top != nullptr && top->Name() == "PanelGamePlay";
}

void KeyRouter::Update()
{
    engine::GameObject* top = TopPanel();
    // The focused button belongs to the old top panel, and Return must not press it once another
    // panel is on top.
    if (m_focusPanel.Get() != top) {
        SetFocus(nullptr);
        m_focusPanel = top;
    }
    const bool inLevel = top != nullptr && top->Name() == "PanelGamePlay";
    const bool onHome = top != nullptr && top->Name() == "PaneHome";
    // Both calls come before the early return below, so a key held when the last panel goes away
    // still counts as released.
    Nudges(inLevel);
    PadPush(onHome ? top : nullptr);
    if (slowMotion) {
        const float scale = engine::Time::TimeScale();
        slowMotion->SetActive(inLevel && scale > 0.0f && scale < 1.0f);
    }
    if (top == nullptr) {
        return;
    }

    // One action a frame: each can change which panel is on top.
    if (AnyDown({KeyCode::Escape, KeyCode::PadB})) {
        Back(top);
    } else if (AnyDown({KeyCode::P, KeyCode::PadStart})) {
        TogglePause();
    } else if (top->Name() == "PaneWin" && AnyDown({KeyCode::V, KeyCode::PadY})) {
        PressFirst(*top, {"BtnReplay"});
    } else if (AnyDown({KeyCode::Return}) || (!onHome && AnyDown({KeyCode::Space}))
        || (Input::GetKeyDown(KeyCode::PadA) && (!onHome || m_focus))) {
        // On the home panel Space is left out, and pad A gets here only with a focused button,
        // since without one it starts the push in `PadPush`.
        Activate(top);
    } else if (AnyDown({KeyCode::UpArrow, KeyCode::PadUp})
        || (!inLevel && AnyDown({KeyCode::LeftArrow, KeyCode::PadLeft}))) {
        MoveFocus(top, -1);
    } else if (AnyDown({KeyCode::DownArrow, KeyCode::PadDown, KeyCode::Tab})
        || (!inLevel && AnyDown({KeyCode::RightArrow, KeyCode::PadRight}))) {
        MoveFocus(top, 1);
    }
}

void KeyRouter::Back(engine::GameObject* top)
{
    // This panel and the gameplay panel have empty lists in the table, so they are handled before
    // the lookup.
    if (top->Name() == "PaneHome") {
        if (panelQuit) {
            panelQuit->SetActive(true);
        }
        return;
    }
    if (top->Name() == "PanelGamePlay") {
        ShowPause();
        return;
    }
    if (const PanelKeys* keys = KeysOf(top)) {
        PressFirst(*top, keys->back);
    }
}

void KeyRouter::Activate(engine::GameObject* top)
{
    if (engine::Button* focused = m_focus.Get(); focused != nullptr && focused->IsInteractable()) {
        Press(*focused);
        return;
    }
    if (const PanelKeys* keys = KeysOf(top)) {
        PressFirst(*top, keys->main);
    }
}

void KeyRouter::MoveFocus(engine::GameObject* top, int step)
{
    std::vector<engine::Button*> buttons;
    for (engine::Button* button : top->GetComponentsInChildren<engine::Button>()) {
        if (button->IsInteractable()) {
            buttons.push_back(button);
        }
    }
    if (buttons.empty()) {
        SetFocus(nullptr);
        return;
    }
    // With nothing focused, or the focused button no longer in the list, a step forward starts at
    // the first button and a step back at the last.
    std::size_t next = step > 0 ? 0 : buttons.size() - 1;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (buttons[i] == m_focus.Get()) {
            // Going back adds size - 1 in place of -1, which keeps the unsigned sum from falling
            // below zero. Of 4 buttons, back from 0 is (0 + 4 + 3) % 4 = 3, and forward from 3 is
            // (3 + 4 + 1) % 4 = 0.
            next = (i + buttons.size() + static_cast<std::size_t>(step > 0 ? 1 : buttons.size() - 1)) % buttons.size();
            break;
        }
    }
    SetFocus(buttons[next]);
}

void KeyRouter::SetFocus(engine::Button* button)
{
    if (m_focusRing) {
        engine::Destroy(m_focusRing.Get());
        m_focusRing = nullptr;
    }
    m_focus = button;
    if (button == nullptr) {
        return;
    }
    // Drawn over the button as its last child: a gold glow a little larger than the button.
    engine::Image* ring = engine::UiFactory::CreateImage(button->gameObject(), kFocusRingName, "rounded",
        engine::UiLayout::Stretch(-14, -14, -14, -14), engine::Color{1.0f, 0.84f, 0.2f, 0.45f});
    ring->raycastTarget = false;
    m_focusRing = &ring->gameObject();
}

// Tells the game manager about changes only, by comparing with the last frame's `m_left` and
// `m_right`. The keys of a side count as one, so letting go of A while the left arrow is held
// sends nothing. Leaving the level makes both sides false, which releases a key still held down.
void KeyRouter::Nudges(bool inLevel)
{
    GameManager* game = GameManager::Instance.Get();
    const bool left = inLevel && AnyHeld({KeyCode::LeftArrow, KeyCode::A, KeyCode::PadLeft, KeyCode::PadLeftShoulder});
    const bool right
        = inLevel && AnyHeld({KeyCode::RightArrow, KeyCode::D, KeyCode::PadRight, KeyCode::PadRightShoulder});
    if (game != nullptr && left != m_left) {
        left ? game->OnClickLeft() : game->OffClickLeft();
    }
    if (game != nullptr && right != m_right) {
        right ? game->OnClickRight() : game->OffClickRight();
    }
    m_left = left;
    m_right = right;
}

// `m_padPush` ties the release to a press begun here, so letting go of A after pressing a focused
// button does not end a push. If home is no longer on top at the release, the flag is cleared and
// `BtnPushUp` is not called.
void KeyRouter::PadPush(engine::GameObject* home)
{
    PaneHome* pane = home != nullptr ? home->GetComponent<PaneHome>() : nullptr;
    if (!m_padPush && pane != nullptr && !m_focus && Input::GetKeyDown(KeyCode::PadA)) {
        m_padPush = true;
        pane->BtnPushDown();
    } else if (m_padPush && !Input::GetKey(KeyCode::PadA)) {
        m_padPush = false;
        if (pane != nullptr) {
            pane->BtnPushUp();
        }
    }
}

void KeyRouter::TogglePause()
{
    if (panelPause && panelPause->ActiveInHierarchy()) {
        if (auto* pause = panelPause->GetComponent<PanelPause>()) {
            pause->BtnResume();
        }
        return;
    }
    if (InLevel()) {
        ShowPause();
    }
}

void KeyRouter::ShowPause()
{
    if (panelPause && !panelPause->ActiveInHierarchy()) {
        panelPause->SetActive(true);
    }
}

void KeyRouter::OnApplicationFocus(bool focused)
{
    // Getting the focus back does nothing, so the game does not resume by itself.
    if (!focused && InLevel()) {
        ShowPause();
    }
}

void KeyRouter::OnApplicationPause(bool paused)
{
    if (paused && InLevel()) {
        ShowPause();
    }
}

// The badge starts hidden, and `Update` switches it on and off. The router gets an object of its
// own, and its fields are set after the component is added, which works because `Awake` reads none
// of them.
KeyRouter* BuildKeyRouter(engine::GameObject& canvas, engine::GameObject* pause, engine::GameObject* quit)
{
    engine::Text* badge = LoopLook::Caption(&canvas, "SlowMotion", "SLOW MOTION", 40,
        engine::UiLayout::At({0.5f, 1.0f}, {320, 80}, {-10, -330}), engine::TextAnchor::MiddleCenter, LoopLook::kGold);
    badge->gameObject().SetActive(false);
    engine::GameObject* object = engine::GameObject::Create("KeyRouter");
    auto* router = object->AddComponent<KeyRouter>();
    router->panelPause = pause;
    router->panelQuit = quit;
    router->slowMotion = &badge->gameObject();
    return router;
}
