#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <QCoreApplication>

#include "app/AppTestSupport.h"
#include "app/QTarnApplication.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "mesh/PrimitiveFactory.h"
#include "render/scene/meshes/GraphMesh.h"
#include "tarnAppCore/handlers/PrinterHoverHandler.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/ManuHelper.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectFileContainer.h"
#include "tarnAppCore/project/ProjectOperations.h"
#include "tarnAppCore/project/UndoEngine.h"
#include "tarnAppCore/trays/PrinterObject.h"

namespace tarn::app {
namespace {

void turnEventLoop()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// The program's application object on the prepare page with two trays side by side; a cube's
// reference stands on the first tray and is selected.
class PrinterHoverHandlerTest : public ::testing::Test {
protected:
    // One application object for the suite (it takes seconds to make); each test starts a new project.
    static void SetUpTestSuite()
    {
        test::prepareProgram();
        app = std::make_unique<TarnApplication>(test::testApplication());
    }
    static void TearDownTestSuite() { app.reset(); }

    void SetUp() override
    {
        app->newProject("Default Project");
        app->onChangePageToDesign();
        auto* cube = new ProjectObject();
        cube->setName("Cube");
        cube->setObjectType(ProjectObjectType::Object);
        cube->setMesh(std::make_shared<_3d::GraphMesh<float>>(
            std::move(*PrimitiveFactory<float>::createCuboid(10.0f, 10.0f, 10.0f))));
        services().projectOperations().addObjects(ProjectObjectSet{cube}, &services().designProject(), false);
        app->onChangePageToPrepare();
        turnEventLoop();
        first = prepare().printers().front();
        for (PrinterObject* tray : prepare().printers())
            tray->for_each([&](ProjectObject* object) {
                if (ManuHelper::asReference(object) != nullptr)
                    reference = object;
            });
        ASSERT_NE(reference, nullptr);
        prepare().deselectAll();
        reference->setSelected(true);
        turnEventLoop();
        handler = std::make_unique<PrinterHoverHandler>(services());
    }
    void TearDown() override
    {
        handler.reset();
        turnEventLoop();
    }
    PrinterObject* addTray()
    {
        PrinterObject* tray = prepare().createNewTray(true, false, false);
        turnEventLoop();
        return tray;
    }
    ApplicationServices& services() { return app->services(); }
    PrepareProject& prepare() { return services().prepareProject(); }
    std::string document()
    {
        return ZipSerializer::collect(services().projectHandler(), services().sequenceIdHandler(), {}, nullptr, nullptr)
            .document.dump();
    }
    AABBox3T<float> box() const { return reference->absoluteBoundingBox(3); }
    glm::vec3 centreOf(PrinterObject* tray) const { return tray->absolutePrintableVolume().center(); }
    PrinterHoverHandler::StartTransforms starts() const { return {{reference, reference->transform()}}; }
    // A whole move drag from where the object is to each of the points.
    void drag(std::initializer_list<glm::vec3> points, const PrinterHoverHandler::StartTransforms& from)
    {
        handler->onDragStarted(box().center(), box());
        for (const glm::vec3& point : points)
            handler->onDragMoved(point);
        handler->onDragEnded(from);
    }
    void dropOnSecondTray(bool packing);

