/*
 * Builds the cells of a popup grid and hands them to the QML thread. Both ways of adding a cell
 * end in one append, which moves the cell before storing it. The list then holds the pointers
 * until it schedules the cells' deletion, and a property cell deletes its item along with itself.
 */
#include "tarnAppCore/tasks/GridItemList.h"

#include <QCoreApplication>
#include <QThread>

namespace tarn::app {

namespace {

// The thread of the QML engine: the application's GUI thread.
QThread* qmlThread()
{
    QCoreApplication* application = QCoreApplication::instance();
    return application != nullptr ? application->thread() : nullptr;
}

void moveToQmlThread(QObject& object)
{
    QThread* target = qmlThread();
    // Qt pushes an object to another thread only from the thread it lives in, so an item not yet
    // on the QML thread must be added from its own thread.
    if (target != nullptr && object.thread() != target)
        object.moveToThread(target);
}

} // namespace

GridItem::GridItem(GridItemType type, const QVariant& data, UIHorizontalAlignment hAlignment)
    : QObject(nullptr), mType(type), mHAlignment(hAlignment), mData(data)
{
    if (mType == GridItemType::GridItemType_Property)
        mOwnedItem = mData.value<QObject*>();
    // A grid is handed to QML inside a variant of the cell vector, which the engine iterates.
    static const int registered = qRegisterMetaType<QVector<GridItem*>>();
    (void)registered;
}

GridItem::~GridItem()
{
    delete mOwnedItem.data();
}

QString GridItem::text() const
{
    return mType == GridItemType::GridItemType_Text ? mData.toString() : QString();
}

GridItemList::GridItemList(int colCount, int resizeAbleColumnIndex)
    : mColCount(colCount), mResizeAbleColumnIndex(resizeAbleColumnIndex)
{
}

GridItemList::~GridItemList()
{
    destroyItems();
}

GridItem* GridItemList::append(GridItem* cell)
{
    moveToQmlThread(*cell);
    mItems.push_back(cell);
    return cell;
}

GridItem* GridItemList::addPropertyCell(QObject* item, UIHorizontalAlignment hAlignment)
{
    // The item is not a child of the cell, so moving the cell alone would leave it behind.
    if (item != nullptr)
        moveToQmlThread(*item);
    return append(new GridItem(GridItemType::GridItemType_Property, QVariant::fromValue(item), hAlignment));
}

GridItem* GridItemList::addItem(const QString& text, UIHorizontalAlignment hAlignment)
{
    return append(new GridItem(GridItemType::GridItemType_Text, text, hAlignment));
}

void GridItemList::destroyItems()
{
    for (GridItem* cell : mItems)
        cell->deleteLater();
    // With the pointers dropped, the destructor schedules nothing twice after an explicit call.
    mItems.clear();
}

} // namespace tarn::app
