// Save, Save As and Open in the title bar do what their names say on every page, the G-code page
// with its G-code among them: Save writes the project (through Save As while it has no file),
// never the G-code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "app/AppTestSupport.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "tarnAppCore/application/FileDialog.h"
#include "app/ProgramWindowFixture.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "app/WindowTestSupport.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/ProjectHandler.h"
#include "tarnAppCore/tasks/AsyncTaskManager.h"

namespace tarn::app::saveeverypage {
namespace {

using test::windowtest::waitUntil;

class ProgramWindowSaveEveryPage : public test::ProgramWindowTest {
protected:
    void SetUp() override
    {
        test::ProgramWindowTest::SetUp();
        ASSERT_TRUE(mFolder.isValid());
        // Every dialog is recorded and answered with the path of the next answer.
        setFileDialogHandler([this](const FileDialogRequest& request) {
            mCaptions.push_back(request.caption.toStdString());
            return mAnswer.isEmpty() ? QStringList() : QStringList{mAnswer};
        });
    }
    void TearDown() override
    {
        setFileDialogHandler([](const FileDialogRequest&) { return QStringList(); });
        test::ProgramWindowTest::TearDown();
    }

    bool idle() { return app().asyncTaskManager().taskCount() == 0; }

    // The G-code page with an imported G-code file on it.
    bool showImportedGCode()
    {
        app().importGCodeAsync(TARN_TEST_DATA_DIR "/gcode/cura.gcode", false);
        return waitUntil([&] { return app().activePage() == PageType::GCode && idle(); }, 60000);
    }

    QTemporaryDir mFolder;
    QString mAnswer;
    std::vector<std::string> mCaptions;
};

TEST_F(ProgramWindowSaveEveryPage, SaveWritesTheProjectOnEveryPage)
{
    struct Case {
        const char* name;
        PageType::Type page;
    };
    const Case cases[] = {{"design", PageType::Design}, {"prepare", PageType::Prepare}, {"gcode", PageType::GCode}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app().newProject("Default Project");
        if (c.page == PageType::GCode)
            ASSERT_TRUE(showImportedGCode());
        else
            ASSERT_TRUE(showPage(c.page));
        const QString path = mFolder.filePath(QString::fromLatin1(c.name) + QStringLiteral(".mlp"));
        mAnswer = path;
        mCaptions.clear();

        // The icon of a project without a file asks for one.
        windowtest::clickItem(view(), QStringLiteral("appMenu.saveButton"));
        ASSERT_TRUE(waitUntil([&] { return idle() && QFileInfo::exists(path); }, 60000)) << "the project was saved";
        EXPECT_EQ(mCaptions, std::vector<std::string>{"Save Project As..."});
        EXPECT_EQ(app().services().projectHandler().projectPath(), path.toStdString());
        EXPECT_EQ(app().activePage(), c.page);

        // The menu's Save writes the project's own file again, without a dialog.
        ASSERT_TRUE(QFile::remove(path));
        windowtest::clickItem(view(), QStringLiteral("appMenu.saveButton.arrow"));
        ASSERT_TRUE(test::windowtest::clickWhenSettled(scene(), QStringLiteral("saveMenu.save")));
        EXPECT_TRUE(waitUntil([&] { return idle() && QFileInfo::exists(path); }, 60000));
        EXPECT_EQ(mCaptions.size(), 1u);

        // Ctrl+S as well.
        ASSERT_TRUE(QFile::remove(path));
        QTest::keyClick(&view(), Qt::Key_S, Qt::ControlModifier);
        EXPECT_TRUE(waitUntil([&] { return idle() && QFileInfo::exists(path); }, 60000));
        EXPECT_EQ(mCaptions.size(), 1u);

        // Save As and Open ask with their own dialogs.
        mAnswer.clear();
        windowtest::clickItem(view(), QStringLiteral("appMenu.saveButton.arrow"));
        ASSERT_TRUE(test::windowtest::clickWhenSettled(scene(), QStringLiteral("saveMenu.saveAs")));
        windowtest::clickItem(view(), QStringLiteral("appMenu.openButton"));
        EXPECT_TRUE(waitUntil([&] { return mCaptions.size() == 3u; }, 5000));
        EXPECT_EQ(mCaptions, (std::vector<std::string>{"Save Project As...", "Save Project As...",
                                                       "Open project, model, G-code"}));
        test::windowtest::saveScreenshot(scene(), "window2", std::string("saved-on-") + c.name);
    }
}

} // namespace
} // namespace tarn::app::saveeverypage
