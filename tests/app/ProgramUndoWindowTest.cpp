#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QQuickItem>
#include <QRect>
#include <QTest>

#include "app/AppTestSupport.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "app/ProgramWindowFixture.h"
#include "app/SceneWindowSupport.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "app/WindowTestSupport.h"
#include "mesh/MeshOperations.h"
#include "render/scene/meshes/GraphMesh.h"
#include "render/support/GLTestContext.h"
#include "render/view/GraphicsLayer.h"
#include "tarnAppCore/handlers/CameraHandler.h"
#include "tarnAppCore/handlers/SceneHandler.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/MeshChangedUndoOperation.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectFileContainer.h"
#include "tarnAppCore/project/SequenceIdHandler.h"
#include "tarnAppCore/project/UndoEngine.h"

namespace tarn::app::undowindow {
namespace {
using test::centreOf;
using test::itemRect;
using test::sceneRegion;
using test::worldTriangles;

using Graph = MeshGraph<float>;

std::vector<ProjectObject*> designObjects(ApplicationServices& services)
{
    return test::meshObjects(services.designProject(), ProjectObjectType::Object);
}

// How the picture matches the silhouette of the objects' current meshes: the picture against one
// with the objects hidden, inside and outside the silhouette.
test::SilhouetteComparison silhouetteOf(test::SceneWindow& window, const std::vector<ProjectObject*>& objects, const char* screenshot)
{
    return test::compareWithObjectsHidden(window, objects, std::string("undo/") + screenshot);
}

std::string projectDocument(ApplicationServices& services)
{
    return ZipSerializer::collect(services.projectHandler(), services.sequenceIdHandler(), {}, nullptr, nullptr)
        .document.dump(2);
}

// Benchy mirrored along x about the middle of its box, frozen into the mesh and recorded as the
// transform tools record it.
void recordMirror(ApplicationServices& services, ProjectObject& object)
{
    auto mesh = std::dynamic_pointer_cast<_3d::GraphMesh<float>>(object.mesh());
    auto before = mesh->shareGraph();
    const AABBox3T<float> box = mesh->computeAABB();
    const float middle = 0.5f * (box.min.x + box.max.x);
    Graph& graph = *mesh->writableGraph();
    for (VertexHandle vertex : graph.vertices()) {
        Graph::Point point = graph.point(vertex);
        point[0] = 2.0f * middle - point[0];
        graph.set_point(vertex, point);
    }
    MeshOperations<float>::flipTriangles(graph);
    mesh->updateNormals();
    mesh->invalidateBounds();
    const QString step = QStringLiteral("Object Transformation");
    services.undoEngine().pendingOperationGroup(step, step)->push_back(
        new MeshChangedUndoOperation(&object, std::move(before), mesh->shareGraph()));
    object.detectContours();
}

bool enabledState(ApplicationView& view, const char* name)
{
    QQuickItem* item = view.findQmlItem(QString::fromLatin1(name), nullptr);
    return item != nullptr && item->property("enabledState").toBool();
}

struct Observed {
    test::SilhouetteComparison original;
    test::SilhouetteComparison mirroredShown;
    test::SilhouetteComparison afterUndo;
    test::SilhouetteComparison afterRedo;
    // How far the mirrored picture is from the original silhouette: it must differ.
    double mirroredInsideOriginal = 1.0;
    bool undoJsonMatches = false;
    bool redoJsonMatches = false;
    bool greyedWhenEmpty = false;
    bool emptyClickChangedNothing = false;
    int linesLoggedByEmptyClick = -1;
    std::size_t objectsAfterPaste = 0;
    std::size_t objectsAfterPasteUndo = 0;
    bool done = false;
};

class ProgramUndoWindow : public test::ProgramWindowTest {};

// The program window with 3DBenchy: a mirror recorded as a mesh change, then UNDO and REDO in the
// title bar flip the drawn model back and forth and the project document follows; with the stack
// empty UNDO is grey and does nothing; copy and paste add a second Benchy that one UNDO takes away.
TEST_F(ProgramUndoWindow, UndoAndRedoInTheTitleBarFlipAMirroredBenchy)
{
    Observed seen;
    runSteps([&](TarnApplication& app) {
        ApplicationView& view = *app.view();
        test::SceneWindow* window = &scene();
        ApplicationServices& services = app.services();
        UndoEngine& engine = services.undoEngine();
        // The size the picture bounds were set for: Benchy's shadow is a share of the view.
        ASSERT_TRUE(windowtest::placeWindow(view, QRect(0, 0, 960, 768)));
        importBenchy();
        test::waitFor([&] { return !designObjects(services).empty(); }, 60000);
        // The import's reference stands on the prepare page's tray too.
        test::waitFor(
            [&] { return !test::meshObjects(services.prepareProject(), ProjectObjectType::Reference).empty(); },
            30000);
        test::windowtest::waitFrames(*window);
        QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, centreOf(view, "pageTab0"));
        test::waitFor([&] { return app.activePage() == 0; }, 5000);
        window->camera.reset();
        app.onDeselectAll();
        QCoreApplication::processEvents();
        engine.clear();
        std::vector<ProjectObject*> objects = designObjects(services);
        const std::vector<glm::vec3> originalTriangles = worldTriangles(objects);
        seen.original = silhouetteOf(*window, objects, "original.png");
        const std::string before = projectDocument(services);

        recordMirror(services, *objects.front());
        QCoreApplication::processEvents();
        const std::string after = projectDocument(services);
        seen.mirroredShown = silhouetteOf(*window, objects, "mirrored.png");
        {
            // The mirrored picture against the original outline: a flipped model leaves part
            // of the old silhouette empty.
            const QImage shown = window->grab();
            for (ProjectObject* object : objects)
                object->setVisible(false);
            const QImage hidden = window->grab();
            for (ProjectObject* object : objects)
                object->setVisible(true);
            const auto mask = test::silhouetteMask(window->camera.viewProjection(),
                                                   window->camera.mainViewport().rect().vector(), originalTriangles,
                                                   shown.width(), shown.height());
            seen.mirroredInsideOriginal = test::compareAroundSilhouette(mask, shown, hidden, sceneRegion(view), {}, 2)
                                              .insideDifferingFraction();
        }

        EXPECT_TRUE(windowtest::clickItemAndLeave(view, QStringLiteral("appMenu.undoButton")));
        QCoreApplication::processEvents();
        seen.afterUndo = silhouetteOf(*window, objects, "after-undo.png");
        seen.undoJsonMatches = projectDocument(services) == before;
        EXPECT_TRUE(windowtest::clickItemAndLeave(view, QStringLiteral("appMenu.redoButton")));
        QCoreApplication::processEvents();
        seen.afterRedo = silhouetteOf(*window, objects, "after-redo.png");
        seen.redoJsonMatches = projectDocument(services) == after;

        // Emptied, UNDO is grey and a click on it changes and logs nothing.
        while (engine.canUndo())
            QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, centreOf(view, "appMenu.undoButton"));
        QCoreApplication::processEvents();
        seen.greyedWhenEmpty = !enabledState(view, "appMenu.undoButton");
        const std::string emptied = projectDocument(services);
        const std::size_t redoSteps = engine.redoStack().size();
        const int linesBefore = programLog().size();
        QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, centreOf(view, "appMenu.undoButton"));
        QCoreApplication::processEvents();
        seen.linesLoggedByEmptyClick = programLog().size() - linesBefore;
        seen.emptyClickChangedNothing = projectDocument(services) == emptied && engine.redoStack().size() == redoSteps;

