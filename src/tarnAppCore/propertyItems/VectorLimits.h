#pragma once

#include <QVariant>

namespace tarn::app {

// Whether the value is a QVector2D (QVector3D) whose every component lies within the same
// component of the limits.
bool vector2WithinLimits(const QVariant& value, const QVariant& minimum, const QVariant& maximum);
bool vector3WithinLimits(const QVariant& value, const QVariant& minimum, const QVariant& maximum);

} // namespace tarn::app
