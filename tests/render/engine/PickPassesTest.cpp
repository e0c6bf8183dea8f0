/*
 * Draws small scenes through the pick passes into an offscreen framebuffer and checks the values
 * read back at single pixels. PickMesh supplies the points, PickImages owns the render targets and
 * reads them, and the PickPasses fixture joins both to the entities and cameras of the scene. A
 * test adds a camera, registers meshes with addPickable(), calls pick() once the scene is
 * complete, and then projects world points with texelAt() to see what was written there. The order
 * of the colour attachments is shared knowledge: the constructor, clears(), at() and normals() all
 * rely on the same indices.
 */
#include <epoxy/gl.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "render/device/GLRenderResources.h"
#include "render/engine/SceneTestSupport.h"
#include "render/scene/Model.h"
#include "render/scene/techniques/PickPasses.h"

// The pick passes on llvmpipe: what lies under a pixel in each of the five pick images, drawn as
// the picking system draws them (its own framebuffer, cleared to the pick clear values, one sample).
namespace tarn::_3d::test::picking {
namespace {

// Triangles or line segments with a colour (three bytes) per point.
class PickMesh : public Mesh<float> {
public:
    // Points and colours grow together, so entry i of one belongs to entry i of the other. Nothing
    // is indexed: a quad needs six calls, with its shared corners repeated.
    void add(glm::vec3 p, std::array<std::uint8_t, 3> colour = {0, 0, 0})
    {
        mPoints.push_back(p);
        mColours.push_back(colour);
    }

    std::vector<std::uint8_t> vertexData() const override { return bytes(mPoints); }
    std::vector<std::uint8_t> colourData() const override { return bytes(mColours); }
    std::uint32_t pointCount() const override { return static_cast<std::uint32_t>(mPoints.size()); }
    MeshInfo info() const override { return MeshInfo(true, false, false, false); }
    // The bounds stay default-constructed; pick() does not consult them when it gathers entities.
    AABBox3T<float> computeAABB() const override { return {}; }
    BSphere3T<float> computeBS() const override { return {}; }

private:
    // Copies the raw memory of the elements, so T has to be trivially copyable. Three points of
    // three floats give 36 bytes, their colours 9.
    template <typename T>
    static std::vector<std::uint8_t> bytes(const std::vector<T>& values)
    {
        std::vector<std::uint8_t> out(values.size() * sizeof(T));
        // An empty vector may return a null data(), which memcpy must not be given even for zero
        // bytes.
        if (!out.empty())
            std::memcpy(out.data(), values.data(), out.size());
        return out;
    }

    std::vector<glm::vec3> mPoints;
    std::vector<std::array<std::uint8_t, 3>> mColours;
};

// The five pick images with their depth, as the picking system makes them.
class PickImages {
public:
    PickImages(GLRenderDevice& device, uint32_t size)
    {
        using Format = RenderImageFormatEnum;
        // The position in this list is the attachment index: 0 model identity in two 32-bit words,
        // 1 face, 2 depth, 3 normal, 4 group. Changing the order means changing clears(), at() and
        // normals() as well.
        const Format formats[] = {Format::R32G32Uint, Format::R32Uint, Format::R32Sfloat, Format::R8G8B8Unorm,
                                  Format::R8G8B8Unorm};
        RenderFramebufferDesc desc;
        desc.extent = {size, size, {1}};
        // Starts from an empty list so that the first image pushed becomes attachment 0.
        desc.colorAttachments.clear();
        for (const Format format : formats) {
            RenderImageDesc image;
            image.format = format;
            image.defaultAspectMask = RenderImageAspectFlagsEnum::ColorBit;
            image.extent = {size, size, {1}};
            // The colour images are also transfer sources because the tests read them back; the
            // depth-stencil image below is only rendered to.
            image.usage = RenderImageUsageFlagsEnum::ColorAttachmentBit | RenderImageUsageFlagsEnum::TransferSrcBit;
            mImages.emplace_back(device.createImage(image));
            // The description takes plain pointers, while mImages keeps the ownership.
            desc.colorAttachments.push_back(mImages.back().get());
        }
        RenderImageDesc depth;
        depth.format = Format::D24UnormS8Uint;
        depth.defaultAspectMask = RenderImageAspectFlagsEnum::DepthBit | RenderImageAspectFlagsEnum::StencilBit;
        depth.extent = {size, size, {1}};
        depth.usage = RenderImageUsageFlagsEnum::DepthStencilAttachmentBit;
        mDepth.reset(device.createImage(depth));
        desc.depthStencilAttachment = mDepth.get();
        mFramebuffer.reset(device.createFramebuffer(desc));
    }

