/*
 * Stores one slider's value and maximum and signals changes; values are not clamped here, so the
 * range handler limits them and writes corrections back.
 */
#include "tarnAppCore/gcodePreview/GCodeSliderValueModel.h"

namespace tarn::app {

void GCodeSliderValueModel::setValue(uint value)
{
    if (value == mValue)
        return;
    mValue = value;
    Q_EMIT valueChanged(value);
}

void GCodeSliderValueModel::forceValue(uint value)
{
    mValue = value;
    Q_EMIT valueChanged(value);
}

void GCodeSliderValueModel::setMaxValue(uint maxValue)
{
    if (maxValue == mMaxValue)
        return;
    mMaxValue = maxValue;
    Q_EMIT maxValueChanged(maxValue);
}

} // namespace tarn::app
