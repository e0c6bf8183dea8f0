// The Move, Rotation and Scale panels of the design page closed by their ×: a value that the
// panel applied by itself (Auto Apply on) stays, as one undo step, and one it only showed (Auto
// Apply off) goes. A file command from a Move field with a value typed and no Enter finds the move
// committed and leaves the panel open.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <QTemporaryDir>
#include <QTest>

#include "app/AppTestSupport.h"
#include "app/ProgramWindowFixture.h"
#include "app/WindowTestSupport.h"
#include "render/scene/Transform.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "tarnAppCore/handlers/CameraHandler.h"
#include "tarnAppCore/objectTools/GeneralTransformTool.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/project/UndoEngine.h"
#include "tarnAppCore/propertyItems/PropertyItem.h"
#include "tarnAppCore/qmlModels/AppQmlModels.h"
#include "tarnAppCore/qmlModels/PageNavModel.h"
#include "tarnAppCore/qmlModels/RibbonModel.h"
#include "tarnAppCore/qmlModels/RibbonToolButton.h"
#include "tarnAppCore/tasks/MessagePopupParams.h"

namespace tarn::app::transformpanelclose {
namespace {

using test::windowtest::waitFrames;
using test::windowtest::waitUntil;

constexpr float Degree = 0.017453292f;

// What a row of the table types and what the box's transform then is.
struct Row {
    const char* tool;
    const char* field;
    const char* typed;
    bool autoApply;
    // The transform the typed value gives the box at the origin, from its own.
    _3d::Transform<float> (*expected)(const _3d::Transform<float>&);
    const char* name;
};

_3d::Transform<float> movedBy90AlongX(const _3d::Transform<float>& start)
{
    _3d::Transform<float> moved = start;
    moved.setTranslation(start.translation() + glm::vec3(90.0f, 0.0f, 0.0f));
    return moved;
}

bool sameTransform(const _3d::Transform<float>& a, const _3d::Transform<float>& b)
{
    return a.equals(b, 1e-4f);
}

class ProgramTransformPanelClose : public test::ProgramWindowTest {
protected:
    GeneralTransformTool* activeTool()
    {
        RibbonModel* ribbon = app().qmlModels().pageNavModel().ribbon(PageType::Design);
        RibbonToolButton* button = ribbon != nullptr ? ribbon->findCurrentActiveToolItem() : nullptr;
        return button != nullptr ? dynamic_cast<GeneralTransformTool*>(button->tool()) : nullptr;
    }
    // Checks the ribbon's button and waits until its tool is the active one with its panel shown.
    bool startTool(const char* id)
    {
        const QString name = QString::fromLatin1(id);
        const auto active = [&] {
            RibbonModel* ribbon = app().qmlModels().pageNavModel().ribbon(PageType::Design);
            RibbonToolButton* button = ribbon != nullptr ? ribbon->findCurrentActiveToolItem() : nullptr;
            return button != nullptr && button->objectName() == name;
        };
        if (!active())
            windowtest::clickItem(view(), name);
        return waitUntil(active, 10000) && waitUntil([&] { return windowtest::itemVisible(view(), "toolPanel"); }, 5000);
    }
    // Clicks the field, selects what it shows and types the text, as a person does; the field
    // keeps the keyboard.
    void typeWithoutLeaving(const QString& field, const QString& text)
    {
        windowtest::clickItem(view(), field);
        ASSERT_TRUE(waitUntil([&] {
            QQuickItem* target = view().findQmlItem(field, nullptr);
            return target != nullptr && view().activeFocusItem() == target;
        }, 5000)) << field.toStdString() << " takes the keyboard";
        QTest::keyClick(&view(), Qt::Key_A, Qt::ControlModifier);
        for (const QChar character : text)
            QTest::keyClick(&view(), character.toLatin1());
    }
    // The same, then leaves the field by Tab.
    void typeAndTab(const QString& field, const QString& text)
    {
        typeWithoutLeaving(field, text);
        QTest::keyClick(&view(), Qt::Key_Tab);
        waitFrames(scene());
    }
    // A box of the folder imported on the Design page at the window's test size, the only one
    // selected; null when it did not come.
    ProjectObject* importSelectedBox(const QTemporaryDir& folder)
    {
        const QString file = folder.filePath(QStringLiteral("box.stl"));
        test::writeBoxStl(file.toStdString(), -10, 0, -5, 10, 10, 5);
        if (!showPage(PageType::Design))
            return nullptr;
        resizeWindow(1280, 900);
        if (!importFiles({file}))
            return nullptr;
        ProjectObject* box = nullptr;
        services().designProject().for_each_child([&box](ProjectObject* object) { box = object; });
        if (box == nullptr)
            return nullptr;
        app().onDeselectAll();
        box->setSelected(true);
        return box;
    }
    void setAutoApply(GeneralTransformTool& tool, bool on)
    {
        if (tool.autoApply() != on)
            windowtest::clickItem(view(), QStringLiteral("switch_AutoApply"));
        EXPECT_TRUE(waitUntil([&] { return tool.autoApply() == on; }, 5000)) << "Auto Apply " << on;
    }
};

// A box imported and selected; in each panel a value typed and left by Tab, then the panel's ×:
// with Auto Apply on the value stays and Ctrl+Z takes it back as one step; with it off the box
// goes back to where it stood and nothing is recorded.
TEST_F(ProgramTransformPanelClose, AValueThePanelAppliedStaysWhenThePanelCloses)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ProjectObject* box = importSelectedBox(folder);
    ASSERT_NE(box, nullptr);
    // The camera at its home place, from where the box shows also 90 mm to the right.
    camera().reset();
    scene().settle();
    UndoEngine& undo = services().undoEngine();

