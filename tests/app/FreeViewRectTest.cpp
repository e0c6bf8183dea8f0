// The part of the 3D view beside a panel in it, where the home view frames the bed.
#include <gtest/gtest.h>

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

} // namespace
} // namespace tarn::app
