// A modal message takes the pointer as it takes the clicks: while it shows, the page under it shows
// neither the strategy summary nor the tooltips of its controls, wherever the pointer goes.
#include <gtest/gtest.h>

#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

#include "app/AppTestSupport.h"
#include "app/DialogWindowSupport.h"
#include "app/ProgramOverridesWindowTest.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/tasks/MessagePopupParams.h"

namespace tarn::app::modalhover {
namespace {

using test::windowtest::waitFrames;
using test::windowtest::waitUntil;

const QString BindingTip = QStringLiteral("Parameter binding manager");

class ProgramModalMessageHover : public test::ProgramOverridesWindowTest {
protected:
    bool summaryShown() { return windowtest::itemVisible(view(), QStringLiteral("slicerParamsStatsPanel")); }
    bool tipShown() { return !test::windowtest::visibleTextWith(view().contentItem(), BindingTip).isEmpty(); }
    // In from the 3D view onto the point, as a hand comes to it.
    void pointAt(QPoint at)
    {
        QTest::mouseMove(&view(), QPoint(4, view().height() / 2));
        waitFrames(scene(), 1);
        QTest::mouseMove(&view(), at + QPoint(0, 1));
        waitFrames(scene(), 1);
        QTest::mouseMove(&view(), at);
    }
    // The pointer's moves and what they queued are handled, and the window has laid out and drawn
    // what they changed; whether they were handled.
    bool movesHandled()
    {
        const bool handled = tarn::test::handleQueuedEvents(view());
        waitFrames(scene(), 2);
        return handled;
    }
    // The centre of the first override row's binding button shown; (-1, -1) when none shows.
    QPoint bindingButton()
    {
        QQuickItem* button = shownWhere([](const QString& name) { return name.endsWith(QStringLiteral("_bindingButton")); });
        if (button == nullptr)
            return {-1, -1};
        return button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
    }
};

TEST_F(ProgramModalMessageHover, NeitherTheSummaryNorATooltipShowsThroughAModalMessage)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(showBoxWithStrategy(folder.filePath(QStringLiteral("box.stl")), "Default"));
    resizeWindow(1500, 900);
    const QPoint button = bindingButton();
    ASSERT_NE(button, QPoint(-1, -1)) << "no override row shows its binding button";

    // Without a message the button's tooltip and the summary show, once the pointer's moves and
    // what they queued are handled and the window has laid out and drawn what they changed: what
    // the message's part below waits for before it looks.
    pointAt(button);
    ASSERT_TRUE(movesHandled());
    EXPECT_TRUE(tipShown()) << "the tooltip shows without a message";
    EXPECT_TRUE(summaryShown()) << "the summary shows without a message";
    // Off the panel, onto the status line.
    QTest::mouseMove(&view(), QPoint(view().width() / 2, view().height() - 4));
    ASSERT_TRUE(waitUntil([&] { return !tipShown() && !summaryShown(); }, 5000));

    // The message an import shows when a file cannot be read.
    bool answered = false;
    bool handled = false;
    bool tipDuring = false;
    bool summaryDuring = false;
    {
        test::windowtest::PopupAnswers answers(app(), [&](const MessagePopupParams&) {
            pointAt(button);
            // Either would show by then, as it does without the message.
            handled = movesHandled();
            tipDuring = tipShown();
            summaryDuring = summaryShown();
            test::windowtest::saveScreenshot(scene(), "window4", "modal-message-over-the-prepare-panel");
            answered = true;
            return -1;
        });
        MessagePopupParams params;
        params.setButtonsAlignment(UIHAlign_Right);
        services().showGeneralMessagePopup(QStringLiteral("Import Error"),
                                           QStringLiteral("1 file is invalid and cannot be imported:<br><br>box.obj"),
                                           &params);
    }
    ASSERT_TRUE(answered);
    EXPECT_TRUE(handled) << "the pointer's moves were handled";
    EXPECT_FALSE(tipDuring) << "a tooltip of the page shows through the message";
    EXPECT_FALSE(summaryDuring) << "the summary shows through the message";
    // Once the message has gone, the page answers the pointer again.
    pointAt(button);
    EXPECT_TRUE(waitUntil([&] { return tipShown(); }, 5000));
}

} // namespace
} // namespace tarn::app::modalhover
