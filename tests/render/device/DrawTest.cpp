/*
 * Records draws into command lists, submits them, reads the target back and compares exact pixel
 * counts and colours with values worked out on the CPU. The cube test projects the corners itself
 * and measures each pixel against their convex hull, while the other tests mostly place quads on
 * pixel boundaries so that areas are whole numbers. InstancedScene holds the buffers and pipeline
 * shared by the instanced and indirect tests. In each test the list is begun, given its target,
 * pipeline and buffers, then drawn, ended and submitted before the picture is read.
 */
#include "render/device/RenderTestSupport.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

// Draws checked pixel by pixel against what the scene implies. Every picture is also written to
// <build>/screenshots/render/ for a person to look at.
namespace tarn::_3d::test::draws {
namespace {

using BufferUsage = RenderBufferUsageFlagsEnum;
using Stage = RenderShaderStageFlagsEnum;
using VertexFormat = RenderVertexFormatEnum;
using Rate = RenderVertexInputRateEnum;
using DrawTest = DeviceTest;

// At 256 pixels one pixel is 1/128 in clip space, so multiples of 1/128 fall on pixel boundaries.
// The literal areas and row strides in the tests below depend on this size.
constexpr uint32_t targetSize = 256;

// Channel values GL stores exactly.
constexpr std::array<float, 4> byteColor(int r, int g, int b, int a = 255)
{
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

// Differs from every flat colour drawn here, so counting this colour counts exactly the pixels
// that no quad or cube touched.
const std::array<float, 4> background = byteColor(16, 16, 32);

std::string pictureName(const std::string& stem)
{
    // The 3.3 run gets names of its own, so its pictures do not overwrite those of the other
    // context.
    return stem + (tarn::test::isGL33Run() ? "-gl33.png" : ".png");
}

// The Scene block is declared alike in both stages, as linking requires, and its member order must
// match SceneUniforms, which is copied into the buffer byte for byte.
const char* const sceneVertexSource = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(std140) uniform Scene
{
    mat4 viewProjection;
    vec4 color;
};
void main()
{
    gl_Position = viewProjection * vec4(position, 1.0);
}
)";

const char* const sceneFragmentSource = R"(#version 330 core
layout(std140) uniform Scene
{
    mat4 viewProjection;
    vec4 color;
};
layout(location = 0) out vec4 result;
void main()
{
    result = color;
}
)";

// Mirrors the std140 block: the matrix fills bytes 0 to 63 and the colour starts at 64, so no
// padding is needed. A member such as a vec3 would need explicit alignment here.
struct SceneUniforms {
    glm::mat4 viewProjection;
    std::array<float, 4> color;
};

// The unit cube at the origin: its eight corners and 36 indices, every triangle counter-clockwise
// seen from outside.
struct Cube {
    std::vector<glm::vec3> corners;
    std::vector<uint32_t> indices;
};

Cube unitCube()
{
    Cube cube;
    // The bits of i choose the signs of x, y and z: corner 5 (binary 101) is (0.5, -0.5, 0.5).
    for (uint32_t i = 0; i < 8; ++i)
        cube.corners.emplace_back((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
    // Each row walks around its face, so entries 0 and 2 are a diagonal. The direction of the walk
    // is free, since the loop turns the faces that come out wrong.
    const uint32_t faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
    for (const auto& face : faces) {
        const glm::vec3 centre
            = (cube.corners[face[0]] + cube.corners[face[1]] + cube.corners[face[2]] + cube.corners[face[3]]) / 4.0f;
        const glm::vec3 normal = glm::cross(
            cube.corners[face[1]] - cube.corners[face[0]], cube.corners[face[2]] - cube.corners[face[0]]);
        // The cube is centred on the origin, so a face's centre also points outward. Face {0, 1,
        // 3, 2} lies at z = -0.5 but its normal points to +z; the dot product is negative and the
        // order becomes 0, 2, 3, 1.
        const bool outward = glm::dot(normal, centre) > 0.0f;
        const uint32_t q[4] = {face[0], outward ? face[1] : face[3], face[2], outward ? face[3] : face[1]};
        // Splits the face along the diagonal q[0] to q[2]; both triangles keep the direction of q.
        for (const uint32_t index : {q[0], q[1], q[2], q[0], q[2], q[3]})
            cube.indices.push_back(index);
    }
    return cube;
}

// The convex hull of points, counter-clockwise (monotone chain).
std::vector<glm::dvec2> convexHull(std::vector<glm::dvec2> points)
{
    // The chain needs the points ordered by x, with ties broken by y, so that the first and last
    // are sure to be on the hull.
    std::sort(points.begin(), points.end(), [](const auto& a, const auto& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    const auto cross = [](const glm::dvec2& o, const glm::dvec2& a, const glm::dvec2& b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    // Each pass pushes a point at most once, so twice the input is room enough. k is the number of
    // entries in use.
    std::vector<glm::dvec2> hull(points.size() * 2);
    std::size_t k = 0;
    for (const auto& p : points) {
        // Pops while the last two entries and p fail to turn left. The equality also drops
        // repeated points and points in the middle of an edge, so no edge of the result has zero
        // length.
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], p) <= 0)
            --k;
        hull[k++] = p;
    }
    // Runs back from the second last point to build the upper chain. The last point is already in
    // the hull, and lower keeps this pass from popping the finished lower chain.
    for (std::size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], points[i]) <= 0)
            --k;
        hull[k++] = points[i];
    }
    // The upper chain ends on the starting point again, so the repeated entry is cut off.
    hull.resize(k - 1);
    return hull;
}

