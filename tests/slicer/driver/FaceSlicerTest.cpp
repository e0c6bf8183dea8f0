#include "DriverTestSupport.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <thread>
#include <vector>

#include "slicer/driver/FaceSlicer.h"
#include "slicer/driver/WorldTransformator.h"

namespace tarn::test {
namespace {

using Slicer = slicer::FaceSlicer<float>;
using Chain = Slicer::SlicePath;

// A record of a mesh made in slicing coordinates (no transformator: taken as it is).
Mesh asIs(std::unique_ptr<Graph> graph, const std::string& role = "Contour")
{
    return ownedMesh(std::move(graph), glm::mat4(1.0f), "Face", 1, role);
}

// A standing open sheet: the rectangle x 0..2, y 0, z -1..1 as two triangles.
std::unique_ptr<Graph> sheet()
{
    auto graph = std::make_unique<Graph>();
    const auto a = graph->add_vertex({0, 0, -1});
    const auto b = graph->add_vertex({2, 0, -1});
    const auto c = graph->add_vertex({2, 0, 1});
    const auto d = graph->add_vertex({0, 0, 1});
    graph->add_face(a, b, c);
    graph->add_face(a, c, d);
    return graph;
}

Chain chain(std::initializer_list<glm::vec2> points)
{
    Chain result;
    for (const glm::vec2& p : points)
        result.points.push_back(p);
    return result;
}

std::vector<glm::vec2> pointsOf(const Chain& c)
{
    return std::vector<glm::vec2>(c.points.begin(), c.points.end());
}

TEST(FaceSlicer, CubeOutlines)
{
    Mesh cube = asIs(Factory::createCuboid(2, 2, 2));
    Slicer slicer({&cube});
    ASSERT_TRUE(slicer.hasEvents());
    EXPECT_EQ(slicer.lowestEvent(), -1.0f);
    EXPECT_EQ(slicer.highestEvent(), 1.0f);

    // A cut is the section just below its height, or, from above, just above it: the top face
    // belongs to the solid below it, the bottom face to the solid above it.
    const struct {
        float height;
        bool fromAbove;
    } cuts[] = {{0.0f, false}, {1.0f, false}, {0.0f, true}, {-1.0f, true}};
    for (const auto& cut : cuts) {
        const float height = cut.height;
        SCOPED_TRACE(std::to_string(height) + (cut.fromAbove ? " from above" : ""));
        auto answer = slicer.sliceFaces(height, true, false, cut.fromAbove);
        ASSERT_EQ(answer.size(), 1u);
        auto& element = answer.at("Contour");
        EXPECT_TRUE(element.openPaths.empty());
        const Poly& root = *element.contour.polygon;
        ASSERT_EQ(root.children.size(), 1u);
        // Clockwise (positive area), and at the bottom vertices no point twice.
        EXPECT_EQ(root.children[0]->contour.size(), 4u);
        EXPECT_NEAR(root.children[0]->contour.area(), 4.0, 1e-5);
        EXPECT_TRUE(root.children[0]->isContour);
        EXPECT_FALSE(element.contour.thickness.isValid());
    }
    // Exactly at the bottom face from below, and at the top face from above, the outline vanishes.
    EXPECT_TRUE(slicer.sliceFaces(-1.0f, true, false).empty());
    EXPECT_TRUE(slicer.sliceFaces(1.0f, true, false, true).empty());
}

TEST(FaceSlicer, TheSweepHoldsExactlyTheFacesAtTheHeight)
{
    Mesh sphere = asIs(Factory::createIcoSphere(1.0f, 2));
    Slicer slicer({&sphere});
    const Graph& graph = *sphere.mMesh;
    const auto expected = [&](float h) {
        std::set<int> faces;
        for (auto face : graph.faces()) {
            float low = std::numeric_limits<float>::max();
            float high = std::numeric_limits<float>::lowest();
            for (auto vertex : graph.fv_range(face)) {
                low = std::min(low, graph.point(vertex).z);
                high = std::max(high, graph.point(vertex).z);
            }
            if (low < high && low <= h && h <= high)
                faces.insert(face.idx());
        }
        return faces;
    };
    const auto active = [&] {
        std::set<int> faces;
        slicer.forEachActiveFace([&](const Slicer::MeshFace& face) { faces.insert(face.face); });
        return faces;
    };
    // Up, down and repeated heights, vertex heights among them.
    const float vertexHeight = graph.point(graph.vertex_handle(0)).z;
    for (float h : {1.0f, 0.5f, 1.0f, -0.3f, vertexHeight, 0.9f, 0.9f, -1.0f, 0.0f, vertexHeight, 2.0f, -2.0f}) {
        SCOPED_TRACE(h);
        EXPECT_EQ(slicer.setHeight(h), h);
        EXPECT_EQ(active(), expected(h));
    }
    slicer.setHeight(0.25f);
    const std::set<int> before = active();
    EXPECT_TRUE(std::isnan(slicer.setHeight(std::numeric_limits<float>::quiet_NaN())));
    EXPECT_EQ(active(), before);
}

// The sweep meets the faces in the order of their lowest heights, faces of equal height (both
// zeros among them) in face order: the order the cut chains follow.
TEST(FaceSlicer, FacesStartInHeightOrderTiesInFaceOrder)
{
    const float lows[] = {0.5f, 0.0f, -0.0f, -1.5f, 0.5f, 1e-30f, -1e-30f, -3e5f, 0.0f, 7.25f, -1.5f, 3e5f};
    auto graph = std::make_unique<Graph>();
    for (std::size_t i = 0; i < std::size(lows); ++i) {
        const float x = static_cast<float>(i) * 3.0f;
        const auto a = graph->add_vertex({x, 0, lows[i]});
        const auto b = graph->add_vertex({x + 1, 0, 1e6f});
        const auto c = graph->add_vertex({x, 1, 1e6f});
        graph->add_face(a, b, c);
    }
    Mesh faces = asIs(std::move(graph));
    Slicer slicer({&faces});
    std::vector<int> expected(std::size(lows));
    for (std::size_t i = 0; i < expected.size(); ++i)
        expected[i] = static_cast<int>(i);
    std::stable_sort(expected.begin(), expected.end(), [&](int x, int y) { return lows[x] < lows[y]; });
    slicer.setHeight(5e5f);
    std::vector<int> met;
    slicer.forEachActiveFace([&](const Slicer::MeshFace& face) { met.push_back(face.face); });
    EXPECT_EQ(met, expected);
}

// A sweep of its own that passes the same heights before a cut gives that cut's chains point for
// point, on other threads at the same time too, and leaves the face slicer's own sweep where it was.
TEST(FaceSlicer, OwnSweepsThroughTheSameHeightsCutTheSameChains)
{
    Mesh sphere = asIs(Factory::createIcoSphere(1.0f, 3));
    Slicer slicer({&sphere});
    const std::vector<float> heights = {-0.95f, -0.6f, 0.3f, -0.2f, 0.1f, 0.1f, 0.55f, -0.7f, 0.8f, 0.0f, 0.95f};
    std::vector<std::vector<std::vector<glm::vec2>>> expected;
    for (float h : heights) {
        std::vector<std::vector<glm::vec2>> cut;
        for (const Chain& c : slicer.cutChains(h))
            cut.push_back(pointsOf(c));
        EXPECT_FALSE(cut.empty()) << h;
        expected.push_back(std::move(cut));
    }
    const std::size_t activeBefore = slicer.activeFaceCount();
    std::vector<std::vector<std::vector<glm::vec2>>> seen(heights.size());
    std::vector<std::thread> threads;
    for (std::size_t k = 0; k < heights.size(); ++k) {
        threads.emplace_back([&, k] {
            Slicer::Sweep sweep = slicer.newSweep();
            for (std::size_t i = 0; i < k; ++i)
                slicer.setHeight(heights[i], sweep);
            for (const Chain& c : slicer.cutChains(heights[k], sweep, slicer.mAutoCloseThreshold))
                seen[k].push_back(pointsOf(c));
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (std::size_t k = 0; k < heights.size(); ++k)
        EXPECT_EQ(seen[k], expected[k]) << "cut " << k << " at " << heights[k];
    EXPECT_EQ(slicer.activeFaceCount(), activeBefore);
}

// The chains of a cut do not follow the order in which the sweep met the faces: the same sphere
// with its faces in other orders (reversed, and turned round by a third) cuts into the same chains,
// point for point and in the same order, whichever heights the sweep passed before; each closed
// chain starts at its least point (by x, then y).
TEST(FaceSlicer, TheChainsOfACutDependOnTheSectionNotOnTheFaceOrder)
{
    const std::unique_ptr<Graph> sphere = Factory::createIcoSphere(1.0f, 3);
    const auto reordered = [&sphere](bool reverse, std::size_t turn) {
        std::vector<std::array<VertexHandle, 3>> faces;
        for (auto face : sphere->faces()) {
            std::array<VertexHandle, 3> corners;
            std::size_t k = 0;
            for (auto vertex : sphere->fv_range(face))
                corners[k++] = vertex;
            faces.push_back(corners);
        }
        if (reverse)
            std::reverse(faces.begin(), faces.end());
        std::rotate(faces.begin(), faces.begin() + static_cast<std::ptrdiff_t>(turn % faces.size()), faces.end());
        auto copy = std::make_unique<Graph>();
        for (auto vertex : sphere->vertices())
            copy->add_vertex(sphere->point(vertex));
        for (const auto& corners : faces)
            copy->add_face(corners[0], corners[1], corners[2]);
        return copy;
    };
    Mesh original = asIs(reordered(false, 0));
    Mesh reversed = asIs(reordered(true, 0));
    Mesh turned = asIs(reordered(false, sphere->n_faces() / 3));
    Slicer first({&original});
    Slicer second({&reversed});
    Slicer third({&turned});
    // The second slicer's sweep passes other heights first.
    for (float h : {0.9f, -0.4f, 0.45f})
        second.setHeight(h);
    const auto less = [](glm::vec2 a, glm::vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); };
    for (float h : {-0.95f, -0.6f, -0.2f, 0.0f, 0.1f, 0.55f, 0.8f}) {
        SCOPED_TRACE("height " + std::to_string(h));
        const std::vector<Chain> chains = first.cutChains(h);
        ASSERT_FALSE(chains.empty());
        for (Slicer* other : {&second, &third}) {
            const std::vector<Chain> others = other->cutChains(h);
            ASSERT_EQ(others.size(), chains.size());
            for (std::size_t i = 0; i < chains.size(); ++i)
                EXPECT_EQ(pointsOf(others[i]), pointsOf(chains[i])) << "chain " << i;
        }
        for (const Chain& c : chains) {
            ASSERT_TRUE(c.closed);
            const std::vector<glm::vec2> points = pointsOf(c);
            EXPECT_EQ(std::min_element(points.begin(), points.end(), less), points.begin());
        }
    }
}

// A mesh read through its transformator slices exactly as the transformator's moved copy of it
// taken as it is: the same faces with the same vertices and angles in the same sweep order, and the
// same chains with their roles, for two meshes of two roles, one of them with a deleted face.
TEST(FaceSlicer, AMeshReadThroughItsTransformatorSlicesAsItsMovedCopy)
{
    auto transformator = std::make_shared<slicer::WorldTransformator<float>>();
    transformator->bboxMin = glm::vec3(-3.0f, 0.0f, -2.0f);
    transformator->bboxMax = glm::vec3(5.0f, 4.0f, 6.5f);
    auto sphereGraph = Factory::createIcoSphere(1.5f, 3);
    sphereGraph->request_face_status();
    sphereGraph->request_edge_status();
    sphereGraph->request_halfedge_status();
    sphereGraph->request_vertex_status();
    sphereGraph->delete_face(FaceHandle(17), false);
    const glm::mat4 tilted = glm::rotate(glm::translate(glm::mat4(1.0f), glm::vec3(1.0f, 2.0f, 0.5f)), 0.4f,
                                         glm::normalize(glm::vec3(1.0f, 0.3f, 2.0f)));
    Mesh sphere = ownedMesh(std::move(sphereGraph), tilted, "Face", 1, "Contour");
    Mesh box = ownedMesh(Factory::createCuboid(1.0f, 3.0f, 2.0f), standing(3.0f, 0.0f, 2.5f), "Face", 1, "Support");
    sphere.mTransformator = transformator;
    box.mTransformator = transformator;
    Mesh sphereCopy = asIs(transformator->toSlice(sphere), "Contour");
    Mesh boxCopy = asIs(transformator->toSlice(box), "Support");

    Slicer moved({&sphere, &box});
    Slicer copied({&sphereCopy, &boxCopy});
    ASSERT_TRUE(moved.hasEvents());
    EXPECT_EQ(moved.lowestEvent(), copied.lowestEvent());
    EXPECT_EQ(moved.highestEvent(), copied.highestEvent());
    struct Seen {
        std::uint32_t read;
        int face;
        float angle;
        std::array<glm::vec3, 3> vertices;
        std::array<int, 3> edges;
        bool operator==(const Seen& o) const
        {
            return read == o.read && face == o.face && angle == o.angle && vertices == o.vertices && edges == o.edges;
        }
    };
    const auto active = [](const Slicer& slicer) {
        std::vector<Seen> faces;
        slicer.forEachActiveFace([&](const Slicer::MeshFace& face) {
            faces.push_back({face.meshSlot, face.face, face.angle, face.vertices, face.edges});
        });
        return faces;
    };
    const auto cut = [](Slicer& slicer, float h) {
        std::vector<std::pair<std::string, std::vector<glm::vec2>>> chains;
        for (const Chain& c : slicer.cutChains(h))
            chains.emplace_back(c.mesh->mRole + (c.closed ? " closed" : " open"), pointsOf(c));
        return chains;
    };
    std::size_t facesSeen = 0;
    std::set<std::string> roles;
    for (float h : {0.3f, 1.1f, 1.9f, 2.6f, 3.2f}) {
        SCOPED_TRACE(h);
        moved.setHeight(h);
        copied.setHeight(h);
        const std::vector<Seen> faces = active(moved);
        EXPECT_TRUE(faces == active(copied));
        facesSeen += faces.size();
        const auto chains = cut(moved, h);
        EXPECT_EQ(chains, cut(copied, h));
        for (const auto& [role, points] : chains)
            roles.insert(role.substr(0, role.find(' ')));
    }
    EXPECT_GT(facesSeen, 100u);
    EXPECT_EQ(roles, (std::set<std::string>{"Contour", "Support"}));
}

TEST(FaceSlicer, RolesHolesAndOpenChains)
{
    {
        // Meshes of two roles in one group: one entry each, in role order.
        Mesh support = asIs(Factory::createCuboid(1, 1, 2), "Support");
        Mesh contour = asIs(Factory::createCuboid(4, 4, 2), "Contour");
        Slicer slicer({&support, &contour});
        auto answer = slicer.sliceFaces(0.0f, false, false);
        ASSERT_EQ(answer.size(), 2u);
        EXPECT_EQ(answer.begin()->first, "Contour");
        EXPECT_NEAR(treeArea(*answer.at("Contour").contour.polygon), 16.0, 1e-4);
        EXPECT_NEAR(treeArea(*answer.at("Support").contour.polygon), 1.0, 1e-4);
    }
    {
        // A ring keeps its hole unless only the outermost outlines are asked for.
        Mesh tube = asIs(Factory::createTube(2.0f, 2.0f, 1.0f, 24));
        Slicer slicer({&tube});
        auto full = slicer.sliceFaces(0.0f, false, false);
        const Poly& ring = *full.at("Contour").contour.polygon;
        ASSERT_EQ(ring.children.size(), 1u);
        EXPECT_EQ(ring.children[0]->children.size(), 1u);
        auto outer = slicer.sliceFaces(0.0f, false, true);
        const Poly& outline = *outer.at("Contour").contour.polygon;
        ASSERT_EQ(outline.children.size(), 1u);
        EXPECT_TRUE(outline.children[0]->children.empty());
        EXPECT_GT(treeArea(const_cast<Poly&>(outline)), treeArea(const_cast<Poly&>(ring)));
    }
    {
        // A single sheet gives an open chain: kept when asked for, the outline empty either way.
        Mesh wall = asIs(sheet());
        Slicer slicer({&wall});
        slicer.mAutoCloseThreshold = 0.0f;
        auto kept = slicer.sliceFaces(0.0f, true, false);
        auto& element = kept.at("Contour");
        EXPECT_FALSE(element.contour.hasUsablePolygon());
        ASSERT_EQ(element.openPaths.size(), 1u);
        EXPECT_FALSE(element.openPaths[0]->closed());
        EXPECT_EQ(element.openPaths[0]->size(), 2u);
        EXPECT_TRUE(slicer.sliceFaces(0.0f, false, false).at("Contour").openPaths.empty());
        // The receiver takes the paths over; the element then frees nothing.
        auto taken = element.takeOpenPaths();
        EXPECT_TRUE(element.openPaths.empty());
        for (Path* path : taken)
            delete path;
    }
}

TEST(FaceSlicer, JoiningOpenChains)
{
    struct Case {
        const char* name;
        std::vector<Chain> chains;
        float threshold;
        std::vector<std::vector<glm::vec2>> open;
        std::vector<std::vector<glm::vec2>> closed;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<Case> cases = {
        {"a gap of 0.5 within 1.0", {chain({{0, 0}, {1, 0}}), chain({{1.5f, 0}, {3, 0}})}, 1.0f,
         {{{0, 0}, {1, 0}, {1.5f, 0}, {3, 0}}}, {}},
        {"a gap of 0.5 with no threshold", {chain({{0, 0}, {1, 0}}), chain({{1.5f, 0}, {3, 0}})}, 0.0f,
         {{{0, 0}, {1, 0}}, {{1.5f, 0}, {3, 0}}}, {}},
        {"a NaN threshold joins nothing", {chain({{0, 0}, {1, 0}}), chain({{1, 0}, {3, 0}})}, nan,
         {{{0, 0}, {1, 0}}, {{1, 0}, {3, 0}}}, {}},
        {"touching ends lose the duplicate", {chain({{0, 0}, {1, 0}}), chain({{1, 0}, {3, 0}})}, 0.0f,
         {{{0, 0}, {1, 0}, {3, 0}}}, {}},
        {"own ends within reach close", {chain({{0, 0}, {1, 0}, {1, 1}, {0, 0.5f}})}, 1.0f, {},
         {{{0, 0}, {1, 0}, {1, 1}, {0, 0.5f}}}},
        {"own ends that coincide close without the repeat", {chain({{0, 0}, {1, 0}, {1, 1}, {0, 0}})}, 0.0f, {},
         {{{0, 0}, {1, 0}, {1, 1}}}},
        {"the nearest partner wins", {chain({{0, 0}, {1, 0}}), chain({{1.8f, 0}, {2, 5}}), chain({{1.2f, 0}, {2, -5}})},
         1.0f, {{{0, 0}, {1, 0}, {1.2f, 0}, {2, -5}}, {{1.8f, 0}, {2, 5}}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Chain> chains = c.chains;
        Slicer::closeSlicePaths(chains, c.threshold);
        std::vector<std::vector<glm::vec2>> open;
        std::vector<std::vector<glm::vec2>> closed;
        for (const Chain& each : chains)
            (each.closed ? closed : open).push_back(pointsOf(each));
        EXPECT_EQ(open, c.open);
        EXPECT_EQ(closed, c.closed);
    }

    // Many chains take the grid's road: pairs far apart, each with a gap of 0.5.
    std::vector<Chain> many;
    for (int i = 0; i < 100; ++i) {
        const float x = 10.0f * static_cast<float>(i);
        many.push_back(chain({{x, 0}, {x + 1, 0}}));
        many.push_back(chain({{x + 1.5f, 0}, {x + 3, 0}}));
    }
    Slicer::closeSlicePaths(many, 1.0f);
    ASSERT_EQ(many.size(), 100u);
    for (int i = 0; i < 100; ++i) {
        const float x = 10.0f * static_cast<float>(i);
        EXPECT_EQ(pointsOf(many[static_cast<std::size_t>(i)]),
                  (std::vector<glm::vec2>{{x, 0}, {x + 1, 0}, {x + 1.5f, 0}, {x + 3, 0}}));
    }
}

} // namespace
} // namespace tarn::test