    RenderFramebuffer* framebuffer() const { return mFramebuffer.get(); }

    // The picking system's clears: identity and face 0, depth 1.0, normal and group 0, depth 1.0.
    static std::vector<RenderAttachmentClear> clears()
    {
        std::vector<RenderAttachmentClear> list;
        for (uint32_t i = 0; i < 5; ++i) {
            // Value-initialised, so every colour clear is zero unless set otherwise. Zero in
            // attachment 0 thus means that no model was drawn there.
            RenderAttachmentClear clear{};
            clear.aspectMask = static_cast<uint32_t>(RenderImageAspectFlagsEnum::ColorBit);
            clear.attachmentIndex = i;
            // Attachment 2 holds depth as a colour value, so an untouched pixel has to read as the
            // far end, 1.0, and not as zero.
            if (i == 2)
                clear.clearValue.float32[0] = 1.0f;
            list.push_back(clear);
        }
        RenderAttachmentClear depth{};
        depth.aspectMask = static_cast<uint32_t>(RenderImageAspectFlagsEnum::DepthBit);
        depth.clearValue.float32[0] = 1.0f;
        list.push_back(depth);
        return list;
    }

    // Reads one pixel of one colour attachment. T and N must agree with format and type, since
    // glReadPixels writes straight into the array: GL_RG_INTEGER with GL_UNSIGNED_INT needs two
    // 32-bit values. The previous read framebuffer is bound again afterwards, so a read can fall
    // between other rendering steps. y counts from the bottom, as usual in GL.
    template <typename T, std::size_t N>
    std::array<T, N> read(uint32_t attachment, uint32_t x, uint32_t y, GLenum format, GLenum type) const
    {
        std::array<T, N> value{};
        GLint previous = 0;
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, resource_cast<GLRenderFramebufferPtr>(mFramebuffer.get())->glId);
        glReadBuffer(GL_COLOR_ATTACHMENT0 + attachment);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(static_cast<GLint>(x), static_cast<GLint>(y), 1, 1, format, type, value.data());
        // Four is GL's initial pack alignment.
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
        return value;
    }

    struct Texel {
        std::uint64_t model = 0;
        std::uint32_t face = 0;
        float depth = 0.0f;
        std::array<std::uint8_t, 3> normal{};
        std::array<std::uint8_t, 3> group{};
    };

    Texel at(uint32_t x, uint32_t y) const
    {
        Texel texel;
        // Unsigned integer images must be read with the _INTEGER formats; GL rejects the
        // normalised ones for them.
        const auto model = read<std::uint32_t, 2>(0, x, y, GL_RG_INTEGER, GL_UNSIGNED_INT);
        // The first word is the low half: 0x1000 and 0x7f give 0x7f00001000. The cast has to come
        // before the shift, because shifting a 32-bit value by 32 is undefined.
        texel.model = model[0] | (static_cast<std::uint64_t>(model[1]) << 32);
        texel.face = read<std::uint32_t, 1>(1, x, y, GL_RED_INTEGER, GL_UNSIGNED_INT)[0];
        texel.depth = read<float, 1>(2, x, y, GL_RED, GL_FLOAT)[0];
        texel.normal = read<std::uint8_t, 3>(3, x, y, GL_RGB, GL_UNSIGNED_BYTE);
        texel.group = read<std::uint8_t, 3>(4, x, y, GL_RGB, GL_UNSIGNED_BYTE);
        return texel;
    }

    // The normal image as a picture.
    Picture normals(uint32_t size) const
    {
        Picture picture;
        picture.width = size;
        picture.height = size;
        picture.pixels.resize(static_cast<std::size_t>(size) * size);
        std::vector<std::uint8_t> rgb(picture.pixels.size() * 3);
        GLint previous = 0;
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, resource_cast<GLRenderFramebufferPtr>(mFramebuffer.get())->glId);
        glReadBuffer(GL_COLOR_ATTACHMENT3);
        // Rows must be tightly packed to match the 3 * i indexing below. With an alignment of 4, a
        // width of 5 would take 16 bytes per row instead of 15 and run past the end of rgb.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, static_cast<GLsizei>(size), static_cast<GLsizei>(size), GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
        for (std::size_t i = 0; i < picture.pixels.size(); ++i)
            picture.pixels[i] = {rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2], 255};
        return picture;
    }

