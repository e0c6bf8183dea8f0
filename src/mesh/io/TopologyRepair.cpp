#include "mesh/io/TopologyRepair.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <stdexcept>

#include <fmt/format.h>

#include "core/Assert.h"
#include "core/StringUtils.h"
#include "core/log.h"
#include "mesh/MeshOperations.h"
#include "mesh/io/FaceAppender.h"
#include "mesh/io/ObjReader.h"
#include "mesh/io/PlyReader.h"
#include "mesh/io/StlReader.h"
#include "mesh/io/ThreeMfReader.h"

namespace tarn {

namespace {

constexpr float soupLargestFloat = std::numeric_limits<float>::max();
std::uint64_t soupEdgeKey(const TopologyRepair::Edge& edge)
{
    const std::uint64_t low = std::min(edge.first, edge.second);
    const std::uint64_t high = std::max(edge.first, edge.second);
    return (high << 32) | low;
}

std::size_t soupCoordinateHash(float value)
{
    return 0x9e3779b9ULL + (value == 0.0f ? 0ULL : std::bit_cast<std::uint32_t>(value));
}

} // namespace

std::size_t TopologyRepair::EdgeHash::operator()(const Edge& edge) const
{
    return std::hash<std::uint64_t>()(soupEdgeKey(edge));
}

bool TopologyRepair::EdgeComp::operator()(const Edge& a, const Edge& b) const
{
    return soupEdgeKey(a) == soupEdgeKey(b);
}

std::size_t TopologyRepair::PointHash::operator()(const glm::vec3& point) const
{
    std::uint64_t seed = soupCoordinateHash(point.x);
    for (const float coordinate : {point.y, point.z})
        seed ^= soupCoordinateHash(coordinate) + (seed << 6) + (seed >> 2);
    return static_cast<std::size_t>(seed);
}

bool TopologyRepair::PointComp::operator()(const glm::vec3& a, const glm::vec3& b) const
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

TopologyRepair::TopologyRepair()
    : mBoundingBox{glm::vec3(soupLargestFloat), glm::vec3(-soupLargestFloat)}
{
}

bool TopologyRepair::load(const std::string& path, bool convertAxes, const std::function<void()>& delivered)
{
    // The faces appended below are recorded by buildIncidence: tables a load before this one left
    // to later are filled first, from the faces they were left for.
    ensureIncidenceTables();
    const auto convert = [convertAxes](const glm::vec3& p) { return convertAxes ? glm::vec3(p.x, p.z, -p.y) : p; };
    bool badIndex = false;
    // A 3MF file hints once per placed mesh: growing by at least the capacity keeps many small
    // hints from copying the arrays over and over.
    const auto grow = [](auto& array, std::size_t more) {
        const std::size_t needed = array.size() + more;
        if (array.capacity() < needed)
            array.reserve(std::max(needed, 2 * array.capacity()));
    };
    const MeshCodec::ReserveFunc reserve = [this, &grow](unsigned int points, unsigned int faces) {
        grow(mPoints, points);
        grow(mVertexPoints, points);
        grow(mFaces, faces);
    };
    // Faces are appended as they come; their incidences are recorded in one pass at the end.
    const std::size_t firstFace = mFaces.size();
    const MeshCodec::PositionFunc position = [&](const glm::vec3& p) { insert_point(convert(p)); };
    const MeshCodec::TriangleFunc triangle = [&](const std::array<unsigned int, 3>& corners) {
        // The readers check indices against the file's vertices; a face that still names a vertex
        // the soup lacks is refused and fails the load.
        for (unsigned int corner : corners) {
            if (!TARN_ASSERT(corner < mVertexPoints.size(), "face index beyond the loaded vertices")) {
                badIndex = true;
                return;
            }
        }
        mFaces.push_back({corners[0], corners[1], corners[2]});
    };
    const _STLReader::FacetFunc facet = [&](const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
        if (mPointIndex.empty())
            mPointIndex.reserve(mVertexPoints.capacity());
        const std::uint32_t ia = insert_point_if_unique(convert(a));
        const std::uint32_t ib = insert_point_if_unique(convert(b));
        const std::uint32_t ic = insert_point_if_unique(convert(c));
        mFaces.push_back({ia, ib, ic});
    };

    std::unique_ptr<MeshCodec> reader;
    const std::string extension = to_upper(getExtensionName(path));
    if (extension.size() == 3) {
        if (extension == "3MF")
            reader = std::make_unique<_3MFReader>(reserve, position, triangle);
        else if (extension == "OBJ")
            reader = std::make_unique<_OBJReader>(reserve, position, triangle);
        else if (extension == "PLY")
            reader = std::make_unique<_PLYReader>(reserve, position, triangle);
        else if (extension == "STL")
            reader = std::make_unique<_STLReader>(reserve, position, triangle, facet);
    }

    bool result = false;
    try {
        result = reader != nullptr && reader->readFile(path) && !badIndex;
    } catch (...) {
        // What came before the failure stays, with its incidences.
        mPointIndex.clear();
        buildIncidence(firstFace);
        throw;
    }
    mPointIndex.clear();
    if (result && delivered)
        delivered();
    buildIncidence(firstFace);
    return result;
}

void TopologyRepair::clear()
{
    mPoints.clear();
    mVertexPoints.clear();
    mFaces.clear();
    mSurfaces.clear();
    mPointIndex.clear();
    mEdgeFaces.clear();
    mVertexFaces.clear();
    mTablesPending = false;
    mPendingEdgeCount = 0;
    mPseudoSingularVertices = CachedList{};
    mSingularVertices = CachedList{};
    mNonOrientedManifoldVertices = CachedList{};
    mBoundingBox = {glm::vec3(soupLargestFloat), glm::vec3(-soupLargestFloat)};
}

bool TopologyRepair::save(const std::string& /*path*/, bool /*binary*/) const
{
    return false;
}

void TopologyRepair::extendBoundingBox(const glm::vec3& point)
{
    for (glm::length_t i = 0; i < 3; ++i) {
        if (point[i] < mBoundingBox.min[i])
            mBoundingBox.min[i] = point[i];
        if (point[i] > mBoundingBox.max[i])
            mBoundingBox.max[i] = point[i];
    }
}

std::uint32_t TopologyRepair::insert_point(const glm::vec3& point)
{
    ensureIncidenceTables();
    const auto index = static_cast<std::uint32_t>(mPoints.size());
    mPoints.push_back(point);
    mVertexPoints.push_back(index);
    extendBoundingBox(point);
    return index;
}

std::uint32_t TopologyRepair::insert_point_if_unique(const glm::vec3& point)
{
    const auto vertex = static_cast<std::uint32_t>(mVertexPoints.size());
    // A point with a NaN coordinate equals no point, not even itself: it is never recorded.
    const bool comparable = !std::isnan(point.x) && !std::isnan(point.y) && !std::isnan(point.z);
    if (comparable) {
        const auto [entry, inserted] = mPointIndex.try_emplace(point, vertex);
        if (!inserted)
            return entry->second;
    }
    insert_point(point);
    return vertex;
}

std::uint32_t TopologyRepair::insert_triangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c)
{
    const std::uint32_t ia = insert_point_if_unique(a);
    const std::uint32_t ib = insert_point_if_unique(b);
    const std::uint32_t ic = insert_point_if_unique(c);
    return insert_face({ia, ib, ic});
}

