/*
 * Drives the overrides editor's model in the order its steps depend on: set the condition, add the
 * override, find its row by name, bind the parameter, then set the value.
 */
#include "app/LayerRangeOverride.h"

#include <QVariant>

#include "tarnAppCore/dictionaryItems/ConditionManager.h"
#include "tarnAppCore/overridesEditor/OverridesListModel.h"
#include "tarnAppCore/propertyItems/CategoryPropertyItem.h"
#include "tarnAppCore/propertyItems/PropertyItemListModel.h"
#include "tarnAppCore/qmlModels/ComboTree.h"

namespace tarn::test {

bool addLayerRangeOverride(app::OverridesListModel& model, const QString& strategy, QVector2D range,
                           const QString& path, double value)
{
    // Comes first, as the condition items filled in below are read from the manager that the model
    // holds after this call.
    model.initializeConditionManager(QVariant(0), strategy);
    auto* manager = qobject_cast<app::ConditionManager*>(model.conditionManager().value<QObject*>());
    if (manager == nullptr)
        return false;
    for (app::PropertyItem* item : manager->propertyItems()) {
        if (item->name() == QLatin1String("layerRangeCheck"))
            item->setValue(QVariant(true));
        if (item->name() == QLatin1String("layerRange"))
            item->setValue(QVariant(range));
    }
    if (!model.addOverrideToSelectedStrategy(strategy))
        return false;
    // The name is the only link to the new row, so format and decimals must match the model's: 0.5
    // and 2 give "Layer from 0.5 mm to 2.0 mm".
    const QString rowName = QStringLiteral("Layer from %1 mm to %2 mm")
                                .arg(double(range.x()), 0, 'f', 1)
                                .arg(double(range.y()), 0, 'f', 1);
    for (app::CategoryPropertyItem* row : model.container()) {
        if (row->viewName() != rowName)
            continue;
        if (!model.addBinding(QVariant::fromValue(static_cast<QObject*>(row->comboTree())), path))
            return false;
        // Looked up only after addBinding, which puts the parameter at the path into the row's
        // list.
        app::PropertyItem* bound = row->propertyItemListModel()->findPropertyItem(path);
        if (bound == nullptr)
            return false;
        bound->setValue(QVariant(value));
        return true;
    }
    return false;
}

} // namespace tarn::test