// Signed distances of a point to the hull's edge lines, positive inside: the smallest, and the
// largest distance outside any edge line (a lower bound of the distance to the hull).
struct HullDistance {
    double inside;
    double outside;
};

// Needs a counter-clockwise hull, whose inside lies to the left of each edge, and edges of
// non-zero length. For a square from (0, 0) to (10, 10) and the point (5, -2), the bottom edge
// gives -2 and the others are positive, so inside is -2 and outside is 2.
HullDistance hullDistance(const std::vector<glm::dvec2>& hull, const glm::dvec2& p)
{
    // Both start far beyond any distance in the picture, so the first edge replaces them.
    HullDistance result{1e9, -1e9};
    for (std::size_t i = 0; i < hull.size(); ++i) {
        const glm::dvec2 a = hull[i];
        const glm::dvec2 b = hull[(i + 1) % hull.size()];
        const glm::dvec2 edge = b - a;
        const double distance = (edge.x * (p.y - a.y) - edge.y * (p.x - a.x)) / glm::length(edge);
        result.inside = std::min(result.inside, distance);
        result.outside = std::max(result.outside, -distance);
    }
    return result;
}

RenderHandle<RenderShaderResourceSet> uniformSet(GLRenderDevice& device, RenderBuffer* buffer, uint64_t size)
{
    RenderShaderResourceSetDesc desc;
    // The name must match the shaders' uniform block, and both stages are listed because the
    // vertex shader reads the matrix and the fragment shader the colour.
    desc.layoutItems = {{"Scene", 0, RenderShaderResourceTypeEnum::UniformBuffer, Stage::VertexBit | Stage::FragmentBit}};
    desc.bufferDescriptors = {{buffer, 0, size}};
    return RenderHandle<RenderShaderResourceSet>(device.createShaderResourceSet(desc));
}

