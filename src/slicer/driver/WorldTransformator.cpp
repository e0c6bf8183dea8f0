#include "slicer/driver/WorldTransformator.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/matrix.hpp>

#include "core/Assert.h"
#include "mesh/MeshGraph.h"
#include "mesh/MeshOperations.h"
#include "slicer/driver/SliceMesh.h"

namespace tarn::slicer {

namespace {

// (x, y, z) of the y-up frame becomes (x, -z, y).
template <typename T>
glm::mat<4, 4, T> yToZUp()
{
    glm::mat<4, 4, T> m(T(1));
    m[1][1] = T(0);
    m[2][1] = T(-1);
    m[1][2] = T(1);
    m[2][2] = T(0);
    return m;
}

// Projects p through m; nothing when the result is not finite.
template <typename T>
std::optional<glm::vec<3, T>> project(const glm::mat<4, 4, T>& m, const glm::vec<3, T>& p)
{
    const glm::vec<4, T> q = m * glm::vec<4, T>(p, T(1));
    if (q.w == T(0))
        return std::nullopt;
    const glm::vec<3, T> r = glm::vec<3, T>(q) / q.w;
    if (!std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.z))
        return std::nullopt;
    return r;
}

// A copy of the graph whose live vertices went through m. The slicer reads face normals only: the
// copy does without vertex and halfedge normals, which would cost their recomputation.
template <typename T>
std::unique_ptr<GraphMesh> transformedCopy(const GraphMesh* source, const glm::mat<4, 4, T>& m)
{
    if (source == nullptr)
        return std::make_unique<GraphMesh>();
    auto copy = std::make_unique<GraphMesh>(*source);
    while (copy->has_vertex_normals())
        copy->release_vertex_normals();
    while (copy->has_halfedge_normals())
        copy->release_halfedge_normals();
    for (auto vertex : copy->vertices()) {
        if (const auto moved = project(m, glm::vec<3, T>(copy->point(vertex))))
            copy->set_point(vertex, *moved);
        else
            reportAssertion("false", "A vertex that the slice matrix sends beyond the float range keeps its place");
    }
    return copy;
}

// The live vertices of the graph moved through m, by vertex index; the others keep their places.
template <typename T>
std::vector<glm::vec<3, T>> transformedPoints(const GraphMesh& source, const glm::mat<4, 4, T>& m)
{
    std::vector<glm::vec<3, T>> points(source.n_vertices());
    for (std::size_t i = 0; i < points.size(); ++i)
        points[i] = source.point(VertexHandle(static_cast<int>(i)));
    for (auto vertex : source.vertices()) {
        if (const auto moved = project(m, glm::vec<3, T>(source.point(vertex))))
            points[static_cast<std::size_t>(vertex.idx())] = *moved;
        else
            reportAssertion("false", "A vertex that the slice matrix sends beyond the float range keeps its place");
    }
    return points;
}

// The faces of a mesh that look up (+z), for vertical rays, bucketed on a grid over x and y so
// that a ray tests only the faces whose box it meets.
template <typename T>
class UpperSurface {
public:
    using Vec3 = glm::vec<3, T>;

    UpperSurface(const GraphMesh& mesh, const glm::mat<4, 4, T>& m)
    {
        for (auto face : mesh.faces()) {
            const auto corners = faceVertices(mesh, face);
            std::array<Vec3, 3> v;
            bool finite = true;
            for (int i = 0; i < 3; ++i) {
                const auto moved = project(m, Vec3(mesh.point(corners[static_cast<std::size_t>(i)])));
                finite = finite && moved.has_value();
                if (moved)
                    v[static_cast<std::size_t>(i)] = *moved;
            }
            if (!finite || glm::cross(v[1] - v[0], v[2] - v[0]).z <= T(0))
                continue;
            mTriangles.push_back(v);
        }
        if (mTriangles.empty())
            return;
        mMin = glm::vec<2, T>(std::numeric_limits<T>::max());
        glm::vec<2, T> max(std::numeric_limits<T>::lowest());
        for (const auto& v : mTriangles) {
            for (const Vec3& p : v) {
                mMin = glm::min(mMin, glm::vec<2, T>(p));
                max = glm::max(max, glm::vec<2, T>(p));
            }
        }
        const auto cells = static_cast<int>(std::clamp(std::sqrt(static_cast<double>(mTriangles.size())), 1.0, 1024.0));
        mCells = cells;
        mCellSize = std::max(std::max(max.x - mMin.x, max.y - mMin.y) / T(cells), T(1e-6));
        mBuckets.resize(static_cast<std::size_t>(cells) * static_cast<std::size_t>(cells));
        for (std::size_t i = 0; i < mTriangles.size(); ++i) {
            const auto& v = mTriangles[i];
            const glm::vec<2, T> lo = glm::min(glm::min(glm::vec<2, T>(v[0]), glm::vec<2, T>(v[1])), glm::vec<2, T>(v[2]));
            const glm::vec<2, T> hi = glm::max(glm::max(glm::vec<2, T>(v[0]), glm::vec<2, T>(v[1])), glm::vec<2, T>(v[2]));
            for (int cy = cell(lo.y - mMin.y); cy <= cell(hi.y - mMin.y); ++cy)
                for (int cx = cell(lo.x - mMin.x); cx <= cell(hi.x - mMin.x); ++cx)
                    mBuckets[static_cast<std::size_t>(cy * mCells + cx)].push_back(static_cast<std::uint32_t>(i));
        }
    }

