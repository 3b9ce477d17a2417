/*
 * Builds the shared parts of a sandbox scene for its build function. The constructor makes the
 * camera, director, captions and buttons; the build function then adds floor, hazards and ragdoll.
 * Floor has to come before OnFloor and Ragdoll, since both take their height from FloorY, which is
 * 0 until a floor exists. Ragdoll and Push only fill in the director's fields, and the director
 * does the releasing later.
 */
#include "game/sandbox/SandboxStage.h"

#include "engine/core/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/log/Log.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/render/Camera2D.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "game/play/GroundSound.h"
#include "game/sandbox/SandboxDirector.h"
#include "game/sandbox/SandboxRegistry.h"

#include <algorithm>
#include <cmath>
#include <vector>

using engine::Color;
using engine::GameObject;
using engine::UiFactory;
using engine::UiLayout;
using engine::Vector2;

namespace {

// Measured from the lower end of a sloping floor, so the slab is thicker under the higher end.
constexpr float kSlabDepth = 8.0f; ///< world units of floor under its top
constexpr float kWallThickness = 3.0f;
constexpr Color kInk = Color::Hex(0x1A237E);

/// A static piece of ground: a convex outline in world coordinates, drawn and thudding like the maps'.
GameObject* GroundPiece(const std::string& name, std::vector<Vector2> points)
{
    GameObject* piece = GameObject::Create(name);
    piece->SetTag("Ground");
    // The collider gets the outline first because the points are moved into the shape below and
    // are gone after that.
    piece->AddComponent<engine::PolygonCollider2D>()->SetPoints(points);
    auto* shape = piece->AddComponent<engine::ShapeRenderer>();
    shape->kind = engine::ShapeKind::Polygon;
    shape->points = std::move(points);
    shape->color = Color::Hex(0xC8B27A);
    shape->outlineColor = Color::Hex(0x4E342E);
    shape->outlineWidth = 0.4f;
    shape->sortingOrder = -10;
    piece->AddComponent<GroundSound>();
    return piece;
}

engine::Button* StepButton(
    engine::GameObject* canvas, const std::string& name, const std::string& label, float x, Color color)
{
    // Anchored to the bottom centre. The buttons are 320 wide and stand 350 apart, which leaves
    // gaps of 30.
    return UiFactory::CreateButton(canvas, name, label, UiLayout::At({0.5f, 0.0f}, {320, 130}, {x, 110}), 48, color);
}

} // namespace

SandboxStage::SandboxStage(const SandboxScene& scene)
{
    GameObject* camera = GameObject::Create("MainCamera");
    camera->SetTag("MainCamera");
    // With the half height of 56 set below, the view spans y from -34 to 78, most of it above the
    // floor's middle at y 0.
    camera->transform().SetPosition({0.0f, 22.0f});
    // Half the view's height: a portrait view then shows the floor from wall to wall.
    camera->AddComponent<engine::Camera2D>()->orthographicSize = 56.0f;

    GameObject* directorObject = GameObject::Create("SandboxDirector");
    // Made before the buttons, whose handlers take a handle to it.
    m_director = directorObject->AddComponent<SandboxDirector>();
    m_director->sceneName = scene.name;

    // Has to exist before the first Note, which places its text on it.
    m_canvas = &UiFactory::CreateCanvas("Canvas", 10)->gameObject();
    engine::Text* caption = UiFactory::CreateText(
        m_canvas, "Caption", "SANDBOX: " + scene.name, 72, UiLayout::At({0.5f, 1.0f}, {1040, 110}, {0, -80}));
    caption->color = kInk;
    Note(scene.summary);
    Note("R restart   N next   P previous");

    // The buttons hold handles: a click after a reload finds the new scene's director, not a freed one.
    const engine::Ref<SandboxDirector> director(m_director);
    StepButton(m_canvas, "BtnPrevious", "< PREV", -350, Color::Hex(0x90CAF9))->onClick.Add([director] {
        if (director) {
            director->Previous();
        }
    });
    StepButton(m_canvas, "BtnRestart", "RESTART", 0, Color::Hex(0xFFCC80))->onClick.Add([director] {
        if (director) {
            director->Restart();
        }
    });
    StepButton(m_canvas, "BtnNext", "NEXT >", 350, Color::Hex(0x90CAF9))->onClick.Add([director] {
        if (director) {
            director->Next();
        }
    });
}

