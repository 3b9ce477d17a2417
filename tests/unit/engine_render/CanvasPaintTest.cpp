/*
 * Builds small UI scenes in code, draws them with an offscreen renderer and judges the result by
 * pixel colours, frame statistics and the number of text images built. Most tests place objects on
 * a canvas, call DrawFrame, then sample points given in canvas units, which are converted to
 * output pixels. Pixels show the frame drawn last, so a change to the scene needs another
 * DrawFrame before it can be checked, while the text build count keeps running from frame to
 * frame. The text display scale is static and outlives a scene, so the tests that change it set it
 * back to 1.
 */
#include "RenderTestScene.h"

#include "engine/render/internal/CanvasPainter.h"
#include "engine/render/internal/SpriteLibrary.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"

#include "tests/support/TestWorld.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>

namespace {

using engine::Color;
using engine::UiFactory;
using engine::UiLayout;
using engine::Vector2;
using namespace render_test;

const Color kBack = Color::Hex(0x000000);
const Color kRed = Color::Hex(0xFF0000);
const Color kBlue = Color::Hex(0x0000FF);

// The 1080 x 1920 canvas in a 540 x 960 output: half a pixel per canvas unit.
Vector2 CanvasPixel(Vector2 canvas)
{
    // Canvas y grows upwards and pixel y downwards, hence the subtraction: canvas (540, 960)
    // becomes pixel (270, 480), the centre, and canvas (0, 1920) becomes pixel (0, 0), the top
    // left corner.
    return {canvas.x * 0.5f, (1920.0f - canvas.y) * 0.5f};
}

// The member order matters. The world is built first, so the constructor body has somewhere to put
// the camera and the canvas, and the renderer is destroyed before the world it draws.
struct UiScene {
    testing_support::TestWorld world;
    engine::Canvas* canvas = nullptr;
    std::unique_ptr<engine::Renderer> renderer = engine::Renderer::Offscreen(kWidth, kHeight);

