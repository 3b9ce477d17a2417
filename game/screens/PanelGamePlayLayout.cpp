#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/log/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/play/GameManager.h"
#include "game/screens/DamageDiagram.h"
#include "game/screens/ScreenLayouts.h"
#include "game/screens/ScreenSupport.h"
#include "game/screens/ScreenWiring.h"

#include <initializer_list>
#include <memory>
#include <string>

// The play HUD over the tumbling level is the template panels/PanelGamePlay: the map caption at
// the top; the coins, the skip button and the close-up camera's view at the top corners; the two
// nudge buttons at the bottom corners; and the first-time hint in the middle. Code adds the damage
// diagram, the nudges' and the hint's behaviour and the game manager's references.
namespace {

/// A looping clip on the hint: each of `properties` goes from `low` to `high` and back in
/// `seconds`.
std::shared_ptr<engine::AnimationClip> Pulse(
    std::string name, std::initializer_list<engine::AnimatedProperty> properties, float low, float high, float seconds)
{
    auto clip = engine::AnimationClip::Create(std::move(name), seconds, engine::WrapMode::Loop);
    for (const engine::AnimatedProperty property : properties) {
        clip->AddCurve("", property,
            engine::AnimationCurve(
                {{0.0f, low}, {seconds * 0.5f, high}, {seconds, low}}, engine::CurveInterpolation::Smooth));
    }
    return clip;
}

/// The object at `path` under `root` with component T, or nullptr after an error line naming it.
template <class T> T* Part(engine::GameObject& root, std::string_view path)
{
    engine::Transform* found = root.transform().Find(path);
    T* part = found != nullptr ? found->gameObject().GetComponent<T>() : nullptr;
    if (part == nullptr) {
        engine::Debug::LogError("main scene: " + root.Name() + " has no " + std::string(path) + " with a "
            + T::kTypeName + "; that part of it is left out");
    }
    return part;
}

/// Holding a nudge button pushes the body sideways: the game manager's handlers, which no panel
/// owns, so the template cannot name them.
void HoldToNudge(engine::Button& button, void (GameManager::*down)(), void (GameManager::*up)())
{
    button.onPointerDown.Add([down] {
        if (GameManager* game = ScreenSupport::Game()) {
            (game->*down)();
        }
    });
    button.onPointerUp.Add([up] {
        if (GameManager* game = ScreenSupport::Game()) {
            (game->*up)();
        }
    });
}

} // namespace

void FinishPanelGamePlay(MainSceneParts& scene, engine::GameObject& root)
{
    GameManager* game = ScreenWiring::GameManagerOf(scene, "PanelGamePlay");
    engine::Transform* bot = root.transform().Find("bot");
    if (bot == nullptr) {
        engine::Debug::LogError("main scene: PanelGamePlay has no bot; the HUD's controls are left out");
        return;
    }
    // The diagram's figure fills the game manager's image fields: the template has its card.
    if (engine::Transform* card = bot->Find("Damage")) {
        DamageDiagram::Fill(card->gameObject(), "", game);
    } else {
        engine::Debug::LogError("main scene: PanelGamePlay has no bot/Damage; the HUD shows no damage diagram");
    }

    engine::Button* left = Part<engine::Button>(root, "bot/btnLeft");
    engine::Button* right = Part<engine::Button>(root, "bot/BtnRight");
    if (left != nullptr) {
        HoldToNudge(*left, &GameManager::OnClickLeft, &GameManager::OffClickLeft);
    }
    if (right != nullptr) {
        HoldToNudge(*right, &GameManager::OnClickRight, &GameManager::OffClickRight);
    }
    // The hint's clips are curves made here (no clip asset needed for a pulse).
    if (auto* pulse = Part<engine::Animator>(root, "tapToMove/Words")) {
        pulse->AddState(Pulse(
            "Pulse", {engine::AnimatedProperty::LocalScaleX, engine::AnimatedProperty::LocalScaleY}, 1.0f, 1.1f, 0.8f));
    }
    if (auto* bob = Part<engine::Animator>(root, "tapToMove/Hand")) {
        bob->AddState(Pulse("Bob", {engine::AnimatedProperty::AnchoredPositionY}, 10.0f, 50.0f, 0.8f));
    }

    if (game != nullptr) {
        game->txtCoinInGame = Part<engine::Text>(root, "bot/CoinBadge/txtCoinInGame");
        game->btnLeft = left;
        game->BtnRight = right;
        game->bot = &bot->gameObject();
    }
}
