#include "platform/ServiceScreens.h"

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiFactory.h"
#include "platform/FullScreenAdPresenter.h"

#include <cmath>

namespace platform {
namespace {

using engine::Color;
using engine::UiFactory;
using engine::UiLayout;

engine::GameObject* RootCanvas(std::string_view name, int order)
{
    engine::Canvas* canvas = UiFactory::CreateCanvas(name, order);
    engine::DontDestroyOnLoad(&canvas->gameObject());
    return &canvas->gameObject();
}

void Bind(engine::Button* button, std::function<void()> handler)
{
    button->onClick.Add([handler = std::move(handler)] {
        if (handler) {
            handler();
        }
    });
}

} // namespace

void AdOverlayView::Refresh()
{
    if (engine::Text* label = countdown.Get()) {
        label->text = std::to_string(static_cast<int>(std::ceil(FullScreenAdPresenter::Instance().Remaining())));
    }
}

engine::GameObject* ServiceScreens::BuildAdOverlay(std::string_view title, std::function<void()> onClose)
{
    engine::GameObject* root = RootCanvas("AdOverlay", kAdOrder);
    engine::GameObject* page = UiFactory::CreatePanel(root, "Page", UiLayout::Stretch(), Color{0.08f, 0.08f, 0.1f, 0.96f});
    UiFactory::CreateText(page, "Title", title, 160, UiLayout::Center({900.0f, 240.0f}, {0.0f, 200.0f}));
    engine::Text* countdown = UiFactory::CreateText(page, "Countdown", "", 96, UiLayout::Center({600.0f, 160.0f}, {0.0f, -80.0f}));
    engine::Button* close = UiFactory::CreateButton(page, "AdClose", "X", UiLayout::At({1.0f, 1.0f}, {140.0f, 140.0f}, {-40.0f, -40.0f}),
                                                    72, Color{0.85f, 0.85f, 0.85f, 1.0f});
    Bind(close, std::move(onClose));
    auto* view = root->AddComponent<AdOverlayView>();
    view->countdown = countdown;
    view->Refresh();
    return root;
}

engine::GameObject* ServiceScreens::BuildBanner(std::string_view caption)
{
    engine::GameObject* root = RootCanvas("AdBanner", kBannerOrder);
    engine::GameObject* strip = UiFactory::CreatePanel(root, "Banner", UiLayout::Row(170.0f, 0.0f), Color{0.95f, 0.93f, 0.75f, 1.0f});
    UiFactory::CreateText(strip, "Caption", caption, 56)->color = Color::Black();
    return root;
}

engine::GameObject* ServiceScreens::BuildConsentForm(std::function<void()> onAccept, std::function<void()> onDecline)
{
    engine::GameObject* root = RootCanvas("ConsentForm", kConsentOrder);
    UiFactory::CreatePanel(root, "Shade", UiLayout::Stretch(), Color{0.0f, 0.0f, 0.0f, 0.6f});
    engine::GameObject* card = UiFactory::CreatePanel(root, "Card", UiLayout::Center({940.0f, 1100.0f}), Color::White());
    UiFactory::CreateText(card, "Message",
                          "Tumbledown and its ad partners would like to use data from your device to show you "
                          "personalised ads and measure them.",
                          48, UiLayout::Stretch(60.0f, 420.0f, 60.0f, 80.0f))
        ->color = Color::Black();
    Bind(UiFactory::CreateButton(card, "ConsentAccept", "Consent", UiLayout::At({0.5f, 0.0f}, {760.0f, 130.0f}, {0.0f, 220.0f}), 52,
                                 Color::Hex(0x3A7BD5)),
         std::move(onAccept));
    Bind(UiFactory::CreateButton(card, "ConsentDecline", "Do not consent", UiLayout::At({0.5f, 0.0f}, {760.0f, 130.0f}, {0.0f, 60.0f}),
                                 52, Color{0.85f, 0.85f, 0.85f, 1.0f}),
         std::move(onDecline));
    return root;
}

void ServiceScreens::Remove(engine::GameObject* screen)
{
    if (screen != nullptr) {
        // Until the end of the frame it still exists; renamed, a path to the next screen of the
        // same name cannot find this one instead.
        screen->SetName(screen->Name() + " (closed)");
        screen->SetActive(false);
        engine::Destroy(screen);
    }
}

} // namespace platform
