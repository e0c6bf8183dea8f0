/*
 * Checks how mouse events become pick requests: which button code they carry and which pixel they
 * name. Presses and moves go through makePickRequest, hovers through makeHoverPickRequest and
 * wheel turns through makeWheelPickRequest, and the last test holds all three to the same pixel
 * for the same position. The last argument of each call is the height used to turn Qt's rows,
 * counted from the top, into rows counted from the bottom.
 */
#include <gtest/gtest.h>

#include <QMouseEvent>

#include "render/view/MousePickRequests.h"

namespace tarn::_3d {
namespace {

TEST(MousePickRequests, ButtonsMapToPickCodesAndMovesTakeTheHeldButton)
{
    struct Case {
        QEvent::Type type;
        Qt::MouseButton button;
        Qt::MouseButtons held;
        std::int32_t expected;
    };
    // A move has no button of its own, so its code has to come from the held ones. With right and
    // left both held the expected code is the left button's 1, not the sum 5.
    const Case cases[] = {
        {QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, 1},
        {QEvent::MouseButtonPress, Qt::MiddleButton, Qt::MiddleButton, 2},
        {QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, 4},
        {QEvent::MouseButtonPress, Qt::BackButton, Qt::BackButton, 8},
        {QEvent::MouseButtonPress, Qt::ForwardButton, Qt::ForwardButton, 16},
        {QEvent::MouseMove, Qt::NoButton, Qt::RightButton, 4},
        {QEvent::MouseMove, Qt::NoButton, Qt::RightButton | Qt::LeftButton, 1},
        {QEvent::MouseMove, Qt::NoButton, Qt::NoButton, 0},
    };
    for (const auto& c : cases) {
        const QMouseEvent event(c.type, QPointF(10, 20), c.button, c.held, Qt::NoModifier);
        EXPECT_EQ(makePickRequest(event, MouseBehavior::Move, 480).button, c.expected) << int(c.button) << " " << int(c.held);
    }
}

TEST(MousePickRequests, PositionsAreThePixelCentresCountedUpwardsFromTheBottomEdge)
{
    const QMouseEvent press(QEvent::MouseButtonPress, QPointF(10.5, 20.4), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    const auto request = makePickRequest(press, MouseBehavior::Press, 480);
    EXPECT_EQ(request.behavior, MouseBehavior::Press);
    EXPECT_FLOAT_EQ(request.x, 10.5f);
    EXPECT_FLOAT_EQ(request.y, 459.5f) << "row 20 from the top is row 459 from the bottom";
    EXPECT_EQ(request.wheelDelta, 0);

    const auto hover = makeHoverPickRequest(QPointF(10.5, 20.25), MouseBehavior::HoverMove, 480);
    EXPECT_EQ(hover.button, 0);
    EXPECT_FLOAT_EQ(hover.x, 10.5f);
    EXPECT_FLOAT_EQ(hover.y, 459.5f);

    for (const int delta : {120, -120}) {
        // Both signs of the delta must pass through unchanged. Row 4 from the top of 100 is row
        // 100 - 1 - 4 = 95 from the bottom, with its centre at 95.5.
        const auto wheel = makeWheelPickRequest(QPointF(3, 4), delta, 100);
        EXPECT_EQ(wheel.behavior, MouseBehavior::Wheel);
        EXPECT_EQ(wheel.button, 2);
        EXPECT_EQ(wheel.wheelDelta, delta);
        EXPECT_FLOAT_EQ(wheel.x, 3.5f);
        EXPECT_FLOAT_EQ(wheel.y, 95.5f);
    }
}

// A press and a hover at the same place pick the same pixel, the one the cursor is on, wherever
// in that pixel the position lies; the picking reads the texel at the truncated point.
TEST(MousePickRequests, PressAndHoverAtOnePlacePickTheSamePixel)
{
    struct Case {
        QPointF at;
        int column;
        int rowFromBottom;
    };
    // Positions on both sides of the pixel's middle must give the same pixel, which rounding would
    // break: 479.6 would become row 480, below the last row 479, where truncation gives 479 and so
    // row 0 from the bottom.
    const Case cases[] = {
        {{10.0, 20.0}, 10, 459}, {{10.49, 20.49}, 10, 459}, {{10.5, 20.5}, 10, 459},
        {{10.99, 20.99}, 10, 459}, {{0.0, 0.0}, 0, 479},    {{639.7, 479.6}, 639, 0},
    };
    for (const Case& c : cases) {
        const QMouseEvent press(QEvent::MouseButtonPress, c.at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        const auto pressed = makePickRequest(press, MouseBehavior::Press, 480);
        const auto hovered = makeHoverPickRequest(c.at, MouseBehavior::HoverMove, 480);
        const auto wheeled = makeWheelPickRequest(c.at, 120, 480);
        for (const auto& request : {pressed, hovered, wheeled}) {
            EXPECT_EQ(int(request.x), c.column) << c.at.x() << " " << c.at.y();
            EXPECT_EQ(int(request.y), c.rowFromBottom) << c.at.x() << " " << c.at.y();
        }
        // The untruncated positions must be equal too, since both requests hold the pixel's centre
        // and not the raw cursor position.
        EXPECT_EQ(pressed.x, hovered.x);
        EXPECT_EQ(pressed.y, hovered.y);
    }
}

} // namespace
} // namespace tarn::_3d
