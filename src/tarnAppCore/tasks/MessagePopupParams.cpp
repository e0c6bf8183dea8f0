#include "tarnAppCore/tasks/MessagePopupParams.h"

#include "tarnAppCore/tasks/GridItemList.h"

namespace tarn::app {

MessagePopupParams::MessagePopupParams() : QObject(nullptr) {}

MessagePopupParams::MessagePopupParams(QObject* parent) : QObject(parent) {}

QObject* MessagePopupParams::itemsObject() const
{
    return mItems;
}

} // namespace tarn::app
