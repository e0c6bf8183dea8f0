#pragma once

#include <atomic>
#include <iosfwd>
#include <memory>
#include <string>

#include "mesh/MeshGraph.h"
#include "render/scene/Transform.h"
#include "render/scene/meshes/Mesh.h"

namespace tarn::_3d {

// The render mesh of a triangle graph (imported and repaired models, project objects, embedded
// assets): it owns the graph and hands out flat, unindexed arrays, three points per live face
// (neither deleted nor hidden) in face index order, flat-shaded with the face normal. A large
// graph (20000 faces or more) is drawn indexed instead (renderArrays): one point per vertex, three
// indices per live face and no normals; the passes shade each face flat with the normal of its
// corners, so that it looks as the flat arrays draw it.
//
// Copy on write: shareGraph() hands the graph itself to readers on other threads (a slice, a
// save) without copying it; the first writableGraph() while such a share lives gives the mesh a
// copy of its own to change, and the share keeps the graph it was given.
//
// The graph's colours are floats holding the byte values 0..255 of each channel (what the mesh IO
// reads from files with byte colours); the colour array rounds them into bytes, clamped.
template <typename T>
class GraphMesh : public Mesh<T> {
public:
    using TriMesh = typename Mesh<T>::TriMesh;

    GraphMesh();
    // A copy of the graph with all its properties.
    explicit GraphMesh(const TriMesh& graph);
    explicit GraphMesh(TriMesh&& graph);
    // As from the other mesh's graph: new signals, cleared bounds, the default range.
    GraphMesh(const GraphMesh& other);
    GraphMesh& operator=(const GraphMesh&) = delete;
    ~GraphMesh() override = default;

    std::vector<std::uint8_t> indexData() const override { return {}; }
    std::vector<std::uint8_t> vertexData() const override;
    // Without vertex normals in the graph, each face's normal comes from its corners.
    std::vector<std::uint8_t> normalData() const override;
    // Black when the graph has no vertex colours.
    std::vector<std::uint8_t> colourData() const override;
    // Empty when the graph has no 2D texture coordinates.
    std::vector<std::uint8_t> texcrdData() const override;
    // Every edge between live faces once, with the corners of both (OutlineEdges.h), numbered as
    // the points of renderArrays().
    std::vector<std::uint8_t> outlineEdgeData() const override;
    std::vector<std::uint8_t> outlineEdgePoints() const override;
    // The flat arrays, or a large graph's indexed ones.
    MeshArrays renderArrays() const override;
    std::uint32_t indexCount() const override { return 0; }
    // Three per live face.
    std::uint32_t pointCount() const override;
    MeshInfo info() const override;
    // For a large graph: builds its indexed arrays from a share of the graph as it is at the call.
    std::function<MeshArrays()> arraysBuilder() const override;
    // Stops at the first live face: callers ask this often, on meshes of any size.
    bool isEmpty() const override;
    const TriMesh* graph() const override { return &mStore->graph; }
    TriMesh* writableGraph() override;
    std::shared_ptr<const TriMesh> shareGraph() const override;
    // Whether a share of the current graph is still held.
    bool graphShared() const;
    AABBox3T<T> computeAABB() const override;
    BSphere3T<T> computeBS() const override;

    // Appends a transformed copy of the other graph's live geometry (positions and faces only):
    // vertex p becomes R p + t, and the faces are renumbered through a table from the other
    // graph's vertex indices to the new ones, so that a graph holding deleted or hidden elements
    // merges right. A face that uses a skipped vertex is skipped too. No signal is emitted.
    void merge(const TriMesh& graph, const Transform<T>& transform);
    // From the view's y-up axes to z-up file axes: (x, y, z) becomes (x, -z, y) for every vertex;
    // then fresh normals (emitting changed), cleared bounds and changed once more.
    void flipInverseZToY();

    // Reads the stream with OpenMesh's IO manager for "." + extension, with vertex normals, colours
    // and texture coordinates requested (and the binary flag for a binary STL stream). The graph is
    // cleared first; false after logging "The graph cannot be loaded!" when reading fails.
    static bool load(TriMesh& graph, std::istream& stream, const std::string& extension);
    // By the path's extension; false for an empty path or a file that cannot be opened.
    static bool save(const TriMesh& graph, const std::string& path);
    // Binary where the format has it, precision 6; "3mf" reaches the program's 3MF writer.
    static bool save(const TriMesh& graph, std::ostream& stream, const std::string& extension);

private:
    // The graph with the count of the shares that read it. The count goes up on the GUI thread
    // only; a share going away lowers it (release), so that a writer seeing no share (acquire)
    // comes after every read of the share's holder.
    struct GraphStore {
        GraphStore() = default;
        explicit GraphStore(const TriMesh& source) : graph(source) {}
        explicit GraphStore(TriMesh&& source) : graph(std::move(source)) {}

        TriMesh graph;
        std::atomic<int> shares{0};
    };
    struct GraphShare;

    std::shared_ptr<GraphStore> mStore;
};

extern template class GraphMesh<float>;

} // namespace tarn::_3d
