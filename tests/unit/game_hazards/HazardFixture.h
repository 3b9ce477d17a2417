#pragma once

#include "engine/audio/RegisterAudio.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RegisterPhysics.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/hazards/RegisterHazards.h"
#include "game/play/IHealth_Player.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <string>

/// Stands in for a ragdoll part: the hazards only ask whether an object is one.
class FakeLimb final : public engine::Component, public IHealth_Player {
    TD_COMPONENT(FakeLimb)
};

/// A tiny hazard scene: a headless engine with physics and no gravity, limbs on layer 6, and an
/// effect template whose copies can be counted by name.
class HazardTest : public ::testing::Test {
public:
    static constexpr int kLimbLayer = 6;

    HazardTest()
    {
        physics.SetGravity({0.0f, 0.0f});
        engine::Debug::ClearBuffer();
        engine::RegisterPhysicsComponents();
        engine::RegisterAudioComponents();
        RegisterHazardsComponents();
    }

    /// A free limb: a dynamic box on layer 6 with the limb marker.
    engine::Rigidbody2D* CreateLimb(const std::string& name, engine::Vector2 position, float mass = 2.0f)
    {
        engine::GameObject* object = engine::GameObject::Create(name);
        object->SetLayer(kLimbLayer);
        object->transform().SetPosition(position);
        auto* body = object->AddComponent<engine::Rigidbody2D>();
        body->SetMass(mass);
        object->AddComponent<engine::BoxCollider2D>()->SetSize({1.0f, 1.0f});
        object->AddComponent<FakeLimb>();
        return body;
    }

    /// A static object with a circle collider and the component T.
    template <class T> T* CreateHazardOf(engine::Vector2 position, float radius = 1.0f)
    {
        engine::GameObject* object = engine::GameObject::Create(T::kTypeName);
        object->transform().SetPosition(position);
        object->AddComponent<engine::CircleCollider2D>()->SetRadius(radius);
        return object->AddComponent<T>();
    }

    /// A static block tagged "Ground".
    engine::GameObject* CreateGround(engine::Vector2 position, engine::Vector2 size, const std::string& tag = "Ground")
    {
        engine::GameObject* object = engine::GameObject::Create("Ground");
        object->SetTag(tag);
        object->transform().SetPosition(position);
        object->AddComponent<engine::BoxCollider2D>()->SetSize(size);
        return object;
    }

    /// A contact as the physics would deliver it, from `other`'s side, touching at `point`.
    static engine::Collision2D ContactWith(engine::GameObject& other, engine::Vector2 point = {})
    {
        engine::Collision2D collision;
        collision.gameObject = &other;
        collision.rigidbody = other.GetComponent<engine::Rigidbody2D>();
        collision.contacts.push_back({point, {0.0f, 1.0f}});
        return collision;
    }

    /// Live copies of the effect template.
    static int EffectCount(const std::string& name = "Effect")
    {
        int count = 0;
        for (engine::GameObject* root : engine::Engine::Current().Roots()) {
            count += CountNamed(*root, name);
        }
        return count;
    }
    static int CountNamed(const engine::GameObject& object, const std::string& name)
    {
        int count = object.Name() == name && !object.IsDestroying() ? 1 : 0;
        for (const auto& child : object.Children()) {
            count += CountNamed(*child, name);
        }
        return count;
    }

    testing_support::TestWorld world;
    engine::PhysicsWorld& physics = engine::AddPhysics(world.Engine());
    engine::Template effect{nlohmann::json{{"name", "Effect"}}, "test/effect.json"};
};
