/*
 * Checks how virtual cameras steer the real camera, and how cameras convert between world, screen
 * and view coordinates. In the steering tests a virtual camera follows a body, frames are run, and
 * the main camera's position and size are read back; followVirtualCameras must be set on the main
 * camera for this. Framing tests add bounds, look-ahead, zoom, shake and focus on top of the
 * damped follow. The conversion and viewport tests use no virtual camera and compare with values
 * worked out from the view height and aspect ratio.
 */
#include "RenderTestScene.h"

#include "engine/render/RenderSystem.h"
#include "engine/render/VirtualCamera.h"

#include "tests/support/TestWorld.h"

#include <algorithm>

namespace {

using engine::Vector2;
using engine::VirtualCamera;
using namespace render_test;

// Creates a virtual camera on its own new object and sets it up before any frame runs. A null
// target leaves it following nothing, and the default zero damping makes it keep up without lag.
// The order of calls matters for equal priorities, where the camera enabled last wins.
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
    // The offset is added to the target: (10, -4) + (0, 2) = (10, -2).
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

    // Deactivating the live camera's object takes it out of the choice, so the next lower priority
    // takes over on the following frame.
    high->gameObject().SetActive(false);
    world.Frames(1);
    EXPECT_EQ(VirtualCamera::Live(), low);
    EXPECT_FLOAT_EQ(main->transform().Position().x, 1.0f);

    // The priority 20 camera is still inactive here, so this one competes just with the earlier
    // camera of priority 5.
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
    // This camera leaves followVirtualCameras at its default, so it must keep its own position
    // throughout.
    engine::Camera2D* mini = engine::GameObject::Create("Mini")->AddComponent<engine::Camera2D>();
    mini->transform().SetPosition({-7.0f, 0.0f});
    auto* body = engine::GameObject::Create("Body");
    VirtualCamera* camera = MakeVirtualCamera(body, 10, {}, {0.5f, 0.5f});
    world.Frames(1); // snaps to the target when it starts following
    EXPECT_FLOAT_EQ(main->transform().Position().x, 0.0f);

    body->transform().SetPosition({10.0f, 0.0f});
    // After one damping time the remaining gap is 10 / e, about 3.7, which puts the camera near
    // 6.3; the bounds below leave room for frame steps.
    world.Step(0.5); // one damping time: about 63% of the way
    const float x = main->transform().Position().x;
    EXPECT_GT(x, 5.5f);
    EXPECT_LT(x, 7.0f);
    world.Step(5.0);
    EXPECT_NEAR(main->transform().Position().x, 10.0f, 0.01f);
    EXPECT_FLOAT_EQ(mini->transform().Position().x, -7.0f);

    // The virtual camera's size is passed on to the main camera, here within a single frame
    // despite the position damping.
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
    // Drawing comes before the pixel checks, as the camera's pixel size is that of the target it
    // is drawn to.
    renderer->DrawFrame();
    EXPECT_EQ(camera->PixelWidth(), kWidth);
    EXPECT_EQ(camera->PixelHeight(), kHeight);
    const Vector2 screen = camera->WorldToScreenPoint({3.0f, 4.0f});
    EXPECT_NEAR(screen.x, 270.0f, 0.01f);
    EXPECT_NEAR(screen.y, 480.0f, 0.01f);
    const Vector2 corner = camera->ScreenToWorldPoint({0.0f, 0.0f}); // bottom left of the screen
    // Half the view is 5 units high and 5 * 540 / 960 = 2.8125 wide, so the corner is at (0.1875,
    // -1). Screen y grows upwards, unlike the view fractions, which start at the top.
    EXPECT_NEAR(corner.x, 3.0f - 5.0f * 540.0f / 960.0f, 1e-3f);
    EXPECT_NEAR(corner.y, -1.0f, 1e-3f);
}

