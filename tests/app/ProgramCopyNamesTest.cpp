// Copies as a person makes them on both pages, seen in the project tree of the Prepare page: a copy
// of box made on the Prepare page, then a copy made on the Design page, then a copy pasted onto a
// second tray: every row of every tray shows a name of its own (the tree's marks " *" and "_c" set
// aside), also after a save and an open.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QTemporaryDir>
#include <QTest>

#include "app/ProgramCopyNamesFixture.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/qmlModels/AppQmlModels.h"
#include "tarnAppCore/qmlModels/TreeViewItem.h"
#include "tarnAppCore/qmlModels/TreeViewModel.h"
#include "tarnAppCore/trays/PrinterObject.h"

namespace tarn::app::copynameswindow {
namespace {

using test::windowtest::waitFrames;
using test::windowtest::waitUntil;

class ProgramCopyNames : public test::ProgramCopyNamesWindowTest {};

TEST_F(ProgramCopyNames, EveryRowOfEveryTrayShowsANameOfItsOwn)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("box.stl"));
    test::writeBoxStl(file.toStdString(), 0, 0, 0, 20, 10, 5);
    resizeWindow(1280, 900);
    ASSERT_TRUE(showPage(PageType::Design));
    ASSERT_TRUE(importFiles({file}));
    closeToolPanel();

    // A copy on the Prepare page, pasted with the tray chosen.
    ASSERT_TRUE(showPage(PageType::Prepare));
    ASSERT_TRUE(clickRow(QStringLiteral("box *")));
    QTest::keyClick(&view(), Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(clickRow(QStringLiteral("Tray #1 [A]")));
    QTest::keyClick(&view(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return modelsOnTrays().size() == 2; }, 10000)) << "Control+V made no copy";
    EXPECT_TRUE(
        waitUntil([&] { return windowtest::itemVisible(view(), rowName(QStringLiteral("box (1) *_c"))); }, 10000))
        << "the Prepare copy is box (1)";

    // A copy on the Design page, of box chosen there.
    ASSERT_TRUE(showPage(PageType::Design));
    ASSERT_TRUE(clickRow(QStringLiteral("box")));
    QTest::keyClick(&view(), Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(&view(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(showPage(PageType::Prepare));
    ASSERT_TRUE(waitUntil([&] { return modelsOnTrays().size() >= 4; }, 10000)) << "the Design copy is not on the tray";
    EXPECT_EQ(rowFaults(), "") << "after the Design page's paste";
    screenshot("design-copy-beside-the-prepare-copy");

    // The Prepare copy pasted onto a second tray.
    windowtest::clickItem(view(), QStringLiteral("Prepare.AddTrayTool"));
    ASSERT_TRUE(waitUntil([&] { return prepare().printers().size() == 2; }, 10000)) << "no second tray";
    ASSERT_TRUE(clickRow(QStringLiteral("box (1) *_c")));
    QTest::keyClick(&view(), Qt::Key_C, Qt::ControlModifier);
    PrinterObject* second = prepare().printers().back();
    TreeViewItem* secondRow = app().qmlModels().treeViewModel()->findByPtr(second);
    ASSERT_NE(secondRow, nullptr);
    ASSERT_TRUE(clickRow(secondRow->displayName()));
    const std::size_t before = modelsOnTrays().size();
    QTest::keyClick(&view(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return modelsOnTrays().size() == before + 1; }, 10000)) << "no copy on the second tray";
    QTest::keyClick(&view(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return modelsOnTrays().size() == before + 2; }, 10000)) << "no second copy there";
    waitFrames(scene());
    EXPECT_EQ(rowFaults(), "") << "after the pastes onto the second tray";
    screenshot("copies-on-two-trays");

    // Saved and opened again.
    const std::string project = folder.filePath(QStringLiteral("copies.mlp")).toStdString();
    ASSERT_TRUE(app().saveAsProject(project));
    waitUntil([&] { return app().asyncTaskManager().taskCount() == 0; }, 60000);
    bool loaded = false;
    QObject::connect(&app(), &TarnApplication::projectLoaded, &testScope(), [&](bool, bool) { loaded = true; });
    ASSERT_TRUE(app().openProject(project, false));
    ASSERT_TRUE(waitUntil([&] { return loaded && app().asyncTaskManager().taskCount() == 0; }, 60000));
    ASSERT_TRUE(showPage(PageType::Prepare));
    waitFrames(scene());
    EXPECT_EQ(modelsOnTrays().size(), before + 2);
    EXPECT_EQ(rowFaults(), "") << "in the opened project";
    screenshot("copies-opened");
}

} // namespace
} // namespace tarn::app::copynameswindow