TEST_F(DrawTest, TheCubeCoversItsProjectedSilhouette)
{
    RenderTarget target(device(), targetSize, targetSize);
    const Cube cube = unitCube();
    auto vertices = makeBuffer(device(), BufferUsage::VertexBufferBit, cube.corners);
    auto indices = makeBuffer(device(), BufferUsage::IndexBufferBit, cube.indices);

    // The eye is about 3.5 units from the origin, so the whole cube lies between the near plane at
    // 0.1 and the far plane at 20 and nothing is clipped.
    const glm::mat4 view = glm::lookAt(glm::vec3(1.8f, 1.4f, 2.6f), glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    const glm::mat4 projection = glm::perspective(glm::radians(40.0f), 1.0f, 0.1f, 20.0f);
    const SceneUniforms uniforms{projection * view, byteColor(51, 153, 204)};
    auto uniformBuffer = makeBuffer(device(), BufferUsage::UniformBufferBit, &uniforms, sizeof(uniforms));
    auto set = uniformSet(device(), uniformBuffer.get(), sizeof(uniforms));

    PipelineSpec spec;
    spec.vertexSource = sceneVertexSource;
    spec.fragmentSource = sceneFragmentSource;
    spec.vertexInput.inputs = {{0, 0, VertexFormat::R32G32B32Sfloat, 0, sizeof(glm::vec3), Rate::Vertex}};
    RenderPipelineDepthStencilStateDesc depth;
    depth.depthTestEnable = true;
    spec.depthStencil = depth;
    TestPipeline pipeline(device(), spec);

    auto list = handle(device().createCommandList());
    list->begin();
    beginTarget(*list, target);
    clearColor(*list, target, background);
    clearDepthStencil(*list, target);
    list->bindPipeline({pipeline.get()});
    RenderShaderResourceSet* sets[] = {set.get()};
    list->bindShaderResourceSets({0, 1, sets});
    bindVertexBuffer(*list, 0, vertices.get());
    // Index type 1 stands for 32-bit indices, matching the uint32_t in Cube; type 0 goes with
    // uint16_t in the indexed test below.
    list->bindIndexBuffer({indices.get(), 1, 0});
    const RenderDrawIndexedArgs args{static_cast<uint32_t>(cube.indices.size()), 1, 0, 0, 0};
    list->drawIndexed({0, 0, 1, &args});
    list->end();
    device().submit(list.get());

    const Picture picture = target.readColor();
    picture.save(pictureName("cube"));

    std::vector<glm::dvec2> projected;
    for (const glm::vec3& corner : cube.corners) {
        const glm::vec4 clip = uniforms.viewProjection * glm::vec4(corner, 1.0f);
        // Perspective division, then clip space -1 to 1 becomes 0 to 256 pixels. The cube is
        // wholly in front of the eye, so w is positive. Rows need no flip, as row 0 of the picture
        // is the bottom one.
        projected.emplace_back((clip.x / clip.w + 1.0) * 0.5 * targetSize, (clip.y / clip.w + 1.0) * 0.5 * targetSize);
    }
    const auto hull = convexHull(projected);
    // The rasteriser may differ from the ideal outline by about a pixel along the edges, so the
    // length of the outline bounds the difference in area allowed below.
    double perimeter = 0.0;
    for (std::size_t i = 0; i < hull.size(); ++i)
        perimeter += glm::length(hull[(i + 1) % hull.size()] - hull[i]);

    const Rgba8 cubeColor = rgba8(uniforms.color);
    const Rgba8 clearColorValue = rgba8(background);
    std::size_t expected = 0;
    std::size_t wrongInside = 0;
    std::size_t wrongOutside = 0;
    for (uint32_t y = 0; y < targetSize; ++y) {
        for (uint32_t x = 0; x < targetSize; ++x) {
            // Samples at the pixel's centre, hence the added halves. Pixels within one pixel of
            // the outline are left out of both colour checks, but expected still counts those
            // whose centre is inside.
            const HullDistance d = hullDistance(hull, {x + 0.5, y + 0.5});
            expected += d.inside >= 0.0 ? 1 : 0;
            if (d.inside > 1.0 && picture.at(x, y) != cubeColor)
                ++wrongInside;
            if (d.outside > 1.0 && picture.at(x, y) != clearColorValue)
                ++wrongOutside;
        }
    }
    EXPECT_EQ(wrongInside, 0u) << "pixels more than one pixel inside the silhouette that are not the cube's colour";
    EXPECT_EQ(wrongOutside, 0u) << "pixels more than one pixel outside the silhouette that are not the background";
    const auto covered = static_cast<double>(picture.count(cubeColor));
    // Keeps the comparison meaningful: a hull that came out tiny or empty would otherwise agree
    // with a picture that shows no cube.
    EXPECT_GT(expected, 10000u);
    EXPECT_NEAR(covered, static_cast<double>(expected), perimeter) << "within one pixel along each edge";
    EXPECT_EQ(covered + static_cast<double>(picture.count(clearColorValue)), targetSize * targetSize)
        << "one flat colour on the background, nothing else";

    // The origin is the cube's middle, so its projection must lie inside the silhouette from any
    // viewpoint.
    const glm::vec4 centre = uniforms.viewProjection * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    const auto cx = static_cast<uint32_t>((centre.x / centre.w + 1.0f) * 0.5f * targetSize);
    const auto cy = static_cast<uint32_t>((centre.y / centre.w + 1.0f) * 0.5f * targetSize);
    EXPECT_EQ(picture.at(cx, cy), cubeColor);
    for (const auto& [x, y] : {std::pair{0u, 0u}, {targetSize - 1, 0u}, {0u, targetSize - 1}, {targetSize - 1, targetSize - 1}})
        EXPECT_EQ(picture.at(x, y), clearColorValue) << x << ", " << y;
}

// Two quads on pixel boundaries: the near one drawn first, the far one second.
TEST_F(DrawTest, TheNearerQuadWinsWhereTheyOverlap)
{
    // Turns a pixel boundary into clip space: 32 becomes -0.75 and 160 becomes 0.25.
    const auto ndc = [](int pixel) { return pixel / 128.0f - 1.0f; };
    const auto nearColor = byteColor(255, 0, 0);
    const auto farColor = byteColor(0, 255, 0);
    std::vector<ColorVertex> quads;
    // The quads cover pixels 32 to 160 and 96 to 224 in both directions, so they share the 64 by
    // 64 square from 96 to 160.
    appendQuad(quads, ndc(32), ndc(32), ndc(160), ndc(160), -0.5f, nearColor);
    appendQuad(quads, ndc(96), ndc(96), ndc(224), ndc(224), 0.5f, farColor);
    RenderTarget target(device(), targetSize, targetSize);
    auto vertices = makeBuffer(device(), BufferUsage::VertexBufferBit, quads);

    // The pass without the depth test shows that the winner is chosen by depth and not by draw
    // order: there the later, farther quad covers the near one.
    for (const bool depthTest : {true, false}) {
        PipelineSpec spec = colorPipelineSpec();
        RenderPipelineDepthStencilStateDesc depth;
        depth.depthTestEnable = depthTest;
        spec.depthStencil = depth;
        TestPipeline pipeline(device(), spec);

        auto list = handle(device().createCommandList());
        list->begin();
        beginTarget(*list, target);
        clearColor(*list, target, background);
        clearDepthStencil(*list, target);
        list->bindPipeline({pipeline.get()});
        bindVertexBuffer(*list, 0, vertices.get());
        // Vertices 0 to 5 are the near quad and 6 to 11 the far one; this order is what gives the
        // two passes different winners.
        drawVertices(*list, 6, 0);
        drawVertices(*list, 6, 6);
        list->end();
        device().submit(list.get());

        const Picture picture = target.readColor();
        const Rgba8 overlap = depthTest ? rgba8(nearColor) : rgba8(farColor);
        EXPECT_EQ(picture.at(128, 128), overlap) << depthTest;
        EXPECT_EQ(picture.count(overlap), 128u * 128) << "the quad that wins the overlap is whole: " << depthTest;
        // The losing quad lacks the shared square: 16384 - 4096 = 12288 pixels.
        EXPECT_EQ(picture.count(rgba8(depthTest ? farColor : nearColor)), 128u * 128 - 64 * 64) << depthTest;
        // Subtracting both quads removes the shared square twice, so it is added back once: 65536
        // - 32768 + 4096 = 36864.
        EXPECT_EQ(picture.count(rgba8(background)), 256u * 256 - 2 * 128 * 128 + 64 * 64) << depthTest;
        if (depthTest) {
            picture.save(pictureName("depth-test"));
            const auto depthValues = target.readDepth();
            // Rows are 256 values wide, so pixel (x, y) is at y * 256 + x. The default depth range
            // maps z to (z + 1) / 2, which turns -0.5 into 0.25 and 0.5 into 0.75; untouched
            // pixels keep the cleared 1.
            EXPECT_NEAR(depthValues[128 * 256 + 128], 0.25f, 1e-4f) << "the near quad's window depth";
            EXPECT_NEAR(depthValues[200 * 256 + 200], 0.75f, 1e-4f) << "the far quad's window depth";
            EXPECT_FLOAT_EQ(depthValues[10 * 256 + 10], 1.0f);
        }
    }
}

// Six packed floats, 24 bytes for each instance. The vertex input below reads the offset at byte 0
// and the colour at byte 8, so a change of order must be made in both places.
struct InstanceData {
    float x, y;
    float r, g, b, a;
};

const char* const instancedVertexSource = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec2 offset;
layout(location = 2) in vec4 color;
out vec4 vertexColor;
void main()
{
    vertexColor = color;
    gl_Position = vec4(position.xy + offset, position.z, 1.0);
}
)";

