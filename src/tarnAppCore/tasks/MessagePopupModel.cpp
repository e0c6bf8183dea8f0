/*
 * Copies the caller's params into the model's own object before the popup opens, and drops the
 * borrowed grid pointer again once the base class has returned the answer. Both steps emit
 * paramsChanged so that QML reads the object anew.
 */
#include "tarnAppCore/tasks/MessagePopupModel.h"

#include <QThread>

namespace tarn::app {

MessagePopupModel::MessagePopupModel(QObject* parent) : ModalPopupBase(parent), mParams(this) {}

int MessagePopupModel::show(const QString& title, const QString& message, const MessagePopupParams* params)
{
    const int answer = ModalPopupBase::show(title, message, params);
    // The grid belongs to the caller and goes when it returns: QML lets go of it first, on the
    // GUI thread, before the caller goes on.
    const auto forgetItems = [this] {
        if (mParams.items() == nullptr)
            return;
        mParams.setItems(nullptr);
        Q_EMIT paramsChanged(paramsVariant());
    };
    // A blocking queued call to the current thread would deadlock, so the GUI thread runs it
    // directly.
    if (QThread::currentThread() == thread())
        forgetItems();
    else
        QMetaObject::invokeMethod(this, forgetItems, Qt::BlockingQueuedConnection);
    return answer;
}

QVariant MessagePopupModel::paramsVariant() const
{
    return QVariant::fromValue(const_cast<MessagePopupParams*>(&mParams));
}

void MessagePopupModel::beforeShowing(const QString& title, const QString& message, const void* params)
{
    sReleasePressedKeys();
    // ModalPopupBase::show turns null params away before this runs, so the pointer is used
    // unchecked.
    const auto* given = static_cast<const MessagePopupParams*>(params);
    mParams.setTitle(title);
    mParams.setMessage(message);
    mParams.setButtonTexts(given->buttonTexts());
    mParams.setButtonsAlignment(static_cast<UIHorizontalAlignment>(given->buttonsAlignment()));
    mParams.setImportantButtonIndex(given->importantButtonIndex());
    mParams.setIcon(given->icon());
    mParams.setCheckBoxText(given->checkBoxText());
    mParams.setCheckBoxChecked(given->checkBoxChecked());
    // Only the pointer is copied; the cells stay the caller's.
    mParams.setItems(given->items());
    Q_EMIT paramsChanged(paramsVariant());
}

} // namespace tarn::app
