#include "tarnAppCore/handlers/FreeViewRect.h"

#include <algorithm>
#include <array>

namespace tarn::app {

QRectF freeRectBeside(const QRectF& area, const QRectF& covered, qreal gap)
{
    if (!area.isValid())
        return {};
    const QRectF panel = covered.adjusted(-gap, -gap, gap, gap);
    if (covered.isEmpty() || !panel.intersects(area))
        return area;
    const std::array<QRectF, 4> sides{
        QRectF(QPointF(panel.right(), area.top()), area.bottomRight()),
        QRectF(QPointF(area.left(), panel.bottom()), area.bottomRight()),
        QRectF(area.topLeft(), QPointF(panel.left(), area.bottom())),
        QRectF(area.topLeft(), QPointF(area.right(), panel.top())),
    };
    QRectF best;
    qreal bestShorter = 0;
    for (const QRectF& side : sides) {
        if (!side.isValid())
            continue;
        const qreal shorter = std::min(side.width(), side.height());
        if (shorter > bestShorter
            || (shorter == bestShorter && side.width() * side.height() > best.width() * best.height())) {
            best = side;
            bestShorter = shorter;
        }
    }
    return best;
}

} // namespace tarn::app
