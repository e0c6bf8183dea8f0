#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "render/device/RenderTestSupport.h"
#include "render/scene/ecs/Components.h"
#include "render/scene/ecs/ECSEngine.h"
#include "render/scene/ecs/ResourceSystem.h"
#include "render/scene/meshes/Mesh.h"
#include "render/scene/params/MaterialPassParams.h"
#include "render/scene/techniques/DefaultRenderPass.h"

// What the engine tests share: a mesh with exactly the arrays a test gives it, entities that show
// a mesh, and a device test with the resource system and a command list.
namespace tarn::_3d::test {

class TestMesh : public Mesh<float> {
public:
    TestMesh(std::vector<glm::vec3> points, std::vector<std::uint32_t> indices = {})
        : mPoints(std::move(points)), mIndices(std::move(indices))
    {
    }

    std::vector<std::uint8_t> vertexData() const override { return bytes(mPoints); }
    std::vector<std::uint8_t> indexData() const override { return bytes(mIndices); }
    std::uint32_t pointCount() const override { return static_cast<std::uint32_t>(mPoints.size()); }
    std::uint32_t indexCount() const override { return static_cast<std::uint32_t>(mIndices.size()); }
    MeshInfo info() const override { return MeshInfo(false, false, false, !mIndices.empty()); }
    AABBox3T<float> computeAABB() const override { return {}; }
    BSphere3T<float> computeBS() const override { return {}; }

    std::vector<glm::vec3> mPoints;
    std::vector<std::uint32_t> mIndices;

private:
    template <typename T>
    static std::vector<std::uint8_t> bytes(const std::vector<T>& values)
    {
        std::vector<std::uint8_t> out(values.size() * sizeof(T));
        if (!out.empty())
            std::memcpy(out.data(), values.data(), out.size());
        return out;
    }
};

// Two counter-clockwise triangles over the rectangle in the plane z = 0.
inline std::vector<glm::vec3> quadPoints(float x0, float y0, float x1, float y1)
{
    return {{x0, y0, 0.0f}, {x1, y0, 0.0f}, {x1, y1, 0.0f}, {x0, y0, 0.0f}, {x1, y1, 0.0f}, {x0, y1, 0.0f}};
}

// A pass that keeps every default but the two a concrete pass must give.
class GreyPass : public DefaultRenderPass {
public:
    std::shared_ptr<PassParams> createParams() const override { return std::make_shared<EmptyPassParams>(); }
    std::uint8_t layerId() const override { return 1; }
};

class EngineTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        mList = device().createCommandList();
        mResources.emplace();
        engine.addSystem(&*mResources);
        mResources->init(&device(), mList);
    }

    void TearDown() override
    {
        // Device copies go before the device does.
        mResources.reset();
        delete mList;
        DeviceTest::TearDown();
    }

    // An entity at the identity transform showing the mesh.
    Entity* show(RenderMeshComponent* mesh)
    {
        Entity* entity = engine.createEntity();
        auto* transform = entity->add<TransformComponent>();
        transform->scale = glm::vec3(1.0f);
        entity->add(mesh);
        return entity;
    }

    // Records a list that clears the target and runs the draw, submits it and reads the colours.
    Picture drawInto(RenderTarget& target, const std::function<void(RenderCommandList&)>& draw)
    {
        submitCommands(device(), [&](RenderCommandList& list) {
            beginTarget(list, target);
            clearColor(list, target, clearValue);
            clearDepthStencil(list, target);
            draw(list);
        });
        return target.readColor();
    }

    const std::array<float, 4> clearValue{0.0f, 0.0f, 0.25f, 1.0f};
    ResourceSystem& resources() { return *mResources; }

    ECSEngine engine;
    std::optional<ResourceSystem> mResources;
    RenderCommandList* mList = nullptr;
    CameraComponent camera;
};

} // namespace tarn::_3d::test
