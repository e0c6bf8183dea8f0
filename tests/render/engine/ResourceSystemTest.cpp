#include "render/engine/EngineTestSupport.h"

#include <epoxy/gl.h>

#include <chrono>
#include <sstream>
#include <thread>

#include "render/device/GLRenderResources.h"
#include "render/scene/DdsTestFiles.h"
#include "render/scene/images/BitmapImage.h"
#include "render/scene/meshes/GraphMesh.h"
#include "render/scene/techniques/RenderTechnique.h"

// The resource system on the GL device: one device copy per asset, uploads, re-uploads and
// releases, shared parameter blocks and images.
namespace tarn::_3d::test::resources {
namespace {

using ResourceSystemTest = EngineTest;

constexpr uint32_t size = 128;

TEST_F(ResourceSystemTest, BuffersCarryTheirUsageFlags)
{
    EXPECT_EQ(static_cast<uint32_t>(ResourceSystem::usageFlags(ResourceSystem::BufferUsage::Index)), 4160u);
    EXPECT_EQ(static_cast<uint32_t>(ResourceSystem::usageFlags(ResourceSystem::BufferUsage::Vertex)), 4224u);
    EXPECT_EQ(static_cast<uint32_t>(ResourceSystem::usageFlags(ResourceSystem::BufferUsage::Uniform)), 4112u);
    EXPECT_EQ(static_cast<uint32_t>(ResourceSystem::usageFlags(static_cast<ResourceSystem::BufferUsage>(7))), 0u);

    TestMesh mesh(quadPoints(0, 0, 1, 1), {0, 1, 2, 3, 4, 5});
    RenderMeshComponent* component = resources().createMesh(&mesh);
    EXPECT_EQ(static_cast<uint32_t>(component->indexBuffer->usage()), 4160u);
    EXPECT_EQ(static_cast<uint32_t>(component->vertexBuffer->usage()), 4224u);
    EXPECT_EQ(component->indexBuffer->size(), 24u);
    EXPECT_EQ(component->vertexBuffer->size(), 72u);
}

TEST_F(ResourceSystemTest, MeshesAreUploadedOnceReuploadedAndReleased)
{
    TestMesh mesh(quadPoints(-0.5f, -0.5f, 0.5f, 0.5f));
    RenderMeshComponent* first = resources().createMesh(&mesh);
    RenderMeshComponent* second = resources().createMesh(&mesh);
    // Two models with the same mesh share its one device copy.
    EXPECT_EQ(first, second);
    EXPECT_TRUE(resources().hasMesh(&mesh));
    EXPECT_EQ(resources().deviceCopies().meshes, 1u);
    EXPECT_EQ(resources().deviceCopies().buffers, 1u);
    EXPECT_EQ(first->count, 6u);
    EXPECT_EQ(first->indexBuffer, nullptr);
    EXPECT_EQ(resources().uploadCounts().meshes, 1u) << "the second model copies nothing";

    // A new draw range copies nothing either.
    mesh.setRange({0, 3});
    resources().updateMeshRange(&mesh);
    EXPECT_EQ(first->count, 3u);
    EXPECT_EQ(resources().uploadCounts().meshes, 1u);
    EXPECT_EQ(resources().uploadCounts().meshRanges, 1u);
    mesh.setRange(MeshRange{});

    // An edit uploads the arrays again into new buffers of the same component.
    mesh.mPoints = quadPoints(-1.0f, -1.0f, 0.0f, 0.0f);
    mesh.mPoints.resize(3);
    resources().updateMesh(&mesh);
    EXPECT_EQ(resources().uploadCounts().meshes, 2u);
    EXPECT_EQ(resources().createMesh(&mesh), first);
    EXPECT_EQ(first->count, 3u);
    EXPECT_EQ(first->vertexBuffer->size(), 36u);
    EXPECT_EQ(resources().deviceCopies().buffers, 1u);

    // What is drawn after the edit: the new triangle, and nothing of the old quad.
    Entity* entity = show(first);
    GreyPass pass;
    pass.init(&device());
    RenderTarget target(device(), size, size);
    const RenderBatchKey key{0, &camera, false, 1, &pass, nullptr, nullptr};
    const Picture picture = drawInto(target, [&](RenderCommandList& list) { pass.render(&list, key, {entity}); });
    EXPECT_EQ(picture.at(40, 10).r, 128);
    EXPECT_EQ(picture.at(96, 96), rgba8(clearValue));

    resources().releaseMesh(&mesh);
    EXPECT_FALSE(resources().hasMesh(&mesh));
    EXPECT_EQ(first->count, 0u);
    EXPECT_EQ(first->vertexBuffer, nullptr);
    EXPECT_EQ(resources().deviceCopies().meshes, 0u);
    EXPECT_EQ(resources().deviceCopies().buffers, 0u);
    // A create after the release makes a fresh component.
    RenderMeshComponent* fresh = resources().createMesh(&mesh);
    EXPECT_NE(fresh, first);
    EXPECT_EQ(fresh->count, 3u);
}

TEST_F(ResourceSystemTest, DrawRangesCountIndicesOrVertices)
{
    struct Case {
        bool indexed;
        MeshRange range;
        uint32_t firstIndex;
        int32_t vertexOffset;
        uint32_t count;
    };
    const Case cases[] = {
        {true, {6, MeshRange::full}, 6, 0, 12 - 6},
        {false, {6, MeshRange::full}, 0, 6, 9 - 6},
        {true, {3, 6}, 3, 0, 6},
        {false, {0, 3}, 0, 0, 3},
        // A range past the arrays is cut at their end.
        {true, {9, 100}, 9, 0, 3},
        {false, {20, MeshRange::full}, 0, 9, 0},
    };
    for (const Case& c : cases) {
        std::vector<glm::vec3> points(9, glm::vec3(0.0f));
        std::vector<uint32_t> indices;
        if (c.indexed)
            indices = {0, 1, 2, 3, 4, 5, 6, 7, 8, 0, 1, 2};
        TestMesh mesh(points, indices);
        RenderMeshComponent* component = resources().createMesh(&mesh);
        mesh.setRange(c.range);
        resources().updateMeshRange(&mesh);
        EXPECT_EQ(component->firstIndex, c.firstIndex);
        EXPECT_EQ(component->vertexOffset, c.vertexOffset);
        EXPECT_EQ(component->count, c.count);
        resources().releaseMesh(&mesh);
    }
}

// A graph of cells x cells squares, two triangles each, covering the square from (-1, -1) to (1, 1).
std::shared_ptr<GraphMesh<float>> gridMesh(int cells)
{
    auto mesh = std::make_shared<GraphMesh<float>>();
    auto& graph = *mesh->writableGraph();
    std::vector<GraphMesh<float>::TriMesh::VertexHandle> vertices;
    for (int row = 0; row <= cells; ++row)
        for (int column = 0; column <= cells; ++column)
            vertices.push_back(graph.add_vertex({-1.0f + 2.0f * float(column) / float(cells),
                                                 -1.0f + 2.0f * float(row) / float(cells), 0.0f}));
    const auto at = [&](int row, int column) { return vertices[std::size_t(row * (cells + 1) + column)]; };
    for (int row = 0; row < cells; ++row) {
        for (int column = 0; column < cells; ++column) {
            graph.add_face(at(row, column), at(row, column + 1), at(row + 1, column + 1));
            graph.add_face(at(row, column), at(row + 1, column + 1), at(row + 1, column));
        }
    }
    return mesh;
}

// Waits (on the counts, never on a time) until the builds aside are done, and uploads them.
bool finishBuilds(ResourceSystem& resources)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (resources.uploadCounts().meshBuildsReady.load() < resources.uploadCounts().meshBuildsPending.load()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return resources.finishMeshBuilds();
}

// A large mesh's first arrays are built on another thread from the mesh as it was, so that nothing
// waits for them; it draws nothing until they are uploaded, then what it was when it was asked for.
// A change before that, or its release, drops the build: the change is uploaded at once.
TEST_F(ResourceSystemTest, LargeMeshesAreBuiltAsideFromTheMeshAsItWas)
{
    auto mesh = gridMesh(100);
    ASSERT_EQ(mesh->pointCount(), 60000u);
    RenderMeshComponent* component = resources().createMesh(mesh.get());
    EXPECT_TRUE(resources().meshBuildPending(mesh.get()));
    EXPECT_EQ(component->count, 0u) << "nothing is drawn before the arrays are there";
    EXPECT_EQ(resources().uploadCounts().meshes, 0u);
    EXPECT_EQ(resources().uploadCounts().meshBuildsPending, 1u);
    EXPECT_EQ(resources().createMesh(mesh.get()), component) << "a second model waits for the same build";

    // The GUI side moves the mesh off the picture meanwhile: the build keeps what it was given.
    auto& graph = *mesh->writableGraph();
    for (auto vertex : graph.vertices())
        graph.point(vertex)[0] += 10.0f;

    ASSERT_TRUE(finishBuilds(resources()));
    EXPECT_FALSE(resources().meshBuildPending(mesh.get()));
    EXPECT_EQ(resources().uploadCounts().meshBuildsPending, 0u);
    EXPECT_EQ(resources().uploadCounts().meshBuildsReady, 0u);
    EXPECT_EQ(resources().uploadCounts().meshes, 1u);
    EXPECT_EQ(component->count, 60000u);
    EXPECT_NE(component->indexBuffer, nullptr) << "a large graph is drawn indexed";
    EXPECT_EQ(component->vertexBuffer->size(), 101u * 101u * 12u) << "one point per vertex of the grid";

    Entity* entity = show(component);
    GreyPass pass;
    pass.init(&device());
    RenderTarget target(device(), size, size);
    const RenderBatchKey key{0, &camera, false, 1, &pass, nullptr, nullptr};
    const auto draw = [&] { return drawInto(target, [&](RenderCommandList& list) { pass.render(&list, key, {entity}); }); };
    EXPECT_EQ(draw().at(64, 64).r, 128) << "the grid as it was when it was asked for";
    // The change is uploaded as every change is: at once.
    resources().updateMesh(mesh.get());
    EXPECT_EQ(draw().at(64, 64), rgba8(clearValue));

    // Changed while it is being built: uploaded at once, and the build's arrays are never used.
    auto changed = gridMesh(100);
    RenderMeshComponent* early = resources().createMesh(changed.get());
    ASSERT_TRUE(resources().meshBuildPending(changed.get()));
    changed->setRange({0, 30000});
    resources().updateMesh(changed.get());
    EXPECT_FALSE(resources().meshBuildPending(changed.get()));
    EXPECT_EQ(early->count, 30000u);
    const std::size_t uploads = resources().uploadCounts().meshes;
    // Released while it is being built: nothing is left of it once its thread is done.
    auto released = gridMesh(100);
    resources().createMesh(released.get());
    resources().releaseMesh(released.get());
    released.reset();
    EXPECT_FALSE(finishBuilds(resources())) << "no build left to upload";
    EXPECT_EQ(resources().uploadCounts().meshes, uploads);
    EXPECT_EQ(resources().uploadCounts().meshBuildsPending, 0u);
    EXPECT_EQ(early->count, 30000u);

    // Small meshes are uploaded at once.
    auto small = gridMesh(10);
    EXPECT_EQ(resources().createMesh(small.get())->count, 600u);
    EXPECT_FALSE(resources().meshBuildPending(small.get()));
}

TEST_F(ResourceSystemTest, InvalidAndEmptyMeshesDrawNothing)
{
    TestMesh outOfRange(quadPoints(0, 0, 1, 1), {0, 1, 2, 3, 4, 6});
    RenderMeshComponent* invalid = resources().createMesh(&outOfRange);
    EXPECT_EQ(invalid->count, 0u);
    EXPECT_EQ(invalid->vertexBuffer, nullptr);
    EXPECT_EQ(invalid->indexBuffer, nullptr);
    EXPECT_EQ(log().count("Assertion failed [asset->isValid()]"), 1);
    EXPECT_EQ(log().count("index 6 at position 5 is not below the point count 6"), 1);
    // A range update leaves it drawing nothing.
    resources().updateMeshRange(&outOfRange);
    EXPECT_EQ(invalid->count, 0u);

    TestMesh empty({});
    RenderMeshComponent* nothing = resources().createMesh(&empty);
    EXPECT_EQ(nothing->count, 0u);
    EXPECT_EQ(resources().deviceCopies().buffers, 0u);
    EXPECT_EQ(resources().createMesh(nullptr), nullptr);
}

// A colour pass: the parameter block's colour, written as it is.
class ColorPass : public DefaultRenderPass {
public:
    using Params = ColorOnlyPassParams;
    std::shared_ptr<PassParams> createParams() const override { return std::make_shared<ColorOnlyPassParams>(); }
    std::uint8_t layerId() const override { return 8; }
    ShaderSource materialUniforms() const override { return ColorOnlyPassParams::materialUniforms(); }
    ShaderSource fragmentShader() const override { return "void main() { FragColor = Color; }"; }
};

class ColorTechnique : public RenderTechnique {
public:
    explicit ColorTechnique(const std::shared_ptr<RenderPass>& pass)
        : RenderTechnique({pass}, new TechniqueParams({pass->createParams()}))
    {
    }
    RenderTechnique* clone() const override { return new ColorTechnique(*this); }
    std::shared_ptr<TechniqueParams> createParams() const override { return nullptr; }
};

TEST_F(ResourceSystemTest, ModelsSharingAParameterBlockKeepItUntilTheLastGoes)
{
    auto pass = std::make_shared<ColorPass>();
    ColorTechnique red(pass);
    red.set<ColorPass>("Color", Any(glm::vec4(1.0f, 0.0f, 0.0f, 1.0f)));
    std::unique_ptr<RenderTechnique> green(red.clone());
    green->set<ColorPass>("Color", Any(glm::vec4(0.0f, 1.0f, 0.0f, 1.0f)));
    resources().createTechnique(&red);
    resources().createTechnique(green.get());

    // Models A and B draw with the red technique's block, C with the green copy's.
    TestMesh mesh(quadPoints(-0.2f, -0.2f, 0.2f, 0.2f));
    RenderMeshComponent* quad = resources().createMesh(&mesh);
    struct Model {
        Entity* entity;
        const TechniqueParams* params;
    };
    auto place = [&](float x, const TechniqueParams& params) {
        Entity* entity = show(quad);
        entity->component<TransformComponent>()->translation = {x, 0.0f, 0.0f};
        entity->add(resources().createParams(&params));
        return Model{entity, &params};
    };
    std::vector<Model> models = {place(-0.6f, red.params()), place(0.0f, red.params()), place(0.6f, green->params())};
    EXPECT_EQ(resources().deviceCopies().params, 2u);

    RenderTarget target(device(), size, size);
    auto draw = [&](RenderCommandList& list) {
        for (const Model& model : models) {
            auto* params = model.entity->component<RenderParamsComponent>();
            const RenderBatchKey key{0, &camera, false, 8, pass.get(), nullptr, params->passes[0].second};
            pass->render(&list, key, {model.entity});
        }
    };
    // Clip x -0.6, 0 and 0.6 are pixels 25.6, 64 and 102.4.
    const Picture three = drawInto(target, draw);
    three.save(std::string("engine-two-models") + tarn::test::glRunSuffix() + ".png");
    EXPECT_EQ(three.at(25, 64), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(three.at(64, 64), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(three.at(102, 64), (Rgba8{0, 255, 0, 255}));

    // Model A goes: its block stays for B.
    resources().releaseParams(models[0].params);
    engine.destroyEntity(models[0].entity);
    models.erase(models.begin());
    EXPECT_TRUE(resources().hasParams(&red.params()));
    const Picture two = drawInto(target, draw);
    two.save(std::string("engine-two-models-after-removal") + tarn::test::glRunSuffix() + ".png");
    EXPECT_EQ(two.at(25, 64), rgba8(clearValue));
    EXPECT_EQ(two.at(64, 64), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(two.at(102, 64), (Rgba8{0, 255, 0, 255}));

    // A colour change reaches the device through updateParams.
    red.set<ColorPass>("Color", Any(glm::vec4(0.0f, 0.0f, 1.0f, 1.0f)));
    resources().updateParams(&red.params());
    EXPECT_EQ(drawInto(target, draw).at(64, 64), (Rgba8{0, 0, 255, 255}));

    // The last user goes: the copy is released.
    resources().releaseParams(&red.params());
    EXPECT_FALSE(resources().hasParams(&red.params()));
    EXPECT_EQ(resources().deviceCopies().params, 1u);
}

std::vector<uint8_t> readFace(RenderImage* image, GLenum target, uint32_t bytes)
{
    auto* gl = resource_cast<GLRenderImagePtr>(image);
    std::vector<uint8_t> out(bytes);
    glBindTexture(gl->glImageType, gl->glId);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(target, 0, GL_BGRA, GL_UNSIGNED_BYTE, out.data());
    glBindTexture(gl->glImageType, 0);
    return out;
}

TEST_F(ResourceSystemTest, ImagesUploadEveryLayerAndFollowTheirSize)
{
    EXPECT_EQ(resources().createImage(nullptr), RenderCachedImage{});

    DdsFile file;
    file.width = 2;
    file.height = 2;
    file.caps2 = 0x200 | 0xFE00;
    file.pixels = countingBytes(6 * 16);
    std::istringstream stream(file.bytes());
    Image cube(stream, false);
    ASSERT_EQ(cube.layerCount(), 6u);
    const RenderCachedImage cached = resources().createImage(&cube);
    ASSERT_NE(cached.image, nullptr);
    EXPECT_EQ(cached.name, "TexSampler");
    EXPECT_EQ(cached.image->imageType(), RenderImageTypeEnum::ImageCube);
    EXPECT_EQ(cached.image->layers(), 6u);
    for (uint32_t face = 0; face < 6; ++face)
        EXPECT_EQ(readFace(cached.image, GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 16), countingBytes(16, 16 * face))
            << "face " << face;
    EXPECT_EQ(resources().createImage(&cube), cached);

    // A bitmap that grows gets a new device image of its new size.
    DynamicArray<glm::vec4> colours;
    for (int i = 0; i < 4; ++i)
        colours.push_back(glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
    BitmapImage bitmap(colours, 2, 2, 1);
    const RenderCachedImage small = resources().createImage(&bitmap);
    ASSERT_NE(small.image, nullptr);
    EXPECT_EQ(small.image->width(), 2u);
    // A model's texture set with it, made before the image grows.
    const std::vector<RenderCachedImage> modelSlots = {small};
    RenderTextureComponent* modelTextures = resources().createImageShaderResourceSet(&modelSlots);
    ASSERT_NE(modelTextures->set, nullptr);
    DynamicArray<glm::vec4> more;
    for (int i = 0; i < 16; ++i)
        more.push_back(glm::vec4(0.0f, 1.0f, 0.0f, 1.0f));
    BitmapImage larger(more, 4, 4, 1);
    std::ostringstream saved;
    larger.save(saved, false);
    std::istringstream reread(saved.str());
    bitmap.load(reread, false);
    resources().updateImage(&bitmap);
    const RenderCachedImage grown = resources().createImage(&bitmap);
    ASSERT_NE(grown.image, nullptr);
    EXPECT_EQ(grown.image->width(), 4u);
    EXPECT_EQ(grown.image->height(), 4u);
    EXPECT_EQ(resources().deviceCopies().images, 2u);
    // The set was made again in the same component, with the new device image and sampler.
    const auto* glSet = resource_cast<const GLRenderShaderResourceSet*>(modelTextures->set);
    ASSERT_NE(glSet, nullptr);
    ASSERT_EQ(glSet->sampledImages.size(), 1u);
    EXPECT_EQ(glSet->sampledImages[0].image, resource_cast<const GLRenderImage*>(grown.image)->glId);
    EXPECT_EQ(glSet->sampledImages[0].sampler, resource_cast<const GLRenderSampler*>(grown.sampler)->glId);
    resources().releaseImageShaderResourceSet(&modelSlots);

    // A texture set binds the images from 1 on.
    const std::vector<RenderCachedImage> slots = {cached, grown};
    RenderTextureComponent* textures = resources().createImageShaderResourceSet(&slots);
    ASSERT_NE(textures->set, nullptr);
    EXPECT_EQ(resources().createImageShaderResourceSet(&slots), textures);
    EXPECT_EQ(resources().deviceCopies().textureSets, 1u);
    resources().releaseImageShaderResourceSet(&slots);
    EXPECT_EQ(resources().deviceCopies().textureSets, 0u);

    resources().releaseImage(&cube);
    resources().releaseImage(&bitmap);
    EXPECT_FALSE(resources().hasImage(&cube));
    EXPECT_EQ(resources().deviceCopies().images, 0u);
}

} // namespace
} // namespace tarn::_3d::test::resources