// Quads in slots 64 pixels apart: a lower row for the instanced draws, an upper row for single
// instances; instance i moves a quad to slot i and colours it.
class InstancedScene {
public:
    explicit InstancedScene(GLRenderDevice& device) : target(device, targetSize, targetSize)
    {
        std::vector<ColorVertex> quads;
        // Each quad is 0.25 wide, or 32 pixels. Vertices 0 to 5 are in the lower row at pixel row
        // 0, and 6 to 11 in the upper row at pixel row 128. Their white is never read, as the
        // colour comes from the instance.
        appendQuad(quads, -1.0f, -1.0f, -0.75f, -0.75f, 0.0f, {1, 1, 1, 1});
        appendQuad(quads, -1.0f, 0.0f, -0.75f, 0.25f, 0.0f, {1, 1, 1, 1});
        vertices = makeBuffer(device, BufferUsage::VertexBufferBit, quads);
        // An x offset of 0.5 is 64 pixels, the distance between slots, so instances 0, 1 and 2
        // land in slots 0, 1 and 2.
        const std::vector<InstanceData> instanceData{{0.0f, 0.0f, 1, 0, 0, 1}, {0.5f, 0.0f, 0, 1, 0, 1}, {1.0f, 0.0f, 0, 0, 1, 1}};
        instances = makeBuffer(device, BufferUsage::VertexBufferBit, instanceData);
        PipelineSpec spec;
        spec.vertexSource = instancedVertexSource;
        spec.fragmentSource = colorFragmentSource;
        // Binding 0 steps once per vertex and binding 1 once per instance. The stride of
        // ColorVertex skips the colour that follows each position.
        spec.vertexInput.inputs = {{0, 0, VertexFormat::R32G32B32Sfloat, 0, sizeof(ColorVertex), Rate::Vertex},
            {1, 1, VertexFormat::R32G32Sfloat, 0, sizeof(InstanceData), Rate::Instance},
            {2, 1, VertexFormat::R32G32B32A32Sfloat, 8, sizeof(InstanceData), Rate::Instance}};
        pipeline.emplace(device, spec);
    }

