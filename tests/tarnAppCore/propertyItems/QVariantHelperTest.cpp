/*
 * These tests check the conversion between the native values held by bound parameters and the
 * QVariants that QML works with. Towards QML the native type alone decides the result; on the way
 * back the variant's own type decides, except that a pair of floats needs the item type to be
 * understood. Values that cannot be converted come back empty in either direction, so callers have
 * to test the result before using it.
 */
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include <QColor>
#include <QVector2D>
#include <QVector3D>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "PropertyItemsTestSupport.h"
#include "core/DynamicArray.h"
#include "reflection/ScalarRange.h"
#include "slicer/parameters/AdhesionType.h"
#include "slicer/parameters/DrawingGroup.h"
#include "slicer/parameters/DrawingOrder.h"
#include "slicer/parameters/FillType.h"
#include "slicer/parameters/HeightRange.h"
#include "tarnAppCore/propertyItems/QVariantHelper.h"

namespace tarn::app {
namespace {

// Every native kind becomes its QVariant; unknown kinds give an invalid variant with one error,
// the drawing-group list silently.
TEST(QVariantHelper, NativeValuesBecomeVariants)
{
    // Pairs a native value with the variant it must become, in content and in stored type.
    struct Case {
        heterogenous_value value;
        QVariant expected;
    };
    // Enums turn into their plain numbers, such as 3 for Raft and 22 for Gyroid, so renumbering an
    // enum changes what QML receives. In the text, the bytes C3 BC and C3 9F are the UTF-8 forms
    // of ü and ß. The literal is split before the last letter because "e" is a hexadecimal digit
    // and would otherwise be read as part of the escape.
    const Case cases[] = {
        {heterogenous_value(true), QVariant(true)},
        {heterogenous_value(-4), QVariant(-4)},
        {heterogenous_value(0.25F), QVariant(0.25F)},
        {heterogenous_value(0.125), QVariant(0.125)},
        {heterogenous_value(std::string("Gr\xC3\xBC\xC3\x9F" "e")), QVariant(QString::fromUtf8("Grüße"))},
        {heterogenous_value(ScalarRange<float>{0.2F, 0.4F}), QVariant(QVector2D(0.2F, 0.4F))},
        {heterogenous_value(slicer::HeightRange<float>(1.0F, 3.0F)), QVariant(QVector2D(1.0F, 3.0F))},
        {heterogenous_value(slicer::AdhesionType::Raft), QVariant(3)},
        {heterogenous_value(slicer::FillType::Gyroid), QVariant(22)},
        {heterogenous_value(glm::vec2(1, 2)), QVariant(QVector2D(1, 2))},
        {heterogenous_value(glm::vec3(1, 2, 3)), QVariant(QVector3D(1, 2, 3))},
        {heterogenous_value(glm::vec4(1, 0, 0.2F, 1)), QVariant(QColor::fromRgbF(1, 0, 0.2, 1))},
    };
    test::LogLines log;
    for (const Case& c : cases) {
        const QVariant variant = QVariantHelper::toVariant(c.value);
        EXPECT_EQ(variant, c.expected) << c.expected.typeName();
        // Equality of variants can hold across number types, so a float that came back as a double
        // might pass the comparison above. The type check rules that out.
        EXPECT_EQ(variant.userType(), c.expected.userType()) << c.expected.typeName();
    }
    EXPECT_FALSE(QVariantHelper::toVariant(heterogenous_value(DynamicArray<slicer::DrawingGroup>{})).isValid());
    EXPECT_TRUE(log.lines().empty());
    // Being an enum is not enough to be converted: this one is unknown to the helper and is logged
    // by name. The empty value on the next line causes the second error.
    EXPECT_FALSE(QVariantHelper::toVariant(heterogenous_value(slicer::DrawingOrder::Fixed)).isValid());
    EXPECT_FALSE(QVariantHelper::toVariant(heterogenous_value()).isValid());
    EXPECT_EQ(test::errorsHolding(log, "QVariantHelper, Unknown type: "), 2);
    EXPECT_EQ(test::errorsHolding(log, "DrawingOrder"), 1) << "the type is named";
}

// Variants become native values by their own type; a QVector2D by the item type; doubles become
// floats; a colour survives the round trip.
TEST(QVariantHelper, VariantsBecomeNativeValues)
{
    // The item type says Int but the result is a bool, because for most variants the item type
    // plays no part.
    EXPECT_EQ(QVariantHelper::toValue(QVariant(true), PropertyItemType::Int).as<bool>(), true);
    EXPECT_EQ(QVariantHelper::toValue(QVariant(7), PropertyItemType::Decimal).as<int>(), 7);
    EXPECT_EQ(QVariantHelper::toValue(QVariant(0.1), PropertyItemType::Decimal).as<float>(), 0.1F);
    EXPECT_EQ(QVariantHelper::toValue(QVariant(2.5F), PropertyItemType::None).as<float>(), 2.5F);
    // Unsigned and 64-bit integers become floats, unlike the plain int above. A float holds whole
    // numbers exactly only up to 16777216, so larger ones can be rounded.
    EXPECT_EQ(QVariantHelper::toValue(QVariant(9u), PropertyItemType::None).as<float>(), 9.0F);
    EXPECT_EQ(QVariantHelper::toValue(QVariant(qlonglong(12)), PropertyItemType::None).as<float>(), 12.0F);
    EXPECT_EQ(QVariantHelper::toValue(QVariant(QString::fromUtf8("µm")), PropertyItemType::Text).as<std::string>(),
              "\xC2\xB5m");
    // The same two numbers can mean a scalar range, a height range or a plain vector, and the
    // variant cannot tell which. A wrong item type would therefore give a value of the wrong
    // native type.
    const QVariant pair(QVector2D(1, 2));
    EXPECT_EQ(QVariantHelper::toValue(pair, PropertyItemType::ScalarRange).as<ScalarRange<float>>(),
              (ScalarRange<float>{1, 2}));
    EXPECT_EQ(QVariantHelper::toValue(pair, PropertyItemType::ScalarRangeSlider).as<ScalarRange<float>>(),
              (ScalarRange<float>{1, 2}));
    EXPECT_EQ(QVariantHelper::toValue(pair, PropertyItemType::HeightRange).as<slicer::HeightRange<float>>(),
              slicer::HeightRange<float>(1, 2));
    EXPECT_EQ(QVariantHelper::toValue(pair, PropertyItemType::HeightRangeSlider).as<slicer::HeightRange<float>>(),
              slicer::HeightRange<float>(1, 2));
    EXPECT_EQ(QVariantHelper::toValue(pair, PropertyItemType::Vector2).as<glm::vec2>(), glm::vec2(1, 2));
    EXPECT_EQ(QVariantHelper::toValue(QVariant(QVector3D(1, 2, 3)), PropertyItemType::None).as<glm::vec3>(),
              glm::vec3(1, 2, 3));
    // Both an invalid variant and an unsupported kind give an empty value, not a zero of the
    // item's type.
    EXPECT_FALSE(QVariantHelper::toValue(QVariant(), PropertyItemType::Int).has_value());
    EXPECT_FALSE(QVariantHelper::toValue(QVariant(QStringList{"a"}), PropertyItemType::Int).has_value());

    // Channels that are multiples of 1/65535 are kept exactly by QColor.
    const glm::vec4 colour(0.2F, 0.6F, 1.0F, 0.0F);
    // For example, 0.2 is 13107/65535 and 0.6 is 39321/65535, so the exact comparison below can
    // hold. An arbitrary channel value could come back slightly rounded.
    const QVariant variant = QVariantHelper::toVariant(heterogenous_value(colour));
    EXPECT_EQ(QVariantHelper::toValue(variant, PropertyItemType::Color).as<glm::vec4>(), colour);
}

} // namespace
} // namespace tarn::app
