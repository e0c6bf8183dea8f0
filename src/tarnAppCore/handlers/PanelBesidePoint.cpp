#include "tarnAppCore/handlers/PanelBesidePoint.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "tarnAppCore/handlers/FreeViewRect.h"

namespace tarn::app {
namespace {

bool finitePoint(const QPointF& point)
{
    return std::isfinite(point.x()) && std::isfinite(point.y());
}

qreal coveredArea(const QRectF& place, const QRectF& keepClear)
{
    if (keepClear.isEmpty())
        return 0;
    const QRectF common = place.intersected(keepClear);
    return common.isEmpty() ? 0 : common.width() * common.height();
}

// A side of the point: the panel left of it or right of it, below it or above it.
struct Side {
    bool left;
    bool below;
};

// The panel on that side at the distance along both axes.
QRectF diagonalPlace(const QPointF& point, const QSizeF& size, Side side, qreal distance)
{
    const qreal x = side.left ? point.x() - distance - size.width() : point.x() + distance;
    const qreal y = side.below ? point.y() + distance : point.y() - distance - size.height();
    return QRectF(QPointF(x, y), size);
}

// The distances along the side's diagonal, beyond `nearest`, at which the panel leaves one of the
// rectangles behind on one axis: where the diagonal holds a free place, the nearest one is among
// them (or at `nearest` itself).
void addLeavingDistances(std::vector<qreal>& distances, const QPointF& point, Side side, const QRectF& rect,
                         qreal nearest)
{
    if (rect.isEmpty() || !finiteRect(rect))
        return;
    const qreal across = side.left ? point.x() - rect.left() : rect.right() - point.x();
    const qreal along = side.below ? rect.bottom() - point.y() : point.y() - rect.top();
    for (const qreal distance : {across, along})
        if (distance > nearest)
            distances.push_back(distance);
}

} // namespace

QPointF nearestCorner(const QRectF& rect, const QPointF& point)
{
    return QPointF(std::fabs(rect.left() - point.x()) <= std::fabs(rect.right() - point.x()) ? rect.left() : rect.right(),
                   std::fabs(rect.top() - point.y()) <= std::fabs(rect.bottom() - point.y()) ? rect.top() : rect.bottom());
}

QRectF placePanelBesidePoint(const QPointF& point, const QSizeF& size, const QRectF& room,
                             const std::vector<QRectF>& panels, const QRectF& keepClear, qreal nearest, qreal gap)
{
    if (!finitePoint(point) || !finiteRect(room) || !size.isValid() || size.isEmpty() || !std::isfinite(size.width())
        || !std::isfinite(size.height()))
        return {};
    nearest = std::isfinite(nearest) ? std::max<qreal>(0, nearest) : 0;
    gap = std::isfinite(gap) ? std::max<qreal>(0, gap) : 0;
    // The outline, `gap` round it, and the point, `nearest` round it, are kept clear where the room
    // allows.
    const QRectF clear = finiteRect(keepClear) && !keepClear.isEmpty() ? keepClear.adjusted(-gap, -gap, gap, gap) : QRectF();
    const QRectF around(point - QPointF(nearest, nearest), QSizeF(2 * nearest, 2 * nearest));

    std::vector<QRectF> obstacles;
    for (const QRectF& panel : panels)
        if (!panel.isEmpty() && finiteRect(panel))
            obstacles.push_back(panel.adjusted(-gap, -gap, gap, gap));

    // The usual side first: right and above, unless the room cuts the panel off there.
    const bool ruleLeft = point.x() + nearest + size.width() > room.right() && point.x() - nearest - size.width() >= room.left();
    const bool ruleBelow = point.y() - nearest - size.height() < room.top() && point.y() + nearest + size.height() <= room.bottom();
    const std::array<Side, 4> sides{Side{ruleLeft, ruleBelow}, Side{!ruleLeft, ruleBelow}, Side{ruleLeft, !ruleBelow},
                                    Side{!ruleLeft, !ruleBelow}};

    std::vector<QRectF> candidates;
    for (const Side side : sides) {
        std::vector<qreal> distances{nearest};
        for (const QRectF& obstacle : obstacles)
            addLeavingDistances(distances, point, side, obstacle, nearest);
        addLeavingDistances(distances, point, side, clear, nearest);
        std::sort(distances.begin(), distances.end());
        for (const qreal distance : distances)
            candidates.push_back(diagonalPlace(point, size, side, distance));
    }
    // Anywhere else in the room, also right beside the outline kept clear and at `nearest` from the
    // point along one axis.
    std::vector<qreal> lefts{around.right(), around.left() - size.width()};
    std::vector<qreal> tops{around.bottom(), around.top() - size.height()};
    if (!clear.isEmpty()) {
        lefts.insert(lefts.end(), {clear.right(), clear.left() - size.width()});
        tops.insert(tops.end(), {clear.bottom(), clear.top() - size.height()});
    }
    const std::vector<QRectF> elsewhere = freePlacesFor(size, room, obstacles, lefts, tops);

    QRectF best;
    qreal bestCovered = std::numeric_limits<qreal>::infinity();
    qreal bestDistance = std::numeric_limits<qreal>::infinity();
    const auto consider = [&](const QRectF& place) {
        const qreal covered = coveredArea(place, clear) + coveredArea(place, around);
        const QPointF corner = nearestCorner(place, point);
        const qreal distance = std::hypot(corner.x() - point.x(), corner.y() - point.y());
        if (covered < bestCovered || (covered == bestCovered && distance < bestDistance)) {
            best = place;
            bestCovered = covered;
            bestDistance = distance;
        }
    };
    for (const QRectF& place : candidates)
        if (isFreePlace(place, room, obstacles))
            consider(place);
    for (const QRectF& place : elsewhere)
        consider(place);
    return best;
}

} // namespace tarn::app