    // Called after the list has begun and before its draws; it sets the target, the pipeline and
    // both vertex buffers from their first byte.
    void start(RenderCommandList& list)
    {
        beginTarget(list, target);
        clearColor(list, target, background);
        list.bindPipeline({pipeline->get()});
        RenderBuffer* buffers[] = {vertices.get(), instances.get()};
        const int64_t offsets[] = {0, 0};
        list.bindVertexBuffers({0, 2, buffers, offsets});
    }

    // The colour in the middle of slot i of the lower (row 0) or upper (row 1) row.
    Rgba8 slot(const Picture& picture, uint32_t i, uint32_t row) const
    {
        // Adds 16 to reach the middle of a 32-pixel quad: slot 2 of the upper row is read at (144,
        // 144).
        return picture.at(16 + 64 * i, 16 + 128 * row);
    }

    RenderTarget target;
    RenderHandle<RenderBuffer> vertices;
    RenderHandle<RenderBuffer> instances;
    // Optional because its spec is put together in the constructor's body, after the members have
    // been initialised.
    std::optional<TestPipeline> pipeline;
};

// The colours of instances 0, 1 and 2 in that order, so a pixel's colour tells which instance drew
// it.
const Rgba8 red{255, 0, 0, 255};
const Rgba8 green{0, 255, 0, 255};
const Rgba8 blue{0, 0, 255, 255};

// On the 3.3 context GL cannot start at a first instance: the draw moves the instance buffer.
TEST_F(DrawTest, InstancedDrawsStartAtTheirFirstInstance)
{
    InstancedScene scene(device());
    auto list = handle(device().createCommandList());
    list->begin();
    scene.start(*list);
    // Six vertices from vertex 0, two instances from instance 1: green in slot 1 and blue in slot
    // 2. Slot 0 must stay clear, which fails if the first instance is ignored.
    drawVertices(*list, 6, 0, 2, 1);
    // One instance after it reads instance 0, wherever the draw before moved the buffer.
    drawVertices(*list, 6, 6, 1, 0);
    list->end();
    device().submit(list.get());

    const Picture picture = scene.target.readColor();
    picture.save(pictureName("instances"));
    const Rgba8 clear = rgba8(background);
    EXPECT_EQ(scene.slot(picture, 0, 0), clear);
    EXPECT_EQ(scene.slot(picture, 1, 0), green);
    EXPECT_EQ(scene.slot(picture, 2, 0), blue);
    EXPECT_EQ(scene.slot(picture, 0, 1), red);
    EXPECT_EQ(scene.slot(picture, 1, 1), clear);
    // Three whole quads of 32 by 32 pixels, 3072 in all, so none is cut off or drawn in an extra
    // place.
    EXPECT_EQ(picture.count(green) + picture.count(blue) + picture.count(red), 3u * 32 * 32);
    EXPECT_EQ(device().instanceBindings().size(), gl33() ? 1u : 0u) << "emulation only where GL lacks a base instance";
}

