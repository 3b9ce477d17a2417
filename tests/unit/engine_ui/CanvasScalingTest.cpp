/*
 * Checks the arithmetic that fits a 1080 x 1920 canvas to a screen of another size: the scale
 * factor, the mapping of points and the letterbox viewport. Points are mapped to the canvas and
 * back again, so one table covers both directions.
 */
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Letterbox.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

TEST(CanvasScalingTest, ScaleFactorBlendsWidthAndHeightRatios)
{
    struct Case {
        Vector2 screen;
        float match;
        float expected;
    };
    // The blend is geometric: 720 / 1080 = 0.6667 for the width and 1 for the height, at match
    // 0.5, give sqrt(0.6667) = 0.8165, where a plain average would give 0.8333. A screen without
    // width falls back to 1.
    const Case cases[] = {
        {{1080, 1920}, 0.0f, 1.0f},
        {{540, 960}, 1.0f, 0.5f},
        {{720, 1920}, 0.0f, 0.6667f},
        {{720, 1920}, 1.0f, 1.0f},
        {{720, 1920}, 0.5f, 0.8165f},
        {{2160, 1920}, 0.5f, 1.4142f},
        {{0, 1920}, 0.5f, 1.0f},
        {{1080, 1920}, 7.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y << " match " << c.match);
        EXPECT_NEAR(CanvasScaler::ScaleFactorFor(c.screen, {1080, 1920}, c.match), c.expected, 1e-3f);
    }
}

TEST(CanvasScalingTest, LetterboxMapsScreenPixelsToCanvasUnits)
{
    struct Case {
        const char* what;
        Vector2 screen;
        Vector2 screenPoint;
        Vector2 canvasPoint;
    };
    // Screen y runs down and canvas y runs up, so the top-left pixel is (0, 1920). At 1920 x 1080
    // the scale is 1080 / 1920 = 0.5625 and each bar is 656.25 wide; x 100 maps to (100 - 656.25)
    // / 0.5625 = -988.889, so points on a bar are not clamped.
    const Case cases[] = {
        {"same size, top-left", {1080, 1920}, {0, 0}, {0, 1920}},
        {"same size, bottom-right", {1080, 1920}, {1080, 1920}, {1080, 0}},
        {"half size, centre", {540, 960}, {270, 480}, {540, 960}},
        {"wide window: bars left and right", {1920, 1080}, {960, 540}, {540, 960}},
        {"wide window: canvas's left edge", {1920, 1080}, {656.25f, 1080}, {0, 0}},
        {"wide window: on the left bar", {1920, 1080}, {100, 540}, {-988.889f, 960}},
        {"tall window: bars above and below", {1080, 2400}, {0, 240}, {0, 1920}},
    };
    CanvasScaler scaler;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Vector2 mapped = ScreenToCanvas(c.screenPoint, c.screen, scaler);
        EXPECT_NEAR(mapped.x, c.canvasPoint.x, 1e-2f);
        EXPECT_NEAR(mapped.y, c.canvasPoint.y, 1e-2f);
        const Vector2 back = CanvasToScreen(mapped, c.screen, scaler);
        EXPECT_NEAR(back.x, c.screenPoint.x, 1e-2f);
        EXPECT_NEAR(back.y, c.screenPoint.y, 1e-2f);
    }
}

TEST(CanvasScalingTest, LetterboxViewportIsCentredAndBarsAreOutside)
{
    const Letterbox wide = Letterbox::Fit({1920, 1080}, {1080, 1920});
    EXPECT_FLOAT_EQ(wide.scale, 0.5625f);
    EXPECT_FLOAT_EQ(wide.ViewportPixels().x, 656.25f);
    EXPECT_FLOAT_EQ(wide.ViewportPixels().width, 607.5f);
    EXPECT_TRUE(wide.ContainsScreenPoint({960, 540}));
    EXPECT_FALSE(wide.ContainsScreenPoint({100, 540}));

    // A plain ratio would be 0 here; the fallback of 1 keeps later divisions by the scale defined.
    const Letterbox degenerate = Letterbox::Fit({0, 0}, {1080, 1920});
    EXPECT_FLOAT_EQ(degenerate.scale, 1.0f);
}

} // namespace