    UiScene()
    {
        MakeCamera(kBack);
        canvas = UiFactory::CreateCanvas("Canvas");
    }
    Color At(Vector2 canvasPoint) { return PixelAt(*renderer, CanvasPixel(canvasPoint)); }
};

TEST(CanvasPaint, ImagesDrawInTheirRectanglesInHierarchyOrder)
{
    UiScene scene;
    auto* back = UiFactory::CreateImage(scene.canvas, "Back", "", UiLayout::Center({400, 400}), kRed);
    UiFactory::CreateImage(back, "Front", "", UiLayout::Center({100, 100}), kBlue);
    scene.renderer->DrawFrame();
    EXPECT_TRUE(ColorNear(scene.At({540, 960}), kBlue)) << "the child over its parent";
    // 150 units from the centre is past the child's half width of 50 but within the parent's 200.
    // The 250 on the next line is past both, so the camera's background shows.
    EXPECT_TRUE(ColorNear(scene.At({540 + 150, 960}), kRed));
    EXPECT_TRUE(ColorNear(scene.At({540 + 250, 960}), kBack));
    // One element for each of the two images; the canvas that holds them does not count.
    EXPECT_EQ(scene.renderer->Stats().uiElements, 2);
}

TEST(CanvasPaint, HigherCanvasDrawsOverAndInactiveObjectsDoNot)
{
    UiScene scene;
    auto* overlay = UiFactory::CreateCanvas("Overlay", 10);
    UiFactory::CreateImage(overlay, "Top", "", UiLayout::Center({200, 200}), kBlue);
    UiFactory::CreateImage(scene.canvas, "Under", "", UiLayout::Center({200, 200}), kRed); // made later, lower canvas
    scene.renderer->DrawFrame();
    EXPECT_TRUE(ColorNear(scene.At({540, 960}), kBlue));

    // The sample point stays the same, so red now shows both that the upper canvas is gone and
    // that the lower image was there all along.
    overlay->gameObject().SetActive(false);
    scene.renderer->DrawFrame();
    EXPECT_TRUE(ColorNear(scene.At({540, 960}), kRed));
}

// A full-screen ad page is opaque: the world's cameras and the canvases under it are not drawn,
// and what shows is the page and what lies over it. Anything less than a plain opaque panel
// over the whole game area hides nothing.
TEST(CanvasPaint, AnOpaquePanelOverTheWholeAreaHidesWhatIsUnderIt)
{
    const Color kNavy = Color::Hex(0x101828);
    // Each case starts from a page that hides everything under it, and change then alters that
    // page; hides tells whether it should still hide the rest.
    struct Case {
        const char* name;
        std::function<void(engine::Image&)> change;
        bool hides;
    };
    // The first case changes nothing and is the control. Each of the others breaks a single
    // condition, so a failure points at that condition. In "one pixel short" the inset of 2 canvas
    // units is one output pixel at half a pixel per unit.
    const Case cases[] = {
        {"opaque, the whole area", [](engine::Image&) {}, true},
        {"a little see-through", [](engine::Image& page) { page.color.a = 0.99f; }, false},
        {"one pixel short",
            [](engine::Image& page) { page.GetComponent<engine::RectTransform>()->Stretch(0.0f, 0.0f, 0.0f, 2.0f); },
            false},
        {"a sprite's corners", [](engine::Image& page) { page.sprite = "panel"; }, false},
        {"half filled",
            [](engine::Image& page) {
                page.type = engine::ImageType::Filled;
                page.SetFillAmount(0.5f);
            },
            false},
        {"turned", [](engine::Image& page) { page.transform().SetLocalRotation(1.0f); }, false},
        {"disabled", [](engine::Image& page) { page.SetEnabled(false); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiScene scene;
        MakeBox("World", {0.0f, 3.0f}, {1.0f, 1.0f}, kRed);
        UiFactory::CreateText(scene.canvas, "Under", "under the ad", 40, UiLayout::Center({600, 100}, {0, -400}));
        auto* ad = UiFactory::CreateCanvas("Ad", 10);
        engine::Image* page = UiFactory::CreateImage(ad, "Page", "", UiLayout::Stretch(), kNavy);
        // The button hangs on the page's game object, not on its Image component. It is therefore
        // still drawn in the "disabled" case, where the component alone is switched off.
        UiFactory::CreateImage(&page->gameObject(), "Close", "", UiLayout::Center({100, 100}), kBlue);
        // Applied before the first draw, so the text build count below cannot include work from a
        // frame with the unchanged page.
        c.change(*page);
        scene.renderer->DrawFrame();
        const engine::RenderStats& stats = scene.renderer->Stats();
        EXPECT_EQ(stats.hiddenCameras, c.hides ? 1 : 0);
        EXPECT_EQ(stats.cameras, c.hides ? 0 : 1);
        // The label has no outline, so drawing it takes one build. Zero shows that the hidden text
        // was not even prepared, which the picture alone could not tell.
        EXPECT_EQ(scene.renderer->Text().Builds(), c.hides ? 0u : 1u) << "the text under the page";
        EXPECT_TRUE(ColorNear(scene.At({540, 960}), kBlue)) << "what lies on the page still shows";
        if (c.hides) {
            // The box is 3 world units up, at 192 canvas units each (1920 over a view 10 units
            // high), so its centre is at canvas y 960 + 576 = 1536. It is red and would show here
            // if the camera were drawn.
            EXPECT_TRUE(ColorNear(scene.At({540, 960 + 3 * 192}), kNavy)) << "the page where the world's box is";
        }
    }
}

// At a wider output the world's camera reaches past the letterboxed game area into the bars: an
// opaque page over the game area leaves it drawn.
TEST(CanvasPaint, AnOpaquePanelLeavesACameraThatReachesPastTheGameArea)
{
    testing_support::TestWorld world;
    MakeCamera(kBack)->extendToWindow = true;
    MakeBox("Left", {-7.0f, 0.0f}, {1.0f, 1.0f}, kRed);
    engine::Canvas* ad = UiFactory::CreateCanvas("Ad", 10);
    UiFactory::CreateImage(ad, "Page", "", UiLayout::Stretch(), kBlue);
    // At 720 pixels high the 1080 x 1920 game area is 405 pixels wide, from x 437.5 to 842.5,
    // which leaves a wide bar on either side.
    auto renderer = engine::Renderer::Offscreen(1280, 720);
    renderer->DrawFrame();
    EXPECT_EQ(renderer->Stats().hiddenCameras, 0);
    EXPECT_EQ(renderer->Stats().cameras, 1);
    EXPECT_TRUE(ColorNear(PixelAt(*renderer, {640.0f, 360.0f}), kBlue));
    // One world unit is 72 pixels here, so the box is centred at 640 - 504 = 136, well inside the
    // left bar.
    EXPECT_TRUE(ColorNear(PixelAt(*renderer, {640.0f - 7.0f * 72.0f, 360.0f}), kRed)) << "the box beside the page";
}

// A card over the level (the leaderboard, the win screen): what it covers is left out until the
// card itself is drawn, and the picture is the same to the last bit as when every layer is drawn.
TEST(CanvasPaint, WhatAnOpaqueCardCoversIsSkippedWithTheSamePicture)
{
    const Color kCard = Color::Hex(0x2B3A67);
    // With an alpha of 0.72 the dim layer lets the picture through, so although it spans the
    // screen it cannot hide anything itself.
    const Color kDim{0.05f, 0.07f, 0.16f, 0.72f};
    struct Case {
        const char* name;
        std::function<void(engine::Image& card)> change;
        bool covers;
    };
    const Case cases[] = {
        {"a rounded card", [](engine::Image&) {}, true},
        {"a plain card", [](engine::Image& card) { card.sprite = ""; }, true},
        {"a button", [](engine::Image& card) { card.sprite = "button"; }, true},
        {"popping in at half size",
            [](engine::Image& card) {
                // Halving the 900 x 1400 card leaves 450 x 700 canvas units, which must still
                // count as a cover, while the 120 x 120 of "too small" must not. The size limit
                // lies somewhere between the two.
                card.transform().SetLocalScale({0.5f, 0.5f});
            },
            true},
        {"see-through", [](engine::Image& card) { card.color.a = 0.9f; }, false},
        {"turned", [](engine::Image& card) { card.transform().SetLocalRotation(10.0f); }, false},
        {"under a mask",
            [](engine::Image& card) { card.transform().Parent()->gameObject().AddComponent<engine::RectMask2D>(); },
            false},
        {"too small",
            [](engine::Image& card) {
                card.GetComponent<engine::RectTransform>()->sizeDelta = {120.0f, 120.0f};
            },
            false},
        {"disabled", [](engine::Image& card) { card.SetEnabled(false); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TestWorld world;
        MakeCamera(kBack);
        MakeBox("Inside", {0.0f, 0.0f}, {1.0f, 1.0f}, kRed);
        // The box spans 1.8 to 2.8 world units and the full-size card ends at 450 / 192, about
        // 2.34. Part of the box is covered and the rest must still be drawn, which catches a cover
        // area that is rounded outwards or applied to whole objects.
        MakeBox("Across the edge", {2.3f, 1.0f}, {1.0f, 1.0f}, kBlue);
        engine::Canvas* hud = UiFactory::CreateCanvas("Hud");
        UiFactory::CreateText(hud, "Counter", "12345", 60, UiLayout::Center({600, 100}, {0, 300}));
        // At 500 units wide the badge lies wholly under the full-size card but sticks out on both
        // sides of the half-size one, which is 450 wide.
        UiFactory::CreateImage(hud, "Badge", "pill", UiLayout::Center({500, 120}, {0, -300}), kBlue);
        engine::Canvas* board = UiFactory::CreateCanvas("Board", 10);
        engine::Image* dim = UiFactory::CreateImage(board, "Dim", "", UiLayout::Stretch(), kDim);
        engine::Image* card = UiFactory::CreateImage(dim, "Card", "panel", UiLayout::Center({900, 1400}), kCard);
        UiFactory::CreateImage(card, "Row", "rounded", UiLayout::Center({800, 130}, {0, 200}), kBlue);
        UiFactory::CreateText(card, "Title", "RANKING", 80, UiLayout::Center({700, 120}, {0, 500}));
        c.change(*card);

        // Both renderers draw the same unchanged world, so a difference between the pictures can
        // only come from the skipping.
        engine::RendererOptions everyLayer;
        everyLayer.skipCovered = false;
        auto reference = engine::Renderer::Offscreen(kWidth, kHeight, everyLayer);
        auto skipping = engine::Renderer::Offscreen(kWidth, kHeight);
        reference->DrawFrame();
        skipping->DrawFrame();
        EXPECT_EQ(reference->Stats().coveredPixels, 0);
        // Checked beside the picture because a renderer that skipped nothing would also match the
        // reference.
        EXPECT_EQ(skipping->Stats().coveredPixels > 0, c.covers) << skipping->Stats().coveredPixels;

        SDL_Surface* expected = reference->ReadFrame();
        SDL_Surface* actual = skipping->ReadFrame();
        ASSERT_NE(expected, nullptr);
        ASSERT_NE(actual, nullptr);
        int differing = 0;
        // Rows are compared one at a time, each surface with its own pitch, since a pitch may be
        // larger than the kWidth * 4 bytes of pixels and the padding has no defined content.
        for (int y = 0; y < kHeight; ++y) {
            const auto* a = static_cast<const std::uint8_t*>(expected->pixels) + y * expected->pitch;
            const auto* b = static_cast<const std::uint8_t*>(actual->pixels) + y * actual->pitch;
            differing += std::memcmp(a, b, static_cast<std::size_t>(kWidth) * 4) != 0 ? 1 : 0;
        }
        // The caller owns the surfaces that ReadFrame returns. Only the row count is needed from
        // here on.
        SDL_FreeSurface(expected);
        SDL_FreeSurface(actual);
        EXPECT_EQ(differing, 0) << "rows that differ from the picture with every layer drawn";
    }
}

TEST(CanvasPaint, MaskClipsWhatLiesOutsideIt)
{
    UiScene scene;
    auto* viewport = UiFactory::CreateGroup(scene.canvas, "Viewport", UiLayout::Center({200, 200}));
    viewport->AddComponent<engine::RectMask2D>();
    // The row runs from x 140 to 940 and the mask from 440 to 640. The second sample, at 840, is
    // thus on the row but outside the mask, and only clipping can leave it black.
    UiFactory::CreateImage(viewport, "Row", "", UiLayout::Center({800, 100}), kRed);
    scene.renderer->DrawFrame();
    EXPECT_TRUE(ColorNear(scene.At({540, 960}), kRed));
    EXPECT_TRUE(ColorNear(scene.At({540 + 300, 960}), kBack)) << "outside the mask";
}

TEST(CanvasPaint, FillAmountsCutTheImage)
{
    // A quarter of 400 is 100 units, so a fill from the left covers the offsets -200 to -100: -150
    // is shown and -20 is hidden. Clockwise from the bottom climbs the left side first, so a
    // radial half shows the left; a clockwise quarter from the top shows the upper right.
    struct Case {
        const char* name;
        const char* sprite;
        engine::FillMethod method;
        int origin;
        float amount;
        Vector2 shown;
        Vector2 hidden;
    };
    // A 400 x 400 image at the centre (540, 960); offsets from the centre.
    const Case cases[] = {
        {"horizontal from the left", "", engine::FillMethod::Horizontal, engine::Image::kOriginLeft, 0.25f, {-150, 0},
            {-20, 0}},
        {"horizontal from the right", "", engine::FillMethod::Horizontal, engine::Image::kOriginRight, 0.25f, {150, 0},
            {20, 0}},
        {"vertical from the bottom", "rounded", engine::FillMethod::Vertical, engine::Image::kOriginBottom, 0.5f,
            {0, -100}, {0, 100}},
        {"radial half from the bottom, clockwise", "circle", engine::FillMethod::Radial360,
            engine::Image::kRadialBottom, 0.5f, {-100, 0}, {100, 0}},
        {"radial quarter from the top, clockwise", "", engine::FillMethod::Radial360, engine::Image::kRadialTop, 0.25f,
            {100, 100}, {-100, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiScene scene;
        auto* image = UiFactory::CreateFilledImage(
            scene.canvas, "Meter", c.sprite, UiLayout::Center({400, 400}), c.method, c.amount, kRed);
        // The factory call takes no origin, so it is set here, before the first draw.
        image->fillOrigin = c.origin;
        scene.renderer->DrawFrame();
        EXPECT_TRUE(ColorNear(scene.At(Vector2{540, 960} + c.shown), kRed));
        EXPECT_TRUE(ColorNear(scene.At(Vector2{540, 960} + c.hidden), kBack));
    }
}

TEST(CanvasPaint, TextShowsAndIsCachedAcrossFrames)
{
    UiScene scene;
    auto* label = UiFactory::CreateText(
        scene.canvas, "txtCoin", "MMMM", 120, UiLayout::Center({800, 200}), engine::TextAnchor::MiddleCenter);
    label->color = Color::White();
    label->outline = true;
    scene.renderer->DrawFrame();
    // One build for the glyphs and one for their outline.
    EXPECT_EQ(scene.renderer->Text().Builds(), 2u);

    SDL_Surface* frame = scene.renderer->ReadFrame();
    ASSERT_NE(frame, nullptr);
    int bright = 0;
    // The 800 x 200 label in the middle of the canvas covers pixels 70 to 470 across and 430 to
    // 530 down. The scan takes its full height and stays 30 pixels inside its left and right
    // edges.
    for (int y = 430; y < 530; ++y) {
        const auto* row = static_cast<const Uint8*>(frame->pixels) + y * frame->pitch;
        for (int x = 100; x < 440; ++x) {
            // The glyphs are white on black, so one byte of each four-byte pixel is enough to tell
            // them apart.
            bright += row[x * 4] > 200 ? 1 : 0;
        }
    }
    SDL_FreeSurface(frame);
    EXPECT_GT(bright, 500) << "glyph pixels in the label's box";

    for (int i = 0; i < 3; ++i) {
        scene.renderer->DrawFrame();
    }
    EXPECT_EQ(scene.renderer->Text().Builds(), 2u) << "nothing rebuilt per frame";
    label->text = "MMMN";
    scene.renderer->DrawFrame();
    // The count is cumulative: a new string needs its glyphs and its outline built again, 2 + 2 =
    // 4.
    EXPECT_EQ(scene.renderer->Text().Builds(), 4u);
}

/// Width in pixels of the bright pixels of the drawn frame (the white glyphs on black).
int InkWidth(engine::Renderer& renderer);

// A label scaled on its way in (a panel that pops) is drawn from its image at rest, stretched: its
// ink grows with it and nothing but its size at rest is built. A label that pulses between a few
// sizes gets those sizes built once they come back, and drawn as built from then on.
TEST(CanvasPaint, AScaledLabelIsStretchedFromItsSizeAtRestUnlessItsSizeComesBack)
{
    UiScene scene;
    auto* label = UiFactory::CreateText(
        scene.canvas, "txtTitle", "LEVEL CLEAR!", 80, UiLayout::Center({900, 200}), engine::TextAnchor::MiddleCenter);
    label->color = Color::White();
    label->outline = true;
    std::vector<int> widths;
    // The scale climbs from 0.5 to 1.0 in steps of 0.025 and never repeats, so no size comes back
    // and none but the one at rest earns a build.
    for (int frame = 0; frame <= 20; ++frame) {
        const float scale = 0.5f + 0.025f * static_cast<float>(frame);
        label->transform().SetLocalScale({scale, scale});
        scene.renderer->DrawFrame();
        widths.push_back(InkWidth(*scene.renderer));
    }
    EXPECT_EQ(scene.renderer->Text().Builds(), 2u) << "the label at rest and its outline";
    // Equal widths are allowed because the width is measured in whole pixels; a narrower one would
    // mean that the label jumps as it grows.
    for (std::size_t i = 1; i < widths.size(); ++i) {
        EXPECT_GE(widths[i], widths[i - 1]) << "frame " << i;
    }
    EXPECT_NEAR(widths.front() * 2.0, widths.back(), widths.back() * 0.05) << "half its size at the start";

    const std::uint64_t atRest = scene.renderer->Text().Builds();
    for (int frame = 0; frame < 12; ++frame) {
        // The two sizes alternate and each is drawn six times, which separates a size built once
        // and kept from one built again at every return.
        const float scale = frame % 2 == 0 ? 1.1f : 1.2f;
        label->transform().SetLocalScale({scale, scale});
        scene.renderer->DrawFrame();
    }
    // Two sizes with two images each make 4 builds on top of the 2 at rest, so 6 in all.
    EXPECT_EQ(scene.renderer->Text().Builds(), atRest + 4u) << "each of the two sizes and its outline, once";
}

/// Width in pixels of the bright pixels of the drawn frame (the white glyphs on black).
int InkWidth(engine::Renderer& renderer)
{
    SDL_Surface* frame = renderer.ReadFrame();
    // A failed read gives -1 and a frame without ink gives 0, so a caller that asks for more than
    // 0 rejects both.
    if (frame == nullptr) {
        return -1;
    }
    // The start values lie outside the frame on opposite sides: the first bright pixel sets both,
    // and a frame without one leaves right below left.
    int left = frame->w;
    int right = -1;
    for (int y = 0; y < frame->h; ++y) {
        const auto* row = static_cast<const Uint8*>(frame->pixels) + y * frame->pitch;
        for (int x = 0; x < frame->w; ++x) {
            // Pixels at half brightness or less are ignored, so faint glyph edges do not widen the
            // result.
            if (row[x * 4] > 128) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    SDL_FreeSurface(frame);
    // Both columns belong to the ink, hence the + 1: left 100 and right 139 give 40.
    return right >= left ? right - left + 1 : 0;
}

TEST(CanvasPaint, TheDisplayScaleGrowsTextOnlyAsFarAsItsRectangleHoldsIt)
{
    struct Case {
        const char* name;
        float boxWidth; ///< canvas units; "MMMM" at 60 is about 240 wide
        bool wrap;
        float least; ///< grown width over the width at scale 1
        float most;
    };
    // The wanted scale is 1.3. A box 900 wide holds 240 * 1.3 = 312, so the ratio comes out near
    // 1.3; a box 10 wide is already too narrow and keeps it at 1; the box of 1.15 times the text
    // stops the growth near 1.15. The limits leave room for widths in whole pixels.
    const Case cases[] = {
        {"room to grow", 900.0f, false, 1.25f, 1.35f},
        {"no room: stays as it is", 10.0f, false, 0.99f, 1.01f},
        {"some room: fills it", 0.0f, false, 1.05f, 1.2f}, // the box is set to 1.15 times the text below
        {"wrapped, room to grow", 900.0f, true, 1.25f, 1.35f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiScene scene;
        // The scale applies to every label, so it is set before measuring to make sure that the
        // plain width really belongs to scale 1.
        engine::Text::SetDisplayScale(1.0f);
        auto* label = UiFactory::CreateText(
            scene.canvas, "Label", "MMMM", 60, UiLayout::Center({c.boxWidth, 200}), engine::TextAnchor::MiddleCenter);
        label->color = Color::White();
        label->wrap = c.wrap;
        scene.renderer->DrawFrame();
        const int plain = InkWidth(*scene.renderer);
        // The plain width is the divisor of the ratio below. Stopping here is harmless to later
        // tests, as the display scale is still 1.
        ASSERT_GT(plain, 0);
        // A width of 0 marks the case whose box depends on the measurement. A text 120 pixels
        // wide, for example, gets a box of 120 * 2 * 1.15 = 276 canvas units.
        if (c.boxWidth == 0.0f) {
            // Box 1.15 times the text's own width (two canvas units per pixel here).
            label->GetComponent<engine::RectTransform>()->sizeDelta
                = {static_cast<float>(plain) * 2.0f * 1.15f, 200.0f};
        }
        engine::Text::SetDisplayScale(1.3f);
        scene.renderer->DrawFrame();
        const float ratio = static_cast<float>(InkWidth(*scene.renderer)) / static_cast<float>(plain);
        EXPECT_GE(ratio, c.least);
        EXPECT_LE(ratio, c.most);
        // The expectations above do not leave the function when they fail, so the scale is put
        // back in that case too.
        engine::Text::SetDisplayScale(1.0f);
    }
}

TEST(TextScale, FittedScaleIsTheWantedScaleCappedByTheRoomAndNeverBelowOne)
{
    // The result is the smallest of the wanted scale and box over measured on each axis, raised to
    // 1 if it falls below. 120 / 100 gives 1.2, 22 / 20 gives 1.1, and 80 / 100 = 0.8 becomes 1. A
    // measured size of zero gives no ratio, so it sets no limit.
    const struct {
        float wanted;
        engine::Vector2 measured;
        engine::Vector2 box;
        float scale;
    } cases[] = {
        {1.3f, {100, 20}, {200, 100}, 1.3f}, // room enough
        {1.3f, {100, 20}, {120, 100}, 1.2f}, // the width stops it
        {1.3f, {100, 20}, {200, 22}, 1.1f}, // the height stops it
        {1.3f, {100, 20}, {80, 100}, 1.0f}, // already too wide: as it was
        {1.0f, {100, 20}, {200, 100}, 1.0f}, // no scale asked
        {0.5f, {100, 20}, {200, 100}, 1.0f}, // never smaller
        {1.3f, {0, 0}, {0, 0}, 1.3f}, // nothing measured: the wanted scale
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(engine::Text::FittedScale(c.wanted, c.measured, c.box), c.scale, 1e-5f)
            << c.wanted << " " << c.measured.x << "x" << c.measured.y << " in " << c.box.x << "x" << c.box.y;
    }
    // The setter stores 1 for a NaN as well as for a value below 1. NaN needs its own check
    // because it fails every ordered comparison and would otherwise spread into the text sizes.
    engine::Text::SetDisplayScale(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(engine::Text::DisplayScale(), 1.0f);
    engine::Text::SetDisplayScale(0.5f);
    EXPECT_EQ(engine::Text::DisplayScale(), 1.0f);
    engine::Text::SetDisplayScale(1.0f);
}

TEST(CanvasPaint, EverySpriteNameDraws)
{
    UiScene scene;
    std::vector<std::string_view> names(
        engine::SpriteLibrary::ShapeNames().begin(), engine::SpriteLibrary::ShapeNames().end());
    names.insert(names.end(), engine::SpriteLibrary::IconNames().begin(), engine::SpriteLibrary::IconNames().end());
    for (std::string_view name : names) {
        SCOPED_TRACE(std::string(name));
        // A new list for each name, so finding it non-empty proves that this very sprite added
        // shapes.
        engine::ShapeList shapes;
        EXPECT_TRUE(engine::SpriteLibrary::Build(name, {-50, -50, 100, 100}, kRed, false, shapes));
        EXPECT_FALSE(shapes.Shapes().empty());
    }
    engine::ShapeList none;
    // Build reports an unknown name by returning false, whereas an Image that carries such a name
    // must still paint its rectangle, as checked next.
    EXPECT_FALSE(engine::SpriteLibrary::Build("no_such_sprite", {0, 0, 10, 10}, kRed, false, none));

    // An unknown name still draws, as a plain rectangle, and says so once.
    UiFactory::CreateImage(scene.canvas, "Odd", "no_such_sprite", UiLayout::Center({200, 200}), kRed);
    scene.renderer->DrawFrame();
    // The pixel is read after a second frame, so the fallback has to hold for repeated draws and
    // not just for the first.
    scene.renderer->DrawFrame();
    EXPECT_TRUE(ColorNear(scene.At({540, 960}), kRed));
}

} // namespace

namespace {

// The painter computes fills into a buffer it keeps; reused, it must hold the shapes the UI describes.
TEST(CanvasPaint, FillPolygonsMatchTheImageDescription)
{
    // The sides differ in length, so a mix-up of width and height would change the points.
    const engine::Rect rect{-100.0f, -50.0f, 200.0f, 100.0f};
    // Declared outside the loops so that each call finds the previous polygon in the buffer.
    // Amount 1.0 is followed by 0.0 of the next combination, where leftover points would make the
    // sizes differ.
    std::vector<Vector2> mine;
    for (const engine::FillMethod method :
        {engine::FillMethod::Horizontal, engine::FillMethod::Vertical, engine::FillMethod::Radial360}) {
        for (int origin = 0; origin < 4; ++origin) {
            for (const bool clockwise : {true, false}) {
                // Both ends are included, along with 0.999, where the cut lies just short of the
                // full shape.
                for (const float amount : {0.0f, 0.1f, 0.3f, 0.5f, 0.77f, 0.999f, 1.0f}) {
                    SCOPED_TRACE(::testing::Message()
                        << static_cast<int>(method) << " origin " << origin << " cw " << clockwise << " " << amount);
                    engine::Image::FillPolygonInto(
                        rect, engine::ImageType::Filled, method, origin, clockwise, amount, mine);
                    const std::vector<Vector2> theirs = engine::Image::FillPolygonFor(
                        rect, engine::ImageType::Filled, method, origin, clockwise, amount);
                    // This has to stop the test, because the loop below indexes both polygons by
                    // the size of the first.
                    ASSERT_EQ(mine.size(), theirs.size());
                    for (std::size_t i = 0; i < mine.size(); ++i) {
                        EXPECT_NEAR(mine[i].x, theirs[i].x, 1e-3f);
                        EXPECT_NEAR(mine[i].y, theirs[i].y, 1e-3f);
                    }
                }
            }
        }
    }
}

} // namespace