std::uint32_t TopologyRepair::insert_face(const Face& f)
{
    // Tables left to later are filled from the faces before this one.
    ensureIncidenceTables();
    const auto index = static_cast<std::uint32_t>(mFaces.size());
    mFaces.push_back(f);
    mapFace(index);
    return index;
}

void TopologyRepair::mapFace(std::uint32_t index)
{
    const Face& f = mFaces[index];
    for (int i = 0; i < 3; ++i) {
        map(index, Edge{f[i], f[(i + 1) % 3]});
        map(index, f[i]);
    }
    markStale(true);
}

void TopologyRepair::markStale(bool edges)
{
    if (edges) {
        mPseudoSingularVertices.current = false;
        mNonOrientedManifoldVertices.current = false;
    }
    mSingularVertices.current = false;
}

void TopologyRepair::map(std::uint32_t face, const Edge& edge)
{
    ensureIncidenceTables();
    mEdgeFaces[edge].push_back(face);
    markStale(true);
}

void TopologyRepair::map(std::uint32_t face, std::uint32_t vertex)
{
    ensureIncidenceTables();
    mVertexFaces[vertex].push_back(face);
    markStale(false);
}

namespace {

template <typename Map, typename Key>
void soupUnmap(Map& map, const Key& key, std::uint32_t face)
{
    const auto entry = map.find(key);
    if (entry == map.end())
        return;
    auto& faces = entry->second;
    faces.erase(std::remove(faces.begin(), faces.end(), face), faces.end());
    if (faces.empty())
        map.erase(entry);
}

} // namespace

