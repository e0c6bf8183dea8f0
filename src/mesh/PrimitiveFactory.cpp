#include "mesh/PrimitiveFactory.h"

#include <algorithm>
#include <cmath>
#include <deque>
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

constexpr float primitiveIcosahedronVertices[12][3] = {
    {0, 1, primitiveGolden},  {0, -1, primitiveGolden},  {0, -1, -primitiveGolden}, {0, 1, -primitiveGolden},
    {1, primitiveGolden, 0},  {-1, primitiveGolden, 0},  {-1, -primitiveGolden, 0}, {1, -primitiveGolden, 0},
    {primitiveGolden, 0, 1},  {primitiveGolden, 0, -1},  {-primitiveGolden, 0, -1}, {-primitiveGolden, 0, 1},
};
constexpr int primitiveFanCentres[2] = {0, 2};
constexpr int primitiveFanRings[2][5] = {{1, 8, 4, 5, 11}, {3, 9, 7, 6, 10}};
constexpr int primitiveStripRing[10] = {4, 3, 5, 10, 11, 6, 1, 7, 8, 9};

void primitiveCheckSides(unsigned long sides)
{
    if (sides < 3)
        throw std::invalid_argument("A prism needs at least 3 sides, got " + std::to_string(sides));
}

// Adds the strip triangles over the given vertices.
template <typename T>
void primitiveStrip(MeshGraph<T>& graph, const std::vector<VertexHandle>& s, bool closed)
{
    const size_t n = s.size();
    for (size_t k = 0; k + 2 < n; ++k) {
        if (k % 2 == 0)
            graph.add_face(s[k], s[k + 1], s[k + 2]);
        else
            graph.add_face(s[k], s[k + 2], s[k + 1]);
    }
    if (!closed || n < 3)
        return;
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
    std::vector<VertexHandle> strip;
    for (; first != end; ++first)
        strip.push_back(*first);
    primitiveStrip(*mGraph, strip, closed);
    return *this;
}

template <typename T>
std::unique_ptr<typename PrimitiveFactory<T>::Graph> PrimitiveFactory<T>::createIcosahedron(T size)
{
    auto graph = std::make_unique<Graph>();
    std::vector<VertexHandle> vertices;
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
    if (subdivisions > maxIcoSphereSubdivisions)
        throw std::invalid_argument("An icosphere has at most " + std::to_string(maxIcoSphereSubdivisions)
                                    + " subdivisions, got " + std::to_string(subdivisions));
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
    auto midpoint = [&](VertexHandle p, VertexHandle q) {
        const std::pair<int, int> key(std::min(p.idx(), q.idx()), std::max(p.idx(), q.idx()));
        auto [it, isNew] = midpoints.emplace(key, VertexHandle());
        if (isNew) {
            const glm::vec<3, T> m = (base->point(p) + base->point(q)) / T(2);
            const T length = glm::length(m);
            it->second = base->add_vertex(length > T(0) ? m * (radius / length) : m);
        }
        return it->second;
    };
    while (!queue.empty() && queue.front().level < subdivisions) {
        const WorkItem item = queue.front();
        queue.pop_front();
        const VertexHandle ab = midpoint(item.a, item.b);
        const VertexHandle bc = midpoint(item.b, item.c);
        const VertexHandle ca = midpoint(item.c, item.a);
        const int level = item.level + 1;
        queue.push_back({item.a, ab, ca, level});
        queue.push_back({item.b, bc, ab, level});
        queue.push_back({item.c, ca, bc, level});
        queue.push_back({ab, bc, ca, level});
    }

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
    const T n = static_cast<T>(sides);
    const T radius = sideLength / (T(2) * std::sin(T(primitivePi) / n));
    std::vector<VertexHandle> ring;
    for (unsigned long i = 0; i < sides; ++i) {
        const T angle = static_cast<T>(i) * (T(primitiveTwoPi) / n);
        const T x = radius * std::cos(angle);
        const T y = radius * std::sin(angle);
        ring.push_back(graph.add_vertex(glm::vec<3, T>(x, y, height / T(2))));
        ring.push_back(graph.add_vertex(glm::vec<3, T>(x, y, -height / T(2))));
    }
    primitiveStrip(graph, ring, true);
}

template <typename T>
std::unique_ptr<typename PrimitiveFactory<T>::Graph> PrimitiveFactory<T>::createPrism(T height, T sideLength, int sides)
{
    primitiveCheckSides(sides < 0 ? 0 : static_cast<unsigned long>(sides));
    auto graph = std::make_unique<Graph>();
    addPrismOuterWall(*graph, height, sideLength, static_cast<unsigned long>(sides));
    const int n = sides;
    const VertexHandle topCentre = graph->add_vertex(glm::vec<3, T>(T(0), T(0), height / T(2)));
    const VertexHandle bottomCentre = graph->add_vertex(glm::vec<3, T>(T(0), T(0), -height / T(2)));
    auto top = [](int k) { return VertexHandle(2 * k); };
    auto bottom = [](int k) { return VertexHandle(2 * k + 1); };
    for (int k = 1; k < n; ++k)
        graph->add_face(topCentre, top(k - 1), top(k));
    graph->add_face(topCentre, top(n - 1), top(0));
    for (int k = n - 1; k >= 1; --k)
        graph->add_face(bottomCentre, bottom(k), bottom(k - 1));
    graph->add_face(bottomCentre, bottom(0), bottom(n - 1));
    return graph;
}

template class Triangles<float>;
template class PrimitiveFactory<float>;

} // namespace tarn
