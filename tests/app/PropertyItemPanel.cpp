#include "app/PropertyItemPanel.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>
#include <QVariant>

#include <gtest/gtest.h>

#include "app/ApplicationView.h"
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

PropertyItemPanel::PropertyItemPanel(app::ApplicationView& view, int x, int y) : mView(view)
{
    QQmlComponent component(view.engine(), QUrl::fromLocalFile(QStringLiteral(TARN_APP_TEST_QML_DIR "/PropertyItemPanel.qml")));
    QObject* created = component.create(view.rootContext());
    EXPECT_NE(created, nullptr) << component.errorString().toStdString();
    mPanel.reset(qobject_cast<QQuickItem*>(created));
    if (!mPanel) {
        delete created;
        return;
    }
    mPanel->setParentItem(view.contentItem());
    mPanel->setPosition(QPointF(x, y));
    mPanel->setZ(1000);
}

PropertyItemPanel::~PropertyItemPanel()
{
    if (mPanel)
        mPanel->setProperty("items", QVariant::fromValue(QVariantList()));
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
    if (mPanel)
        mPanel->setProperty("items", rows);
}

void PropertyItemPanel::setVisible(bool visible)
{
    if (mPanel)
        mPanel->setVisible(visible);
}

QQuickItem* PropertyItemPanel::find(const QString& name) const
{
    return mPanel ? findIn(mPanel.get(), name) : nullptr;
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
    if (!mPanel)
        return window;
    const QRectF area = mPanel->mapRectToScene(QRectF(0, 0, mPanel->width(), mPanel->height()));
    return window.copy(area.toAlignedRect().adjusted(-8, -8, 8, 40));
}

} // namespace tarn::test
