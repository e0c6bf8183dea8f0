/*
 * Offers a check box and an editor for each kind of event condition and keeps them in step with
 * the conditions of a slicer override. The constructor builds the rows, loads the conditions
 * already there and only then connects the signals. From then on onTicked adds or removes a
 * condition as its box changes. Most editors are bound to a field of their condition; the layer
 * range has no such field, so onHeightRangeChanged replaces its whole condition when the heights
 * change. mRows and mItems point to the same items, which the destructor deletes.
 */
#include "tarnAppCore/dictionaryItems/ConditionManager.h"

#include <map>

#include <QVector2D>

#include "reflection/EnumNames.h"
#include "reflection/TarnValue.h"
#include "slicer/overrides/SlicerEventConditions.h"
#include "slicer/overrides/SlicerParamsOverride.h"
#include "tarnAppCore/defaults/AreaType.h"
#include "tarnAppCore/dictionary/ConditionEditing.h"
#include "tarnAppCore/dictionary/SlicerParameterDictionary.h"
#include "tarnAppCore/propertyItems/BoolPropertyItem.h"
#include "tarnAppCore/propertyItems/ConditionItemListModel.h"
#include "tarnAppCore/propertyItems/EditableTextPropertyItem.h"
#include "tarnAppCore/propertyItems/HeightRangePropertyItem.h"
#include "tarnAppCore/propertyItems/IntPropertyItem.h"
#include "tarnAppCore/propertyItems/ScalarRangePropertyItem.h"
#include "tarnAppCore/propertyItems/TextChoicesPropertyItem.h"

