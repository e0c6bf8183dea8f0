#include "mesh/io/ThreeMfGraphReader.h"

#include <algorithm>
#include <array>
#include <exception>
#include <optional>
#include <utility>
#include <vector>

#include "core/log.h"
#include "mesh/MeshOperations.h"
#include "mesh/io/FaceAppender.h"
#include "mesh/io/LargeBlockAllocator.h"
#include "mesh/io/Lib3mf.h"
#include "mesh/io/ThreeMfGeometry.h"
#include "mesh/io/ThreeMfPlainReader.h"

namespace tarn {

namespace {

// Appends the meshes of a package to the graph one after the other, each with its vertices
// numbered after those of the meshes before it.
class ThreeMfGraphFill {
public:
    explicit ThreeMfGraphFill(MeshGraph<float>& graph) : mGraph(graph), mAppender(graph) {}

    // Room for that many more vertices and triangles. A closed surface has one and a half edges
    // per triangle; the small margin keeps the edge array from being copied whole for the
    // boundary edges of an open one. Room grows at least twofold, so that many small meshes do not
    // copy the arrays over and over.
    void reserveMore(std::size_t vertices, std::size_t triangles)
    {
        const std::size_t neededVertices = mGraph.n_vertices() + vertices;
        const std::size_t neededFaces = mGraph.n_faces() + triangles;
        if (neededVertices <= mVertexRoom && neededFaces <= mFaceRoom)
            return;
        mVertexRoom = std::max(neededVertices, 2 * mVertexRoom);
        mFaceRoom = std::max(neededFaces, 2 * mFaceRoom);
        mEdgeRoom = mFaceRoom + mFaceRoom / 2 + mFaceRoom / 32 + 16;
        mGraph.reserve(mVertexRoom, mEdgeRoom, mFaceRoom);
        mAppender.reserve(mVertexRoom, mEdgeRoom, mFaceRoom);
        // The edges and face normals are filled at random: large pages make that cheaper.
        const auto& faceNormals = mGraph.property(mGraph.face_normals_pph()).data_vector();
        mLargePages.advise(faceNormals.data(), faceNormals.capacity() * sizeof(glm::vec3));
        mEdgesAdvised = false;
    }

    // Whether the triangle becomes a face: its corners are distinct vertices of its mesh.
    static bool makesFace(const std::array<unsigned int, 3>& triangle, std::size_t vertexCount)
    {
        return triangle[0] < vertexCount && triangle[1] < vertexCount && triangle[2] < vertexCount
            && triangle[0] != triangle[1] && triangle[1] != triangle[2] && triangle[0] != triangle[2];
    }

    void add(const ThreeMfMesh& mesh)
    {
        reserveMore(mesh.vertices.size(), mesh.triangles.size());
        const auto first = static_cast<unsigned int>(mGraph.n_vertices());
        const std::size_t count = mesh.vertices.size();
        for (const glm::vec3& point : mesh.vertices)
            mGraph.add_vertex(point);
        for (const auto& triangle : mesh.triangles) {
            if (!makesFace(triangle, count))
                continue;
            addTriangle(VertexHandle(static_cast<int>(first + triangle[0])),
                        VertexHandle(static_cast<int>(first + triangle[1])),
                        VertexHandle(static_cast<int>(first + triangle[2])));
            if (!mEdgesAdvised && mGraph.n_edges() > 0) {
                mLargePages.advise(&mGraph.edge(EdgeHandle(0)), mEdgeRoom * sizeof(mGraph.edge(EdgeHandle(0))));
                mEdgesAdvised = true;
            }
        }
        // The mesh is read: the graph's counts are its elements' again.
        mAppender.finish();
    }

private:
    void addTriangle(VertexHandle a, VertexHandle b, VertexHandle c)
    {
        if (mAppender.addTriangle(a, b, c).is_valid())
            return;
        // The connectivity refuses the triangle where it meets the graph: it keeps its place with
        // copies of its corners.
        const std::array<glm::vec3, 3> points{mGraph.point(a), mGraph.point(b), mGraph.point(c)};
        const VertexHandle ownA = mGraph.add_vertex(points[0]);
        const VertexHandle ownB = mGraph.add_vertex(points[1]);
        const VertexHandle ownC = mGraph.add_vertex(points[2]);
        mAppender.addTriangle(ownA, ownB, ownC);
    }

