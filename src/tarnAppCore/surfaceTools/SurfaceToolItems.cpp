/*
 * Builds the property items of the surface tools and reads their values back by name. The readers
 * turn a missing item or an unusable value into the caller's fallback, so tools can use the result
 * without checking it.
 */
#include "tarnAppCore/surfaceTools/SurfaceToolItems.h"

#include <cmath>

#include "tarnAppCore/propertyItems/ActionPropertyItem.h"
#include "tarnAppCore/propertyItems/BoolPropertyItem.h"
#include "tarnAppCore/propertyItems/DecimalPropertyItem.h"
#include "tarnAppCore/propertyItems/IntPropertyItem.h"
#include "tarnAppCore/propertyItems/VerticalSpacerPropertyItem.h"
#include "tarnAppCore/tools/TarnTool.h"

namespace tarn::app::surfacetoolitems {

namespace {

// A template so that the concrete item type comes back, which lets the callers go on with setters
// that PropertyItem alone may not offer.
template <typename Item>
Item* named(Item* item, const QString& name, const QString& viewName, const QString& toolTip, const QString& category)
{
    item->setName(name);
    item->setViewName(viewName);
    item->setToolTip(toolTip);
    item->setCategory(category);
    return item;
}

} // namespace

DecimalPropertyItem* decimal(const QString& name, const QString& viewName, const QString& toolTip,
                             const QString& category, double value, double defaultValue)
{
    auto* item = named(new DecimalPropertyItem(nullptr), name, viewName, toolTip, category);
    item->setDefaultValue(QVariant(defaultValue));
    item->setValue(QVariant(value));
    return item;
}

DecimalPropertyItem* decimal(const QString& name, const QString& viewName, const QString& toolTip,
                             const QString& category, double value, double defaultValue,
                             slicer::SlicerParameterType type, slicer::SlicerParameterUnit unit)
{
    // Type and unit are set ahead of the numbers, so the item already knows what it measures when
    // its value arrives.
    auto* item = named(new DecimalPropertyItem(nullptr), name, viewName, toolTip, category);
    item->setParameterType(type);
    item->setParameterUnit(unit);
    item->setDefaultValue(QVariant(defaultValue));
    item->setValue(QVariant(value));
    return item;
}

BoolPropertyItem* boolean(const QString& name, const QString& viewName, const QString& toolTip,
                          const QString& category, bool value, bool defaultValue)
{
    auto* item = named(new BoolPropertyItem(nullptr), name, viewName, toolTip, category);
    item->setDefaultValue(QVariant(defaultValue));
    item->setValue(QVariant(value));
    return item;
}

IntPropertyItem* integer(const QString& name, const QString& viewName, const QString& toolTip,
                         const QString& category, int value)
{
    auto* item = named(new IntPropertyItem(nullptr), name, viewName, toolTip, category);
    item->setValue(QVariant(value));
    return item;
}

ActionPropertyItem* action(const QString& name, const QString& viewName, const QString& toolTip)
{
    return named(new ActionPropertyItem(nullptr), name, viewName, toolTip, QString());
}

PropertyItem* spacer()
{
    return new VerticalSpacerPropertyItem(nullptr, false, 24);
}

// A missing item yields a value that does not convert, and infinities and NaN are turned away as
// well, so the result is finite whenever the fallback is.
double number(const TarnTool& tool, const QString& name, double fallback)
{
    bool ok = false;
    const double value = tool.propertyValue(name).toDouble(&ok);
    return ok && std::isfinite(value) ? value : fallback;
}

// Only an invalid variant gives the fallback; any other value follows QVariant's own conversion to
// bool.
bool flag(const TarnTool& tool, const QString& name, bool fallback)
{
    const QVariant value = tool.propertyValue(name);
    return value.isValid() ? value.toBool() : fallback;
}

int whole(const TarnTool& tool, const QString& name, int fallback)
{
    const double value = number(tool, name, double(fallback));
    // The bound lies just below the largest 32-bit int, 2147483647, so neither the rounding nor
    // the cast can overflow: 3.0e9 gives the fallback, 2.5 gives 3 and -2.5 gives -3. Written as a
    // negated comparison, it also catches a NaN.
    if (!(std::fabs(value) < 2.0e9))
        return fallback;
    return int(std::lround(value));
}

// The tool can be const because the item is changed, not the tool's list of items.
void set(const TarnTool& tool, const QString& name, const QVariant& value)
{
    if (PropertyItem* item = tool.propertyItem(name))
        item->setValue(value);
}

} // namespace tarn::app::surfacetoolitems