    // The highest z at which the vertical line through (x, y) meets an upward face, or nothing;
    // the Möller-Trumbore test of the ray from (x, y, h) upwards, unlimited in both directions.
    std::optional<T> hit(T x, T y, T h) const
    {
        if (mTriangles.empty() || !std::isfinite(x) || !std::isfinite(y))
            return std::nullopt;
        const int cx = cell(x - mMin.x);
        const int cy = cell(y - mMin.y);
        std::optional<T> best;
        const Vec3 origin(x, y, h);
        const Vec3 direction(0, 0, 1);
        for (std::uint32_t index : mBuckets[static_cast<std::size_t>(cy * mCells + cx)]) {
            const auto& v = mTriangles[index];
            if (x < std::min({v[0].x, v[1].x, v[2].x}) || x > std::max({v[0].x, v[1].x, v[2].x})
                || y < std::min({v[0].y, v[1].y, v[2].y}) || y > std::max({v[0].y, v[1].y, v[2].y}))
                continue;
            const Vec3 e1 = v[1] - v[0];
            const Vec3 e2 = v[2] - v[0];
            const Vec3 p = glm::cross(direction, e2);
            const T det = glm::dot(e1, p);
            if (std::abs(det) < T(1e-6))
                continue;
            const T inverse = T(1) / det;
            const Vec3 s = origin - v[0];
            const T u = glm::dot(s, p) * inverse;
            if (u < T(0) || u > T(1))
                continue;
            const Vec3 q = glm::cross(s, e1);
            const T w = glm::dot(direction, q) * inverse;
            if (w < T(0) || u + w > T(1))
                continue;
            const T z = h + glm::dot(e2, q) * inverse;
            if (std::isfinite(z) && (!best || z > *best))
                best = z;
        }
        return best;
    }

private:
    int cell(T offset) const
    {
        const T position = std::floor(offset / mCellSize);
        if (!(position > T(0)))
            return 0;
        return std::min(static_cast<int>(std::min(position, T(1 << 20))), mCells - 1);
    }

    std::vector<std::array<Vec3, 3>> mTriangles;
    std::vector<std::vector<std::uint32_t>> mBuckets;
    glm::vec<2, T> mMin{0};
    T mCellSize = T(1);
    int mCells = 1;
};

} // namespace

template <typename T>
typename WorldTransformator<T>::Matrix WorldTransformator<T>::sliceMatrix(const Matrix& meshMatrix) const
{
    return yToZUp<T>() * glm::translate(Matrix(T(1)), Vec3(-cx(), T(0), -cz())) * meshMatrix;
}

template <typename T>
typename WorldTransformator<T>::Matrix WorldTransformator<T>::gcodeFromSlice() const
{
    return gcodeMatrix * glm::translate(Matrix(T(1)), Vec3(cx(), -cz(), T(0)));
}

template <typename T>
std::optional<typename WorldTransformator<T>::Matrix> WorldTransformator<T>::sliceFromGcode() const
{
    const Matrix forward = gcodeFromSlice();
    const T determinant = glm::determinant(forward);
    if (determinant == T(0) || !std::isfinite(determinant))
        return std::nullopt;
    const Matrix inverse = glm::inverse(forward);
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            if (!std::isfinite(inverse[column][row]))
                return std::nullopt;
    return inverse;
}

