// The rows of models' names as a person meets them in the project tree: a copy made while a model
// is taken off its tray, a copy renamed as a model of another tray is named, and many copies of
// one model listed one under another.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

#include "app/ProgramCopyNamesFixture.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/trays/PrinterObject.h"

namespace tarn::app::copynamerowswindow {
namespace {

using test::windowtest::waitFrames;
using test::windowtest::waitUntil;

class ProgramCopyNameRows : public test::ProgramCopyNamesWindowTest {
protected:
    // A box imported on the Design page, the window large enough for the tree's rows.
    void importBox()
    {
        ASSERT_TRUE(mFolder.isValid());
        const QString file = mFolder.filePath(QStringLiteral("box.stl"));
        test::writeBoxStl(file.toStdString(), 0, 0, 0, 20, 10, 5);
        resizeWindow(1280, 900);
        ASSERT_TRUE(showPage(PageType::Design));
        ASSERT_TRUE(importFiles({file}));
        closeToolPanel();
    }
    // Control+V, waiting until the page holds one more of what is counted; whether it does.
    bool pasteOneMore(const std::function<std::size_t()>& count)
    {
        const std::size_t before = count();
        QTest::keyClick(&view(), Qt::Key_V, Qt::ControlModifier);
        return waitUntil([&] { return count() == before + 1; }, 10000);
    }
    std::size_t trayModelCount() { return modelsOnTrays().size(); }
    std::size_t designModelCount() { return designPageModels().size(); }
    // The model on the trays that shows the name.
    ProjectObject* modelNamed(const std::string& name)
    {
        for (ProjectObject* model : modelsOnTrays())
            if (model->name() == name)
                return model;
        return nullptr;
    }
    // The rows that do not stand below the row before them, in the window, as lines; empty when
    // the objects' rows show from top to bottom in the given order.
    std::string rowsOutOfOrder(const std::vector<ProjectObject*>& objects)
    {
        std::string faults;
        double above = -1.0;
        std::string aboveName;
        for (ProjectObject* object : objects) {
            QQuickItem* row = shownTreeRow(*object);
            if (row == nullptr) {
                faults += object->name() + " shows no row\n";
                continue;
            }
            const double top = row->mapToScene(QPointF(0.0, 0.0)).y();
            if (top <= above)
                faults += object->name() + " stands above " + aboveName + "\n";
            above = top;
            aboveName = object->name();
        }
        return faults;
    }
    // The object's row put into rename mode, as the object menu's Rename does for the objects it
    // renames (it offers no Rename for a model on the trays); whether the row's name field opened.
    bool startRenaming(ProjectObject& object)
    {
        app().qmlModels().treeViewModel()->activateRenaming(object);
        if (!waitUntil([&] { return renaming(object); }, 10000))
            return false;
        waitFrames(scene());
        return true;
    }
    // Whether the object's row shows its name field.
    bool renaming(const ProjectObject& object)
    {
        const TreeViewItem* item = app().qmlModels().treeViewModel()->findByPtr(&object);
        return item != nullptr && item->rename();
    }
    // Types the name into the field that has the keyboard, over its text, and Return.
    void typeName(const char* name)
    {
        QTest::keyClick(&view(), Qt::Key_A, Qt::ControlModifier);
        for (const char* c = name; *c != '\0'; ++c)
            QTest::keyClick(&view(), *c);
        QTest::keyClick(&view(), Qt::Key_Return);
        waitFrames(scene());
    }

