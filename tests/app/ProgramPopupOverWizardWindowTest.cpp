// A message the program asks while one of its wizards is open.
#include <gtest/gtest.h>

#include <QQuickItem>
#include <QTimer>

#include "tarnAppCore/application/ApplicationView.h"
#include "app/ProgramWindowFixture.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "app/WindowTestSupport.h"
#include "tarnAppCore/settingsPages/SettingsWizard.h"
#include "tarnAppCore/tasks/MessagePopupModel.h"

namespace tarn::app::popupoverwizard {
namespace {

class ProgramPopupOverWizard : public test::ProgramWindowTest {};

// The object name of the window's item drawn topmost at the point: among the named visible items of
// the window's content that hold it (the unnamed overlay of Qt's own popups lets clicks through),
// the highest z, and of equal z the later one in paint order.
QString topmostAt(ApplicationView& window, QPoint at)
{
    const QQuickItem* top = nullptr;
    for (const QQuickItem* item : window.contentItem()->childItems()) {
        if (item->objectName().isEmpty() || !item->isVisible() || !item->contains(item->mapFromScene(QPointF(at))))
            continue;
        if (top == nullptr || item->z() >= top->z())
            top = item;
    }
    return top != nullptr ? top->objectName() : QString();
}

// The strategy wizard is open when a message is asked for: the message shows above the wizard,
// its button answers it, and the asking code goes on; the wizard is still there afterwards.
TEST_F(ProgramPopupOverWizard, AMessageAskedWhileAWizardIsOpenShowsAndIsAnswered)
{
    struct {
        bool wizardShown = false;
        bool messageShown = false;
        bool messageOnTop = false;
        int answer = -2;
        bool wizardStillShown = false;
        bool done = false;
    } seen;
    SettingsWizard& wizard = *app().settingsWizard();
    TarnApplication& application = app();
    ApplicationView& window = view();
    // Inside the wizard's own loop: the question, answered by a click on its button.
    const auto ask = [&] {
        seen.wizardShown = windowtest::itemVisible(window, QStringLiteral("settingsWizardBox"));
        QTimer::singleShot(0, &testScope(), [&] {
            seen.messageShown = test::windowtest::waitUntil(
                [&] { return windowtest::itemVisible(window, QStringLiteral("messagePopupButton0")); }, 10000);
            // The window's item drawn topmost under the message's button is the message.
            const QPoint button = windowtest::centreOf(window, QStringLiteral("messagePopupButton0"));
            seen.messageOnTop = topmostAt(window, button) == QLatin1String("messagePopup");
            test::windowtest::saveScreenshot(scene(), "popups", "message-over-wizard");
            if (seen.messageShown)
                windowtest::clickItem(window, QStringLiteral("messagePopupButton0"));
            // A message that never showed is answered for the test to go on.
            if (!test::windowtest::waitUntil([&] { return !application.messagePopup().showPopup(); }, 5000))
                application.messagePopup().setReturnCode(-1);
        });
        seen.answer = application.showGeneralMessagePopup(QStringLiteral("QUESTION"), QStringLiteral("Go on?"),
                                                          {QStringLiteral("Yes"), QStringLiteral("No")});
        seen.wizardStillShown = wizard.showPopup();
        wizard.onCancelPressed();
        seen.done = true;
    };
    auto connection = std::make_shared<QMetaObject::Connection>();
    QObject* scope = &testScope();
    const auto whenShown = [connection, ask, scope](bool on) {
        if (!on)
            return;
        QObject::disconnect(*connection);
        QTimer::singleShot(0, scope, ask);
    };
    *connection = QObject::connect(&wizard, &ModalPopupBase::showPopupChanged, &testScope(), whenShown);
    QTimer::singleShot(0, &testScope(), [&application] { application.showStrategyWizard(); });
    ASSERT_TRUE(test::windowtest::waitUntil([&] { return seen.done && !wizard.showPopup(); }, 60000));

    EXPECT_TRUE(seen.wizardShown);
    EXPECT_TRUE(seen.messageShown);
    EXPECT_TRUE(seen.messageOnTop) << "the message shows above the wizard";
    EXPECT_EQ(seen.answer, 0) << "its button answers it";
    EXPECT_TRUE(seen.wizardStillShown);
}

} // namespace
} // namespace tarn::app::popupoverwizard
