/*
 * Converts parameter values to the variants that QML works with, and back. toVariant tries the
 * known types one by one, and several of them share a variant type: both ranges and glm::vec2
 * become a QVector2D, and the enums become an int. The way back is therefore ambiguous, and
 * toValue needs the item type to tell the two-number types apart. A variant it has no case for
 * gives an empty value.
 */
#include "tarnAppCore/propertyItems/QVariantHelper.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <QColor>
#include <QString>
#include <QVector2D>
#include <QVector3D>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <spdlog/spdlog.h>

#include "core/DynamicArray.h"
#include "reflection/ScalarRange.h"
#include "reflection/TypeName.h"
#include "slicer/parameters/AdhesionType.h"
#include "slicer/parameters/DrawingGroup.h"
#include "slicer/parameters/FillType.h"
#include "slicer/parameters/HeightRange.h"

namespace tarn::app {

namespace {

// A colour channel as QColor takes it: 0 to 1, NaN as 0.
qreal channel(float value)
{
    // Tested first because std::clamp hands NaN back unchanged: its comparisons are all false.
    if (std::isnan(value))
        return 0.0;
    // 1.5 becomes 1 and -0.2 becomes 0.
    return std::clamp(static_cast<qreal>(value), 0.0, 1.0);
}

bool isOtherNumber(int type)
{
    // Bool, int and double are missing from the list because toValue handles them before it asks.
    switch (type) {
    case QMetaType::Float:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

} // namespace

QVariant QVariantHelper::toVariant(const heterogenous_value& value)
{
    if (const auto* v = value.get<bool>())
        return QVariant(*v);
    if (const auto* v = value.get<int>())
        return QVariant(*v);
    if (const auto* v = value.get<float>())
        return QVariant(*v);
    if (const auto* v = value.get<double>())
        return QVariant(*v);
    if (const auto* v = value.get<std::string>())
        return QVariant(QString::fromStdString(*v));
    if (const auto* v = value.get<ScalarRange<float>>())
        return QVariant(QVector2D(v->min, v->max));
    // The bottom goes to x and the top to y, in the same order as min and max above.
    if (const auto* v = value.get<slicer::HeightRange<float>>())
        return QVariant(QVector2D(v->bottom, v->top));
    // Only the number is kept. Passed back through toValue it comes out as an int and not as the
    // enum.
    if (const auto* v = value.get<slicer::AdhesionType>())
        return QVariant(static_cast<int>(*v));
    if (const auto* v = value.get<slicer::FillType>())
        return QVariant(static_cast<int>(*v));
    if (const auto* v = value.get<glm::vec2>())
        return QVariant(QVector2D(v->x, v->y));
    if (const auto* v = value.get<glm::vec3>())
        return QVariant(QVector3D(v->x, v->y, v->z));
    if (const auto* v = value.get<glm::vec4>())
        return QVariant(QColor::fromRgbF(channel(v->x), channel(v->y), channel(v->z), channel(v->w)));
    // A known type without a variant form, so it returns an invalid variant without the error
    // logged below.
    if (value.holds<DynamicArray<slicer::DrawingGroup>>())
        return {};
    spdlog::error("QVariantHelper, Unknown type: {}", demangle(value.type().name()));
    return {};
}

heterogenous_value QVariantHelper::toValue(const QVariant& value, PropertyItemType itemType)
{
    const int type = value.userType();
    switch (type) {
    case QMetaType::Bool:
        return heterogenous_value(value.toBool());
    case QMetaType::Int:
        return heterogenous_value(value.toInt());
    case QMetaType::Double:
        // Doubles are narrowed to float, so a double sent through both functions comes back as a
        // float.
        return heterogenous_value(static_cast<float>(value.toDouble()));
    case QMetaType::QString:
        return heterogenous_value(value.toString().toStdString());
    case QMetaType::QVector2D: {
        const QVector2D v = value.value<QVector2D>();
        // The pair (0.2, 5) becomes a ScalarRange for a scalar range item, a HeightRange for a
        // height range item and a glm::vec2 for any other kind.
        switch (itemType) {
        case PropertyItemType::ScalarRange:
        case PropertyItemType::ScalarRangeSlider:
            return heterogenous_value(ScalarRange<float> {v.x(), v.y()});
        case PropertyItemType::HeightRange:
        case PropertyItemType::HeightRangeSlider:
            return heterogenous_value(slicer::HeightRange<float>(v.x(), v.y()));
        default:
            return heterogenous_value(glm::vec2(v.x(), v.y()));
        }
    }
    case QMetaType::QVector3D: {
        const QVector3D v = value.value<QVector3D>();
        return heterogenous_value(glm::vec3(v.x(), v.y(), v.z()));
    }
    case QMetaType::QColor: {
        const QColor c = value.value<QColor>();
        return heterogenous_value(glm::vec4(static_cast<float>(c.redF()), static_cast<float>(c.greenF()),
            static_cast<float>(c.blueF()), static_cast<float>(c.alphaF())));
    }
    default:
        // Large integers lose precision here: 16777217 becomes 16777216 as a float.
        if (isOtherNumber(type))
            return heterogenous_value(value.toFloat());
        return {};
    }
}

} // namespace tarn::app
