/*
 * Takes one handler through Qt's global stack of override cursors, from an empty stack back to an
 * empty one, and checks along the way which cursor, if any, is on top.
 */
#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>

#include "tarnAppCore/tasks/OverrideCursorHandler.h"

namespace tarn::test {
namespace {

TEST(OverrideCursorHandler, SetsOneCursorAndRestoresOnlyAnActiveOne)
{
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    {
        app::OverrideCursorHandler handler(qGuiApp);
        handler.restoreOverrideCursor();
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "restoring without a cursor does nothing";

        handler.setOverrideCursor(Qt::CrossCursor);
        handler.setOverrideCursor(Qt::CrossCursor);
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        handler.setOverrideCursor(Qt::PointingHandCursor);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::PointingHandCursor) << "another shape replaces it";
        // One restore has to empty the stack: a second push of the cross, or a cross left under
        // the hand, would still show.
        handler.restoreOverrideCursor();
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the same shape twice was pushed once";

        handler.setOverrideCursor(Qt::CrossCursor);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the handler restores when it goes";
}

} // namespace
} // namespace tarn::test
