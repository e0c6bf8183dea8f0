// Selecting, the object context menu and the scale gizmo in the program window, driven by the
// mouse as a person drives them.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTest>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "tarnAppCore/application/ApplicationView.h"
#include "tarnAppCore/objectTools/GeneralTransformTool.h"
#include "app/ProgramWindowFixture.h"
#include "app/SceneWindowSupport.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "tarnAppCore/objectTools/TransformationToolPart.h"
#include "app/WindowTestSupport.h"
#include "mesh/PrimitiveFactory.h"
#include "render/scene/cameras/Camera.h"
#include "render/scene/meshes/GraphMesh.h"
#include "tarnAppCore/gizmos/GeneralTransformGizmo.h"
#include "tarnAppCore/handlers/CameraHandler.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/trays/PrinterObject.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/project/UndoEngine.h"
#include "tarnAppCore/propertyItems/ObjectPickerPropertyItem.h"
#include "tarnAppCore/qmlModels/AppQmlModels.h"
#include "tarnAppCore/qmlModels/ContextMenuModel.h"
#include "tarnAppCore/qmlModels/ObjectContextModels.h"
#include "tarnAppCore/qmlModels/PageNavModel.h"
#include "tarnAppCore/qmlModels/RibbonModel.h"
#include "tarnAppCore/qmlModels/RibbonToolButton.h"
#include "tarnAppCore/qmlModels/TreeViewItem.h"
#include "tarnAppCore/qmlModels/TreeViewModel.h"
#include "tarnAppCore/tools/ToolApplyMode.h"

namespace tarn::app::selectionwindow {
namespace {

using test::windowtest::clickAt;
using test::windowtest::waitFrames;
using test::windowtest::waitUntil;

class ProgramSelectionAndGizmo : public test::ProgramWindowTest {
protected:
    // The first start may show the Prepare page; every test here works on the design page.
    void SetUp() override
    {
        test::ProgramWindowTest::SetUp();
        ASSERT_TRUE(showPage(PageType::Design));
    }

    // A cube of the edge centred at the point, added to the design page as one undo step.
    ProjectObject* addCube(const std::string& name, float edge, const glm::vec3& centre)
    {
        auto* object = new ProjectObject();
        object->setName(name);
        object->setObjectType(ProjectObjectType::Object);
        auto mesh = std::make_shared<_3d::GraphMesh<float>>(
            std::move(*PrimitiveFactory<float>::createCuboid(edge, edge, edge)));
        mesh->writableGraph()->request_face_normals();
        mesh->writableGraph()->request_vertex_normals();
        mesh->updateNormals();
        object->setMesh(mesh);
        object->transform().setTranslation(centre);
        DesignProject& design = services().designProject();
        design.addObjects(ProjectObjectSet{object}, &design);
        services().undoEngine().closePendingOperationGroup();
        return object;
    }

    static glm::vec3 centreOf(ProjectObject& object)
    {
        const auto box = object.absoluteBoundingBox(_3d::Model<float>::UseMeshBox | _3d::Model<float>::IncludeChildren);
        return (box.min + box.max) * 0.5f;
    }

    // The part of the window where only the 3D view shows: under the ribbon, above the status line,
    // right of the tool panel when one shows and left of the view cube.
    QRect openScene()
    {
        const QRect panel = test::itemRect(view(), "toolPanel");
        const QRect cube = test::itemRect(view(), "viewCubeArea");
        const int left = panel.isEmpty() ? 0 : panel.right() + 1;
        const int right = cube.isEmpty() ? view().width() - 1 : cube.left() - 1;
        return QRect(QPoint(left, test::itemRect(view(), "ribbonBar").bottom() + 1),
                     QPoint(right, test::itemRect(view(), "statusLine").top() - 1));
    }

    // The point that shows at the window point, as far from the eye as the bed's centre is.
    glm::vec3 worldAt(QPoint at)
    {
        const auto ray = camera().mouseRay({float(at.x()) + 0.5f, float(view().height() - at.y()) - 0.5f});
        return ray.origin + glm::normalize(ray.direction) * glm::length(camera().camera().position());
    }

    // Frames every object in the view and leaves nothing selected.
    void frameAll()
    {
        app().onSelectAll();
        app().onFitSelectionToScreen();
        scene().settle();
        app().onDeselectAll();
        waitFrames(scene());
    }

