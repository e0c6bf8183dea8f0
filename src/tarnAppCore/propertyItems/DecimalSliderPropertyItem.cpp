/*
 * Keeps the slider's text and live-update flag beside the decimal value; both setters signal only
 * a real change, so writing the same value back ends there.
 */
#include "tarnAppCore/propertyItems/DecimalSliderPropertyItem.h"

namespace tarn::app {

DecimalSliderPropertyItem::DecimalSliderPropertyItem(QObject* parent)
    : DecimalPropertyItem(parent)
{
    setReportedType(PropertyItemType::DecimalSlider);
}

void DecimalSliderPropertyItem::setValueText(const QString& text)
{
    if (mValueText == text)
        return;
    mValueText = text;
    Q_EMIT valueTextChanged(mValueText);
}

void DecimalSliderPropertyItem::setLiveUpdate(bool live)
{
    if (mLiveUpdate == live)
        return;
    mLiveUpdate = live;
    Q_EMIT liveUpdateChanged(mLiveUpdate);
}

} // namespace tarn::app