void TopologyRepair::unmap(std::uint32_t face, const Edge& edge)
{
    ensureIncidenceTables();
    soupUnmap(mEdgeFaces, edge, face);
    markStale(true);
}

void TopologyRepair::unmap(std::uint32_t face, std::uint32_t vertex)
{
    ensureIncidenceTables();
    soupUnmap(mVertexFaces, vertex, face);
    markStale(false);
}

const TopologyRepair::Face& TopologyRepair::face(std::uint32_t index) const
{
    if (index >= mFaces.size())
        throw std::out_of_range(fmt::format("TopologyRepair: face {} does not exist ({} faces)", index, mFaces.size()));
    return mFaces[index];
}

TopologyRepair::Edge TopologyRepair::getEdge(std::uint32_t faceIndex, int i) const
{
    const Face& f = face(faceIndex);
    const int corner = ((i % 3) + 3) % 3;
    return Edge{f[corner], f[(corner + 1) % 3]};
}

TopologyRepair::Edge TopologyRepair::getEdge(std::uint32_t faceIndex, std::uint32_t v, int k) const
{
    const int corner = getFaceVertexIndex(v, faceIndex);
    if (corner < 0)
        throw std::out_of_range(fmt::format("TopologyRepair: vertex {} is not a corner of face {}", v, faceIndex));
    const Face& f = mFaces[faceIndex];
    return Edge{v, f[(corner + ((k % 3) + 3) % 3) % 3]};
}

int TopologyRepair::getFaceVertexIndex(std::uint32_t v, std::uint32_t faceIndex) const
{
    const Face& f = face(faceIndex);
    for (int i = 0; i < 3; ++i) {
        if (f[i] == v)
            return i;
    }
    return -1;
}

std::unique_ptr<MeshGraph<float>> TopologyRepair::toMeshGraph() const&
{
    auto graph = std::make_unique<MeshGraph<float>>();
    buildMeshGraph(*graph, mTablesPending ? mPendingEdgeCount : mEdgeFaces.size(), nullptr);
    return graph;
}

std::unique_ptr<MeshGraph<float>> TopologyRepair::toMeshGraph() &&
{
    auto graph = std::make_unique<MeshGraph<float>>();
    std::move(*this).toMeshGraph(*graph);
    return graph;
}

void TopologyRepair::toMeshGraph(MeshGraph<float>& graph) &&
{
    graph.clear();
    // The graph is made from the points and faces alone.
    const std::size_t edgeEntries = releaseIncidence();
    buildMeshGraph(graph, edgeEntries, nullptr);
    releaseSoup();
}

bool TopologyRepair::toMeshGraphAhead(MeshGraph<float>& graph, const std::atomic<bool>& stop) const
{
    graph.clear();
    // The edge table may still be in the making: a closed surface has one and a half edges per
    // face, which is what the table will hold.
    const std::size_t edgeEntries = mFaces.size() + mFaces.size() / 2;
    if (buildMeshGraph(graph, edgeEntries, &stop))
        return true;
    graph.clear();
    return false;
}

