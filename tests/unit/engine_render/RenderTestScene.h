/*
 * Sets up the camera and boxes that render tests share and converts between world positions and
 * output pixels. MakeCamera fixes the view that PixelOf's arithmetic relies on, so the output
 * size, kPixelsPerUnit and the camera's size must change together. PixelAt reads a point from the
 * last picture and ColorNear compares it with the colour expected.
 */
#pragma once

#include "engine/core/GameObject.h"
#include "engine/render/Camera2D.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShapeRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace render_test {

// 540 x 960 output; a camera at the origin showing 10 world units of height: 96 pixels a unit,
// world (0, 0) at pixel (270, 480).
constexpr int kWidth = 540;
constexpr int kHeight = 960;
constexpr float kPixelsPerUnit = 96.0f;

inline engine::Camera2D* MakeCamera(engine::Color background = engine::Color::Hex(0x000080))
{
    auto* object = engine::GameObject::Create("Main Camera");
    object->SetTag("MainCamera");
    auto* camera = object->AddComponent<engine::Camera2D>();
    // Half the height shown: 10 units over 960 pixels.
    camera->orthographicSize = 5.0f;
    camera->backgroundColor = background;
    return camera;
}

inline engine::ShapeRenderer* MakeBox(
    const char* name, engine::Vector2 position, engine::Vector2 size, engine::Color color, int sortingOrder = 0)
{
    auto* object = engine::GameObject::Create(name);
    object->transform().SetPosition(position);
    auto* shape = object->AddComponent<engine::ShapeRenderer>();
    shape->kind = engine::ShapeKind::Box;
    shape->size = size;
    shape->color = color;
    shape->sortingOrder = sortingOrder;
    return shape;
}

/// Output pixel of a world point for the camera of `MakeCamera`.
inline engine::Vector2 PixelOf(engine::Vector2 world)
{
    // World y grows upwards and rows grow downwards, hence the minus: (2, 1) becomes (462, 384).
    return {kWidth * 0.5f + world.x * kPixelsPerUnit, kHeight * 0.5f - world.y * kPixelsPerUnit};
}

inline ::testing::AssertionResult ColorNear(engine::Color actual, engine::Color expected, float tolerance = 0.02f)
{
    // Alpha is not compared. The default tolerance is about 5 steps of 255.
    if (std::fabs(actual.r - expected.r) <= tolerance && std::fabs(actual.g - expected.g) <= tolerance
        && std::fabs(actual.b - expected.b) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "colour (" << actual.r << ", " << actual.g << ", " << actual.b
                                         << ") is not (" << expected.r << ", " << expected.g << ", " << expected.b
                                         << ")";
}

inline engine::Color PixelAt(engine::Renderer& renderer, engine::Vector2 pixel)
{
    // The casts cut fractions off, so 500.4 reads column 500.
    return renderer.ReadPixel(static_cast<int>(pixel.x), static_cast<int>(pixel.y));
}

} // namespace render_test
