#include <algorithm>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include <QString>

#include "reflection/EnumNames.h"
#include "slicer/parameters/ParameterUnits.h"
#include "tarnAppCore/propertyItems/DecimalPropertyItem.h"
#include "tarnAppCore/propertyItems/IntPropertyItem.h"
#include "tarnAppCore/propertyItems/NumberTextSyntax.h"

namespace tarn::app {
namespace {

using slicer::SlicerParameterUnit;

// What the spin box does with a typed text: the text passes the field's validator, the number
// goes to the item, and the field shows the item's display text again.
QString typeAndShow(NumericPropertyItem& item, const QString& typed)
{
    int position = 0;
    QString text = typed;
    EXPECT_EQ(item.syntaxValidator().validate(text, position), QValidator::Acceptable) << typed.toStdString();
    // As the field reads it: the words of the open ends, otherwise a number with a point.
    const QString lower = typed.toLower();
    const QString unsigned_ = lower.startsWith('-') || lower.startsWith('+') ? lower.mid(1) : lower;
    bool number = true;
    double value = std::numeric_limits<double>::infinity();
    if (unsigned_ != QLatin1String("inf") && unsigned_ != QLatin1String("infinity"))
        value = unsigned_.toDouble(&number);
    if (lower.startsWith('-'))
        value = -value;
    EXPECT_TRUE(number) << typed.toStdString();
    item.validateAndUpdateFromDisplayValue(QVariant(value), 0);
    return item.displayValue().toString();
}

// Every display unit: a number typed in it is stored in native units (fromUnit of the number) and
// shown again as it was typed; so are the open ends.
TEST(UnitRoundTrip, EveryUnitGivesTheTypedTextBack)
{
    for (const auto& entry : enumNameTable<SlicerParameterUnit>()) {
        SCOPED_TRACE(entry.name);
        DecimalPropertyItem item(nullptr);
        item.setParameterUnit(entry.value);
        item.setDecimalPlaces(2);
        for (const char* typed : {"12.50", "0.75", "-3.25", "1500.00"}) {
            EXPECT_EQ(typeAndShow(item, QString::fromLatin1(typed)), QString::fromLatin1(typed));
            const double number = QString::fromLatin1(typed).toDouble();
            EXPECT_NEAR(item.value().toDouble(), slicer::fromUnit(entry.value, number),
                        1e-6 * std::max(1.0, std::fabs(slicer::fromUnit(entry.value, number))));
        }
        EXPECT_EQ(typeAndShow(item, "inf"), "+Infinity");
        EXPECT_EQ(item.value(), QVariant(std::numeric_limits<float>::max()));
        EXPECT_EQ(typeAndShow(item, "-infinity"), "-Infinity");
        EXPECT_EQ(typeAndShow(item, "+Infinity"), "+Infinity");
        EXPECT_EQ(item.postfix().toStdString(), slicer::SlicerParameterUnitToPostfix(entry.value));
    }
}

// Whole numbers in the units whose factor keeps them whole.
TEST(UnitRoundTrip, IntItemsInWholeUnits)
{
    for (SlicerParameterUnit unit : {SlicerParameterUnit::None, SlicerParameterUnit::mm, SlicerParameterUnit::cm,
                                     SlicerParameterUnit::meter, SlicerParameterUnit::min, SlicerParameterUnit::hour,
                                     SlicerParameterUnit::Celsius}) {
        IntPropertyItem item(nullptr);
        item.setParameterUnit(unit);
        EXPECT_EQ(typeAndShow(item, "12"), "12");
        EXPECT_EQ(item.value().toInt(), slicer::fromUnit(unit, 12));
        EXPECT_EQ(typeAndShow(item, "-7"), "-7");
        EXPECT_EQ(typeAndShow(item, "inf"), "+Infinity");
    }
}

} // namespace
} // namespace tarn::app
