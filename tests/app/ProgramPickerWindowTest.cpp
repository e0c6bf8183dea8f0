#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include <QCoreApplication>
#include <QTest>
#include <QTimer>

#include "app/AppTestSupport.h"
#include "app/ApplicationView.h"
#include "app/TarnApplication.h"
#include "app/WindowTestSupport.h"
#include "mesh/PrimitiveFactory.h"
#include "render/scene/cameras/Camera.h"
#include "render/scene/meshes/GraphMesh.h"
#include "render/support/GLTestContext.h"
#include "tarnAppCore/handlers/BrushHandler.h"
#include "tarnAppCore/handlers/CameraHandler.h"
#include "tarnAppCore/handlers/SceneHandler.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/propertyItems/ObjectPickerPropertyItem.h"
#include "tarnAppCore/qmlModels/AppQmlModels.h"
#include "tarnAppCore/qmlModels/MenuItemModelWrapper.h"
#include "tarnAppCore/qmlModels/Page.h"
#include "tarnAppCore/qmlModels/PageNavModel.h"
#include "tarnAppCore/qmlModels/RibbonGroupModel.h"
#include "tarnAppCore/qmlModels/RibbonModel.h"
#include "tarnAppCore/qmlModels/RibbonToolButton.h"
#include "tarnAppCore/tools/TarnTool.h"