TEST_F(DrawTest, IndirectDrawsReadTheirEntriesFromTheBuffer)
{
    InstancedScene scene(device());
    // The fields are vertex count, instance count, first vertex and first instance. The first
    // entry draws the upper quad as instance 0, the second the lower quad as instances 1 and 2, so
    // the first instance has to change between entries of one call.
    const std::vector<RenderDrawArgs> entries{{6, 1, 6, 0}, {6, 2, 0, 1}};
    auto indirect = makeBuffer(device(), BufferUsage::IndirectBufferBit, entries);
    auto list = handle(device().createCommandList());
    list->begin();
    scene.start(*list);
    list->drawIndirect({0, 0, 2, indirect.get()});
    list->end();
    device().submit(list.get());

    const Picture picture = scene.target.readColor();
    EXPECT_EQ(scene.slot(picture, 0, 1), red);
    EXPECT_EQ(scene.slot(picture, 0, 0), rgba8(background));
    EXPECT_EQ(scene.slot(picture, 1, 0), green);
    EXPECT_EQ(scene.slot(picture, 2, 0), blue);
    EXPECT_EQ(picture.count(green) + picture.count(blue) + picture.count(red), 3u * 32 * 32);
}

// Indexed entries count their first index in indices and add their vertex offset to every index.
TEST_F(DrawTest, IndexedDrawsStartAtAnIndexAndAVertexOffset)
{
    std::vector<ColorVertex> vertices;
    // Adds four corners counter-clockwise. The red quad on the left becomes vertices 0 to 3 and
    // the blue one on the right 4 to 7.
    const auto corners = [&](float x0, float x1, const std::array<float, 4>& color) {
        for (const auto& [x, y] : {std::pair{x0, -0.5f}, {x1, -0.5f}, {x1, 0.5f}, {x0, 0.5f}})
            vertices.push_back({x, y, 0.0f, color[0], color[1], color[2], color[3]});
    };
    corners(-1.0f, -0.5f, byteColor(255, 0, 0));
    corners(0.5f, 1.0f, byteColor(0, 0, 255));
    RenderTarget target(device(), targetSize, targetSize);
    auto vertexBuffer = makeBuffer(device(), BufferUsage::VertexBufferBit, vertices);
    TestPipeline pipeline(device(), colorPipelineSpec());

    // The leading 9s name no vertex, as there are eight, and are there to be skipped. The six
    // indices after them describe a quad in terms of vertices 0 to 3.
    const std::vector<uint16_t> shortIndices{9, 9, 9, 0, 1, 2, 0, 2, 3};
    const std::vector<uint32_t> longIndices{9, 9, 9, 0, 1, 2, 0, 2, 3};
    auto shorts = makeBuffer(device(), BufferUsage::IndexBufferBit, shortIndices);
    auto longs = makeBuffer(device(), BufferUsage::IndexBufferBit, longIndices);
    for (const uint32_t indexType : {0u, 1u}) {
        auto list = handle(device().createCommandList());
        list->begin();
        beginTarget(*list, target);
        clearColor(*list, target, background);
        list->bindPipeline({pipeline.get()});
        bindVertexBuffer(*list, 0, vertexBuffer.get());
        list->bindIndexBuffer({indexType == 0 ? shorts.get() : longs.get(), indexType, 0});
        // Six indices, one instance, first index 3, vertex offset 4. Index 3 of the buffer holds
        // 0, which becomes vertex 4, the blue quad's first corner; without the offset the red quad
        // would appear.
        const RenderDrawIndexedArgs args{6, 1, 3, 4, 0};
        list->drawIndexed({0, 0, 1, &args});
        list->end();
        device().submit(list.get());

        const Picture picture = target.readColor();
        // The blue quad spans x from 0.5 to 1 and y from -0.5 to 0.5: 64 by 128 pixels.
        EXPECT_EQ(picture.count(Rgba8{0, 0, 255, 255}), 64u * 128) << "the second quad, from index 3 on: " << indexType;
        EXPECT_EQ(picture.count(Rgba8{255, 0, 0, 255}), 0u) << indexType;
    }
}

const char* const computeSource = R"(#version 430 core
layout(local_size_x = 4) in;
layout(std430, binding = 0) buffer Values
{
    uint values[];
};
void main()
{
    values[gl_GlobalInvocationID.x] = gl_GlobalInvocationID.x * 3u + 1u;
}
)";