    const Row rows[] = {
        {"Design.MoveTool", "spinBox_XMovement.field", "90", true, movedBy90AlongX, "move"},
        {"Design.RotationTool", "spinBox_ZRotation.field", "90", true,
         [](const _3d::Transform<float>& start) {
             _3d::Transform<float> turned = start;
             turned.setRotationEuler(start.rotationEuler() + glm::vec3(0.0f, 90.0f * Degree, 0.0f));
             return turned;
         },
         "rotate"},
        {"Design.ScaleTool", "spinBox_XScale.field", "200", true,
         [](const _3d::Transform<float>& start) {
             _3d::Transform<float> scaled = start;
             scaled.setScaling(start.scaling() * 2.0f);
             // Auto drop keeps the box on the bed: its foot stays at y = 0.
             return scaled;
         },
         "scale"},
        {"Design.MoveTool", "spinBox_XMovement.field", "90", false, nullptr, "move-auto-apply-off"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(startTool(row.tool));
        GeneralTransformTool* tool = activeTool();
        ASSERT_NE(tool, nullptr);
        setAutoApply(*tool, row.autoApply);
        undo.closePendingOperationGroup();
        waitFrames(scene());
        const _3d::Transform<float> start = box->transform();
        const std::size_t steps = undo.undoStack().size();

        typeAndTab(QString::fromLatin1(row.field), QString::fromLatin1(row.typed));
        ASSERT_TRUE(waitUntil([&] { return !sameTransform(box->transform(), start); }, 5000)) << "the value acts at once";
        test::windowtest::saveScreenshot(scene(), "transform-panels", std::string(row.name) + "-typed");

        windowtest::clickItem(view(), QStringLiteral("toolPanelClose"));
        ASSERT_TRUE(waitUntil([&] { return activeTool() == nullptr; }, 5000)) << "× ends the tool";
        waitFrames(scene());
        undo.closePendingOperationGroup();
        test::windowtest::saveScreenshot(scene(), "transform-panels", std::string(row.name) + "-closed");
        if (!row.autoApply) {
            EXPECT_TRUE(sameTransform(box->transform(), start)) << "a value only shown goes with the panel";
            EXPECT_EQ(undo.undoStack().size(), steps);
            // Auto Apply on again for whoever opens the panel next.
            ASSERT_TRUE(startTool(row.tool));
            setAutoApply(*activeTool(), true);
            windowtest::clickItem(view(), QStringLiteral("toolPanelClose"));
            EXPECT_TRUE(waitUntil([&] { return activeTool() == nullptr; }, 5000));
            continue;
        }
        _3d::Transform<float> expected = row.expected(start);
        if (std::string(row.name) == "scale") {
            // Scaled about the pivot and dropped onto the bed: the size is what was typed.
            EXPECT_NEAR(box->transform().scaling().x, expected.scaling().x, 1e-4f);
            EXPECT_NEAR(box->transform().scaling().y, expected.scaling().y, 1e-4f);
            EXPECT_NEAR(box->transform().scaling().z, expected.scaling().z, 1e-4f);
        } else if (std::string(row.name) == "rotate") {
            EXPECT_NEAR(box->transform().rotationEuler().y, expected.rotationEuler().y, 1e-3f);
        } else {
            EXPECT_TRUE(sameTransform(box->transform(), expected))
                << "x moved by " << box->transform().translation().x - start.translation().x;
        }
        EXPECT_FALSE(sameTransform(box->transform(), start)) << "the applied value stays after ×";
        ASSERT_EQ(undo.undoStack().size(), steps + 1) << "one undo step";
        EXPECT_EQ(undo.undoStack()[undo.undoStack().size() - 1]->displayName().toStdString(), "Object Transformation");

        // Ctrl+Z on the window takes the whole change back at once.
        QTest::keyClick(&view(), Qt::Key_Z, Qt::ControlModifier);
        EXPECT_TRUE(waitUntil([&] { return sameTransform(box->transform(), start); }, 5000))
            << "undone in one step";
        EXPECT_EQ(undo.undoStack().size(), steps);
        waitFrames(scene());
        test::windowtest::saveScreenshot(scene(), "transform-panels", std::string(row.name) + "-undone");
        box->setSelected(true);
    }
}

// A saved project, the Move panel open with Auto Apply on, 4 typed into X Movement and no Enter:
// Control+N asks whether to save, the 4 mm move then committed as the undo step that the question
// counts; cancelled, the move and the panel stay. Control+S from the field saves the move and
// leaves the panel open. With Auto Apply off a move typed is asked about too, and the new project
// made after it, answered No, starts without undo steps.
TEST_F(ProgramTransformPanelClose, AFileCommandFromTheMoveFieldFindsTheTypedMoveCommitted)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ProjectObject* box = importSelectedBox(folder);
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(app().saveAsProject(folder.filePath(QStringLiteral("saved.mlp")).toStdString()));
    ASSERT_FALSE(app().hasUnsavedChanges());
    UndoEngine& undo = services().undoEngine();
    const _3d::Transform<float> start = box->transform();
    const auto movedBy = [&](float x) {
        return box != nullptr && std::abs(box->transform().translation().x - start.translation().x - x) < 1e-4f;
    };
    const QString field = QStringLiteral("spinBox_XMovement.field");