namespace tarn::app {

namespace editing = conditionEditing;

namespace {

using slicer::EventCondition;

// Points the editor's binding at the field of the condition, of its class C.
template <typename C>
bool bindTo(PropertyItem& editor, EventCondition* condition, const char* field)
{
    // The binding gets the pointer as a C, because the field is a property of that class and not
    // of the general condition. A condition of another class leaves the editor's binding as it
    // was.
    auto* typed = dynamic_cast<C*>(condition);
    if (typed == nullptr)
        return false;
    editor.valueBinding().setTarget(typed, field);
    return true;
}

QVector2D pairOf(const QVariant& value)
{
    if (value.canConvert<QVector2D>())
        return value.value<QVector2D>();
    return QVector2D(0.0f, 0.0f);
}

bool flagOf(const QVariant& value)
{
    // Anything that is not a bool counts only if it converts to one; an invalid variant reads as
    // not ticked.
    if (value.type() == QVariant::Bool)
        return value.toBool();
    return value.canConvert<bool>() && value.toBool();
}

} // namespace

ConditionManager::ConditionManager(slicer::SlicerParamsOverride& override, bool printingModeRow, QObject* parent,
                                   const SlicerParameterDictionary* dictionary)
    : QObject(parent), mOverride(override)
{
    // The area types by their labels; the condition stores their names. A type that means no
    // area is kept for the conditions that hold it, but not offered.
    auto* areaType = new TextChoicesPropertyItem(nullptr, UIComboBoxType::ComboBoxType_TextOnly);
    DynamicArray<std::pair<std::string, QString>> areaTypes;
    const std::map<std::string, std::string> labels =
        dictionary != nullptr ? dictionary->areaTypeLabels() : std::map<std::string, std::string>();
    for (const auto& entry : enumNameTable<AreaType>()) {
        const std::string name(entry.name);
        // Without a dictionary the label map is empty, and each type shows its own name.
        const auto label = labels.find(name);
        areaTypes.push_back({name, QString::fromStdString(label != labels.end() ? label->second : name)});
    }
    areaType->setLabelledTexts(areaTypes, isOfferedAreaType);
    addRow(editing::AreaType, "Area type", areaType, "areaTypes[0]");
    // Thicknesses, layers and heights start at 0; their upper ends stay open ("above 2 mm").
    const QVector2D fromZero(0.0f, 0.0f);
    auto* thickness = new ScalarRangePropertyItem(nullptr);
    thickness->setParameterUnit(slicer::SlicerParameterUnit::mm);
    thickness->setMinValue(fromZero);
    thickness->setValue(QVector2D(0.0f, 0.0f));
    addRow(editing::AreaThickness, "Area thickness", thickness, "range");
    auto* layerIndex = new IntPropertyItem(nullptr);
    layerIndex->setMinValue(0);
    addRow(editing::LayerIndex, "Layer index", layerIndex, "layerIndex");
    auto* layers = new HeightRangePropertyItem(nullptr);
    layers->setParameterUnit(slicer::SlicerParameterUnit::mm);
    layers->setMinValue(fromZero);
    layers->setValue(QVector2D(0.0f, 0.0f));
    addRow(editing::LayerRange, "Layer range", layers, "");
    if (printingModeRow) {
        auto* mode = new EditableTextPropertyItem(nullptr);
        mode->setDefaultValue(QStringLiteral("Default"));
        mode->setValue(QStringLiteral("Default"));
        addRow(editing::PrintingMode, "Printing Mode", mode, "printingMode");
    }
    static const char* const names[] = {"areaType", "areaThickness", "layerIndex", "layerRange", "printingMode"};
    // The names follow the order of the addRow calls above. The optional printing mode row comes
    // last, so leaving it out does not shift the others.
    for (int i = 0; i < mRows.size(); ++i) {
        mRows[i].editor->setName(QString::fromLatin1(names[i]));
        // The check box is named after its editor, so that views and tests find it.
        mRows[i].check->setName(QString::fromLatin1(names[i]) + QStringLiteral("Check"));
        mRows[i].check->setValue(false);
        mRows[i].editor->setEnabled(false);
    }

    // Each row takes the last condition of its kind; nothing is written into the override.
    slicer::CompositeEventCondition::for_each(mOverride.condition(), [this](EventCondition* condition) {
        // A condition whose kind has no row, such as a printing mode while printingModeRow is
        // false, is passed over and stays in the override.
        if (Row* row = rowOf(editing::conditionType(condition)))
            load(*row, condition);
    });

    // Connected only after loading: load ticks the boxes itself, and with the signals in place
    // each of those ticks would run onTicked and add a second condition to the override.
    for (int i = 0; i < mRows.size(); ++i) {
        // The lambda keeps this address for as long as the connection lives, so mRows must not
        // grow or be reordered after this point.
        Row* row = &mRows[i];
        connect(row->check, &PropertyItem::valueChanged, this,
                [this, row](const QVariant& value) { onTicked(*row, flagOf(value)); });
    }
    if (Row* layersRow = rowOf(editing::LayerRange))
        connect(layersRow->editor, &PropertyItem::valueChanged, this, &ConditionManager::onHeightRangeChanged);
    mRowsModel = new ConditionItemListModel(this, "conditionManager");
    DynamicArray<PropertyItem*> shown(mItems.begin(), mItems.end());
    mRowsModel->assignConditionPropertyItems(shown);
    Q_EMIT itemsChanged();
}

QObject* ConditionManager::rowsModel() const
{
    return mRowsModel;
}

ConditionManager::~ConditionManager()
{
    // The list model lets go of the items: they are this manager's.
    mRowsModel->clear();
    mItems.clear();
    // Disconnecting comes first, so that nothing an item emits while it is deleted reaches a
    // manager already being torn down. The items were made without a parent, so they are deleted
    // here.
    for (Row& row : mRows) {
        disconnect(row.check, nullptr, this, nullptr);
        disconnect(row.editor, nullptr, this, nullptr);
        delete row.check;
        delete row.editor;
    }
}

void ConditionManager::setExistingOverrideEditing(bool editing)
{
    if (mExistingOverrideEditing == editing)
        return;
    mExistingOverrideEditing = editing;
    Q_EMIT existingOverrideEditingChanged();
}

int ConditionManager::conditionType(const EventCondition* condition)
{
    return editing::conditionType(condition);
}

// The label goes to the check box, which stands directly before its editor in mItems; the order of
// the calls is thus the order of the rows on display.
void ConditionManager::addRow(int kind, const char* label, PropertyItem* editor, const char* field)
{
    Row row;
    row.kind = kind;
    row.check = new BoolPropertyItem(nullptr);
    row.check->setViewName(QString::fromLatin1(label));
    row.editor = editor;
    row.field = field;
    mRows.push_back(row);
    mItems.push_back(row.check);
    mItems.push_back(row.editor);
}

ConditionManager::Row* ConditionManager::rowOf(int kind)
{
    for (Row& row : mRows)
        if (row.kind == kind)
            return &row;
    return nullptr;
}

void ConditionManager::bind(Row& row, EventCondition* condition)
{
    // The condition is remembered even for a kind without a binding, since unticking the row
    // removes it by this pointer.
    row.condition = condition;
    PropertyItem& editor = *row.editor;
    switch (row.kind) {
    case editing::AreaType: bindTo<slicer::AreaEventCondition>(editor, condition, row.field); break;
    case editing::AreaThickness: bindTo<slicer::AreaThicknessCondition<float>>(editor, condition, row.field); break;
    case editing::LayerIndex: bindTo<slicer::LayerIndexEventCondition>(editor, condition, row.field); break;
    case editing::PrintingMode: bindTo<slicer::PrintingModeEventCondition>(editor, condition, row.field); break;
    default: break;
    }
}

void ConditionManager::unbind(Row& row)
{
    row.condition = nullptr;
    // A path value over no object: the editor writes nowhere until its box is ticked again.
    row.editor->valueBinding().setTarget(TarnValue<int>(nullptr, std::string()));
}

void ConditionManager::load(Row& row, EventCondition* condition)
{
    // Bound first and then read: a later condition of the kind never writes into an earlier one.
    if (row.kind == editing::LayerRange) {
        row.condition = condition;
        // A condition for a single height is shown as a range with equal ends: a layerHeight of
        // 0.4 gives (0.4, 0.4).
        if (const auto* range = dynamic_cast<const slicer::LayerEventRangeCondition<float>*>(condition))
            row.editor->setValue(QVector2D(range->range.bottom, range->range.top));
        else if (const auto* layer = dynamic_cast<const slicer::LayerEventCondition<float>*>(condition))
            row.editor->setValue(QVector2D(layer->layerHeight, layer->layerHeight));
    } else {
        bind(row, condition);
        row.editor->updateSourceValue(true);
    }
    row.check->setValue(true);
    row.editor->setEnabled(true);
}

void ConditionManager::onTicked(Row& row, bool ticked)
{
    if (!ticked) {
        // The row's own condition is tried first, which matters when the override holds several of
        // a kind; only if that removes nothing does the kind decide. This has to come before
        // unbind, which forgets the pointer.
        if (!editing::removeCondition(mOverride, row.condition))
            editing::removeCondition(mOverride, row.kind);
        unbind(row);
        row.editor->setEnabled(false);
        return;
    }
    if (row.kind == editing::LayerRange) {
        // The heights typed while the box was off are still in the editor and become the new
        // condition.
        const QVector2D heights = pairOf(row.editor->value());
        row.condition = editing::addCondition(mOverride, editing::generateLayerCondition(heights.x(), heights.y()));
        row.editor->updateSourceValue(true);
    } else {
        // The row is bound to the condition that addCondition returns, not to the one handed in,
        // and before the editor is updated, so that the update works on the new target.
        bind(row, editing::addCondition(mOverride, editing::rowCondition(row.kind)));
        row.editor->updateSourceValue(true);
    }
    row.editor->setEnabled(true);
}

void ConditionManager::onHeightRangeChanged(const QVariant& value)
{
    Row* row = rowOf(editing::LayerRange);
    // With the box off there is no condition to replace; the editor merely keeps the heights until
    // onTicked reads them.
    if (row == nullptr || !flagOf(row->check->value()))
        return;
    const QVector2D heights = pairOf(value);
    // The row must follow the replacement, or a later untick would look for the condition that was
    // replaced. A null result leaves the remembered pointer alone.
    if (EventCondition* placed =
            editing::replaceLayerCondition(mOverride, editing::generateLayerCondition(heights.x(), heights.y())))
        row->condition = placed;
}

} // namespace tarn::app
