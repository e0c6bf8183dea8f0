/*
 * Compares a vector with two limit vectors component by component, bounds included; both public
 * functions share one template.
 */
#include "tarnAppCore/propertyItems/VectorLimits.h"

#include <QVector2D>
#include <QVector3D>

namespace tarn::app {

namespace {
template <typename Vector, int Components>
bool withinLimits(const QVariant& value, const QVariant& minimum, const QVariant& maximum)
{
    // An inconvertible value would otherwise read as the zero vector and could pass.
    if (!value.canConvert<Vector>())
        return false;
    const Vector v = value.value<Vector>();
    const Vector lo = minimum.value<Vector>();
    const Vector hi = maximum.value<Vector>();
    // The condition is written as a negation so that a NaN component, for which both comparisons
    // are false, is refused.
    for (int i = 0; i < Components; ++i)
        if (!(lo[i] <= v[i] && v[i] <= hi[i]))
            return false;
    return true;
}
}

bool vector2WithinLimits(const QVariant& value, const QVariant& minimum, const QVariant& maximum)
{
    return withinLimits<QVector2D, 2>(value, minimum, maximum);
}

bool vector3WithinLimits(const QVariant& value, const QVariant& minimum, const QVariant& maximum)
{
    return withinLimits<QVector3D, 3>(value, minimum, maximum);
}

} // namespace tarn::app
