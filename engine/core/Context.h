#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <typeinfo>
#include <utility>
#include <vector>

namespace engine {

class AssetDatabase;
class Engine;

/// One object of each type, keyed by the type: how the engine's modules, the platform's services
/// and their stand-ins reach what a run holds without a slot of their own. Lookups and changes
/// are safe from any thread (a service's worker may look up while the main thread registers).
/// Objects are destroyed in the reverse of the order they were first registered, one at a time,
/// each while the older ones are still registered: what a service needs when it goes away (the
/// event pump it cancels its posts on) is registered before it, so it is still there.
class ServiceRegistry {
public:
    ServiceRegistry() = default;
    /// Tears down as `Clear` does.
    ~ServiceRegistry();
    ServiceRegistry(const ServiceRegistry&) = delete;
    ServiceRegistry& operator=(const ServiceRegistry&) = delete;

    /// The object registered for T, or nullptr.
    template <class T> T* Find() const { return static_cast<T*>(FindPointer(typeid(T))); }
    /// As `Find`, shared: the object stays alive while the caller holds it, replaced or not.
    template <class T> std::shared_ptr<T> FindShared() const { return std::static_pointer_cast<T>(FindAny(typeid(T))); }
    /// Registers `object` for T in place of any earlier one (which is destroyed once nobody else
    /// holds it, outside the registry's lock); nullptr unregisters. A replacement keeps the
    /// first one's place in the teardown order.
    template <class T> void Set(std::shared_ptr<T> object) { SetAny(typeid(T), std::move(object)); }
    /// The object registered for T; when there is none, the one `make` returns is registered
    /// and returned. `make` runs outside the lock, so it may look up or register others.
    template <class T, class Make> T& GetOr(Make&& make)
    {
        if (void* found = FindPointer(typeid(T))) {
            return *static_cast<T*>(found);
        }
        std::shared_ptr<T> made = std::forward<Make>(make)();
        return *static_cast<T*>(AddIfAbsent(typeid(T), std::move(made)).get());
    }
    /// The object registered for T, made with T's default constructor when there is none.
    template <class T> T& Get()
    {
        return GetOr<T>([] { return std::make_shared<T>(); });
    }
    /// The object registered for T, or nullptr when there is none, as a shared handle; with
    /// `make`, as `GetOr`.
    template <class T, class Make> std::shared_ptr<T> GetSharedOr(Make&& make)
    {
        GetOr<T>(std::forward<Make>(make));
        return FindShared<T>();
    }

    /// Destroys every object, newest registration first (see the class comment).
    void Clear();
    /// How many objects are registered.
    std::size_t Count() const;

private:
    struct Entry {
        const std::type_info* type;
        std::shared_ptr<void> object;
    };

    std::shared_ptr<void> FindAny(const std::type_info& type) const;
    /// As FindAny, without taking a share of the object (no reference count changes hands).
    void* FindPointer(const std::type_info& type) const;
    void SetAny(const std::type_info& type, std::shared_ptr<void> object);
    std::shared_ptr<void> AddIfAbsent(const std::type_info& type, std::shared_ptr<void> object);

    mutable std::mutex m_mutex;
    std::vector<Entry> m_entries; ///< in the order of first registration
};

/// Everything one run of the engine holds that is not an object of a scene: the asset database,
/// the engine that is current, and a registry of the rest (the store the app attached, the
/// services and their event pump, the application's settings, randomness, key state). The app
/// makes one for the life of the process and makes it current (`ScopedContext`); each test gets
/// a fresh one, so nothing one test sets is seen by the next.
///
/// Teardown order: the registry (newest registration first), then the asset database. Engines
/// are not owned here: each must be gone before the context it was made in.
class Context {
public:
    Context();
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    /// The current context. Illegal when none is current (logs and aborts): a program makes its
    /// context before anything of the engine's.
    static Context& Current();
    /// The current context, or nullptr.
    static Context* CurrentOrNull();

    ServiceRegistry& Services() { return m_services; }
    AssetDatabase& Assets() { return *m_assets; }

    /// The engine made newest in this context and still alive (or made current by a
    /// `ScopedCurrentEngine`); nullptr when none is. Engines set it themselves.
    Engine* CurrentEngine() const { return m_engine; }
    void SetCurrentEngine(Engine* engine) { m_engine = engine; }

private:
    friend class ScopedContext;

    std::unique_ptr<AssetDatabase> m_assets;
    ServiceRegistry m_services; ///< declared after the assets: torn down before them
    Engine* m_engine = nullptr;
};

/// Makes `context` current for as long as the scope lives, then puts back the one that was
/// current (or none). Scopes nest. Main thread only; a context must outlive its scopes.
class ScopedContext {
public:
    explicit ScopedContext(Context& context);
    ~ScopedContext();
    ScopedContext(const ScopedContext&) = delete;
    ScopedContext& operator=(const ScopedContext&) = delete;

private:
    Context* m_previous;
};

} // namespace engine
