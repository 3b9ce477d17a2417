/*
 * Puts the launch scene together in code: the service objects first, then a loading screen, then
 * the components that work behind it. The screen builder returns the fill image of the progress
 * bar, and that pointer links picture and logic, since LoadingMana receives it along with its
 * duration. The consent, key and reminder components sit on objects of their own.
 */
#include "game/scenes/LaunchScene.h"

#include "engine/core/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "game/data/NotificationData.h"
#include "game/screens/DamageDiagram.h"
#include "game/screens/KeyRouter.h"
#include "game/screens/LoopLook.h"
#include "game/services/GDPRScript.h"
#include "game/services/IOSATTController.h"
#include "game/services/LoadingMana.h"
#include "game/services/NotificationController.h"
#include "game/services/ServiceObjects.h"
#include "game/shell/Accessibility.h"

namespace {

using engine::Color;
using engine::UiFactory;
using engine::UiLayout;

constexpr float kBarSeconds = 3.0f; ///< bar time to fill the loading bar (about 2.4 s on average)

// The loading screen in the look of the home screen: its logo, the stick figure of the damage
// diagrams, and the bar in a dark pill under them.
engine::Image* BuildLoadingScreen()
{
    Accessibility::ApplyTextScale();
    engine::Canvas* canvas = UiFactory::CreateCanvas("LaunchCanvas");
    UiFactory::CreatePanel(canvas, "Background", UiLayout::Stretch(), Color::Hex(0x2B3A55));
    // Offsets count from the canvas centre, up being positive: the title, 260 high at 560, ends at
    // 430, and the figure, 600 high at 40, starts at 340, which leaves 90 units between them.
    engine::GameObject* logo
        = UiFactory::CreateGroup(canvas, "Title", UiLayout::Center({1000.0f, 260.0f}, {0.0f, 560.0f}));
    LoopLook::Caption(logo, "Name", "TUMBLEDOWN", 128, UiLayout::Stretch(0, 70, 0, 0), engine::TextAnchor::MiddleCenter,
        LoopLook::kGold);
    LoopLook::Caption(logo, "Tagline", "hold, release, tumble!", 48, UiLayout::Row(60, 0.0f, 20));

    engine::GameObject* figure
        = DamageDiagram::Build(canvas, UiLayout::Center({360.0f, 600.0f}, {0.0f, 40.0f}), "", nullptr);
    figure->SetName("Figure");
    // The figure stands alone here: no damage to count yet.
    if (engine::Transform* percent = figure->transform().Find("txtPercent")) {
        percent->gameObject().SetActive(false);
    }

    LoopLook::Caption(canvas, "Loading", "LOADING...", 56, UiLayout::Center({800.0f, 90.0f}, {0.0f, -420.0f}));
    engine::Image* track = UiFactory::CreateImage(
        canvas, "BarBack", "pill", UiLayout::Center({820.0f, 68.0f}, {0.0f, -520.0f}), Color{0.0f, 0.0f, 0.0f, 0.45f});
    track->raycastTarget = false;
    // Inset by 8 on each side, the fill takes 804 by 52 of the 820 by 68 track, so a dark rim
    // stays visible when it is full. It starts at 0, empty.
    engine::Image* fill = UiFactory::CreateFilledImage(
        track, "imgFill", "pill", UiLayout::Stretch(8, 8, 8, 8), engine::FillMethod::Horizontal, 0.0f, LoopLook::kGold);
    fill->raycastTarget = false;
    return fill;
}

} // namespace

void BuildLaunchScene()
{
    BuildServiceObjects();

    engine::Image* bar = BuildLoadingScreen();
    // The bar and the duration are set once AddComponent has returned, so LoadingMana cannot read
    // them while it is being added.
    auto* loading = engine::GameObject::Create("LoadingMana")->AddComponent<LoadingMana>();
    loading->imgFill = bar;
    loading->timeLoad = kBarSeconds;

    engine::GameObject::Create("GDPRScript")->AddComponent<GDPRScript>();
    // The consent form's buttons answer the keyboard and pads too.
    engine::GameObject::Create("KeyRouter")->AddComponent<KeyRouter>();
    engine::GameObject::Create("IOSATTController")->AddComponent<IOSATTController>();

    auto* notifications = engine::GameObject::Create("NotificationController")->AddComponent<NotificationController>();
    notifications->notificationData = engine::AssetDatabase::Instance().Load<NotificationData>("data/NotificationData");
    // A failed load leaves the pointer null; the controller stays in the scene and the launch goes
    // on.
    if (notifications->notificationData == nullptr) {
        engine::Debug::LogError("launch scene: data/NotificationData could not be loaded; no reminders are planned");
    }
}
