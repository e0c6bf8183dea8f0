#pragma once

#include <QObject>

namespace tarn::app {

// The value of one G-code slider (the current layer or the position in it): QML writes the value,
// the range handler the maximum. A slider whose maximum is 0 is disabled.
class GCodeSliderValueModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(uint value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(uint maxValue READ maxValue NOTIFY maxValueChanged)

public:
    explicit GCodeSliderValueModel(QObject* parent = nullptr) : QObject(parent) {}

    uint value() const { return mValue; }
    // Stores and announces a different value; the current one does nothing.
    void setValue(uint value);
    // Stores the value and announces it even when it is the current one.
    void forceValue(uint value);
    uint maxValue() const { return mMaxValue; }
    // Stores and announces a different maximum.
    void setMaxValue(uint maxValue);

Q_SIGNALS:
    void valueChanged(uint value);
    void maxValueChanged(uint maxValue);

private:
    uint mValue = 0;
    uint mMaxValue = 0;
};

} // namespace tarn::app
