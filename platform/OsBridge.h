#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

class BridgeObject;
using BridgeObjectPtr = std::shared_ptr<BridgeObject>;
/// An argument or result of a bridge call: nothing, a bool, an int, a string or an object.
using BridgeValue = std::variant<std::monostate, bool, int, std::string, BridgeObjectPtr>;

/// An object of the OS runtime as the bridge hands it out: its class and what it was made with.
class BridgeObject {
public:
    BridgeObject(std::string className, std::vector<BridgeValue> arguments)
        : m_className(std::move(className))
        , m_arguments(std::move(arguments))
    {
    }
    const std::string& ClassName() const { return m_className; }
    const std::vector<BridgeValue>& Arguments() const { return m_arguments; }

private:
    std::string m_className;
    std::vector<BridgeValue> m_arguments;
};

/// The bridge to the OS runtime that a mobile build talks through (static fields, objects,
/// method calls with typed results). Main thread only. Releasing an object is dropping its
/// pointer.
class OsBridge {
public:
    /// The engine's player activity class, whose static field `currentActivity` is the running
    /// activity.
    static constexpr const char* kPlayerClass = "org.tumbledown.engine.PlayerActivity";

    virtual ~OsBridge() = default;

    static OsBridge& Instance();
    static void SetInstance(std::shared_ptr<OsBridge> instance);

    /// A static field of `className` that holds an object; nullptr when unknown.
    virtual BridgeObjectPtr GetStatic(std::string_view className, std::string_view field) = 0;
    /// A new object of `className`.
    virtual BridgeObjectPtr NewObject(std::string_view className, std::vector<BridgeValue> arguments) = 0;
    /// Calls `method` on `target`; an unknown call logs a warning and returns nothing.
    virtual BridgeValue Call(const BridgeObjectPtr& target, std::string_view method, std::vector<BridgeValue> arguments)
        = 0;

    /// `Call` with the result read as T, or `fallback` when it has another type.
    template <class T>
    T CallAs(
        const BridgeObjectPtr& target, std::string_view method, std::vector<BridgeValue> arguments, T fallback = T{})
    {
        const BridgeValue result = Call(target, method, std::move(arguments));
        if (const T* value = std::get_if<T>(&result)) {
            return *value;
        }
        return fallback;
    }
};

} // namespace platform
