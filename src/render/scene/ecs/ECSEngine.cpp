/*
 * Implements the ownership rules of entities and their components. A pool tracks each slot it
 * hands out, an entity marks in a bit mask which components it made itself, and destroying an
 * entity returns just those to their pools. Whatever is still live when a store ends is destroyed
 * by its pools. The render and animation entities share this code but not their stores.
 */
#include "render/scene/ecs/ECSEngine.h"

#include <algorithm>

namespace tarn::_3d {

EventManager::~EventManager()
{
    for (auto& [object, destroy] : mOwned)
        destroy(object);
}

EventManager::EventSignal& EventManager::addSignal()
{
    // Each signal is allocated separately, so references returned earlier stay valid when the
    // vector grows.
    mSignals.push_back(std::make_unique<EventSignal>());
    return *mSignals.back();
}

ComponentPool::ComponentPool(std::size_t elementSize, Destroy destroy) : mPool(elementSize), mDestroy(destroy) {}

ComponentPool::~ComponentPool()
{
    for (void* slot : mLive)
        mDestroy(slot);
}

void* ComponentPool::allocate()
{
    void* slot = mPool.allocate();
    // The slot counts as live from here on, so the caller must construct a component in it before
    // the pool ends or releases it.
    mLive.push_back(slot);
    return slot;
}

void ComponentPool::release(void* slot)
{
    auto found = std::find(mLive.begin(), mLive.end(), slot);
    if (found == mLive.end())
        return;
    *found = mLive.back();
    // The last entry has taken the released one's place: releasing a from {a, b, c} leaves {c, b}.
    // A slot not listed is ignored, so a second release does nothing.
    mLive.pop_back();
    mDestroy(slot);
    mPool.deallocate(slot);
}

EntityStore::~EntityStore()
{
    // The pools destroy every live component, own or shared, after the entities are gone.
    for (Entity* entity : entities)
        delete entity;
    entities.clear();
}

void* Entity::component(std::size_t id) const
{
    auto found = mComponents.find(id);
    return found == mComponents.end() ? nullptr : found->second;
}

void Entity::remove(std::size_t id)
{
    mComponents.erase(id);
    // Shifting a 64-bit mask by 64 or more is undefined, so larger ids have no bits.
    if (id < 64) {
        mMask &= ~bit(id);
        mOwned &= ~bit(id);
    }
}

void Entity::releaseOwned()
{
    if (mStore == nullptr)
        return;
    for (auto& [id, component] : mComponents) {
        if (id >= 64 || (mOwned & bit(id)) == 0)
            continue;
        auto pool = mStore->pools.find(id);
        if (pool != mStore->pools.end())
            pool->second->release(component);
    }
    mComponents.clear();
    mMask = 0;
    mOwned = 0;
}

ECSEngine::~ECSEngine() = default;

Entity* ECSEngine::createEntity()
{
    auto* entity = new Entity(this, &mStore);
    mStore.entities.push_back(entity);
    return entity;
}

void ECSEngine::destroyEntity(Entity* entity)
{
    destroyIn(mStore, entity);
}

Entity* ECSEngine::createAnimationEntity()
{
    auto* entity = new Entity(this, &mAnimations);
    mAnimations.entities.push_back(entity);
    return entity;
}

void ECSEngine::destroyAnimationEntity(Entity* entity)
{
    destroyIn(mAnimations, entity);
}

void ECSEngine::destroyIn(EntityStore& store, Entity* entity)
{
    auto found = std::find(store.entities.begin(), store.entities.end(), entity);
    if (found == store.entities.end())
        return;
    store.entities.erase(found);
    // Must precede the delete, because the entity's destructor returns nothing to the pools.
    entity->releaseOwned();
    delete entity;
}

void ECSEngine::addSystem(System* system)
{
    if (system == nullptr)
        return;
    const int index = static_cast<int>(mSystems.size());
    if (!mSystems.emplace(index, system).second)
        return;
    // Set before setup, so that a system can already reach its engine there.
    system->mEngine = this;
    system->setup(mEventManager);
}

} // namespace tarn::_3d
