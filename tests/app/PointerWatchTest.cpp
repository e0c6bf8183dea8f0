// Where the pointer is over a window, from the window's own events, whatever item takes them.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QWindow>

#include "app/AppTestSupport.h"
#include "tarnAppCore/application/PointerWatch.h"

namespace tarn::app {
namespace {

// Events are sent straight to the window with sendEvent, which delivers them before it returns, so
// each expectation can follow without turning the event loop.
TEST(PointerWatch, FollowsMovesAndPressesAndForgetsThePointerWhenItLeaves)
{
    // A QWindow needs the application object to exist first.
    test::testApplication();
    QWindow window;
    // Declared after the window, so it is destroyed before the window it watches.
    PointerWatch watch(window);
    QSignalSpy moved(&watch, &PointerWatch::moved);
    EXPECT_FALSE(watch.inside());
    EXPECT_EQ(watch.position(), QPointF(-1, -1));

    QMouseEvent move(QEvent::MouseMove, QPointF(30, 40), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &move);
    EXPECT_TRUE(watch.inside());
    EXPECT_EQ(watch.position(), QPointF(30, 40));
    // The same place again tells nothing new.
    QCoreApplication::sendEvent(&window, &move);
    EXPECT_EQ(moved.count(), 1);

    // A press at a new place updates the position by itself, with no move before it.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(50, 60), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &press);
    EXPECT_EQ(watch.position(), QPointF(50, 60));

    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&window, &leave);
    EXPECT_FALSE(watch.inside());
    EXPECT_EQ(watch.position(), QPointF(-1, -1));

    // Entering carries a position too, so the pointer is known again before any move.
    QEnterEvent enter(QPointF(5, 6), QPointF(5, 6), QPointF(5, 6));
    QCoreApplication::sendEvent(&window, &enter);
    EXPECT_TRUE(watch.inside());
    EXPECT_EQ(watch.position(), QPointF(5, 6));
    // The first move, the press, the leave and the enter make four; the repeated move adds none.
    EXPECT_EQ(moved.count(), 4);
}

} // namespace
} // namespace tarn::app
