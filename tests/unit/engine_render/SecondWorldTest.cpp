// A second world beside the first (a replay shown in the window): built, stepped and drawn inside
// a scope that makes it current, it keeps its cameras to itself, sees none of the player's keys,
// and leaves the first exactly as it was; a raw image shows a picture made at run time and the
// latest version of it.
#include "RenderTestScene.h"

#include "engine/core/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/VirtualCamera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/UiFactory.h"

#include "tests/support/TestWorld.h"

namespace {

using engine::Camera2D;
using engine::Color;
using engine::Input;
using engine::KeyCode;
using engine::Vector2;
using namespace render_test;

TEST(SecondWorldTest, ItsCamerasAreItsOwnAndTheFirstWorldIsCurrentAgainAfterEachScope)
{
    testing_support::TestWorld live;
    Camera2D* liveCamera = MakeCamera();
    auto* liveFollow = engine::GameObject::Create("LiveView")->AddComponent<engine::VirtualCamera>();

    std::unique_ptr<engine::Engine> second;
    Camera2D* secondCamera = nullptr;
    {
        const engine::ScopedCurrentEngine scope(nullptr);
        second = std::make_unique<engine::Engine>();
        engine::AddOffscreenRendering(*second, 64, 64);
        secondCamera = MakeCamera();
        secondCamera->followVirtualCameras = true;
        engine::GameObject::Create("SecondView")
            ->AddComponent<engine::VirtualCamera>()
            ->transform()
            .SetPosition({40, 7});
        second->Frame(testing_support::TestWorld::kFrame);
    }
    EXPECT_EQ(&engine::Engine::Current(), &live.Engine());
    EXPECT_EQ(Camera2D::AllCameras(), std::vector<Camera2D*>{liveCamera});
    EXPECT_EQ(Camera2D::Main(), liveCamera);
    EXPECT_EQ(engine::VirtualCamera::Live(), liveFollow);
    {
        const engine::ScopedCurrentEngine scope(second.get());
        EXPECT_EQ(&engine::Engine::Current(), second.get());
        EXPECT_EQ(Camera2D::AllCameras(), std::vector<Camera2D*>{secondCamera});
        second->Frame(testing_support::TestWorld::kFrame);
        // The second world's camera followed its own virtual camera, not the first world's.
        EXPECT_EQ(secondCamera->transform().Position(), (Vector2{40, 7}));
        second.reset();
    }
    EXPECT_EQ(&engine::Engine::Current(), &live.Engine());
    EXPECT_EQ(Camera2D::AllCameras(), std::vector<Camera2D*>{liveCamera});
    live.Frames(1);
    EXPECT_EQ(liveCamera->transform().Position(), (Vector2{0, 0}));
}

TEST(SecondWorldTest, AFrameOfTheSecondWorldTakesNoKeyPressOfTheFirstAway)
{
    testing_support::TestWorld live;
    std::unique_ptr<engine::Engine> second;
    {
        const engine::ScopedCurrentEngine scope(nullptr);
        const Input::Snapshot keys = Input::TakeAll();
        second = std::make_unique<engine::Engine>(); // a new engine lets go of every key
        Input::Restore(keys);
    }
    Input::SetKey(KeyCode::T, true);
    live.Frames(1);
    ASSERT_TRUE(Input::GetKeyDown(KeyCode::T));
    // Pressed between two frames of the first world, with a frame of the second in between.
    Input::TapKey(KeyCode::V);
    Input::AddScroll(2.0f);
    {
        const engine::ScopedCurrentEngine scope(second.get());
        const Input::Snapshot keys = Input::TakeAll();
        second->Frame(testing_support::TestWorld::kFrame);
        EXPECT_FALSE(Input::GetKey(KeyCode::T));
        EXPECT_FALSE(Input::GetKey(KeyCode::V));
        EXPECT_EQ(Input::MouseScrollDelta(), 0.0f);
        Input::Restore(keys);
    }
    live.Frames(1);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::V));
    EXPECT_TRUE(Input::GetKey(KeyCode::T));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::T));
    EXPECT_EQ(Input::MouseScrollDelta(), 2.0f);
    live.Frames(1);
    EXPECT_FALSE(Input::GetKey(KeyCode::V));
    EXPECT_EQ(Input::MouseScrollDelta(), 0.0f);
    {
        const engine::ScopedCurrentEngine scope(second.get());
        second.reset();
    }
    Input::ReleaseAll();
}

TEST(RawImageTest, ShowsTheLatestVersionOfItsPictureAndAPlainRectangleWithoutOne)
{
    testing_support::TestWorld world;
    MakeCamera(Color::Hex(0x000000));
    engine::Canvas* canvas = engine::UiFactory::CreateCanvas("Canvas");
    // The left half of the canvas shows the picture, the right half a raw image without one.
    auto* shown = engine::UiFactory::CreateGroup(canvas->gameObject(), "Shown", engine::UiLayout::Stretch(0, 0, 540, 0))
                      ->AddComponent<engine::RawImage>();
    auto* empty = engine::UiFactory::CreateGroup(canvas->gameObject(), "Empty", engine::UiLayout::Stretch(540, 0, 0, 0))
                      ->AddComponent<engine::RawImage>();
    empty->color = Color::Hex(0x00FF00);
    auto picture = std::make_shared<engine::PixelImage>();
    picture->width = 1;
    picture->height = 2;
    picture->rgba = {255, 0, 0, 255, 0, 0, 255, 255}; // red over blue
    picture->version = 1;
    shown->pixels = picture;
    world.Frames(1);
    const std::unique_ptr<engine::Renderer> renderer = engine::Renderer::Offscreen(kWidth, kHeight);
    renderer->DrawFrame();
    EXPECT_TRUE(ColorNear(PixelAt(*renderer, {135, 200}), Color::Hex(0xFF0000)));
    EXPECT_TRUE(ColorNear(PixelAt(*renderer, {135, 760}), Color::Hex(0x0000FF)));
    EXPECT_TRUE(ColorNear(PixelAt(*renderer, {405, 480}), Color::Hex(0x00FF00)));

    picture->rgba = {0, 0, 255, 255, 255, 0, 0, 255};
    ++picture->version;
    renderer->DrawFrame();
    EXPECT_TRUE(ColorNear(PixelAt(*renderer, {135, 200}), Color::Hex(0x0000FF)));
    EXPECT_TRUE(ColorNear(PixelAt(*renderer, {135, 760}), Color::Hex(0xFF0000)));

    // Read back into a picture, the frame is the same pixels.
    engine::PixelImage copy;
    ASSERT_TRUE(renderer->ReadFrameInto(copy));
    EXPECT_EQ(copy.width, kWidth);
    EXPECT_EQ(copy.height, kHeight);
    const std::size_t at = (static_cast<std::size_t>(760) * kWidth + 135) * 4;
    EXPECT_EQ(copy.rgba[at], 255);
    EXPECT_EQ(copy.rgba[at + 2], 0);
}

} // namespace
