/*
 * Gives each tray one upright prism as tall as its highest measured object, placed just beyond
 * their lowest z. Earlier generated pillars are taken off first, and a tray with nothing to
 * measure ends up without one. Removals and additions on all trays go into a single undo group as
 * moves from and to a null parent.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "mesh/PrimitiveFactory.h"
#include "render/scene/meshes/GraphMesh.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/MoveUndoOperation.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/SequenceIdHandler.h"
#include "tarnAppCore/project/UndoEngine.h"
#include "tarnAppCore/trays/PrinterObject.h"

namespace tarn::app {

namespace {

// Marks new pillars and finds the old ones again: with another text here, pillars carrying the
// former role would stay beside the new ones.
constexpr const char* pillarRole = "Pillar";
constexpr const char* pillarName = "Automatic Pillar";
// A 50-sided prism of circumscribed radius 10: side length 20 * sin(pi / 50).
constexpr float pillarRadius = 10.0f;
constexpr float pillarSide = 1.2558104f;
constexpr int pillarSides = 50;

// What the pillar stands beside: references, support volumes and contour objects.
bool measured(const ProjectObject& object)
{
    const ProjectObjectType kind = object.objectType();
    return kind == ProjectObjectType::Reference || kind == ProjectObjectType::SupportVolume
        || (kind == ProjectObjectType::Object && object.role() == "Contour");
}


// The prism of the height, standing upright along y and centred on its origin.
std::shared_ptr<_3d::GraphMesh<float>> pillarMesh(float height)
{
    std::unique_ptr<MeshGraph<float>> prism = PrimitiveFactory<float>::createPrism(height, pillarSide, pillarSides);
    for (auto vertex : prism->vertices()) {
        const auto p = prism->point(vertex);
        // A quarter turn about x that brings the prism's z axis up to y: (0, 0, 5) becomes (0, 5,
        // 0). Being a pure rotation, it keeps the faces' winding.
        prism->set_point(vertex, {p[0], p[2], -p[1]});
    }
    auto mesh = std::make_shared<_3d::GraphMesh<float>>(std::move(*prism));
    // The normals need their storage before updateNormals can fill it.
    mesh->writableGraph()->request_face_normals();
    mesh->writableGraph()->request_vertex_normals();
    mesh->updateNormals();
    return mesh;
}

} // namespace

void PrepareProject::generatePillars(SequenceIdHandler& handler)
{
    const QString step = QStringLiteral("Generate Pillars");
    UndoOperationGroup* group = mApplication.undoEngine().pendingOperationGroup(step, step);
    for (PrinterObject* tray : printers()) {
        // Collected first, since taking a pillar off its parent changes the tree that for_each is
        // walking.
        std::vector<ProjectObject*> old;
        tray->for_each([&](ProjectObject* object) {
            if (object->generatedPillar() && object->role() == pillarRole)
                old.push_back(object);
        });
        for (ProjectObject* pillar : old) {
            // Reads the current parent, so it must precede setParent.
            group->push_back(new MoveUndoOperation(pillar, pillar->parent(), nullptr, false));
            pillar->setParent(nullptr);
        }

        // Measured in the tray's frame, so the pillar stands on the bed beside the objects.
        const _3d::Transform<float> frame = tray->absoluteTransform();
        float height = 0.0f;
        float nearZ = std::numeric_limits<float>::max();
        tray->for_each([&](ProjectObject* object) {
            if (!measured(*object))
                return;
            const AABBox3T<float> box = object->relativeBoundingBox(frame, 0);
            if (!box.isProper())
                return;
            height = std::max(height, box.max.y);
            nearZ = std::min(nearZ, box.min.z);
        });
        if (!(height > 0.0f))
            continue;

        auto* pillar = new ProjectObject();
        pillar->setName(pillarName);
        // The mesh is centred on its origin: with height 40 and nearZ 30 the centre lies at y =
        // 20, z = 20, so the prism spans y 0 to 40 and reaches z = 30 at most.
        pillar->transform().setTranslation({0.0f, height * 0.5f, nearZ - pillarRadius});
        pillar->resetColor();
        handler.applyStrategy(*pillar, handler.currentStrategy());
        handler.applyRole(*pillar, pillarRole);
        pillar->setGeneratedPillar(true);
        pillar->setMesh(pillarMesh(height));
        pillar->setParent(tray);
        group->push_back(new MoveUndoOperation(pillar, nullptr, tray, false));
    }
}

} // namespace tarn::app