private:
    std::vector<RenderHandle<RenderImage>> mImages;
    RenderHandle<RenderImage> mDepth;
    // Declared last, hence destroyed first, before the images it was built from.
    RenderHandle<RenderFramebuffer> mFramebuffer;
};

class PickPasses : public SceneTest {
protected:
    // The base class goes first because the images and the picker are created from its device.
    void SetUp() override
    {
        SceneTest::SetUp();
        images = std::make_unique<PickImages>(device(), viewSize);
        // A fatal failure here leaves picker empty and keeps the test body from running;
        // TearDown() still runs and copes with the empty optional.
        ASSERT_NE(images->framebuffer(), nullptr);
        picker.emplace();
        picker->init(&device(), mList, viewSize, viewSize);
        picker->resize(viewSize, viewSize);
    }

    void TearDown() override
    {
        // Both were made with the device, so they are released before the base class tears down.
        picker.reset();
        images.reset();
        SceneTest::TearDown();
    }

    // The component keeps the address of the model, and that address is what identity() compares
    // with the picked value. The model therefore has to outlive pick() and must not move in
    // between.
    Entity* addPickable(const Mesh<float>& mesh, TestTechnique& look, const Model<float>& model)
    {
        Entity* entity = addModel(mesh, look);
        entity->add<PickingComponent>()->model = const_cast<Model<float>*>(&model);
        return entity;
    }

    // The pick passes of every entity, batched as the picking system batches them, drawn after
    // the pick clears.
    void pick()
    {
        // Values given through set() after a technique was created, such as a line width, are
        // passed on here before drawing.
        for (const auto& look : techniques)
            if (resources().hasParams(&look->params()))
                resources().updateParams(&look->params());
        cameras.setFrustumsDirty(true);
        cameras.update(0.0);
        RenderSystemBase::BatchMap batches;
        for (Entity* entity : engine.entities()) {
            // Entities without a mesh, a technique or a view have nothing to draw and are skipped.
            if (!entity->has<RenderMeshComponent, RenderTechniqueComponent, ViewComponent>())
                continue;
            const auto* component = entity->component<RenderTechniqueComponent>();
            const auto* params = entity->component<RenderParamsComponent>();
            const auto* textures = entity->component<RenderTextureComponent>();
            const auto& passes = component->technique->passes();
            for (std::size_t k = 0; k < passes.size(); ++k) {
                RenderPass* pass = passes[k].first.get();
                // Only enabled passes of the Pick type count, so a technique may hold ordinary
                // passes beside them.
                if (!component->passEnabled(k) || !pass->hasType(PassType::Pick))
                    continue;
                // An entity seen by two cameras lands in two batches. Entities that agree in the
                // whole key share one batch; the tests here give each pickable its own pass, so
                // each gets its own.
                for (const CameraComponent* camera : entity->component<ViewComponent>()->cameras)
                    batches[{camera->order, camera, false, pass->layerId(), pass,
                             textures != nullptr ? textures->set : nullptr, params->passes[k].second}]
                        .push_back(entity);
            }
        }
        picker->renderBatches(images->framebuffer(), batches, PickImages::clears(), nullptr);
    }

    // Projects the world point, adds the shift in pixels and truncates to a pixel: 356.4 with a
    // shift of 6 reads column 362.
    PickImages::Texel texelAt(Entity* camera, glm::vec3 world, glm::vec2 shift = glm::vec2(0.0f)) const
    {
        const glm::vec3 p = screen(camera, world) + glm::vec3(shift, 0.0f);
        // Written as a negated conjunction so that a NaN coordinate, for which every comparison is
        // false, also counts as outside. The failure is not fatal: the caller goes on with a
        // default Texel.
        if (!(p.x >= 0.0f && p.y >= 0.0f && p.x < static_cast<float>(viewSize) && p.y < static_cast<float>(viewSize))) {
            ADD_FAILURE() << "the point is outside the view";
            return {};
        }
        return images->at(static_cast<uint32_t>(p.x), static_cast<uint32_t>(p.y));
    }

