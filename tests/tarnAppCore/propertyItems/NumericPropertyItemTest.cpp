/*
 * Follows a number typed into a field on its way to the stored value: it is converted from the
 * display unit, checked against the limits, then limited, wrapped, refused or stored. Two entry
 * points share that way and differ at a limit: validateAndUpdateFromDisplayValue stores the
 * nearest allowed number, while takeTypedDisplayValue keeps the old one and leaves a range note.
 * Both answer true when the input was not taken as it stood. The program's own route, setValue,
 * works in native units and is not held to the limits. The tests also cover bound values and
 * limits, sign inversion, NaN and the initial state of the kinds.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QVector2D>
#include <QVector3D>

#include "PropertyItemsTestSupport.h"
#include "slicer/parameters/HeightRange.h"
#include "slicer/parameters/ParameterUnits.h"
#include "tarnAppCore/propertyItems/DecimalPropertyItem.h"
#include "tarnAppCore/propertyItems/DecimalSliderPropertyItem.h"
#include "tarnAppCore/propertyItems/HeightRangePropertyItem.h"
#include "tarnAppCore/propertyItems/IntPropertyItem.h"
#include "tarnAppCore/propertyItems/ScalarRangePropertyItem.h"
#include "tarnAppCore/propertyItems/ScalarRangeSliderPropertyItem.h"
#include "tarnAppCore/propertyItems/Vector2PropertyItem.h"
#include "tarnAppCore/propertyItems/Vector3PropertyItem.h"

namespace tarn::app {
namespace {

using slicer::SlicerParameterUnit;
using test::Largest;
// Angles are held in radians, so this is the native form of 360 degrees.
constexpr double FullTurn = 6.283185307179586;
constexpr double Infinity = std::numeric_limits<double>::infinity();

// Gives the native radians for an angle in degrees, for example about 0.1745 for 10. The result is
// narrowed to float because decimal items hold floats, so that expected and stored values round
// alike.
float degrees(double value)
{
    return static_cast<float>(value * 0.017453292519943295);
}

// A decimal or int item with the clamp mode, the unit and the limits (native units).
std::unique_ptr<NumericPropertyItem> numberItem(
    PropertyItemType kind, PropertyValueClampMode mode, SlicerParameterUnit unit, double low, double high)
{
    std::unique_ptr<NumericPropertyItem> item;
    // A kind other than Int gets a decimal item.
    if (kind == PropertyItemType::Int)
        item = std::make_unique<IntPropertyItem>(nullptr);
    else
        item = std::make_unique<DecimalPropertyItem>(nullptr);
    item->setValueClampMode(mode);
    item->setParameterUnit(unit);
    // The limits are handed over in the item's own number type. The ends of the int range are
    // exact as doubles, and so is the largest float, so these casts lose nothing for the open
    // ends.
    if (kind == PropertyItemType::Int) {
        item->setMinValue(QVariant(static_cast<int>(low)));
        item->setMaxValue(QVariant(static_cast<int>(high)));
    } else {
        item->setMinValue(QVariant(static_cast<float>(low)));
        item->setMaxValue(QVariant(static_cast<float>(high)));
    }
    return item;
}

// Typed numbers in display units are converted, limited by the clamp mode and stored; the answer
// says whether the input had to be limited.
TEST(NumericPropertyItem, TypedNumbersAreConvertedLimitedAndStored)
{
    // typed is in the display unit, while low, high and stored are native. limited is the expected
    // answer of the call, and it stays false for a value that was merely wrapped, cut or mapped to
    // an open end.
    struct Case {
        const char* what;
        PropertyItemType kind;
        PropertyValueClampMode mode;
        SlicerParameterUnit unit;
        double low;
        double high;
        double typed;
        double stored;
        bool limited;
    };
    const auto Clamp = PropertyValueClampMode::Clamp;
    const auto Wrap = PropertyValueClampMode::Wrap;
    const auto Exclusive = PropertyValueClampMode::WrapExclusive;
    const auto Decimal = PropertyItemType::Decimal;
    const auto Int = PropertyItemType::Int;
    // Wrapping moves a number by one range length at most. With 0 to 360 degrees, 370 becomes 10
    // and -10 becomes 350, but 800 - 360 = 440 is still outside and ends at the maximum. Likewise
    // -3 in 0 to 10 becomes 7, while -30 becomes 0. Wrap keeps the maximum itself, WrapExclusive
    // turns it into the minimum. A mode outside the enumeration leaves 5 unlimited although the
    // maximum is 1.
    const Case cases[] = {
        {"a full turn is no turn", Decimal, Exclusive, SlicerParameterUnit::degree, 0, FullTurn, 360, 0, false},
        {"past a full turn wraps", Decimal, Exclusive, SlicerParameterUnit::degree, 0, FullTurn, 370, degrees(10), false},
        {"below zero wraps", Decimal, Exclusive, SlicerParameterUnit::degree, 0, FullTurn, -10, degrees(350), false},
        {"two turns are limited", Decimal, Exclusive, SlicerParameterUnit::degree, 0, FullTurn, 800, FullTurn, true},
        {"a full turn is kept", Decimal, Wrap, SlicerParameterUnit::degree, 0, FullTurn, 360, FullTurn, false},
        {"wrap from below", Decimal, Wrap, SlicerParameterUnit::None, 0, 10, -3, 7, false},
        {"too far below", Decimal, Wrap, SlicerParameterUnit::None, 0, 10, -30, 0, true},
        {"above", Int, Clamp, SlicerParameterUnit::None, 0, 100, 150, 100, true},
        {"below", Int, Clamp, SlicerParameterUnit::None, 0, 100, -5, 0, true},
        {"inside", Int, Clamp, SlicerParameterUnit::None, 0, 100, 50, 50, false},
        {"cut toward zero", Int, Clamp, SlicerParameterUnit::None, 0, 100, 99.9, 99, false},
        {"int wraps", Int, Wrap, SlicerParameterUnit::None, 0, 10, 13, 3, false},
        {"int max is min", Int, Exclusive, SlicerParameterUnit::None, 0, 10, 10, 0, false},
        {"int open end", Int, Clamp, SlicerParameterUnit::None, -2147483648.0, 2147483647.0, Infinity, 2147483647, false},
        {"int open low end", Int, Clamp, SlicerParameterUnit::None, -2147483648.0, 2147483647.0, -Infinity, -2147483648.0, false},
        {"int from cm", Int, Clamp, SlicerParameterUnit::cm, -2147483648.0, 2147483647.0, 3, 30, false},
        {"microns", Decimal, Clamp, SlicerParameterUnit::micron, 0, 1, 500, 0.5, false},
        {"too many microns", Decimal, Clamp, SlicerParameterUnit::micron, 0, 1, 2000, 1, true},
        {"decimal open end", Decimal, Clamp, SlicerParameterUnit::mm, -Largest, Largest, Infinity, Largest, false},
        {"open end in cm", Decimal, Clamp, SlicerParameterUnit::cm, -Largest, Largest, -Infinity, -Largest, false},
        {"open end in microns", Decimal, Clamp, SlicerParameterUnit::micron, -Largest, Largest, Infinity, Largest, false},
        {"int open end in microns", Int, Clamp, SlicerParameterUnit::micron, -2147483648.0, 2147483647.0, Infinity, 2147483647, false},
        {"beyond the floats", Decimal, Clamp, SlicerParameterUnit::meter3, -Largest, Largest, 1e38, Largest, false},
        {"no mode", Decimal, PropertyValueClampMode(7), SlicerParameterUnit::None, 0, 1, 5, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<NumericPropertyItem> item = numberItem(c.kind, c.mode, c.unit, c.low, c.high);
        // The int start value 1 is not the expected result of any int case, so an input that was
        // silently dropped would be noticed.
        item->setValue(c.kind == Int ? QVariant(1) : QVariant(0.5F));
        EXPECT_EQ(item->validateAndUpdateFromDisplayValue(QVariant(c.typed), 0), c.limited);
        // Ints must match exactly. Decimals get a tolerance that grows with the expected value,
        // since a fixed 1e-6 would mean nothing next to the largest float; near 0 it stays at
        // 1e-6.
        if (c.kind == Int)
            EXPECT_EQ(item->value(), QVariant(static_cast<int>(c.stored)));
        else
            EXPECT_NEAR(item->value().toFloat(), c.stored, 1e-6 * std::max(1.0, std::fabs(c.stored)));
    }
}

// A typed number outside the range is refused: the value stays, the note says which numbers the
// field takes; a step (arrows, wheel, buttons) stops at the limit and names the range too. An
// infinite number stands for the open end and takes the limit; a wrapping item wraps as before.
TEST(NumericPropertyItem, ATypedNumberOutsideTheRangeIsRefusedWithANote)
{
    // note is the expected text in display units, and an empty one means that no note appears.
    // refused can be true although stored has changed, as in the open end case.
    struct Case {
        const char* what;
        PropertyItemType kind;
        PropertyValueClampMode mode;
        SlicerParameterUnit unit;
        double low;
        double high;
        double typed;
        bool refused;
        double stored;
        const char* note;
    };
    const auto Clamp = PropertyValueClampMode::Clamp;
    const auto Int = PropertyItemType::Int;
    const auto Decimal = PropertyItemType::Decimal;
    // The note converts the native limits: 0 to 1 reads as 0 to 100 in percent and as 0 to 1000 in
    // microns. An open end drops out of the text, which leaves "At least" or "At most". A typed
    // minus infinity against a minimum of 0.05 stores 0.05 and still answers true with a note.
    const Case cases[] = {
        {"loops below zero", Int, Clamp, SlicerParameterUnit::None, 0, 100, -9, true, 4, "From 0 to 100"},
        {"loops above", Int, Clamp, SlicerParameterUnit::None, 0, 100, 101, true, 4, "From 0 to 100"},
        {"loops inside", Int, Clamp, SlicerParameterUnit::None, 0, 100, 7, false, 7, ""},
        {"a density in percent", Decimal, Clamp, SlicerParameterUnit::percent, 0, 1, 150, true, 0.5, "From 0 to 100 %"},
        {"a speed with an open top", Decimal, Clamp, SlicerParameterUnit::mmPerSec, 0.1, Largest, 0, true, 0.5,
         "At least 0.1 mm/s"},
        {"a height with an open bottom", Decimal, Clamp, SlicerParameterUnit::mm, -Largest, 2, 3, true, 0.5,
         "At most 2 mm"},
        {"microns", Decimal, Clamp, SlicerParameterUnit::micron, 0, 1, 2000, true, 0.5, "From 0 to 1000 \u00b5m"},
        {"the open end takes the limit", Decimal, Clamp, SlicerParameterUnit::mm, 0.05, 1.2, -Infinity, true, 0.05,
         "From 0.05 to 1.2 mm"},
        {"a turn wraps", Decimal, PropertyValueClampMode::WrapExclusive, SlicerParameterUnit::degree, 0, FullTurn, 370,
         false, degrees(10), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<NumericPropertyItem> item = numberItem(c.kind, c.mode, c.unit, c.low, c.high);
        // 4 and 0.5 lie inside the limits of their cases, and a refused input must leave them in
        // place.
        item->setValue(c.kind == Int ? QVariant(4) : QVariant(0.5F));
        // Connected after the setup, so only signals caused by the typed input are counted.
        QSignalSpy notes(item.get(), &NumericPropertyItem::rangeNoteChanged);
        EXPECT_EQ(item->takeTypedDisplayValue(QVariant(c.typed), 0), c.refused);
        if (c.kind == Int)
            EXPECT_EQ(item->value(), QVariant(static_cast<int>(c.stored)));
        else
            EXPECT_NEAR(item->value().toFloat(), c.stored, 1e-6);
        EXPECT_EQ(item->rangeNote().toStdString(), c.note);
        // A note is announced once when it appears; an accepted input with no earlier note
        // announces nothing.
        EXPECT_EQ(notes.count(), std::string(c.note).empty() ? 0 : 1);
        EXPECT_FALSE(item->outsideRange(0)) << "nothing outside the range was stored";
    }

    // A step past the limit stops there, with the note; the next input inside clears it.
    IntPropertyItem loops(nullptr);
    loops.setMinValue(QVariant(0));
    loops.setMaxValue(QVariant(100));
    loops.setValue(QVariant(1));
    // The path of a step: -9 is replaced by the limit 0, where takeTypedDisplayValue would have
    // kept the 1.
    EXPECT_TRUE(loops.validateAndUpdateFromDisplayValue(QVariant(-9), 0));
    EXPECT_EQ(loops.value(), QVariant(0));
    EXPECT_EQ(loops.rangeNote().toStdString(), "From 0 to 100");
    EXPECT_FALSE(loops.takeTypedDisplayValue(QVariant(3), 0));
    EXPECT_TRUE(loops.rangeNote().isEmpty());

    // A vector's component against its own limits.
    Vector3PropertyItem vector(nullptr);
    vector.setParameterUnit(SlicerParameterUnit::mm);
    vector.setMinValue(QVariant(QVector3D(0, 0, 0)));
    vector.setMaxValue(QVariant(QVector3D(10, 20, 30)));
    // Component 1 ends at 20 and refuses 25; component 2 ends at 30 and takes the same number. The
    // refused call must leave all three components untouched.
    EXPECT_TRUE(vector.takeTypedDisplayValue(QVariant(25), 1));
    EXPECT_EQ(vector.rangeNote().toStdString(), "From 0 to 20 mm");
    EXPECT_EQ(vector.value(), QVariant(QVector3D(0, 0, 0)));
    EXPECT_FALSE(vector.takeTypedDisplayValue(QVariant(25), 2));
    EXPECT_EQ(vector.value(), QVariant(QVector3D(0, 0, 25)));

    // An inverted item names its range as it is shown: a depth of 0 to 100 mm.
    DecimalPropertyItem depth(nullptr);
    depth.setParameterUnit(SlicerParameterUnit::mm);
    depth.setInverted(-1);
    // Limits are native and carry the stored sign. Flipping -100 to 0 also swaps the ends, so the
    // text has to name 0 first and 100 last.
    depth.setMinValue(QVariant(-100.0F));
    depth.setMaxValue(QVariant(0.0F));
    EXPECT_EQ(depth.rangeText(0).toStdString(), "From 0 to 100 mm");
    // A typed -1 becomes a stored +1, above the maximum of 0, and is refused; a typed 1 becomes -1
    // and fits.
    EXPECT_TRUE(depth.takeTypedDisplayValue(QVariant(-1), 0));
    EXPECT_FALSE(depth.takeTypedDisplayValue(QVariant(1), 0));
    EXPECT_FLOAT_EQ(depth.value().toFloat(), -1.0F);

    // Both ends open: no note; a value stored outside the range (before it held) is kept and told.
    DecimalPropertyItem open(nullptr);
    EXPECT_TRUE(open.rangeText(0).isEmpty());
    IntPropertyItem stored(nullptr);
    // The order matters: the value goes in before the limits, and setting limits does not pull an
    // existing value inside. The item only reports it through outsideRange.
    stored.setValue(QVariant(-9));
    stored.setMinValue(QVariant(0));
    stored.setMaxValue(QVariant(100));
    EXPECT_TRUE(stored.outsideRange(0));
    EXPECT_EQ(stored.value(), QVariant(-9));
}

// The components of ranges and vectors are typed one at a time, against the limits' component.
TEST(NumericPropertyItem, VectorComponentsAreTypedOneByOne)
{
    Vector3PropertyItem vector(nullptr);
    vector.setMinValue(QVariant(QVector3D(0, 0, 0)));
    vector.setMaxValue(QVariant(QVector3D(10, 20, 30)));
    EXPECT_FALSE(vector.validateAndUpdateFromDisplayValue(QVariant(5), 0));
    // Limited to 20, the maximum of this component; its neighbours have other limits.
    EXPECT_TRUE(vector.validateAndUpdateFromDisplayValue(QVariant(25), 1));
    EXPECT_FALSE(vector.validateAndUpdateFromDisplayValue(QVariant(25), 2));
    EXPECT_EQ(vector.value(), QVariant(QVector3D(5, 20, 25)));
    EXPECT_FALSE(vector.validateAndUpdateFromDisplayValue(QVariant(1), 3)) << "no fourth component";

    ScalarRangePropertyItem range(nullptr);
    range.setParameterUnit(SlicerParameterUnit::cm);
    // A new range is empty, with its low end at +Largest and its high end at -Largest. Typing 1.5
    // cm into the high end stores 15 and leaves the low end as it was, so a half-entered range is
    // not put in order.
    EXPECT_FALSE(range.validateAndUpdateFromDisplayValue(QVariant(1.5), 1));
    EXPECT_EQ(range.value(), QVariant(QVector2D(Largest, 15)));
    // The item hands out a QVector2D, but its binding must carry the range type itself.
    EXPECT_TRUE(range.valueBinding().sourceValue().holds<ScalarRange<float>>());

    HeightRangePropertyItem heights(nullptr);
    // The low end is typed this time, so the high end keeps its -Largest.
    EXPECT_FALSE(heights.validateAndUpdateFromDisplayValue(QVariant(2), 0));
    EXPECT_TRUE(heights.valueBinding().sourceValue().holds<slicer::HeightRange<float>>());
    EXPECT_EQ(heights.value(), QVariant(QVector2D(2, -Largest)));
}

// An unchanged input writes and emits nothing; a slider takes no typed input; an inverted item
// shows and takes the opposite sign.
TEST(NumericPropertyItem, UnchangedSliderAndInvertedInputs)
{
    test::Bound bound;
    DecimalPropertyItem item(nullptr);
    item.valueBinding().setTarget(TarnValue<test::Bound>(&bound, "width"));
    item.setValue(QVariant(2.0F));
    QSignalSpy values(&item, &PropertyItem::valueChanged);
    // Changed behind the item's back. The item still holds 2, so typing 2 counts as no change; a
    // needless write would put 2 over this 9.
    bound.width = 9;
    EXPECT_FALSE(item.validateAndUpdateFromDisplayValue(QVariant(2), 0));
    EXPECT_EQ(values.count(), 0);
    EXPECT_EQ(bound.width, 9) << "nothing written";

    DecimalSliderPropertyItem slider(nullptr);
    EXPECT_EQ(slider.type(), PropertyItemType::DecimalSlider);
    EXPECT_EQ(slider.maxValue(), QVariant(Largest)) << "built as a Decimal item";
    slider.setValue(QVariant(1.0F));
    // The answer false does not mean that the 3 was stored: a slider ignores this route and
    // changes through setValue.
    EXPECT_FALSE(slider.validateAndUpdateFromDisplayValue(QVariant(3), 0));
    EXPECT_EQ(slider.value(), QVariant(1.0F));

    DecimalPropertyItem inverted(nullptr);
    inverted.setInverted(-1);
    inverted.setValue(QVariant(2.0F));
    EXPECT_EQ(inverted.displayValue(), QVariant(QStringLiteral("-2.00")));
    // The typed -3 is flipped to a stored 3.
    EXPECT_FALSE(inverted.validateAndUpdateFromDisplayValue(QVariant(-3), 0));
    EXPECT_EQ(inverted.value(), QVariant(3.0F));
    test::LogLines log;
    // An inverter of 0 would wipe out every number, so it is refused with one logged error and the
    // earlier -1 stays in force.
    inverted.setInverted(0);
    EXPECT_EQ(test::errorsHolding(log, "inverter"), 1);
    EXPECT_EQ(inverted.unitConverter().inverter(), -1);
}

// A slider's whole number reaches a float item as a float, and a float an int item cut toward
// zero: the item converts numbers to its own kind.
TEST(NumericPropertyItem, NumbersAreBroughtToTheItemsKind)
{
    DecimalSliderPropertyItem slider(nullptr);
    test::LogLines log;
    // An int goes in and a float must arrive at the binding; the check of the held type would
    // catch an int passed straight through.
    slider.setValue(QVariant(3));
    EXPECT_EQ(slider.value(), QVariant(3.0F));
    EXPECT_TRUE(slider.valueBinding().sourceValue().holds<float>());
    IntPropertyItem count(nullptr);
    count.setValue(QVariant(7.9));
    EXPECT_EQ(count.value(), QVariant(7));
    // Too large for an int, so it ends at the int maximum, without a log line.
    count.setValue(QVariant(1e12));
    EXPECT_EQ(count.value(), QVariant(2147483647));
    EXPECT_TRUE(log.lines().empty());
    // NaN has no int to go to: the previous value stays and one line is logged. The log has to be
    // found empty before this call for the count to prove that.
    count.setValue(QVariant(std::nan("")));
    EXPECT_EQ(count.value(), QVariant(2147483647));
    EXPECT_EQ(log.lines().size(), 1u);
}

// NaN is never stored: a typed NaN is refused (the field shows the stored value again).
TEST(NumericPropertyItem, NoPathStoresNaN)
{
    DecimalPropertyItem item(nullptr);
    item.setValue(QVariant(1.0F));
    // True because the input was not taken, although NaN is neither above nor below a limit.
    EXPECT_TRUE(item.validateAndUpdateFromDisplayValue(QVariant(std::nan("")), 0));
    EXPECT_EQ(item.value(), QVariant(1.0F));
    Vector2PropertyItem vector(nullptr);
    EXPECT_TRUE(vector.validateAndUpdateFromDisplayValue(QVariant(std::nanf("")), 1));
    EXPECT_EQ(vector.value(), QVariant(QVector2D(0, 0)));
    // Opened after the typed inputs, so the two lines counted below come from setValue and
    // setMinValue.
    test::LogLines log;
    // One NaN component is enough to refuse the whole vector; the valid 1 beside it is not stored
    // either.
    vector.setValue(QVariant(QVector2D(std::nanf(""), 1)));
    EXPECT_EQ(vector.value(), QVariant(QVector2D(0, 0)));
    item.setMinValue(QVariant(std::nan("")));
    EXPECT_EQ(item.minValue(), QVariant(-Largest));
    EXPECT_EQ(log.lines().size(), 2u);
    // Text that is no number reaches the item as 0.
    EXPECT_FALSE(item.validateAndUpdateFromDisplayValue(QVariant(QStringLiteral("abc")), 0));
    EXPECT_EQ(item.value(), QVariant(0.0F));
}

// A read-only item takes no typed input and says so; it is announced once.
TEST(NumericPropertyItem, ANonEditableItemIsReadOnly)
{
    DecimalPropertyItem item(nullptr);
    EXPECT_TRUE(item.editable());
    QSignalSpy editable(&item, &NumericPropertyItem::editableChanged);
    item.setEditable(false);
    item.setEditable(false);
    EXPECT_FALSE(item.editable());
    EXPECT_EQ(editable.count(), 1);
    // True here tells the field that its text was not taken, so that it can show the stored value
    // again.
    EXPECT_TRUE(item.validateAndUpdateFromDisplayValue(QVariant(4), 0));
    EXPECT_EQ(item.value(), QVariant(0.0F));
    item.setValue(QVariant(1.75F));
    EXPECT_EQ(item.value(), QVariant(1.75F)) << "the program still sets the value";
}

// The unit sets the postfix once; the initial limits and fields of the kinds.
TEST(NumericPropertyItem, UnitPostfixAndInitialLimits)
{
    DecimalPropertyItem item(nullptr);
    QSignalSpy postfixes(&item, &PropertyItem::postfixChanged);
    item.setParameterUnit(SlicerParameterUnit::mm);
    // The same unit again must not announce the postfix a second time.
    item.setParameterUnit(SlicerParameterUnit::mm);
    ASSERT_EQ(postfixes.count(), 1);
    EXPECT_EQ(postfixes[0][0].toString(), "mm");
    item.setParameterUnit(SlicerParameterUnit::mm2);
    EXPECT_EQ(item.postfix(), QStringLiteral("mm\u00b2"));
    EXPECT_EQ(item.stepSmall(), 1.0);
    EXPECT_EQ(item.stepLarge(), 10.0);
    EXPECT_EQ(item.decimalPlaces(), 2);
    // Still Length although the unit is now an area, so the type is not derived from the unit.
    EXPECT_EQ(item.parameterType(), slicer::SlicerParameterType::Length);
    EXPECT_EQ(item.valueClampMode(), PropertyValueClampMode::Clamp);
    EXPECT_EQ(item.minValue(), QVariant(-Largest));
    EXPECT_EQ(item.minWarningValue(), QVariant(0.0F));
    // The variant carries a plain QObject pointer to the item's own syntax validator, not a copy.
    EXPECT_EQ(item.validator().value<QObject*>(), &item.syntaxValidator());
    EXPECT_EQ(item.syntaxValidator().parent(), &item);

    IntPropertyItem count(nullptr);
    EXPECT_EQ(count.minValue(), QVariant(std::numeric_limits<int>::lowest()));
    EXPECT_EQ(count.maxValue(), QVariant(std::numeric_limits<int>::max()));
    ScalarRangeSliderPropertyItem range(nullptr);
    EXPECT_EQ(range.type(), PropertyItemType::ScalarRangeSlider);
    EXPECT_EQ(range.minValue(), QVariant(QVector2D(-Largest, -Largest)));
    // A low end above the high end contains no number, so a new range item starts without a
    // warning range.
    EXPECT_EQ(range.minWarningValue(), QVariant(QVector2D(Largest, -Largest))) << "the empty range";
    Vector3PropertyItem vector(nullptr);
    EXPECT_EQ(vector.maxValue(), QVariant(QVector3D(Largest, Largest, Largest)));

    test::LogLines log;
    // The base class has no initial limits for these types. Three constructions log two lines, so
    // one of them passes without a message, and the bare item has no minimum to hand out.
    NumericPropertyItem bare(PropertyItemType::Numeric, nullptr);
    NumericPropertyItem other(PropertyItemType::Bool, nullptr);
    NumericPropertyItem none(PropertyItemType::None, nullptr);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"error: Not specialized Numeric PropertyItem type",
                                                      "error: Unrecognized Numeric PropertyItem type"}));
    EXPECT_EQ(bare.minTarnValue(), nullptr);
}

// A limit bound to another parameter is read anew on every input.
TEST(NumericPropertyItem, BoundLimitsFollowTheirParameter)
{
    // Declared before the item because the item's limit reads through this object's address; it
    // must live at least as long.
    test::Bound bound;
    bound.width = 2;
    DecimalPropertyItem item(nullptr);
    // With width at 2 a typed 3 is limited to 2. Changing the field to 5 needs no further call on
    // the item: the next input reads the limit again and takes the 3.
    item.setMaxTarnValue(TarnValue<test::Bound>(&bound, "width"));
    EXPECT_TRUE(item.validateAndUpdateFromDisplayValue(QVariant(3), 0));
    EXPECT_EQ(item.value(), QVariant(2.0F));
    bound.width = 5;
    EXPECT_FALSE(item.validateAndUpdateFromDisplayValue(QVariant(3), 0));
    EXPECT_EQ(item.value(), QVariant(3.0F));
}

} // namespace
} // namespace tarn::app