    // Checks the design ribbon's tool button and waits until its tool is the active one.
    bool startTool(const char* id)
    {
        app::windowtest::clickItem(view(), QString::fromLatin1(id));
        RibbonModel* ribbon = app().qmlModels().pageNavModel().ribbon(PageType::Design);
        const bool active = waitUntil([&] {
            RibbonToolButton* button = ribbon != nullptr ? ribbon->findCurrentActiveToolItem() : nullptr;
            return button != nullptr && button->objectName() == QLatin1String(id);
        }, 10000);
        waitFrames(scene());
        return active;
    }

    // A framed, selected cube of 30 mm with the Scale tool on it.
    void scaleACube(ProjectObject*& cube, GeneralTransformTool*& tool)
    {
        cube = addCube("Cube", 30.0f, {0.0f, 15.0f, 0.0f});
        frameAll();
        cube->setSelected(true);
        ASSERT_TRUE(startTool("Design.ScaleTool"));
        tool = dynamic_cast<GeneralTransformTool*>(
            app().qmlModels().pageNavModel().ribbon(PageType::Design)->findCurrentActiveToolItem()->tool());
        ASSERT_NE(tool, nullptr);
    }

    void stopTool()
    {
        if (RibbonModel* ribbon = app().qmlModels().pageNavModel().ribbon(PageType::Design))
            ribbon->stopActiveTool(ToolApplyMode::Dismiss);
        waitFrames(scene());
    }

    std::vector<bool> selected(const std::vector<ProjectObject*>& objects) const
    {
        std::vector<bool> states;
        for (const ProjectObject* object : objects)
            states.push_back(object->selected());
        return states;
    }
};

// A right click on an object near the top of the view and on one near its bottom: the menu opens
// at each click (moved up only where it would not fit below it), not at the mirrored height.
TEST_F(ProgramSelectionAndGizmo, TheContextMenuOpensWhereTheRightClickWas)
{
    const QRect open = openScene();
    ProjectObject* high = addCube("High", 20.0f, worldAt(QPoint(open.center().x(), open.top() + 60)));
    ProjectObject* low = addCube("Low", 20.0f, worldAt(QPoint(open.center().x(), open.bottom() - 60)));
    waitFrames(scene());
    ContextMenuModel& menu = app().qmlModels().objectContextModels()->contextMenu();
    struct Seen {
        QPoint clicked;
        QRect panel;
    };
    std::vector<Seen> seen;
    for (ProjectObject* object : {high, low}) {
        Seen one;
        one.clicked = windowPoint(centreOf(*object));
        clickAt(view(), one.clicked, Qt::RightButton);
        ASSERT_TRUE(waitUntil([&] { return menu.showContextMenu(); }, 10000)) << object->name();
        waitFrames(scene());
        one.panel = app::windowtest::itemRect(view(), QStringLiteral("contextMenuPanel"));
        test::windowtest::saveScreenshot(scene(), "selection", "context-menu-" + object->name());
        QTest::keyClick(&view(), Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return !menu.showContextMenu(); }, 10000));
        seen.push_back(one);
    }
    const int height = view().height();
    ASSERT_LT(seen[0].clicked.y(), height / 3) << "the high cube stands in the upper part of the view";
    ASSERT_GT(seen[1].clicked.y(), height * 2 / 3) << "the low cube in its lower part";
    constexpr int margin = 4;
    for (const Seen& one : seen) {
        ASSERT_FALSE(one.panel.isEmpty());
        EXPECT_NEAR(one.panel.left(), one.clicked.x(), 2);
        const int fitting = std::min(one.clicked.y(), height - one.panel.height() - margin);
        EXPECT_NEAR(one.panel.top(), fitting, 2) << "clicked at " << one.clicked.y();
    }
}

