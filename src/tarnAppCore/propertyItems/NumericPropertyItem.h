#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "slicer/parameters/SlicerParameterType.h"
#include "slicer/parameters/SlicerParameterUnit.h"
#include "tarnAppCore/propertyItems/NumericSyntaxValidator.h"
#include "tarnAppCore/propertyItems/PropertyItem.h"
#include "tarnAppCore/propertyItems/UnitConverter.h"

namespace tarn::app {

// How validateAndUpdateFromDisplayValue applies the limits.
enum class PropertyValueClampMode : std::uint8_t {
    // Outside [min, max]: the nearer limit, reported as limited.
    Clamp = 0,
    // Outside: wrapped around once (below min continues down from max, above max up from min);
    // still outside after one wrap: the nearer limit, reported as limited.
    Wrap = 1,
    // As Wrap, and max (within float tolerance) becomes min: both name one point (360° is 0°).
    WrapExclusive = 2,
};

// The shared base of the items that edit a number or a small vector of numbers. The value is kept
// in native units; it is shown and typed in the item's unit (with the sign inverted for inverted
// parameters). Lower and upper limits, and warning limits that are only published, are value
// objects of the item's own kind, constants or bound to other parameters; they are read anew on
// every typed input. The QML spin box hands what the user typed to
// validateAndUpdateFromDisplayValue, never to setValue.
//
// Beyond the plain rules, setEditable(false) makes the item read-only: `editable` turns false (the
// field is disabled) and typed inputs are not taken.
class NumericPropertyItem : public PropertyItem {
    Q_OBJECT
    Q_PROPERTY(bool editable READ editable NOTIFY editableChanged)
    Q_PROPERTY(int decimalPlaces READ decimalPlaces CONSTANT)
    Q_PROPERTY(QVariant minValue READ minValue CONSTANT)
    Q_PROPERTY(QVariant maxValue READ maxValue CONSTANT)
    Q_PROPERTY(QVariant minWarningValue READ minWarningValue CONSTANT)
    Q_PROPERTY(QVariant maxWarningValue READ maxWarningValue CONSTANT)
    Q_PROPERTY(double stepSmall READ stepSmall CONSTANT)
    Q_PROPERTY(double stepLarge READ stepLarge CONSTANT)
    Q_PROPERTY(QVariant validator READ validator CONSTANT)
    Q_PROPERTY(bool warningState READ warningState NOTIFY warningStateChanged)
    Q_PROPERTY(QString rangeNote READ rangeNote NOTIFY rangeNoteChanged)

public:
    NumericPropertyItem(PropertyItemType type, QObject* parent);
    ~NumericPropertyItem() override;

    // The unit's display text (HTML), computed afresh.
    QString postfix() const override;

    // Takes a number typed in display units (component `componentIndex` of vector kinds), converts
    // it to native units, applies the limits by the clamp mode and writes it; true when the input
    // had to be limited (or could not be taken at all: NaN, a read-only item), so that the field
    // shows the stored value again. Infinite inputs stand for the open ends. Kinds other than
    // Decimal, Int, the ranges and the vectors write nothing and answer false.
    Q_INVOKABLE bool validateAndUpdateFromDisplayValue(QVariant value, int componentIndex);
    // Takes a number the person typed, as validateAndUpdateFromDisplayValue does, except that a
    // finite number the limits would change (outside them after any wrap of the clamp mode) is
    // refused: nothing is written, the range note says which numbers the field takes, and the
    // answer is true. An infinite number stands for the open end and takes the nearer limit.
    Q_INVOKABLE bool takeTypedDisplayValue(QVariant value, int componentIndex);
    // The numbers the component takes, in display units, as a short note ("From 0 to 100 %");
    // empty when both ends are open.
    Q_INVOKABLE QString rangeText(int componentIndex) const;
    // Whether the stored component lies outside the limits (a value stored before they were set,
    // or by another road than the field); such a value is kept and shown as it is.
    Q_INVOKABLE bool outsideRange(int componentIndex) const;
    // Why the last input was refused or limited: the range text of its component; empty after an
    // input that was taken as it came.
    QString rangeNote() const { return mRangeNote; }
    // The current value in display units as a double (the concrete kinds give texts).
    using PropertyItem::displayValue;
    QVariant displayValue(int componentIndex) const override;

    bool editable() const { return mEditable; }
    void setEditable(bool editable);
    int decimalPlaces() const { return mDecimalPlaces; }
    void setDecimalPlaces(int decimalPlaces) { mDecimalPlaces = decimalPlaces; }
    double stepSmall() const { return mStepSmall; }
    void setStepSmall(double step) { mStepSmall = step; }
    double stepLarge() const { return mStepLarge; }
    void setStepLarge(double step) { mStepLarge = step; }
    bool warningState() const { return mWarningState; }
    QVariant validator() const;
    NumericSyntaxValidator& syntaxValidator() { return mValidator; }

