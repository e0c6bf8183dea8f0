#pragma once

#include <QVariant>

#include "core/Signal.h"
#include "tarnAppCore/tasks/MessagePopupParams.h"
#include "tarnAppCore/tasks/ModalPopupBase.h"

namespace tarn::app {

// The application's general message popup ("messagePopupModel" in QML): a title, a rich-text
// message and a row of buttons; show() answers the index of the pressed button, -1 for cancel
// (Escape) or when no popup can be shown. Callable from any thread.
class MessagePopupModel : public ModalPopupBase {
    Q_OBJECT
    Q_PROPERTY(QVariant params READ paramsVariant NOTIFY paramsChanged)
public:
    explicit MessagePopupModel(QObject* parent = nullptr);

    // Emitted when the popup opens, so that no key stays pressed behind it (the keyboard handler's
    // releaseAllPressedKeys connects here).
    Signal<void()> sReleasePressedKeys;

    // Shows the message with the buttons, icon and alignment of params; the title and message given
    // here win over those in params.
    int show(const QString& title, const QString& message, const MessagePopupParams* params);
    const MessagePopupParams& params() const { return mParams; }
    // Called by QML when the user ticks or clears the popup's check box.
    Q_INVOKABLE void setCheckBoxChecked(bool checked) { mParams.setCheckBoxChecked(checked); }
    QVariant paramsVariant() const;

Q_SIGNALS:
    void paramsChanged(QVariant params);

protected:
    void beforeShowing(const QString& title, const QString& message, const void* params) override;

private:
    MessagePopupParams mParams;
};

} // namespace tarn::app
