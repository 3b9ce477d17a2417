#include "game/scenes/LaunchScene.h"

#include "engine/core/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "game/data/NotificationData.h"
#include "game/screens/KeyRouter.h"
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

engine::Image* BuildLoadingScreen()
{
    Accessibility::ApplyTextScale();
    engine::Canvas* canvas = UiFactory::CreateCanvas("LaunchCanvas");
    UiFactory::CreatePanel(canvas, "Background", UiLayout::Stretch(), Color::Hex(0x2B3A55));
    engine::Text* title = UiFactory::CreateText(canvas, "Title", "Tumbledown", 150, UiLayout::Center({1000.0f, 260.0f}, {0.0f, 360.0f}));
    title->bold = true;
    title->outline = true;
    UiFactory::CreateText(canvas, "Loading", "Loading...", 56, UiLayout::Center({800.0f, 100.0f}, {0.0f, -420.0f}));
    UiFactory::CreateImage(canvas, "BarBack", "", UiLayout::Center({820.0f, 60.0f}, {0.0f, -520.0f}), Color{0.1f, 0.12f, 0.18f, 1.0f});
    return UiFactory::CreateFilledImage(canvas, "imgFill", "", UiLayout::Center({800.0f, 44.0f}, {0.0f, -520.0f}),
                                        engine::FillMethod::Horizontal, 0.0f, Color::Hex(0xF5B83D));
}

} // namespace

void BuildLaunchScene()
{
    BuildServiceObjects();

    engine::Image* bar = BuildLoadingScreen();
    auto* loading = engine::GameObject::Create("LoadingMana")->AddComponent<LoadingMana>();
    loading->imgFill = bar;
    loading->timeLoad = kBarSeconds;

    engine::GameObject::Create("GDPRScript")->AddComponent<GDPRScript>();
    // The consent form's buttons answer the keyboard and pads too.
    engine::GameObject::Create("KeyRouter")->AddComponent<KeyRouter>();
    engine::GameObject::Create("IOSATTController")->AddComponent<IOSATTController>();

    auto* notifications = engine::GameObject::Create("NotificationController")->AddComponent<NotificationController>();
    notifications->notificationData = engine::AssetDatabase::Instance().Load<NotificationData>("data/NotificationData");
    if (notifications->notificationData == nullptr) {
        engine::Debug::LogError("launch scene: data/NotificationData could not be loaded; no reminders are planned");
    }
}
