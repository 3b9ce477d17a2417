/*
 * Builds the ad overlay, the banner and the consent form from UI widgets, each under its own root
 * canvas with a fixed sort order. The roots survive scene loads, so a screen stays until its root
 * is passed to Remove. Buttons only run the handler they were given and close nothing themselves;
 * taking the screen down is up to the handler's owner. The overlay also carries a small component
 * that copies the presenter's remaining time into its label on each update.
 */
#include "platform/ServiceScreens.h"

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "platform/FullScreenAdPresenter.h"

#include <cmath>

namespace platform {
namespace {

using engine::Color;
using engine::UiFactory;
using engine::UiLayout;

// Returns the canvas's object, not the canvas, since callers parent their panels to it and later
// hand it to Remove.
engine::GameObject* RootCanvas(std::string_view name, int order)
{
    engine::Canvas* canvas = UiFactory::CreateCanvas(name, order);
    engine::DontDestroyOnLoad(&canvas->gameObject());
    return &canvas->gameObject();
}

// The handler is moved into the click callback, which then owns it. An empty handler makes the
// button do nothing; calling an empty std::function would throw.
void Bind(engine::Button* button, std::function<void()> handler)
{
    button->onClick.Add([handler = std::move(handler)] {
        if (handler) {
            handler();
        }
    });
}

} // namespace

// Rounds up so the label counts whole seconds still to run: 4.2 s left shows "5", and "0" appears
// only once nothing is left. Does nothing when the label reference is unset or its text is gone.
void AdOverlayView::Refresh()
{
    if (engine::Text* label = countdown.Get()) {
        label->text = std::to_string(static_cast<int>(std::ceil(FullScreenAdPresenter::Instance().Remaining())));
    }
}

engine::GameObject* ServiceScreens::BuildAdOverlay(std::string_view title, std::function<void()> onClose)
{
    engine::GameObject* root = RootCanvas("AdOverlay", kAdOrder);
    // Opaque, as a network's full-screen ad is: the game is not drawn under it.
    engine::GameObject* page
        = UiFactory::CreatePanel(root, "Page", UiLayout::Stretch(), Color{0.08f, 0.08f, 0.1f, 1.0f});
    UiFactory::CreateText(page, "Title", title, 160, UiLayout::Center({900.0f, 240.0f}, {0.0f, 200.0f}));
    engine::Text* countdown
        = UiFactory::CreateText(page, "Countdown", "", 96, UiLayout::Center({600.0f, 160.0f}, {0.0f, -80.0f}));
    engine::Button* close = UiFactory::CreateButton(page, "AdClose", "X",
        UiLayout::At({1.0f, 1.0f}, {140.0f, 140.0f}, {-40.0f, -40.0f}), 72, Color{0.85f, 0.85f, 0.85f, 1.0f});
    // The close control is live from the start; whether closing early is allowed is for onClose to
    // decide.
    Bind(close, std::move(onClose));
    auto* view = root->AddComponent<AdOverlayView>();
    // The label must be set before Refresh, which otherwise returns without writing. Refreshing
    // here replaces the empty text at once instead of waiting for the first Update.
    view->countdown = countdown;
    view->Refresh();
    return root;
}

engine::GameObject* ServiceScreens::BuildBanner(std::string_view caption)
{
    engine::GameObject* root = RootCanvas("AdBanner", kBannerOrder);
    engine::GameObject* strip
        = UiFactory::CreatePanel(root, "Banner", UiLayout::Row(170.0f, 0.0f), Color{0.95f, 0.93f, 0.75f, 1.0f});
    UiFactory::CreateText(strip, "Caption", caption, 56)->color = Color::Black();
    return root;
}

// Both choices go through Bind, so either handler may be empty. The privacy URL decides between
// three results: an https address adds the link, an empty one adds nothing silently, and any other
// adds nothing but logs a warning.
engine::GameObject* ServiceScreens::BuildConsentForm(
    std::function<void()> onAccept, std::function<void()> onDecline, const std::string& privacyUrl)
{
    // The game's own look: a dark rounded card, a gold outlined title, chunky buttons.
    constexpr Color kCard = Color::Hex(0x2B3A67);
    constexpr Color kGold = Color::Hex(0xFFC531);
    constexpr Color kAccept = Color::Hex(0x3CC65E);
    constexpr Color kDecline = Color::Hex(0x56658F);

    engine::GameObject* root = RootCanvas("ConsentForm", kConsentOrder);
    UiFactory::CreatePanel(root, "Shade", UiLayout::Stretch(), Color{0.05f, 0.07f, 0.16f, 0.78f});
    // Below the loading screen's logo, which stays readable over the shade.
    engine::GameObject* card
        = UiFactory::CreatePanel(root, "Card", UiLayout::Center({900.0f, 1180.0f}, {0.0f, -190.0f}), kCard);
    // The card keeps its plain colour if the panel has no image to put the sprite on.
    if (auto* face = card->GetComponent<engine::Image>()) {
        face->sprite = "panel";
    }
    engine::Text* title = UiFactory::CreateText(card, "Title", "Your privacy", 84, UiLayout::Row(150.0f, 1.0f, -50.0f));
    title->color = kGold;
    title->bold = true;
    title->outline = true;
    UiFactory::CreateText(card, "Message",
        "Tumbledown and its ad partners would like to use data from your device to show you "
        "personalised ads and measure them. You can change your mind at any time in the settings.",
        44, UiLayout::Stretch(70.0f, 560.0f, 70.0f, 230.0f));
    // Makes one choice button, anchored to the card's bottom edge at height y. The buttons are 140
    // high, so the heights 370 and 200 used below leave a gap of 30 between them.
    const auto button = [card](std::string_view name, std::string_view label, float y, Color color) {
        engine::Button* made = UiFactory::CreateButton(
            card, name, label, UiLayout::At({0.5f, 0.0f}, {720.0f, 140.0f}, {0.0f, y}), 54, color);
        made->GetComponent<engine::Image>()->sprite = "button";
        // The caption is looked up as the button's child named "Text"; if that name changes in the
        // factory, the button still works but loses this styling.
        if (engine::Transform* text = made->transform().Find("Text")) {
            if (auto* caption = text->gameObject().GetComponent<engine::Text>()) {
                caption->color = Color::White();
                caption->bold = true;
                caption->outline = true;
                caption->outlineColor = Color::Hex(0x1B2440);
            }
        }
        return made;
    };
    Bind(button("ConsentAccept", "Consent", 370.0f, kAccept), std::move(onAccept));
    Bind(button("ConsentDecline", "Do not consent", 200.0f, kDecline), std::move(onDecline));
    if (privacyUrl.rfind("https://", 0) == 0) {
        engine::Button* link = UiFactory::CreateButton(card, "ConsentPrivacy", "Privacy policy",
            UiLayout::At({0.5f, 0.0f}, {460.0f, 90.0f}, {0.0f, 70.0f}), 42, Color::Clear());
        if (engine::Transform* text = link->transform().Find("Text")) {
            if (auto* caption = text->gameObject().GetComponent<engine::Text>()) {
                caption->color = kGold;
            }
        }
        // Captures a copy of the URL, because the parameter is a reference that may be gone by the
        // time of the click.
        Bind(link, [privacyUrl] { engine::Application::OpenURL(privacyUrl); });
    } else if (!privacyUrl.empty()) {
        engine::Debug::LogWarning(
            "consent form: the privacy link \"" + privacyUrl + "\" is not an https address; it is left out");
    }
    return root;
}

// Accepts null, so callers need not check whether a screen is open. The pointer must not be used
// after this frame, when the object is destroyed.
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
