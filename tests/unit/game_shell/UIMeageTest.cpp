#include "game/shell/UIMeage.h"

#include "engine/log/Log.h"
#include "engine/render/Camera2D.h"
#include "engine/ui/CanvasScaler.h"

#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

namespace {

TEST(UIMeage, ScreenClassesFollowTheRatioTable)
{
    const struct {
        float width;
        float height;
        int deviceClass;
        float match;
    } cases[] = {
        {1080, 1920, 0, 0.0f}, // 16:9, r ~ 1.778
        {1920, 1080, 0, 0.0f}, // the same screen held sideways
        {1080, 2340, 1, 0.0f}, // 19.5:9, r ~ 2.167
        {1536, 2048, 2, 1.0f}, // 4:3 tablet, r ~ 1.333
        {1200, 1920, 2, 1.0f}, // r exactly 1.6
        {1440, 2160, 0, 0.0f}, // r = 1.5 is outside the tablet band
        {1080, 2400, 0, 0.0f}, // r ~ 2.222
        {1000, 1000, 2, 1.0f}, // square, r = 1
        {1000, 1250, 2, 1.0f}, // r = 1.25
        {1000, 1300, 0, 0.0f}, // r = 1.3 exactly falls through to the default
        {1000, 1650, 0, 0.0f}, // between 1.5 and 1.7, not 1.6
        {1000, 1700, 0, 0.0f}, // r = 1.7 is not inside (1.7, 1.8)
        {1000, 1800, 0, 0.0f}, // r = 1.8
        {1000, 2000, 0, 0.0f}, // between 1.8 and 2.1
        {1000, 2100, 0, 0.0f}, // r = 2.1 is not inside (2.1, 2.2)
        {1000, 2150, 1, 0.0f}, {1000, 2200, 0, 0.0f}, // r = 2.2
    };
    for (const auto& c : cases) {
        const int deviceClass = UIMeage::Classify(c.width, c.height);
        EXPECT_EQ(deviceClass, c.deviceClass) << c.width << " x " << c.height;
        EXPECT_EQ(UIMeage::MatchFor(deviceClass), c.match) << c.width << " x " << c.height;
    }
}

TEST(UIMeage, FitsOnceAtStartFromTheMainCamera)
{
    testing_support::TestWorld world;
    UIMeage* fitter = nullptr;
    engine::CanvasScaler* scaler = nullptr;
    world.Engine().BuildDeferred([&] {
        auto* camera = engine::GameObject::Create("MainCamera");
        camera->AddComponent<engine::Camera2D>();
        scaler = engine::GameObject::Create("Canvas")->AddComponent<engine::CanvasScaler>();
        scaler->matchWidthOrHeight = 0.5f;
        fitter = engine::GameObject::Create("UIMeage")->AddComponent<UIMeage>();
        fitter->mainCamera = camera;
        fitter->can = scaler;
    });
    world.Frames(1);
    // Before anything is drawn the camera reports the portrait reference view (16:9): fit width.
    EXPECT_EQ(fitter->GetDeviceId(), 0);
    EXPECT_EQ(scaler->matchWidthOrHeight, 0.0f);

    // A tablet-shaped camera view fits the height.
    fitter->mainCamera->GetComponent<engine::Camera2D>()->SetPixelRect(0, 0, 1536, 2048, 2048);
    fitter->CheckIphone();
    EXPECT_EQ(fitter->GetDeviceId(), 2);
    EXPECT_EQ(scaler->matchWidthOrHeight, 1.0f);
}

TEST(UIMeage, UnwiredFieldsAreLoggedNotFatal)
{
    testing_support::TestWorld world;
    world.Engine().BuildDeferred([&] { engine::GameObject::Create("UIMeage")->AddComponent<UIMeage>(); });
    world.Frames(1);
    EXPECT_TRUE(engine::Debug::Contains("UIMeage: mainCamera is not wired"));
    EXPECT_TRUE(engine::Debug::Contains("UIMeage: can is not wired"));
}

} // namespace
