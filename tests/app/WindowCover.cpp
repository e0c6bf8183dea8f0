#include "app/WindowCover.h"

#include <algorithm>
#include <cmath>

#include <QColor>
#include <QQuickItem>
#include <QVariant>

#include "app/DialogWindowSupport.h"
#include "app/ProgramWindowFixture.h"
#include "tarnAppCore/application/ApplicationView.h"

namespace tarn::app::windowtest {
// Named, so that a unity batch that holds another file's helpers of the same names compiles.
namespace paintorder {

// One item as the window paints it: the part of the window it may draw on, and where it is turned
// (a line at an angle) the squares along it that it draws on.
struct Painted {
    QQuickItem* item;
    QRectF area;
    std::vector<QRectF> parts;
};

// Whether the item stands upright in the window (turned by no angle, or by right angles).
bool upright(const QQuickItem& item)
{
    const QPointF origin = item.mapToScene(QPointF(0, 0));
    const QPointF along = item.mapToScene(QPointF(1, 0)) - origin;
    return std::abs(along.x()) < 1e-6 || std::abs(along.y()) < 1e-6;
}

// A turned item's rectangle in squares of its shorter side (at least 4 pixels, at most 256 of
// them), each by the window rectangle it takes.
std::vector<QRectF> turnedParts(const QQuickItem& item, const QRectF& clip)
{
    const qreal side = std::max<qreal>(4, std::max(std::min(item.width(), item.height()),
                                                   std::max(item.width(), item.height()) / 256));
    std::vector<QRectF> parts;
    for (qreal y = 0; y < item.height(); y += side)
        for (qreal x = 0; x < item.width(); x += side) {
            const QRectF cell(x, y, std::min(side, item.width() - x), std::min(side, item.height() - y));
            const QRectF shown = item.mapRectToScene(cell).intersected(clip);
            if (!shown.isEmpty())
                parts.push_back(shown);
        }
    return parts;
}

// Whether the item draws something of its own, not only its children.
bool drawsItself(const QQuickItem& item)
{
    if (!(item.flags() & QQuickItem::ItemHasContents))
        return false;
    if (item.inherits("QQuickRectangle")) {
        const QObject* border = item.property("border").value<QObject*>();
        const bool bordered = border != nullptr && border->property("width").toReal() > 0
                              && border->property("color").value<QColor>().alpha() > 0;
        return item.property("color").value<QColor>().alpha() > 0 || bordered
               || item.property("gradient").value<QObject*>() != nullptr;
    }
    if (item.inherits("QQuickText"))
        return !item.property("text").toString().isEmpty();
    if (item.inherits("QQuickImage"))
        return item.property("status").toInt() == 1;
    return true;
}

// The shown items below `item`, back to front as the window paints them: an item after the
// children of a lower z and before the others, children of one z in their order; each clipped to
// its clipping ancestors.
void paintOrder(QQuickItem* item, const QRectF& clip, std::vector<Painted>& out)
{
    if (!item->isVisible() || item->opacity() <= 0.01)
        return;
    const QRectF area = item->mapRectToScene(item->boundingRect()).intersected(clip);
    const QRectF inner = item->clip() ? area : clip;
    QList<QQuickItem*> children = item->childItems();
    std::stable_sort(children.begin(), children.end(), [](const QQuickItem* a, const QQuickItem* b) { return a->z() < b->z(); });
    for (QQuickItem* child : children)
        if (child->z() < 0)
            paintOrder(child, inner, out);
    out.push_back({item, area, upright(*item) ? std::vector<QRectF>{area} : turnedParts(*item, clip)});
    for (QQuickItem* child : children)
        if (child->z() >= 0)
            paintOrder(child, inner, out);
}

bool isPartOf(const QQuickItem* item, const QQuickItem* whole)
{
    for (; whole != nullptr && item != nullptr; item = item->parentItem())
        if (item == whole)
            return true;
    return false;
}

QString describe(const QQuickItem& item, const QRect& r)
{
    const QString name = item.objectName().isEmpty() ? QString::fromLatin1(item.metaObject()->className()) : item.objectName();
    return QStringLiteral("%1 (%2, %3, %4 x %5)").arg(name).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The items painted over the named one that draw there, with their areas; false where it does not
// show.
bool paintedOver(ApplicationView& view, const QString& name, const QString& within, QRectF& itemArea,
                 std::vector<Painted>& over)
{
    QQuickItem* item = test::windowtest::visibleItem(view.contentItem(), name);
    if (item == nullptr)
        return false;
    QQuickItem* holder = within.isEmpty() ? nullptr : test::windowtest::visibleItem(view.contentItem(), within);
    std::vector<Painted> order;
    paintOrder(view.contentItem(), QRectF(0, 0, view.width(), view.height()), order);
    const auto self = std::find_if(order.begin(), order.end(), [item](const Painted& p) { return p.item == item; });
    if (self == order.end())
        return false;
    itemArea = self->area;
    for (auto it = self + 1; it != order.end(); ++it)
        if (!isPartOf(it->item, item) && !isPartOf(it->item, holder) && !it->area.isEmpty() && drawsItself(*it->item))
            over.push_back(*it);
    return true;
}

} // namespace paintorder

using paintorder::Painted;
using paintorder::describe;
using paintorder::paintedOver;

QString coverAt(ApplicationView& view, const QString& name, QPoint at, const QString& within)
{
    QRectF area;
    std::vector<Painted> over;
    if (!paintedOver(view, name, within, area, over) || !area.contains(QPointF(at) + QPointF(0.5, 0.5)))
        return name + QStringLiteral(" does not show at (%1, %2)").arg(at.x()).arg(at.y());
    // The pixel's centre, inside the item's own shape (a turned line covers its own pixels only).
    const QPointF centre = QPointF(at) + QPointF(0.5, 0.5);
    for (const Painted& p : over)
        if (p.area.contains(centre) && p.item->contains(p.item->mapFromScene(centre)))
            return describe(*p.item, p.area.toAlignedRect());
    return {};
}

QString coverIn(ApplicationView& view, const QString& name, const QRect& area, const QString& within)
{
    QRectF itemArea;
    std::vector<Painted> over;
    const QRectF wanted(area);
    if (!paintedOver(view, name, within, itemArea, over) || !itemArea.contains(wanted))
        return name + QStringLiteral(" does not show over (%1, %2, %3 x %4)").arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height());
    for (const Painted& p : over)
        for (const QRectF& part : p.parts)
            if (part.intersects(wanted))
                return describe(*p.item, p.area.toAlignedRect());
    return {};
}

std::vector<QRect> coversOf(ApplicationView& view, const QString& name, const QString& within)
{
    QRectF area;
    std::vector<Painted> over;
    std::vector<QRect> rects;
    if (paintedOver(view, name, within, area, over))
        for (const Painted& p : over)
            for (const QRectF& part : p.parts)
                rects.push_back(part.toAlignedRect());
    return rects;
}

QString waitUntilUncovered(ApplicationView& view, const QString& name, const std::vector<QPoint>& points,
                           const QString& within, int milliseconds)
{
    QString cover;
    const auto clear = [&] {
        for (const QPoint& at : points) {
            cover = coverAt(view, name, at, within);
            if (!cover.isEmpty())
                return false;
        }
        return true;
    };
    return test::windowtest::waitUntil(clear, milliseconds) ? QString() : cover;
}

QString waitUntilAreaUncovered(ApplicationView& view, const QString& name, const QRect& area, const QString& within,
                               int milliseconds)
{
    QString cover;
    const auto clear = [&] {
        cover = coverIn(view, name, area, within);
        return cover.isEmpty();
    };
    return test::windowtest::waitUntil(clear, milliseconds) ? QString() : cover;
}

} // namespace tarn::app::windowtest