// A target that outruns the damping stays inside the frame bounds, on every side.
TEST(VirtualCameraFraming, TheTargetNeverLeavesTheFrameBounds)
{
    testing_support::TestWorld world;
    engine::AddOffscreenRendering(world.Engine());
    engine::Camera2D* main = MakeCamera();
    main->followVirtualCameras = true;
    auto* body = engine::GameObject::Create("Body");
    VirtualCamera* camera = MakeVirtualCamera(body, 10, {}, {1.0f, 1.0f});
    camera->orthographicSize = 10.0f;
    // Left, top, right and bottom limits as fractions of the view: the target may roam over 0.3 to
    // 0.7 across and 0.4 to 0.6 down.
    camera->frameBounds = {0.3f, 0.4f, 0.7f, 0.6f};
    world.Frames(1);

    // Each move covers its distance in 30 frames, half a second. With a damping time of one second
    // the follow alone would fall far behind, so the bounds have to pull the camera along.
    const Vector2 moves[] = {{40.0f, 0.0f}, {-40.0f, 0.0f}, {0.0f, 40.0f}, {0.0f, -40.0f}, {25.0f, -30.0f}};
    for (const Vector2 move : moves) {
        const Vector2 start = body->transform().Position();
        for (int frame = 1; frame <= 30; ++frame) {
            // Interpolates from the start of this move, so frame 30 lands on the full offset and
            // the next move continues from there.
            body->transform().SetPosition(start + move * (static_cast<float>(frame) / 30.0f));
            world.Frames(1);
            const Vector2 at = main->WorldToViewFraction(body->transform().Position());
            ASSERT_GE(at.x, 0.3f - 1e-4f) << move.x << "," << move.y << " frame " << frame;
            ASSERT_LE(at.x, 0.7f + 1e-4f) << move.x << "," << move.y << " frame " << frame;
            ASSERT_GE(at.y, 0.4f - 1e-4f) << move.x << "," << move.y << " frame " << frame;
            ASSERT_LE(at.y, 0.6f + 1e-4f) << move.x << "," << move.y << " frame " << frame;
        }
    }
    // Ten damping times let the follow settle, so any motion over the next 30 frames would come
    // from the bounds and the damping working against each other.
    world.Step(10.0);
    const Vector2 still = main->transform().Position();
    world.Frames(30);
    EXPECT_LT((main->transform().Position() - still).Magnitude(), 1e-3f) << "no jitter at rest";
}

TEST(VirtualCameraFraming, TheViewLeadsAndWidensWithSpeedAndNarrowsWhenItSlows)
{
    testing_support::TestWorld world;
    engine::AddOffscreenRendering(world.Engine());
    engine::Camera2D* main = MakeCamera();
    main->followVirtualCameras = true;
    auto* body = engine::GameObject::Create("Body");
    VirtualCamera* camera = MakeVirtualCamera(body, 10, {}, {0.1f, 0.1f});
    camera->orthographicSize = 10.0f;
    camera->maxOrthographicSize = 16.0f;
    camera->zoomFullSpeed = 30.0f;
    camera->lookAhead = 0.2f;
    world.Frames(1);
    EXPECT_FLOAT_EQ(main->orthographicSize, 10.0f);

    for (int frame = 0; frame < 120; ++frame) { // 30 units/s to the right for two seconds
        // 0.5 units per frame at 60 frames a second is 30 units/s, exactly zoomFullSpeed.
        body->transform().SetPosition(body->transform().Position() + Vector2{0.5f, 0.0f});
        world.Frames(1);
    }
    EXPECT_GT(main->orthographicSize, 15.5f) << "full speed: nearly the widest view";
    // Damping alone would leave the camera behind a body moving right; being ahead of it shows
    // that the look-ahead outweighs the lag.
    EXPECT_GT(main->transform().Position().x, body->transform().Position().x + 0.4f)
        << "it looks ahead, past the damping's lag";

    // With the speed back at zero, both the extra width and the lead must fade, which takes the
    // view back to size 10 centred on the body.
    world.Step(6.0); // the body stops
    EXPECT_NEAR(main->orthographicSize, 10.0f, 0.05f);
    EXPECT_NEAR(main->transform().Position().x, body->transform().Position().x, 0.05f);
}

TEST(VirtualCameraFraming, ShakesMoveOnlyTheRealCameraDieOutAndDoNotStack)
{
    testing_support::TestWorld world;
    engine::AddOffscreenRendering(world.Engine());
    engine::Camera2D* main = MakeCamera();
    main->followVirtualCameras = true;
    auto* body = engine::GameObject::Create("Body");
    VirtualCamera* camera = MakeVirtualCamera(body, 10);
    world.Frames(1);

    camera->Shake(1.0f, 0.5f);
    float largest = 0.0f;
    // Twenty frames are a third of a second, less than the shake's 0.5 s, so the strong shake is
    // still running at each check.
    for (int frame = 0; frame < 20; ++frame) {
        // Asked for on each frame to show that weaker shakes neither replace the running one nor
        // pile up on it.
        camera->Shake(0.2f, 0.5f); // weaker: ignored
        world.Frames(1);
        const Vector2 shift = main->transform().Position() - body->transform().Position();
        // Measured per axis, so the limit of 1 below applies to x and y separately, not to the
        // length of the shift.
        largest = std::max({largest, std::fabs(shift.x), std::fabs(shift.y)});
        EXPECT_EQ(camera->transform().Position(), body->transform().Position()) << "the follow never sees the shake";
    }
    EXPECT_GT(largest, 0.2f);
    EXPECT_LE(largest, 1.0f + 1e-4f) << "a shake never adds to another";
    // Long enough to outlast even the last weak request, after which the main camera must be
    // exactly back on the body.
    world.Step(0.5);
    EXPECT_EQ(main->transform().Position(), body->transform().Position()) << "gone after its time";
}

