// The edits of the overrides editor: bindings added, removed, switched between a constant and a
// linked value and re-sourced, enable boxes switched, and whole overrides made, changed and removed.
#include <algorithm>
#include <list>
#include <map>
#include <string>
#include <utility>

#include <spdlog/spdlog.h>

#include "core/Assert.h"
#include "reflection/TarnConstValue.h"
#include "slicer/overrides/SlicerOverrides.h"
#include "slicer/overrides/SlicerState.h"
#include "tarnAppCore/bindings/AppTarnValues.h"
#include "tarnAppCore/bindings/TarnValueHelpers.h"
#include "tarnAppCore/dictionary/BindingPresentationDataGroup.h"
#include "tarnAppCore/dictionary/DictionaryEditorHelper.h"
#include "tarnAppCore/dictionary/NumericBindingPresentationData.h"
#include "tarnAppCore/dictionary/SlicerParameterDictionary.h"
#include "tarnAppCore/dictionaryItems/ConditionManager.h"
#include "tarnAppCore/dictionaryItems/PresentationDataItems.h"
#include "tarnAppCore/overridesEditor/OverrideConditionNames.h"
#include "tarnAppCore/overridesEditor/OverridesListModel.h"
#include "tarnAppCore/overridesEditor/OverridesUndoOperation.h"
#include "tarnAppCore/overridesEditor/RuleSwitches.h"
#include "tarnAppCore/propertyItems/BoolPropertyItem.h"
#include "tarnAppCore/propertyItems/CategoryPropertyItem.h"
#include "tarnAppCore/propertyItems/DecimalPropertyItem.h"
#include "tarnAppCore/propertyItems/EnumChoicesPropertyItem.h"
#include "tarnAppCore/propertyItems/PropertyItemListModel.h"
#include "tarnAppCore/qmlModels/BindingDataCache.h"
#include "tarnAppCore/qmlModels/BindingTreeDataObject.h"
#include "tarnAppCore/qmlModels/ComboTree.h"
#include "tarnAppCore/qmlModels/MarkupText.h"
#include "tarnAppCore/strategies/AreaRankCompanions.h"
#include "tarnAppCore/strategies/PrintedValueProbe.h"
#include "tarnAppCore/strategies/SlicerConfigurator.h"

