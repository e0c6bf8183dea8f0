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
    const qreal shorter = std::min(candidate.width(), candidate.height());
    const qreal bestShorter = std::min(best.width(), best.height());
    if (shorter != bestShorter)
        return shorter > bestShorter;
    return candidate.width() * candidate.height() > best.width() * best.height();
}

} // namespace

QRectF freeRectBeside(const QRectF& area, const std::vector<QRectF>& covered, qreal gap)
{
    if (!area.isValid() || !finiteRect(area))
        return {};
    gap = std::isfinite(gap) ? std::max<qreal>(0, gap) : 0;
    std::vector<QRectF> panels;
    for (const QRectF& rect : covered) {
        if (rect.isEmpty() || !finiteRect(rect))
            continue;
        const QRectF panel = rect.adjusted(-gap, -gap, gap, gap);
        if (panel.intersects(area))
            panels.push_back(panel);
    }
    if (panels.empty())
        return area;
    // Every largest free rectangle has each side on the area's edge or on a panel's far edge.
    std::vector<qreal> lefts{area.left()}, rights{area.right()}, tops{area.top()}, bottoms{area.bottom()};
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

} // namespace tarn::app
