/*
 * Checks the display, limit and conversion rules that differ between the kinds of numeric items:
 * decimals, ints, ranges, vectors, sliders and shares of a reference. Values and limits go in as
 * native units and come out as display text for one component at a time. The largest float, or the
 * end of the int range, stands for an open end and is shown as an infinity word. Most checks read
 * results through the common numeric base, so a change there can show up in several kinds at once.
 */
#include <functional>
#include <limits>
#include <memory>

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QVector2D>
#include <QVector3D>

#include "PropertyItemsTestSupport.h"
#include "tarnAppCore/propertyItems/AbsRelPropertyItem.h"
#include "tarnAppCore/propertyItems/DecimalPropertyItem.h"
#include "tarnAppCore/propertyItems/DecimalSliderPropertyItem.h"
#include "tarnAppCore/propertyItems/HeightRangePropertyItem.h"
#include "tarnAppCore/propertyItems/IntPropertyItem.h"
#include "tarnAppCore/propertyItems/ScalarRangePropertyItem.h"
#include "tarnAppCore/propertyItems/Vector2PropertyItem.h"
#include "tarnAppCore/propertyItems/Vector3PropertyItem.h"

namespace tarn::app {
namespace {

using slicer::SlicerParameterUnit;
using test::Largest;

// What the input fields show: fixed decimals in the unit, general notation for ints, the open
// ends as words, a point and no grouping whatever the locale.
TEST(NumericKinds, DisplayTexts)
{
    // The factory gives each case a fresh item, so no unit or value leaks into the next one. An
    // invalid QVariant in value means the item keeps its initial value, and component picks the
    // part of a range or vector to show.
    struct Case {
        const char* what;
        std::function<std::unique_ptr<NumericPropertyItem>()> make;
        QVariant value;
        SlicerParameterUnit unit;
        int decimals;
        int component;
        const char* text;
    };
    const auto decimal = [] { return std::make_unique<DecimalPropertyItem>(nullptr); };
    const auto integer = [] { return std::make_unique<IntPropertyItem>(nullptr); };
    const auto range = [] { return std::make_unique<ScalarRangePropertyItem>(nullptr); };
    const auto vector3 = [] { return std::make_unique<Vector3PropertyItem>(nullptr); };
    // Lengths are held in mm: 1.5 shows as 0.15 in cm and as 1500 in microns. An int of 90 seconds
    // shows as 1.5 in minutes, so ints are not cut for display. General notation keeps six
    // significant digits, which turns 12345678 into 1.23457e+07. The lowest int is written as a
    // subtraction because 2147483648 does not fit an int literal.
    const Case cases[] = {
        {"cm", decimal, QVariant(1.5F), SlicerParameterUnit::cm, 2, 0, "0.15"},
        {"microns", decimal, QVariant(1.5F), SlicerParameterUnit::micron, 0, 0, "1500"},
        {"no grouping", decimal, QVariant(12345.5F), SlicerParameterUnit::mm, 1, 0, "12345.5"},
        {"no minus zero", decimal, QVariant(-0.001F), SlicerParameterUnit::mm, 2, 0, "0.00"},
        {"lower open end", decimal, QVariant(-Largest), SlicerParameterUnit::cm, 2, 0, "-Infinity"},
        {"upper open end", decimal, QVariant(Largest), SlicerParameterUnit::None, 2, 0, "+Infinity"},
        {"exponent form", integer, QVariant(12345678), SlicerParameterUnit::None, 2, 0, "1.23457e+07"},
        {"int", integer, QVariant(42), SlicerParameterUnit::None, 2, 0, "42"},
        {"int seconds in minutes", integer, QVariant(90), SlicerParameterUnit::min, 2, 0, "1.5"},
        {"int upper open end", integer, QVariant(2147483647), SlicerParameterUnit::None, 2, 0, "+Infinity"},
        {"int lower open end", integer, QVariant(-2147483647 - 1), SlicerParameterUnit::None, 2, 0, "-Infinity"},
        {"new range low", range, QVariant(), SlicerParameterUnit::None, 2, 0, "+Infinity"},
        {"new range high", range, QVariant(), SlicerParameterUnit::None, 2, 1, "-Infinity"},
        {"range in cm", range, QVariant(QVector2D(0.2F, 40)), SlicerParameterUnit::cm, 3, 0, "0.020"},
        {"vector z", vector3, QVariant(QVector3D(1, 2, 3.26F)), SlicerParameterUnit::None, 1, 2, "3.3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto item = c.make();
        if (c.value.isValid())
            item->setValue(c.value);
        // The unit is set after the value and must change the text only; a conversion of the
        // stored number here would break the expected texts.
        item->setParameterUnit(c.unit);
        item->setDecimalPlaces(c.decimals);
        EXPECT_EQ(item->displayValue(c.component), QVariant(QString::fromLatin1(c.text)));
    }
    DecimalPropertyItem inverted(nullptr);
    // The inverter flips the sign both ways: a stored -Largest shows as +Infinity, and a typed
    // minus infinity is stored as +Largest. The answer false means that the input did not have to
    // be limited.
    inverted.setInverted(-1);
    inverted.setValue(QVariant(-Largest));
    EXPECT_EQ(inverted.displayValue(), QVariant(QStringLiteral("+Infinity"))) << "shown with the typed sign";
    EXPECT_TRUE(inverted.validateAndUpdateFromDisplayValue(QVariant(-std::numeric_limits<double>::infinity()), 0) ==
                false);
    EXPECT_EQ(inverted.value(), QVariant(Largest));
}

// The limit checks of the kinds.
TEST(NumericKinds, ValidateValue)
{
    HeightRangePropertyItem heights(nullptr);
    ScalarRangePropertyItem range(nullptr);
    Vector2PropertyItem vector(nullptr);
    // Three kinds with two components get the same limits, 0 to 10 for both components, so that
    // differing answers come from the kind or the value.
    for (NumericPropertyItem* item : std::initializer_list<NumericPropertyItem*>{&heights, &range, &vector}) {
        item->setMinValue(QVariant(QVector2D(0, 0)));
        item->setMaxValue(QVariant(QVector2D(10, 10)));
    }
    EXPECT_TRUE(heights.validateValue(QVariant(QVector2D(5, 2)))) << "the span 2..5";
    EXPECT_FALSE(heights.validateValue(QVariant(QVector2D(5, 12))));
    // A first component above the second is no reason to refuse a scalar range; the limits decide,
    // as the -1 below shows.
    EXPECT_TRUE(range.validateValue(QVariant(QVector2D(5, 2))));
    EXPECT_FALSE(range.validateValue(QVariant(QVector2D(-1, 2))));
    EXPECT_FALSE(vector.validateValue(QVariant(QVector2D(3, 11))));
    Vector3PropertyItem vector3(nullptr);
    vector3.setMinValue(QVariant(QVector3D(0, 0, 0)));
    vector3.setMaxValue(QVariant(QVector3D(1, 1, 1)));
    EXPECT_TRUE(vector3.validateValue(QVariant(QVector3D(1, 0, 0.5F))));
    EXPECT_FALSE(vector3.validateValue(QVariant(QVector3D(1, 0, 1.5F))));

    DecimalPropertyItem decimal(nullptr);
    decimal.setMinValue(QVariant(0.0F));
    decimal.setMaxValue(QVariant(1.0F));
    EXPECT_TRUE(decimal.validateValue(QVariant(0.5)));
    EXPECT_FALSE(decimal.validateValue(QVariant(1.5)));
    // NaN compares false with both limits, so a check written as "below min or above max" would
    // let it through.
    EXPECT_FALSE(decimal.validateValue(QVariant(std::numeric_limits<double>::quiet_NaN())));
    // Passes because 0 lies within 0 to 1; with a minimum above 0 the same text would fall
    // outside.
    EXPECT_TRUE(decimal.validateValue(QVariant(QStringLiteral("abc")))) << "read as 0";

    IntPropertyItem count(nullptr);
    count.setMinValue(QVariant(0));
    count.setMaxValue(QVariant(10));
    // The limit itself is still allowed.
    EXPECT_TRUE(count.validateValue(QVariant(10)));
    EXPECT_FALSE(count.validateValue(QVariant(11)));
    test::LogLines log;
    // Unlike the decimal item, the int item refuses text outright: 0 would lie within 0 to 10, so
    // the refusal comes from the failed conversion and is logged.
    EXPECT_FALSE(count.validateValue(QVariant(QStringLiteral("abc"))));
    EXPECT_EQ(log.lines(), std::vector<std::string>{"error: value can not be validated to decimal Property"});
}

// The slider's text and the percentage form.
TEST(NumericKinds, SliderTextAndPercentage)
{
    DecimalSliderPropertyItem slider(nullptr);
    EXPECT_TRUE(slider.liveUpdate());
    QSignalSpy texts(&slider, &DecimalSliderPropertyItem::valueTextChanged);
    slider.setValueText("fast");
    // The same text again must not emit a second signal.
    slider.setValueText("fast");
    EXPECT_EQ(texts.count(), 1);

    AbsRelPropertyItem share(nullptr);
    EXPECT_EQ(share.type(), PropertyItemType::Decimal);
    share.setReferenceValue(0.4);
    // The percentage is a plain factor of the reference, not a number of hundredths: 0.4 * 2.5 =
    // 1.0. Reading it back divides the value by the reference, and the tolerance leaves room for
    // float rounding.
    share.setPercentage(2.5);
    EXPECT_FLOAT_EQ(share.value().toFloat(), 1.0F);
    EXPECT_NEAR(share.percentage(), 2.5, 1e-6);
    share.setReferenceValue(0);
    EXPECT_EQ(share.percentage(), 0) << "no division by zero";
}

} // namespace
} // namespace tarn::app
