#include "tarnAppCore/tasks/MessagePopupParams.h"

namespace tarn::app {

MessagePopupParams::MessagePopupParams() : QObject(nullptr) {}

MessagePopupParams::MessagePopupParams(QObject* parent) : QObject(parent) {}

} // namespace tarn::app
