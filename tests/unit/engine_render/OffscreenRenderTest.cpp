/*
 * Draws small worlds into off-screen images and checks chosen pixels, draw counters and text build
 * counts against values worked out by hand. The usual order is a TestWorld first, then a camera
 * and objects, then an off-screen renderer and a DrawFrame, because the pixels read back show the
 * scene as it stood when it was drawn. Later changes to components reach the picture at the next
 * DrawFrame of the same renderer, which several tests use to compare two states. Positions given
 * through PixelOf hold for the camera of MakeCamera; where another viewport or output size is
 * tested, pixel numbers are written out.
 */
#include "RenderTestScene.h"

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/WorldText.h"

#include "tests/support/TestWorld.h"

#include <SDL_image.h>

#include <algorithm>
#include <filesystem>
#include <unistd.h>
#include <vector>

namespace {

using engine::Color;
using engine::Vector2;
using namespace render_test;

// These differ from one another by about 0.5 or more in some channel (navy and blue are closest,
// 128 against 255 in blue), far beyond ColorNear's default tolerance of 0.02, so a match singles
// out one of them.
const Color kNavy = Color::Hex(0x000080);
const Color kRed = Color::Hex(0xFF0000);
const Color kGreen = Color::Hex(0x00FF00);
const Color kBlue = Color::Hex(0x0000FF);

TEST(OffscreenRender, DrawsABoxWhereTheCameraPutsIt)
{
    testing_support::TestWorld world;
    MakeCamera(kNavy);
    MakeBox("Crate", {2.0f, 1.0f}, {1.0f, 1.0f}, kRed);
    auto renderer = engine::Renderer::Offscreen(kWidth, kHeight);
    ASSERT_NE(renderer, nullptr);
    renderer->DrawFrame();

    EXPECT_TRUE(ColorNear(PixelAt(*renderer, PixelOf({2.0f, 1.0f})), kRed));
    EXPECT_TRUE(ColorNear(PixelAt(*renderer, PixelOf({2.4f, 1.4f})), kRed)) << "inside the box, near its corner";
    EXPECT_TRUE(ColorNear(PixelAt(*renderer, PixelOf({2.6f, 1.0f})), kNavy)) << "just right of the box";
    EXPECT_TRUE(ColorNear(PixelAt(*renderer, PixelOf({-2.0f, 1.0f})), kNavy)) << "mirrored side: y and x not swapped";
    // The camera's object is not counted, just the box.
    EXPECT_EQ(renderer->Stats().worldItems, 1);
}

TEST(OffscreenRender, TurnsAndScalesWithTheTransform)
{
    testing_support::TestWorld world;
    MakeCamera(kNavy);
    auto* bar = MakeBox("Bar", {0.0f, 0.0f}, {4.0f, 0.5f}, kGreen);
    bar->transform().SetRotation(90.0f); // now 0.5 wide and 4 tall
    auto renderer = engine::Renderer::Offscreen(kWidth, kHeight);
    renderer->DrawFrame();
    // Unturned, the bar would reach 0.25 up and 2 to the side, so both probes would give the
    // opposite colour.
    EXPECT_TRUE(ColorNear(PixelAt(*renderer, PixelOf({0.0f, 1.8f})), kGreen));
    EXPECT_TRUE(ColorNear(PixelAt(*renderer, PixelOf({1.5f, 0.0f})), kNavy));

    bar->transform().SetLocalScale({1.0f, 4.0f}); // the local y axis (now world x) grows to 2 units
    renderer->DrawFrame();
    // Half the local height is 0.25, times 4 makes 1, so the bar now covers world x -1 to 1.
    // Before the scaling it ended at 0.25 and this point was navy.
    EXPECT_TRUE(ColorNear(PixelAt(*renderer, PixelOf({0.8f, 0.0f})), kGreen));
}

TEST(OffscreenRender, DrawOrderFollowsSortingOrderThenDepthThenHierarchy)
{
    struct Case {
        const char* name;
        int orderFirst;
        int orderSecond;
        float zFirst;
        float zSecond;
        // The boxes lie exactly on each other, so the centre pixel shows the upper one: red if
        // this is true, blue if not.
        bool firstOnTop;
    };
    const Case cases[] = {
        {"later in the hierarchy wins a tie", 0, 0, 0.0f, 0.0f, false},
        {"higher sorting order wins over hierarchy", 5, 0, 0.0f, 0.0f, true},
        {"lower sorting order loses even when later", 0, -1, 0.0f, 0.0f, true},
        {"nearer (smaller z) wins in the same order", 0, 0, -1.0f, 0.0f, true},
        {"farther loses even when later", 0, 0, 0.0f, 2.0f, true},
        {"sorting order beats depth", 1, 0, 5.0f, -5.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case keeps the boxes of the case before out of the picture.
        testing_support::TestWorld world;
        MakeCamera(kNavy);
        // Creation order matters: the first box made comes earlier in the hierarchy, which is what
        // settles the tie in the first case.
        auto* first = MakeBox("First", {0.0f, 0.0f}, {2.0f, 2.0f}, kRed, c.orderFirst);
        auto* second = MakeBox("Second", {0.0f, 0.0f}, {2.0f, 2.0f}, kBlue, c.orderSecond);
        first->transform().SetLocalZ(c.zFirst);
        second->transform().SetLocalZ(c.zSecond);
        auto renderer = engine::Renderer::Offscreen(kWidth, kHeight);
        renderer->DrawFrame();
        EXPECT_TRUE(ColorNear(PixelAt(*renderer, PixelOf({0.0f, 0.0f})), c.firstOnTop ? kRed : kBlue));
    }
}

TEST(OffscreenRender, SortingLayerComesBeforeOrderInLayer)
{
    testing_support::TestWorld world;
    MakeCamera(kNavy);
    // The order of 100 would put the ground on top of the body's 0 if layers were not compared
    // first.
    auto* ground = MakeBox("Ground", {0.0f, 0.0f}, {2.0f, 2.0f}, kGreen, 100);
    auto* body = MakeBox("Body", {0.0f, 0.0f}, {2.0f, 2.0f}, kRed, 0);
    body->sortingLayer = 1;
    ground->sortingLayer = 0;
    auto renderer = engine::Renderer::Offscreen(kWidth, kHeight);
    renderer->DrawFrame();
    EXPECT_TRUE(ColorNear(PixelAt(*renderer, PixelOf({0.0f, 0.0f})), kRed));
}

// The camera's clear leaves out what large opaque polygons (the ground) paint over anyway, so a
// frame drawn over the last one must come out as the same frame drawn afresh: ground polygons
// moving and turning, outlined or not, with translucent and opaque shapes behind and in front of
// them, a concave polygon (not left out), one that turns translucent, a second camera's inset.
TEST(OffscreenRender, AFrameOverTheLastIsTheFrameDrawnAfresh)
{
    testing_support::TestWorld world;
    MakeCamera(kNavy);
    // Starts from a box for the common set-up, then turns it into a polygon whose points are
    // relative to its transform, so moving or turning the transform carries the outline along.
    const auto polygon = [](const char* name, std::vector<Vector2> points, Color color, int order) {
        engine::ShapeRenderer* shape = MakeBox(name, {0.0f, 0.0f}, {1.0f, 1.0f}, color, order);
        shape->kind = engine::ShapeKind::Polygon;
        shape->points = std::move(points);
        return shape;
    };
    // The view reaches 2.8125 units to each side and 5 down. A polygon out to x 6 and down to y -9
    // still runs past the bottom edge when shifted by up to 1.5 and turned by up to 20 degrees.
    engine::ShapeRenderer* slope = polygon("Slope", {{-6, 1}, {6, -2}, {6, -9}, {-6, -9}}, kGreen, 0);
    slope->outlineColor = Color::Hex(0x4E342E);
    slope->outlineWidth = 0.1f;
    engine::ShapeRenderer* step = polygon("Step", {{1, -1}, {4, -1.5f}, {4, -6}, {1, -6}}, kRed, 1);
    // The point at (-3.5, 1) lies inside the hull of the others, which makes this the concave one.
    engine::ShapeRenderer* notch = polygon("Notch", {{-5, 3}, {-2, 3}, {-3.5f, 1}, {-2, -1}, {-5, -1}}, kBlue, 0);
    // Order -5 puts the half-transparent cloud behind the ground, where it shows just in places
    // the ground leaves open; the crate at order 5 lies in front.
    MakeBox("Cloud", {-1.0f, -3.0f}, {3.0f, 2.0f}, Color::Hex(0xFFFFFF, 0.5f), -5);
    MakeBox("Crate", {2.0f, -2.5f}, {1.0f, 1.0f}, Color::Hex(0xFFD54F), 5);
    auto* inset = engine::GameObject::Create("Inset Camera")->AddComponent<engine::Camera2D>();
    // In the 540 x 960 output this is a view of 189 x 240 pixels starting at column 324. It shows
    // 5 units of height, so 48 pixels a unit, half the main camera's scale: the same polygons
    // cover different pixels in the two views.
    inset->viewport = {0.6f, 0.7f, 0.35f, 0.25f};
    inset->depth = 1.0f;
    inset->orthographicSize = 2.5f;

    auto renderer = engine::Renderer::Offscreen(kWidth, kHeight);
    // A fixed seed makes the positions repeat from run to run, so a failing frame number can be
    // looked into again.
    std::srand(3);
    // Gives 0 to 0.999, so the slope's x below runs from -1 to just under 1 and its turn from -20
    // to just under 20 degrees.
    const auto unit = [] { return static_cast<float>(std::rand() % 1000) / 1000.0f; };
    for (int frame = 0; frame < 12; ++frame) {
        slope->transform().SetPosition({unit() * 2.0f - 1.0f, unit() * 3.0f - 1.5f});
        slope->transform().SetRotation(unit() * 40.0f - 20.0f);
        step->transform().SetPosition({unit() * 4.0f - 2.0f, unit() * 4.0f - 2.0f});
        notch->transform().SetPosition({unit() * 4.0f - 2.0f, unit() * 2.0f});
        // Frames 3, 7 and 11 draw the step translucent, so what lies beneath it must be painted
        // again. Frames 4 and 8 switch back to opaque.
        step->color.a = frame % 4 == 3 ? 0.6f : 1.0f;
        renderer->DrawFrame();
        // This renderer has no earlier frame to draw over, while the long-lived one still holds
        // the last. Both draw the same unchanged world.
        auto fresh = engine::Renderer::Offscreen(kWidth, kHeight);
        fresh->DrawFrame();
        int different = 0;
        for (int y = 0; y < kHeight; y += 1) {
            for (int x = 0; x < kWidth; x += 1) {
                const Color a = renderer->ReadPixel(x, y);
                const Color b = fresh->ReadPixel(x, y);
                // Channels are compared exactly, with no tolerance, since both pictures come from
                // the same drawing code; a pixel counts once however many channels differ.
                different += a.r != b.r || a.g != b.g || a.b != b.b ? 1 : 0;
            }
        }
        EXPECT_EQ(different, 0) << "frame " << frame;
    }
}

TEST(OffscreenRender, PictureInPictureCameraDrawsInItsViewportWithItsMask)
{
    testing_support::TestWorld world;
    // Clears bit 8 and leaves the others set, so the main camera shows all layers but 8.
    MakeCamera(kNavy)->cullingMask = ~(1 << 8);
    auto* mini = engine::GameObject::Create("Mini Camera")->AddComponent<engine::Camera2D>();
    mini->viewport = {0.5f, 0.75f, 0.5f, 0.25f}; // top-right quarter strip: 270 x 240 pixels
    mini->depth = 1.0f;
    // Shows 2 units over 240 pixels, 120 a unit: the marker of 0.5 units is 60 pixels wide, 30 to
    // each side of the view's middle.
    mini->orthographicSize = 1.0f;
    mini->backgroundColor = kGreen;
    mini->transform().SetPosition({50.0f, 0.0f});
    auto* marker = MakeBox("Marker", {50.0f, 0.0f}, {0.5f, 0.5f}, kRed);
    marker->gameObject().SetLayer(8); // only the mini camera shows layer 8
    auto* crate = MakeBox("Crate", {0.0f, 0.0f}, {1.0f, 1.0f}, kBlue);
    (void)crate;

    auto renderer = engine::Renderer::Offscreen(kWidth, kHeight);
    renderer->DrawFrame();
    // The view starts at column 270 and is 270 wide, so its middle is column 405; 240 rows from
    // the top put it at row 120. The background probe 100 further right is past the marker's 30
    // and still within the view's 135.
    const Vector2 miniCentre{270.0f + 135.0f, 120.0f};
    EXPECT_TRUE(ColorNear(PixelAt(*renderer, miniCentre), kRed)) << "the marker, in the middle of the small view";
    EXPECT_TRUE(ColorNear(PixelAt(*renderer, miniCentre + Vector2{100.0f, 0.0f}), kGreen))
        << "the small view's background";
    EXPECT_TRUE(ColorNear(PixelAt(*renderer, PixelOf({0.0f, 0.0f})), kBlue)) << "the main view under it";
    EXPECT_TRUE(ColorNear(PixelAt(*renderer, {100.0f, 120.0f}), kNavy)) << "left of the small view";
    EXPECT_EQ(mini->PixelWidth(), 270);
    EXPECT_EQ(mini->PixelHeight(), 240);
}

TEST(OffscreenRender, LetterboxesTheGameAreaWithBars)
{
    testing_support::TestWorld world;
    MakeCamera(kNavy);
    engine::RendererOptions options;
    options.barColor = Color::Black();
    // At a height of 960 the 9:16 area is 960 * 9 / 16 = 540 wide, which leaves (1000 - 540) / 2 =
    // 230 on each side. It spans columns 230 to 770: 100 and 900 lie in the bars, 500 in the game.
    auto renderer = engine::Renderer::Offscreen(1000, 960, options); // wider than 9:16: bars left and right
    renderer->DrawFrame();
    const engine::Rect area = renderer->GameArea().ViewportPixels();
    EXPECT_FLOAT_EQ(area.width, 540.0f);
    EXPECT_FLOAT_EQ(area.x, 230.0f);
    EXPECT_TRUE(ColorNear(renderer->ReadPixel(100, 480), Color::Black()));
    EXPECT_TRUE(ColorNear(renderer->ReadPixel(500, 480), kNavy));
    EXPECT_TRUE(ColorNear(renderer->ReadPixel(900, 480), Color::Black()));
}

TEST(OffscreenRender, ShapeKindsFillTheirOutline)
{
    struct Case {
        const char* name;
        engine::ShapeKind kind;
        Vector2 inside;
        Vector2 outside;
    };
    // Each shape 2 x 1 at the origin.
    const Case cases[] = {
        {"circle (an ellipse)", engine::ShapeKind::Circle, {0.9f, 0.0f}, {0.9f, 0.4f}},
        {"capsule with round ends", engine::ShapeKind::Capsule, {0.9f, 0.0f}, {0.95f, 0.45f}},
        {"rounded box", engine::ShapeKind::RoundedBox, {0.0f, 0.45f}, {0.98f, 0.48f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TestWorld world;
        MakeCamera(kNavy);
        auto* shape = MakeBox("Shape", {0.0f, 0.0f}, {2.0f, 1.0f}, kRed);
        shape->kind = c.kind;
        shape->cornerRadius = 0.4f;
        auto renderer = engine::Renderer::Offscreen(kWidth, kHeight);
        renderer->DrawFrame();
        EXPECT_TRUE(ColorNear(PixelAt(*renderer, PixelOf(c.inside)), kRed));
        EXPECT_TRUE(ColorNear(PixelAt(*renderer, PixelOf(c.outside)), kNavy));
    }
}

TEST(OffscreenRender, ConcavePolygonsAndDetailsAndAlpha)
{
    testing_support::TestWorld world;
    MakeCamera(Color::Black());
    auto* saw = MakeBox("Saw", {0.0f, 0.0f}, {1.0f, 1.0f}, kRed);
    saw->kind = engine::ShapeKind::Polygon;
    // The tips reach 2 units along the axes and the notches come in to 0.5 on the diagonals, so
    // (1, 1), at a distance of 1.41, is well outside the star.
    saw->points = engine::Shape::StarPoints(4, 2.0f, 0.5f); // a four-pointed star: deep notches
    engine::Shape eye;
    eye.kind = engine::ShapeKind::Circle;
    eye.size = {0.4f, 0.4f};
    eye.color = kBlue;
    saw->details.push_back(eye);
    auto renderer = engine::Renderer::Offscreen(kWidth, kHeight);
    renderer->DrawFrame();
    EXPECT_TRUE(ColorNear(PixelAt(*renderer, PixelOf({1.6f, 0.0f})), kRed)) << "a tip";
    EXPECT_TRUE(ColorNear(PixelAt(*renderer, PixelOf({1.0f, 1.0f})), Color::Black())) << "a notch stays empty";
    EXPECT_TRUE(ColorNear(PixelAt(*renderer, PixelOf({0.0f, 0.0f})), kBlue)) << "the detail drawn over the body";

    saw->alpha = 0.5f;
    // The second frame must start from a cleared background: half-transparent red over the red
    // already there would stay full red instead of 0.5 over black.
    renderer->DrawFrame();
    EXPECT_TRUE(ColorNear(PixelAt(*renderer, PixelOf({1.6f, 0.0f})), Color{0.5f, 0.0f, 0.0f, 1.0f}, 0.03f));
}

TEST(OffscreenRender, ScreenshotWritesAReadablePng)
{
    testing_support::TestWorld world;
    MakeCamera(kNavy);
    MakeBox("Crate", {0.0f, 0.0f}, {1.0f, 1.0f}, kRed);
    auto renderer = engine::Renderer::Offscreen(kWidth, kHeight);
    // The process id keeps test processes that run at the same time out of each other's folders.
    const std::filesystem::path folder
        = std::filesystem::temp_directory_path() / ("td_render_" + std::to_string(getpid()));
    // Neither the folder nor "shots" in it is made here, so Screenshot has to create both.
    const std::filesystem::path file = folder / "shots" / "frame.png";
    std::string error;
    // No DrawFrame comes before this, so Screenshot must see to it that the scene is drawn; the
    // red pixel below checks that.
    ASSERT_TRUE(renderer->Screenshot(file, &error)) << error;

    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    EXPECT_EQ(loaded->w, kWidth);
    EXPECT_EQ(loaded->h, kHeight);
    // The loader picks the surface format from the file. RGBA32 puts the bytes in the order red,
    // green, blue, alpha on any byte order, so they can be indexed below.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    ASSERT_NE(rgba, nullptr);
    // The pitch is the length of a row in bytes, which may be more than width times 4, so rows are
    // stepped by it. Column 270, row 480 is the crate's centre.
    const auto* pixel = static_cast<const Uint8*>(rgba->pixels) + 480 * rgba->pitch + 270 * 4;
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[1], 0);
    EXPECT_EQ(pixel[2], 0);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(loaded);
    std::filesystem::remove_all(folder);

    // The kernel provides /proc and lets no one make folders there, so the write fails even when
    // the tests run as root.
    EXPECT_FALSE(renderer->Screenshot("/proc/no/such/place.png", &error));
    EXPECT_FALSE(error.empty());
}

TEST(OffscreenRender, HeadlessRenderSystemDrawsOnlyWhenAsked)
{
    testing_support::TestWorld world;
    engine::RenderSystem* system = engine::AddOffscreenRendering(world.Engine());
    ASSERT_NE(system->GetRenderer(), nullptr);
    MakeCamera(kNavy);
    // Stepping the engine runs its systems but must draw nothing; the camera count would be 1
    // after a single drawn frame.
    world.Frames(3);
    EXPECT_EQ(system->GetRenderer()->Stats().cameras, 0) << "no frame was drawn";
    system->GetRenderer()->DrawFrame();
    EXPECT_EQ(system->GetRenderer()->Stats().cameras, 1);
}

// A green "+25" pop-up label one unit tall at the world's origin.
engine::WorldText* MakePopup()
{
    auto* text = engine::GameObject::Create("Popup")->AddComponent<engine::WorldText>();
    text->text = "+25";
    text->fontSize = 1.0f;
    text->color = kGreen;
    return text;
}

TEST(OffscreenRender, WorldTextDrawsThroughTheCache)
{
    testing_support::TestWorld world;
    MakeCamera(Color::Black());
    engine::WorldText* text = MakePopup();
    // Set before the first frame, so that frame builds two images, the glyphs and the outline, and
    // draws both.
    text->outlineWidth = 0.05f;
    auto renderer = engine::Renderer::Offscreen(kWidth, kHeight);
    renderer->DrawFrame();
    const std::uint64_t built = renderer->Text().Builds();
    EXPECT_EQ(built, 2u) << "the glyphs and their outline";
    EXPECT_EQ(renderer->Stats().textDraws, 2);

    text->color = kRed; // a colour change (a fade) tints; it builds nothing
    // Moving the label along with the tint shows that neither its place nor its colour is part of
    // what the cache builds for.
    text->transform().SetPosition({1.0f, 1.0f});
    renderer->DrawFrame();
    EXPECT_EQ(renderer->Text().Builds(), built);
}

// A pop-up growing on screen is drawn from one image, its text at its own size, stretched: its
// glyphs follow its size and nothing is built again. A camera easing its zoom asks for new pixel
// sizes instead; world texts are drawn on a ladder of sizes, each within a few per cent of the
// exact one, so the same few sizes come back and their fonts stay in the cache.
TEST(OffscreenRender, AGrowingWorldTextAsksForFewSizesEachCloseToItsOwn)
{
    testing_support::TestWorld world;
    engine::Camera2D* camera = MakeCamera(Color::Black());
    engine::WorldText* text = MakePopup();
    auto renderer = engine::Renderer::Offscreen(kWidth, kHeight);
    // Measures the label from its topmost to its lowest row with green above one half, in a window
    // of 240 x 180 pixels about the centre; every second column is enough to find those rows. If
    // nothing is lit the result is -960, which no drawn label can give.
    const auto glyphHeight = [&]() {
        int top = kHeight; // the label sits on the centre
        int bottom = -1;
        for (int y = kHeight / 2 - 90; y < kHeight / 2 + 90; ++y) {
            for (int x = kWidth / 2 - 120; x < kWidth / 2 + 120; x += 2) {
                if (renderer->ReadPixel(x, y).g > 0.5f) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        }
        return bottom - top + 1;
    };
    // Height divided by scale stays the same if the glyphs follow the size: 36 pixels at 0.5 and
    // 72 at 1.0 both give 72. Each ratio may stray 6 per cent from the median, which a single odd
    // frame hardly moves. The list must not be empty.
    const auto expectHeightsFollow = [](const std::vector<double>& heightOverScale) {
        std::vector<double> sorted = heightOverScale;
        std::sort(sorted.begin(), sorted.end());
        const double median = sorted[sorted.size() / 2];
        for (const double ratio : heightOverScale) {
            EXPECT_NEAR(ratio / median, 1.0, 0.06) << "the glyphs follow the text's size";
        }
    };
    // The last frame, number 80, reaches 0.2 + 0.8 = 1.0, the label's full size.
    constexpr int kFrames = 81;
    std::vector<double> heightOverScale;
    for (int frame = 0; frame < kFrames; ++frame) {
        const float scale = 0.2f + 0.01f * static_cast<float>(frame); // about 16 to 82 pixels
        text->transform().SetLocalScale({scale, scale});
        renderer->DrawFrame();
        // Heights are whole pixels, and the smaller the glyphs, the more one pixel of rounding
        // weighs against the 6 per cent allowed. That leaves the upper part of the range, about 50
        // frames.
        if (scale >= 0.5f) {
            heightOverScale.push_back(glyphHeight() / scale);
        }
    }
    EXPECT_EQ(renderer->Text().Builds(), 1u) << "one image over " << kFrames << " frames of growth";
    expectHeightsFollow(heightOverScale);

    // Back to full size, so that from here on the zoom alone changes how large the label appears.
    text->transform().SetLocalScale({1.0f, 1.0f});
    heightOverScale.clear();
    for (int frame = 0; frame < kFrames; ++frame) {
        const float zoom = 0.2f + 0.01f * static_cast<float>(frame);
        // A zoom of 0.5 gives an orthographicSize of 10, so 20 units fill the height at 48 pixels
        // each. The label thus runs through the same sizes on screen as in the first loop.
        camera->orthographicSize = 5.0f / zoom;
        renderer->DrawFrame();
        if (zoom >= 0.5f) {
            heightOverScale.push_back(glyphHeight() / zoom);
        }
    }
    // The count runs on from the first loop, so its one image is included and the zoom may add at
    // most 30.
    EXPECT_LE(renderer->Text().Builds(), 31u) << "sizes asked for over " << kFrames << " frames of zoom";
    expectHeightsFollow(heightOverScale);
}

// Upright text is blended from the cache's glyph surface; turned text goes through SDL, with the
// texture made from that surface when first needed: it must draw its glyphs, and build nothing.
TEST(OffscreenRender, TurnedWorldTextDrawsThroughATextureMadeOnFirstUse)
{
    testing_support::TestWorld world;
    MakeCamera(Color::Black());
    engine::WorldText* text = MakePopup();
    auto renderer = engine::Renderer::Offscreen(kWidth, kHeight);
    // Counts nearly pure green pixels in a square of 240 x 240 about the label; dim blended edges
    // do not count.
    const auto greenPixels = [&]() {
        int count = 0;
        const Vector2 centre = PixelOf({0.0f, 0.0f});
        for (int y = static_cast<int>(centre.y) - 120; y < static_cast<int>(centre.y) + 120; ++y) {
            for (int x = static_cast<int>(centre.x) - 120; x < static_cast<int>(centre.x) + 120; ++x) {
                const Color pixel = renderer->ReadPixel(x, y);
                count += pixel.g > 0.5f && pixel.r < 0.1f && pixel.b < 0.1f ? 1 : 0;
            }
        }
        return count;
    };
    renderer->DrawFrame();
    const int upright = greenPixels();
    // With too few pixels the comparison by halves and doubles below would say little.
    ASSERT_GT(upright, 50);
    const std::uint64_t built = renderer->Text().Builds();

    text->transform().SetRotation(30.0f);
    renderer->DrawFrame();
    // The counter is per frame: this is the second frame and it still reads 1.
    EXPECT_EQ(renderer->Stats().textDraws, 1);
    EXPECT_EQ(renderer->Text().Builds(), built);
    const int turned = greenPixels();
    // Turning keeps the area, but edge pixels fall differently around the one-half limit, so the
    // bounds are wide. They still catch a blank texture or a filled rectangle much larger than the
    // glyphs.
    EXPECT_GT(turned, upright / 2) << "the turned glyphs cover about as much as the upright ones";
    EXPECT_LT(turned, upright * 2);
}

} // namespace

namespace {

TEST(OffscreenRender, CollidersWithoutShapesShowOnlyInTheDebugView)
{
    testing_support::TestWorld world;
    engine::AddPhysics(world.Engine());
    MakeCamera(kNavy);
    auto* wall = engine::GameObject::Create("Wall");
    wall->transform().SetPosition({-1.0f, 0.0f});
    // Covers x -1.5 to -0.5 and y -1 to 1, so the probe at (-1, 0) is its very centre, not its
    // edge.
    wall->AddComponent<engine::BoxCollider2D>()->SetSize({1.0f, 2.0f});
    auto* drawn = MakeBox("Drawn", {1.5f, 0.0f}, {1.0f, 1.0f}, kRed);
    drawn->gameObject().AddComponent<engine::CircleCollider2D>();
    auto renderer = engine::Renderer::Offscreen(kWidth, kHeight);

    renderer->DrawFrame();
    EXPECT_TRUE(ColorNear(PixelAt(*renderer, PixelOf({-1.0f, 0.0f})), kNavy));
    // The drawn box alone is counted; the wall has nothing to show yet.
    EXPECT_EQ(renderer->Stats().worldItems, 1);

    renderer->SetDrawColliders(true);
    renderer->DrawFrame();
    // Asks just for a change from the background, so the test does not depend on the debug colour.
    EXPECT_FALSE(ColorNear(PixelAt(*renderer, PixelOf({-1.0f, 0.0f})), kNavy)) << "the wall's outline fill shows";
    EXPECT_TRUE(ColorNear(PixelAt(*renderer, PixelOf({1.5f, 0.3f})), kRed)) << "a shape hides its own collider";
    // The box and the wall's collider. The circle on the drawn object adds no item, because that
    // object has a shape.
    EXPECT_EQ(renderer->Stats().worldItems, 2);
}

} // namespace
