#include "RenderTestScene.h"

#include "engine/render/RenderSystem.h"
#include "engine/render/VirtualCamera.h"

#include "tests/support/TestWorld.h"

namespace {

using engine::Vector2;
using engine::VirtualCamera;
using namespace render_test;

VirtualCamera* MakeVirtualCamera(engine::GameObject* target, int priority, Vector2 offset = {}, Vector2 damping = {})
{
    auto* camera = engine::GameObject::Create("CM vcam")->AddComponent<VirtualCamera>();
    camera->priority = priority;
    camera->offset = offset;
    camera->damping = damping;
    camera->SetFollow(target != nullptr ? &target->transform() : nullptr);
    return camera;
}

TEST(VirtualCameraTest, MainCameraFollowsTheLiveVirtualCamera)
{
    testing_support::TestWorld world;
    engine::AddOffscreenRendering(world.Engine());
    engine::Camera2D* main = MakeCamera();
    main->followVirtualCameras = true;
    auto* body = engine::GameObject::Create("Body");
    body->transform().SetPosition({10.0f, -4.0f});
    MakeVirtualCamera(body, 10, {0.0f, 2.0f});
    world.Frames(1);
    EXPECT_EQ(main->transform().Position(), (Vector2{10.0f, -2.0f}));

    body->transform().SetPosition({20.0f, -30.0f});
    world.Frames(1);
    EXPECT_EQ(main->transform().Position(), (Vector2{20.0f, -28.0f})) << "no damping: it keeps up at once";
}

TEST(VirtualCameraTest, HighestPriorityWinsAndTheLatestBreaksTies)
{
    testing_support::TestWorld world;
    engine::AddOffscreenRendering(world.Engine());
    engine::Camera2D* main = MakeCamera();
    main->followVirtualCameras = true;
    auto* a = engine::GameObject::Create("A");
    a->transform().SetPosition({1.0f, 0.0f});
    auto* b = engine::GameObject::Create("B");
    b->transform().SetPosition({2.0f, 0.0f});
    VirtualCamera* low = MakeVirtualCamera(a, 5);
    VirtualCamera* high = MakeVirtualCamera(b, 20);
    world.Frames(1);
    EXPECT_EQ(VirtualCamera::Live(), high);
    EXPECT_FLOAT_EQ(main->transform().Position().x, 2.0f);

    high->gameObject().SetActive(false);
    world.Frames(1);
    EXPECT_EQ(VirtualCamera::Live(), low);
    EXPECT_FLOAT_EQ(main->transform().Position().x, 1.0f);

    VirtualCamera* same = MakeVirtualCamera(b, 5);
    world.Frames(1);
    EXPECT_EQ(VirtualCamera::Live(), same) << "equal priority: the one enabled last";
}

TEST(VirtualCameraTest, DampingEasesInAndCamerasWithoutTheFlagStayPut)
{
    testing_support::TestWorld world;
    engine::AddOffscreenRendering(world.Engine());
    engine::Camera2D* main = MakeCamera();
    main->followVirtualCameras = true;
    engine::Camera2D* mini = engine::GameObject::Create("Mini")->AddComponent<engine::Camera2D>();
    mini->transform().SetPosition({-7.0f, 0.0f});
    auto* body = engine::GameObject::Create("Body");
    VirtualCamera* camera = MakeVirtualCamera(body, 10, {}, {0.5f, 0.5f});
    world.Frames(1); // snaps to the target when it starts following
    EXPECT_FLOAT_EQ(main->transform().Position().x, 0.0f);

    body->transform().SetPosition({10.0f, 0.0f});
    world.Step(0.5); // one damping time: about 63% of the way
    const float x = main->transform().Position().x;
    EXPECT_GT(x, 5.5f);
    EXPECT_LT(x, 7.0f);
    world.Step(5.0);
    EXPECT_NEAR(main->transform().Position().x, 10.0f, 0.01f);
    EXPECT_FLOAT_EQ(mini->transform().Position().x, -7.0f);

    camera->orthographicSize = 12.0f;
    world.Frames(1);
    EXPECT_FLOAT_EQ(main->orthographicSize, 12.0f);
}

TEST(CameraConversion, WorldAndScreenPointsRoundTrip)
{
    testing_support::TestWorld world;
    engine::Camera2D* camera = MakeCamera();
    camera->transform().SetPosition({3.0f, 4.0f});
    auto renderer = engine::Renderer::Offscreen(kWidth, kHeight);
    renderer->DrawFrame();
    EXPECT_EQ(camera->PixelWidth(), kWidth);
    EXPECT_EQ(camera->PixelHeight(), kHeight);
    const Vector2 screen = camera->WorldToScreenPoint({3.0f, 4.0f});
    EXPECT_NEAR(screen.x, 270.0f, 0.01f);
    EXPECT_NEAR(screen.y, 480.0f, 0.01f);
    const Vector2 corner = camera->ScreenToWorldPoint({0.0f, 0.0f}); // bottom left of the screen
    EXPECT_NEAR(corner.x, 3.0f - 5.0f * 540.0f / 960.0f, 1e-3f);
    EXPECT_NEAR(corner.y, -1.0f, 1e-3f);
}

} // namespace
