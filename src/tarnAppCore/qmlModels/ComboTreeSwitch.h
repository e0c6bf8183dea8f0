#pragma once

#include <QObject>

namespace tarn::app {

// A check box's value as a QML-editable object: the combo tree's "show selected only" switch.
class ComboTreeSwitch : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool value READ value WRITE setValue NOTIFY valueChanged)

public:
    explicit ComboTreeSwitch(QObject* parent = nullptr) : QObject(parent) {}

    bool value() const { return mValue; }
    void setValue(bool value)
    {
        if (mValue == value)
            return;
        mValue = value;
        Q_EMIT valueChanged(value);
    }

Q_SIGNALS:
    void valueChanged(bool value);

private:
    bool mValue = false;
};

} // namespace tarn::app