TEST(VirtualCameraFraming, FocusClosesInOnTheTargetItself)
{
    testing_support::TestWorld world;
    engine::AddOffscreenRendering(world.Engine());
    engine::Camera2D* main = MakeCamera();
    main->followVirtualCameras = true;
    auto* body = engine::GameObject::Create("Body");
    // The offset is large on purpose: if focusing kept it, the camera would stay about 6.7 units
    // from the body and fail the last check.
    VirtualCamera* camera = MakeVirtualCamera(body, 10, {6.0f, -3.0f}, {0.2f, 0.2f});
    camera->orthographicSize = 20.0f;
    world.Frames(1);

    camera->Focus(8.0f, 1.5f);
    // Partway through the move from size 20 to 8, the view must still be wider than its goal.
    world.Step(0.3);
    EXPECT_GT(main->orthographicSize, 8.5f) << "eased, not cut";
    world.Step(3.0);
    EXPECT_NEAR(main->orthographicSize, 8.0f, 0.05f);
    EXPECT_NEAR((main->transform().Position() - body->transform().Position()).Magnitude(), 0.0f, 0.05f);
}

// In a window wider than the game area, a camera that extends to the window spans its whole
// width; the picture-in-picture one keeps its place in the letterboxed area.
TEST(CameraViewport, AnExtendingCameraFillsAWideWindowAndTheInsetStaysInTheGameArea)
{
    testing_support::TestWorld world;
    engine::Camera2D* main = MakeCamera();
    main->extendToWindow = true;
    auto* inset = engine::GameObject::Create("Inset")->AddComponent<engine::Camera2D>();
    inset->viewport = {0.5f, 0.5f, 0.5f, 0.5f};
    inset->extendToWindow = false;
    inset->depth = 1.0f;
    // The 9:16 game area in a 720-pixel-high window is 720 * 9 / 16 = 405 pixels wide, with bars
    // filling the rest of the 1280.
    auto renderer = engine::Renderer::Offscreen(1280, 720);
    renderer->DrawFrame();

    EXPECT_EQ(main->PixelWidth(), 1280);
    EXPECT_EQ(main->PixelHeight(), 720);
    EXPECT_NEAR(main->HalfExtents().x, 5.0f * 1280.0f / 720.0f, 1e-3f) << "the level seen wider";
    EXPECT_EQ(inset->PixelWidth(), 203) << "half of the 405-pixel letterboxed game area";
    EXPECT_EQ(inset->PixelHeight(), 360);
    // The inset covers the right half of the game area, starting at the window's middle, 640, and
    // 202.5 wide, so its centre is 101.25 further right.
    EXPECT_NEAR(inset->WorldToScreenPoint(inset->transform().Position()).x, 640.0f + 101.25f, 0.5f);

    main->extendToWindow = false;
    // The pixel size follows the drawn frame, so the changed flag is checked after another draw.
    renderer->DrawFrame();
    EXPECT_EQ(main->PixelWidth(), 405) << "without it, the bars stay";
}

TEST(CameraConversion, ViewFractionsRunFromTopLeftToBottomRight)
{
    testing_support::TestWorld world;
    engine::Camera2D* camera = MakeCamera();
    camera->transform().SetPosition({3.0f, 4.0f});
    // Nothing is drawn in this test, so the view takes the 1080:1920 shape: half a width of 5 *
    // 0.5625 = 2.8125.
    const float halfWidth = 5.0f * 1080.0f / 1920.0f;
    EXPECT_EQ(camera->WorldToViewFraction({3.0f, 4.0f}), (Vector2{0.5f, 0.5f}));
    // World y = 4 + 5 = 9 is the top edge and gives 0, so fractions grow downwards while world y
    // grows upwards.
    EXPECT_EQ(camera->WorldToViewFraction({3.0f - halfWidth, 9.0f}), (Vector2{0.0f, 0.0f}));
    EXPECT_EQ(camera->WorldToViewFraction({3.0f + halfWidth, -1.0f}), (Vector2{1.0f, 1.0f}));
    // Points outside the view are not clamped: y = -6 is 15 units below the top of a 10-unit view,
    // or 1.5.
    EXPECT_GT(camera->WorldToViewFraction({3.0f, -6.0f}).y, 1.0f) << "below the view";
}

} // namespace
