#pragma once

#include <memory>
#include <vector>

#include "mesh/MeshGraph.h"
#include "mesh/MeshPatch.h"
#include "tarnAppCore/project/UndoOperation.h"

namespace tarn::_3d {
template <typename T>
class GraphMesh;
} // namespace tarn::_3d

namespace tarn::app {

// The positions and normals of a patch's vertices and faces, for deformations that move vertices
// without changing the mesh's connectivity; with them the normals of the faces around the patch's
// vertices and of those faces' vertices, which a deformation turns as well. Made before the deformation; each undo or redo swaps
// the stored values with the live ones. The render mesh is watched, not owned: once it is gone the
// operation logs a warning and changes nothing. The stored handles are checked against the live
// graph before every swap (in range, not deleted); when one fails, nothing is swapped.
class DeformUndoOperation : public SelfReversingUndoOperation {
    Q_OBJECT
public:
    using Graph = MeshGraph<float>;

    DeformUndoOperation(const std::shared_ptr<_3d::GraphMesh<float>>& mesh, const MeshPatch<float>& patch);

    void undoAndReverse() override;
    QString name() const override { return QStringLiteral("Deform"); }
    QString displayName() const override { return QStringLiteral("Change of shape of patch"); }
    int weight() const override { return 5; }

    // The deformed mesh; null once it is gone.
    std::shared_ptr<_3d::GraphMesh<float>> mesh() const { return mMesh.lock(); }
    std::size_t vertexCount() const { return mVertices.size(); }
    std::size_t faceCount() const { return mFaces.size(); }

private:
    // Whether every stored handle names a live element of the graph.
    bool handlesFit(const Graph& graph) const;

    std::weak_ptr<_3d::GraphMesh<float>> mMesh;
    std::vector<VertexHandle> mVertices;
    std::vector<FaceHandle> mFaces;
    std::vector<Graph::Point> mPositions;
    std::vector<Graph::Normal> mVertexNormals;
    std::vector<Graph::Normal> mFaceNormals;
};

} // namespace tarn::app