// A dispatch runs the bound pipeline's program; the next draw switches back to its own.
TEST_F(DrawTest, ADispatchRunsTheBoundComputeProgram)
{
    // Compute shaders and storage buffers became core in GL 4.3, which the shader's version line
    // also asks for.
    if (!device().hasVersion(4, 3))
        GTEST_SKIP() << "compute shaders are tested on the 4.5 context";
    auto module = handle(device().createShaderModule({Stage::ComputeBit, computeSource, 0}));
    ASSERT_NE(module, nullptr);
    RenderPipelineDesc computeDesc;
    computeDesc.shaderStages = {module.get()};
    auto compute = handle(device().createPipeline(computeDesc));
    ASSERT_NE(compute, nullptr);
    // Room for the eight values the dispatch writes, host visible so that they can be mapped for
    // reading afterwards.
    auto storage = handle(device().createBuffer(
        {8 * sizeof(uint32_t), BufferUsage::StorageBufferBit | BufferUsage::HostVisibleSrcBit}));
    RenderShaderResourceSetDesc setDesc;
    setDesc.layoutItems = {{"Values", 0, RenderShaderResourceTypeEnum::StorageBuffer, Stage::ComputeBit}};
    setDesc.bufferDescriptors = {{storage.get(), 0, 8 * sizeof(uint32_t)}};
    auto set = handle(device().createShaderResourceSet(setDesc));

    RenderTarget target(device(), 64, 64);
    auto vertices = quadBuffer(device(), -1, -1, 1, 1, byteColor(0, 255, 0));
    TestPipeline draw(device(), colorPipelineSpec());

    auto list = handle(device().createCommandList());
    list->begin();
    beginTarget(*list, target);
    list->bindPipeline({draw.get()});
    bindVertexBuffer(*list, 0, vertices.get());
    drawVertices(*list, 6);
    list->bindPipeline({compute.get()});
    RenderShaderResourceSet* sets[] = {set.get()};
    // The leading 1 selects the compute bind point, where the cube test passes 0 for graphics.
    list->bindShaderResourceSets({1, 1, sets});
    // Two groups of four invocations give ids 0 to 7, one for each element of the buffer.
    list->dispatchCompute({2, 1, 1});
    // Wipes the first draw, so the green counted at the end can come from the draw after the
    // dispatch alone.
    clearColor(*list, target, background);
    list->bindPipeline({draw.get()});
    drawVertices(*list, 6);
    list->end();
    device().submit(list.get());

    // Shader writes to a storage buffer are not ordered with later reads by themselves; without a
    // barrier the mapped values could be stale.
    glMemoryBarrier(GL_ALL_BARRIER_BITS);
    const auto* values = static_cast<const uint32_t*>(
        device().mapBufferMemory(storage.get(), 0, 8 * sizeof(uint32_t), RenderMapMemoryFlagsEnum::ReadBit));
    ASSERT_NE(values, nullptr);
    for (uint32_t i = 0; i < 8; ++i)
        EXPECT_EQ(values[i], i * 3 + 1);
    // The mapped pointer must not be used after this, so the values are checked first.
    device().unmapBufferMemory(storage.get());
    EXPECT_EQ(target.readColor().count(Rgba8{0, 255, 0, 255}), 64u * 64);
}

// A band of columns across the target, as a triangle strip whose every triangle faces the viewer
// (top, bottom, top, ...), each vertex a colour of its own, and the same band's triangles indexed.
struct Band {
    std::vector<ColorVertex> strip;
    std::vector<uint32_t> triangles;
};

// Needs at least one column, since both x and shade divide by the count. Each column boundary adds
// a top and a bottom vertex: 9 columns make 20 vertices, 18 triangles and 54 indices.
Band colourBand(uint32_t columns)
{
    Band band;
    for (uint32_t i = 0; i <= columns; ++i) {
        const float x = -0.9f + 1.8f * float(i) / float(columns);
        const float shade = float(i) / float(columns);
        band.strip.push_back({x, 0.6f, 0.0f, shade, 1.0f, 0.0f, 1.0f});
        band.strip.push_back({x, -0.6f, 0.0f, shade, 0.0f, 1.0f - shade, 1.0f});
    }
    // A strip reverses every odd triangle to keep one facing, so triangle 1 is listed as 2, 1, 3.
    // Adding 2 to k, rather than subtracting it from the unsigned size, avoids a wrap on a short
    // strip.
    for (uint32_t k = 0; k + 2 < band.strip.size(); ++k) {
        // The strip's triangle k, turned as the strip turns it.
        if (k % 2 == 0)
            band.triangles.insert(band.triangles.end(), {k, k + 1, k + 2});
        else
            band.triangles.insert(band.triangles.end(), {k + 1, k, k + 2});
    }
    return band;
}

// Each triangle shaded by its number in the draw call.
const char* const numberedFragmentSource = R"(#version 330 core
in vec4 vertexColor;
layout(location = 0) out vec4 result;
void main()
{
    result = vec4(float(gl_PrimitiveID) / 32.0, vertexColor.g, 0.0, 1.0);
}
)";