    static std::unique_ptr<TarnApplication> app;
    std::unique_ptr<PrinterHoverHandler> handler;
    PrinterObject* first = nullptr;
    ProjectObject* reference = nullptr;
};

std::unique_ptr<TarnApplication> PrinterHoverHandlerTest::app;

TEST_F(PrinterHoverHandlerTest, OneTrayNeverHighlightsOrMoves)
{
    ASSERT_EQ(prepare().printers().size(), 1u);
    handler->onDragStarted(box().center(), box());
    handler->onDragMoved(box().center() + glm::vec3(1000.0f, 0.0f, 0.0f));
    handler->onDragMoved(centreOf(first));
    EXPECT_EQ(handler->targetPrinter(), nullptr);
    EXPECT_FALSE(first->highlighted());
    const std::size_t steps = services().undoEngine().undoStack().size();
    handler->onDragEnded(starts());
    turnEventLoop();
    EXPECT_EQ(services().undoEngine().undoStack().size(), steps);
    EXPECT_EQ(reference->parent(), first);
}

// A drop on the other tray moves the object into it as one step named "Move to tray": where it
// was dropped (no packing on the target) or at its old place on its tray (packing on the target,
// which then arranges it); undo and redo give the same project document.
void PrinterHoverHandlerTest::dropOnSecondTray(bool packing)
{
    PrinterObject* second = addTray();
    second->enableAutoPacking(packing);
    turnEventLoop();
    const std::string before = document();
    const std::size_t steps = services().undoEngine().undoStack().size();
    const glm::vec3 local = reference->transform().translation();
    const PrinterHoverHandler::StartTransforms from = starts();

    handler->onDragStarted(box().center(), box());
    const glm::vec3 over = centreOf(second);
    handler->onDragMoved(over);
    EXPECT_TRUE(second->highlighted());
    EXPECT_FALSE(first->highlighted());
    EXPECT_TRUE(handler->peekPrinterChange(from));
    // What the gizmo did meanwhile: the object followed the pointer.
    glm::vec3 dropped = reference->absoluteTransform().translation() + (over - box().center());
    dropped.y = reference->absoluteTransform().translation().y;
    reference->transform().setTranslation(dropped - first->transform().translation());
    handler->onDragEnded(from);
    turnEventLoop();

    EXPECT_EQ(reference->parent(), second);
    EXPECT_FALSE(second->highlighted());
    if (!packing) {
        EXPECT_NEAR(reference->absoluteTransform().translation().x, dropped.x, 1e-3f);
        EXPECT_NEAR(reference->absoluteTransform().translation().z, dropped.z, 1e-3f);
    }
    ASSERT_EQ(services().undoEngine().undoStack().size(), steps + 1);
    EXPECT_EQ(services().undoEngine().undoDisplayName(), QStringLiteral("Move to tray"));
    const std::string after = document();
    app->onUndo();
    turnEventLoop();
    EXPECT_EQ(reference->parent(), first);
    EXPECT_EQ(reference->transform().translation(), local);
    EXPECT_EQ(document(), before);
    app->onRedo();
    turnEventLoop();
    EXPECT_EQ(document(), after);
}

TEST_F(PrinterHoverHandlerTest, DropOnTrayWithoutPackingKeepsTheDropPlace)
{
    dropOnSecondTray(false);
}

TEST_F(PrinterHoverHandlerTest, DropOnPackingTrayKeepsThePlaceOnTheTray)
{
    dropOnSecondTray(true);
}

// Over both trays the one whose volume centre is nearer the dragged box's centre is chosen; the
// first in the tray list wins a tie, and a box that only touches a volume is over it.
TEST_F(PrinterHoverHandlerTest, NearestOfSeveralAndTouching)
{
    PrinterObject* second = addTray();
    const AABBox3T<float> a = first->absolutePrintableVolume();
    const AABBox3T<float> b = second->absolutePrintableVolume();
    ASSERT_TRUE(a.isProper() && b.isProper());
    handler->onDragStarted(box().center(), box());
    handler->onDragMoved(centreOf(second));
    ASSERT_EQ(handler->targetPrinter(), second);
    // A box as wide as the gap and both volumes: over both, nearer the one it leans to.
    AABBox3T<float> wide;
    wide.min = glm::min(a.min, b.min);
    wide.max = glm::max(a.max, b.max);
    const glm::vec3 middle = (a.center() + b.center()) * 0.5f;
    struct Case {
        const char* what;
        glm::vec3 at;
        PrinterObject* expected;
    } cases[] = {
        {"leaning to the first", middle + (a.center() - middle) * 0.1f, first},
        {"leaning to the second", middle + (b.center() - middle) * 0.1f, second},
        {"a tie", middle, first},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        handler->deactivate();
        handler->onDragStarted(box().center(), wide);
        handler->onDragMoved(c.at + glm::vec3(0.0f, 1000.0f, 0.0f));
        handler->onDragMoved(c.at);
        EXPECT_EQ(handler->hoveredPrinter(), c.expected);
        EXPECT_EQ(handler->closestPrinterTo(prepare().printers(), c.at), c.expected);
    }
    handler->deactivate();
    // The small box's side on the second volume's low x side.
    const AABBox3T<float> small = box();
    handler->onDragStarted(box().center(), small);
    const glm::vec3 size = small.max - small.min;
    const glm::vec3 touching(b.min.x - size.x * 0.5f, b.center().y, b.center().z);
    handler->onDragMoved(touching);
    const DynamicArray<PrinterObject*> hovered = handler->hoveredPrinters(prepare().printers());
    EXPECT_NE(std::find(hovered.begin(), hovered.end(), second), hovered.end());
    handler->deactivate();
    EXPECT_FALSE(first->highlighted() || second->highlighted());
}

// Coming back over the source tray after the other was highlighted highlights the source, and the
// drop changes no tray; leaving every tray clears the highlight on that move and the drop moves
// nothing. Neither leaves state behind: a rotation that follows keeps its new transform.
TEST_F(PrinterHoverHandlerTest, BackOrOutsideMovesNothing)
{
    PrinterObject* second = addTray();
    struct Case {
        const char* what;
        glm::vec3 end;
        PrinterObject* lastHighlighted;
    } cases[] = {
        {"back over the source", centreOf(first), first},
        {"outside every tray", centreOf(second) + glm::vec3(0.0f, 0.0f, 5000.0f), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t steps = services().undoEngine().undoStack().size();
        handler->onDragStarted(box().center(), box());
        handler->onDragMoved(centreOf(second));
        EXPECT_TRUE(second->highlighted());
        handler->onDragMoved(c.end);
        EXPECT_FALSE(second->highlighted());
        EXPECT_EQ(first->highlighted(), c.lastHighlighted == first);
        handler->onDragEnded(starts());
        turnEventLoop();
        EXPECT_EQ(reference->parent(), first);
        EXPECT_EQ(services().undoEngine().undoStack().size(), steps);
        EXPECT_FALSE(first->highlighted() || second->highlighted());
        EXPECT_FALSE(handler->hoverChanged());

        // A rotation drag: start and end without moves.
        const PrinterHoverHandler::StartTransforms from = starts();
        _3d::Transform<float> turned = reference->transform();
        turned.setRotationEuler({0.0f, 0.5f, 0.0f});
        reference->setTransform(turned);
        handler->onDragStarted(box().center(), box());
        handler->onDragEnded(from);
        turnEventLoop();
        EXPECT_EQ(reference->transform().rotationAndScale(), turned.rotationAndScale());
        EXPECT_EQ(reference->parent(), first);
    }
}

TEST_F(PrinterHoverHandlerTest, InvalidBoxHighlightsNothing)
{
    addTray();
    handler->onDragStarted(box().center(), AABBox3T<float>());
    handler->onDragMoved(centreOf(prepare().printers().back()));
    EXPECT_EQ(handler->hoveredPrinter(), nullptr);
    EXPECT_TRUE(handler->hoveredPrinters(prepare().printers()).empty());
}

} // namespace
} // namespace tarn::app
