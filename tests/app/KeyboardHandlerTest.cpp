#include <gtest/gtest.h>

#include <QKeyEvent>

#include "tarnAppCore/handlers/KeyboardHandler.h"

namespace tarn::app {
namespace {

void press(KeyboardHandler& handler, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool repeat = false)
{
    QKeyEvent event(QEvent::KeyPress, key, modifiers, QString(), repeat);
    handler.onKeyPressEvent(&event);
}

void release(KeyboardHandler& handler, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent event(QEvent::KeyRelease, key, modifiers);
    handler.onKeyReleaseEvent(&event);
}

TEST(KeyboardHandler, HoldsTheModifiersWhileTheViewHasTheFocus)
{
    KeyboardHandler handler;
    EXPECT_TRUE(handler.hasFocus()) << "focus on at start";
    press(handler, Qt::Key_Control, Qt::ControlModifier);
    press(handler, Qt::Key_A, Qt::ControlModifier);
    press(handler, Qt::Key_A, Qt::ControlModifier, true);
    EXPECT_TRUE(handler.isHeld(Qt::ControlModifier));
    EXPECT_FALSE(handler.isHeld(Qt::ShiftModifier));
    ASSERT_EQ(handler.heldKeys().size(), 1u) << "a key is held once, repeats aside";

    // Without the focus the held keys are forgotten, the modifiers stay until released.
    handler.setFocus(false);
    EXPECT_TRUE(handler.heldKeys().empty());
    EXPECT_EQ(handler.keyModFlags(), std::uint32_t(Qt::ControlModifier));
    EXPECT_FALSE(handler.isHeld(Qt::ControlModifier)) << "gestures read the modifiers only with the focus";
    press(handler, Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_EQ(handler.keyModFlags(), std::uint32_t(Qt::ControlModifier)) << "presses count only with the focus";
    release(handler, Qt::Key_Control);
    EXPECT_EQ(handler.keyModFlags(), 0u) << "a release without the focus still lets go";

    handler.setFocus(true);
    press(handler, Qt::Key_Shift, Qt::ShiftModifier);
    press(handler, Qt::Key_B, Qt::ShiftModifier);
    handler.releaseAllPressedKeys();
    EXPECT_EQ(handler.keyModFlags(), 0u);
    EXPECT_TRUE(handler.heldKeys().empty());
    press(handler, Qt::Key_unknown);
    EXPECT_TRUE(handler.heldKeys().empty());
}

} // namespace
} // namespace tarn::app