// With the rectangle selection tool on, a click on an object selects only that object and a
// click beside every object empties the selection, as without the tool; a drag still selects
// what its rectangle touches.
TEST_F(ProgramSelectionAndGizmo, TheRectangleToolLeavesClicksToTheSelection)
{
    ASSERT_TRUE(startTool("Design.RectangleSelectionTool"));
    const QRect open = openScene();
    const int across = open.width() / 5;
    ProjectObject* left = addCube("Left", 20.0f, worldAt(QPoint(open.center().x() - across, open.center().y())));
    ProjectObject* right = addCube("Right", 20.0f, worldAt(QPoint(open.center().x() + across, open.center().y())));
    left->setSelected(true);
    waitFrames(scene());
    const std::vector<ProjectObject*> both{left, right};

    clickAt(view(), windowPoint(centreOf(*right)));
    waitUntil([&] { return selected(both) == std::vector<bool>{false, true}; }, 10000);
    waitFrames(scene());
    const std::vector<bool> afterClick = selected(both);

    // Between the cubes, above them.
    clickAt(view(), QPoint(open.center().x(), open.top() + open.height() / 4));
    waitUntil([&] { return selected(both) == std::vector<bool>{false, false}; }, 10000);
    waitFrames(scene());
    const std::vector<bool> afterBlankClick = selected(both);

    test::windowtest::drag(scene(), open.topLeft() + QPoint(20, 20), open.bottomRight() - QPoint(20, 20));
    waitUntil([&] { return selected(both) == std::vector<bool>{true, true}; }, 10000);
    const std::vector<bool> afterDrag = selected(both);
    test::windowtest::saveScreenshot(scene(), "selection", "rectangle-tool-after-drag");
    stopTool();

    EXPECT_EQ(afterClick, (std::vector<bool>{false, true})) << "a click selects only the clicked object";
    EXPECT_EQ(afterBlankClick, (std::vector<bool>{false, false})) << "a click beside the objects deselects";
    EXPECT_EQ(afterDrag, (std::vector<bool>{true, true}));
}

// The Scale tool's X handle and centre ball dragged to the gizmo's centre and past it: the cube
// gets smaller, down to 1 % of its size at the press at most, and keeps its orientation; it never
// flips or collapses.
TEST_F(ProgramSelectionAndGizmo, AScaleDragPastTheGizmoCentreKeepsAPositiveScale)
{
    ProjectObject* cube = nullptr;
    GeneralTransformTool* tool = nullptr;
    ASSERT_NO_FATAL_FAILURE(scaleACube(cube, tool));
    GeneralTransformGizmo& gizmo = tool->transformationPart().gizmo();
    const glm::mat3 cameraAxes = glm::mat3_cast(camera().camera().rotation());
    struct Drag {
        const char* name;
        glm::vec3 direction;
        float from;
        float to;
    };
    // In gizmo units (its screen-constant size): along the gizmo's X axis for the handle, along
    // the camera's right for the ball.
    const std::vector<Drag> drags = {{"x handle", glm::vec3(1.0f, 0.0f, 0.0f), 3.0f, -3.0f},
                                     {"centre ball", glm::normalize(cameraAxes[0]), 0.5f, -0.2f}};
    struct Seen {
        glm::vec3 lengths{0.0f};
        // Of the lengths before the drag.
        glm::vec3 share{0.0f};
        float determinant = 0.0f;
        float turned = 1.0f;
        bool shrank = false;
    };
    std::vector<Seen> seen;
    for (const Drag& d : drags) {
        const glm::vec3 centre = gizmo.transform().translation();
        const float unit = glm::length(gizmo.transform().rotationAndScale()[0]);
        const glm::mat3 before = cube->absoluteTransform().rotationAndScale();
        test::windowtest::drag(scene(), windowPoint(centre + d.direction * (d.from * unit)),
                               windowPoint(centre + d.direction * (d.to * unit)), Qt::LeftButton, 16);
        waitUntil([&] { return !tool->gizmoDragging(); }, 20000);
        waitFrames(scene());
        test::windowtest::saveScreenshot(scene(), "selection", std::string("scale-past-centre-") + d.name);
        const glm::mat3 m = cube->absoluteTransform().rotationAndScale();
        Seen one;
        one.determinant = glm::determinant(m);
        float turned = 0.0f;
        for (int c = 0; c < 3; ++c) {
            one.lengths[c] = glm::length(m[c]);
            if (one.lengths[c] > 0.0f)
                turned = std::max(turned, glm::length(m[c] / one.lengths[c] - glm::vec3(glm::mat3(1.0f)[c])));
        }
        one.turned = turned;
        one.shrank = one.lengths.x < glm::length(before[0]) * 0.99f;
        for (int c = 0; c < 3; ++c)
            one.share[c] = one.lengths[c] / glm::length(before[c]);
        seen.push_back(one);
    }
    stopTool();
    for (std::size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(drags[i].name);
        EXPECT_TRUE(seen[i].shrank) << "the drag toward the centre shrinks the cube";
        EXPECT_GT(seen[i].determinant, 0.0f) << "no flip";
        for (int c = 0; c < 3; ++c)
            EXPECT_GE(seen[i].share[c], GeneralTransformGizmo::SmallestDragScale * 0.999f)
                << "a drag shrinks to a small positive minimum, axis " << c;
        EXPECT_LT(seen[i].turned, 1e-3f) << "the cube keeps its orientation";
    }
}