    QTemporaryDir mFolder;
};

// The Design page's copy of box, "box (1)", taken off the tray by Delete, then box copied on the
// Prepare page: the copy shows a name that the taken-off row does not, and no two rows share a
// name once the model is brought back by its row's icon.
TEST_F(ProgramCopyNameRows, ACopyIsNotNamedAsAModelTakenOffTheTray)
{
    importBox();
    ASSERT_TRUE(clickRow(QStringLiteral("box")));
    QTest::keyClick(&view(), Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(pasteOneMore([&] { return designModelCount(); })) << "the Design page made no copy";
    ASSERT_TRUE(showPage(PageType::Prepare));
    ASSERT_TRUE(waitUntil([&] { return modelNamed("box (1)") != nullptr; }, 10000))
        << "the Design copy is not on the tray";
    ProjectObject* takenOff = modelNamed("box (1)");
    ASSERT_TRUE(clickRow(QStringLiteral("box (1) *")));
    QTest::keyClick(&view(), Qt::Key_Delete);
    ASSERT_TRUE(waitUntil([&] { return takenOff->hasRemovedFlag(); }, 10000)) << "Delete took nothing off the tray";

    ASSERT_TRUE(clickRow(QStringLiteral("box *")));
    QTest::keyClick(&view(), Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(clickRow(QStringLiteral("Tray #1 [A]")));
    ASSERT_TRUE(pasteOneMore([&] { return trayModelCount(); })) << "Control+V made no copy";
    waitFrames(scene());
    EXPECT_EQ(rowFaults(), "") << "the copy beside the taken-off row";
    screenshot("copy-beside-a-taken-off-model");

    ASSERT_TRUE(clickRow(QStringLiteral("box (1) *.eye")));
    ASSERT_TRUE(waitUntil([&] { return !takenOff->hasRemovedFlag(); }, 10000)) << "the row's icon brought nothing back";
    waitFrames(scene());
    EXPECT_EQ(rowFaults(), "") << "the taken-off model brought back";
    screenshot("taken-off-model-brought-back");
}

// A copy on the second tray renamed in its tree row as the copy on the first tray is named: the
// field refuses the name and stays open, as for a neighbour's name; a free name is taken.
TEST_F(ProgramCopyNameRows, ARenameRefusesTheNameOfAModelOnAnotherTray)
{
    importBox();
    ASSERT_TRUE(showPage(PageType::Prepare));
    ASSERT_TRUE(clickRow(QStringLiteral("box *")));
    QTest::keyClick(&view(), Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(clickRow(QStringLiteral("Tray #1 [A]")));
    ASSERT_TRUE(pasteOneMore([&] { return trayModelCount(); })) << "no copy on the first tray";
    app::windowtest::clickItem(view(), QStringLiteral("Prepare.AddTrayTool"));
    ASSERT_TRUE(waitUntil([&] { return prepare().printers().size() == 2; }, 10000)) << "no second tray";
    TreeViewItem* secondRow = app().qmlModels().treeViewModel()->findByPtr(prepare().printers().back());
    ASSERT_NE(secondRow, nullptr);
    ASSERT_TRUE(clickRow(secondRow->displayName()));
    ASSERT_TRUE(pasteOneMore([&] { return trayModelCount(); })) << "no copy on the second tray";
    ProjectObject* copy = modelNamed("box (2)");
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->parent(), prepare().printers().back()) << "box (2) is not the second tray's copy";
    ASSERT_NE(modelNamed("box (1)"), nullptr) << "the first tray's copy";

    ASSERT_TRUE(startRenaming(*copy)) << "no name field opened";
    typeName("box (1)");
    EXPECT_EQ(copy->name(), "box (2)") << "the name of the first tray's copy was taken";
    EXPECT_TRUE(renaming(*copy)) << "the refused name closed the field";
    EXPECT_EQ(rowFaults(), "");
    screenshot("rename-refused");

    // Enter let go of the keyboard; a click in the open field gives it back for another name.
    QQuickItem* row = shownTreeRow(*copy);
    QQuickItem* field
        = row != nullptr ? test::windowtest::visibleItem(row, QStringLiteral("projectTreeView.renameField")) : nullptr;
    ASSERT_TRUE(test::windowtest::clickVisible(scene(), field, QStringLiteral("the copy's name field")));
    ASSERT_TRUE(waitUntil([&] { return field->hasActiveFocus(); }, 5000)) << "the click gave the field no keyboard";
    typeName("box (5)");
    EXPECT_EQ(copy->name(), "box (5)");
    EXPECT_FALSE(renaming(*copy)) << "the free name left the field open";
    EXPECT_TRUE(
        waitUntil([&] { return app::windowtest::itemVisible(view(), rowName(QStringLiteral("box (5) *_c"))); }, 10000))
        << "the row shows the new name";
    EXPECT_EQ(rowFaults(), "");
}

// Eleven copies of box pasted on the Design page: their rows follow their numbers, "box (2)" above
// "box (10)", on the Design page and on the tray.
TEST_F(ProgramCopyNameRows, CopiesAreListedByTheirNumbers)
{
    importBox();
    ASSERT_TRUE(clickRow(QStringLiteral("box")));
    QTest::keyClick(&view(), Qt::Key_C, Qt::ControlModifier);
    for (int copy = 1; copy <= 11; ++copy)
        ASSERT_TRUE(pasteOneMore([&] { return designModelCount(); })) << "paste " << copy << " made no copy";
    std::vector<ProjectObject*> designObjects;
    std::vector<ProjectObject*> models;
    for (int number = 0; number <= 11; ++number) {
        const std::string name = number == 0 ? "box" : "box (" + std::to_string(number) + ")";
        ProjectObject* object = services().designProject().findInSubTree(name);
        ASSERT_NE(object, nullptr) << name;
        designObjects.push_back(object);
    }
    waitFrames(scene());
    EXPECT_EQ(rowsOutOfOrder(designObjects), "") << "on the Design page";
    screenshot("copies-listed-on-the-design-page");

    ASSERT_TRUE(showPage(PageType::Prepare));
    for (ProjectObject* object : designObjects) {
        ASSERT_TRUE(waitUntil([&] { return modelNamed(object->name()) != nullptr; }, 10000)) << object->name();
        models.push_back(modelNamed(object->name()));
    }
    waitFrames(scene());
    EXPECT_EQ(rowsOutOfOrder(models), "") << "on the tray";
    screenshot("copies-listed-on-the-tray");
}

} // namespace
} // namespace tarn::app::copynamerowswindow
