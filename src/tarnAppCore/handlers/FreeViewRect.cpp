/*
 * Finds room in the 3D view beside the panels that cover it, by trying edge positions instead of
 * searching point by point. grownPanels first widens the panels by the gap, so that a rectangle
 * which merely does not intersect the results already keeps its distance. freeRectBeside picks the
 * roomiest rectangle from the combinations of those edges; freeRectKeeping starts from it and asks
 * freePlacesFor whether a box still fits elsewhere before it gives up a band. No state is kept
 * between calls.
 */
#include "tarnAppCore/handlers/FreeViewRect.h"

#include <algorithm>
#include <cmath>

namespace tarn::app {

bool finiteRect(const QRectF& rect)
{
    return std::isfinite(rect.x()) && std::isfinite(rect.y()) && std::isfinite(rect.width())
           && std::isfinite(rect.height());
}

namespace {

// Whether the better room for a framed sphere: the longer shorter side, then the larger area.
bool roomier(const QRectF& candidate, const QRectF& best)
{
    if (best.isEmpty())
        return true;
    // A room of 150 by 140 beats one of 300 by 100: 140 against 100 decides before the areas are
    // compared.
    const qreal shorter = std::min(candidate.width(), candidate.height());
    const qreal bestShorter = std::min(best.width(), best.height());
    if (shorter != bestShorter)
        return shorter > bestShorter;
    return candidate.width() * candidate.height() > best.width() * best.height();
}

qreal usableGap(qreal gap)
{
    return std::isfinite(gap) ? std::max<qreal>(0, gap) : 0;
}

// The panels that meet the area, each grown by the gap; empty and not finite ones are left out.
std::vector<QRectF> grownPanels(const QRectF& area, const std::vector<QRectF>& covered, qreal gap)
{
    std::vector<QRectF> panels;
    for (const QRectF& rect : covered) {
        if (rect.isEmpty() || !finiteRect(rect))
            continue;
        // Growing comes before the test, so a panel just outside the area still counts when its
        // gap reaches in.
        const QRectF panel = rect.adjusted(-gap, -gap, gap, gap);
        if (panel.intersects(area))
            panels.push_back(panel);
    }
    return panels;
}

} // namespace

bool isFreePlace(const QRectF& place, const QRectF& area, const std::vector<QRectF>& obstacles)
{
    // A place at area.right() - width gets its right edge by adding the width again, which can
    // miss the area's edge by a rounding error. The finite check is needed as well, since
    // comparisons with NaN are false and would let such a place pass as inside.
    constexpr qreal slack = 1e-6;
    if (!finiteRect(place) || place.left() < area.left() - slack || place.top() < area.top() - slack
        || place.right() > area.right() + slack || place.bottom() > area.bottom() + slack)
        return false;
    return std::none_of(obstacles.begin(), obstacles.end(), [&](const QRectF& obstacle) {
        return finiteRect(obstacle) && obstacle.intersects(place);
    });
}

QRectF freeRectBeside(const QRectF& area, const std::vector<QRectF>& covered, qreal gap)
{
    if (!area.isValid() || !finiteRect(area))
        return {};
    gap = usableGap(gap);
    const std::vector<QRectF> panels = grownPanels(area, covered, gap);
    if (panels.empty())
        return area;
    // Every largest free rectangle has each side on the area's edge or on a panel's far edge.
    std::vector<qreal> lefts{area.left()}, rights{area.right()}, tops{area.top()}, bottoms{area.bottom()};
    // With an area of 1000 by 800, a panel 200 wide along its whole left side and a gap of 10, the
    // lefts are 0 and 210, and the result runs from 210 to 1000 at full height.
    for (const QRectF& panel : panels) {
        lefts.push_back(panel.right());
        rights.push_back(panel.left());
        tops.push_back(panel.bottom());
        bottoms.push_back(panel.top());
    }
    QRectF best;
    for (const qreal left : lefts)
        for (const qreal right : rights)
            for (const qreal top : tops)
                for (const qreal bottom : bottoms) {
                    // Edges of panels that reach past the area, and pairs in the wrong order, drop
                    // out here. Three panels give 4 * 4 * 4 * 4 = 256 combinations.
                    if (left < area.left() || right > area.right() || top < area.top() || bottom > area.bottom()
                        || !(left < right) || !(top < bottom))
                        continue;
                    const QRectF candidate(QPointF(left, top), QPointF(right, bottom));
                    const bool touches = std::any_of(panels.begin(), panels.end(), [&](const QRectF& panel) {
                        return panel.intersects(candidate);
                    });
                    if (!touches && roomier(candidate, best))
                        best = candidate;
                }
    return best;
}

QRectF freeRectBeside(const QRectF& area, const QRectF& covered, qreal gap)
{
    return freeRectBeside(area, std::vector<QRectF>{covered}, gap);
}

QRectF freeRectKeeping(const QRectF& area, const std::vector<QRectF>& covered, qreal gap, const QSizeF& keep)
{
    const QRectF free = freeRectBeside(area, covered, gap);
    if (free.isEmpty() || !keep.isValid() || keep.isEmpty() || !std::isfinite(keep.width())
        || !std::isfinite(keep.height()))
        return free;
    gap = usableGap(gap);
    std::vector<QRectF> obstacles = grownPanels(area, covered, gap);
    // The free part counts as an obstacle too, so only a place outside it, the gap away, lets it
    // stay whole.
    obstacles.push_back(free.adjusted(-gap, -gap, gap, gap));
    if (!freePlacesFor(keep, area, obstacles).empty())
        return free;
    // A band along one side of the free part holds the box; the rest is framed.
    const qreal across = keep.width() + gap;
    const qreal along = keep.height() + gap;
    std::vector<QRectF> rests;
    // The band must hold the box and leave something over. For a free part of 790 by 800, a box of
    // 150 by 100 and a gap of 10, the rests are 630 by 800 and 790 by 690; the latter wins, 690
    // against 630, with the band on top, as a tie keeps the first.
    if (free.height() >= keep.height() && free.width() > across) {
        rests.push_back(free.adjusted(across, 0, 0, 0));
        rests.push_back(free.adjusted(0, 0, -across, 0));
    }
    if (free.width() >= keep.width() && free.height() > along) {
        rests.push_back(free.adjusted(0, along, 0, 0));
        rests.push_back(free.adjusted(0, 0, 0, -along));
    }
    QRectF best;
    for (const QRectF& rest : rests)
        if (roomier(rest, best))
            best = rest;
    return best.isEmpty() ? free : best;
}

std::vector<QRectF> freePlacesFor(const QSizeF& size, const QRectF& area, const std::vector<QRectF>& obstacles,
                                  const std::vector<qreal>& lefts, const std::vector<qreal>& tops)
{
    if (!area.isValid() || !finiteRect(area) || !size.isValid() || !std::isfinite(size.width())
        || !std::isfinite(size.height()) || size.width() > area.width() || size.height() > area.height())
        return {};
    std::vector<qreal> xs{area.left(), area.right() - size.width()};
    std::vector<qreal> ys{area.top(), area.bottom() - size.height()};
    // A box that fits somewhere can be slid left and up until it meets the area's edge or an
    // obstacle, so these positions are enough. A gap must already be part of the obstacles.
    for (const QRectF& obstacle : obstacles) {
        if (obstacle.isEmpty() || !finiteRect(obstacle))
            continue;
        xs.insert(xs.end(), {obstacle.right(), obstacle.left() - size.width()});
        ys.insert(ys.end(), {obstacle.bottom(), obstacle.top() - size.height()});
    }
    for (const qreal x : lefts)
        if (std::isfinite(x))
            xs.push_back(x);
    for (const qreal y : tops)
        if (std::isfinite(y))
            ys.push_back(y);
    // Sorted and without duplicates, so that no place is returned twice and the loops below run
    // row by row.
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    std::vector<QRectF> places;
    for (const qreal y : ys)
        for (const qreal x : xs) {
            const QRectF place(QPointF(x, y), size);
            if (isFreePlace(place, area, obstacles))
                places.push_back(place);
        }
    return places;
}

} // namespace tarn::app