    // The limits in native units, converted by QVariantHelper::toVariant.
    QVariant minValue() const;
    QVariant maxValue() const;
    QVariant minWarningValue() const;
    QVariant maxWarningValue() const;
    // Write a limit from a QVariant converted for the item's type (a QVector2D becomes a range for
    // range items); a value of another kind is refused with an error naming the item.
    void setMinValue(const QVariant& value);
    void setMaxValue(const QVariant& value);
    // The warning limits are converted as for no item type (numbers, plain vectors).
    void setMinWarningValue(const QVariant& value);
    void setMaxWarningValue(const QVariant& value);
    // Replace a limit by a clone of the argument; a path value makes it follow another parameter.
    void setMinTarnValue(const TarnValueBase& value);
    void setMaxTarnValue(const TarnValueBase& value);
    void setMinWarningTarnValue(const TarnValueBase& value);
    void setMaxWarningTarnValue(const TarnValueBase& value);
    TarnValueBase* minTarnValue() const { return mMinTarnValue.get(); }
    TarnValueBase* maxTarnValue() const { return mMaxTarnValue.get(); }
    TarnValueBase* minWarningTarnValue() const { return mMinWarningTarnValue.get(); }
    TarnValueBase* maxWarningTarnValue() const { return mMaxWarningTarnValue.get(); }

    // The unit also sets the postfix (postfixChanged when its text changes).
    void setParameterUnit(slicer::SlicerParameterUnit unit);
    slicer::SlicerParameterUnit parameterUnit() const { return mUnitConverter.parameterUnit(); }
    void setParameterType(slicer::SlicerParameterType type) { mParameterType = type; }
    slicer::SlicerParameterType parameterType() const { return mParameterType; }
    void setValueClampMode(PropertyValueClampMode mode) { mValueClampMode = mode; }
    PropertyValueClampMode valueClampMode() const { return mValueClampMode; }
    // -1 shows and takes the value with the opposite sign; 0 is refused (the inverter stays).
    void setInverted(double inverter);
    const UnitConverter<double>& unitConverter() const { return mUnitConverter; }

    QVariant underlyingValue() const { return value(); }
    void setUnderlyingValue(const QVariant& value) { setValue(value); }

    // Makes the four limit objects of the item's type with their initial limits.
    void initMinMaxBindings();
    // Releases the four limit objects and makes four constants of T holding T's zero value (the
    // empty range for the range kinds).
    template <typename T> void initMinMaxBinding();

Q_SIGNALS:
    void editableChanged(bool value);
    void warningStateChanged(bool value);
    void rangeNoteChanged();

protected:
    // Numbers are brought to the item's own kind first (float for the decimal kinds, a whole number
    // cut toward zero for Int), so a control's whole number reaches a float item as a float.
    heterogenous_value nativeValueOf(const QVariant& value) const override;

private:
    // The typed number into the value, limited by the clamp mode; a finite one that had to be
    // limited is refused instead when `refuseOutside` is set. Whether it was limited or refused.
    bool update(const QVariant& value, int componentIndex, bool refuseOutside);
    bool updateFloat(float typed, int componentIndex, int components, bool refuseOutside);
    bool updateInt(float typed, bool refuseOutside);
    // The number of components of the item's kind: 1, 2 or 3; 0 for kinds without typed input.
    int componentCount() const;
    // The component's limits in native units; an open end is the largest number of the kind.
    std::pair<double, double> limitsOf(int componentIndex) const;
    void setRangeNote(const QString& note);
    // The limit read as a float (component `componentIndex` of vector limits); 0 when unreadable.
    static float floatLimit(const TarnValueBase* limit, int componentIndex, int components);
    void writeLimit(
        std::unique_ptr<TarnValueBase>& limit, const QVariant& value, PropertyItemType conversion, const char* what);

    double mStepSmall = 1.0;
    double mStepLarge = 10.0;
    int mDecimalPlaces = 2;
    bool mEditable = true;
    bool mWarningState = false;
    QString mRangeNote;
    NumericSyntaxValidator mValidator;
    UnitConverter<double> mUnitConverter;
    slicer::SlicerParameterType mParameterType = slicer::SlicerParameterType::Length;
    PropertyValueClampMode mValueClampMode = PropertyValueClampMode::Clamp;
    std::unique_ptr<TarnValueBase> mMinTarnValue;
    std::unique_ptr<TarnValueBase> mMaxTarnValue;
    std::unique_ptr<TarnValueBase> mMinWarningTarnValue;
    std::unique_ptr<TarnValueBase> mMaxWarningTarnValue;
};

} // namespace tarn::app
