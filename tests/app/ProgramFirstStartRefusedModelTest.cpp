// A first start whose command line names a model that cannot be read, from another folder than
// the model's: the reason shows over the start-up wizard and is answered there by a click, and the
// wizard then ends with its Skip. Every click is taken by the popup it lands on. The first view
// shows the whole bed beside the Prepare panel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QDir>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTimer>

#include "app/AppTestSupport.h"
#include "app/BedFramingSupport.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "app/Program.h"
#include "app/ProgramWindowFixture.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "app/WindowTestSupport.h"
#include "render/support/GLTestContext.h"
#include "tarnAppCore/settingsPages/SettingsWizard.h"
#include "tarnAppCore/tasks/MessagePopupModel.h"

namespace tarn::app::refusedmodelstart {
namespace {

constexpr const char* StartupTitle = "Startup wizard";
constexpr const char* IgnoredAnswer = "came while no popup waited for one";

struct Seen {
    std::vector<std::string> wizards;
    QString message;
    // The reason showed while the wizard waited.
    bool messageOverWizard = false;
    bool messageClosedByItsButton = false;
    bool wizardEndedBySkip = false;
    // The bed's corners that the first view showed outside the part of the 3D view that the bars
    // and the Prepare panel leave free.
    std::string bedCornersOutside = "not seen";
};

// The start-up wizard's steps, run inside its own event loop: the import's reason is waited for,
// answered with its button, and the wizard skipped.
void answerThenSkip(TarnApplication& app, Seen& seen)
{
    ApplicationView& view = *app.view();
    MessagePopupModel& message = app.messagePopup();
    SettingsWizard& wizard = *app.settingsWizard();
    if (!test::windowtest::waitUntil([&] { return message.showPopup(); }, 60000))
        return;
    seen.message = message.params().message();
    test::windowtest::waitUntil([&] { return windowtest::itemVisible(view, QStringLiteral("messagePopupButton0")); },
                                5000);
    seen.messageOverWizard = wizard.showPopup();
    seen.bedCornersOutside = test::cornersOutside(test::bedCorners(app), test::freeViewArea(view));
    if (test::bedCorners(app).size() != 4)
        seen.bedCornersOutside = "no bed";
    test::saveScreenshot(view.grabWindow(), "window2/first-start-refused-model.png");
    windowtest::clickItem(view, QStringLiteral("messagePopupButton0"));
    seen.messageClosedByItsButton = test::windowtest::waitUntil([&] { return !message.showPopup(); }, 5000);
    windowtest::clickItem(view, QStringLiteral("settingsWizardCancel"));
    seen.wizardEndedBySkip = test::windowtest::waitUntil([&] { return !wizard.showPopup(); }, 5000);
    // What a failure left open ends here, so that the program can end.
    test::windowtest::waitUntil([&] {
        if (message.showPopup())
            message.setReturnCode(-1);
        if (wizard.showPopup() && wizard.title() == QLatin1String(StartupTitle))
            wizard.setReturnCode(-1);
        return !message.showPopup() && !(wizard.showPopup() && wizard.title() == QLatin1String(StartupTitle));
    }, 10000);
}

TEST(ProgramFirstStartRefusedModel, TheReasonShowsOverTheWizardAndSkipThenEndsIt)
{
    test::FirstStartDataFolder data;
    ASSERT_TRUE(data.valid());
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    Seen seen;
    windowtest::RunLog log;
    setLaunchObserver([&](TarnApplication& app) {
        log.attach();
        SettingsWizard* wizard = app.settingsWizard();
        ASSERT_NE(wizard, nullptr);
        QObject::connect(wizard, &ModalPopupBase::showPopupChanged, &app, [&app, &seen, wizard](bool shown) {
            if (!shown)
                return;
            seen.wizards.push_back(wizard->title().toStdString());
            if (wizard->title() == QLatin1String(StartupTitle)) {
                QTimer::singleShot(0, &app, [&app, &seen] { answerThenSkip(app, seen); });
                return;
            }
            // The quick start guide that follows ends with its cancel.
            QTimer::singleShot(0, &app, [&app, wizard] {
                test::windowtest::waitUntil(
                    [&] { return windowtest::itemVisible(*app.view(), QStringLiteral("settingsWizardCancel")); }, 5000);
                windowtest::clickItem(*app.view(), QStringLiteral("settingsWizardCancel"));
                if (!test::windowtest::waitUntil([&] { return !wizard->showPopup(); }, 5000))
                    wizard->setReturnCode(-1);
            });
        });
    });
    // A relative path, from a folder that does not hold it.
    const QString previous = QDir::currentPath();
    QDir::setCurrent(elsewhere.path());
    const int status = windowtest::runWithArguments({QStringLiteral("no-such-folder/model.stl")},
                                                    [](TarnApplication&) { windowtest::quitProgram(); });
    QDir::setCurrent(previous);
    setLaunchObserver(nullptr);
    EXPECT_EQ(status, 0);
    ASSERT_FALSE(seen.wizards.empty());
    EXPECT_EQ(seen.wizards.front(), StartupTitle);
    EXPECT_TRUE(seen.message.contains(QStringLiteral("no-such-folder/model.stl"))) << seen.message.toStdString();
    EXPECT_TRUE(seen.message.contains(QStringLiteral("no such file in ") + elsewhere.path().toHtmlEscaped()))
        << seen.message.toStdString();
    EXPECT_TRUE(seen.messageOverWizard);
    EXPECT_TRUE(seen.messageClosedByItsButton) << "the reason is on top, where a click reaches it";
    EXPECT_TRUE(seen.wizardEndedBySkip);
    EXPECT_EQ(log.count(IgnoredAnswer), 0) << "no click fell on a popup that had been answered";
    EXPECT_EQ(seen.bedCornersOutside, "") << "the first view shows the whole bed";
}

} // namespace
} // namespace tarn::app::refusedmodelstart