// A draw sent in parts (as on a rasteriser that keeps its scenes' bins) draws the picture of the
// same draw sent whole: a triangle strip with back faces culled, so that a part that turned its
// triangles the other way would lose them; a line strip through the same points; the band's
// triangles indexed; and triangles shaded by their number in the draw, which a part would count
// again from 0.
TEST_F(DrawTest, ADrawSentInPartsDrawsWhatItDrawsWhole)
{
    // Eighteen triangles keep the shaded number, at most 17 / 32, below 1, so no two triangles are
    // clamped to the same red.
    const Band band = colourBand(9);
    auto vertices = makeBuffer(device(), BufferUsage::VertexBufferBit, band.strip);
    auto indices = makeBuffer(device(), BufferUsage::IndexBufferBit, band.triangles);
    RenderTarget target(device(), targetSize, targetSize);
    RenderPipelineRasterizationStateDesc culled;
    // The band's triangles are counter-clockwise on screen and survive this culling. A strip part
    // that began at an odd vertex would face the other way and vanish.
    culled.cullMode = RenderCullModeFlagsEnum::BackBit;
    culled.frontFace = RenderFrontFaceEnum::CounterClockwise;
    PipelineSpec stripSpec = colorPipelineSpec();
    stripSpec.topology = RenderPrimitiveTopologyEnum::TriangleStrip;
    stripSpec.rasterization = culled;
    PipelineSpec lineSpec = colorPipelineSpec();
    lineSpec.topology = RenderPrimitiveTopologyEnum::LineStrip;
    PipelineSpec listSpec = colorPipelineSpec();
    listSpec.rasterization = culled;
    PipelineSpec numberedSpec = listSpec;
    numberedSpec.fragmentSource = numberedFragmentSource;
    const TestPipeline strip(device(), stripSpec);
    const TestPipeline numbered(device(), numberedSpec);
    const TestPipeline lines(device(), lineSpec);
    const TestPipeline list(device(), listSpec);
    const auto vertexCount = static_cast<uint32_t>(band.strip.size());
    const auto indexCount = static_cast<uint32_t>(band.triangles.size());
    struct Case {
        const char* name;
        const TestPipeline* pipeline;
        bool indexed;
        uint32_t count;
    };
    const Case cases[] = {{"triangle strip", &strip, false, vertexCount},
                          {"line strip", &lines, false, vertexCount},
                          {"indexed triangles", &list, true, indexCount},
                          {"numbered triangles", &numbered, true, indexCount}};
    const uint32_t kept = device().drawPartPrimitives();
    for (const Case& c : cases) {
        std::vector<Picture> pictures;
        // 0 sends the draw whole and gives the reference picture. 1 and 3 are the awkward bounds
        // for triangle strips, whose parts must hold an even number of triangles to keep their
        // facing.
        for (const uint32_t primitives : {0u, 1u, 2u, 3u, 5u}) {
            device().setDrawPartPrimitives(primitives);
            submitCommands(device(), [&](RenderCommandList& commands) {
                beginTarget(commands, target);
                // All the pictures share one target, so each draw starts from a clear; leftovers
                // of the whole draw would hide triangles missing from a part.
                clearColor(commands, target, background);
                commands.bindPipeline({c.pipeline->get()});
                bindVertexBuffer(commands, 0, vertices.get());
                if (c.indexed) {
                    commands.bindIndexBuffer({indices.get(), 1, 0});
                    const RenderDrawIndexedArgs args{c.count, 1, 0, 0, 0};
                    commands.drawIndexed({0, 0, 1, &args});
                } else {
                    drawVertices(commands, c.count);
                }
            });
            pictures.push_back(target.readColor());
        }
        std::string stem = std::string("parts-") + c.name;
        // File names get no spaces: "triangle strip" is saved as parts-triangle-strip.
        std::replace(stem.begin(), stem.end(), ' ', '-');
        pictures.front().save(pictureName(stem));
        // The reference must show both band and background, or blank pictures would pass the
        // comparison below.
        EXPECT_GT(pictures.front().count(rgba8(background)), 0u) << c.name;
        EXPECT_LT(pictures.front().count(rgba8(background)), std::size_t(targetSize) * targetSize) << c.name;
        for (std::size_t k = 1; k < pictures.size(); ++k)
            EXPECT_TRUE(pictures[k].pixels == pictures.front().pixels) << c.name << ", parts " << k;
    }
    // Puts back the device's own bound, which was read before the loop changed it.
    device().setDrawPartPrimitives(kept);
}

} // namespace
} // namespace tarn::_3d::test::draws
