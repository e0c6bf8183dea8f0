#include "app/PropertyItemPanel.h"

#include <QQuickItem>
#include <QTest>
#include <QVariant>

#include "tarnAppCore/application/ApplicationView.h"
#include "tarnAppCore/propertyItems/PropertyItem.h"

namespace tarn::test {

namespace {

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
    if (mPanel.get() != nullptr)
        mPanel.get()->setProperty("items", QVariant::fromValue(QVariantList()));
}

void PropertyItemPanel::addRow(app::PropertyItem& item)
{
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
    QTest::qWait(120);
    const QImage window = mView.grabWindow();
    const QQuickItem* panel = mPanel.get();
    if (panel == nullptr)
        return window;
    const QRectF area = panel->mapRectToScene(QRectF(0, 0, panel->width(), panel->height()));
    return window.copy(area.toAlignedRect().adjusted(-8, -8, 8, 40));
}

} // namespace tarn::test
