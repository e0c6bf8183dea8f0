/*
 * Checks the entity engine from the bottom up: type ids, then components in their pools, then
 * entities, systems and the keys that sort render batches. An id from ComponentTypeIndexer picks
 * the bit in an entity's mask that says whether it has that component, while the component itself
 * sits in a pool of the engine. Many tests therefore read used() of a pool before and after a
 * step, to tell a reused slot from a new one or a returned component from one left alone.
 * Animation entities have a list and pools apart from the others.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "render/scene/ecs/Components.h"
#include "render/scene/ecs/ECSEngine.h"
#include "render/scene/ecs/RenderComponents.h"

namespace tarn::_3d {
namespace {

struct Alpha {
    int value = 7;
};
struct Beta {
    double value = 2.5;
};

TEST(EntityEngine, ComponentTypesGetDistinctStableIds)
{
    const std::size_t alpha = ComponentTypeIndexer::get<Alpha>();
    const std::size_t beta = ComponentTypeIndexer::get<Beta>();
    EXPECT_NE(alpha, beta);
    EXPECT_EQ(ComponentTypeIndexer::get<Alpha>(), alpha);
    // An id is the shift that makes a type's bit in the entity mask, so it has to stay below 64.
    EXPECT_LT(alpha, 64u);
    EXPECT_LT(beta, 64u);
}

// Each number makes a distinct type, which gives the test as many types as it wants without
// writing them out.
template <int N>
struct Numbered {};

// Asks for an id for each Numbered type from 0 upwards and counts the refusals. The fold over the
// comma operator runs strictly from left to right, so on the first run the ids follow the numbers.
template <std::size_t... N>
int countRefusals(std::index_sequence<N...>)
{
    int refused = 0;
    auto ask = [&refused](auto request) {
        try {
            request();
        } catch (const std::out_of_range& error) {
            EXPECT_STREQ(error.what(), "The number of maximum component types are exceeded!");
            ++refused;
        }
    };
    (ask([] { return TypeIndexer<7>::get<Numbered<static_cast<int>(N)>>(); }), ...);
    return refused;
}

TEST(EntityEngine, The65thTypeOfAFamilyIsRefusedAndStaysWithoutId)
{
    // A family of its own, so the component ids of the other tests stay free.
    EXPECT_EQ(countRefusals(std::make_index_sequence<66>()), 2);
    // The refused type asks again and is refused again: it never got an id.
    EXPECT_THROW(TypeIndexer<7>::get<Numbered<65>>(), std::out_of_range);
    // Numbered<3> was the fourth type to ask and so has id 3. The refusals have not disturbed ids
    // already given.
    EXPECT_EQ(TypeIndexer<7>::get<Numbered<3>>(), 3u);
}

TEST(EntityEngine, InPlaceAddResetsAnExistingComponentWithoutANewSlot)
{
    ECSEngine engine;
    Entity* entity = engine.createEntity();
    Alpha* first = entity->add<Alpha>();
    ASSERT_NE(first, nullptr);
    // Any value but the default 7 will do: it shows below that the second add resets the component
    // and does not merely return it.
    first->value = 99;
    const std::size_t used = engine.pool<Alpha>().used();
    Alpha* again = entity->add<Alpha>();
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->value, 7);
    EXPECT_EQ(engine.pool<Alpha>().used(), used);
    EXPECT_TRUE(engine.hasComponent<Alpha>());

    // An entity without an engine has no pool to take a component from, so add gives null.
    Entity orphan(nullptr);
    EXPECT_EQ(orphan.add<Alpha>(), nullptr);
}

TEST(EntityEngine, ViewComponentResetFreesItsList)
{
    ECSEngine engine;
    Entity* entity = engine.createEntity();
    auto* view = entity->add<ViewComponent>();
    CameraComponent camera;
    // A hundred entries force an allocation. Clearing a vector keeps its capacity, so the check
    // for capacity 0 below passes only if the reset releases the storage too.
    view->cameras.assign(100, &camera);
    entity->add<ViewComponent>();
    EXPECT_TRUE(view->cameras.empty());
    EXPECT_EQ(view->cameras.capacity(), 0u);
}

TEST(EntityEngine, SharedComponentsSurviveRemovalFromOneEntity)
{
    ECSEngine engine;
    // Made by the engine without an entity, then attached by pointer to both. Removing it from one
    // entity must drop only that entity's hold on it.
    auto* shared = engine.makeComponent<RenderMeshComponent>();
    Entity* a = engine.createEntity();
    Entity* b = engine.createEntity();
    a->add(shared);
    b->add(shared);
    a->add<TransformComponent>();
    a->remove<RenderMeshComponent>();
    EXPECT_FALSE(a->has<RenderMeshComponent>());
    EXPECT_EQ(a->component<RenderMeshComponent>(), nullptr);
    EXPECT_TRUE(b->has<RenderMeshComponent>());
    EXPECT_EQ(b->component<RenderMeshComponent>(), shared);
    // Removing a type that is missing only clears the bit.
    b->remove<Beta>();
    EXPECT_TRUE(b->has<RenderMeshComponent>());

    // Destroying an entity gives its own components back, never the shared ones.
    const std::size_t transforms = engine.pool<TransformComponent>().used();
    const std::size_t meshes = engine.pool<RenderMeshComponent>().used();
    engine.destroyEntity(b);
    engine.destroyEntity(a);
    EXPECT_EQ(engine.pool<TransformComponent>().used(), transforms - 1);
    EXPECT_EQ(engine.pool<RenderMeshComponent>().used(), meshes);
}

TEST(EntityEngine, HasOfSeveralTypesNeedsAllOfThem)
{
    ECSEngine engine;
    Entity* entity = engine.createEntity();
    entity->add<Beta>();
    // The extra parentheses keep the preprocessor from taking the comma between the template
    // arguments for one between macro arguments.
    EXPECT_FALSE((entity->has<Alpha, Beta>()));
    EXPECT_TRUE(entity->has<Beta>());
    entity->add<Alpha>();
    EXPECT_TRUE((entity->has<Alpha, Beta>()));
    EXPECT_TRUE(entity->has(ComponentTypeIndexer::get<Alpha>(), ComponentTypeIndexer::get<Beta>()));
    // The mask has one bit for each type and nothing else: ids 0 and 1, for example, would give 1
    // | 2 = 3.
    EXPECT_EQ(entity->mask(),
              (Entity::Mask{1} << ComponentTypeIndexer::get<Alpha>()) | (Entity::Mask{1} << ComponentTypeIndexer::get<Beta>()));
}

TEST(EntityEngine, DestroyingAnEntityKeepsTheOrderOfTheOthers)
{
    ECSEngine engine;
    Entity* e0 = engine.createEntity();
    Entity* e1 = engine.createEntity();
    Entity* e2 = engine.createEntity();
    Entity* e3 = engine.createEntity();
    engine.destroyEntity(e1);
    // The order counts here: filling the gap with the last entity would give e0, e3, e2 and fail.
    EXPECT_EQ(engine.entities(), (std::vector<Entity*>{e0, e2, e3}));
    // An entity of another list is not touched.
    Entity* animation = engine.createAnimationEntity();
    engine.destroyEntity(animation);
    EXPECT_EQ(engine.animationEntities(), std::vector<Entity*>{animation});
    EXPECT_EQ(engine.entities().size(), 3u);
}

TEST(EntityEngine, AnimationEntitiesUseTheirOwnListAndPools)
{
    ECSEngine engine;
    Entity* animation = engine.createAnimationEntity();
    auto* component = animation->add<AnimationComponent>();
    ASSERT_NE(component, nullptr);
    // signbit also accepts -0.0, which a comparison with zero would not tell from 0.0.
    EXPECT_TRUE(std::signbit(component->elapsed));
    EXPECT_FALSE(static_cast<bool>(component->onStart));
    EXPECT_TRUE(engine.entities().empty());
    // The render thread's pools never saw the animation component.
    EXPECT_FALSE(engine.hasComponent<AnimationComponent>());
    engine.destroyAnimationEntity(animation);
    EXPECT_TRUE(engine.animationEntities().empty());
}

// Counts the calls to setup, to show that addSystem runs it once for a system.
struct CountingSystem : System {
    int setups = 0;
    void setup(EventManager&) override { ++setups; }
};

TEST(EntityEngine, SystemsAreRegisteredOnceInOrder)
{
    ECSEngine engine;
    CountingSystem first;
    CountingSystem second;
    engine.addSystem(&first);
    engine.addSystem(&second);
    EXPECT_EQ(first.engine(), &engine);
    EXPECT_EQ(first.setups, 1);
    ASSERT_EQ(engine.systems().size(), 2u);
    EXPECT_EQ(engine.systems().at(0), &first);
    EXPECT_EQ(engine.systems().at(1), &second);
}

TEST(EntityEngine, DefaultsOfTheSceneComponents)
{
    ECSEngine engine;
    Entity* entity = engine.createEntity();
    const auto* transform = entity->add<TransformComponent>();
    EXPECT_EQ(transform->rotation, glm::mat3(1.0f));
    // The default scale is zero, not one: until it is set, the model matrix maps every point onto
    // the translation.
    EXPECT_EQ(transform->scale, glm::vec3(0.0f));
    const auto* projection = entity->add<ProjectionComponent>();
    EXPECT_FLOAT_EQ(projection->nearPlane, 0.01f);
    EXPECT_FLOAT_EQ(projection->farPlane, 1000.0f);
    const auto* viewport = entity->add<ViewportComponent>();
    EXPECT_EQ(viewport->width, 1.0f);
    const auto* camera = entity->add<CameraComponent>();
    EXPECT_EQ(camera->viewProjection, glm::mat4(1.0f));
    EXPECT_EQ(camera->order, 0);
}

TEST(EntityEngine, ModelMatrixIsTranslationRotationScale)
{
    TransformComponent transform;
    transform.rotation = glm::mat3(glm::vec3(0, 1, 0), glm::vec3(-1, 0, 0), glm::vec3(0, 0, 1)); // 90° about z
    transform.scale = {2.0f, 3.0f, 4.0f};
    transform.translation = {10.0f, 20.0f, 30.0f};
    // The point is scaled to (2, 3, 4), turned to (-3, 2, 4) and then moved to (7, 22, 34).
    // Turning before scaling would give (8, 23, 34) instead. The numbers are small integers, so
    // exact comparison works.
    const glm::vec4 p = composeModelMatrix(transform) * glm::vec4(1.0f, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(p, glm::vec4(10.0f - 3.0f, 20.0f + 2.0f, 34.0f, 1.0f));
}

TEST(RenderBatchKey, OrdersByCameraOrderThenCameraHudLayerAndPass)
{
    // Both cameras come from one array, so their addresses have a defined order. The pass
    // addresses are made up and only compared, never followed.
    CameraComponent cameras[2];
    auto* passA = reinterpret_cast<RenderPass*>(0x1000);
    auto* passB = reinterpret_cast<RenderPass*>(0x2000);
    const RenderBatchKey base{0, &cameras[1], true, 200, passB, nullptr, nullptr};

    RenderBatchKey cube = base;
    // The camera, HUD flag and layer set below would each sort this key first, yet the higher
    // camera order puts it last.
    cube.cameraOrder = 255;
    cube.camera = &cameras[0];
    cube.hud = false;
    cube.layerId = 0;
    EXPECT_LT(base, cube);

    RenderBatchKey noHud = base;
    noHud.hud = false;
    // The higher layer must not matter, because the HUD flag is compared before it.
    noHud.layerId = 250;
    EXPECT_LT(noHud, base);

    RenderBatchKey lowerLayer = base;
    lowerLayer.layerId = 1;
    lowerLayer.pass = passB;
    EXPECT_LT(lowerLayer, base);

    RenderBatchKey otherPass = base;
    otherPass.pass = passA;
    EXPECT_LT(otherPass, base);
    EXPECT_NE(otherPass, base);

    RenderBatchKey same = base;
    EXPECT_EQ(same, base);
    // Neither key sorts before the other, as a strict ordering demands of equal keys.
    EXPECT_FALSE(same < base || base < same);
}

TEST(RenderCachedImage, NamesCompareByLetterCase)
{
    // Stand-alone addresses that are only compared, so no real image or sampler is needed.
    auto* image = reinterpret_cast<RenderImage*>(0x10);
    auto* sampler = reinterpret_cast<RenderSampler*>(0x20);
    const RenderCachedImage a{image, sampler, "TexSampler"};
    EXPECT_EQ(a, (RenderCachedImage{image, sampler, "TexSampler"}));
    EXPECT_NE(a, (RenderCachedImage{image, sampler, "texsampler"}));
    EXPECT_NE(a, (RenderCachedImage{image, nullptr, "TexSampler"}));
}

} // namespace
} // namespace tarn::_3d
