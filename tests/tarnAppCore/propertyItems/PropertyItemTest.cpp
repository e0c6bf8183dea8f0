/*
 * These tests pin down how a property item keeps its own source value in step with a bound target,
 * here the fields of a small reflected struct. A write is checked, compared with the item's own
 * value, passed on to the target and then announced, while a pull runs the other way and leaves
 * the reset state alone. Signal spies count announcements, so a silent change and a superfluous
 * signal both fail. The tests also cover initial values by type, refusal of unsuitable values and
 * copying one item's presentation to another.
 */
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include <QColor>
#include <QSignalSpy>
#include <QVector2D>
#include <QVector3D>

#include "reflection/TarnConstValue.h"
#include "slicer/parameters/DrawingGroup.h"
#include "slicer/parameters/HeightRange.h"
#include "slicer/parameters/SlicerValues.h"
#include "tarnAppCore/propertyItems/PropertyItem.h"
#include "PropertyItemsTestSupport.h"

namespace tarn::app {
namespace {

using test::Largest;

using test::Bound;
using test::errorsHolding;

// A new item has its type's initial value as value and default, the documented flags and empty
// texts; the types without an initial value have no source.
TEST(PropertyItem, ANewItemHoldsTheInitialValueOfItsType)
{
    // Pairs an item type with the variant a new item must report both as its value and as its
    // default.
    struct Case {
        PropertyItemType type;
        QVariant value;
    };
    // The four range types start inverted, with the largest float as lower bound and its negative
    // as upper bound. Such a range contains nothing, and taking the minimum and maximum with a
    // first number x would give exactly x to x. AbsRel starts as a double, unlike Decimal, which
    // starts as a float.
    const Case cases[] = {
        {PropertyItemType::Bool, QVariant(false)},
        {PropertyItemType::AbsRel, QVariant(0.0)},
        {PropertyItemType::Color, QVariant(QColor::fromRgbF(0, 0, 0, 0))},
        {PropertyItemType::Decimal, QVariant(0.0F)},
        {PropertyItemType::DecimalSlider, QVariant(0.0F)},
        {PropertyItemType::EditableText, QVariant(QString())},
        {PropertyItemType::Choices, QVariant(0)},
        {PropertyItemType::StringChoices, QVariant(QString())},
        {PropertyItemType::Font, QVariant(QString())},
        {PropertyItemType::Image, QVariant(0)},
        {PropertyItemType::Int, QVariant(0)},
        {PropertyItemType::KeyInput, QVariant(QString())},
        {PropertyItemType::Label, QVariant(QString())},
        {PropertyItemType::ObjectPicker, QVariant(0)},
        {PropertyItemType::HeightRange, QVariant(QVector2D(Largest, -Largest))},
        {PropertyItemType::HeightRangeSlider, QVariant(QVector2D(Largest, -Largest))},
        {PropertyItemType::ScalarRange, QVariant(QVector2D(Largest, -Largest))},
        {PropertyItemType::ScalarRangeSlider, QVariant(QVector2D(Largest, -Largest))},
        {PropertyItemType::Text, QVariant(QString())},
        {PropertyItemType::Vector2, QVariant(QVector2D(0, 0))},
        {PropertyItemType::Vector3, QVariant(QVector3D(0, 0, 0))},
        {PropertyItemType::VerticalSpacer, QVariant(0)},
    };
    for (const Case& c : cases) {
        PropertyItem item(c.type, nullptr);
        SCOPED_TRACE(static_cast<int>(c.type));
        EXPECT_EQ(item.type(), c.type);
        EXPECT_EQ(item.value(), c.value);
        // Comparing variants alone is too weak, because QVariant can treat numbers of different
        // types as equal, such as int 0 and float 0. The stored type is therefore compared as
        // well.
        EXPECT_EQ(item.value().userType(), c.value.userType());
        EXPECT_EQ(item.defaultValue(), c.value);
        EXPECT_FALSE(item.resetAllowed());
        EXPECT_TRUE(item.enabled());
        EXPECT_FALSE(item.active());
        EXPECT_TRUE(item.visible());
        EXPECT_TRUE(item.name().isEmpty() && item.viewName().isEmpty() && item.postfix().isEmpty() &&
                    item.toolTip().isEmpty() && item.category().isEmpty() && item.id().isEmpty());
    }
    // A drawing order holds an empty list of groups, which QML sees as no value.
    PropertyItem order(PropertyItemType::DrawingOrder, nullptr);
    // This type does have a source, so value() returns an invalid variant here instead of throwing
    // as it does for the types below.
    EXPECT_TRUE(order.valueBinding().sourceValue().holds<DynamicArray<slicer::DrawingGroup>>());
    EXPECT_FALSE(order.value().isValid());
    for (PropertyItemType type : {PropertyItemType::None, PropertyItemType::Action, PropertyItemType::Category,
                                  PropertyItemType::EnumChoices, PropertyItemType::Numeric,
                                  PropertyItemType::RaftEditor}) {
        PropertyItem item(type, nullptr);
        EXPECT_EQ(item.valueBinding().source(), nullptr);
        EXPECT_EQ(item.defaultTarnValue(), nullptr);
        // Without a source, value() throws but defaultValue() quietly returns an invalid variant.
        // Code that walks over mixed items has to skip these types before it asks for a value.
        EXPECT_THROW(item.value(), std::runtime_error);
        EXPECT_FALSE(item.defaultValue().isValid());
    }
}

// A write goes through the binding into the target and is announced with the variant as passed; an
// equal value writes and emits nothing; resetAllowed follows the distance from the default and a
// reset restores the default.
TEST(PropertyItem, WritesGoThroughTheBindingAndResetAllowedFollowsTheDefault)
{
    Bound bound;
    PropertyItem item(PropertyItemType::Decimal, nullptr);
    // The target refers to the struct by address and to the field by its reflected name. The
    // struct is declared before the item so that it outlives it.
    item.valueBinding().setTarget(TarnValue<Bound>(&bound, "width"));
    QSignalSpy values(&item, &PropertyItem::valueChanged);
    QSignalSpy resets(&item, &PropertyItem::resetAllowedChanged);

    // A double is passed to an item that stores floats. The target receives 0.1F, yet the signal
    // carries the original double 0.1, so a listener must not assume the stored type.
    item.setValue(QVariant(0.1));
    EXPECT_FLOAT_EQ(bound.width, 0.1F);
    ASSERT_EQ(values.count(), 1);
    EXPECT_EQ(values[0][0].userType(), QMetaType::Double) << "emitted as passed, not as stored";
    EXPECT_EQ(values[0][0].toDouble(), 0.1);
    EXPECT_TRUE(item.resetAllowed());
    ASSERT_EQ(resets.count(), 1);
    EXPECT_TRUE(resets[0][0].toBool());

    // The field is changed behind the item's back. The next write is compared with the item's own
    // 0.1F, not with the 7.0 in the target, so it counts as equal and the 7.0 stays.
    bound.width = 7.0F;
    item.setValue(QVariant(0.1F));
    EXPECT_EQ(bound.width, 7.0F) << "an equal value writes nothing";
    EXPECT_EQ(values.count(), 1);

    // The default is still the initial 0.0F. Resetting is a real change for the item, from 0.1 to
    // 0, and so it also overwrites the 7.0 in the target.
    item.resetValue();
    EXPECT_EQ(item.value(), QVariant(0.0F));
    EXPECT_EQ(bound.width, 0.0F);
    EXPECT_FALSE(item.resetAllowed());
    ASSERT_EQ(resets.count(), 2);
    EXPECT_FALSE(resets[1][0].toBool());
    item.resetValue();
    // The two announcements are the write of 0.1 and the first reset.
    EXPECT_EQ(values.count(), 2) << "a reset at the default changes nothing";

    QSignalSpy defaults(&item, &PropertyItem::defaultValueChanged);
    // The value is 0 at this point, so moving the default to 2.5 makes a reset possible although
    // the value itself did not change. Setting the same default again is silent.
    item.setDefaultValue(QVariant(2.5F));
    item.setDefaultValue(QVariant(2.5F));
    EXPECT_EQ(defaults.count(), 1);
    EXPECT_TRUE(item.resetAllowed());
}

// Pulling the target's value announces only a change unless forced; resetAllowed stays.
TEST(PropertyItem, UpdateSourceValuePullsTheTarget)
{
    Bound bound;
    PropertyItem item(PropertyItemType::Int, nullptr);
    item.valueBinding().setTarget(TarnValue<Bound>(&bound, "count"));
    // The first pull takes the item from its initial 0 to the struct's 3. The spy is created
    // afterwards so that this change is not counted.
    item.updateSourceValue(false);
    EXPECT_EQ(item.value(), QVariant(3));
    QSignalSpy values(&item, &PropertyItem::valueChanged);
    item.updateSourceValue(false);
    EXPECT_EQ(values.count(), 0);
    // Forcing announces the value 3 even though it is the same as before.
    item.updateSourceValue(true);
    ASSERT_EQ(values.count(), 1);
    EXPECT_EQ(values[0][0], QVariant(3));
    bound.count = 5;
    item.updateSourceValue(false);
    EXPECT_EQ(values.count(), 2);
    // The value is now 5 and the default 0, so a write of 5 would have allowed a reset. A pull
    // leaves the flag as it was.
    EXPECT_FALSE(item.resetAllowed()) << "not recomputed by a pull";
}

// The text setters announce changes only; id and category never announce anything.
TEST(PropertyItem, TextsAndFlagsAnnounceOnlyChanges)
{
    PropertyItem item(PropertyItemType::Text, nullptr);
    QSignalSpy names(&item, &PropertyItem::nameChanged);
    QSignalSpy views(&item, &PropertyItem::viewNameChanged);
    QSignalSpy postfixes(&item, &PropertyItem::postfixChanged);
    QSignalSpy tips(&item, &PropertyItem::toolTipChanged);
    QSignalSpy enabled(&item, &PropertyItem::enabledChanged);
    QSignalSpy visible(&item, &PropertyItem::visibleChanged);
    QSignalSpy active(&item, &PropertyItem::activeChanged);
    // The first round changes each property away from its initial state, for instance enabled from
    // true to false and active from false to true. The second round repeats the same values and
    // must add no signal, so each spy ends at one.
    for (int round = 0; round < 2; ++round) {
        item.setName("Layer.height");
        item.setViewName("Layer height");
        item.setPostfix("mm");
        item.setToolTip("How high");
        item.setEnabled(false);
        item.setVisible(false);
        item.setActive(true);
        item.setId("row");
        item.setCategory("Layers");
    }
    for (QSignalSpy* spy : {&names, &views, &postfixes, &tips, &enabled, &visible, &active})
        EXPECT_EQ(spy->count(), 1);
    EXPECT_EQ(names[0][0].toString(), "Layer.height");
    EXPECT_EQ(item.id(), "row");
    EXPECT_EQ(item.category(), "Layers");
    EXPECT_EQ(item.postfix(), "mm");
}

// A value of another kind, or a float that is not finite, is refused with an error that names the
// item; the item and its bound parameter keep their values.
TEST(PropertyItem, AValueOfTheWrongKindOrNotFiniteIsRefusedAndLogged)
{
    Bound bound;
    PropertyItem item(PropertyItemType::Decimal, nullptr);
    item.setName("Path.width");
    item.valueBinding().setTarget(TarnValue<Bound>(&bound, "width"));
    item.setValue(QVariant(1.5F));
    QSignalSpy values(&item, &PropertyItem::valueChanged);
    test::LogLines log;
    // The number 2 and the value true could be converted to a float but are refused all the same,
    // because a Decimal item takes floating-point variants only. NaN needs a check of its own: it
    // is unequal to every number, so a comparison with the old value would let it pass as a
    // change.
    const QVariant wrong[] = {QVariant(QStringLiteral("wide")), QVariant(2), QVariant(true),
                              QVariant(std::nan("")), QVariant(std::numeric_limits<double>::infinity())};
    for (const QVariant& value : wrong)
        item.setValue(value);
    EXPECT_EQ(errorsHolding(log, "\"Path.width\""), 5);
    EXPECT_EQ(values.count(), 0);
    EXPECT_EQ(item.value(), QVariant(1.5F));
    EXPECT_EQ(bound.width, 1.5F);

    // A bound parameter of another kind than the item keeps the item at its value.
    PropertyItem count(PropertyItemType::Decimal, nullptr);
    // This item has a view name but no name, and the error then quotes the view name.
    count.setViewName("Count");
    count.valueBinding().setTarget(TarnValue<Bound>(&bound, "count"));
    // The float suits the item but not the integer field behind it. The write must fail as a
    // whole: if the item took 2.0 while the field kept 3, the two would drift apart.
    count.setValue(QVariant(2.0F));
    EXPECT_EQ(errorsHolding(log, "\"Count\""), 1);
    EXPECT_EQ(count.value(), QVariant(0.0F));
    EXPECT_EQ(bound.count, 3);
}

// Another item takes the presentation, the default and a copy of the binding; the flags stay.
TEST(PropertyItem, CopyPresentationDataGivesTextsDefaultAndBinding)
{
    Bound bound;
    PropertyItem source(PropertyItemType::Decimal, nullptr);
    source.setId("id");
    source.setCategory("Paths");
    source.setName("Path.width");
    source.setViewName("Width");
    source.setPostfix("mm");
    source.setToolTip("tip");
    source.setDefaultValue(QVariant(0.45F));
    source.valueBinding().setTarget(TarnValue<Bound>(&bound, "width"));
    // The source is disabled so that the copy, which starts enabled, shows whether flags are
    // carried over.
    source.setEnabled(false);

    PropertyItem copy(PropertyItemType::Decimal, nullptr);
    QSignalSpy names(&copy, &PropertyItem::nameChanged);
    // The data flows from the object the method is called on into its argument.
    source.copyPresentationData(&copy);
    EXPECT_EQ(names.count(), 1);
    EXPECT_EQ(copy.id(), "id");
    EXPECT_EQ(copy.category(), "Paths");
    EXPECT_EQ(copy.viewName(), "Width");
    EXPECT_EQ(copy.postfix(), "mm");
    EXPECT_EQ(copy.toolTip(), "tip");
    EXPECT_EQ(copy.defaultValue(), QVariant(0.45F));
    EXPECT_TRUE(copy.enabled());
    // Each item has a target object of its own, so binding one of them anew cannot redirect the
    // other. Both targets still refer to the same field, which the write below shows.
    ASSERT_NE(copy.valueBinding().target(), source.valueBinding().target()) << "cloned";
    copy.setValue(QVariant(0.6F));
    EXPECT_FLOAT_EQ(bound.width, 0.6F) << "the copy writes to the same parameter";
}

// The general settings write through the item as a page item.
TEST(PropertyItem, ServesAsAGeneralSettingsPageItem)
{
    Bound bound;
    PropertyItem item(PropertyItemType::Int, nullptr);
    item.valueBinding().setTarget(TarnValue<Bound>(&bound, "count"));
    // The write is made through the base class reference, so it must reach the same checked path
    // into the binding as a direct call on the item.
    GeneralSettingsPageItem& pageItem = item;
    pageItem.setValue(QVariant(8));
    EXPECT_EQ(bound.count, 8);
    EXPECT_EQ(item.value(), QVariant(8));
}

} // namespace
} // namespace tarn::app
