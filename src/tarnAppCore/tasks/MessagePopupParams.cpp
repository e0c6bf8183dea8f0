/*
 * Reads the grid's cells, column count and shrinkable column from the borrowed list at each call;
 * nothing is cached, so the list must still exist whenever QML asks.
 */
#include "tarnAppCore/tasks/MessagePopupParams.h"

#include "tarnAppCore/tasks/GridItemList.h"

namespace tarn::app {

MessagePopupParams::MessagePopupParams() : QObject(nullptr) {}

MessagePopupParams::MessagePopupParams(QObject* parent) : QObject(parent) {}

QVariant MessagePopupParams::itemsVariant() const
{
    return mItems != nullptr ? QVariant::fromValue(mItems->items()) : QVariant();
}

int MessagePopupParams::colCount() const
{
    return mItems != nullptr ? mItems->colCount() : 1;
}

int MessagePopupParams::resizeAbleColumnIndex() const
{
    return mItems != nullptr ? mItems->resizeAbleColumnIndex() : -1;
}

} // namespace tarn::app
