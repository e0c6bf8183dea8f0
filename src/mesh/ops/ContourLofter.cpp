#include "mesh/ops/ContourLofter.h"

#include <array>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include "core/Assert.h"
#include "core/log.h"
#include "mesh/MeshOperations.h"
#include "mesh/ops/EdgeChoice.h"

namespace tarn {

namespace {

template <typename T>
glm::mat<4, 4, T> lofterAffine(glm::mat<4, 4, T> matrix)
{
    for (int column = 0; column < 4; ++column)
        matrix[column][3] = column == 3 ? T(1) : T(0);
    return matrix;
}

template <typename T>
glm::vec<3, T> lofterApply(const glm::mat<4, 4, T>& matrix, const glm::vec<3, T>& point)
{
    return glm::vec<3, T>(matrix * glm::vec<4, T>(point, T(1)));
}

template <typename T>
std::unique_ptr<EdgeChoice<T>> lofterStrategy(LoftMethod method, T firstLength, T secondLength)
{
    switch (method) {
    case LoftMethod::SmallestProgress:
        return std::make_unique<SmallestProgress<T>>(firstLength, secondLength);
    case LoftMethod::SmallestAngle:
        return std::make_unique<SmallestAngle<T>>();
    case LoftMethod::ShortestDiagonal:
        return std::make_unique<ShortestDiagonal<T>>();
    case LoftMethod::SmallestCircumference:
        return std::make_unique<SmallestCircumference<T>>();
    }
    throw std::invalid_argument("Unknown loft method " + std::to_string(static_cast<int>(method)));
}

// The halfedges of a path whose graph can be read, or nothing.
template <typename T>
std::vector<HalfedgeHandle> lofterHalfedges(const MeshEdgePath<T>& path)
{
    const MeshGraph<T>* graph = path.graph();
    std::vector<HalfedgeHandle> halfedges(path.begin(), path.end());
    for (const HalfedgeHandle halfedge : halfedges)
        if (!graph || !halfedge.is_valid() || static_cast<size_t>(halfedge.idx()) >= graph->n_halfedges())
            return {};
    return halfedges;
}

// The band vertex of a contour vertex; a vertex that starts no halfedge of the loop has none.
VertexHandle lofterBandVertex(const std::map<VertexHandle, VertexHandle>& map, VertexHandle vertex)
{
    const auto found = map.find(vertex);
    if (found == map.end())
        throw std::out_of_range("map::at:  key not found (contour vertex " + std::to_string(vertex.idx()) + ")");
    return found->second;
}

} // namespace

template <typename T>
ContourLofter<T>::~ContourLofter() = default;

template <typename T>
void ContourLofter<T>::reset()
{
    mFirstToLoft.clear();
    mSecondToLoft.clear();
    mJoined = false;
    mJoinedToSecond = false;
    mLoftMesh.reset();
}

template <typename T>
void ContourLofter<T>::setGraphFirst(Graph* graph, const Mat4& transform)
{
    reset();
    mGraphFirst = graph;
    mTransformFirst = lofterAffine(transform);
}

template <typename T>
void ContourLofter<T>::setGraphSecond(Graph* graph, const Mat4& transform)
{
    reset();
    mGraphSecond = graph;
    mTransformSecond = lofterAffine(transform);
}

template <typename T>
typename ContourLofter<T>::Graph* ContourLofter<T>::createLoft(const MeshEdgePath<T>& first,
                                                               const MeshEdgePath<T>& second, LoftMethod method)
{
    if (!mGraphFirst || !mGraphSecond || mJoined)
        return mLoftMesh.get();
    reset();
    mLoftMesh = std::make_unique<Graph>();
    Graph& band = *mLoftMesh;
    if (first.size() < 3 || second.size() < 3)
        return &band;
    TARN_ASSERT_TEXT(first.graph() == mGraphFirst, "firstContour.graph() == mGraphFirst", "");
    TARN_ASSERT_TEXT(second.graph() == mGraphSecond, "secondContour.graph() == mGraphSecond", "");
    const std::vector<HalfedgeHandle> h1 = lofterHalfedges(first);
    const std::vector<HalfedgeHandle> h2 = lofterHalfedges(second);
    if (!TARN_ASSERT(!h1.empty() && !h2.empty(), "a contour's halfedges are not those of its graph"))
        return &band;
    const Graph& g1 = *first.graph();
    const Graph& g2 = *second.graph();

    for (const HalfedgeHandle halfedge : h1) {
        const VertexHandle vertex = g1.from_vertex_handle(halfedge);
        mFirstToLoft[vertex] = band.add_vertex(lofterApply(mTransformFirst, g1.point(vertex)));
    }
    for (const HalfedgeHandle halfedge : h2) {
        const VertexHandle vertex = g2.from_vertex_handle(halfedge);
        mSecondToLoft[vertex] = band.add_vertex(lofterApply(mTransformSecond, g2.point(vertex)));
    }
    const std::unique_ptr<EdgeChoice<T>> choose = lofterStrategy(method, first.length(), second.length());

    const size_t n1 = h1.size();
    const size_t n2 = h2.size();
    auto start1 = [&](size_t i) { return lofterBandVertex(mFirstToLoft, g1.from_vertex_handle(h1[i])); };
    auto end1 = [&](size_t i) { return lofterBandVertex(mFirstToLoft, g1.to_vertex_handle(h1[i])); };
    auto start2 = [&](size_t i) { return lofterBandVertex(mSecondToLoft, g2.from_vertex_handle(h2[i])); };
    auto end2 = [&](size_t i) { return lofterBandVertex(mSecondToLoft, g2.to_vertex_handle(h2[i])); };
    auto position = [&](VertexHandle vertex) { return band.point(vertex); };
    auto distance2 = [](const glm::vec<3, T>& p, const glm::vec<3, T>& q) { return glm::dot(p - q, p - q); };

    // The closest pair of end vertices starts the band; the first minimum in loop order wins.
    size_t l = 0, m = 0;
    T best = std::numeric_limits<float>::max();
    for (size_t i = 0; i < n1; ++i)
        for (size_t j = 0; j < n2; ++j) {
            const T d = distance2(position(end1(i)), position(end2(j)));
            if (d < best) {
                best = d;
                l = i;
                m = j;
            }
        }

    // The first quad, on the shorter of the two diagonals.
    size_t c1 = (l + 1) % n1, c2 = m;
    if (distance2(position(start2(m)), position(end1((l + 1) % n1)))
        > distance2(position(start1(l)), position(end2((m + 1) % n2)))) {
        c1 = l;
        c2 = (m + 1) % n2;
    }
    const VertexHandle a0 = start1(c1), a1 = end1(c1), b0 = start2(c2), b1 = end2(c2);
    band.add_face(a0, a1, b0);
    band.add_face(b0, b1, a0);

    // March along the first loop forward and the second backward.
    size_t node1 = (c1 + 1) % n1;
    size_t node2 = (c2 + n2 - 1) % n2;
    VertexHandle a = a1, aNext = end1(node1), b = b0, bNext = start2(node2);
    size_t steps1 = 1, steps2 = 1;
    bool done1 = false, done2 = false;
    while (!done1 || !done2) {
        const bool onFirst = !done1 && !done2 ? (*choose)(position(a), position(aNext), position(b), position(bNext))
                                              : !done1;
        if (onFirst) {
            band.add_face(a, aNext, b);
            done1 = ++steps1 == n1 - 1;
            a = aNext;
            node1 = (node1 + 1) % n1;
            aNext = end1(node1);
        } else {
            band.add_face(bNext, b, a);
            done2 = ++steps2 == n2 - 1;
            b = bNext;
            node2 = (node2 + n2 - 1) % n2;
            bNext = start2(node2);
        }
    }
    band.add_face(a, aNext, bNext);
    band.add_face(bNext, b, a);
    return &band;
}

template <typename T>
typename ContourLofter<T>::Graph* ContourLofter<T>::joinGraphs()
{
    if (!mGraphFirst || !mGraphSecond)
        return nullptr;
    if (!mLoftMesh) {
        log::error("Cannot join graphs: loft mesh is not available (maybe it was taken already?)");
        return nullptr;
    }
    if (mJoined)
        return mJoinedToSecond ? mGraphSecond : mGraphFirst;
    if (mLoftMesh->n_faces() <= 5) {
        log::error("Cannot join graphs: possibly degenerate triangle");
        return nullptr;
    }
    mJoined = true;
    mJoinedToSecond = mGraphSecond->n_vertices() > mGraphFirst->n_vertices();
    Graph* target = mJoinedToSecond ? mGraphSecond : mGraphFirst;
    Graph* source = mJoinedToSecond ? mGraphFirst : mGraphSecond;
    const VertexMap& bigMap = mJoinedToSecond ? mSecondToLoft : mFirstToLoft;
    const VertexMap& smallMap = mJoinedToSecond ? mFirstToLoft : mSecondToLoft;

    if (target == source) {
        copyLoftFaces(*target, bigMap, smallMap, nullptr);
    } else {
        const Mat4& targetTransform = mJoinedToSecond ? mTransformSecond : mTransformFirst;
        const Mat4& sourceTransform = mJoinedToSecond ? mTransformFirst : mTransformSecond;
        const T determinant = glm::determinant(targetTransform);
        Mat4 toTarget = sourceTransform;
        if (TARN_ASSERT(determinant != T(0) && std::isfinite(determinant), "the contour's transform has no inverse"))
            toTarget = glm::inverse(targetTransform) * sourceTransform;
        VertexMap smallerToBigger;
        copyMeshGraph(*source, *target, toTarget, smallerToBigger);
        copyLoftFaces(*target, bigMap, smallMap, &smallerToBigger);
    }
    MeshOperations<T>::updateNormals(target);
    return target;
}

template <typename T>
void ContourLofter<T>::copyMeshGraph(const Graph& source, Graph& target, const Mat4& matrix, VertexMap& map)
{
    for (auto vertex : source.vertices())
        if (!map.count(vertex))
            map[vertex] = target.add_vertex(lofterApply(matrix, source.point(vertex)));
    for (auto face : source.faces()) {
        const auto corners = faceVertices(source, FaceHandle(face));
        target.add_face(map.at(corners[0]), map.at(corners[1]), map.at(corners[2]));
    }
}

template <typename T>
void ContourLofter<T>::copyLoftFaces(Graph& target, const VertexMap& bigMap, const VertexMap& smallMap,
                                     const VertexMap* smallerToBigger) const
{
    if (!mLoftMesh)
        return;
    VertexMap loftToBigger;
    VertexMap loftToSmaller;
    revertMap(bigMap, loftToBigger);
    revertMap(smallMap, loftToSmaller);
    for (auto face : mLoftMesh->faces()) {
        std::array<VertexHandle, 3> corners = faceVertices(*mLoftMesh, FaceHandle(face));
        bool mapped = true;
        for (VertexHandle& corner : corners) {
            if (const auto big = loftToBigger.find(corner); big != loftToBigger.end()) {
                corner = big->second;
                continue;
            }
            const auto itLS = loftToSmaller.find(corner);
            if (!TARN_ASSERT(itLS != loftToSmaller.end(), "")) {
                mapped = false;
                break;
            }
            corner = itLS->second;
            if (!smallerToBigger)
                continue;
            const auto itLSB = smallerToBigger->find(corner);
            if (!TARN_ASSERT(itLSB != smallerToBigger->end(), "")) {
                mapped = false;
                break;
            }
            corner = itLSB->second;
        }
        if (mapped)
            target.add_face(corners[0], corners[1], corners[2]);
    }
}

template <typename T>
void ContourLofter<T>::revertMap(const VertexMap& map, VertexMap& out)
{
    for (const auto& [key, value] : map)
        out[value] = key;
}

template class ContourLofter<float>;

} // namespace tarn
