/*
 * Drives the launch bar from frame time: each Update adds the frame's time, scaled by a fresh
 * random factor, to currentTime and sets the fill to its share of timeLoad. The same fill then
 * triggers the single app-open request and, once it reads exactly 1, the scene change.
 */
#include "game/services/LoadingMana.h"

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/services/GoogleAdsController.h"

void LoadingMana::Fields(engine::FieldVisitor& visitor)
{
    visitor.Field("imgFill", imgFill);
    visitor.Field("timeLoad", timeLoad);
    visitor.Field("currentTime", currentTime);
    visitor.Field("speed", speed);
    visitor.Field("isShowAOA", isShowAOA);
}

void LoadingMana::Start()
{
    currentTime = 0.0f;
    isShowAOA = false;
}

void LoadingMana::Update()
{
    engine::Image* bar = imgFill.Get();
    if (bar == nullptr) {
        return;
    }
    speed = engine::Random::Range(0.5f, 2.0f);
    if (timeLoad > currentTime) {
        currentTime += engine::Time::DeltaTime() * speed;
        // A bar time of 0 or less would never fill; it counts as full at once.
        bar->SetFillAmount(timeLoad > 0.0f ? currentTime / timeLoad : 1.0f);
    }
    if (!isShowAOA && bar->FillAmount() > kAppOpenAt) {
        if (GoogleAdsController* direct = Singleton<GoogleAdsController>::Instance.Get()) {
            direct->ShowAdaoa();
        }
        // Set even when no ads controller exists, so a missing one is not looked for again.
        isShowAOA = true;
    }
    if (bar->FillAmount() == 1.0f) {
        LoadScene();
    }
}

void LoadingMana::LoadScene()
{
    engine::SceneManager::LoadScene("MainGame");
}