        // Copy and paste through the edit commands, then one UNDO.
        services.designProject().addSelectedObject(objects.front(), true);
        app.onCopySelectedToClipBoard();
        app.onPasteSelectedFromClipboard();
        QCoreApplication::processEvents();
        seen.objectsAfterPaste = designObjects(services).size();
        app.onDeselectAll();
        test::saveScreenshot(window->grab(), "undo/pasted.png");
        QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, centreOf(view, "appMenu.undoButton"));
        QCoreApplication::processEvents();
        seen.objectsAfterPasteUndo = designObjects(services).size();
        seen.done = true;
    });

    ASSERT_TRUE(seen.done);
    for (const auto* picture : {&seen.original, &seen.mirroredShown, &seen.afterUndo, &seen.afterRedo}) {
        EXPECT_GT(picture->insidePixels, 1000) << "Benchy is in the picture";
        EXPECT_GE(picture->insideDifferingFraction(), 0.99)
            << picture->insideDiffering << " of " << picture->insidePixels;
        EXPECT_LE(picture->outsideDifferingFraction(), 0.005)
            << picture->outsideDiffering << " of " << picture->outsidePixels;
    }
    EXPECT_LT(seen.mirroredInsideOriginal, 0.97) << "the mirrored model leaves part of the old outline empty";
    EXPECT_TRUE(seen.undoJsonMatches);
    EXPECT_TRUE(seen.redoJsonMatches);
    EXPECT_TRUE(seen.greyedWhenEmpty);
    EXPECT_EQ(seen.linesLoggedByEmptyClick, 0);
    EXPECT_TRUE(seen.emptyClickChangedNothing);
    EXPECT_EQ(seen.objectsAfterPaste, 2u);
    EXPECT_EQ(seen.objectsAfterPasteUndo, 1u);
}

} // namespace
} // namespace tarn::app::undowindow
