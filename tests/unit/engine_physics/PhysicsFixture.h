#pragma once

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

/// A small physics scene in a few lines: a fresh engine with physics, a floor, bodies, simulate.
class PhysicsTest : public ::testing::Test {
protected:
    testing_support::TestWorld world;
    engine::PhysicsWorld& physics = engine::AddPhysics(world.Engine());

    /// A static slab whose top face is at height `top`.
    engine::GameObject* CreateFloor(float top = 0.0f, float width = 400.0f, int layer = 0)
    {
        engine::GameObject* floor = engine::GameObject::Create("Floor");
        floor->SetLayer(layer);
        floor->transform().SetPosition({0.0f, top - 5.0f});
        floor->AddComponent<engine::BoxCollider2D>()->SetSize({width, 10.0f});
        return floor;
    }

    /// A dynamic box of `size` world units centred at `position`.
    engine::Rigidbody2D* CreateBox(const std::string& name, engine::Vector2 position, engine::Vector2 size = {10, 10},
        float mass = 1.0f, int layer = 0)
    {
        engine::GameObject* object = engine::GameObject::Create(name);
        object->SetLayer(layer);
        object->transform().SetPosition(position);
        auto* body = object->AddComponent<engine::Rigidbody2D>();
        body->SetMass(mass);
        object->AddComponent<engine::BoxCollider2D>()->SetSize(size);
        return body;
    }

    /// A box with no body: static geometry.
    engine::GameObject* CreateWall(
        const std::string& name, engine::Vector2 position, engine::Vector2 size, int layer = 0)
    {
        engine::GameObject* object = engine::GameObject::Create(name);
        object->SetLayer(layer);
        object->transform().SetPosition(position);
        object->AddComponent<engine::BoxCollider2D>()->SetSize(size);
        return object;
    }

    void Simulate(double seconds) { world.Step(seconds); }
};

/// Records every contact callback its object receives, with what the handler saw.
class ContactRecorder final : public engine::Component {
    TD_COMPONENT(ContactRecorder)

public:
    struct Entry {
        bool enter = true;
        std::string other;
        std::vector<engine::ContactPoint2D> contacts;
        engine::Vector2 relativeVelocity;
        engine::Vector2 ownVelocity; ///< this object's body velocity read inside the handler
        engine::Vector2 ownPosition; ///< this object's Transform position read inside the handler
    };

    void OnCollisionEnter2D(const engine::Collision2D& collision) override { Record(true, collision); }
    void OnCollisionExit2D(const engine::Collision2D& collision) override { Record(false, collision); }
    void OnTriggerEnter2D(engine::Collider2D* other) override
    {
        triggers.push_back("enter " + other->gameObject().Name());
    }
    void OnTriggerExit2D(engine::Collider2D* other) override
    {
        triggers.push_back("exit " + other->gameObject().Name());
    }

    std::vector<Entry> entries;
    std::vector<std::string> triggers;

private:
    void Record(bool enter, const engine::Collision2D& collision)
    {
        Entry entry;
        entry.enter = enter;
        entry.other = collision.gameObject->Name();
        entry.contacts = collision.contacts;
        entry.relativeVelocity = collision.relativeVelocity;
        if (auto* body = gameObject().GetComponentInParent<engine::Rigidbody2D>()) {
            entry.ownVelocity = body->Velocity();
        }
        entry.ownPosition = transform().Position();
        entries.push_back(entry);
    }
};
