#pragma once

#include <QString>
#include <QVariant>

#include "slicer/parameters/SlicerParameterType.h"
#include "slicer/parameters/SlicerParameterUnit.h"
// The item types whole: a tool hands what these make to TarnTool::addProperty as PropertyItem*.
#include "tarnAppCore/propertyItems/ActionPropertyItem.h"
#include "tarnAppCore/propertyItems/BoolPropertyItem.h"
#include "tarnAppCore/propertyItems/DecimalPropertyItem.h"
#include "tarnAppCore/propertyItems/IntPropertyItem.h"
#include "tarnAppCore/propertyItems/VerticalSpacerPropertyItem.h"

namespace tarn::app {

class TarnTool;

// The panel items of the surface tools, made without a parent for TarnTool::addProperty: name,
// view name, tooltip and category set, the value set before any connection is made.
namespace surfacetoolitems {

DecimalPropertyItem* decimal(const QString& name, const QString& viewName, const QString& toolTip,
                             const QString& category, double value, double defaultValue);
DecimalPropertyItem* decimal(const QString& name, const QString& viewName, const QString& toolTip,
                             const QString& category, double value, double defaultValue,
                             slicer::SlicerParameterType type, slicer::SlicerParameterUnit unit);
BoolPropertyItem* boolean(const QString& name, const QString& viewName, const QString& toolTip,
                          const QString& category, bool value, bool defaultValue);
IntPropertyItem* integer(const QString& name, const QString& viewName, const QString& toolTip,
                         const QString& category, int value);
ActionPropertyItem* action(const QString& name, const QString& viewName, const QString& toolTip);
// Height 24, no separator line.
PropertyItem* spacer();

// The item's value as a number, a flag or a whole number; the fallback when the tool has no such
// item or its value does not convert.
double number(const TarnTool& tool, const QString& name, double fallback);
bool flag(const TarnTool& tool, const QString& name, bool fallback);
// Rounded to the nearest whole number, halves away from zero; the fallback for a value that is
// not finite.
int whole(const TarnTool& tool, const QString& name, int fallback);
// Sets the item's value (its valueChanged fires when the value differs); nothing for no item.
void set(const TarnTool& tool, const QString& name, const QVariant& value);

} // namespace surfacetoolitems

} // namespace tarn::app
