/*
 * Keeps one editable value in step between the control that shows it, the item's own source object
 * and an optional bound target. A write arrives as a QVariant, is turned into a native value,
 * checked for finiteness and kind, stored in the source and then pushed to the target; signals
 * follow only after both steps succeeded. Pulling goes the other way, from target to source, and
 * skips the read-only check. The default lives in a separate object, and comparing it with the
 * current value decides whether a reset is offered. The item's type picks the native kind of
 * source and default at construction, and later writes must match that kind.
 */
#include "tarnAppCore/propertyItems/PropertyItem.h"

#include <cmath>
#include <limits>
#include <typeinfo>

#include <QMetaEnum>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <spdlog/spdlog.h>

#include "core/DynamicArray.h"
#include "reflection/ScalarRange.h"
#include "reflection/TypeName.h"
#include "slicer/parameters/DrawingGroup.h"
#include "slicer/parameters/HeightRange.h"
#include "slicer/parameters/SlicerValues.h"
#include "tarnAppCore/propertyItems/QVariantHelper.h"
#include "tarnAppCore/qmlModels/ShownDescription.h"

namespace tarn::app {

namespace {

// The largest finite float rather than infinity, because infinity would fail the finiteness check
// that every write passes through.
constexpr float EmptyRangeBound = std::numeric_limits<float>::max();

// Whether every float of the value is finite (values without floats are).
bool finite(const heterogenous_value& value)
{
    // One bad component condemns the whole value: a vec3 of (1, NaN, 3) is refused entirely, not
    // stored in part. A new float-carrying kind needs its own branch here, otherwise it falls
    // through to the final return and counts as finite.
    if (const auto* v = value.get<float>())
        return std::isfinite(*v);
    if (const auto* v = value.get<double>())
        return std::isfinite(*v);
    if (const auto* v = value.get<glm::vec2>())
        return std::isfinite(v->x) && std::isfinite(v->y);
    if (const auto* v = value.get<glm::vec3>())
        return std::isfinite(v->x) && std::isfinite(v->y) && std::isfinite(v->z);
    if (const auto* v = value.get<glm::vec4>())
        return std::isfinite(v->x) && std::isfinite(v->y) && std::isfinite(v->z) && std::isfinite(v->w);
    if (const auto* v = value.get<ScalarRange<float>>())
        return std::isfinite(v->min) && std::isfinite(v->max);
    if (const auto* v = value.get<slicer::HeightRange<float>>())
        return std::isfinite(v->bottom) && std::isfinite(v->top);
    return true;
}

std::string kindOf(const heterogenous_value& value)
{
    // An empty value has no meaningful type name to report, so it is named in words for the log.
    return value.has_value() ? demangle(value.type().name()) : std::string("nothing");
}

} // namespace

PropertyItem::PropertyItem(PropertyItemType type, QObject* parent)
    : QObject(parent)
    , mType(type)
{
    // During construction of the base this virtual call runs the base version, even when a derived
    // class overrides it. A derived class that wants another source must install it from its own
    // constructor.
    initBindingSource();
}

PropertyItem::~PropertyItem() = default;

QVariant PropertyItem::value() const
{
    return QVariantHelper::toVariant(mValueBinding.sourceValue());
}

QVariant PropertyItem::defaultValue() const
{
    if (!mDefaultTarnValue)
        return {};
    return QVariantHelper::toVariant(mDefaultTarnValue->value());
}

void PropertyItem::setValue(const QVariant& value)
{
    // Equality is tested first, so writing back the current value to a read-only item returns
    // quietly without logging a refusal.
    if (this->value() == value || refusesNewValue())
        return;
    if (!writeSourceValue(nativeValueOf(value)))
        return;
    Q_EMIT valueChanged(value);
    updateResetAllowed();
}

void PropertyItem::setDefaultValue(const QVariant& value)
{
    if (defaultValue() == value)
        return;
    if (!mDefaultTarnValue) {
        spdlog::error("Property item {}: it has no default value object to take a default", describe());
        return;
    }
    // The default has no read-only check and no target; only finiteness and kind can refuse it.
    if (!writeInto(*mDefaultTarnValue, nativeValueOf(value), "default value"))
        return;
    Q_EMIT defaultValueChanged(value);
    updateResetAllowed();
}

bool PropertyItem::validateValue(const QVariant&)
{
    return true;
}

QString PropertyItem::postfix() const
{
    return mPostfix;
}

void PropertyItem::initBindingSource()
{
    // The kind chosen for each type is a contract with the conversion in nativeValueOf: AbsRel
    // stores a double while Decimal stores a float, and a value of the wrong kind is refused on
    // writing.
    switch (mType) {
    case PropertyItemType::Bool:
        installConstants(new TarnConstValue<bool>(false), new TarnConstValue<bool>(false));
        break;
    case PropertyItemType::AbsRel:
        installConstants(new TarnConstValue<double>(0.0), new TarnConstValue<double>(0.0));
        break;
    case PropertyItemType::Color:
        installConstants(
            new TarnConstValue<glm::vec4>(glm::vec4(0.0F)), new TarnConstValue<glm::vec4>(glm::vec4(0.0F)));
        break;
    case PropertyItemType::Decimal:
    case PropertyItemType::DecimalSlider:
        installConstants(new TarnConstValue<float>(0.0F), new TarnConstValue<float>(0.0F));
        break;
    case PropertyItemType::DrawingOrder:
        initBinding<DynamicArray<slicer::DrawingGroup>>();
        break;
    case PropertyItemType::EditableText:
    case PropertyItemType::StringChoices:
    case PropertyItemType::Font:
    case PropertyItemType::KeyInput:
    case PropertyItemType::Label:
    case PropertyItemType::Text:
        initBinding<std::string>();
        break;
    case PropertyItemType::Choices:
    case PropertyItemType::Image:
    case PropertyItemType::Int:
    case PropertyItemType::ObjectPicker:
    case PropertyItemType::VerticalSpacer:
        installConstants(new TarnConstValue<int>(0), new TarnConstValue<int>(0));
        break;
    case PropertyItemType::HeightRange:
    case PropertyItemType::HeightRangeSlider: {
        // The lower bound lies above the upper one, which marks the range as empty until real
        // bounds are stored. The braces around this case keep the constant's scope from reaching
        // the labels below, which C++ would not let the switch jump to.
        const slicer::HeightRange<float> empty(EmptyRangeBound, -EmptyRangeBound);
        installConstants(new TarnConstValue<slicer::HeightRange<float>>(empty),
            new TarnConstValue<slicer::HeightRange<float>>(empty));
        break;
    }
    case PropertyItemType::ScalarRange:
    case PropertyItemType::ScalarRangeSlider: {
        const ScalarRange<float> empty {EmptyRangeBound, -EmptyRangeBound};
        installConstants(new TarnConstValue<ScalarRange<float>>(empty), new TarnConstValue<ScalarRange<float>>(empty));
        break;
    }
    case PropertyItemType::Vector2:
        installConstants(
            new TarnConstValue<glm::vec2>(glm::vec2(0.0F)), new TarnConstValue<glm::vec2>(glm::vec2(0.0F)));
        break;
    case PropertyItemType::Vector3:
        installConstants(
            new TarnConstValue<glm::vec3>(glm::vec3(0.0F)), new TarnConstValue<glm::vec3>(glm::vec3(0.0F)));
        break;
    // These types leave the constructor with neither source nor default, so a source must be
    // installed before value() is read.
    case PropertyItemType::None:
    case PropertyItemType::Action:
    case PropertyItemType::Category:
    case PropertyItemType::EnumChoices:
    case PropertyItemType::Numeric:
    case PropertyItemType::RaftEditor:
        break;
    }
}

QVariant PropertyItem::displayValue(int) const
{
    return value();
}

void PropertyItem::resetValue()
{
    const QVariant fallback = defaultValue();
    if (value() != fallback)
        setValue(fallback);
}

void PropertyItem::emitValueChanged()
{
    Q_EMIT valueChanged(value());
}

void PropertyItem::setId(const QString& id)
{
    if (mId != id)
        mId = id;
}

void PropertyItem::setCategory(const QString& category)
{
    if (mCategory == category)
        return;
    mCategory = category;
    Q_EMIT categoryChanged(mCategory);
}

void PropertyItem::setName(const QString& name)
{
    if (mName == name)
        return;
    mName = name;
    Q_EMIT nameChanged(mName);
}

void PropertyItem::setViewName(const QString& viewName)
{
    if (mViewName == viewName)
        return;
    mViewName = viewName;
    Q_EMIT viewNameChanged(mViewName);
}

void PropertyItem::setPostfix(const QString& postfix)
{
    if (mPostfix == postfix)
        return;
    mPostfix = postfix;
    Q_EMIT postfixChanged(mPostfix);
}

QString PropertyItem::shownToolTip() const
{
    return shownDescription(mToolTip);
}

void PropertyItem::setToolTip(const QString& toolTip)
{
    if (mToolTip == toolTip)
        return;
    mToolTip = toolTip;
    Q_EMIT toolTipChanged(mToolTip);
}

void PropertyItem::setEnabled(bool enabled)
{
    if (mEnabled == enabled)
        return;
    mEnabled = enabled;
    Q_EMIT enabledChanged(mEnabled);
}

void PropertyItem::setReadOnly(bool readOnly)
{
    if (mReadOnly == readOnly)
        return;
    mReadOnly = readOnly;
    Q_EMIT readOnlyChanged(mReadOnly);
}

bool PropertyItem::refusesNewValue() const
{
    if (!mReadOnly)
        return false;
    spdlog::info("Property item {} is read-only: the new value is refused", describe());
    return true;
}

void PropertyItem::setActive(bool active)
{
    if (mActive == active)
        return;
    mActive = active;
    Q_EMIT activeChanged(mActive);
}

void PropertyItem::setVisible(bool visible)
{
    if (mVisible == visible)
        return;
    mVisible = visible;
    Q_EMIT visibleChanged(mVisible);
}

void PropertyItem::setResetAllowed(bool resetAllowed)
{
    if (mResetAllowed == resetAllowed)
        return;
    mResetAllowed = resetAllowed;
    Q_EMIT resetAllowedChanged(mResetAllowed);
}

void PropertyItem::setDefaultTarnValue(const TarnValueBase& value)
{
    // The clone is made before the old default is released, so passing the item's own default
    // object works. Nothing is emitted and resetAllowed stays as it was.
    mDefaultTarnValue.reset(value.clone());
}

void PropertyItem::updateSourceValue(bool force)
{
    // The binding reports true when the pull left the source as it was, hence the negation below.
    const bool unchanged = mValueBinding.updateSource();
    if (!unchanged || force)
        Q_EMIT valueChanged(value());
}

void PropertyItem::copyPresentationData(PropertyItem* other) const
{
    if (other == nullptr || other == this)
        return;
    other->setId(mId);
    other->setCategory(mCategory);
    other->setName(mName);
    other->setViewName(mViewName);
    // Goes through the virtual getter, so a unit text computed by a derived class is copied rather
    // than the stored one.
    other->setPostfix(postfix());
    other->setToolTip(mToolTip);
    // Announces the new default to listeners of the other item; the replacement of the default
    // object further down emits nothing.
    other->setDefaultValue(defaultValue());
    other->mValueBinding = mValueBinding;
    other->mDefaultTarnValue.reset(mDefaultTarnValue ? mDefaultTarnValue->clone() : nullptr);
}

heterogenous_value PropertyItem::nativeValueOf(const QVariant& value) const
{
    return QVariantHelper::toValue(value, mType);
}

bool PropertyItem::writeSourceValue(const heterogenous_value& value)
{
    // Repeated here because derived classes can call this directly without passing through
    // setValue.
    if (refusesNewValue())
        return false;
    TarnValueBase* source = mValueBinding.source();
    if (source == nullptr) {
        spdlog::error("Property item {}: it has no value object to take a value", describe());
        return false;
    }
    // Remembered because the source is written before the target has accepted the value.
    const heterogenous_value before = source->value();
    if (!writeInto(*source, value, "value"))
        return false;
    try {
        // A failed push must not leave source and target apart, so the catch below puts the old
        // value back and the caller, seeing false, emits no signal.
        mValueBinding.updateTarget();
    } catch (const std::bad_any_cast&) {
        // The bound parameter is of another kind: the item keeps the value the parameter has.
        source->setValue(before);
        spdlog::error("Property item {}: its bound parameter does not take a value of kind {}; nothing is stored",
            describe(), kindOf(value));
        return false;
    }
    return true;
}

bool PropertyItem::writeInto(TarnValueBase& object, const heterogenous_value& value, const char* what)
{
    // Checked before the object is touched, so a refused value leaves it unchanged.
    if (!finite(value)) {
        spdlog::error("Property item {}: a {} that is not a finite number is not stored", describe(), what);
        return false;
    }
    try {
        object.setValue(value);
    } catch (const std::bad_any_cast&) {
        spdlog::error("Property item {}: a {} of kind {} does not fit the item's kind {}; nothing is stored",
            describe(), what, kindOf(value), kindOf(object.value()));
        return false;
    }
    return true;
}

void PropertyItem::updateResetAllowed()
{
    // Compares the forms QML sees, not the native values.
    setResetAllowed(value() != defaultValue());
}

void PropertyItem::installConstants(TarnValueBase* source, TarnValueBase* defaultValue)
{
    // The target is cloned before the assignment replaces the old binding, so a target set earlier
    // survives a change of source.
    mValueBinding = TarnBinding(source, mValueBinding.target() != nullptr ? mValueBinding.target()->clone() : nullptr);
    // With a target present, its value overrides the initial constant; the constant counts only
    // while there is no target.
    mValueBinding.updateSource();
    mDefaultTarnValue.reset(defaultValue);
}

std::string PropertyItem::describe() const
{
    if (!mName.isEmpty())
        return "\"" + mName.toStdString() + "\"";
    if (!mViewName.isEmpty())
        return "\"" + mViewName.toStdString() + "\"";
    // valueToKey returns null for a number that is no enumerator, hence the fallback. An unnamed
    // Bool item reads "of type Bool".
    const char* typeName = QMetaEnum::fromType<PropertyItemType>().valueToKey(static_cast<int>(mType));
    return std::string("of type ") + (typeName != nullptr ? typeName : "?");
}

} // namespace tarn::app