    // What the program held when the question came, and the answer it gets.
    struct Asked {
        QString title;
        bool moved = false;
        std::size_t steps = 0;
    };
    std::vector<Asked> asked;
    int answer = 2;
    test::windowtest::PopupAnswers popups(app(), [&](const MessagePopupParams& params) {
        asked.push_back({params.title(), movedBy(4.0f), undo.undoStack().size()});
        return answer;
    });

    ASSERT_TRUE(startTool("Design.MoveTool"));
    setAutoApply(*activeTool(), true);
    typeWithoutLeaving(field, QStringLiteral("4"));
    const std::size_t steps = undo.undoStack().size();
    QTest::keyClick(&view(), Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return !asked.empty(); }, 10000)) << "Control+N made a new project without asking";
    EXPECT_EQ(asked.front().title.toStdString(), "NEW PROJECT");
    EXPECT_TRUE(asked.front().moved) << "the typed move is not in the project the question is about";
    EXPECT_EQ(asked.front().steps, steps + 1) << "the typed move as an undo step";
    waitFrames(scene());
    EXPECT_TRUE(movedBy(4.0f)) << "the cancelled new project took the move";
    EXPECT_NE(activeTool(), nullptr) << "the cancelled new project closed the Move panel";
    test::windowtest::saveScreenshot(scene(), "transform-panels", "move-field-new-project-cancelled");

    // Control+S: the project has a file, so it is saved at once, with the move and the panel open.
    typeWithoutLeaving(field, QStringLiteral("6"));
    QTest::keyClick(&view(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(waitUntil([&] { return movedBy(10.0f) && !app().hasUnsavedChanges(); }, 10000))
        << "the typed move is not saved";
    EXPECT_NE(activeTool(), nullptr) << "the save closed the Move panel";
    EXPECT_TRUE(windowtest::itemVisible(view(), QStringLiteral("toolPanel")));
    test::windowtest::saveScreenshot(scene(), "transform-panels", "move-field-saved");

    // With Auto Apply off the typed move is only shown, yet it is work to save: asked, and answered
    // No, the new project, empty, has nothing to undo of the one that went.
    setAutoApply(*activeTool(), false);
    typeWithoutLeaving(field, QStringLiteral("3"));
    const std::string name = box->name();
    answer = 1;
    asked.clear();
    QTest::keyClick(&view(), Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return !asked.empty(); }, 10000)) << "Control+N after a shown move asked nothing";
    const auto boxes = [&] {
        int count = 0;
        services().designProject().for_each_child([&](ProjectObject* object) { count += object->name() == name; });
        return count;
    };
    EXPECT_TRUE(waitUntil([&] { return boxes() == 0; }, 10000)) << "no new project";
    box = nullptr;
    waitFrames(scene());
    EXPECT_FALSE(app().canUndo()) << "an undo step of the project that went: " << undo.undoDisplayName().toStdString();
    // Auto Apply on again for whoever opens the panel next (with nothing selected its switch takes
    // no click).
    ASSERT_TRUE(startTool("Design.MoveTool"));
    activeTool()->propertyItem(QStringLiteral("AutoApply"))->setValue(QVariant(true));
    EXPECT_TRUE(activeTool()->autoApply());
    windowtest::clickItem(view(), QStringLiteral("toolPanelClose"));
    EXPECT_TRUE(waitUntil([&] { return activeTool() == nullptr; }, 5000));
}

} // namespace
} // namespace tarn::app::transformpanelclose
