/*
 * Builds triangle meshes of basic solids from three patterns: rings of vertices, strips and fans.
 * Faces name their corners by index or by returned handle, so the order of the add_vertex calls is
 * part of the connectivity and cannot change on its own. Triangles only adds faces to a graph it
 * is given, while the create methods of PrimitiveFactory allocate a graph and pass its ownership
 * to the caller. The two wall methods add to an existing graph and are the pieces from which the
 * prism and the tube are assembled.
 */
#include "mesh/PrimitiveFactory.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <initializer_list>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>

namespace tarn {

namespace {

constexpr float primitiveGolden = 1.618034f;
constexpr float primitivePi = 3.1415927f;
constexpr float primitiveTwoPi = 6.2831855f;
// Ratio of an icosahedron's circumradius to half its edge length.
constexpr float primitiveCircumradiusRatio = 1.902113f;

// Neighbouring corners are 2 apart, as 0 and 1 are, and each corner lies sqrt(1 + golden^2) =
// 1.902 from the origin, which is the circumradius ratio above.
constexpr float primitiveIcosahedronVertices[12][3] = {
    {0, 1, primitiveGolden},  {0, -1, primitiveGolden},  {0, -1, -primitiveGolden}, {0, 1, -primitiveGolden},
    {1, primitiveGolden, 0},  {-1, primitiveGolden, 0},  {-1, -primitiveGolden, 0}, {1, -primitiveGolden, 0},
    {primitiveGolden, 0, 1},  {primitiveGolden, 0, -1},  {-primitiveGolden, 0, -1}, {-primitiveGolden, 0, 1},
};
constexpr int primitiveFanCentres[2] = {0, 2};
// Each row holds the five neighbours of its fan centre, counter-clockwise seen from outside;
// another order would turn the faces inwards or cross them.
constexpr int primitiveFanRings[2][5] = {{1, 8, 4, 5, 11}, {3, 9, 7, 6, 10}};
// Even places follow the first fan's ring forwards and odd places the second's backwards, so the
// closed strip fills the belt between the fans: 5 + 5 + 10 = 20 faces.
constexpr int primitiveStripRing[10] = {4, 3, 5, 10, 11, 6, 1, 7, 8, 9};

constexpr float primitiveGoldenInverse = 0.618034f;
constexpr float primitiveSqrt2 = 1.4142135f;
constexpr float primitiveSqrt3 = 1.7320508f;
constexpr float primitiveSqrt6 = 2.4494898f;

// The dodecahedron of edge 2 / golden ratio.
constexpr float primitiveDodecahedronPoints[20][3] = {
    {0, primitiveGoldenInverse, primitiveGolden},   {0, -primitiveGoldenInverse, primitiveGolden},
    {0, -primitiveGoldenInverse, -primitiveGolden}, {0, primitiveGoldenInverse, -primitiveGolden},
    {primitiveGoldenInverse, primitiveGolden, 0},   {-primitiveGoldenInverse, primitiveGolden, 0},
    {-primitiveGoldenInverse, -primitiveGolden, 0}, {primitiveGoldenInverse, -primitiveGolden, 0},
    {primitiveGolden, 0, primitiveGoldenInverse},   {primitiveGolden, 0, -primitiveGoldenInverse},
    {-primitiveGolden, 0, -primitiveGoldenInverse}, {-primitiveGolden, 0, primitiveGoldenInverse},
    {1, 1, 1},  {1, -1, 1},  {-1, -1, 1},  {-1, 1, 1},
    {1, 1, -1}, {1, -1, -1}, {-1, -1, -1}, {-1, 1, -1},
};
// Two fans of nine (round vertex 4, then round vertex 6) and a closed strip of eighteen.
constexpr int primitiveDodecahedronFanCentres[2] = {4, 6};
// A fan covers the three pentagons that meet at its centre, three triangles each. For centre 4 the
// triangles (4, 12, 8), (4, 8, 9) and (4, 9, 16) make up the pentagon 4, 12, 8, 9, 16.
constexpr int primitiveDodecahedronFans[2][9] = {{0, 12, 8, 9, 16, 3, 19, 5, 15}, {2, 17, 7, 13, 1, 14, 11, 10, 18}};
// The strip covers the six pentagons the fans leave, three triangles at a time: (0, 1, 12), (1,
// 13, 12) and (12, 13, 8) make the pentagon 0, 1, 13, 8, 12. In total 9 + 9 + 18 = 36 triangles,
// three for each of the 12 pentagons.
constexpr int primitiveDodecahedronStrip[18] = {0, 1, 12, 13, 8, 7, 9, 17, 16, 2, 3, 18, 19, 10, 5, 11, 15, 14};
constexpr int primitiveCuboidIndices[8] = {2, 4, 0, 6, 1, 7, 3, 5};
// Vertices 0 and 1 are the upper and lower poles and 2 to 5 the square between them,
// counter-clockwise from above. The faces at pole 1 run round the square backwards so that they
// face outwards too.
constexpr int primitiveOctahedronFaces[8][3] = {{0, 2, 3}, {0, 3, 4}, {0, 4, 5}, {0, 5, 2},
                                                {1, 2, 5}, {1, 5, 4}, {1, 4, 3}, {1, 3, 2}};

unsigned long primitiveCheckSides(unsigned long sides)
{
    if (sides < 3)
        throw std::invalid_argument("A primitive's ring needs at least 3 sides, got " + std::to_string(sides));
    return sides;
}

unsigned long primitiveCheckSides(int sides)
{
    // A negative count becomes 0 and is refused; cast directly, it would turn into a huge unsigned
    // number and pass the test.
    return primitiveCheckSides(sides < 0 ? 0ul : static_cast<unsigned long>(sides));
}

// Adds, for k = 0 ... n - 1, one vertex at each of the heights on the ring of the regular n-gon of
// the side length, at the angle 2 pi k / n; returns them in the order added.
template <typename T>
std::vector<VertexHandle> primitiveRing(MeshGraph<T>& graph, T sideLength, unsigned long sides,
                                        std::initializer_list<T> heights)
{
    const T n = static_cast<T>(sides);
    // A side is a chord spanning the angle 2 pi / n, hence side = 2 r sin(pi / n). Four sides of
    // length 2 give r = 2 / (2 * 0.7071) = 1.414. The caller must have checked the side count,
    // since 0 would divide by zero.
    const T radius = sideLength / (T(2) * std::sin(T(primitivePi) / n));
    std::vector<VertexHandle> ring;
    for (unsigned long i = 0; i < sides; ++i) {
        const T angle = static_cast<T>(i) * (T(primitiveTwoPi) / n);
        const T x = radius * std::cos(angle);
        const T y = radius * std::sin(angle);
        for (const T z : heights)
            ring.push_back(graph.add_vertex(glm::vec<3, T>(x, y, z)));
    }
    return ring;
}

std::vector<VertexHandle> primitiveHandles(const int* indices, size_t count)
{
    return std::vector<VertexHandle>(indices, indices + count);
}

// The vertices a vertex iterator or circulator range visits; collected before any face is added,
// since adding faces changes the connectivity a circulator walks.
template <typename Iterator>
std::vector<VertexHandle> primitiveCollect(Iterator first, Iterator end)
{
    std::vector<VertexHandle> vertices;
    for (; first != end; ++first)
        vertices.push_back(*first);
    return vertices;
}

// Adds the strip triangles over the given vertices.
template <typename T>
void primitiveStrip(MeshGraph<T>& graph, const std::vector<VertexHandle>& s, bool closed)
{
    const size_t n = s.size();
    // Neighbouring triangles of a strip run in opposite directions, so odd ones swap their last
    // two corners to keep the winding: 0, 1, 2, 3 gives (0, 1, 2) and (1, 3, 2). Writing k + 2 < n
    // avoids the wrap-around that n - 2 would have for short lists.
    for (size_t k = 0; k + 2 < n; ++k) {
        if (k % 2 == 0)
            graph.add_face(s[k], s[k + 1], s[k + 2]);
        else
            graph.add_face(s[k], s[k + 2], s[k + 1]);
    }
    if (!closed || n < 3)
        return;
    // The two closing triangles are steps n - 2 and n - 1 of the same pattern with the indices
    // wrapped round, so the parity of n decides which of them is swapped. A closed strip over n
    // vertices thus has n triangles.
    if (n % 2 == 0) {
        graph.add_face(s[n - 2], s[n - 1], s[0]);
        graph.add_face(s[n - 1], s[1], s[0]);
    } else {
        graph.add_face(s[n - 2], s[0], s[n - 1]);
        graph.add_face(s[n - 1], s[0], s[1]);
    }
}

} // namespace

template <typename T>
Triangles<T>& Triangles<T>::createStrip(typename Graph::VertexIter first, typename Graph::VertexIter end, bool closed)
{
    // The range is copied into a list before the first face is added; returning the object lets
    // calls be chained, as createTube does.
    primitiveStrip(*mGraph, primitiveCollect(first, end), closed);
    return *this;
}

template <typename T>
Triangles<T>& Triangles<T>::createStrip(const std::vector<VertexHandle>& vertices, bool closed)
{
    primitiveStrip(*mGraph, vertices, closed);
    return *this;
}

template <typename T>
std::unique_ptr<typename PrimitiveFactory<T>::Graph> PrimitiveFactory<T>::createIcosahedron(T size)
{
    auto graph = std::make_unique<Graph>();
    std::vector<VertexHandle> vertices;
    // The table's edge is 2, so a factor of size / 2 makes the edge equal to size.
    for (const auto& corner : primitiveIcosahedronVertices)
        vertices.push_back(graph->add_vertex(glm::vec<3, T>(corner[0], corner[1], corner[2]) * (size / T(2))));
    for (int fan = 0; fan < 2; ++fan) {
        const VertexHandle centre = vertices[primitiveFanCentres[fan]];
        for (int i = 0; i < 5; ++i)
            graph->add_face(centre, vertices[primitiveFanRings[fan][i]], vertices[primitiveFanRings[fan][(i + 1) % 5]]);
    }
    std::vector<VertexHandle> ring;
    for (int index : primitiveStripRing)
        ring.push_back(vertices[index]);
    primitiveStrip(*graph, ring, true);
    return graph;
}

template <typename T>
std::unique_ptr<typename PrimitiveFactory<T>::Graph> PrimitiveFactory<T>::createIcoSphere(T radius, int subdivisions)
{
    // Only the upper bound is checked: zero or a negative count skips the subdivision loop and
    // yields the plain icosahedron.
    if (subdivisions > maxIcoSphereSubdivisions)
        throw std::invalid_argument("An icosphere has at most " + std::to_string(maxIcoSphereSubdivisions)
                                    + " subdivisions, got " + std::to_string(subdivisions));
    // The circumradius is 1.902 * size / 2, so this size puts the twelve starting corners at the
    // radius already; only the midpoints need moving outwards.
    auto base = createIcosahedron(T(2) * radius / T(primitiveCircumradiusRatio));

    struct WorkItem {
        VertexHandle a, b, c;
        int level;
    };
    std::deque<WorkItem> queue;
    for (auto face : base->faces()) {
        const auto corners = faceVertices(*base, face);
        queue.push_back({corners[0], corners[1], corners[2], 0});
    }
    std::map<std::pair<int, int>, VertexHandle> midpoints;
    // The key is the edge's two indices in ascending order, so the two triangles on an edge find
    // the same midpoint whichever way they run along it. Without this the sphere would split open
    // along every edge.
    auto midpoint = [&](VertexHandle p, VertexHandle q) {
        const std::pair<int, int> key(std::min(p.idx(), q.idx()), std::max(p.idx(), q.idx()));
        auto [it, isNew] = midpoints.emplace(key, VertexHandle());
        if (isNew) {
            const glm::vec<3, T> m = (base->point(p) + base->point(q)) / T(2);
            const T length = glm::length(m);
            // The midpoint of a chord lies inside the sphere and is pushed out to the radius. A
            // zero length, as with radius 0, has no direction to scale and stays where it is.
            it->second = base->add_vertex(length > T(0) ? m * (radius / length) : m);
        }
        return it->second;
    };
    // Children go to the back with a higher level, so the queue stays sorted by level and testing
    // its front is enough to stop. What remains is the finished level alone: 20 * 4^2 = 320
    // triangles for two subdivisions.
    while (!queue.empty() && queue.front().level < subdivisions) {
        const WorkItem item = queue.front();
        queue.pop_front();
        const VertexHandle ab = midpoint(item.a, item.b);
        const VertexHandle bc = midpoint(item.b, item.c);
        const VertexHandle ca = midpoint(item.c, item.a);
        const int level = item.level + 1;
        // Three corner triangles and the middle one replace the parent, each listed in the
        // parent's winding.
        queue.push_back({item.a, ab, ca, level});
        queue.push_back({item.b, bc, ab, level});
        queue.push_back({item.c, ca, bc, level});
        queue.push_back({ab, bc, ca, level});
    }

    // The base graph still holds the 20 original faces, so the result needs a graph of its own.
    // Copying the vertices in index order keeps the handles stored in the queue valid there.
    auto sphere = std::make_unique<Graph>();
    for (auto vertex : base->vertices())
        sphere->add_vertex(base->point(vertex));
    for (const WorkItem& item : queue)
        sphere->add_face(item.a, item.b, item.c);
    return sphere;
}

template <typename T>
void PrimitiveFactory<T>::addPrismOuterWall(Graph& graph, T height, T sideLength, unsigned long sides)
{
    primitiveCheckSides(sides);
    // With the top listed before the bottom, the ring is top 0, bottom 0, top 1, bottom 1 and so
    // on, and the first triangle (top 0, bottom 0, top 1) faces away from the axis.
    primitiveStrip(graph, primitiveRing(graph, sideLength, sides, {height / T(2), -height / T(2)}), true);
}

template <typename T>
std::unique_ptr<typename PrimitiveFactory<T>::Graph> PrimitiveFactory<T>::createPrism(T height, T sideLength, int sides)
{
    primitiveCheckSides(sides);
    auto graph = std::make_unique<Graph>();
    // The wall has to go into the empty graph first: the lambdas below count on top k being vertex
    // 2k and bottom k being 2k + 1. The two centres then become 2n and 2n + 1.
    addPrismOuterWall(*graph, height, sideLength, static_cast<unsigned long>(sides));
    const int n = sides;
    const VertexHandle topCentre = graph->add_vertex(glm::vec<3, T>(T(0), T(0), height / T(2)));
    const VertexHandle bottomCentre = graph->add_vertex(glm::vec<3, T>(T(0), T(0), -height / T(2)));
    auto top = [](int k) { return VertexHandle(2 * k); };
    auto bottom = [](int k) { return VertexHandle(2 * k + 1); };
    for (int k = 1; k < n; ++k)
        graph->add_face(topCentre, top(k - 1), top(k));
    graph->add_face(topCentre, top(n - 1), top(0));
    // The bottom cap runs round the ring backwards so that it faces down; together with the top
    // cap and the wall this makes 4n faces, 24 for six sides.
    for (int k = n - 1; k >= 1; --k)
        graph->add_face(bottomCentre, bottom(k), bottom(k - 1));
    graph->add_face(bottomCentre, bottom(0), bottom(n - 1));
    return graph;
}

template <typename T>
Triangles<T>& Triangles<T>::createFan(VertexHandle centre, const std::vector<VertexHandle>& ring, bool closed)
{
    // A closed fan over m ring vertices has m triangles and an open one m - 1; fewer than two
    // vertices add nothing.
    const size_t m = ring.size();
    for (size_t k = 0; k + 1 < m; ++k)
        mGraph->add_face(centre, ring[k], ring[k + 1]);
    if (closed && m >= 2)
        mGraph->add_face(centre, ring[m - 1], ring[0]);
    return *this;
}

template <typename T>
Triangles<T>& Triangles<T>::createFan(VertexHandle centre, typename Graph::VertexIter first,
                                      typename Graph::VertexIter end, bool closed)
{
    return createFan(centre, primitiveCollect(first, end), closed);
}

template <typename T>
Triangles<T>& Triangles<T>::createFan(VertexHandle centre, typename Graph::VertexVertexCWIter first,
                                      typename Graph::VertexVertexCWIter end, bool closed)
{
    return createFan(centre, primitiveCollect(first, end), closed);
}

template <typename T>
std::unique_ptr<typename PrimitiveFactory<T>::Graph> PrimitiveFactory<T>::createPyramid(T height, T sideLength,
                                                                                        int sides)
{
    const unsigned long n = primitiveCheckSides(sides);
    auto graph = std::make_unique<Graph>();
    const VertexHandle apex = graph->add_vertex(glm::vec<3, T>(T(0), T(0), height / T(2)));
    const VertexHandle baseCentre = graph->add_vertex(glm::vec<3, T>(T(0), T(0), -height / T(2)));
    const std::vector<VertexHandle> ring = primitiveRing(*graph, sideLength, n, {-height / T(2)});
    Triangles<T> triangles(graph.get());
    // This fan must come first, because the base fan reads its ring from the neighbours of the
    // apex, which has none until these faces exist.
    triangles.createFan(apex, ring, true);
    // Clockwise round the apex visits the ring with descending angle: the base faces point down.
    triangles.createFan(baseCentre, graph->vv_cwbegin(apex), graph->vv_cwend(apex), true);
    return graph;
}

template <typename T>
std::unique_ptr<typename PrimitiveFactory<T>::Graph> PrimitiveFactory<T>::createCuboid(T width, T length, T height)
{
    const T a = width / T(2), b = length / T(2), c = height / T(2);
    auto graph = std::make_unique<Graph>();
    // Corners come in pairs that share x and y, lower one first, and the pairs go round the box,
    // so consecutive indices form a strip of upright sides.
    for (const glm::vec<3, T>& corner : {glm::vec<3, T>(a, b, -c), glm::vec<3, T>(a, b, c), glm::vec<3, T>(a, -b, -c),
                                         glm::vec<3, T>(a, -b, c), glm::vec<3, T>(-a, -b, -c),
                                         glm::vec<3, T>(-a, -b, c), glm::vec<3, T>(-a, b, -c), glm::vec<3, T>(-a, b, c)})
        graph->add_vertex(corner);
    Triangles<T> triangles(graph.get());
    // The +x, -y and -x sides, then the bottom, the +y side and the top.
    triangles.createStrip(graph->vertices_begin(), graph->vertices_end(), false);
    // The first strip leaves three sides open, and this one gives each two triangles: (2, 4, 0)
    // and (4, 6, 0) at -c, (0, 6, 1) and (6, 7, 1) at +b, (1, 7, 3) and (7, 5, 3) at +c.
    triangles.createStrip(primitiveHandles(primitiveCuboidIndices, 8), false);
    return graph;
}

template <typename T>
void PrimitiveFactory<T>::addPrismInnerWall(Graph& graph, T height, T sideLength, unsigned long sides)
{
    const std::vector<VertexHandle> ring =
        primitiveRing(graph, sideLength, primitiveCheckSides(sides), {height / T(2), -height / T(2)});
    // Bottom before top, the reverse of the outer wall, so that the faces point to the axis.
    std::vector<VertexHandle> strip;
    // Only the strip order is swapped; the vertices stay in the graph as top, bottom, top, bottom,
    // which createTube's index arithmetic depends on.
    for (size_t k = 0; k + 1 < ring.size(); k += 2) {
        strip.push_back(ring[k + 1]);
        strip.push_back(ring[k]);
    }
    Triangles<T>(&graph).createStrip(strip, true);
}

template <typename T>
std::unique_ptr<typename PrimitiveFactory<T>::Graph> PrimitiveFactory<T>::createTube(T outerRadius, T height,
                                                                                     T innerRadius, int sides)
{
    const unsigned long n = primitiveCheckSides(sides);
    // Written as a negated condition so that NaN is refused as well. An inner radius of 0 passes,
    // and the inner ring then shrinks to points on the axis.
    if (!(innerRadius >= T(0) && innerRadius < outerRadius))
        throw std::invalid_argument("A tube's inner radius must lie between 0 and its outer radius, got "
                                    + std::to_string(innerRadius) + " and " + std::to_string(outerRadius));
    auto graph = std::make_unique<Graph>();
    // This is the side length of a ring of radius 1. primitiveRing divides by the same factor, so
    // the radii come out as given: for six sides the factor is 1 and radius 5 needs side length 5.
    const T chord = T(2) * std::sin(T(primitivePi) / static_cast<T>(n));
    addPrismOuterWall(*graph, height, chord * outerRadius, n);
    addPrismInnerWall(*graph, height, chord * innerRadius, n);
    // The outer wall takes indices 0 to 2n - 1 and the inner wall the next 2n. For n = 4 the top
    // strip is 8, 0, 10, 2 and so on, the bottom strip 1, 9, 3, 11; the bottom puts the outer
    // vertex first so that it faces down.
    const int inner = 2 * static_cast<int>(n);
    std::vector<VertexHandle> top, bottom;
    for (int k = 0; k < static_cast<int>(n); ++k) {
        top.emplace_back(inner + 2 * k);
        top.emplace_back(2 * k);
        bottom.emplace_back(2 * k + 1);
        bottom.emplace_back(inner + 2 * k + 1);
    }
    Triangles<T>(graph.get()).createStrip(top, true).createStrip(bottom, true);
    return graph;
}

template <typename T>
std::unique_ptr<typename PrimitiveFactory<T>::Graph> PrimitiveFactory<T>::createTetrahedron(T edge)
{
    // The base lies t below the origin and the apex 3t above it, so the four heights sum to zero;
    // q and 2q do the same for y. Edge 12 gives t = 2.449 and q = 3.464.
    const T t = edge * T(primitiveSqrt6) / T(12);
    const T q = edge * T(primitiveSqrt3) / T(6);
    auto graph = std::make_unique<Graph>();
    graph->add_vertex(glm::vec<3, T>(T(0), T(0), T(3) * t));
    graph->add_vertex(glm::vec<3, T>(-edge / T(2), -q, -t));
    graph->add_vertex(glm::vec<3, T>(edge / T(2), -q, -t));
    graph->add_vertex(glm::vec<3, T>(T(0), T(2) * q, -t));
    // Closing a strip over four vertices gives exactly the four faces: (0, 1, 2), (1, 3, 2), (2,
    // 3, 0) and (3, 1, 0).
    Triangles<T>(graph.get()).createStrip(graph->vertices_begin(), graph->vertices_end(), true);
    return graph;
}

template <typename T>
std::unique_ptr<typename PrimitiveFactory<T>::Graph> PrimitiveFactory<T>::createOctahedron(T edge)
{
    const T x = edge / T(2);
    // The square's corners are x * sqrt(2) from the centre, and the poles must be equally far for
    // all edges to have the same length.
    const T pole = T(primitiveSqrt2) * x;
    auto graph = std::make_unique<Graph>();
    for (const glm::vec<3, T>& corner :
         {glm::vec<3, T>(T(0), T(0), pole), glm::vec<3, T>(T(0), T(0), -pole), glm::vec<3, T>(x, x, T(0)),
          glm::vec<3, T>(-x, x, T(0)), glm::vec<3, T>(-x, -x, T(0)), glm::vec<3, T>(x, -x, T(0))})
        graph->add_vertex(corner);
    for (const auto& face : primitiveOctahedronFaces)
        graph->add_face(VertexHandle(face[0]), VertexHandle(face[1]), VertexHandle(face[2]));
    return graph;
}

template <typename T>
std::unique_ptr<typename PrimitiveFactory<T>::Graph> PrimitiveFactory<T>::createDodecahedron(T edge)
{
    // The table's edge is 2 / golden, so multiplying by golden / 2 brings it to 1 and then to the
    // requested length.
    const T scale = edge * T(primitiveGolden) * T(0.5);
    auto graph = std::make_unique<Graph>();
    for (const auto& point : primitiveDodecahedronPoints)
        graph->add_vertex(glm::vec<3, T>(point[0], point[1], point[2]) * scale);
    Triangles<T> triangles(graph.get());
    for (int fan = 0; fan < 2; ++fan)
        triangles.createFan(VertexHandle(primitiveDodecahedronFanCentres[fan]),
                            primitiveHandles(primitiveDodecahedronFans[fan], 9), true);
    triangles.createStrip(primitiveHandles(primitiveDodecahedronStrip, 18), true);
    return graph;
}

// The header declares these instantiations extern, so other sources link to the ones made here;
// another element type needs an entry in both places.
template class Triangles<float>;
template class PrimitiveFactory<float>;

} // namespace tarn