std::size_t TopologyRepair::releaseIncidence()
{
    const std::size_t edgeEntries = mTablesPending ? mPendingEdgeCount : mEdgeFaces.size();
    EdgeMap().swap(mEdgeFaces);
    VertexMap().swap(mVertexFaces);
    mTablesPending = false;
    mPendingEdgeCount = 0;
    PointMap().swap(mPointIndex);
    std::vector<Surface>().swap(mSurfaces);
    mPseudoSingularVertices = CachedList{};
    mSingularVertices = CachedList{};
    mNonOrientedManifoldVertices = CachedList{};
    return edgeEntries;
}

void TopologyRepair::releaseSoup()
{
    clear();
    LargeBlockVector<glm::vec3>().swap(mPoints);
    LargeBlockVector<std::uint32_t>().swap(mVertexPoints);
    LargeBlockVector<Face>().swap(mFaces);
}

bool TopologyRepair::buildMeshGraph(MeshGraph<float>& graph, std::size_t edgeEntries, const std::atomic<bool>* stop) const
{
    graph.request_face_normals();
    graph.request_vertex_normals();
    if (!graph.has_face_normals() || !graph.has_vertex_normals())
        throw "";
    // The edges are about the entries of the edge table; a little room above them keeps the
    // graph's edge array from being copied whole for the few edges the table misses (a face
    // split at a repeated corner keeps a side that no entry names).
    const std::size_t edgeRoom = edgeEntries + edgeEntries / 64 + 16;
    graph.reserve(mVertexPoints.size(), edgeRoom, mFaces.size());
    // The graph's largest arrays, its edges and face normals, are filled at random like the
    // soup's tables: large pages for them too, for the time of the build (the edge array's address
    // is known once it holds an edge).
    LargePageAdviceScope largePages;
    const auto& faceNormals = graph.property(graph.face_normals_pph()).data_vector();
    largePages.advise(faceNormals.data(), faceNormals.capacity() * sizeof(glm::vec3));
    bool edgesAdvised = false;
    for (const std::uint32_t point : mVertexPoints) {
        // Vertices whose incidence was removed have no point to read: they sit at the origin.
        graph.add_vertex(point < mPoints.size() ? mPoints[point] : glm::vec3(0.0f));
    }
    const auto vertexCount = static_cast<std::uint32_t>(mVertexPoints.size());
    FaceAppender appender(graph);
    appender.reserve(mVertexPoints.size(), edgeRoom, mFaces.size());
    constexpr std::size_t stopLookEvery = 4096;
    std::size_t untilLook = stopLookEvery;
    for (const Face& f : mFaces) {
        if (stop != nullptr && --untilLook == 0) {
            if (stop->load(std::memory_order_relaxed))
                return false;
            untilLook = stopLookEvery;
        }
        // The appender refuses a face with a repeated corner, which has no valid connectivity.
        if (f[0] >= vertexCount || f[1] >= vertexCount || f[2] >= vertexCount)
            continue;
        appender.addTriangle(VertexHandle(static_cast<int>(f[0])), VertexHandle(static_cast<int>(f[1])),
                             VertexHandle(static_cast<int>(f[2])));
        if (!edgesAdvised && graph.n_edges() > 0) {
            largePages.advise(&graph.edge(EdgeHandle(0)), edgeRoom * sizeof(graph.edge(EdgeHandle(0))));
            edgesAdvised = true;
        }
    }
    appender.finish();
    if (stop != nullptr && stop->load(std::memory_order_relaxed))
        return false;
    MeshOperations<float>::updateNormals(graph);
    return true;
}

std::vector<std::unique_ptr<MeshGraph<float>>> TopologyRepair::toMeshGraphs() const
{
    return {};
}

} // namespace tarn
