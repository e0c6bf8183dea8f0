#pragma once

#include <memory>
#include <utility>

#include <glm/vec4.hpp>

#include "render/scene/AssetManager.h"
#include "render/scene/Model.h"
#include "render/scene/meshes/BoxMeshes.h"
#include "render/scene/meshes/GraphMesh.h"
#include "render/scene/meshes/QuadMeshes.h"
#include "render/scene/meshes/SimpleMeshes.h"

namespace tarn::app {

// The marker a tool or a preview shows in the 3D view: one hidden model holding one mesh. The
// indicator owns the model and shares the mesh; its owner places the model in the scene, moves it
// with its transform and sets its technique and visibility. The model must be out of every scene
// before the indicator goes (its destructor deletes the model).
template <typename MeshT>
class ToolIndicator {
public:
    // A new mesh: a unit box or quad centred on the origin (the quad faces +z), or a triangle with
    // its three points at the origin.
    ToolIndicator() : ToolIndicator(AssetManager::create<MeshT>()) {}
    // The given mesh, shared.
    explicit ToolIndicator(std::shared_ptr<MeshT> shared) : model(new _3d::Model<float>()), mesh(std::move(shared))
    {
        model->setMesh(mesh);
        model->setVisible(false);
    }
    ToolIndicator(const ToolIndicator&) = delete;
    ToolIndicator& operator=(const ToolIndicator&) = delete;
    ~ToolIndicator() { delete model; }

    _3d::Model<float>* model;
    std::shared_ptr<MeshT> mesh;
};

using BoxIndicator = ToolIndicator<_3d::BoxMesh<float>>;
using QuadIndicator = ToolIndicator<_3d::QuadMesh<float>>;
using TriangleIndicator = ToolIndicator<_3d::TriangleMesh<float>>;
using GraphIndicator = ToolIndicator<_3d::GraphMesh<float>>;

// A translucent rectangle framed by a line of the same colour: the quad is drawn by the
// transparent model pass with the matcap image, the frame by the wide line pass, two pixels
// wide. The line mesh's points are taken in pairs, one segment each. Both models hidden at
// creation; the owner adds them to the scene and removes them before the indicator goes.
class QuadLineIndicator {
public:
    explicit QuadLineIndicator(const glm::vec4& color);
    QuadLineIndicator(const QuadLineIndicator&) = delete;
    QuadLineIndicator& operator=(const QuadLineIndicator&) = delete;
    ~QuadLineIndicator();

    void setVisible(bool visible);

    _3d::Model<float>* quadModel;
    _3d::Model<float>* lineModel;
    std::shared_ptr<_3d::QuadMesh<float>> quadMesh;
    std::shared_ptr<_3d::LineMesh<float>> lineMesh;
};

} // namespace tarn::app
