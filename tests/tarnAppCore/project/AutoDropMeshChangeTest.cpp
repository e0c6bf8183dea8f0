// A mesh change of a design object (a cut, a surface tool, a filled hole) brings its references on
// trays that drop their objects back onto the bed in the same step, so that what the prepare page
// shows is what a save writes and an open gives back.
#include <algorithm>
#include <ostream>

#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include "ProjectFileSupport.h"
#include "mesh/MeshPatch.h"
#include "tarnAppCore/project/DeformUndoOperation.h"
#include "tarnAppCore/project/MeshChangedUndoOperation.h"

namespace tarn::test {
namespace {

using Graph = MeshGraph<float>;
using nlohmann::json;

enum class MeshEdit { WholeGraph, Deformation };

struct MeshEditCase {
    const char* name;
    MeshEdit edit;
};

void PrintTo(const MeshEditCase& edit, std::ostream* out) { *out << edit.name; }

// "Part" and "Twin" share one 10 mm cube; Part's reference lies on the default tray, which drops
// its objects, and, lifted, on a second tray that does not.
class AutoDropMeshChange : public ProjectFileFixture, public ::testing::WithParamInterface<MeshEditCase> {
protected:
    AutoDropMeshChange()
    {
        services.projectHandler().setNameResolvingEnabled(false);
        design.setNameResolvingEnabled(false);
        prepare.setNameResolvingEnabled(false);
        part = addDesignObject("Part");
        twin = addDesignObject("Twin", nullptr, {30.0f, 0.0f, 0.0f});
        twin->setMesh(part->mesh());
        prepare.updateReferences();
        PrinterObject* still = prepare.createNewTray(true, false, false);
        prepare.enableAutoPacking(*still, false);
        ProjectObject* lifted = prepare.createReferenceTo(*part, still);
        lifted->transform().setTranslation({0.0f, 7.0f, 0.0f});
        turnEventLoop();
        engine.clear();
    }

    // Cuts 3 mm off the bottom of Part's cube, as the tools do: the mesh is made Part's own first.
    void cutBottom(MeshEdit edit)
    {
        engine.pendingOperationGroup("Cut", "Cut");
        part->makeMeshUnique();
        auto mesh = std::dynamic_pointer_cast<_3d::GraphMesh<float>>(part->mesh());
        ASSERT_TRUE(mesh);
        if (edit == MeshEdit::WholeGraph) {
            auto before = mesh->shareGraph();
            Graph& graph = *mesh->writableGraph();
            for (VertexHandle vertex : graph.vertices()) {
                Graph::Point point = graph.point(vertex);
                point[1] = std::max(point[1], -2.0f);
                graph.set_point(vertex, point);
            }
            mesh->invalidateBounds();
            mesh->changed(mesh.get());
            engine.pendingGroup()->push_back(new app::MeshChangedUndoOperation(part, std::move(before), mesh->shareGraph()));
        } else {
            Graph& graph = *mesh->writableGraph();
            MeshPatch<float> patch(&graph, MeshPatch<float>::FacePredicate([&](const FaceHandle& face) {
                                       return graph.calc_face_centroid(face)[1] < 0.0f;
                                   }));
            engine.pendingGroup()->push_back(new app::DeformUndoOperation(mesh, patch));
            patch.transform(glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 0.4f, 1.0f)));
            mesh->invalidateBounds();
            mesh->changed(mesh.get());
        }
    }

    ProjectObjectReference* onDefault() { return onlyReferenceOn(defaultTray(), *design.find("Part")); }
    float lowestOnDefault() { return onDefault()->absoluteBoundingBox(ProjectObject::UseMeshBox).min.y; }
    // The tray that does not drop, found again after a reopening made the trays afresh.
    float liftOnStill()
    {
        for (PrinterObject* tray : prepare.printers())
            if (!tray->autoDrop())
                return onlyReferenceOn(*tray, *design.find("Part"))->transform().translation().y;
        ADD_FAILURE() << "no tray keeps its objects' places";
        return 0.0f;
    }
    json documentOf(const std::string& path) { return json::parse(entryOf(projectEntries(path), "Project.mlp")); }

    ProjectObject* part = nullptr;
    ProjectObject* twin = nullptr;
};

TEST_P(AutoDropMeshChange, TheReferenceRestsOnTheBedInTheSessionAndAfterReopening)
{
    ASSERT_NEAR(lowestOnDefault(), 0.0f, 1e-5f);
    const glm::vec3 placed = onDefault()->transform().translation();
    const glm::vec3 twinPlaced = onlyReferenceOn(defaultTray(), *twin)->transform().translation();

    cutBottom(GetParam().edit);
    turnEventLoop();
    ASSERT_EQ(engine.undoStack().size(), 1u) << "one step";
    EXPECT_NEAR(lowestOnDefault(), 0.0f, 1e-5f) << "the reference follows its mesh down to the bed";
    EXPECT_NEAR(onDefault()->transform().translation().y, placed.y - 3.0f, 1e-4f);
    EXPECT_EQ(onlyReferenceOn(defaultTray(), *twin)->transform().translation(), twinPlaced);
    EXPECT_EQ(liftOnStill(), 7.0f) << "a tray that does not drop keeps its objects where they are";
    const glm::vec3 dropped = onDefault()->transform().translation();

    ASSERT_TRUE(engine.undo());
    EXPECT_EQ(onDefault()->transform().translation(), placed);
    EXPECT_NEAR(lowestOnDefault(), 0.0f, 1e-5f);
    ASSERT_TRUE(engine.redo());
    EXPECT_EQ(onDefault()->transform().translation(), dropped);

    const std::string first = pathOf("first.mlp");
    ASSERT_TRUE(loader.saveAs(first));
    services.projectHandler().newProject("Something else");
    turnEventLoop();
    ASSERT_TRUE(load(first));
    EXPECT_EQ(onDefault()->transform().translation(), dropped) << "reopened where it was saved";
    EXPECT_EQ(liftOnStill(), 7.0f);
    const std::string second = pathOf("second.mlp");
    ASSERT_TRUE(loader.saveAs(second));
    EXPECT_EQ(normalisedDocument(documentOf(second)), normalisedDocument(documentOf(first)));
}

INSTANTIATE_TEST_SUITE_P(MeshChanges, AutoDropMeshChange,
                         ::testing::Values(MeshEditCase{"WholeGraph", MeshEdit::WholeGraph},
                                           MeshEditCase{"Deformation", MeshEdit::Deformation}),
                         [](const ::testing::TestParamInfo<MeshEditCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace tarn::test
