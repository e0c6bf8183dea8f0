#pragma once

#include <chrono>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "render/engine/EngineTestSupport.h"
#include "render/scene/ecs/CameraSystem.h"
#include "render/scene/ecs/RenderSystem.h"
#include "render/scene/images/BitmapImage.h"
#include "render/scene/techniques/RenderTechnique.h"

// A whole frame of the 3D view on the GL device: the camera system and the render system over an
// engine, drawing into a 512 x 512 target that stands for the view's framebuffer.
namespace tarn::_3d::test {

// Triangles with a normal per point and, when given, texture coordinates.
class ShadedMesh : public Mesh<float> {
public:
    ShadedMesh() = default;

    void addTriangle(glm::vec3 a, glm::vec3 b, glm::vec3 c)
    {
        const glm::vec3 n = glm::normalize(glm::cross(b - a, c - a));
        for (const glm::vec3& p : {a, b, c}) {
            mPoints.push_back(p);
            mNormals.push_back(n);
            mTexcrds.push_back({p.x, p.y});
        }
    }
    // Two counter-clockwise triangles of the four corners in order.
    void addQuad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d)
    {
        addTriangle(a, b, c);
        addTriangle(a, c, d);
    }

    std::vector<std::uint8_t> vertexData() const override { return bytes(mPoints); }
    std::vector<std::uint8_t> normalData() const override { return bytes(mNormals); }
    std::vector<std::uint8_t> texcrdData() const override { return bytes(mTexcrds); }
    std::uint32_t pointCount() const override { return static_cast<std::uint32_t>(mPoints.size()); }
    MeshInfo info() const override { return MeshInfo(false, true, true, false); }
    AABBox3T<float> computeAABB() const override
    {
        AABBox3T<float> box;
        for (const glm::vec3& p : mPoints)
            box.extend(p);
        return box;
    }
    BSphere3T<float> computeBS() const override { return {}; }

    std::vector<glm::vec3> mPoints;
    std::vector<glm::vec3> mNormals;
    std::vector<glm::vec2> mTexcrds;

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

// The faces of the axis-aligned box about the centre, wound counter-clockwise seen from outside;
// the face whose outward normal is `without` (a unit axis) is left out when given.
inline ShadedMesh boxMesh(glm::vec3 centre, glm::vec3 half, std::optional<glm::vec3> without = std::nullopt)
{
    ShadedMesh mesh;
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {-1.0f, 1.0f}) {
            glm::vec3 n(0.0f);
            n[axis] = sign;
            if (without && *without == n)
                continue;
            const int u = (axis + 1) % 3;
            const int v = (axis + 2) % 3;
            glm::vec3 du(0.0f), dv(0.0f);
            du[u] = half[u];
            dv[v] = half[v];
            const glm::vec3 c = centre + n * half;
            // u x v = n for sign +1; swap for -1.
            if (sign < 0.0f)
                std::swap(du, dv);
            mesh.addQuad(c - du - dv, c + du - dv, c + du + dv, c - du + dv);
        }
    }
    return mesh;
}

// A technique of the given pass objects (owned by the test, so they go with the device), each
// with a block of its own class.
class TestTechnique : public RenderTechnique {
public:
    template <typename... Pass>
    explicit TestTechnique(std::shared_ptr<Pass>... passes)
        : RenderTechnique({std::shared_ptr<RenderPass>(passes)...}, new TechniqueParams({passes->createParams()...}))
    {
    }
    RenderTechnique* clone() const override { return nullptr; }
    std::shared_ptr<TechniqueParams> createParams() const override { return nullptr; }

    // Sets the value on block k.
    template <typename T>
    void set(std::size_t k, const std::string& name, const T& value)
    {
        mParams->passParams().at(k)->set(name, Any(value));
    }
};

class SceneTest : public EngineTest {
protected:
    static constexpr uint32_t viewSize = 512;

    void SetUp() override;
    void TearDown() override;

    // A camera entity at the eye looking at the target (up +y), with its viewport and world.
    Entity* addCamera(glm::vec3 eye, glm::vec3 target, RenderViewport viewport, bool orthographic = false,
                      float fieldOfView = 1.0471976f, std::uint8_t world = 0, float nearPlane = 1.0f,
                      float farPlane = 100.0f);
    // An entity showing the mesh with the technique, seen by the cameras its sphere meets.
    Entity* addModel(const Mesh<float>& mesh, TestTechnique& technique, glm::vec3 translation = glm::vec3(0.0f),
                     std::uint8_t world = 0, float radius = 1.0e6f);
    // The technique, kept until the device goes.
    template <typename... Pass>
    TestTechnique& technique(std::shared_ptr<Pass>... passes)
    {
        techniques.push_back(std::make_unique<TestTechnique>(std::move(passes)...));
        return *techniques.back();
    }
    // Uploads the image once and gives its texture set (slot 0, "TexSampler").
    void useTexture(Entity* entity, const Image& image);

    // Camera and render systems, then the view's pixels.
    Picture frame();
    // Uploads the mesh's arrays once their build aside is done, as the renderer does between
    // frames, waiting for it for at most `limit`; whether it was done (or there was none).
    bool finishMeshBuild(const Mesh<float>& mesh, std::chrono::milliseconds limit = std::chrono::seconds(60));

    CameraSystem cameras;
    std::optional<RenderSystem> renderer;
    std::unique_ptr<RenderTarget> view;
    std::vector<std::unique_ptr<TestTechnique>> techniques;
    std::vector<std::unique_ptr<std::vector<RenderCachedImage>>> textureLists;
    // A white matcap: shading then gives the colour times one plus the ambient light.
    std::unique_ptr<BitmapImage> whiteMatcap;
};

// Pixels whose colour differs from the colour by more than the tolerance on any channel.
bool near(const Rgba8& a, const Rgba8& b, int tolerance);

} // namespace tarn::_3d::test
