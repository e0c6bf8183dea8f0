/*
 * Checks how printer settings turn into the two child models of a printer, its body and its bed. A
 * test fills in a printer, passes it to updateModelType and reads mesh, transform and colour back
 * from the children. Loaded meshes are held by the asset manager under one key for bodies and one
 * for beds, so separate models share them and one model's update can change what another shows.
 * Signals on those shared meshes reveal when a file is really read.
 */
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "TraysTestSupport.h"
#include "mesh/io/AssetLoader.h"
#include "render/scene/AssetManager.h"
#include "render/scene/meshes/BoxMeshes.h"
#include "render/scene/meshes/GraphMesh.h"
#include "tarnAppCore/trays/PrinterDisplay.h"
#include "tarnAppCore/trays/PrinterModel.h"

namespace tarn::test {
namespace {

using app::PrinterModel;

// Counts the reads into a shared mesh.
struct MeshReads {
    // Goes up by one for each emission of a mesh's changed signal; body and bed feed the same
    // counter.
    int count = 0;
    void onChanged(_3d::Mesh<float>*) { ++count; }
};

// Gives 0 both for a model without mesh and for a mesh without graph, so a lower bound on the
// result also proves that something was loaded.
std::size_t faces(const Model& model)
{
    const auto* graph = model.mesh() ? model.mesh()->graph() : nullptr;
    return graph != nullptr ? graph->n_faces() : 0;
}

TEST(PrinterModel, ABedWithoutMeshIsASlabJustBelowTheFloor)
{
    Printer printer = makePrinter({220.0f, 200.0f, 250.0f});
    printer.bed.size = {220.0f, 200.0f};
    printer.bed.height = 5.0f;
    PrinterModel model;
    model.updateModelType(printer);
    const auto* slab = dynamic_cast<const _3d::BoxMesh<float>*>(model.bedModel()->mesh().get());
    ASSERT_NE(slab, nullptr);
    // The second bed size becomes the depth, because y points up in the scene. With height 5 and
    // the top at -0.01, the slab reaches down to -5.01 and its centre lies at -0.01 - 2.5 = -2.51.
    EXPECT_EQ(glm::vec3(slab->mWidth, slab->mHeight, slab->mDepth), glm::vec3(220.0f, 5.0f, 200.0f));
    expectBox(model.bedModel()->absoluteBoundingBox(Model::UseMeshBox), {-110.0f, -5.01f, -100.0f},
              {110.0f, -0.01f, 100.0f});
    EXPECT_EQ(model.bodyModel()->mesh(), nullptr);

    // A bed off the volume's middle stands where it is: printer (10, 20) more is scene (10, -20).
    printer.bedOffset = {10.0f, 20.0f};
    model.updateModelType(printer);
    expectVec(model.bedModel()->transform().translation(), {10.0f, -2.51f, -20.0f});
}

// Every printer and bed of the factory backup names a mesh that the archive holds below
// "assets/models/".
TEST(PrinterModel, EveryFactoryPrinterAndBedFindsItsMesh)
{
    int printers = 0;
    int beds = 0;
    PrinterModel model;
    for (const char* kind : {"printers", "beds"}) {
        for (const std::string& path :
             AssetLoader::getAssetPaths(std::string("assets/settings_backup/templates/") + kind + "/")) {
            const auto stream = AssetLoader::getAssetStream(path);
            // Has to be an ASSERT: the stream is dereferenced right below, and a missing one must
            // end the test first.
            ASSERT_TRUE(stream) << path;
            // A template without this key makes the conversion from JSON null to string throw,
            // which fails the test. An empty string is allowed and skipped as a template that
            // names no mesh.
            const std::string meshPath = nlohmann::json::parse(*stream)["setting"]["modelMeshPath"];
            if (meshPath.empty())
                continue;
            SCOPED_TRACE(path + " names " + meshPath);
            Printer printer = makePrinter({250.0f, 210.0f, 200.0f});
            if (std::string(kind) == "printers") {
                printer.setModelMeshPath(meshPath);
                ++printers;
            } else {
                printer.bed.setModelMeshPath(meshPath);
                ++beds;
            }
            // Must exist before the update so that it sees the messages logged during loading.
            LogCapture log;
            model.updateModelType(printer);
            EXPECT_EQ(log.count("Failed to load asset"), 0);
            const Model& shown = std::string(kind) == "printers" ? *model.bodyModel() : *model.bedModel();
            EXPECT_GE(faces(shown), 12u);
        }
    }
    // Only templates that name a mesh are counted. The exact totals keep the loop from passing on
    // an empty listing, and they must be adapted when templates are added or removed.
    EXPECT_EQ(printers, 12);
    EXPECT_EQ(beds, 6);
}

TEST(PrinterModel, TheSamePrinterLoadsEachFileOnceAndAnotherTrayReusesIt)
{
    Printer printer = makePrinter({315.0f, 210.0f, 250.0f});
    printer.setModelMeshPath("printers/kestrel/ks_rill.ply");
    printer.bed.setModelMeshPath("printers/kestrel/ks_rill_bed.ply");
    // Fetched before any model of this test exists, so that the counter is connected in time for
    // the first load.
    const auto body = AssetManager::get<_3d::GraphMesh<float>>(PrinterModel::BodyAssetKey);
    const auto bed = AssetManager::get<_3d::GraphMesh<float>>(PrinterModel::BedAssetKey);
    MeshReads reads;
    body->changed.connect<&MeshReads::onChanged>(&reads);
    bed->changed.connect<&MeshReads::onChanged>(&reads);

    PrinterModel first;
    first.updateModelType(printer);
    // The later checks compare with this count, so they hold however many reads the first load
    // needs.
    const int initial = reads.count;
    EXPECT_GE(initial, 1);
    first.updateModelType(printer);
    PrinterModel second;
    second.updateModelType(printer);
    EXPECT_EQ(reads.count, initial);
    EXPECT_EQ(second.bodyModel()->mesh(), first.bodyModel()->mesh());
    EXPECT_EQ(second.bedModel()->mesh(), first.bedModel()->mesh());

    // Another printer replaces the shared body: the first tray loads its own again when re-applied.
    Printer other = printer;
    other.setModelMeshPath("printers/kestrel/ks3.ply");
    second.updateModelType(other);
    const int afterOther = reads.count;
    // Only the body path differs, so just one file is read; the bed stays as it is.
    EXPECT_EQ(afterOther, initial + 1);
    // The first model's own path has not changed, yet it must read again. What counts is which
    // file the shared mesh holds now, so remembering the last path in the model alone would leave
    // the wrong body on display.
    first.updateModelType(printer);
    EXPECT_EQ(reads.count, afterOther + 1);

    // The meshes can outlive this test while the counter lives on its stack, so both connections
    // must be cut. The checks above are EXPECTs for that reason too: a failing ASSERT would return
    // before reaching this point.
    body->changed.disconnect<&MeshReads::onChanged>(&reads);
    bed->changed.disconnect<&MeshReads::onChanged>(&reads);
}

TEST(PrinterModel, APrinterWithoutBodyMeshShowsNone)
{
    Printer printer = makePrinter({250.0f, 210.0f, 200.0f});
    printer.setModelMeshPath("printers/kestrel/ksp.ply");
    printer.setModelOffset({1.0f, 2.0f, 3.0f});
    PrinterModel model;
    model.updateModelType(printer);
    EXPECT_GE(faces(*model.bodyModel()), 12u);
    // The model offset is taken over as it is, in scene axes, unlike the bed offset, whose second
    // value becomes a negative z.
    expectVec(model.bodyModel()->transform().translation(), {1.0f, 2.0f, 3.0f});
    // The earlier mesh must be taken off, not merely left unreplaced, when the path becomes empty.
    printer.setModelMeshPath("");
    model.updateModelType(printer);
    EXPECT_EQ(model.bodyModel()->mesh(), nullptr);
    EXPECT_EQ(model.bodyMeshPath(), "");
}

TEST(PrinterModel, ColoursFollowTheModelColourAtEveryUpdate)
{
    Printer printer = makePrinter({250.0f, 210.0f, 200.0f});
    printer.setModelMeshPath("printers/kestrel/ksp.ply");
    PrinterModel model;
    expectVec(parameter<glm::vec4>(*model.bedModel(), "Color"), {0.4f, 0.4f, 0.5f, 1.0f});
    expectVec(parameter<glm::vec4>(*model.bodyModel(), "Color"), {0.6f, 0.6f, 0.6f, 1.0f});
    // Two colours are needed: in the second round the mesh paths are unchanged, so the colour must
    // be applied even when nothing has to be loaded. The bed gets half the body's colour, for
    // example (0.1, 0.15, 0.2) for the first, which shows that the two aren't mixed up.
    for (const glm::vec3& color : {glm::vec3(0.2f, 0.3f, 0.4f), glm::vec3(0.9f, 0.1f, 0.5f)}) {
        printer.setModelColor(color);
        printer.bed.setModelColor(color * 0.5f);
        model.updateModelType(printer);
        expectVec(parameter<glm::vec4>(*model.bodyModel(), "Color"), glm::vec4(color, 1.0f));
        expectVec(parameter<glm::vec4>(*model.bedModel(), "Color"), glm::vec4(color * 0.5f, 1.0f));
    }
}

TEST(PrinterModel, ViewSwitchesAndCopies)
{
    Printer printer = makePrinter({250.0f, 210.0f, 200.0f});
    printer.setModelMeshPath("printers/kestrel/ksp.ply");
    PrinterModel model;
    model.updateModelType(printer);
    model.showBed(false);
    model.showBody(false);
    EXPECT_FALSE(model.bedModel()->visible());
    EXPECT_FALSE(model.bodyModel()->visible());

    std::unique_ptr<PrinterModel> copy(model.clone());
    EXPECT_EQ(copy->numChildren(), 2u);
    // A copy shares the meshes but has child models of its own, and takes over their visibility
    // and the remembered path.
    EXPECT_EQ(copy->bodyModel()->mesh(), model.bodyModel()->mesh());
    EXPECT_EQ(copy->bedModel()->mesh(), model.bedModel()->mesh());
    EXPECT_FALSE(copy->bodyModel()->visible());
    EXPECT_EQ(copy->bodyMeshPath(), "printers/kestrel/ksp.ply");
    EXPECT_EQ(copy->bodyModel()->parent(), copy.get());
}

} // namespace
} // namespace tarn::test
