#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include "app/AppTestSupport.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "app/WindowCover.h"
#include "app/WindowTestSupport.h"
#include "render/support/GLTestContext.h"
#include "tarnAppCore/tasks/MessagePopupModel.h"

namespace tarn::app {
namespace {

using windowtest::centreOf;
using windowtest::clickItem;

// The close button of the title bar asks its question, and the question acts on the first click
// of each answer: Yes and No end the program at once, Cancel closes the question and the program
// goes on. Every click here is a QTest click on the window.
TEST(ProgramWindow, TheCloseQuestionActsOnTheFirstClickOfEachAnswer)
{
    const struct {
        const char* answer;
        bool renamed;  // a renamed project asks to save first (Yes, No, Cancel)
        const char* button;
        bool ends;
    } cases[] = {
        {"Yes", false, "messagePopupButton0", true},
        {"No", true, "messagePopupButton1", true},
        {"Cancel", false, "messagePopupButton1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        windowtest::RunLog log;
        struct {
            QStringList buttons;
            bool closedAfterOneClick = false;
            bool stillRunning = false;
            qint64 clickToEnd = -1;
            int questions = 0;
        } seen;
        QElapsedTimer sinceClick;
        const int status = windowtest::runWithArguments({}, [&](TarnApplication& app) {
            log.attach();
            QTimer::singleShot(0, &app, [&, c] {
                ApplicationView& view = *app.view();
                if (c.renamed)
                    app.setProjectName(QStringLiteral("Bracket"));
                windowtest::onEveryPopup(app, [&, c] {
                    if (++seen.questions > 1) {
                        // Only a second question comes when the first click was lost.
                        app.messagePopup().setReturnCode(-1);
                        return;
                    }
                    seen.buttons = app.messagePopup().params().buttonTexts();
                    if (c.ends && !c.renamed)
                        test::saveScreenshot(view.grabWindow(), "app/close-question-first-click.png");
                    sinceClick.start();
                    clickItem(view, QString::fromLatin1(c.button));
                    if (c.ends) {
                        // A click that did not reach the question leaves it open: the test ends it.
                        QTimer::singleShot(5000, &app, [&app] {
                            app.messagePopup().setReturnCode(-1);
                            windowtest::quitProgram();
                        });
                        return;
                    }
                    const auto closed = [&] { return windowtest::isIdle(app) && !app.messagePopup().isVisible(); };
                    windowtest::whenReady(app, closed, [&] {
                        seen.closedAfterOneClick = !app.messagePopup().showPopup() && !app.messagePopup().isVisible();
                        seen.stillRunning = true;
                        windowtest::quitProgram();
                    }, 5000);
                });
                clickItem(view, QStringLiteral("windowButton_close"));
            });
        });
        if (c.ends)
            seen.clickToEnd = sinceClick.elapsed();
        EXPECT_EQ(status, 0);
        EXPECT_EQ(seen.buttons, c.renamed ? (QStringList{"Yes", "No", "Cancel"}) : (QStringList{"Yes", "Cancel"}));
        EXPECT_EQ(log.count("Modal popup closed by timeout"), 0) << "no second close request waited";
        if (c.ends) {
            // A lost first click would leave the question open until the safety answer, 5 s after
            // the click; the end itself (saving the settings) takes about a second on a busy machine.
            EXPECT_LT(seen.clickToEnd, 4000) << "the program ended on the first click";
            EXPECT_EQ(log.count("Closing application..."), 1);
        } else {
            EXPECT_TRUE(seen.closedAfterOneClick) << "Cancel closed the question";
            EXPECT_TRUE(seen.stillRunning);
        }
    }
}

// The question answers the keyboard: Escape presses the cancelling answer (the program goes on),
// Return the highlighted default button (Yes: the program ends), keypad Enter alike.
TEST(ProgramWindow, TheCloseQuestionAnswersEscapeReturnAndEnter)
{
    for (const bool keypad : {false, true}) {
        SCOPED_TRACE(keypad ? "keypad Enter" : "Return");
        windowtest::RunLog log;
        struct {
            bool escapeClosed = false;
            bool runningAfterEscape = false;
            int questions = 0;
            QString highlighted;
        } seen;
        const int status = windowtest::runWithArguments({}, [&](TarnApplication& app) {
            log.attach();
            QTimer::singleShot(0, &app, [&, keypad] {
                ApplicationView& view = *app.view();
                windowtest::onEveryPopup(app, [&, keypad] {
                    ++seen.questions;
                    if (seen.questions == 1) {
                        QTest::keyClick(&view, Qt::Key_Escape);
                        const auto closed = [&] { return windowtest::isIdle(app) && !app.messagePopup().isVisible(); };
                        windowtest::whenReady(app, closed, [&] {
                            seen.escapeClosed = !app.messagePopup().showPopup() && !app.messagePopup().isVisible();
                            seen.runningAfterEscape = true;
                            clickItem(view, QStringLiteral("windowButton_close"));
                        }, 5000);
                        return;
                    }
                    if (seen.questions == 2) {
                        // Read once nothing stands over the button, from the popup's own event loop.
                        const QPoint onYes = centreOf(view, QStringLiteral("messagePopupButton0")) - QPoint(40, 0);
                        const auto uncovered = [&view, onYes] {
                            return windowtest::coverAt(view, QStringLiteral("messagePopupButton0"), onYes).isEmpty();
                        };
                        windowtest::whenReady(app, uncovered, [&, keypad, onYes, uncovered] {
                            seen.highlighted = uncovered() ? view.grabWindow().pixelColor(onYes).name()
                                                           : windowtest::coverAt(view, QStringLiteral("messagePopupButton0"), onYes);
                            QTest::keyClick(&view, keypad ? Qt::Key_Enter : Qt::Key_Return,
                                            keypad ? Qt::KeypadModifier : Qt::NoModifier);
                        }, 5000);
                        return;
                    }
                    app.messagePopup().setReturnCode(-1);
                    windowtest::quitProgram();
                });
                // Keys the question does not take leave it open: the test ends it.
                QTimer::singleShot(10000, &app, [&app] {
                    app.messagePopup().setReturnCode(-1);
                    windowtest::quitProgram();
                });
                clickItem(view, QStringLiteral("windowButton_close"));
            });
        });
        EXPECT_EQ(status, 0);
        EXPECT_TRUE(seen.escapeClosed);
        EXPECT_TRUE(seen.runningAfterEscape);
        EXPECT_EQ(seen.questions, 2) << "Return pressed Yes, which ended the program";
        EXPECT_EQ(seen.highlighted, QStringLiteral("#2f8fb0")) << "Yes is drawn as the default";
        EXPECT_EQ(log.count("Closing application..."), 1);
    }
}

} // namespace
} // namespace tarn::app
