#pragma once

#include "tarnAppCore/propertyItems/DecimalPropertyItem.h"

namespace tarn::app {

// A float that can also be read and written as a share of a reference value: `percentage` is the
// value divided by the reference, and writing it stores percentage × reference. Edited like a
// Decimal item, whose type it reports. The reference starts at 1; a reference of 0 reads as the
// percentage 0.
class AbsRelPropertyItem : public DecimalPropertyItem {
    Q_OBJECT
    Q_PROPERTY(double percentage READ percentage WRITE setPercentage)
public:
    explicit AbsRelPropertyItem(QObject* parent);

    double percentage() const;
    void setPercentage(double percentage);
    double referenceValue() const { return mReferenceValue; }
    // A reference that is not finite is refused.
    void setReferenceValue(double reference);

private:
    double mReferenceValue = 1.0;
};

} // namespace tarn::app
