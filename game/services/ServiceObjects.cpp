/*
 * Builds the objects that carry the ads, Firebase and attribution components, and hands them their
 * settings. `BuildServiceObjects` fetches the active settings once, passes them to
 * `BuildAdsManager` for the mediation key and copies the attribution values itself. The ads object
 * also gets a canvas with two loading panels, whose pointers are stored in the component once
 * everything is built.
 */
#include "game/services/ServiceObjects.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "game/services/AdsManager.h"
#include "game/services/AttributionController.h"
#include "game/services/GoogleAdsController.h"
#include "game/services/HandleFireBase.h"
#include "game/services/RootManager.h"
#include "platform/ServiceSettings.h"

namespace {

using engine::Color;
using engine::UiFactory;
using engine::UiLayout;

constexpr int kAdsCanvasOrder = 950; ///< above the game's panels, under the networks' own screens

void BuildAdsManager(const platform::ServiceSettings& settings)
{
    engine::GameObject* object = engine::GameObject::Create("AdsManager");
    auto* ads = object->AddComponent<AdsManager>();
    ads->sdkKey = settings.mediation.sdkKey;

    engine::Canvas* canvas = UiFactory::CreateCanvas("AdsCanvas", kAdsCanvasOrder, object);
    // Black at 0.75 alpha, stretched over the canvas, so a quarter of the picture behind still
    // shows through.
    engine::GameObject* loading
        = UiFactory::CreatePanel(canvas, "_loadingAds", UiLayout::Stretch(), Color{0.0f, 0.0f, 0.0f, 0.75f});
    UiFactory::CreateText(loading, "Caption", "Loading video...", 72, UiLayout::Center({900.0f, 200.0f}));
    engine::Button* close = UiFactory::CreateButton(loading, "btn_X_ads", "X",
        UiLayout::At({1.0f, 1.0f}, {140.0f, 140.0f}, {-40.0f, -40.0f}), 72, Color{0.85f, 0.85f, 0.85f, 1.0f});
    // Both panels start inactive, so nothing covers the game until one is switched on.
    loading->SetActive(false);

    // Unlike `_loadingAds`, this panel has no close button, so the player can't dismiss it from
    // the panel itself.
    engine::GameObject* resume
        = UiFactory::CreatePanel(canvas, "loadAd_ResumeApp", UiLayout::Stretch(), Color{0.0f, 0.0f, 0.0f, 0.75f});
    UiFactory::CreateText(resume, "Caption", "Loading...", 72, UiLayout::Center({900.0f, 200.0f}));
    resume->SetActive(false);

    ads->_loadingAds = loading;
    ads->btn_X_ads = close;
    ads->loadAd_ResumeApp = resume;
}

} // namespace

void BuildServiceObjects()
{
    const platform::ServiceSettings& settings = platform::ActiveServiceSettings();

    auto* root = engine::GameObject::Create("RootManager")->AddComponent<RootManager>();
    // These four flags are set in code, not read from the settings, so they start the same under
    // every configuration.
    root->isShowAds = true;
    root->isCapInter = true;
    root->isShowAoA = true;
    root->isTestNotifile = false;

    BuildAdsManager(settings);
    engine::GameObject::Create("GoogleAdsController")->AddComponent<GoogleAdsController>();
    engine::GameObject::Create("HandleFireBase")->AddComponent<HandleFireBase>();

    auto* attribution = engine::GameObject::Create("AttributionController")->AddComponent<AttributionController>();
    attribution->devKey = settings.attributionDeveloperKey;
    attribution->appID = settings.attributionAppleAppId;
    attribution->secondAppID = settings.attributionSecondAppId;
    attribution->isDebug = settings.attributionDebug;
    attribution->getConversionData = settings.attributionConversionData;
}
