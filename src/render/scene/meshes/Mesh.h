#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/Signal.h"
#include "mesh/AABBox3.h"
#include "mesh/BSphere3.h"
#include "render/scene/Node.h"
#include "render/scene/meshes/MeshInfo.h"

namespace OpenMesh {
template <class Traits>
class TriMesh_ArrayKernelT;
} // namespace OpenMesh

namespace tarn {
template <typename T>
struct MeshGraphTraits;
} // namespace tarn

namespace tarn::_3d {

// The five arrays of one upload with the counts and the info they were built for.
struct MeshArrays {
    std::vector<std::uint8_t> indices;
    std::vector<std::uint8_t> points;
    std::vector<std::uint8_t> normals;
    std::vector<std::uint8_t> colours;
    std::vector<std::uint8_t> texcrds;
    // The selection outline's edges: u32 indices into the points, four per edge (OutlineEdges.h).
    // An upload carries none: they are made when the mesh is first outlined (outlineEdgeData).
    // A build aside (arraysBuilder) makes them with the arrays, off the threads that draw, for the
    // frame that brings the arrays should it outline the mesh.
    std::vector<std::uint8_t> outlineEdges;
    std::uint32_t indexCount = 0;
    std::uint32_t pointCount = 0;
    MeshInfo info;
    // No normal array although the mesh's passes shade: its faces are flat, and the passes take each
    // face's normal from the slope of its positions (an indexed graph's arrays).
    bool flatFaces = false;
    // The faces drawn form closed shells turned outwards (ClosedShells.h).
    bool closedOutwards = false;

    // Whether the arrays have the sizes the counts and the info promise and every index lies
    // below the point count; a mismatch is logged line by line, naming the mesh's type.
    bool isValid(const char* meshType) const;
    // Whether the outline's edges come in whole lines and name points below the point count; a
    // mismatch is logged.
    bool outlineEdgesAreValid(const char* meshType) const;
};

// The render mesh: flat vertex arrays handed to the GPU, packed little-endian in draw order, one
// element per point (or per index) in the layout of the standard vertex descriptor: positions
// 3 x f32, colours 3 x u8, normals 3 x f32, texture coordinates 2 x f32, indices u32. The arrays
// are built anew on every call. Meshes live in std::shared_ptrs and are made and changed on the
// GUI thread; the renderer reads them while the GUI thread waits.
template <typename T>
class Mesh : public Node, public std::enable_shared_from_this<Mesh<T>> {
public:
    using TriMesh = OpenMesh::TriMesh_ArrayKernelT<MeshGraphTraits<T>>;
    using MeshSignal = Signal<void(Mesh*)>;

    Mesh();
    // A copy has its own empty signals, cleared bounds and the default range.
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh&) = delete;
    // Emits deleted with the mesh.
    ~Mesh() override;

    virtual std::vector<std::uint8_t> indexData() const { return {}; }
    virtual std::vector<std::uint8_t> vertexData() const { return {}; }
    virtual std::vector<std::uint8_t> normalData() const { return {}; }
    virtual std::vector<std::uint8_t> colourData() const { return {}; }
    virtual std::vector<std::uint8_t> texcrdData() const { return {}; }
    // The selection outline's edges for the arrays renderArrays() gives; none unless the mesh has
    // a graph.
    virtual std::vector<std::uint8_t> outlineEdgeData() const { return {}; }
    // The positions of the points the outline edges name (those of renderArrays()).
    virtual std::vector<std::uint8_t> outlineEdgePoints() const { return {}; }
    virtual std::uint32_t indexCount() const { return 0; }
    virtual std::uint32_t pointCount() const { return 0; }
    virtual MeshInfo info() const { return MeshInfo(); }
    virtual bool isEmpty() const { return vertexCount() == 0; }
    // Every array of the mesh's interface, built once.
    MeshArrays arrays() const;
    // What the renderer uploads: arrays() unless the mesh has a form of its own for drawing.
    virtual MeshArrays renderArrays() const { return arrays(); }
    // A function that builds renderArrays() of the mesh as it is now, safe to call on another thread
    // while the mesh goes on changing; empty for a mesh that is quicker read where it is (the
    // default). The renderer builds a large mesh's first upload so, off the threads that draw.
    virtual std::function<MeshArrays()> arraysBuilder() const { return {}; }
    // The triangle graph the mesh shows, if it has one. Reading only: whoever changes it asks for
    // writableGraph() at the moment of the change.
    virtual const TriMesh* graph() const { return nullptr; }
    // The graph for a change on the GUI thread. When a read-only share of the graph is still held
    // elsewhere, the mesh first takes a copy of its own (same numbering of every element), so the
    // share keeps what it was given; pointers taken from graph() before this call may then name the
    // shared graph, not the mesh's.
    virtual TriMesh* writableGraph() { return nullptr; }
    // GUI thread. The graph as it is now, for reading on any thread while the mesh goes on
    // changing: it stays as it is for as long as the pointer lives. Null without a graph.
    virtual std::shared_ptr<const TriMesh> shareGraph() const { return nullptr; }
    virtual AABBox3T<T> computeAABB() const = 0;
    virtual BSphere3T<T> computeBS() const = 0;

    // indexCount() when it is not 0, else pointCount().
    std::uint32_t vertexCount() const;
    bool hasGraph() const { return graph() != nullptr; }

    // The cached bounds, computed on first use after construction or invalidateBounds().
    const AABBox3T<T>& aabb() const;
    const BSphere3T<T>& bs() const;
    void invalidateBounds();

    const MeshRange& range() const { return mRange; }
    // Stores the range and emits rangeChanged unless it is the current one; a range beyond
    // vertexCount() logs a failed check and is stored all the same.
    void setRange(const MeshRange& range);

    // Recomputes the graph's normals and emits changed; a mesh without a graph does nothing.
    void updateNormals();

    // Whether the arrays have the sizes the counts and the info promise and every index lies
    // below pointCount(); a mismatch is logged line by line.
    bool isValid() const;

    MeshSignal changed;
    MeshSignal rangeChanged;
    MeshSignal deleted;

protected:
    mutable bool mAABBValid = false;
    mutable bool mBSValid = false;
    mutable AABBox3T<T> mAABB;
    mutable BSphere3T<T> mBS;
    MeshRange mRange;

private:
    static BSphere3T<T> emptySphere();
};

extern template class Mesh<float>;

} // namespace tarn::_3d
