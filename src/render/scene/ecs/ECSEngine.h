#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <new>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "core/AsyncMessageBus.h"
#include "core/MemoryPool.h"
#include "core/Signal.h"
#include "render/scene/ecs/TypeIndexer.h"

namespace tarn::_3d {

class ECSEngine;

// Signals and objects of the engine's events, handed to every system's setup. No system of this
// program subscribes to them; the manager owns and deletes what it is given.
class EventManager {
public:
    using EventSignal = Signal<void(const void*)>;

    EventManager() = default;
    EventManager(const EventManager&) = delete;
    EventManager& operator=(const EventManager&) = delete;
    ~EventManager();

    EventSignal& addSignal();
    // Takes the object over; it is deleted with the manager.
    template <typename T>
    T* own(T* object)
    {
        mOwned.emplace_back(object, [](void* o) { delete static_cast<T*>(o); });
        return object;
    }
    std::size_t signalCount() const { return mSignals.size(); }

private:
    std::vector<std::unique_ptr<EventSignal>> mSignals;
    std::vector<std::pair<void*, void (*)(void*)>> mOwned;
};

// The slots of one component type: fixed-size blocks from a memory pool, with the live ones
// remembered so that they are destroyed properly when the pool ends.
class ComponentPool {
public:
    using Destroy = void (*)(void*);

    ComponentPool(std::size_t elementSize, Destroy destroy);
    ComponentPool(const ComponentPool&) = delete;
    ComponentPool& operator=(const ComponentPool&) = delete;
    ~ComponentPool();

    // An uninitialised slot.
    void* allocate();
    // Destroys the component in the slot and gives the slot back.
    void release(void* slot);

    MemoryPool& memory() { return mPool; }
    std::size_t liveCount() const { return mLive.size(); }

private:
    MemoryPool mPool;
    Destroy mDestroy;
    std::vector<void*> mLive;
};

// Entities and the pools of their components. The engine keeps one store for the render thread
// and another for the GUI thread's animation entities, so neither thread ever scans or changes
// what the other one does.
struct EntityStore {
    EntityStore() = default;
    EntityStore(const EntityStore&) = delete;
    EntityStore& operator=(const EntityStore&) = delete;
    ~EntityStore();

    template <typename T>
    ComponentPool& pool()
    {
        const std::size_t id = ComponentTypeIndexer::get<T>();
        auto& slot = pools[id];
        if (!slot)
            slot = std::make_unique<ComponentPool>(sizeof(T), [](void* c) { static_cast<T*>(c)->~T(); });
        return *slot;
    }

    std::unordered_map<std::size_t, std::unique_ptr<ComponentPool>> pools;
    std::vector<class Entity*> entities;
};

// A set of components, at most one of each type, with a bit mask of the types present. The entity
// does not own components it was given by pointer: those belong to whoever handed them out and
// may be shared by several entities (the render components). Components it made in place are its
// own and go back to their pool when the entity is destroyed.
class Entity {
public:
    using Mask = std::uint64_t;

    explicit Entity(ECSEngine* engine, EntityStore* store = nullptr) : mEngine(engine), mStore(store) {}
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;
    ~Entity() = default;

    ECSEngine* engine() const { return mEngine; }
    Mask mask() const { return mMask; }

    // Records the component under T's id, replacing a pointer recorded before.
    template <typename T>
    void add(T* component)
    {
        const std::size_t id = ComponentTypeIndexer::get<T>();
        mComponents[id] = component;
        mMask |= bit(id);
        mOwned &= ~bit(id);
    }

    // T's component reset to T's default: the entity's own one when it has T, otherwise a new slot
    // of the engine's pool of T. Null without an engine.
    template <typename T>
    T* add()
    {
        if (mEngine == nullptr || mStore == nullptr)
            return nullptr;
        const std::size_t id = ComponentTypeIndexer::get<T>();
        if (has(id)) {
            T* existing = static_cast<T*>(mComponents[id]);
            *existing = T{};
            return existing;
        }
        T* component = new (mStore->pool<T>().allocate()) T{};
        mComponents[id] = component;
        mMask |= bit(id);
        mOwned |= bit(id);
        return component;
    }

