// After "EXPORT GCODE" the status line says where the file went, and its "Open folder" asks the
// desktop to show that folder.
#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QUrl>

#include "app/AppTestSupport.h"
#include "app/DesktopUrlCatcher.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "tarnAppCore/application/FileDialog.h"
#include "app/ProgramWindowFixture.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "app/WindowTestSupport.h"
#include "tarnAppCore/tasks/AsyncTaskManager.h"

namespace tarn::app::exportnote {
namespace {

using test::windowtest::waitUntil;

class ProgramWindowExportNote : public test::ProgramWindowTest {
protected:
    // Runs after a failed ASSERT too. Both handlers are global and refer to locals of the test
    // body, the path and the URL catcher, so they are replaced here before the fixture's own
    // teardown can go on.
    void TearDown() override
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        setFileDialogHandler([](const FileDialogRequest&) { return QStringList(); });
        test::ProgramWindowTest::TearDown();
    }
};

TEST_F(ProgramWindowExportNote, TheStatusLineNamesTheExportedFileAndOpensItsFolder)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("boat.gcode"));
    // Answers the save dialog with the fixed path, so the export click needs nobody to choose a
    // file.
    setFileDialogHandler([&path](const FileDialogRequest&) { return QStringList{path}; });
    test::DesktopUrlCatcher desktop;
    // Qt calls the slot named "open" on the catcher for each file URL, in place of starting a file
    // manager.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &desktop, "open");

    app().importGCodeAsync(TARN_TEST_DATA_DIR "/gcode/cura.gcode", false);
    ASSERT_TRUE(waitUntil([&] { return app().activePage() == PageType::GCode && app().asyncTaskManager().taskCount() == 0; },
                          60000));
    EXPECT_FALSE(windowtest::itemVisible(view(), QStringLiteral("statusNoteText"))) << "no note before the export";
    ASSERT_TRUE(test::windowtest::clickWhenSettled(scene(), QStringLiteral("gcodeExportAction")));
    // The file exists as soon as writing begins, so the task list must be empty as well before the
    // export counts as finished.
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(path) && app().asyncTaskManager().taskCount() == 0; }, 60000));
    ASSERT_TRUE(waitUntil([&] { return windowtest::itemVisible(view(), QStringLiteral("statusNoteText")); }, 10000));
    QQuickItem* note = view().findQmlItem(QStringLiteral("statusNoteText"), nullptr);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->property("text").toString(), QStringLiteral("G-code written to boat.gcode"));
    test::windowtest::saveScreenshot(scene(), "window2", "export-note");

    ASSERT_TRUE(test::windowtest::clickWhenSettled(scene(), QStringLiteral("statusNoteOpenFolder")));
    ASSERT_TRUE(waitUntil([&] { return !desktop.urls.isEmpty(); }, 5000));
    // Canonical paths are compared because a temporary folder may be reached through a symbolic
    // link, which would make two spellings of one folder differ.
    EXPECT_EQ(QDir(desktop.urls.front().toLocalFile()).canonicalPath(), QDir(folder.path()).canonicalPath());
}

} // namespace
} // namespace tarn::app::exportnote