// With "Uniform scale" on (as the tool starts), a drag of each scale handle scales the cube alike
// along all three axes and the toggle stays on; once the person switches it off, the Z handle
// (the height) scales alone and the toggle stays off.
TEST_F(ProgramSelectionAndGizmo, WhileUniformScaleIsOnEveryHandleScalesAllAxesAlike)
{
    ProjectObject* cube = nullptr;
    GeneralTransformTool* tool = nullptr;
    ASSERT_NO_FATAL_FAILURE(scaleACube(cube, tool));
    GeneralTransformGizmo& gizmo = tool->transformationPart().gizmo();
    const auto uniform = [&] { return tool->propertyValue(QStringLiteral("UniformScale")).toBool(); };
    ASSERT_TRUE(uniform()) << "on from the start";
    struct Drag {
        const char* name;
        int axis; // the gizmo's (engine) axis: 1 is up, the printer's Z
        bool uniformOn;
    };
    const Drag drags[] = {{"X handle", 0, true}, {"Z handle", 1, true}, {"Y handle", 2, true},
                          {"Z handle, uniform off", 1, false}};
    struct Seen {
        glm::vec3 share{1.0f};
        bool toggle = false;
    };
    std::vector<Seen> seen;
    for (const Drag& d : drags) {
        if (uniform() != d.uniformOn) {
            // The person's click on the switch.
            EXPECT_TRUE(test::windowtest::clickWhenSettled(scene(), QStringLiteral("switch_UniformScale")));
            EXPECT_TRUE(waitUntil([&] { return uniform() == d.uniformOn; }, 5000));
        }
        // The grown cube stays framed, so that its gizmo is in the view.
        app().onFitSelectionToScreen();
        scene().settle();
        waitFrames(scene());
        const glm::mat3 before = cube->absoluteTransform().rotationAndScale();
        const glm::vec3 centre = gizmo.transform().translation();
        const float unit = glm::length(gizmo.transform().rotationAndScale()[d.axis]);
        const glm::vec3 along = glm::normalize(gizmo.transform().rotationAndScale()[d.axis]);
        test::windowtest::drag(scene(), windowPoint(centre + along * (3.0f * unit)),
                               windowPoint(centre + along * (3.8f * unit)), Qt::LeftButton, 12);
        waitUntil([&] { return !tool->gizmoDragging(); }, 20000);
        waitFrames(scene());
        test::windowtest::saveScreenshot(scene(), "selection", std::string("uniform-scale-") + d.name);
        const glm::mat3 after = cube->absoluteTransform().rotationAndScale();
        Seen one;
        for (int c = 0; c < 3; ++c)
            one.share[c] = glm::length(after[c]) / glm::length(before[c]);
        one.toggle = uniform();
        seen.push_back(one);
    }
    stopTool();
    for (std::size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(drags[i].name);
        const glm::vec3& share = seen[i].share;
        EXPECT_EQ(seen[i].toggle, drags[i].uniformOn) << "only the person changes the toggle";
        if (drags[i].uniformOn) {
            EXPECT_GT(share.x, 1.05f) << "the drag outward grows the cube";
            EXPECT_NEAR(share.y, share.x, 1e-3f);
            EXPECT_NEAR(share.z, share.x, 1e-3f);
        } else {
            EXPECT_GT(share.y, 1.05f) << "the height grows";
            EXPECT_NEAR(share.x, 1.0f, 1e-3f);
            EXPECT_NEAR(share.z, 1.0f, 1e-3f);
        }
    }
}

