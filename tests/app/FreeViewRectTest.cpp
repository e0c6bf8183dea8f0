// The part of the 3D view beside a panel in it, where the home view frames the bed.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <QRectF>

#include "tarnAppCore/handlers/FreeViewRect.h"

namespace tarn::app {
namespace {

TEST(FreeViewRect, TakesTheSideWhoseShorterEdgeIsLongest)
{
    const QRectF area(0, 100, 300, 400);
    const struct {
        const char* name;
        QRectF covered;
        QRectF free;
    } cases[] = {
        // A column at the top left, lower than wide: the part below it.
        {"below a short column", QRectF(8, 110, 200, 100), QRectF(0, 218, 300, 282)},
        // A tall narrow column: the part right of it.
        {"beside a tall column", QRectF(8, 110, 60, 380), QRectF(76, 100, 224, 400)},
        // At the foot: the part above it.
        {"above a foot band", QRectF(0, 400, 300, 100), QRectF(0, 100, 300, 292)},
        {"no panel", QRectF(), area},
        {"a panel outside the area", QRectF(400, 0, 50, 50), area},
        // Covered all over: nothing is free.
        {"covered whole", QRectF(-10, 90, 320, 420), QRectF()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QRectF free = freeRectBeside(area, c.covered, 8);
        EXPECT_EQ(free, c.free) << free.x() << ", " << free.y() << ", " << free.width() << " x " << free.height();
    }
    EXPECT_EQ(freeRectBeside(QRectF(), QRectF(0, 0, 10, 10)), QRectF());
}

// Several panels at once (as on the G-code page: a column at the left, one at the right, a band at
// the foot): the largest room between them; empty, not finite and outside panels count for none.
TEST(FreeViewRect, LeavesEveryPanelOfAListFree)
{
    const QRectF area(0, 100, 600, 400);
    const QRectF left(0, 100, 100, 300);
    const QRectF right(500, 120, 100, 300);
    const QRectF foot(0, 450, 600, 50);
    const double nan = std::nan("");
    const struct {
        const char* name;
        std::vector<QRectF> covered;
        QRectF free;
    } cases[] = {
        {"between the columns above the foot", {left, right, foot}, QRectF(108, 100, 384, 342)},
        {"one panel as the single-panel form takes it", {left}, QRectF(108, 100, 492, 400)},
        {"beside the right column, no others", {right, QRectF(), QRectF(nan, 0, 10, 10), QRectF(700, 0, 9, 9)},
         QRectF(0, 100, 492, 400)},
        {"no panels", {}, area},
        {"covered whole", {QRectF(-10, 90, 620, 420)}, QRectF()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QRectF free = freeRectBeside(area, c.covered, 8);
        EXPECT_EQ(free, c.free) << free.x() << ", " << free.y() << ", " << free.width() << " x " << free.height();
        for (const QRectF& panel : c.covered)
            if (finiteRect(panel) && !panel.isEmpty())
                EXPECT_FALSE(free.intersects(panel.adjusted(-8, -8, 8, 8)));
    }
    EXPECT_EQ(freeRectBeside(area, std::vector<QRectF>{left}, 8), freeRectBeside(area, left, 8));
}

} // namespace
} // namespace tarn::app
