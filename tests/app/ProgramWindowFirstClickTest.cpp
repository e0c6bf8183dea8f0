// The first click after a modal dialog: the real file dialog opened from the title bar's Open icon
// and from the settings dialog, closed by Escape, by a chosen project, by a file that then fails
// with a message; the one click that follows must act, and the window has the keyboard again.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QFileInfo>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app/AppTestSupport.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "tarnAppCore/application/FileDialog.h"
#include "app/ProgramWindowFixture.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "app/WindowTestSupport.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/ProjectHandler.h"
#include "tarnAppCore/tasks/AsyncTaskManager.h"
#include "tarnAppCore/tasks/MessagePopupModel.h"

namespace tarn::app::firstclick {
namespace {

using test::windowtest::waitUntil;

// The window tests answer file dialogs in the dialog's place; these use the real one.
class ProgramWindowFirstClick : public test::ProgramWindowTest {
protected:
    void SetUp() override
    {
        test::ProgramWindowTest::SetUp();
        setFileDialogHandler(nullptr);
        ASSERT_TRUE(mFolder.isValid());
    }
    void TearDown() override
    {
        QObject::disconnect(mMessageAnswers);
        setFileDialogHandler([](const FileDialogRequest&) { return QStringList(); });
        test::ProgramWindowTest::TearDown();
    }

    QString writeFile(const QString& name, const QByteArray& content)
    {
        const QString path = mFolder.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(content);
        return path;
    }

    // Every message that opens from now on is answered by a click on its first button.
    void clickEveryMessage()
    {
        mMessageAnswers = QObject::connect(&app().messagePopup(), &ModalPopupBase::showPopupChanged, &app(),
                                           [this](bool shown) {
                                               if (!shown)
                                                   return;
                                               // In a turn of the message's own loop.
                                               QTimer::singleShot(0, &app(), [this] {
                                                   ++mMessages;
                                                   test::windowtest::clickWhenSettled(
                                                       scene(), QStringLiteral("messagePopupButton0"), 5000);
                                               });
                                           });
    }

    bool nothingRuns()
    {
        return !app().messagePopup().cycleRunning() && app().asyncTaskManager().taskCount() == 0;
    }

    QTemporaryDir mFolder;
    QMetaObject::Connection mMessageAnswers;
    int mMessages = 0;
};

// The next modal file dialog is answered as a person does: Escape, or the path typed and, once the
// dialog holds it, Return; again while it stays open (a dialog that has just come may clear the name
// or not take the key yet, and would then wait for ever). Whether a dialog came.
struct DialogAnswer {
    QString path;
    // Shared with the answering timer, which may outlive the answer.
    std::shared_ptr<bool> shown = std::make_shared<bool>(false);