// On the Prepare page a reference standing on a tray is dragged in the object tree onto another
// tray's row, and lands on that tray.
TEST_F(ProgramSelectionAndGizmo, AReferenceOnATrayIsDraggedToAnotherTrayInTheTree)
{
    ProjectObject* cube = addCube("Cube", 20.0f, {0.0f, 10.0f, 0.0f});
    ASSERT_TRUE(showPage(PageType::Prepare));
    PrepareProject& prepare = services().prepareProject();
    PrinterObject* first = prepare.defaultPrinter();
    PrinterObject* second = prepare.createNewTray(true, false, false);
    ProjectObject* reference = prepare.createReferenceTo(*cube, first);
    ASSERT_NE(reference, nullptr);
    services().undoEngine().closePendingOperationGroup();
    TreeViewModel& tree = *app().qmlModels().treeViewModel();
    prepare.setExpanded(true);
    first->setExpanded(true);
    tree.onProjectCreated();
    waitFrames(scene());
    const auto rowOf = [&tree](const ProjectObject* object) {
        const TreeViewItem* item = tree.findByPtr(object);
        return item != nullptr ? QStringLiteral("projectTreeView.") + item->displayName() : QString();
    };
    const QString referenceRow = rowOf(reference);
    const QString secondRow = rowOf(second);
    ASSERT_TRUE(waitUntil([&] { return app::windowtest::itemVisible(view(), referenceRow); }, 10000));
    app::windowtest::clickItem(view(), referenceRow);
    waitUntil([&] { return reference->selected(); }, 5000);
    const bool draggable = tree.isSelectionDraggable();

    // Pressed, moved with the button held and released over the other tray's row.
    const QPoint from = app::windowtest::centreOf(view(), referenceRow);
    const QPoint to = app::windowtest::centreOf(view(), secondRow);
    QTest::mousePress(&view(), Qt::LeftButton, Qt::NoModifier, from);
    for (int step = 1; step <= 8; ++step) {
        const QPoint at = from + (to - from) * step / 8;
        QMouseEvent move(QEvent::MouseMove, at, view().mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(&view(), &move);
        waitFrames(scene(), 1);
    }
    QTest::mouseRelease(&view(), Qt::LeftButton, Qt::NoModifier, to);
    waitUntil([&] { return reference->parent() == second; }, 5000);
    test::windowtest::saveScreenshot(scene(), "selection", "tree-reference-dragged");

    EXPECT_TRUE(draggable);
    EXPECT_EQ(reference->parent(), second) << "the reference lands on the other tray";
}

// Escape while an object picker waits for its object ends the wait and leaves the tool on, whether
// the picker's button or the 3D view has the keyboard; the next Escape ends the tool.
TEST_F(ProgramSelectionAndGizmo, EscapeLeavesTheObjectPickerAndKeepsTheTool)
{
    addCube("Cube", 20.0f, {0.0f, 10.0f, 0.0f});
    ASSERT_TRUE(startTool("Design.LoftTool"));
    RibbonModel* ribbon = app().qmlModels().pageNavModel().ribbon(PageType::Design);
    TarnTool* tool = ribbon->findCurrentActiveToolItem()->tool();
    auto* picker = qobject_cast<ObjectPickerPropertyItem*>(tool->propertyItem(QStringLiteral("ObjectPicker0")));
    ASSERT_NE(picker, nullptr);
    const QString button = QStringLiteral("objectPicker_ObjectPicker0.button");
    ASSERT_TRUE(waitUntil([&] { return app::windowtest::itemVisible(view(), button); }, 10000));
    struct Seen {
        bool waited = false;
        bool waitEnded = false;
        bool toolKept = false;
    };
    std::vector<Seen> seen;
    for (const bool viewHasKeys : {false, true}) {
        Seen one;
        app::windowtest::clickItem(view(), button);
        one.waited = waitUntil([&] { return picker->isPicking(); }, 5000);
        // A click beside every object: the picker goes on waiting, the 3D view takes the keyboard.
        if (viewHasKeys)
            clickAt(view(), QPoint(openScene().center().x(), openScene().top() + 20));
        QTest::keyClick(&view(), Qt::Key_Escape);
        one.waitEnded = waitUntil([&] { return !picker->isPicking(); }, 5000);
        waitFrames(scene());
        one.toolKept = ribbon->findCurrentActiveToolItem() != nullptr;
        seen.push_back(one);
        if (!one.toolKept)
            break;
    }
    QTest::keyClick(&view(), Qt::Key_Escape);
    const bool toolEnded = waitUntil([&] { return ribbon->findCurrentActiveToolItem() == nullptr; }, 5000);
    stopTool();

    ASSERT_EQ(seen.size(), 2u) << "the first Escape ended the tool";
    for (std::size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i == 0 ? "the picker's button has the keyboard" : "the 3D view has the keyboard");
        EXPECT_TRUE(seen[i].waited);
        EXPECT_TRUE(seen[i].waitEnded);
        EXPECT_TRUE(seen[i].toolKept);
    }
    EXPECT_TRUE(toolEnded) << "an Escape without a waiting picker ends the tool";
}

} // namespace
} // namespace tarn::app::selectionwindow