    // x and y are in pixels; z is the depth that the depth image is compared with.
    static glm::vec3 screen(Entity* camera, glm::vec3 world)
    {
        const auto* component = camera->component<CameraComponent>();
        return RenderSystemBase::computeScreenPosition(component->viewProjection, component->viewport, world);
    }

    static std::uint64_t identity(const Model<float>& model) { return reinterpret_cast<std::uintptr_t>(&model); }

    std::unique_ptr<PickImages> images;
    std::optional<RenderSystemBase> picker;
};

TEST_F(PickPasses, APixelHoldsModelTriangleDepthNormalAndGroup)
{
    Entity* camera = addCamera({0.0f, 0.0f, 5.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 512.0f, 512.0f, 0.0f, 1.0f});
    // A quad facing the camera as two triangles, every point of group (1, 2, 3); a smaller quad
    // nearer the camera over its right half.
    const std::array<std::uint8_t, 3> group{1, 2, 3};
    PickMesh quad;
    for (const glm::vec3 p : {glm::vec3(-1, -1, 0), glm::vec3(1, -1, 0), glm::vec3(1, 1, 0), glm::vec3(-1, -1, 0),
                              glm::vec3(1, 1, 0), glm::vec3(-1, 1, 0)})
        quad.add(p, group);
    PickMesh nearer;
    for (const glm::vec3 p : {glm::vec3(0.5f, -0.2f, 0.5f), glm::vec3(0.9f, -0.2f, 0.5f), glm::vec3(0.9f, 0.2f, 0.5f)})
        nearer.add(p, {9, 0, 0});
    Model<float> wall;
    Model<float> front;
    addPickable(quad, technique(std::make_shared<PickPass>()), wall);
    addPickable(nearer, technique(std::make_shared<PickPass>()), front);
    pick();

    // Inside the second triangle (above the diagonal).
    const glm::vec3 point(-0.5f, 0.5f, 0.0f);
    const PickImages::Texel hit = texelAt(camera, point);
    EXPECT_EQ(hit.model, identity(wall));
    // Expects the address of a local to lie above 4 GiB, so a pass that dropped the upper half
    // would be noticed.
    EXPECT_NE(hit.model >> 32, 0u) << "the high word is written too";
    EXPECT_EQ(hit.face, 1u);
    EXPECT_NEAR(hit.depth, screen(camera, point).z, 1.0e-5);
    // The normal (0, 0, 1) is stored as n * 0.5 + 0.5: 0.5 * 255 = 127.5 becomes 128, and 1.0
    // becomes 255.
    EXPECT_EQ(hit.normal, (std::array<std::uint8_t, 3>{128, 128, 255}));
    // The group is a 24-bit number with its lowest byte in red: 1 + 2 * 256 + 3 * 65536 = 197121.
    EXPECT_EQ(hit.group[0] + hit.group[1] * 256 + hit.group[2] * 65536, 197121);
    EXPECT_EQ(texelAt(camera, {0.5f, -0.5f, 0.0f}).face, 0u);

    // The nearer triangle wins where both lie.
    const PickImages::Texel over = texelAt(camera, {0.85f, -0.1f, 0.5f});
    EXPECT_EQ(over.model, identity(front));
    EXPECT_EQ(over.group, (std::array<std::uint8_t, 3>{9, 0, 0}));

    // Nothing under a corner of the view: the clear values.
    const PickImages::Texel empty = images->at(5, 5);
    EXPECT_EQ(empty.model, 0u);
    EXPECT_EQ(empty.face, 0u);
    EXPECT_EQ(empty.depth, 1.0f);
    // No unit normal encodes to all zeros, since that would decode to (-1, -1, -1), so the clear
    // value cannot be mistaken for a surface.
    EXPECT_EQ(empty.normal, (std::array<std::uint8_t, 3>{0, 0, 0}));
}

TEST_F(PickPasses, AMeshWithoutColoursIsPickedAsGroupZero)
{
    Entity* camera = addCamera({0.0f, 0.0f, 5.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 512.0f, 512.0f, 0.0f, 1.0f});
    const TestMesh bare(quadPoints(-1.0f, -1.0f, 1.0f, 1.0f));
    Model<float> model;
    addPickable(bare, technique(std::make_shared<PickPass>()), model);
    pick();
    const PickImages::Texel hit = texelAt(camera, {0.2f, -0.3f, 0.0f});
    // Needed beside the group check: a pixel that was never drawn would also read group 0.
    EXPECT_EQ(hit.model, identity(model));
    EXPECT_EQ(hit.group[0] + hit.group[1] * 256 + hit.group[2] * 65536, 0);
}