template <typename T>
std::unique_ptr<GraphMesh> WorldTransformator<T>::toSlice(const SliceMesh<T>& mesh) const
{
    auto copy = transformedCopy(mesh.mMesh, sliceMatrix(mesh.mTransform));
    MeshOperations<float>::updateNormals(*copy);
    return copy;
}

template <typename T>
std::optional<std::vector<typename WorldTransformator<T>::Vec3>> WorldTransformator<T>::slicePoints(const SliceMesh<T>& mesh) const
{
    if (mesh.mMesh == nullptr)
        return std::vector<Vec3>();
    return transformedPoints(*mesh.mMesh, sliceMatrix(mesh.mTransform));
}

template <typename T>
void WorldTransformator<T>::toGcode(const DynamicArray<Path2D<T>*>& paths) const
{
    const Matrix g = gcodeFromSlice();
    for (Path2D<T>* path : paths) {
        if (path == nullptr)
            continue;
        for (int i = 0; i < static_cast<int>(path->size()); ++i) {
            const glm::vec<2, T> p = path->pos(i);
            if (const auto moved = project(g, Vec3(p, T(0))))
                path->posRef(i) = glm::vec<2, T>(*moved);
            else
                reportAssertion("false", "A path point that the G-code matrix sends beyond the float range keeps its place");
        }
        path->checkAllSegment();
    }
}

template <typename T>
std::unique_ptr<GraphMesh> TopSideWorldTransformator<T>::toSlice(const SliceMesh<T>& mesh) const
{
    mSourceMesh = mesh.mMesh;
    mMeshMatrix = mesh.mTransform;
    const Matrix flip = glm::translate(Matrix(T(1)), glm::vec<3, T>(T(0), T(0), this->top()))
                        * glm::scale(Matrix(T(1)), glm::vec<3, T>(T(1), T(1), T(-1)));
    auto copy = transformedCopy(mesh.mMesh, flip * this->sliceMatrix(mesh.mTransform));
    // The mirror turned the faces inside out; turning them over makes the normals point outwards
    // again (flipTriangles recomputes them).
    MeshOperations<float>::flipTriangles(*copy);
    return copy;
}

template <typename T>
std::optional<std::vector<typename TopSideWorldTransformator<T>::Vec3>> TopSideWorldTransformator<T>::slicePoints(const SliceMesh<T>&) const
{
    return std::nullopt;
}

// The height of a laid point. The surface hit is the height of the mesh's upper surface above the
// point: the point is laid there. A point without a hit (beyond the surface's edge, or in a gap of
// it) takes the height of the nearest point before it on the path that has one, else of the first
// one after it, so a path keeps on at the surface height where it leaves the surface; a path with
// no hit at all stays at the job's top. No point ever gets an undefined height.
template <typename T>
void TopSideWorldTransformator<T>::toGcode(const DynamicArray<Path2D<T>*>& paths) const
{
    if (!TARN_ASSERT(mSourceMesh != nullptr, "A top-side path is laid before its mesh was sliced; it stays at the top"))
        return WorldTransformator<T>::toGcode(paths);
    const UpperSurface<T> surface(*mSourceMesh, this->sliceMatrix(mMeshMatrix));
    const Matrix g = this->gcodeFromSlice();
    for (Path2D<T>* path : paths) {
        if (path == nullptr)
            continue;
        path->resample(resampleStep, resampleStep, T(0));
        path->requestProperties(PathPropType::Height);
        const int n = static_cast<int>(path->size());
        std::vector<std::optional<T>> hits(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            path->height(i) = T(0);
            hits[static_cast<std::size_t>(i)] = surface.hit(path->pos(i).x, path->pos(i).y, path->height(i));
        }
        std::optional<T> carried;
        for (const auto& hit : hits) {
            if (hit) {
                carried = hit;
                break;
            }
        }
        for (int i = 0; i < n; ++i) {
            if (hits[static_cast<std::size_t>(i)])
                carried = hits[static_cast<std::size_t>(i)];
            const T z = carried.value_or(this->top());
            const glm::vec<2, T> p = path->pos(i);
            if (const auto moved = project(g, Vec3(p, z))) {
                path->posRef(i) = glm::vec<2, T>(*moved);
                path->height(i) = moved->z;
            } else {
                reportAssertion("false", "A laid point that the G-code matrix sends beyond the float range keeps its place");
                path->height(i) = z;
            }
        }
        path->checkAllSegment();
    }
}

template class WorldTransformator<float>;
template class TopSideWorldTransformator<float>;

} // namespace tarn::slicer
