/*
 * Builds the rows that edit one parameter's dictionary entry. The owner object yields a key, the
 * key must find an entry, and each row is then created as the owner's child and bound to one field
 * of that entry, so edits travel through the binding and not through code here. Where the owner is
 * itself an editor item, the view name and tool tip rows also push their text straight back to it.
 */
#include "tarnAppCore/dictionaryItems/DictionaryEditorItems.h"

#include <string>

#include "tarnAppCore/dictionary/DictionaryValue.h"
#include "tarnAppCore/dictionary/NumericBindingPresentationData.h"
#include "tarnAppCore/dictionary/SlicerParameterDictionary.h"
#include "tarnAppCore/propertyItems/DecimalPropertyItem.h"
#include "tarnAppCore/propertyItems/EditableTextPropertyItem.h"
#include "tarnAppCore/propertyItems/IntPropertyItem.h"
#include "tarnAppCore/qmlModels/BindingTreeDataObject.h"

namespace tarn::app {

namespace {

// The key of the parameter the owner stands for; empty when it stands for none.
std::string keyOf(QObject& owner)
{
    // setPresentationData names an item by its parameter path, which is why the name can serve as
    // the key.
    if (auto* item = qobject_cast<PropertyItem*>(&owner))
        return item->name().toStdString();
    if (auto* node = qobject_cast<BindingTreeDataObject*>(&owner))
        return node->path();
    return {};
}

// Binds the row to the field of the entry and shows its value.
void bindRow(PropertyItem& row, SlicerParameterDictionary& dictionary, const std::string& key, const char* field,
             const char* viewName)
{
    row.setName(QString::fromLatin1(field));
    row.setViewName(QString::fromLatin1(viewName));
    row.setCategory(QStringLiteral("Dictionary"));
    // For key a.b and field category the target path is dictionary[a.b].category.
    row.valueBinding().setTarget(&dictionary, "dictionary[" + key + "]." + field);
    row.updateSourceValue(true);
    // Read after the refresh, so the default is the value the field had when the row was made.
    row.setDefaultValue(row.value());
}

} // namespace

QList<PropertyItem*> createDictionaryEditorItems(SlicerParameterDictionary& dictionary, QObject* owner)
{
    if (owner == nullptr)
        return {};
    const std::string key = keyOf(*owner);
    const SlicerParameterDictionary::Entry entry = key.empty() ? nullptr : dictionary.find(key);
    if (!entry)
        return {};
    QList<PropertyItem*> rows;
    const auto text = [&](const char* field, const char* viewName, bool multiLine) {
        auto* row = new EditableTextPropertyItem(owner);
        row->setMultiline(multiLine);
        bindRow(*row, dictionary, key, field, viewName);
        rows.push_back(row);
        return row;
    };
    EditableTextPropertyItem* viewName = text("viewName", "View name", false);
    text("category", "Category", false);
    EditableTextPropertyItem* toolTip = text("toolTip", "Tool tip", true);
    if (auto* shown = qobject_cast<PropertyItem*>(owner)) {
        // Connected after bindRow, so the first load of the row does not reach the owner.
        QObject::connect(viewName, &PropertyItem::valueChanged, shown,
                         [shown, viewName] { shown->setViewName(viewName->text()); });
        QObject::connect(toolTip, &PropertyItem::valueChanged, shown,
                         [shown, toolTip] { shown->setToolTip(toolTip->text()); });
    }
    if (dynamic_cast<const NumericBindingPresentationData*>(entry.get()) != nullptr) {
        auto* decimals = new IntPropertyItem(owner);
        decimals->setMinValue(QVariant(0));
        decimals->setMaxValue(QVariant(6));
        bindRow(*decimals, dictionary, key, "decimalPlaces", "Decimal places");
        rows.push_back(decimals);
        // If the entry has 0 decimal places and a small step below 1, createNumericItem replaces
        // both steps with 1 and 5 the next time it runs.
        for (const auto& [field, label] : {std::pair{"stepSmall", "Small step"}, std::pair{"stepLarge", "Large step"}}) {
            auto* step = new DecimalPropertyItem(owner);
            step->setDecimalPlaces(3);
            step->setMinValue(QVariant(0.0f));
            bindRow(*step, dictionary, key, field, label);
            rows.push_back(step);
        }
    }
    return rows;
}

} // namespace tarn::app
