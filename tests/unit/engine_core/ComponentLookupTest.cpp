/*
 * Checks that looking up a component by type gives the pointer a dynamic_cast would give. One
 * object carries an Other and a Derived, a second carries only a Base, and they are queried by
 * exact type, const type, base class and interface. ComponentAs then goes through the same idea on
 * a single pointer, null included.
 */
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

namespace {

using engine::Component;
using engine::GameObject;

class Interface {
public:
    virtual ~Interface() = default;
};

class Base : public Component {
    TD_COMPONENT(Base)
};

class Derived final : public Base, public Interface {
    TD_COMPONENT(Derived)
};

class Other final : public Component {
    TD_COMPONENT(Other)
};

// Lookups by a final type compare type_infos by address; they must find exactly what
// dynamic_cast finds, for the final types themselves, their bases and the interfaces they add.
TEST(ComponentLookup, FindsWhatADynamicCastFinds)
{
    testing_support::TestWorld world;
    GameObject* object = GameObject::Create("Object");
    // Other goes on first, so a lookup that returned the first component without checking its type
    // would fail below.
    object->AddComponent<Other>();
    Derived* derived = object->AddComponent<Derived>();
    Base* base = GameObject::Create("Plain")->AddComponent<Base>();

    EXPECT_EQ(object->GetComponent<Derived>(), derived);
    EXPECT_EQ(object->GetComponent<const Derived>(), derived);
    EXPECT_EQ(object->GetComponent<Base>(), derived) << "a base class";
    // Interface is a second base, so its part of the object has its own address; the static_cast
    // makes the same pointer adjustment the lookup must make.
    EXPECT_EQ(object->GetComponent<Interface>(), static_cast<Interface*>(derived)) << "an interface";
    EXPECT_NE(object->GetComponent<Other>(), nullptr);
    EXPECT_EQ(object->GetComponents<Derived>().size(), 1u);
    EXPECT_EQ(base->gameObject().GetComponent<Derived>(), nullptr) << "a base is not the final type under it";
    EXPECT_EQ(base->gameObject().GetComponent<Other>(), nullptr);

    const Component* asComponent = derived;
    EXPECT_EQ(engine::ComponentAs<Derived>(asComponent), derived);
    EXPECT_EQ(engine::ComponentAs<Other>(asComponent), nullptr);
    EXPECT_EQ(engine::ComponentAs<Derived>(static_cast<Component*>(nullptr)), nullptr);
}

} // namespace