    MeshGraph<float>& mGraph;
    FaceAppender mAppender;
    // Large pages for the arrays while the fill lasts.
    LargePageAdviceScope mLargePages;
    std::size_t mVertexRoom = 0;
    std::size_t mFaceRoom = 0;
    std::size_t mEdgeRoom = 0;
    bool mEdgesAdvised = false;
};

// Fills the graph from the package; false when the package holds no triangle. The bytes are
// emptied once the graph has its triangles, so that a read that fails on the way (even for want
// of memory) leaves them for the caller to keep.
bool fillThreeMfGraph(std::string& bytes, MeshGraph<float>& graph, const ThreeMfReadBounds* bounds)
{
    ThreeMfGraphFill fill(graph);
    std::optional<ThreeMfPlainModel> plain = bounds != nullptr ? readPlainThreeMf(bytes.data(), bytes.size(), *bounds)
                                                                : readPlainThreeMf(bytes.data(), bytes.size());
    if (plain) {
        std::size_t vertices = 0;
        std::size_t triangles = 0;
        bool anyFace = false;
        for (const ThreeMfMesh& mesh : plain->objects) {
            vertices += mesh.vertices.size();
            triangles += mesh.triangles.size();
            for (std::size_t i = 0; i < mesh.triangles.size() && !anyFace; ++i)
                anyFace = ThreeMfGraphFill::makesFace(mesh.triangles[i], mesh.vertices.size());
        }
        if (!anyFace)
            return false;
        fill.reserveMore(vertices, triangles);
        for (ThreeMfMesh& mesh : plain->objects) {
            fill.add(mesh);
            // Each object's geometry goes once it is in the graph.
            std::vector<glm::vec3>().swap(mesh.vertices);
            std::vector<std::array<unsigned int, 3>>().swap(mesh.triangles);
        }
        std::string().swap(bytes);
        return true;
    }
    if (bounds != nullptr)
        checkThreeMfPackageBounds(bytes.data(), bytes.size(), *bounds);
    // lib3mf takes the bytes as writable; it parses numbers independently of the process locale.
    std::vector<unsigned char> buffer(bytes.begin(), bytes.end());
    lib3mf::Handle model = lib3mf::createModel();
    lib3mf::Handle reader = lib3mf::queryReader(model, "3mf");
    lib3mf::readFromBuffer(reader, buffer);
    std::vector<unsigned char>().swap(buffer);
    visitThreeMfMeshObjects(model, [&fill](const ThreeMfMesh& mesh) { fill.add(mesh); });
    if (graph.n_faces() == 0)
        return false;
    std::string().swap(bytes);
    return true;
}

} // namespace

namespace {

ThreeMfGraphRead readThreeMfGraphWithin(std::string& bytes, MeshGraph<float>& graph, const ThreeMfReadBounds* bounds)
{
    graph.clear();
    graph.request_face_normals();
    graph.request_vertex_normals();
    bool filled = false;
    ThreeMfGraphRead ended = ThreeMfGraphRead::Unreadable;
    try {
        filled = fillThreeMfGraph(bytes, graph, bounds);
    } catch (const ThreeMfReadEnded& error) {
        log::error("The 3MF package is not read: {}", error.what());
        ended = error.reason() == ThreeMfReadEnded::Reason::TooLarge ? ThreeMfGraphRead::TooLarge
                                                                      : ThreeMfGraphRead::Stopped;
    } catch (const std::exception& error) {
        // A damaged package is a failed read, never an escaped exception; what was read goes.
        log::error("The 3MF package cannot be read: {}", error.what());
    }
    if (!filled || graph.n_faces() == 0) {
        graph.clear();
        return ended;
    }
    MeshOperations<float>::updateNormals(graph);
    return ThreeMfGraphRead::Read;
}

} // namespace

bool readThreeMfGraph(std::string& bytes, MeshGraph<float>& graph)
{
    return readThreeMfGraphWithin(bytes, graph, nullptr) == ThreeMfGraphRead::Read;
}

ThreeMfGraphRead readThreeMfGraph(std::string& bytes, MeshGraph<float>& graph, const ThreeMfReadBounds& bounds)
{
    return readThreeMfGraphWithin(bytes, graph, &bounds);
}

} // namespace tarn
