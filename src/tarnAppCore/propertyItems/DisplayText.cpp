/*
 * Turns native numbers into display text in three layers: vectorComponentText picks a component
 * and converts it, floatComponentText singles out the open ends, and fixedText formats the rest.
 */
#include "tarnAppCore/propertyItems/DisplayText.h"

#include <limits>

#include <QVariant>
#include <QVector2D>
#include <QVector3D>

#include "tarnAppCore/propertyItems/UnitConverter.h"

namespace tarn::app {

QString fixedText(double value, int decimals)
{
    // A negative count of decimals is taken as 0.
    QString text = QString::number(value, 'f', decimals < 0 ? 0 : decimals);
    if (text.startsWith(QLatin1Char('-'))) {
        // Example: -0.004 with 2 decimals gives "-0.00"; after the sign come only zeros and the
        // point, so "0.00" remains. "-0.01" keeps its sign.
        bool zero = true;
        for (int i = 1; i < text.size() && zero; ++i)
            zero = text[i] == QLatin1Char('0') || text[i] == QLatin1Char('.');
        if (zero)
            text.remove(0, 1);
    }
    return text;
}

QString floatComponentText(float native, double display, int decimals)
{
    // The sign as shown: an inverted item shows the lower open end as "+Infinity".
    if (native == std::numeric_limits<float>::lowest() || native == std::numeric_limits<float>::max())
        return display < 0 ? QStringLiteral("-Infinity") : QStringLiteral("+Infinity");
    return fixedText(display, decimals);
}

QString vectorComponentText(
    const QVariant& value, int componentIndex, int components, const UnitConverter<double>& converter, int decimals)
{
    // An index out of range or a value of another type leaves 0, which is still converted and
    // formatted.
    float component = 0.0F;
    if (componentIndex >= 0 && componentIndex < components) {
        if (components == 2 && value.canConvert<QVector2D>())
            component = value.value<QVector2D>()[componentIndex];
        else if (components == 3 && value.canConvert<QVector3D>())
            component = value.value<QVector3D>()[componentIndex];
    }
    return floatComponentText(component, converter.displayValue(static_cast<double>(component)), decimals);
}

} // namespace tarn::app
