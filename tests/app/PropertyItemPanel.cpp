/*
 * Puts property items on show in a QML panel over the window and gives tests the means to find,
 * point at and photograph its rows. Setting rows hands the item pointers to the panel's "items"
 * property and keeps the same list here, because the wait checks each listed item against its row.
 * Lookups start at the panel's root item, and a panel whose QML was not made gives null, (-1, -1)
 * or the uncut window picture.
 */
#include "app/PropertyItemPanel.h"

#include <algorithm>

#include <QQuickItem>
#include <QVariant>

#include "app/AppTestSupport.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "tarnAppCore/propertyItems/PropertyItem.h"

namespace tarn::test {

namespace {

// Depth first, the item itself before its children, so the first match in child order wins. The
// item must not be null.
QQuickItem* findIn(QQuickItem* item, const QString& name)
{
    if (item->objectName() == name)
        return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = findIn(child, name))
            return found;
    return nullptr;
}

} // namespace

PropertyItemPanel::PropertyItemPanel(app::ApplicationView& view, int x, int y)
    : mView(view), mPanel(view, QStringLiteral("PropertyItemPanel.qml"), QPointF(x, y))
{
}

PropertyItemPanel::~PropertyItemPanel()
{
    // Empties the rows while the panel still exists, so they let go of the item pointers before
    // the panel itself goes.
    if (mPanel.get() != nullptr)
        mPanel.get()->setProperty("items", QVariant::fromValue(QVariantList()));
}

void PropertyItemPanel::addRow(app::PropertyItem& item)
{
    // Works on a copy, since setRows assigns mItems from its argument; the whole list is handed to
    // QML again.
    QList<app::PropertyItem*> items = mItems;
    items.append(&item);
    setRows(items);
}

void PropertyItemPanel::setRows(const QList<app::PropertyItem*>& items)
{
    mItems = items;
    QVariantList rows;
    for (app::PropertyItem* item : items)
        rows.append(QVariant::fromValue(static_cast<QObject*>(item)));
    if (mPanel.get() != nullptr)
        mPanel.get()->setProperty("items", rows);
}

void PropertyItemPanel::setVisible(bool visible)
{
    if (mPanel.get() != nullptr)
        mPanel.get()->setVisible(visible);
}

bool PropertyItemPanel::waitUntilShown(int milliseconds) const
{
    const bool shown = test::waitFor([this] {
        if (mPanel.get() == nullptr || !mPanel.get()->isVisible())
            return false;
        return std::all_of(mItems.begin(), mItems.end(), [this](const app::PropertyItem* item) {
            // A hidden item needs no row, and an empty list passes as soon as the panel is
            // visible.
            if (!item->visible())
                return true;
            const QQuickItem* row = find(QStringLiteral("paramRow_") + item->name());
            return row != nullptr && row->isVisible() && row->height() > 0;
        });
    }, milliseconds);
    // The first frame may have been laid out before the rows came; the second was laid out after.
    return shown && windowtest::waitForFrames(mView, 2);
}

QQuickItem* PropertyItemPanel::find(const QString& name) const
{
    return mPanel.get() != nullptr ? findIn(mPanel.get(), name) : nullptr;
}

QPoint PropertyItemPanel::pointIn(const QString& name, double fx, double fy) const
{
    QQuickItem* item = find(name);
    if (item == nullptr)
        return {-1, -1};
    return item->mapToScene(QPointF(item->width() * fx, item->height() * fy)).toPoint();
}

QImage PropertyItemPanel::grab() const
{
    windowtest::waitForFrames(mView);
    const QImage window = mView.grabWindow();
    const QQuickItem* panel = mPanel.get();
    if (panel == nullptr)
        return window;
    const QRectF area = panel->mapRectToScene(QRectF(0, 0, panel->width(), panel->height()));
    // The margin is 8 pixels, but 40 below: a 400 by 300 panel at (24, 52) gives a 416 by 348 cut
    // from (16, 44).
    return window.copy(area.toAlignedRect().adjusted(-8, -8, 8, 40));
}

} // namespace tarn::test