namespace tarn::app {
namespace {

// A tool whose panel holds two object pickers, as the tools that pick two objects have.
class TwoPickersTool : public TarnTool {
public:
    TwoPickersTool(TarnApplication& application, QObject* parent)
        : TarnTool(application, "Design.TwoPickersTool", parent)
    {
        for (const char* name : {"firstObject", "secondObject"}) {
            auto* picker = new ObjectPickerPropertyItem(nullptr);
            picker->setName(QString::fromLatin1(name));
            picker->setViewName(QString::fromLatin1(name) == QStringLiteral("firstObject") ? QStringLiteral("First object")
                                                                                          : QStringLiteral("Second object"));
            picker->setQueryFilter(ObjectQueryFilter(ProjectObjectType::Object));
            addProperty(picker);
            pickers.push_back(picker);
        }
        pickers[1]->setColor(QVariant::fromValue(QColor(0, 160, 255)));
    }
    void onActivated() override
    {
        TarnTool::onActivated();
        for (ObjectPickerPropertyItem* picker : pickers)
            picker->subscribe();
    }
    void onDeactivated(ToolApplyMode mode) override
    {
        for (ObjectPickerPropertyItem* picker : pickers)
            picker->unsubscribe();
        TarnTool::onDeactivated(mode);
    }
    std::vector<ObjectPickerPropertyItem*> pickers;
};

ProjectObject* addCube(TarnApplication& app, const char* name, const glm::vec3& at)
{
    auto* cube = new ProjectObject();
    cube->setName(name);
    cube->setObjectType(ProjectObjectType::Object);
    std::unique_ptr<MeshGraph<float>> graph = PrimitiveFactory<float>::createCuboid(30, 30, 30);
    graph->request_face_normals();
    graph->request_vertex_normals();
    graph->update_normals();
    cube->setMesh(std::make_shared<_3d::GraphMesh<float>>(std::move(*graph)));
    cube->transform().setTranslation(at);
    DesignProject& design = app.services().designProject();
    design.addObjects(ProjectObjectSet{cube}, &design);
    return cube;
}

QPoint windowPoint(ApplicationView& view, const CameraHandler& camera, const glm::vec3& world)
{
    const glm::vec3 screen = camera.camera().project(world, camera.mainViewport().rect().vector());
    return QPoint(int(std::lround(screen.x)), view.height() - 1 - int(std::lround(screen.y)));
}

// Moves the pointer there in a few steps and lets the picks come back.
void hoverTo(ApplicationView& view, QPoint at)
{
    for (int step = 3; step >= 0; --step)
        QTest::mouseMove(&view, at + QPoint(step * 3, step * 2));
    QTest::qWait(400);
}

struct Seen {
    bool boxShown = false;
    bool faceShown = false;
    bool brushed = false;
    ProjectObject* picked = nullptr;
    ProjectObject* left = nullptr;
    bool tinted = false;
    bool stillWaiting = false;
    QString pathAfterPick;
    bool clearedAfterDelete = false;
    QString pathAfterDelete;
};

// On the design page two cubes and a tool with two object pickers: box sides and faces are marked
// under the pointer, a click picks the cube under it and tints it, deleting the cube clears the
// picker; the brush shows its cursor on a cube.
TEST(ProgramPickerWindow, PickersMarkPickAndForgetObjects)
{
    Seen seen;
    const int status = windowtest::runWithArguments({}, [&](TarnApplication& app) {
        QTimer::singleShot(0, &app, [&] {
            ApplicationView& view = *app.view();
            view.setGeom(QRect(40, 40, 1100, 760), true);
            test::waitFor([&] { return view.width() == 1100; }, 5000);
            PageNavModel& pages = app.qmlModels().pageNavModel();
            pages.activatePage(PageType::Design);
            test::waitFor([&] { return app.activePage() == 0; }, 5000);
            ProjectObject* left = addCube(app, "Left", {-40.0f, 15.0f, 0.0f});
            ProjectObject* right = addCube(app, "Right", {40.0f, 15.0f, 0.0f});
            seen.left = left;
            CameraHandler& camera = app.sceneHandler().cameraHandler();
            app.onDeselectAll();
            app.onFitSelectionToScreen();
            QTest::qWait(800);

            QObject& page = *pages.page(PageType::Design);
            auto* tool = new TwoPickersTool(app, nullptr);
            auto* button = new RibbonToolButton(page);
            tool->createPropertyItems();
            button->setTool(tool);
            button->setObjectName(QStringLiteral("Design.TwoPickersTool"));
            button->setViewName(QStringLiteral("Pickers"));
            button->setIcon(QStringLiteral("svg/tool_panel.svg"));
            button->ribbonItem().setName(QStringLiteral("Pickers"));
            button->ribbonItem().setCategory(QStringLiteral("Tools"));
            DynamicArray<MenuItem*> entries;
            entries.push_back(button);
            auto* groupModel = new RibbonGroupModel(page, app.qmlModels().popupMenuModel());
            groupModel->setCategory(QStringLiteral("Tools"));
            groupModel->setViewCategory(QStringLiteral("Tools"));
            groupModel->setItems(entries, QStringLiteral("Tools"));
            auto* wrapper = new MenuItemModelWrapper(page, *groupModel);
            wrapper->setViewName(QStringLiteral("Tools"));
            DynamicArray<MenuItemModelWrapper*> groups;
            groups.push_back(wrapper);
            pages.ribbon(PageType::Design)->setGroups(std::move(groups));
            test::waitFor([&] { return windowtest::itemVisible(view, QStringLiteral("Design.TwoPickersTool")); }, 5000);
            windowtest::clickItem(view, QStringLiteral("Design.TwoPickersTool"));
            test::waitFor([&] { return windowtest::itemVisible(view, QStringLiteral("objectPicker_firstObject.button")); },
                          5000);
            ObjectPickerPropertyItem& first = *tool->pickers[0];
            ObjectPickerPropertyItem& second = *tool->pickers[1];

            // The sides of boxes under the pointer.
            first.setPickingMode(PickingMode::BoundingBox);
            windowtest::clickItem(view, QStringLiteral("objectPicker_firstObject.button"));
            const QPoint overLeft = windowPoint(view, camera, left->absoluteBoundingBox(3).center() + glm::vec3(0, 14, 0));
            hoverTo(view, overLeft);
            ModelHoverHandler& boxes = first.hoverHandler();
            seen.boxShown = boxes.boxIndicator() != nullptr && boxes.boxIndicator()->model->visible();
            test::saveScreenshot(view.grabWindow(), "hover-drop/hover-box-side.png");

            // A click on the cube picks it and tints it; the other picker then waits.
            QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, overLeft);
            test::waitFor([&] { return first.pickedObject != nullptr; }, 5000);
            seen.picked = first.pickedObject;
            seen.tinted = left->colors().currentColor == first.asColorVector();
            seen.pathAfterPick = first.shortPath();

            second.setPickingMode(PickingMode::Face);
            windowtest::clickItem(view, QStringLiteral("objectPicker_secondObject.button"));
            const QPoint overRight = windowPoint(view, camera, right->absoluteBoundingBox(3).center() + glm::vec3(0, 15, 0));
            hoverTo(view, overRight);
            ModelHoverHandler& faces = second.hoverHandler();
            seen.faceShown = faces.surfaceIndicator() != nullptr && faces.surfaceIndicator()->model->visible();
            seen.stillWaiting = second.isPicking();
            test::saveScreenshot(view.grabWindow(), "hover-drop/hover-face.png");
            test::saveScreenshot(view.grabWindow(), "hover-drop/object-pickers.png");
            QTest::keyClick(&view, Qt::Key_Escape);
            second.setPicking(false);

            // Deleting the picked cube clears the picker.
            app.onDeselectAll();
            left->setSelected(true);
            app.onRemoveSelected();
            QCoreApplication::processEvents();
            seen.clearedAfterDelete = first.pickedObject == nullptr;
            seen.pathAfterDelete = first.shortPath();

            // The brush on the remaining cube.
            windowtest::clickItem(view, QStringLiteral("Design.TwoPickersTool"));
            BrushHandler& brush = app.brushHandler();
            brush.activate();
            brush.setRadius(8.0f);
            hoverTo(view, overRight);
            seen.brushed = brush.brushedModel() == right;
            test::saveScreenshot(view.grabWindow(), "hover-drop/brush-cursor.png");
            brush.deactivate();
            windowtest::quitProgram();
        });
    });
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(seen.boxShown) << "the side under the pointer is marked";
    EXPECT_EQ(seen.picked, seen.left);
    EXPECT_TRUE(seen.tinted);
    EXPECT_EQ(seen.pathAfterPick, QStringLiteral("Left"));
    EXPECT_TRUE(seen.faceShown) << "the face under the pointer is marked";
    EXPECT_TRUE(seen.stillWaiting);
    EXPECT_TRUE(seen.clearedAfterDelete);
    EXPECT_EQ(seen.pathAfterDelete, QStringLiteral("Not selected"));
    EXPECT_TRUE(seen.brushed);
}

} // namespace
} // namespace tarn::app
