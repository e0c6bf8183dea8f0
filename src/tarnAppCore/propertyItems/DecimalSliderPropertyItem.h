#pragma once

#include "tarnAppCore/propertyItems/DecimalPropertyItem.h"

namespace tarn::app {

// A float on a slider (PureSlider over minValue to maxValue, step stepSmall). The slider writes
// `value` on every move; typed inputs are not taken (validateAndUpdateFromDisplayValue answers
// false). The slider shows valueText when it is not empty. Built as a Decimal item, it reports
// DecimalSlider.
class DecimalSliderPropertyItem : public DecimalPropertyItem {
    Q_OBJECT
    Q_PROPERTY(QString valueText READ valueText NOTIFY valueTextChanged)
    Q_PROPERTY(bool liveUpdate READ liveUpdate NOTIFY liveUpdateChanged)
public:
    explicit DecimalSliderPropertyItem(QObject* parent);

    QString valueText() const { return mValueText; }
    void setValueText(const QString& text);
    // The slider follows the pointer live; always true.
    bool liveUpdate() const { return mLiveUpdate; }
    // Off: the slider writes its value once the user lets go (announced on a change).
    void setLiveUpdate(bool live);

Q_SIGNALS:
    void valueTextChanged(QString text);
    void liveUpdateChanged(bool live);

private:
    QString mValueText;
    bool mLiveUpdate = true;
};

} // namespace tarn::app
