#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/render/Camera2D.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/play/CameraFollow.h"
#include "game/play/GameManager.h"
#include "game/screens/DamageDiagram.h"
#include "game/screens/LoopLook.h"
#include "game/screens/PanelGamePlay.h"
#include "game/screens/ScreenLayouts.h"
#include "game/screens/ScreenSupport.h"
#include "game/screens/ScreenWiring.h"
#include "game/shell/UIController.h"

#include <initializer_list>
#include <memory>

using engine::Color;
using engine::UiFactory;
using engine::UiLayout;

// The play HUD over the tumbling level: the map caption at the top; the coins, the damage
// diagram, the skip button and the close-up view of the body round it; the two nudge buttons at
// the bottom corners; and the first-time hint in the middle.
namespace {

constexpr float kCloseUpWidth = 340.0f;  ///< canvas units
constexpr float kCloseUpHeight = 400.0f;
constexpr float kCloseUpTop = 190.0f;    ///< below the canvas's top edge
constexpr float kEdge = 36.0f;
// Every map stands the ragdoll on its platform here (world units), so the close-up starts on
// it and keeps that offset while following.
constexpr engine::Vector2 kCloseUpHome{-10.0f, 211.0f};
constexpr float kCloseUpHalfHeight = 10.0f; ///< world units above and below the body

/// A nudge button: holding it pushes the body sideways (the game manager's nudge handlers).
engine::Button* Nudge(engine::GameObject& parent, std::string_view name, std::string_view icon, float anchorX, float x,
                      void (GameManager::*down)(), void (GameManager::*up)())
{
    engine::Button* button =
        LoopLook::ColourButton(parent, name, "", UiLayout::At({anchorX, 0.0f}, {240, 240}, {x, 200}), LoopLook::kBlue, icon);
    button->onPointerDown.Add([down] {
        if (GameManager* game = ScreenSupport::Game()) {
            (game->*down)();
        }
    });
    button->onPointerUp.Add([up] {
        if (GameManager* game = ScreenSupport::Game()) {
            (game->*up)();
        }
    });
    return button;
}

/// A looping clip on the hint: each of `properties` goes from `low` to `high` and back in
/// `seconds`.
std::shared_ptr<engine::AnimationClip> Pulse(std::string name, std::initializer_list<engine::AnimatedProperty> properties,
                                             float low, float high, float seconds)
{
    auto clip = engine::AnimationClip::Create(std::move(name), seconds, engine::WrapMode::Loop);
    for (const engine::AnimatedProperty property : properties) {
        clip->AddCurve("", property,
                       engine::AnimationCurve({{0.0f, low}, {seconds * 0.5f, high}, {seconds, low}},
                                              engine::CurveInterpolation::Smooth));
    }
    return clip;
}

/// The picture-in-picture camera: a small view at the top right that follows the body.
CameraFollow* CloseUpCamera(engine::GameObject& hud)
{
    engine::GameObject* object = engine::GameObject::Create("cameraMini", &hud.transform());
    object->transform().SetLocalPosition(kCloseUpHome);
    auto* camera = object->AddComponent<engine::Camera2D>();
    camera->orthographicSize = kCloseUpHalfHeight;
    camera->depth = 1.0f;
    camera->backgroundColor = Color::Hex(0xBFE6FF);
    camera->borderWidth = 4.0f;
    camera->borderColor = Color::White();
    camera->viewport = {(1080.0f - kEdge - kCloseUpWidth) / 1080.0f, (1920.0f - kCloseUpTop - kCloseUpHeight) / 1920.0f,
                        kCloseUpWidth / 1080.0f, kCloseUpHeight / 1920.0f};
    auto* follow = object->AddComponent<CameraFollow>();
    follow->lerpSpeed = 8.0f;
    follow->keepInside = 0.76f; // a margin inside the middle 80%
    return follow;
}

} // namespace

engine::GameObject* BuildPanelGamePlay(MainSceneParts& scene)
{
    engine::GameObject* root = CreatePanelRoot(scene, "PanelGamePlay");
    scene.ui.panelGamePlay = root;
    UiFactory::SetLayout(*root, UiLayout::Stretch());
    auto* hud = root->AddComponent<PanelGamePlay>();
    GameManager* game = ScreenWiring::GameManagerOf(scene, "PanelGamePlay");

    hud->txtMap = LoopLook::Caption(root, "txtMap", "MAP 1", 88, UiLayout::At({0.5f, 1.0f}, {520, 110}, {0, -50}),
                                    engine::TextAnchor::MiddleCenter, LoopLook::kGold);

    engine::GameObject* bot = UiFactory::CreateGroup(root, "bot", UiLayout::Stretch());
    engine::Text* coins = LoopLook::CoinBadge(bot, "CoinBadge", "txtCoinInGame", UiLayout::At({0.0f, 1.0f}, {280, 96}, {kEdge, -58}));
    DamageDiagram::Build(bot, UiLayout::At({0.0f, 1.0f}, {230, 400}, {kEdge, -kCloseUpTop}), "", game);

    engine::Button* skip = LoopLook::ColourButton(bot, "BtnSkip", "SKIP", UiLayout::At({1.0f, 1.0f}, {230, 110}, {-kEdge, -50}),
                                                  LoopLook::kPurple, "icon_skip", 48);
    LoopLook::OnClick(*skip, *hud, &PanelGamePlay::BtnSkip);

    // The view itself is the camera's (its border drawn round it); the HUD only names it.
    LoopLook::Caption(bot, "CloseUp", "CLOSE-UP", 34,
                      UiLayout::At({1.0f, 1.0f}, {kCloseUpWidth, 50}, {-kEdge, -kCloseUpTop - kCloseUpHeight - 6}));

    engine::Button* left = Nudge(*bot, "btnLeft", "icon_arrow_left", 0.0f, 50, &GameManager::OnClickLeft, &GameManager::OffClickLeft);
    engine::Button* right = Nudge(*bot, "BtnRight", "icon_arrow_right", 1.0f, -50, &GameManager::OnClickRight, &GameManager::OffClickRight);

    engine::GameObject* hint = UiFactory::CreateGroup(root, "tapToMove", UiLayout::At({0.5f, 0.0f}, {700, 300}, {0, 520}));
    engine::GameObject* words = UiFactory::CreateGroup(hint, "Words", UiLayout::Row(120, 1.0f));
    LoopLook::Caption(words, "Text", "HOLD THE ARROWS TO STEER!", 58, UiLayout::Stretch());
    engine::Image* hand = LoopLook::Icon(hint, "Hand", "icon_hand", UiLayout::At({0.5f, 0.0f}, {150, 150}, {0, 10}));
    auto* pulse = words->AddComponent<engine::Animator>();
    pulse->AddState(Pulse("Pulse", {engine::AnimatedProperty::LocalScaleX, engine::AnimatedProperty::LocalScaleY}, 1.0f, 1.1f, 0.8f));
    auto* bob = hand->gameObject().AddComponent<engine::Animator>();
    bob->AddState(Pulse("Bob", {engine::AnimatedProperty::AnchoredPositionY}, 10.0f, 50.0f, 0.8f));
    hint->SetActive(false);

    hud->bot = bot;
    hud->tapToMove = hint;
    hud->anim1 = pulse;
    hud->anim2 = bob;
    hud->cameraMini = CloseUpCamera(*root);

    if (game != nullptr) {
        game->txtCoinInGame = coins;
        game->btnLeft = left;
        game->BtnRight = right;
        game->bot = bot;
    }
    return root;
}
