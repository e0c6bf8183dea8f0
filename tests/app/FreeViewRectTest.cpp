// The part of the 3D view beside a panel in it, where the home view frames the bed, with room kept
// for the head's panel; and where the head's panel stands beside the head.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <QRectF>

#include "tarnAppCore/handlers/FreeViewRect.h"
#include "tarnAppCore/handlers/PanelBesidePoint.h"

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

std::string text(const QRectF& r)
{
    return "(" + std::to_string(r.x()) + ", " + std::to_string(r.y()) + ", " + std::to_string(r.width()) + " x "
           + std::to_string(r.height()) + ")";
}

bool meetsAny(const QRectF& place, const std::vector<QRectF>& panels, qreal gap)
{
    for (const QRectF& panel : panels)
        if (place.intersects(panel.adjusted(-gap, -gap, gap, gap)))
            return true;
    return false;
}

// Room kept for a box beside the framed part: none taken where the area holds the box elsewhere,
// a band of the free part where it does not, nothing where no band holds it.
TEST(FreeViewRect, KeepsRoomForABoxBesideTheFramedPart)
{
    const QRectF area(0, 100, 600, 400);
    const QRectF left(0, 100, 100, 400);
    const QRectF right(500, 100, 100, 400);
    const QRectF foot(100, 420, 400, 80);
    const struct {
        const char* name;
        std::vector<QRectF> covered;
        QSizeF keep;
        bool keepsAll;
    } cases[] = {
        // The free part between the columns reaches the foot: the box fits only in a band of it.
        {"a band between the columns", {left, right, foot}, QSizeF(150, 100), false},
        // Beside a lone column the free part takes the rest of the area: a band too.
        {"a band beside one column", {left}, QSizeF(150, 100), false},
        // A small panel in a corner leaves a room the box fits into outside the framed part.
        {"room elsewhere", {QRectF(0, 100, 60, 60), QRectF(0, 300, 200, 200)}, QSizeF(150, 100), true},
        {"nothing to keep", {left, right, foot}, QSizeF(), true},
        // Wider than the free part and higher: no band holds it.
        {"too large for a band", {left, right, foot}, QSizeF(450, 350), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QRectF free = freeRectBeside(area, c.covered, 8);
        const QRectF kept = freeRectKeeping(area, c.covered, 8, c.keep);
        if (c.keepsAll) {
            EXPECT_EQ(kept, free) << text(kept) << " of " << text(free);
            continue;
        }
        ASSERT_TRUE(free.contains(kept) && kept != free) << text(kept) << " of " << text(free);
        // The box stands in the band, clear of the panels and of the framed part.
        std::vector<QRectF> obstacles;
        for (const QRectF& panel : c.covered)
            obstacles.push_back(panel.adjusted(-8, -8, 8, 8));
        obstacles.push_back(kept.adjusted(-8, -8, 8, 8));
        EXPECT_FALSE(freePlacesFor(c.keep, area, obstacles).empty()) << text(kept);
        // Of the bands, the one that leaves the framed part its longest shorter side.
        EXPECT_GE(std::min(kept.width(), kept.height()), std::min(free.width() - 158, free.height())) << text(kept);
    }
}

// The head's panel: the usual place beside the head where it is free; else the nearest free place
// that leaves the print's outline free, else the one that covers the least of it; never on a panel,
// and nowhere where the room holds no free place.
TEST(PanelBesidePoint, StandsNearTheHeadClearOfThePanels)
{
    const QRectF room(0, 100, 800, 500);
    const QSizeF size(200, 130);
    const struct {
        const char* name;
        QPointF head;
        std::vector<QRectF> panels;
        QRectF print;
        QRectF expected; // empty: only the rules below are checked
        bool found;
    } cases[] = {
        {"the usual place: right of and above the head", QPointF(300, 400), {}, QRectF(), QRectF(320, 250, 200, 130), true},
        {"left of it where the room ends right of it", QPointF(700, 400), {}, QRectF(), QRectF(480, 250, 200, 130), true},
        {"below it where the room ends above it", QPointF(300, 150), {}, QRectF(), QRectF(320, 170, 200, 130), true},
        // A panel on the usual place: the nearest free place, above the head and the panel's gap
        // left of it (nearer than the corner at 45 degrees on the left).
        {"beside a panel", QPointF(300, 400), {QRectF(310, 200, 300, 190)}, QRectF(), QRectF(102, 250, 200, 130), true},
        // Panels on both upper corners: the usual side's corner below.
        {"below two panels", QPointF(300, 400), {QRectF(0, 100, 800, 270)}, QRectF(), QRectF(320, 420, 200, 130), true},
        // The print's outline round the head: beside the outline, its gap away.
        {"beside the print", QPointF(400, 350), {}, QRectF(300, 250, 200, 200), QRectF(), true},
        // Panels on every diagonal; the one room lies off them, at the bottom right.
        {"off the diagonals", QPointF(400, 350),
         {QRectF(0, 100, 800, 150), QRectF(0, 250, 540, 350), QRectF(540, 250, 260, 200)}, QRectF(),
         QRectF(548, 458, 200, 130), true},
        // Panels all over the room: nowhere.
        {"no room", QPointF(400, 350), {QRectF(0, 100, 800, 250), QRectF(0, 400, 800, 200)}, QRectF(), QRectF(), false},
        // The head outside the room (a parked head beyond the view): still inside the room.
        {"a head beyond the room", QPointF(-300, 900), {}, QRectF(), QRectF(), true},
        {"a head of no number", QPointF(std::nan(""), 300), {}, QRectF(), QRectF(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QRectF place = placePanelBesidePoint(c.head, size, room, c.panels, c.print, 20, 8);
        ASSERT_EQ(!place.isEmpty(), c.found) << text(place);
        if (!c.found)
            continue;
        if (!c.expected.isEmpty())
            EXPECT_EQ(place, c.expected) << text(place);
        EXPECT_EQ(place.size(), size);
        EXPECT_TRUE(room.contains(place)) << text(place);
        EXPECT_FALSE(meetsAny(place, c.panels, 8)) << text(place);
        if (!c.print.isEmpty())
            EXPECT_FALSE(place.intersects(c.print.adjusted(-8, -8, 8, 8))) << text(place);
    }

    // Where every free place covers the print, the one that covers the least of it.
    const QRectF print(100, 150, 600, 400);
    const QRectF least = placePanelBesidePoint(QPointF(400, 350), size, room, {}, print, 20, 8);
    const QRectF common = least.intersected(print.adjusted(-8, -8, 8, 8));
    EXPECT_NEAR(common.width() * common.height(), (200 - 92) * (230 - 142), 1e-6) << text(least) << ", in a corner";
    // The line ends at the panel's corner nearest the head.
    EXPECT_EQ(nearestCorner(QRectF(320, 250, 200, 130), QPointF(300, 400)), QPointF(320, 380));
}

} // namespace
} // namespace tarn::app
