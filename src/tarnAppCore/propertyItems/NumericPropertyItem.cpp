/*
 * Turns numbers typed in display units into native values and holds them to the item's limits.
 * Typed input enters through update, which picks the float or the int path by item type; that path
 * converts the unit, applies the clamp mode, sets the range note and hands the result to setValue.
 * The limits are native values in holders created by the constructor for the item's type, so
 * comparisons happen after conversion and only shown texts are converted back. The largest float
 * and the ends of int stand for "no limit" and bypass the unit conversion.
 */
#include "tarnAppCore/propertyItems/NumericPropertyItem.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include <QVector2D>
#include <QVector3D>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <spdlog/spdlog.h>

#include "reflection/ScalarRange.h"
#include "slicer/parameters/HeightRange.h"
#include "slicer/parameters/ParameterUnits.h"
#include "tarnAppCore/propertyItems/QVariantHelper.h"
#include "tarnAppCore/propertyItems/RangeNote.h"

namespace tarn::app {

namespace {

constexpr float FloatMax = std::numeric_limits<float>::max();
constexpr std::int64_t IntMax = std::numeric_limits<int>::max();
constexpr std::int64_t IntMin = std::numeric_limits<int>::lowest();

// The start value of a limit holder. The two range types get FloatMax first and -FloatMax second,
// an inverted pair that stands for the empty range; numbers and the glm vectors get 0 throughout.
template <typename T> T zeroOf()
{
    if constexpr (std::is_same_v<T, ScalarRange<float>>)
        return ScalarRange<float> {FloatMax, -FloatMax};
    else if constexpr (std::is_same_v<T, slicer::HeightRange<float>>)
        return slicer::HeightRange<float>(FloatMax, -FloatMax);
    else if constexpr (std::is_arithmetic_v<T>)
        return T(0);
    else
        return T(0.0F);
}

// Text and bool are not plain numbers here, so nativeValueOf leaves them to the base class.
bool isPlainNumber(const QVariant& value)
{
    switch (value.userType()) {
    case QMetaType::Int:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

// A finite double cut toward zero into the range of int.
std::int64_t toIntSaturated(double value)
{
    // NaN is caught first because std::clamp would pass it through, and converting it to an
    // integer is undefined. Otherwise -2.7 gives -2, 3e9 gives 2147483647, and an infinity gives
    // the matching end of int.
    if (std::isnan(value))
        return 0;
    return std::clamp<double>(std::trunc(value), double(IntMin), double(IntMax));
}

// Applies the clamp mode to x within [lo, hi]; whether x had to be limited. `nearlyHi` tells
// whether a value counts as hi for WrapExclusive.
template <typename T, typename NearlyHi>
bool applyClampMode(PropertyValueClampMode mode, T& x, T lo, T hi, NearlyHi nearlyHi)
{
    // The result means "limited", not "changed": a value that wrapped into the range returns
    // false, so callers show no range note for it and do not refuse it.
    switch (mode) {
    case PropertyValueClampMode::Clamp:
        if (x < lo) {
            x = lo;
            return true;
        }
        if (x > hi) {
            x = hi;
            return true;
        }
        return false;
    case PropertyValueClampMode::Wrap:
    case PropertyValueClampMode::WrapExclusive: {
        if (x < lo) {
            // The overshoot is carried in from the other end, once only. In 0 to 360, -10 becomes
            // 360 - 10 = 350, while -400 becomes -40, still below the range, and therefore ends at
            // 0 as a limited value.
            const T wrapped = hi - (lo - x);
            if (wrapped < lo) {
                x = lo;
                return true;
            }
            x = wrapped;
        } else if (x > hi) {
            // In 0 to 360, 370 becomes 10; 730 becomes 370, still too large, and ends at 360 as a
            // limited value.
            const T wrapped = x - hi + lo;
            if (wrapped > hi) {
                x = hi;
                return true;
            }
            x = wrapped;
        }
        // The upper end counts as the lower one here, whether it was typed or reached by wrapping:
        // in 0 to 360 both 360 and 720 give 0.
        if (mode == PropertyValueClampMode::WrapExclusive && nearlyHi(x))
            x = lo;
        return false;
    }
    }
    return false;
}

} // namespace

NumericPropertyItem::NumericPropertyItem(PropertyItemType type, QObject* parent)
    : PropertyItem(type, parent)
    , mValidator(this)
{
    // The base constructor has already set type(), which chooses the kind of limit holders made
    // here.
    initMinMaxBindings();
    setParameterUnit(slicer::SlicerParameterUnit::None);
}

NumericPropertyItem::~NumericPropertyItem() = default;

QString NumericPropertyItem::postfix() const
{
    return QString::fromStdString(slicer::SlicerParameterUnitToPostfix(mUnitConverter.parameterUnit()));
}

void NumericPropertyItem::setEditable(bool editable)
{
    if (mEditable == editable)
        return;
    mEditable = editable;
    Q_EMIT editableChanged(mEditable);
}

QVariant NumericPropertyItem::validator() const
{
    // The validator is a member of the item, so the pointer handed out is valid only as long as
    // the item lives.
    return QVariant::fromValue(static_cast<QObject*>(const_cast<NumericSyntaxValidator*>(&mValidator)));
}

QVariant NumericPropertyItem::minValue() const
{
    // An item type without limit holders answers with an invalid variant, as do the three getters
    // below.
    return mMinTarnValue ? QVariantHelper::toVariant(mMinTarnValue->value()) : QVariant();
}

QVariant NumericPropertyItem::maxValue() const
{
    return mMaxTarnValue ? QVariantHelper::toVariant(mMaxTarnValue->value()) : QVariant();
}

QVariant NumericPropertyItem::minWarningValue() const
{
    return mMinWarningTarnValue ? QVariantHelper::toVariant(mMinWarningTarnValue->value()) : QVariant();
}

QVariant NumericPropertyItem::maxWarningValue() const
{
    return mMaxWarningTarnValue ? QVariantHelper::toVariant(mMaxWarningTarnValue->value()) : QVariant();
}

void NumericPropertyItem::setMinValue(const QVariant& value)
{
    writeLimit(mMinTarnValue, value, type(), "lower limit");
}

void NumericPropertyItem::setMaxValue(const QVariant& value)
{
    writeLimit(mMaxTarnValue, value, type(), "upper limit");
}

void NumericPropertyItem::setMinWarningValue(const QVariant& value)
{
    // PropertyItemType::None makes writeLimit convert through QVariantHelper instead of by the
    // item's own type, unlike the two hard limits above.
    writeLimit(mMinWarningTarnValue, value, PropertyItemType::None, "lower warning limit");
}

void NumericPropertyItem::setMaxWarningValue(const QVariant& value)
{
    writeLimit(mMaxWarningTarnValue, value, PropertyItemType::None, "upper warning limit");
}

void NumericPropertyItem::setMinTarnValue(const TarnValueBase& value)
{
    // This replaces the holder itself with a clone that the item owns, whereas setMinValue writes
    // into the holder already there.
    mMinTarnValue.reset(value.clone());
}

void NumericPropertyItem::setMaxTarnValue(const TarnValueBase& value)
{
    mMaxTarnValue.reset(value.clone());
}

void NumericPropertyItem::setMinWarningTarnValue(const TarnValueBase& value)
{
    mMinWarningTarnValue.reset(value.clone());
}

void NumericPropertyItem::setMaxWarningTarnValue(const TarnValueBase& value)
{
    mMaxWarningTarnValue.reset(value.clone());
}

void NumericPropertyItem::setParameterUnit(slicer::SlicerParameterUnit unit)
{
    // The converter comes first because postfix() derives its text from the converter's unit, not
    // from the text given to setPostfix.
    mUnitConverter.setParameterUnit(unit);
    setPostfix(QString::fromStdString(slicer::SlicerParameterUnitToPostfix(unit)));
}

void NumericPropertyItem::setInverted(double inverter)
{
    // A refused inverter leaves the earlier one in force. The sign matters beyond the conversion:
    // a negative inverter also swaps the open ends of typed input and the order of the shown
    // limits.
    if (inverter == 0.0 || !std::isfinite(inverter)) {
        spdlog::error("Property item {}: the inverter {} is refused", describe(), inverter);
        return;
    }
    mUnitConverter.setInverter(inverter);
}

template <typename T> void NumericPropertyItem::initMinMaxBinding()
{
    // The holders fix the value type of the limits, so all four are created together with the same
    // type.
    mMinTarnValue = std::make_unique<TarnConstValue<T>>(zeroOf<T>());
    mMaxTarnValue = std::make_unique<TarnConstValue<T>>(zeroOf<T>());
    mMinWarningTarnValue = std::make_unique<TarnConstValue<T>>(zeroOf<T>());
    mMaxWarningTarnValue = std::make_unique<TarnConstValue<T>>(zeroOf<T>());
}

// The template is defined in this source file, so other sources can link only against the types
// listed here; a new limit type needs its own line.
template void NumericPropertyItem::initMinMaxBinding<float>();
template void NumericPropertyItem::initMinMaxBinding<int>();
template void NumericPropertyItem::initMinMaxBinding<ScalarRange<float>>();
template void NumericPropertyItem::initMinMaxBinding<slicer::HeightRange<float>>();
template void NumericPropertyItem::initMinMaxBinding<glm::vec2>();
template void NumericPropertyItem::initMinMaxBinding<glm::vec3>();
template void NumericPropertyItem::initMinMaxBinding<glm::vec4>();

void NumericPropertyItem::initMinMaxBindings()
{
    // Opens the two hard limits as wide as the type allows. It writes through the holders, so
    // initMinMaxBinding must have run before it; the warning limits keep their start value.
    const auto limits = [this](auto low, auto high) {
        mMinTarnValue->setValue(heterogenous_value(low));
        mMaxTarnValue->setValue(heterogenous_value(high));
    };
    switch (type()) {
    case PropertyItemType::Decimal:
        initMinMaxBinding<float>();
        limits(-FloatMax, FloatMax);
        break;
    case PropertyItemType::Int:
        initMinMaxBinding<int>();
        limits(std::numeric_limits<int>::lowest(), std::numeric_limits<int>::max());
        break;
    case PropertyItemType::HeightRange:
    case PropertyItemType::HeightRangeSlider:
        initMinMaxBinding<slicer::HeightRange<float>>();
        limits(slicer::HeightRange<float>(-FloatMax, -FloatMax), slicer::HeightRange<float>(FloatMax, FloatMax));
        break;
    case PropertyItemType::ScalarRange:
    case PropertyItemType::ScalarRangeSlider:
        initMinMaxBinding<ScalarRange<float>>();
        limits(ScalarRange<float> {-FloatMax, -FloatMax}, ScalarRange<float> {FloatMax, FloatMax});
        break;
    case PropertyItemType::Vector2:
        initMinMaxBinding<glm::vec2>();
        limits(glm::vec2(-FloatMax), glm::vec2(FloatMax));
        break;
    case PropertyItemType::Vector3:
        initMinMaxBinding<glm::vec3>();
        limits(glm::vec3(-FloatMax), glm::vec3(FloatMax));
        break;
    // The slider keeps 0 for both limits until they are set, as there is no natural width for its
    // track.
    case PropertyItemType::DecimalSlider:
        initMinMaxBinding<float>();
        break;
    case PropertyItemType::Color:
        initMinMaxBinding<glm::vec4>();
        break;
    // This type and the ones below create no holders, so their limits stay null and the getters
    // answer with invalid variants.
    case PropertyItemType::Numeric:
        spdlog::error("Not specialized Numeric PropertyItem type");
        break;
    case PropertyItemType::None:
        break;
    default:
        spdlog::error("Unrecognized Numeric PropertyItem type");
        break;
    }
}

// Stores the nearest permitted value for input outside the limits: in Clamp mode with limits 0 to
// 100, typing 150 stores 100 and returns true.
bool NumericPropertyItem::validateAndUpdateFromDisplayValue(QVariant value, int componentIndex)
{
    return update(value, componentIndex, false);
}

// Keeps the former value instead: in the same case 150 is not stored, yet the range note is set
// and true is returned.
bool NumericPropertyItem::takeTypedDisplayValue(QVariant value, int componentIndex)
{
    return update(value, componentIndex, true);
}

bool NumericPropertyItem::update(const QVariant& value, int componentIndex, bool refuseOutside)
{
    // Input to a locked item is dropped before anything changes, the range note included. True is
    // returned here and for NaN, although nothing was limited.
    if (!mEditable || readOnly())
        return true;
    const float typed = value.userType() == QMetaType::Float ? value.value<float>() : value.toFloat();
    if (std::isnan(typed))
        return true;
    switch (type()) {
    case PropertyItemType::Decimal:
        return updateFloat(typed, 0, 1, refuseOutside);
    case PropertyItemType::Int:
        return updateInt(typed, refuseOutside);
    case PropertyItemType::HeightRange:
    case PropertyItemType::HeightRangeSlider:
    case PropertyItemType::ScalarRange:
    case PropertyItemType::ScalarRangeSlider:
    case PropertyItemType::Vector2:
        return updateFloat(typed, componentIndex, 2, refuseOutside);
    case PropertyItemType::Vector3:
        return updateFloat(typed, componentIndex, 3, refuseOutside);
    // Types without typed input, such as DecimalSlider and Color, end here with nothing stored.
    default:
        return false;
    }
}

int NumericPropertyItem::componentCount() const
{
    switch (type()) {
    case PropertyItemType::Decimal:
    case PropertyItemType::Int:
        return 1;
    case PropertyItemType::HeightRange:
    case PropertyItemType::HeightRangeSlider:
    case PropertyItemType::ScalarRange:
    case PropertyItemType::ScalarRangeSlider:
    case PropertyItemType::Vector2:
        return 2;
    case PropertyItemType::Vector3:
        return 3;
    // Zero marks a type without editable components; limitsOf, rangeText and outsideRange test for
    // it. The counts must agree with those that update passes to updateFloat.
    default:
        return 0;
    }
}

std::pair<double, double> NumericPropertyItem::limitsOf(int componentIndex) const
{
    if (type() == PropertyItemType::Int) {
        const QVariant low = minValue();
        const QVariant high = maxValue();
        return {low.canConvert<int>() ? low.toInt() : 0, high.canConvert<int>() ? high.toInt() : 0};
    }
    const int components = componentCount();
    // A component that does not exist gets the widest range, so nothing finite lies outside it.
    if (components == 0 || componentIndex < 0 || componentIndex >= components)
        return {-double(FloatMax), double(FloatMax)};
    return {floatLimit(mMinTarnValue.get(), componentIndex, components),
            floatLimit(mMaxTarnValue.get(), componentIndex, components)};
}

QString NumericPropertyItem::rangeText(int componentIndex) const
{
    if (componentCount() == 0)
        return {};
    const auto [lo, hi] = limitsOf(componentIndex);
    const bool whole = type() == PropertyItemType::Int;
    // For ints the lower side counts as open at -2147483647 as well as at -2147483648, because the
    // negated largest int is the threshold.
    const double openEnd = whole ? double(IntMax) : double(FloatMax);
    const bool loOpen = lo <= -openEnd || (whole && lo <= double(IntMin));
    const bool hiOpen = hi >= openEnd;
    // An open end is not converted; its 0 is a mere filler, and the flag passed along with it
    // tells rangeNoteText so.
    double low = loOpen ? 0.0 : mUnitConverter.displayValue(lo);
    double high = hiOpen ? 0.0 : mUnitConverter.displayValue(hi);
    bool lowOpen = loOpen;
    bool highOpen = hiOpen;
    // An inverted item shows the upper native limit as its lowest number.
    if (mUnitConverter.inverter() < 0) {
        // With an inverter of -1 and no unit factor, native limits -5 and 10 convert to 5 and -10,
        // and the swap makes the note run from -10 to 5. The open flags must move with their
        // numbers.
        std::swap(low, high);
        std::swap(lowOpen, highOpen);
    }
    return rangeNoteText(low, lowOpen, high, highOpen, whole ? 0 : mDecimalPlaces, postfix());
}

bool NumericPropertyItem::outsideRange(int componentIndex) const
{
    const int components = componentCount();
    if (components == 0 || componentIndex < 0 || componentIndex >= components)
        return false;
    // Value and limits are both native, so no unit conversion is needed. This judges what is
    // stored now, which may lie outside when the limits were narrowed later: a stored 12 is
    // outside once the upper limit is 10.
    const auto [lo, hi] = limitsOf(componentIndex);
    const QVariant current = value();
    double stored = 0.0;
    if (components == 1)
        stored = current.toDouble();
    else if (components == 2 && current.canConvert<QVector2D>())
        stored = current.value<QVector2D>()[componentIndex];
    else if (components == 3 && current.canConvert<QVector3D>())
        stored = current.value<QVector3D>()[componentIndex];
    // The empty range and the open ends count as inside.
    if (std::fabs(stored) >= double(FloatMax))
        return false;
    return stored < lo || stored > hi;
}

void NumericPropertyItem::setRangeNote(const QString& note)
{
    if (note == mRangeNote)
        return;
    mRangeNote = note;
    Q_EMIT rangeNoteChanged();
}

float NumericPropertyItem::floatLimit(const TarnValueBase* limit, int componentIndex, int components)
{
    // A missing limit, or one that does not convert to the vector of this size, reads as 0 rather
    // than as open.
    if (limit == nullptr)
        return 0.0F;
    const QVariant value = QVariantHelper::toVariant(limit->value());
    if (components == 1)
        return value.toFloat();
    if (components == 2)
        return value.canConvert<QVector2D>() ? value.value<QVector2D>()[componentIndex] : 0.0F;
    return value.canConvert<QVector3D>() ? value.value<QVector3D>()[componentIndex] : 0.0F;
}

bool NumericPropertyItem::updateFloat(float typed, int componentIndex, int components, bool refuseOutside)
{
    // The index is checked before it reaches the operator[] of the Qt vectors, which does not
    // handle an index out of range.
    if (componentIndex < 0 || componentIndex >= components) {
        spdlog::error("Property item {}: there is no component {}", describe(), componentIndex);
        return false;
    }
    const float lo = floatLimit(mMinTarnValue.get(), componentIndex, components);
    const float hi = floatLimit(mMaxTarnValue.get(), componentIndex, components);
    // The open ends (an infinite input or the largest float itself) pass every unit unchanged; a
    // finite input whose conversion leaves the floats stays at the open end.
    const bool finite = std::fabs(typed) < FloatMax;
    // Starts at the open end on the typed side, which is where an infinite input stays; a finite
    // input replaces it below.
    float x = std::copysign(FloatMax, typed);
    if (finite) {
        const double native = mUnitConverter.nativeValue(static_cast<double>(typed));
        if (std::isnan(native))
            return true;
        // The clamp runs in double, before the cast, because converting a double beyond the float
        // range is undefined.
        x = static_cast<float>(std::clamp(native, -double(FloatMax), double(FloatMax)));
    } else if (mUnitConverter.inverter() < 0) {
        // On an inverted item the typed "+Infinity" means the native lower end, matching what the
        // display shows.
        x = -x;
    }
    const bool limited = applyClampMode(mValueClampMode, x, lo, hi, [hi](float v) {
        // The tolerance grows with the numbers and is at least one float epsilon. For an upper
        // limit of 360 it is about 0.000043, so the float just below 360, about 0.00003 away, also
        // counts as 360 and wraps.
        const float tolerance = std::max({std::fabs(v), 1.0F, std::fabs(hi)}) * std::numeric_limits<float>::epsilon();
        return v == hi || std::fabs(v - hi) < tolerance;
    });
    // The note is set before the refusal below, so a refused number still tells the user the
    // range; input within the limits clears it.
    setRangeNote(limited ? rangeText(componentIndex) : QString());
    // An infinite input is never refused: it asks for the end of the range and is stored as the
    // limit.
    if (limited && refuseOutside && finite)
        return true;
    if (components == 1) {
        setValue(QVariant(x));
    } else if (components == 2) {
        // Only the typed component changes; the others are read from the current value and written
        // back with it. If that value does not convert to the vector, they become 0.
        const QVariant current = value();
        QVector2D vector = current.canConvert<QVector2D>() ? current.value<QVector2D>() : QVector2D();
        vector[componentIndex] = x;
        setValue(QVariant(vector));
    } else {
        const QVariant current = value();
        QVector3D vector = current.canConvert<QVector3D>() ? current.value<QVector3D>() : QVector3D();
        vector[componentIndex] = x;
        setValue(QVariant(vector));
    }
    return limited;
}

bool NumericPropertyItem::updateInt(float typed, bool refuseOutside)
{
    const QVariant low = minValue();
    const QVariant high = maxValue();
    // The limits and the number are held in 64 bits so that the sums of the wrap modes cannot
    // overflow near the ends of int.
    const std::int64_t lo = low.canConvert<int>() ? low.toInt() : 0;
    const std::int64_t hi = high.canConvert<int>() ? high.toInt() : 0;
    // The open ends (an infinite input or one beyond the ints) pass every unit unchanged.
    const std::int64_t number = std::isinf(typed) ? (typed > 0 ? IntMax : IntMin) : toIntSaturated(typed);
    // Saturated input looks the same as infinity from here on: 3e9 becomes the largest int and is
    // treated as an open end.
    const bool finite = number != IntMax && number != IntMin;
    std::int64_t x = number;
    if (finite)
        x = toIntSaturated(mUnitConverter.nativeValue(static_cast<double>(number)));
    else if (mUnitConverter.inverter() < 0)
        x = number == IntMax ? IntMin : IntMax;
    const bool limited = applyClampMode(mValueClampMode, x, lo, hi, [hi](std::int64_t v) { return v == hi; });
    setRangeNote(limited ? rangeText(0) : QString());
    // As with floats, an open end is stored at the limit even when outside numbers are refused.
    if (limited && refuseOutside && finite)
        return true;
    setValue(QVariant(static_cast<int>(std::clamp(x, IntMin, IntMax))));
    return limited;
}

QVariant NumericPropertyItem::displayValue(int) const
{
    // The component index plays no part here; the value is read as one number.
    return QVariant(mUnitConverter.displayValue(value().toDouble()));
}

heterogenous_value NumericPropertyItem::nativeValueOf(const QVariant& value) const
{
    if (isPlainNumber(value)) {
        switch (type()) {
        case PropertyItemType::Decimal:
        case PropertyItemType::DecimalSlider:
            return heterogenous_value(static_cast<float>(value.toDouble()));
        case PropertyItemType::Int: {
            const double number = value.toDouble();
            if (!std::isfinite(number))
                return heterogenous_value(static_cast<float>(number));
            return heterogenous_value(static_cast<int>(toIntSaturated(number)));
        }
        default:
            break;
        }
    }
    // Non-numeric variants and the remaining item types take the base class's conversion.
    return PropertyItem::nativeValueOf(value);
}

void NumericPropertyItem::writeLimit(
    std::unique_ptr<TarnValueBase>& limit, const QVariant& value, PropertyItemType conversion, const char* what)
{
    // Types such as None and Numeric have no holders, so the write is logged and dropped.
    if (!limit) {
        spdlog::error("Property item {}: it has no {} to write", describe(), what);
        return;
    }
    // The hard limits pass the item's own type and so get the same conversion as its value: for an
    // Int item a limit of 7.9 becomes 7.
    const heterogenous_value native
        = conversion == type() ? nativeValueOf(value) : QVariantHelper::toValue(value, conversion);
    writeInto(*limit, native, what);
}

} // namespace tarn::app