    bool came() const { return *shown; }
};

void answerNextDialog(const DialogAnswer& answer)
{
    auto* timer = new QTimer;
    timer->setInterval(20);
    // A dialog that never takes the answer is closed after ten seconds, so the test fails instead of
    // waiting in the dialog's loop.
    constexpr int giveUpTicks = 500;
    const auto answerTick = [timer, path = answer.path, shown = answer.shown, ticks = 0]() mutable {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible()) {
            // Answered and closed.
            if (*shown) {
                timer->stop();
                timer->deleteLater();
            }
            return;
        }
        *shown = true;
        if (path.isEmpty() || ++ticks > giveUpTicks) {
            QTest::keyClick(dialog, Qt::Key_Escape);
            return;
        }
        // The name is typed into the name field in its folder, as a person types it: choosing it in
        // the list would wait for the dialog to have read the folder (a name chosen before that is
        // cleared). Typed again until the field holds it, then Return.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (name == nullptr)
            return;
        const QFileInfo chosen(path);
        if (name->text() != chosen.fileName()
            || QFileInfo(dialog->directory().absolutePath()) != QFileInfo(chosen.absolutePath())) {
            dialog->setDirectory(chosen.absolutePath());
            name->setText(chosen.fileName());
            return;
        }
        QTest::keyClick(name, Qt::Key_Return);
    };
    QObject::connect(timer, &QTimer::timeout, timer, answerTick);
    timer->start();
}

PageType::Type otherPage(int page)
{
    return page == PageType::Prepare ? PageType::Design : PageType::Prepare;
}

// The Open icon's dialog, however it ends, leaves no popup beside it and the window with the
// keyboard; the click that follows acts.
TEST_F(ProgramWindowFirstClick, TheFirstClickAfterTheOpenDialogActs)
{
    const QString project = mFolder.filePath(QStringLiteral("saved.mlp"));
    ASSERT_TRUE(app().saveAsProject(project.toStdString()));
    const QString badModel = writeFile(QStringLiteral("bad.stl"), "not a mesh");
    clickEveryMessage();

    struct Case {
        const char* name;
        QString chosen;
        // The click that must act, and whether it did.
        std::function<bool()> clickActs;
    };
    const auto pageClickActs = [this] { return showPage(otherPage(app().activePage())); };
    const auto openClickActs = [this] {
        DialogAnswer again;
        answerNextDialog(again);
        windowtest::clickItem(view(), QStringLiteral("appMenu.openButton"));
        return waitUntil([&] { return again.came(); }, 10000);
    };
    const Case cases[] = {
        {"escape", QString(), pageClickActs},
        {"project", project, pageClickActs},
        // The import's error message follows the dialog.
        {"bad-model", badModel, openClickActs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int messagesBefore = mMessages;
        DialogAnswer answer{c.chosen};
        answerNextDialog(answer);
        windowtest::clickItem(view(), QStringLiteral("appMenu.openButton"));
        ASSERT_TRUE(waitUntil([&] { return answer.came(); }, 10000));
        EXPECT_FALSE(windowtest::itemVisible(view(), QStringLiteral("popupMenuPanel"))) << "the dialog alone";
        ASSERT_TRUE(waitUntil([&] { return nothingRuns(); }, 60000));
        if (c.chosen == badModel)
            EXPECT_EQ(mMessages, messagesBefore + 1) << "the import's error was shown";
        if (c.chosen == project)
            EXPECT_EQ(app().services().projectHandler().projectPath(), project.toStdString());
        EXPECT_TRUE(waitUntil([&] { return QGuiApplication::focusWindow() == &view(); }, 5000))
            << "the window has the keyboard again";
        test::windowtest::waitFrames(scene());
        test::windowtest::saveScreenshot(scene(), "window2", std::string("first-click-after-") + c.name);
        EXPECT_TRUE(c.clickActs());
        ASSERT_TRUE(waitUntil([&] { return nothingRuns(); }, 60000));
    }
}

// A project saved through the real dialog under a name typed without its suffix is written with
// the project type's suffix, where the Open dialog lists it; a file of the typed name alone never
// appears.
TEST_F(ProgramWindowFirstClick, SaveAsGivesATypedNameTheProjectsSuffix)
{
    const QString typed = mFolder.filePath(QStringLiteral("boat"));
    DialogAnswer answer{typed};
    answerNextDialog(answer);
    windowtest::clickItem(view(), QStringLiteral("appMenu.saveButton"));
    ASSERT_TRUE(waitUntil([&] { return answer.came(); }, 10000));
    const QString expected = typed + QStringLiteral(".mlp");
    ASSERT_TRUE(waitUntil([&] { return nothingRuns() && QFileInfo::exists(expected); }, 60000));
    EXPECT_FALSE(QFileInfo::exists(typed));
    EXPECT_EQ(app().services().projectHandler().projectPath(), expected.toStdString());
}

// The settings dialog's import of a pack that cannot be read: its error answered, the next click on
// a tab of the dialog shows that tab.
TEST_F(ProgramWindowFirstClick, TheFirstClickAfterTheSettingsPackErrorActs)
{
    const QString pack = writeFile(QStringLiteral("bad.mls"), "not a settings pack");
    clickEveryMessage();
    windowtest::clickItem(view(), QStringLiteral("appMenu.settingsButton"));
    ASSERT_TRUE(waitUntil([&] { return windowtest::itemVisible(view(), QStringLiteral("settingsTab2")); }));
    windowtest::clickItem(view(), QStringLiteral("settingsTab2"));
    ASSERT_TRUE(waitUntil([&] { return windowtest::itemVisible(view(), QStringLiteral("settingsImport_printer")); }));
    DialogAnswer answer{pack};
    answerNextDialog(answer);
    windowtest::clickItem(view(), QStringLiteral("settingsImport_printer"));
    ASSERT_TRUE(waitUntil([&] { return answer.came() && mMessages == 1 && nothingRuns(); }));
    test::windowtest::waitFrames(scene());
    QQuickItem* dialog = view().findQmlItem(QStringLiteral("settingsDialog"), nullptr);
    ASSERT_NE(dialog, nullptr);
    windowtest::clickItem(view(), QStringLiteral("settingsTab1"));
    EXPECT_TRUE(waitUntil([&] { return dialog->property("currentTab").toInt() == 1; }, 5000));
    EXPECT_EQ(QGuiApplication::focusWindow(), &view());
    windowtest::clickItem(view(), QStringLiteral("settingsDialogClose"));
    EXPECT_TRUE(waitUntil([&] { return !dialog->isVisible(); }, 5000));
}

} // namespace
} // namespace tarn::app::firstclick