    template <typename... T>
    bool has() const
    {
        return (has(ComponentTypeIndexer::get<T>()) && ...);
    }
    bool has(std::size_t id) const { return id < 64 && (mMask & bit(id)) != 0; }
    template <typename... Ids>
    bool has(std::size_t first, Ids... more) const
    {
        return has(first) && (has(static_cast<std::size_t>(more)) && ...);
    }

    template <typename T>
    T* component() const
    {
        return static_cast<T*>(component(ComponentTypeIndexer::get<T>()));
    }
    void* component(std::size_t id) const;

    // Forgets the component; its storage is untouched.
    template <typename T>
    void remove()
    {
        remove(ComponentTypeIndexer::get<T>());
    }
    void remove(std::size_t id);

private:
    friend class ECSEngine;
    static Mask bit(std::size_t id) { return Mask{1} << id; }
    // Gives the components made in place back to their pools.
    void releaseOwned();

    ECSEngine* mEngine;
    EntityStore* mStore;
    std::unordered_map<std::size_t, void*> mComponents;
    Mask mMask = 0;
    Mask mOwned = 0;
};

// The base of the engine's systems. Each owner calls its systems' update itself.
class System {
public:
    System() = default;
    System(const System&) = delete;
    System& operator=(const System&) = delete;
    virtual ~System() = default;
    virtual void setup(EventManager&) {}
    virtual void update(double) {}
    virtual void terminate() {}

    ECSEngine* engine() const { return mEngine; }

private:
    friend class ECSEngine;
    ECSEngine* mEngine = nullptr;
};

struct IndexedSystemCompare {
    bool operator()(int a, int b) const { return a < b; }
};

// The 3D view's entity-component engine: entities with components from per-type pools, the
// registry of systems, the event manager and the message bus from the render thread to the GUI
// thread. The render thread's entities live in one store; the GUI thread's animation entities in
// another, which only the GUI thread touches.
class ECSEngine {
public:
    ECSEngine() = default;
    ECSEngine(const ECSEngine&) = delete;
    ECSEngine& operator=(const ECSEngine&) = delete;
    ~ECSEngine();

    // A new entity without components, appended to the render thread's entities.
    Entity* createEntity();
    // Removes the entity from its list, keeping the order of the others, and deletes it; the
    // components it made in place go back to their pools, shared ones stay.
    void destroyEntity(Entity* entity);

    // The same for the GUI thread's animation entities.
    Entity* createAnimationEntity();
    void destroyAnimationEntity(Entity* entity);

    // Registers the system under the next index and calls its setup; a system is registered once.
    void addSystem(System* system);

    // The render store's pool of T, made on first use.
    template <typename T>
    MemoryPool& pool()
    {
        return mStore.pool<T>().memory();
    }
    // A default component of T from the render store's pool, owned by whoever asked for it (the
    // resource system's shared components).
    template <typename T>
    T* makeComponent()
    {
        return new (mStore.pool<T>().allocate()) T{};
    }
    // Whether a pool for T exists in the render store.
    template <typename T>
    bool hasComponent() const
    {
        return mStore.pools.count(ComponentTypeIndexer::get<T>()) != 0;
    }

    const std::vector<Entity*>& entities() const { return mStore.entities; }
    const std::vector<Entity*>& animationEntities() const { return mAnimations.entities; }
    const std::map<int, System*, IndexedSystemCompare>& systems() const { return mSystems; }
    EventManager& eventManager() { return mEventManager; }
    AsyncMessageBus& messageBus() { return mMessageBus; }

private:
    static void destroyIn(EntityStore& store, Entity* entity);

    EntityStore mStore;
    EntityStore mAnimations;
    std::map<int, System*, IndexedSystemCompare> mSystems;
    EventManager mEventManager;
    AsyncMessageBus mMessageBus;
};

} // namespace tarn::_3d