namespace tarn::app {

using slicer::SlicerOverrides;
using slicer::SlicerParamsOverride;

namespace {

using BaseLinear = TarnLinearValue<slicer::SlicerParameters<float>, float>;
using BaseIntLinear = TarnLinearValue<slicer::SlicerParameters<float>, int>;
using StateLinear = TarnLinearValue<slicer::SlicerState<slicer::FdmPrinter<float>>, float>;
using HandlerLinear = TarnLinearValue<FdmHandler, float>;
using ParametersTarget = TarnValue<slicer::SlicerParameters<float>>;

// Null for a variant that holds no object, or an object of another class, so callers check just
// this one result before they touch the row.
PropertyItem* itemOf(const QVariant& variant)
{
    return qobject_cast<PropertyItem*>(variant.value<QObject*>());
}

// The computed value of a "Handler" path, or null (logged).
TarnValueBase* computedValue(const QString& objectType, const std::string& path)
{
    // The object returned is made with new and belongs to the caller: toggleBinding hands it to a
    // unique_ptr, changeBindingSourcePath deletes it after setSource.
    if (path == "computed.drawSpeed")
        return new ComputedDrawSpeedValue();
    if (path == "computed.maxSpeed")
        return new ComputedMaxSpeedValue();
    if (path == "computed.loopCount")
        return new ComputedLoopCount();
    // An unlisted path is reported and gives null. toggleBinding then keeps the state link it has
    // already made, and changeBindingSourcePath leaves the old source in place.
    reportAssertion("false", fmt::format("Unexpected type: {}, using path: {}", objectType.toStdString(), path));
    return nullptr;
}

// The dictionary's start value of a path as a float, the base from which toggleBinding works out a
// constant. Without a dictionary, a numeric entry or a default it is 0, so a caller cannot tell a
// missing default from a real zero.
float numericDefault(const SlicerParameterDictionary* dictionary, const std::string& path)
{
    if (dictionary == nullptr)
        return 0.0f;
    const auto entry = dictionary->find(path);
    const auto* numeric = dynamic_cast<const NumericBindingPresentationData*>(entry.get());
    if (numeric == nullptr || !numeric->defaultValue)
        return 0.0f;
    // Reading the default may throw; the empty handler lets that case fall through to 0, like a
    // value that is neither float nor int.
    try {
        const heterogenous_value value = numeric->defaultValue->value();
        // The value is asked for its type before it is read: a float comes back as it is, an int
        // such as 3 becomes 3.0.
        if (value.holds<float>())
            return value.as<float>();
        if (value.holds<int>())
            return static_cast<float>(value.as<int>());
    } catch (const std::exception&) {
    }
    return 0.0f;
}

// Gives a decimal item the unit, decimals and steps the dictionary has for the path. toggleBinding
// needs it when a link becomes a constant again, because the item was set up as a percentage while
// it edited a factor. Items of other kinds stay untouched.
void takeNumericPresentation(const SlicerParameterDictionary* dictionary, const std::string& path, PropertyItem* item)
{
    auto* decimal = qobject_cast<DecimalPropertyItem*>(item);
    if (decimal == nullptr || dictionary == nullptr)
        return;
    const auto* numeric = dynamic_cast<const NumericBindingPresentationData*>(dictionary->find(path).get());
    if (numeric == nullptr)
        return;
    decimal->setParameterUnit(numeric->parameterUnit);
    decimal->setDecimalPlaces(numeric->decimalPlaces);
    decimal->setStepSmall(numeric->stepSmall);
    decimal->setStepLarge(numeric->stepLarge);
}

// A field of an area processor: its kind's defaults are written into it, not a printed value.
bool isProcessorField(const std::string& path)
{
    // The text may stand anywhere in the path, so a field nested below a processor counts as well.
    return path.find("areaGenerationParams.processors") != std::string::npos;
}

// The printed value as the item takes it: numbers and switches of the item's own kind; an invalid
// QVariant for anything else (a choice keeps the dictionary's start).
QVariant shownValueOf(const PropertyItem& item, const heterogenous_value& printed)
{
    // Item kind and value kind must both fit: a printed int offered to a Decimal item gives an
    // invalid QVariant, which callers take as "leave the item alone". The float is widened to
    // double just as takeConstantDefault widens the dictionary's, so defaults from both sources
    // have one type.
    if (item.type() == PropertyItemType::Decimal && printed.holds<float>())
        return QVariant(static_cast<double>(printed.as<float>()));
    if (item.type() == PropertyItemType::Int && printed.holds<int>())
        return QVariant(printed.as<int>());
    if (item.type() == PropertyItemType::Bool && printed.holds<bool>())
        return QVariant(printed.as<bool>());
    return {};
}

// The tree node of the combo's chosen row. Null when there is no tree, no root or no choice (a
// negative index), so callers need no checks of their own before reading a path from it.
BindingTreeDataObject* currentNode(ComboTree* tree)
{
    if (tree == nullptr || tree->comboTreeViewModel().rootTreeNode() == nullptr || tree->currentIndex() < 0)
        return nullptr;
    return qobject_cast<BindingTreeDataObject*>(
        tree->comboTreeViewModel().rootTreeNode()->findItemByIndex(tree->currentIndex()));
}

ComboTree* sourceTreeOf(PropertyItemListModel& list, int row)
{
    // The combo belongs to the list row, not to the item, so it is reached through the row's
    // index; a row that holds none gives null.
    return list.data(list.index(row), PropertyItemListModel::SrcPathComboTreeRole).value<ComboTree*>();
}

} // namespace

// Adds the ticked parameter to the row whose binding manager raised the call. The combo tree's
// parent is that row, which leads to its record and from there to the first override the record
// names. A processor group goes to addBindingGroup, a single parameter to addBindingCore.
bool OverridesListModel::addBinding(QVariant comboTreeVariant, QString path)
{
    auto* tree = qobject_cast<ComboTree*>(comboTreeVariant.value<QObject*>());
    auto* row = tree != nullptr ? qobject_cast<CategoryPropertyItem*>(tree->parent()) : nullptr;
    if (row == nullptr || refusesRowChange(row))
        return false;
    const std::string key = path.toStdString();
    const RecordPtr record = recordOf(row);
    // Area entries leave before the edit scope below opens. addAreaBinding has a scope of its own,
    // and a scope inside another records nothing, so with one already open here its undo step
    // would be lost.
    if (record && key.find(AreaEntryMark) != std::string::npos)
        return addAreaBinding(*record, key);
    EditScope edit(*this);
    bool result = false;
    // A row may stand for several overrides; a new binding goes into the first of them, the same
    // one addBindingCore looks up again by uid. A record without overrides leaves this null and
    // nothing is added.
    SlicerParamsOverride* override =
        record && !record->overrideIds.empty() ? findOverride(static_cast<unsigned>(record->overrideIds.front()))
                                               : nullptr;
    const auto entry = mContext.dictionary != nullptr ? mContext.dictionary->find(key) : nullptr;
    if (override != nullptr && entry) {
        if (const auto* group = dynamic_cast<const BindingPresentationDataGroup*>(entry.get())) {
            result = addBindingGroup(tree->overrides(), row, *override, *group, key);
        } else {
            result = addBindingCore(tree->overrides(), row, nullptr, key);
        }
    }
    // Warnings and listeners are refreshed also when nothing was added; the undo step below
    // depends on the result.
    evaluateOverridePriorities();
    bindingsChanged();
    if (result)
        edit.record(QStringLiteral("Add binding"));
    return result;
}

// Stores a constant binding for the path in the row's first override and makes an item that edits
// that stored binding. The order matters: the binding enters the list, the item is pointed at it,
// start value and default are set, and the item joins the row last. False means the list was not
// changed.
bool OverridesListModel::addBindingCore(SlicerOverrides& list, CategoryPropertyItem* category, PropertyItem* item,
                                        const std::string& path)
{
    // A path the dictionary lacks, or one it marks as not visible, gets no binding.
    const auto entry = mContext.dictionary != nullptr ? mContext.dictionary->find(path) : nullptr;
    if (!entry || !entry->visible)
        return false;
    const RecordPtr record = recordOf(category);
    if (!record || record->overrideIds.empty())
        return false;
    auto found = list.find_id(static_cast<unsigned>(record->overrideIds.front()));
    if (found == list.end())
        return false;
    SlicerParamsOverride& override = *found;
    // A binding switched off with the eye is still the row's (its item shows it, the binding
    // manager ticks it): the eye switches it on again, a second one is not added beside it.
    for (const slicer::SwitchedOffBinding& off : override.switchedOffBindings())
        if (off.binding.target() != nullptr && off.binding.target()->path() == path)
            return false;
    // A caller may bring its own item; null has one made from the dictionary entry.
    if (item == nullptr)
        item = createPresentationItem(*entry, mContext.dictionary);
    if (item == nullptr) {
        spdlog::warn("PropertyItem is null!");
        return false;
    }
    // The name is the full parameter path, and other methods rely on it: toggleBinding and
    // takeConstantDefault read the path back from the name, and refreshPrintedDefaults pairs each
    // item with it.
    item->setName(QString::fromStdString(path));
    item->setParent(category);
    TarnBinding binding;
    // A choice takes its constant from the prototype its item carries; other items already have a
    // start source in their value binding.
    if (item->type() == PropertyItemType::EnumChoices) {
        if (auto* choices = qobject_cast<EnumChoicesPropertyItem*>(item); choices != nullptr && choices->constValuePrototype())
            binding.setSource(*choices->constValuePrototype());
    } else if (item->valueBinding().source() != nullptr) {
        binding.setSource(*item->valueBinding().source());
    }
    // The target names the parameter by path alone, with a null object: at this point the binding
    // says what to set, not on which parameters object.
    binding.setTarget(ParametersTarget(nullptr, path));
    // The kind shown beside the value: decimals are marked as constants, which toggleBinding can
    // turn into links; other items start with no kind.
    const BindingTypes type = item->type() == PropertyItemType::Decimal ? BindingTypes::ConstValue : BindingTypes::None;
    override.bindings().items.push_back(binding);
    // The item has to edit the element inside the override, not the local copy made above, so the
    // binding is looked up again by path after the push. Pointing the item at the local would
    // leave it with a dead address when this method returns.
    TarnBinding& stored = override.bindings()[path];
    item->valueBinding().setTarget<TarnBinding>(&stored, "source.value");
    item->updateSourceValue(true);
    // Comes after the item's link to the stored binding, so that the printed value set here goes
    // to the binding in the list. The reset button is judged afterwards, from the final value and
    // default.
    showPrintedValue(*item, list, override, path);
    offerResetWhereChanged(*item);
    // Connected once the start values are in place, so that setting them does not run
    // onPropertyItemValueChanged for an item that has no row yet.
    connect(item, &PropertyItem::valueChanged, this, &OverridesListModel::onPropertyItemValueChanged);
    ComboTree* tree = createSourceComboTree(*item, list, item, path);
    // A path that begins with contourCreationRules and ends in enabled is a rule's switch, shown
    // apart from the value rows. The length test keeps size() - 7 from wrapping around on a
    // shorter path.
    if (path.rfind("contourCreationRules", 0) == 0 && path.size() >= 7
        && path.compare(path.size() - 7, 7, "enabled") == 0) {
        // A rule switch has no source to choose, so the combo made for it just above is dropped.
        delete tree;
        // The record owns its rule switches (as population makes them): not the row, which would
        // delete them a second time.
        item->setParent(nullptr);
        auto* ruleSwitch = qobject_cast<BoolPropertyItem*>(item);
        if (ruleSwitch == nullptr)
            delete item;
        putRuleSwitch(*record, ruleSwitch);
        Q_EMIT category->enabledCategoryChanged();
        return true;
    }
    PropertyItemListModel& rows = *category->propertyItemListModel();
    // The combo and the dictionary editor go in together with the item, because the list reads
    // them by row; sourceTreeOf later fetches the combo from here.
    rows.appendRow(item, type, nullptr, tree, DictionaryEditorHelper::createDictionaryEditorModel(item));
    // A binding of a row (not a processor's field) gets its eye, unless the switch would not be stored.
    if (mContext.bindingSwitches && rowIndexOf(category) >= 0 && SlicerConfigurator::isStoredOverride(override))
        rows.setData(rows.index(rows.rowCount() - 1),
                     static_cast<int>(EnabledCheckboxType::EnabledCheckboxType_Checked),
                     PropertyItemListModel::EnabledCheckboxRole);
    return true;
}

// Removes the path from the first of the row's overrides that holds it, as an active binding, a
// switched-off one or a processor group, and stops there. Overrides without it are passed over; if
// none has it, nothing is recorded and the result is false.
bool OverridesListModel::removeBinding(QVariant comboTreeVariant, QString path)
{
    auto* tree = qobject_cast<ComboTree*>(comboTreeVariant.value<QObject*>());
    auto* row = tree != nullptr ? qobject_cast<CategoryPropertyItem*>(tree->parent()) : nullptr;
    if (row == nullptr || refusesRowChange(row))
        return false;
    const RecordPtr record = recordOf(row);
    if (!record)
        return false;
    const std::string key = path.toStdString();
    // Left before the edit scope opens: removeAreaBinding comes back to this method with the
    // area's own row, and that call must own the outermost scope to record its step.
    if (key.find(AreaEntryMark) != std::string::npos)
        return removeAreaBinding(*record, key);
    EditScope edit(*this);
    SlicerOverrides& list = tree->overrides();
    for (int uid : record->overrideIds) {
        auto found = list.find_id(static_cast<unsigned>(uid));
        if (found == list.end())
            continue;
        const auto entry = mContext.dictionary != nullptr ? mContext.dictionary->find(key) : nullptr;
        // The key is the same for all overrides of the row, so an unknown path ends the search at
        // once instead of moving on to the next one.
        if (!entry)
            return false;
        if (const auto* group = dynamic_cast<const BindingPresentationDataGroup*>(entry.get())) {
            if (!removeBindingGroup(row, *found, *group, key))
                continue;
            evaluateOverridePriorities();
            bindingsChanged();
            edit.record(QStringLiteral("Remove binding"));
            return true;
        }
        PropertyItemListModel& rows = *row->propertyItemListModel();
        // Negative when the path has no value row, which is the case for rule switches: the record
        // keeps those.
        const int at = rows.indexOf(path);
        if (found->bindings().find(key) == found->bindings().items.end()) {
            // A binding switched off with the eye goes with its item.
            slicer::SwitchedOffBindings& parked = found->switchedOffBindings();
            auto off = std::find_if(parked.begin(), parked.end(), [&key](const slicer::SwitchedOffBinding& binding) {
                return binding.binding.targetPath() == key;
            });
            if (off == parked.end())
                continue;
            if (at >= 0)
                rows.removeRow(at);
            // The item went first here too, since it edits the parked binding that this erases.
            parked.erase(off);
            evaluateOverridePriorities();
            bindingsChanged();
            edit.record(QStringLiteral("Remove binding"));
            return true;
        }
        // The row's item refers to the binding: it goes first.
        if (at >= 0) {
            rows.removeRow(at);
        } else if (deleteRuleSwitch(*record, path)) {
            Q_EMIT row->enabledCategoryChanged();
        }
        found->erase(key);
        evaluateOverridePriorities();
        bindingsChanged();
        edit.record(QStringLiteral("Remove binding"));
        return true;
    }
    return false;
}

// Switches a decimal between a constant and a value linked to another parameter. The binding is
// replaced in place, the item is pointed at the part it now edits (source.value or source.factor),
// and its unit, steps and default follow. With a dictionary default of 0.4 and a factor of 1.5,
// going back to a constant gives 0.6.
void OverridesListModel::toggleBinding(QVariant variant)
{
    PropertyItem* item = itemOf(variant);
    auto* row = item != nullptr ? qobject_cast<CategoryPropertyItem*>(item->parent()) : nullptr;
    if (row == nullptr || mOverrides == nullptr || refusesRowChange(row))
        return;
    PropertyItemListModel& list = *row->propertyItemListModel();
    const int at = list.indexOf(item);
    const RecordPtr record = recordOf(row);
    // A switched-off binding keeps its kind until it is on again.
    if (at < 0 || !record || switchedOffBindingOf(*item) != nullptr)
        return;
    EditScope edit(*this);
    const std::string path = item->name().toStdString();
    // Stays None until some override's binding is really converted; the end of the method records
    // an undo step on that condition.
    BindingTypes type = BindingTypes::None;
    for (int uid : record->overrideIds) {
        SlicerParamsOverride* override = findOverride(static_cast<unsigned>(uid));
        if (override == nullptr)
            continue;
        auto found = override->bindings().find(path);
        if (found == override->bindings().items.end())
            continue;
        // A reference into the override's list: the assignments below change the content of this
        // element and keep its address, which the item is then pointed at.
        TarnBinding& binding = *found;
        const TarnValueBase* source = binding.source();
        if (dynamic_cast<const TarnConstValue<float>*>(source) != nullptr) {
            // A constant becomes a value linked to the parameter the source tree names.
            ComboTree* tree = sourceTreeOf(list, at);
            // A combo without a choice first tries the item's own path, so that the value starts
            // out linked to the parameter it overrides; where the tree does not offer that path,
            // segmentParams.ew is tried.
            if (tree != nullptr && tree->currentIndex() < 0 && !tree->choosePath(path))
                tree->choosePath("segmentParams.ew");
            BindingTreeDataObject* node = currentNode(tree);
            if (node == nullptr)
                continue;
            // The class of the link follows the type of the dictionary's object for the source
            // path, not the path's spelling. Sources that are neither parameters, state nor
            // handler leave the binding a constant.
            const std::string sourcePath = node->path();
            const auto entry = mContext.dictionary != nullptr ? mContext.dictionary->find(sourcePath) : nullptr;
            if (!entry || !entry->object)
                continue;
            const TarnValueBase* object = entry->object.get();
            std::unique_ptr<TarnValueBase> linked;
            if (dynamic_cast<const ParametersTarget*>(object) != nullptr) {
                const std::string objectType =
                    node->objectType().isEmpty() ? ParametersTarget::defaultObjectType() : node->objectType().toStdString();
                // A new link starts at factor 1 and so passes on the linked value as it is. When
                // the tree node names no object type, the default of the value class is used.
                linked = std::make_unique<BaseLinear>(nullptr, sourcePath, objectType, 1.0f, 0.0f);
            } else if (dynamic_cast<const TarnValue<slicer::SlicerState<slicer::FdmPrinter<float>>>*>(object) != nullptr
                       || dynamic_cast<const TarnValue<FdmHandler>*>(object) != nullptr) {
                const std::string objectType =
                    node->objectType().isEmpty()
                        ? TarnValue<slicer::SlicerState<slicer::FdmPrinter<float>>>::defaultObjectType()
                        : node->objectType().toStdString();
                linked = std::make_unique<StateLinear>(nullptr, sourcePath, objectType, 1.0f, 0.0f);
                // Handler sources are computed values with a class of their own. The state link
                // made above is the fallback for a path computedValue does not know.
                if (node->objectType() == QStringLiteral("Handler"))
                    if (TarnValueBase* computed = computedValue(node->objectType(), sourcePath))
                        linked.reset(computed);
            } else {
                continue;
            }
            binding = TarnBinding(*linked, ParametersTarget(nullptr, path));
            // The new source has a factor to edit where the constant had a value. The item is
            // moved first, so that the 1.0 set below reaches the factor.
            item->valueBinding().setTarget<TarnBinding>(&binding, "source.factor");
            defaultToWholeFactor(*item);
            item->setValue(QVariant(1.0));
            if (auto* decimal = qobject_cast<DecimalPropertyItem*>(item)) {
                // Factors are shown in percent without decimals: a factor of 1 reads as 100 %, and
                // the steps are 1 and 5.
                decimal->setParameterUnit(slicer::SlicerParameterUnit::percent);
                decimal->setDecimalPlaces(0);
                decimal->setStepSmall(1.0);
                decimal->setStepLarge(5.0);
            }
            type = BindingTypes::LinearValue;
            continue;
        }
        // Integer constants are not turned into links: the method leaves before the row is
        // updated, and nothing is recorded.
        if (dynamic_cast<const TarnConstValue<int>*>(source) != nullptr)
            return;
        // From here on a link becomes a constant. Links with a float factor give the dictionary's
        // default times that factor, so 0.2 at a factor of 0.5 becomes 0.1; integer and handler
        // links give the plain default. It is computed from the default, not from what the linked
        // parameter currently holds.
        float value = 0.0f;
        bool integer = false;
        if (const auto* base = dynamic_cast<const BaseLinear*>(source))
            value = numericDefault(mContext.dictionary, path) * base->factor();
        else if (dynamic_cast<const BaseIntLinear*>(source) != nullptr)
            value = numericDefault(mContext.dictionary, path), integer = true;
        else if (const auto* state = dynamic_cast<const StateLinear*>(source))
            value = numericDefault(mContext.dictionary, path) * state->factor();
        else if (dynamic_cast<const HandlerLinear*>(source) != nullptr
                 || dynamic_cast<const TarnValue<FdmHandler>*>(source) != nullptr)
            value = numericDefault(mContext.dictionary, path);
        else
            return;
        if (integer)
            binding = TarnBinding(TarnConstValue<int>(static_cast<int>(value)), ParametersTarget(nullptr, path));
        else
            binding = TarnBinding(TarnConstValue<float>(value), ParametersTarget(nullptr, path));
        // Undoes the percent display before the item reads the constant, so that 0.6 is not
        // presented with a factor's unit, decimals and steps.
        takeNumericPresentation(mContext.dictionary, path, item);
        item->valueBinding().setTarget<TarnBinding>(&binding, "source.value");
        item->updateSourceValue(true);
        // The default was the factor's 1 and has to become the constant's before the next line
        // compares value and default; in the other order the reset button would be judged against
        // the wrong number.
        takeConstantDefault(*item, *override);
        item->setResetAllowed(item->value() != item->defaultValue());
        type = BindingTypes::ConstValue;
    }
    list.setData(list.index(at), static_cast<int>(type), PropertyItemListModel::BindingRole);
    list.propertyItemChanged(at);
    if (type != BindingTypes::None) {
        // A linked value prints something else where other overrides act too.
        refreshPrintedDefaults();
        edit.record(QStringLiteral("Switch binding kind"));
    }
}

// Links the item's binding to the source now chosen in its combo. The choice is read from the
// combo itself, so the index that comes with the call is ignored.
void OverridesListModel::changeBindingSourcePath(QVariant variant, int)
{
    PropertyItem* item = itemOf(variant);
    auto* row = item != nullptr ? qobject_cast<CategoryPropertyItem*>(item->parent()) : nullptr;
    if (row == nullptr || mOverrides == nullptr || refusesRowChange(row))
        return;
    PropertyItemListModel& list = *row->propertyItemListModel();
    const int at = list.indexOf(item);
    const RecordPtr record = recordOf(row);
    if (at < 0 || !record || record->overrideIds.empty() || switchedOffBindingOf(*item) != nullptr)
        return;
    BindingTreeDataObject* node = currentNode(sourceTreeOf(list, at));
    if (node == nullptr)
        return;
    EditScope edit(*this);
    bool changed = false;
    // The binding is recognised by address, not by path: of the row's overrides, the one that
    // contains this very object is changed. That also keeps the item's target valid, since just
    // the source inside the binding is exchanged.
    TarnBinding* edited = editedBinding(item);
    for (int uid : record->overrideIds) {
        SlicerParamsOverride* override = findOverride(static_cast<unsigned>(uid));
        if (override == nullptr || edited == nullptr)
            continue;
        bool owns = false;
        for (TarnBinding& binding : override->bindings().items)
            owns = owns || &binding == edited;
        if (!owns)
            continue;
        const std::string path = node->path();
        // The node's object type picks the kind of link. For a type other than these three, or a
        // handler path without a computed value, changed stays false and no undo step is made.
        if (node->objectType() == QStringLiteral("Handler")) {
            if (TarnValueBase* computed = computedValue(node->objectType(), path)) {
                edited->setSource(*computed);
                delete computed;
                changed = true;
            }
        } else if (node->objectType() == QStringLiteral("BaseParameters")) {
            // The new link starts again at factor 1; a factor set for the former source is not
            // carried over.
            edited->setSource(tarnValueHelpers::getBaseValue(path, 1.0f, 0.0f));
            changed = true;
        } else if (node->objectType() == QStringLiteral("State")) {
            edited->setSource(tarnValueHelpers::getStateValue(path, 1.0f, 0.0f));
            changed = true;
        }
    }
    if (changed) {
        refreshPrintedDefaults();
        edit.record(QStringLiteral("Link binding"));
    }
}

// Flips the eye or enable box of an item; an item whose box is neither checked nor unchecked is
// left alone. With bindingSwitches the binding itself moves between the active and the
// switched-off list and an undo step is recorded; without it just the box and the item's enabled
// state change.
void OverridesListModel::toggleEnabledCheckbox(QVariant variant)
{
    PropertyItem* item = itemOf(variant);
    auto* row = item != nullptr ? qobject_cast<CategoryPropertyItem*>(item->parent()) : nullptr;
    if (row == nullptr || refusesRowChange(row))
        return;
    PropertyItemListModel& list = *row->propertyItemListModel();
    const int at = list.indexOf(item);
    if (at < 0)
        return;
    const EnabledCheckboxType state = list.enabledCheckedState(item);
    EnabledCheckboxType next;
    if (state == EnabledCheckboxType::EnabledCheckboxType_Checked)
        next = EnabledCheckboxType::EnabledCheckboxType_Unchecked;
    else if (state == EnabledCheckboxType::EnabledCheckboxType_Unchecked)
        next = EnabledCheckboxType::EnabledCheckboxType_Checked;
    else
        return;
    const bool on = next == EnabledCheckboxType::EnabledCheckboxType_Checked;
    EditScope edit(*this);
    if (mContext.bindingSwitches) {
        // The list is changed before the view, so that a switch that could not be made leaves the
        // eye as it was.
        if (!switchBinding(*row, *item, on))
            return;
    }
    list.setData(list.index(at), static_cast<int>(next), PropertyItemListModel::EnabledCheckboxRole);
    item->setEnabled(on);
    if (mContext.bindingSwitches) {
        evaluateOverridePriorities();
        bindingsChanged();
        edit.record(on ? QStringLiteral("Switch binding on") : QStringLiteral("Switch binding off"));
    }
}

// Moves the binding the item edits between the override's active and switched-off lists and points
// the item at its new place. In both directions the copy is made and the item moved over before
// the old element is erased, so the item does not refer to an erased binding.
bool OverridesListModel::switchBinding(CategoryPropertyItem& row, PropertyItem& item, bool on)
{
    const RecordPtr record = recordOf(&row);
    TarnBinding* edited = editedBinding(&item);
    const TarnValueBase* target = item.valueBinding().target();
    if (!record || edited == nullptr || target == nullptr)
        return false;
    // The item keeps editing the same part of the binding ("source.value", "source.factor").
    const std::string part = target->path();
    if (!on) {
        for (int uid : record->overrideIds) {
            SlicerParamsOverride* override = findOverride(static_cast<unsigned>(uid));
            if (override == nullptr)
                continue;
            auto& bindings = override->bindings().items;
            // The place among the active bindings is stored with the parked one. With A, B, C and
            // B switched off, position is 1; switching it on steps past A and inserts B before C.
            std::size_t position = 0;
            for (auto it = bindings.begin(); it != bindings.end(); ++it, ++position) {
                if (&*it != edited)
                    continue;
                slicer::SwitchedOffBindings& parked = override->switchedOffBindings();
                parked.push_back(slicer::SwitchedOffBinding{position, *it});
                // The item takes the address of the element in the list, so its edits go on
                // reaching the binding while it is off.
                item.valueBinding().setTarget<TarnBinding>(&parked.back().binding, part);
                bindings.erase(it);
                return true;
            }
        }
        return false;
    }
    for (int uid : record->overrideIds) {
        SlicerParamsOverride* override = findOverride(static_cast<unsigned>(uid));
        if (override == nullptr)
            continue;
        slicer::SwitchedOffBindings& parked = override->switchedOffBindings();
        for (auto off = parked.begin(); off != parked.end(); ++off) {
            if (&off->binding != edited)
                continue;
            auto& bindings = override->bindings().items;
            auto place = bindings.begin();
            // Stops at the end when the list has become shorter in the meantime: a position of 2
            // in a list of one binding puts it last.
            for (std::size_t i = 0; i < off->position && place != bindings.end(); ++i)
                ++place;
            auto inserted = bindings.insert(place, off->binding);
            item.valueBinding().setTarget<TarnBinding>(&*inserted, part);
            parked.erase(off);
            return true;
        }
    }
    return false;
}

// Replaces the condition manager with one for the present edited override. It has to run after
// mEditedOverride is filled, and QML is told once the new manager is in place, since the old one
// is already deleted.
void OverridesListModel::setConditionManager()
{
    delete mConditionManager;
    mConditionManager = new ConditionManager(*mEditedOverride, checkConfigFlag(Overrides::PrintingModeConditions), this,
                                             mContext.dictionary);
    Q_EMIT conditionManagerChanged();
}

// Prepares the edited override, the working copy behind the condition dialog. A uid that names an
// override of the list loads a copy of it; a variant that is no number, a 0 or an unknown uid
// starts a new override. The list stays as it is until addOverrideToSelectedStrategy or
// updateOverride is called.
void OverridesListModel::initializeConditionManager(QVariant variant, QString strategy)
{
    mEditedOverride->clearCondition();
    bool converted = false;
    const unsigned uid = variant.toUInt(&converted);
    SlicerParamsOverride* existing = converted && uid != 0 ? findOverride(uid) : nullptr;
    if (existing != nullptr) {
        *mEditedOverride = *existing;
        // The copy keeps the uid of the original, by which updateOverride and removeOverride find
        // the override in the list again.
        setConditionManager();
        mConditionManager->setExistingOverrideEditing(true);
        return;
    }
    // A new override starts with the condition of its strategy, or with one that is always true
    // when no strategy is given.
    if (!strategy.isEmpty())
        mEditedOverride->setCondition(slicer::ObjectEventCondition::strategyEventCondition(strategy.toStdString()));
    else
        mEditedOverride->setCondition(slicer::TrueCondition());
    // Bindings left from an override edited before must not slip into the new one, so both the
    // active and the switched-off ones are emptied.
    mEditedOverride->bindings().items.clear();
    mEditedOverride->switchedOffBindings().clear();
    setConditionManager();
}

// Appends a copy of the edited override to the list and gives it a closed row. It is refused
// without a condition, where it would not be stored, or when some override already has an equal
// condition; the user is then directed to that row's bindings.
bool OverridesListModel::addOverrideToSelectedStrategy(QString strategy)
{
    if (mOverrides == nullptr || !mEditedOverride->hasCondition()
        || refusesUnstoredOverride(*mEditedOverride, strategy, QStringLiteral("Override not added")))
        return false;
    EditScope edit(*this);
    const QString name = conditionName(*mEditedOverride);
    // An override without a condition counts as always true.
    const slicer::TrueCondition always;
    // The comparison covers the whole list, not just the selected strategy.
    for (const SlicerParamsOverride& other : *mOverrides)
        if ((other.condition() != nullptr ? *other.condition() : static_cast<const slicer::EventCondition&>(always))
            == *mEditedOverride->condition()) {
            showMessage(QStringLiteral("Warning"),
                        QStringLiteral("An override with these exact conditions already exists!<br><br>Please use \"")
                            + markupEscaped(name) + QStringLiteral("\" to add new bindings there."));
            return false;
        }
    // The working copy may still have the uid of the override edited last. Taking a new one before
    // the copy is made keeps uids distinct, which findOverride and the row records depend on.
    mEditedOverride->setNewUID();
    mOverrides->push_back(*mEditedOverride);
    // From here on the copy in the list is meant, not the working copy: the record and the signal
    // must refer to the object that stays.
    SlicerParamsOverride& added = mOverrides->back();
    // Always a record of its own, even beside one of the same strategy and name.
    auto record = std::make_shared<Record>();
    record->strategyName = strategy;
    record->name = name;
    record->conditionsProtected = added.isProtected();
    record->addBindingEnabled = true;
    record->overrideIds.push_back(static_cast<int>(added.uid()));
    mCategories.push_back(record);
    appendRows({record}, *mOverrides, false);
    Q_EMIT overrideChanged(&added);
    edit.record(QStringLiteral("Add override"));
    return true;
}

// Carries the condition and the protected flag of the working copy over to the override with the
// same uid. Nothing is changed when that override is gone, when its row takes no change, or when
// another override already has the new condition.
bool OverridesListModel::updateOverride()
{
    if (mOverrides == nullptr)
        return false;
    const QString name = conditionName(*mEditedOverride);
    SlicerParamsOverride* own = findOverride(mEditedOverride->uid());
    if (own == nullptr) {
        spdlog::warn("The edited override is gone: {}", mEditedOverride->uid());
        return false;
    }
    // An override of the person's may not become one that saving erases.
    std::string strategy;
    // The strategy is read from the new condition, since the edit may have moved the override to
    // another one; the storage check below needs its name.
    OverrideConditionNames::updateStrategyName(mEditedOverride->condition(), strategy);
    // The storage check concerns overrides that are stored now; one that is not stored has nothing
    // to lose by the change.
    if (refusesOverrideChange(own->uid())
        || (SlicerConfigurator::isStoredOverride(*own)
            && refusesUnstoredOverride(*mEditedOverride, QString::fromStdString(strategy),
                                       QStringLiteral("Override not changed"))))
        return false;
    for (const SlicerParamsOverride& other : *mOverrides) {
        // The override itself is left out, or saving it with its condition unchanged would collide
        // with itself.
        if (other.uid() == mEditedOverride->uid())
            continue;
        // An override without a condition counts as always true.
        const slicer::TrueCondition always;
        const slicer::EventCondition& otherCondition = other.condition() != nullptr ? *other.condition() : static_cast<const slicer::EventCondition&>(always);
        const slicer::EventCondition& editedCondition =
            mEditedOverride->condition() != nullptr ? *mEditedOverride->condition()
                                                   : static_cast<const slicer::EventCondition&>(always);
        if (otherCondition == editedCondition) {
            showMessage(QStringLiteral("Warning"), QStringLiteral("Cannot modify override because it would collide with \"")
                                                       + markupEscaped(name) + QStringLiteral("\" override!"));
            return false;
        }
    }
    EditScope edit(*this);
    // Only the condition and the protected flag change: the bindings (also the switched-off ones),
    // which the rows' items edit, stay the very objects they are, so that no row is built anew.
    if (mEditedOverride->condition() != nullptr)
        own->setCondition(*mEditedOverride->condition());
    else
        own->clearCondition();
    own->setProtected(mEditedOverride->isProtected());
    renameRows(static_cast<int>(own->uid()), name, OverrideConditionNames::extractAreaTypeName(own->condition()));
    Q_EMIT overrideChanged(own);
    bindingsChanged();
    edit.record(QStringLiteral("Change override"));
    return true;
}

// Removes the override that was loaded into the working copy, together with its rows. The result
// tells whether a row went, so it is false for an override that was in the list without a row.
bool OverridesListModel::removeOverride()
{
    if (mOverrides == nullptr || findOverride(mEditedOverride->uid()) == nullptr
        || refusesOverrideChange(mEditedOverride->uid()))
        return false;
    EditScope edit(*this);
    const int uid = static_cast<int>(mEditedOverride->uid());
    // The rows' items refer to the override's bindings: every row that holds it goes first.
    bool removed = false;
    // Goes from the last row to the first, so that removing one does not shift the rows still to
    // be looked at. The call stands before the || so that it also runs after an earlier row has
    // been removed.
    for (std::size_t i = mContainer.size(); i-- > 0;) {
        const auto& ids = mRowRecords[i]->overrideIds;
        if (std::find(ids.begin(), ids.end(), uid) != ids.end())
            removed = removeCategoryItem(mContainer[i]) || removed;
    }
    mOverrides->remove_id(mEditedOverride->uid());
    evaluateOverridePriorities();
    // Null, because the removed override no longer exists for a receiver to read.
    Q_EMIT overrideChanged(nullptr);
    bindingsChanged();
    edit.record(QStringLiteral("Remove override"));
    return removed;
}

// Sets a newly ticked item to what the live strategy prints where the override acts. It does
// nothing without an active printer, for a list other than the live strategy's own (compared by
// address), or for a processor's field.
void OverridesListModel::showPrintedValue(PropertyItem& item, const SlicerOverrides& list,
                                          const SlicerParamsOverride& override, const std::string& path) const
{
    const slicer::FdmPrinter<float>* printer = activePrinter();
    if (printer == nullptr || mContext.liveStrategy == nullptr
        || &list != &mContext.liveStrategy->paramsHandler.overrides() || isProcessorField(path))
        return;
    PrintedDefaults::Pass pass(mPrintedDefaults, *printer, *mContext.liveStrategy);
    // One path is asked for, so front() is its value; it is empty when nothing could be read, and
    // the item then keeps its start.
    const std::optional<heterogenous_value> printed = pass.values(override, {path}).front();
    const QVariant shown = printed ? shownValueOf(item, *printed) : QVariant();
    if (!shown.isValid())
        return;
    // The default follows the printed value just in overrides a person edits; the value itself is
    // set in any case.
    if (defaultsToPrintedValues(list, override))
        item.setDefaultValue(shown);
    item.setValue(shown);
}

// True for stored, unprotected overrides in the live strategy's own list while a printer is
// active. takePrintedDefaults dereferences the printer and the strategy on the strength of this
// test.
bool OverridesListModel::defaultsToPrintedValues(const SlicerOverrides& list, const SlicerParamsOverride& override) const
{
    return activePrinter() != nullptr && mContext.liveStrategy != nullptr
           && &list == &mContext.liveStrategy->paramsHandler.overrides() && !override.isProtected()
           && SlicerConfigurator::isStoredOverride(override);
}

// Sets defaults and leaves the values alone, unlike showPrintedValue. Processor fields are
// dropped, the remaining paths are asked for in one call, and an item whose value is missing or of
// another kind keeps its default.
void OverridesListModel::takePrintedDefaults(const SlicerOverrides& list, const SlicerParamsOverride& override,
                                             const std::vector<std::pair<PropertyItem*, std::string>>& items,
                                             std::optional<PrintedDefaults::Pass>& pass) const
{
    if (items.empty() || !defaultsToPrintedValues(list, override))
        return;
    std::vector<PropertyItem*> taking;
    std::vector<std::string> paths;
    for (const auto& [item, path] : items)
        if (!isProcessorField(path)) {
            // Items and paths grow together, so index i means the same entry in both, and in the
            // results below.
            taking.push_back(item);
            paths.push_back(path);
        }
    if (paths.empty())
        return;
    // Made by the first override that has something to ask and then reused by the caller for the
    // others; a call that returns early costs no pass.
    if (!pass)
        pass.emplace(mPrintedDefaults, *activePrinter(), *mContext.liveStrategy);
    const std::vector<std::optional<heterogenous_value>> printed = pass->values(override, paths);
    for (std::size_t i = 0; i < taking.size(); ++i) {
        const QVariant shown = printed[i] ? shownValueOf(*taking[i], *printed[i]) : QVariant();
        if (shown.isValid())
            taking[i]->setDefaultValue(shown);
    }
}

// Works backwards from bindings to items: first each binding is mapped to its override by address,
// then every shown item looks up the binding it edits. Constants are gathered per override, so
// that takePrintedDefaults asks for all paths of one override at once.
void OverridesListModel::refreshPrintedDefaults()
{
    if (mOverrides == nullptr || mContext.liveStrategy == nullptr
        || mOverrides != &mContext.liveStrategy->paramsHandler.overrides() || activePrinter() == nullptr)
        return;
    // The override of each binding, the switched-off ones too.
    std::map<const TarnBinding*, const SlicerParamsOverride*> owners;
    for (const SlicerParamsOverride& override : *mOverrides) {
        if (!defaultsToPrintedValues(*mOverrides, override))
            continue;
        for (const TarnBinding& binding : override.bindings().items)
            owners[&binding] = &override;
        for (const slicer::SwitchedOffBinding& off : override.switchedOffBindings())
            owners[&off.binding] = &override;
    }
    if (owners.empty())
        return;
    std::map<const SlicerParamsOverride*, std::vector<std::pair<PropertyItem*, std::string>>> constants;
    const auto take = [&](PropertyItem* item) {
        const TarnBinding* binding = item != nullptr ? editedBinding(item) : nullptr;
        const auto owner = binding != nullptr ? owners.find(binding) : owners.end();
        // Linked values are left out: their items edit a factor, whose default is 1 and not a
        // printed value.
        if (owner != owners.end() && dynamic_cast<const TarnConstValueBase*>(binding->source()) != nullptr)
            constants[owner->second].emplace_back(item, item->name().toStdString());
    };
    for (std::size_t i = 0; i < mContainer.size(); ++i) {
        // Nested processor groups are category items in the same list and are skipped, as they
        // edit no single value.
        for (PropertyItem* item : mContainer[i]->propertyItemListModel()->items())
            if (qobject_cast<CategoryPropertyItem*>(item) == nullptr)
                take(item);
        // Rule switches are kept by the row's record and do not appear among the row's items, so
        // they are gathered separately.
        for (BoolPropertyItem* ruleSwitch : mRowRecords[i]->enableItems)
            take(ruleSwitch);
    }
    // Shared by all overrides of the loop and made by the first that needs it.
    std::optional<PrintedDefaults::Pass> pass;
    for (const auto& [override, items] : constants)
        takePrintedDefaults(*mOverrides, *override, items, pass);
}

// Sets the dictionary's default first and then lets the printed value replace it where there is
// one. With 0.4 in the dictionary and 0.45 printed, the reset button sets 0.45; in a protected
// override or without a printer it stays 0.4. Items other than decimals get no dictionary default
// here.
void OverridesListModel::takeConstantDefault(PropertyItem& item, const SlicerParamsOverride& override) const
{
    const std::string path = item.name().toStdString();
    const QVariant dictionary = item.type() == PropertyItemType::Decimal
                                    ? QVariant(static_cast<double>(numericDefault(mContext.dictionary, path)))
                                    : QVariant();
    if (dictionary.isValid())
        item.setDefaultValue(dictionary);
    std::optional<PrintedDefaults::Pass> pass;
    if (mOverrides != nullptr)
        takePrintedDefaults(*mOverrides, override, {{&item, path}}, pass);
}

namespace {

// The parameter path and the area of an area entry's key; empty parts for another key.
std::pair<std::string, std::string> areaEntryOf(const std::string& key)
{
    // Splits at the first mark: a.b@c gives a.b and c. A key with nothing before or after the
    // mark, such as @c or a.b@, gives two empty parts, which both callers refuse by testing the
    // path.
    const std::size_t at = key.find(OverridesListModel::AreaEntryMark);
    if (at == std::string::npos || at == 0 || at + 1 >= key.size())
        return {};
    return {key.substr(0, at), key.substr(at + 1)};
}

} // namespace

// Stores the ticked value in the override for the row's condition and the area, not in the row's
// own. That override is looked up first and made, with a row below, when there is none yet. False
// means the list is as before.
bool OverridesListModel::addAreaBinding(const Record& record, const std::string& key)
{
    const auto [path, area] = areaEntryOf(key);
    const SlicerParamsOverride* owner =
        record.overrideIds.empty() ? nullptr : areaEntriesOwner(static_cast<unsigned>(record.overrideIds.front()));
    if (path.empty() || owner == nullptr)
        return false;
    // Making the override and adding its first binding happen in one scope, so a single undo takes
    // both back.
    EditScope edit(*this);
    SlicerParamsOverride* own = areaOverrideOf(*owner, area);
    // Remembered for the failure path: an override that was there before must survive a refused
    // tick.
    const bool made = own == nullptr;
    if (made) {
        // The override of the row's condition and the area, with a row of its own below.
        SlicerParamsOverride made(AreaRankCompanions::withArea(*owner, area), {});
        // The new override gets its own uid before it is copied into the list; its record and the
        // search for its row below go by that uid.
        made.setNewUID();
        mOverrides->push_back(made);
        own = &mOverrides->back();
        auto added = std::make_shared<Record>();
        added->strategyName = record.strategyName;
        added->name = conditionName(*own);
        added->addBindingEnabled = true;
        // The area also decides which parameters the new row's binding manager offers.
        added->relevantPath = area;
        added->overrideIds.push_back(static_cast<int>(own->uid()));
        mCategories.push_back(added);
        appendRows({added}, *mOverrides, false);
        Q_EMIT overrideChanged(own);
    }
    // Searched for in both cases, since an area override that already existed has its row
    // somewhere in the list.
    CategoryPropertyItem* row = nullptr;
    for (std::size_t i = 0; i < mContainer.size() && row == nullptr; ++i)
        if (mContainer[i]->overrideUID() == static_cast<int>(own->uid()))
            row = mContainer[i];
    const bool result = row != nullptr && addBindingCore(*mOverrides, row, nullptr, path);
    if (!result && made) {
        // Nothing of a refused tick stays.
        const unsigned uid = own->uid();
        // The row goes before the override, because its items may refer to the override's
        // bindings. The uid was read beforehand, as own is not valid once the override is removed.
        if (row != nullptr)
            removeCategoryItem(row);
        mOverrides->remove_id(uid);
        Q_EMIT overrideChanged(nullptr);
    }
    evaluateOverridePriorities();
    bindingsChanged();
    if (result)
        edit.record(QStringLiteral("Add binding"));
    return result;
}

// Finds the area's override and passes the plain path, without mark and area, to removeBinding
// with the combo of that override's own row. No scope is opened here, so removeBinding records the
// undo step. The override and its row stay, even when this was its last binding.
bool OverridesListModel::removeAreaBinding(const Record& record, const std::string& key)
{
    const auto [path, area] = areaEntryOf(key);
    const SlicerParamsOverride* owner =
        record.overrideIds.empty() ? nullptr : areaEntriesOwner(static_cast<unsigned>(record.overrideIds.front()));
    const SlicerParamsOverride* own = owner != nullptr ? areaOverrideOf(*owner, area) : nullptr;
    if (path.empty() || own == nullptr)
        return false;
    // As the area's own row removes it.
    for (CategoryPropertyItem* row : mContainer)
        if (row->overrideUID() == static_cast<int>(own->uid()) && row->comboTree() != nullptr)
            return removeBinding(QVariant::fromValue(static_cast<QObject*>(row->comboTree())), QString::fromStdString(path));
    return false;
}

} // namespace tarn::app