TEST_F(PickPasses, TheNormalImageOfACubeShowsItsFaceNormals)
{
    Entity* camera = addCamera({3.0f, 4.0f, 5.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 512.0f, 512.0f, 0.0f, 1.0f});
    const ShadedMesh faces = boxMesh({0.0f, 0.0f, 0.0f}, glm::vec3(1.0f));
    PickMesh cube;
    // Only the positions are copied and PickMesh offers no normals, so the expected normals have
    // to follow from the triangles themselves.
    for (const glm::vec3& p : faces.mPoints)
        cube.add(p, {7, 0, 0});
    Model<float> model;
    addPickable(cube, technique(std::make_shared<PickPass>()), model);
    pick();
    images->normals(viewSize).save("pick-normals.png");

    const struct {
        glm::vec3 centre;
        std::array<int, 3> colour;
    } rows[] = {{{1, 0, 0}, {255, 128, 128}}, {{0, 1, 0}, {128, 255, 128}}, {{0, 0, 1}, {128, 128, 255}}};
    for (const auto& row : rows) {
        // Gives each row its own trace number: 1, 2 and 4.
        SCOPED_TRACE(row.centre.x + 2 * row.centre.y + 4 * row.centre.z);
        const PickImages::Texel texel = texelAt(camera, row.centre);
        EXPECT_EQ(texel.model, identity(model));
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(texel.normal[static_cast<std::size_t>(c)], row.colour[static_cast<std::size_t>(c)], 2) << c;
    }
}

TEST_F(PickPasses, AWideLineIsPickedWithinItsRoundEndsOnly)
{
    // 100 pixels per unit, the segments along x.
    Entity* camera = addCamera({0.0f, 0.0f, 5.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 512.0f, 512.0f, 0.0f, 1.0f},
                               true, 5.12f);
    PickMesh lines;
    for (const glm::vec3 p : {glm::vec3(-1.5f, -1.0f, 0.0f), glm::vec3(-0.5f, -1.0f, 0.0f),
                              glm::vec3(-1.0f, 0.5f, 0.0f), glm::vec3(1.0f, 0.5f, 0.0f)})
        lines.add(p, {5, 5, 5});
    Model<float> model;
    TestTechnique& look = technique(std::make_shared<WideLinePickPass>());
    // 20 pixels wide, so the caps have a radius of 10 pixels.
    look.set(0, "LineWidth", 20.0f);
    addPickable(lines, look, model);
    pick();

    const PickImages::Texel middle = texelAt(camera, {0.0f, 0.5f, 0.0f});
    EXPECT_EQ(middle.model, identity(model));
    // For lines the face is the index of the segment, two points each, counted from zero.
    EXPECT_EQ(middle.face, 1u) << "the second segment";
    // The line's normal (0, 0, 1), encoded as n * 0.5 + 0.5 like the triangles' normals.
    EXPECT_EQ(middle.normal, (std::array<std::uint8_t, 3>{128, 128, 255}));
    // The points carry the colour (5, 5, 5), yet the line pass writes group 0.
    EXPECT_EQ(middle.group, (std::array<std::uint8_t, 3>{0, 0, 0}));
    // Beyond the end: inside the round cap (6 px along), and in the quad's square corner
    // (8 px along and 8 px aside, 11.3 px from the end) where nothing is.
    EXPECT_EQ(texelAt(camera, {1.0f, 0.5f, 0.0f}, {6.0f, 0.0f}).model, identity(model));
    // Each offset alone is below the radius of 10, but 8.5 * 8.5 * 2 = 144.5 exceeds 10 * 10, so
    // the pixel lies outside the cap.
    EXPECT_EQ(texelAt(camera, {1.0f, 0.5f, 0.0f}, {8.5f, 8.5f}).model, 0u);
    EXPECT_EQ(texelAt(camera, {-1.0f, -1.0f, 0.0f}).face, 0u);
}

} // namespace
} // namespace tarn::_3d::test::picking