engine::Text* SandboxStage::Note(const std::string& text)
{
    // The count rises here, so the position uses the old number and the object's name the new one.
    // The constructor takes -180 and -244, and a scene's own first note becomes Note3 at -308.
    const float y = -180.0f - 64.0f * static_cast<float>(m_notes++);
    engine::Text* note = UiFactory::CreateText(
        m_canvas, "Note" + std::to_string(m_notes), text, 40, UiLayout::At({0.5f, 1.0f}, {1040, 64}, {0, y}));
    note->color = kInk;
    return note;
}

engine::GameObject* SandboxStage::Floor(float degrees)
{
    // Stored before the FloorY calls below, which read both fields.
    m_floorDegrees = degrees;
    m_hasFloor = true;
    const float left = FloorY(-kHalfWidth);
    const float right = FloorY(kHalfWidth);
    // Taken from the lower end, so the slab keeps its full depth there whichever way it slopes.
    const float bottom = std::min(left, right) - kSlabDepth;
    // Corners run counter-clockwise from the top right, as they do for both walls. The walls'
    // inner faces meet the floor's ends and reach down to its bottom, leaving no gap at the
    // corners.
    GameObject* floor
        = GroundPiece("Floor", {{kHalfWidth, right}, {-kHalfWidth, left}, {-kHalfWidth, bottom}, {kHalfWidth, bottom}});
    // Walls as tall as anything flies, so a blast cannot throw the body out of the scene.
    GroundPiece("WallLeft",
        {{-kHalfWidth, kWallHeight}, {-kHalfWidth - kWallThickness, kWallHeight},
            {-kHalfWidth - kWallThickness, bottom}, {-kHalfWidth, bottom}});
    GroundPiece("WallRight",
        {{kHalfWidth + kWallThickness, kWallHeight}, {kHalfWidth, kWallHeight}, {kHalfWidth, bottom},
            {kHalfWidth + kWallThickness, bottom}});
    return floor;
}

float SandboxStage::FloorY(float x) const
{
    // The surface is a line through the origin, rising to the right for positive degrees: at 20
    // degrees, x = 10 gives about 3.64. The angle must stay well short of 90, where the tangent
    // grows without bound.
    return m_hasFloor ? x * std::tan(m_floorDegrees * engine::Mathf::kDeg2Rad) : 0.0f;
}

engine::GameObject* SandboxStage::Place(const std::string& templateName, engine::Vector2 position, float degrees)
{
    const auto* source = engine::AssetDatabase::Instance().Load<engine::Template>(templateName);
    if (source == nullptr) {
        engine::Debug::LogError("sandbox: the template " + templateName + " could not be loaded");
        // Callers get null for a template that cannot be loaded and must check before using the
        // result.
        return nullptr;
    }
    return engine::Instantiate(source, position, degrees);
}

engine::GameObject* SandboxStage::OnFloor(const std::string& templateName, float x, float depth)
{
    const float radians = m_floorDegrees * engine::Mathf::kDeg2Rad;
    // Unit vector pointing out of the floor. Depth is measured along it and not straight down: at
    // 30 degrees, x = 10 and depth 2, the surface point (10, 5.77) becomes about (11, 4.04). A
    // negative depth raises the object off the floor.
    const Vector2 normal{-std::sin(radians), std::cos(radians)};
    const Vector2 surface{x, FloorY(x)};
    return Place(templateName, surface - normal * depth, m_floorDegrees);
}

engine::GameObject* SandboxStage::Ragdoll(float x, float lift)
{
    // Lift is added straight up and the body is not turned with the slope.
    m_ragdoll = Place("ragdoll/normal", {x, FloorY(x) + lift}, 0.0f);
    // If loading failed this is empty, and the director's Start then schedules no release.
    m_director->ragdoll = m_ragdoll;
    return m_ragdoll;
}

void SandboxStage::Push(engine::Vector2 impulse, float delaySeconds)
{
    // Nothing moves yet. Both values must be in place before the director's Start, which reads the
    // delay.
    m_director->pushImpulse = impulse;
    m_director->pushDelay = delaySeconds;
}
