/*
 * Presents the overrides of a setting as a Qt list of category rows, each holding the editor items
 * for the bindings of one or more overrides. populateOverrides() groups overrides into records by
 * strategy and condition text and makes their items; createCategoryPropertyItem() then moves a
 * record's items into a row. mContainer and mRowRecords run in parallel, index by index, and have
 * to change together. The items edit the bindings in place through pointers, so the bound list
 * must outlive the rows. An edited entry comes back through onPropertyItemValueChanged(), whose
 * bindingsChanged() also refreshes the printed defaults.
 */
#include "tarnAppCore/overridesEditor/OverridesListModel.h"

#include <algorithm>
#include <limits>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "core/Assert.h"
#include <spdlog/spdlog.h>

#include "core/log.h"
#include "reflection/TarnConstValue.h"
#include "reflection/TypeName.h"
#include "slicer/overrides/SlicerOverrides.h"
#include "slicer/overrides/SlicerState.h"
#include "slicer/parameters/DrawingGroup.h"
#include "tarnAppCore/bindings/AppTarnValues.h"
#include "tarnAppCore/bindings/TarnValueHelpers.h"
#include "tarnAppCore/dictionary/BindingPresentationData.h"
#include "tarnAppCore/dictionary/DictionaryEditorHelper.h"
#include "tarnAppCore/dictionary/SlicerParameterDictionary.h"
#include "tarnAppCore/dictionaryItems/ConditionManager.h"
#include "tarnAppCore/dictionaryItems/PresentationDataItems.h"
#include "tarnAppCore/strategies/AreaRankCompanions.h"
#include "tarnAppCore/overridesEditor/OverrideConditionNames.h"
#include "tarnAppCore/overridesEditor/RuleSwitches.h"
#include "tarnAppCore/propertyItems/BoolPropertyItem.h"
#include "tarnAppCore/propertyItems/CategoryPropertyItem.h"
#include "tarnAppCore/propertyItems/DecimalPropertyItem.h"
#include "tarnAppCore/propertyItems/OverridePriorityWarning.h"
#include "tarnAppCore/propertyItems/PropertyItemListModel.h"
#include "tarnAppCore/qmlModels/BindingDataCache.h"
#include "tarnAppCore/qmlModels/BindingTreeDataObject.h"
#include "tarnAppCore/qmlModels/ComboTree.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settings/SlicerSettingParams.h"
#include "tarnAppCore/strategies/SlicerConfigurator.h"
#include "tarnAppCore/strategies/StrategyRegistry.h"

namespace tarn::app {

using slicer::SlicerOverrides;
using slicer::SlicerParamsOverride;

namespace {

using BaseLinear = TarnLinearValue<slicer::SlicerParameters<float>, float>;
using HandlerLinear = TarnLinearValue<FdmHandler, float>;
using StateLinear = TarnLinearValue<slicer::SlicerState<slicer::FdmPrinter<float>>, float>;

// Accepts a path such as "contourCreationRules[x].enabled". rfind() with position 0 tests only the
// start of the string instead of searching all of it.
bool isRuleEnableBinding(const std::string& path)
{
    static const std::string prefix = "contourCreationRules";
    static const std::string suffix = "enabled";
    return path.rfind(prefix, 0) == 0 && path.size() >= suffix.size()
           && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// A linear source is a different template type for each kind of object it reads from, so each has
// to be tried. A null source is not linear.
bool isLinearSource(const TarnValueBase* source)
{
    return dynamic_cast<const BaseLinear*>(source) != nullptr || dynamic_cast<const HandlerLinear*>(source) != nullptr
           || dynamic_cast<const StateLinear*>(source) != nullptr;
}

// Shows a linked value's factor as a whole percentage. The factor is no value of the parameter: the
// parameter's limits (and its turned sign) are not the factor's, whose field takes any number
// (the factory's own factors reach 1000 % and -100 %).
void showAsPercentage(PropertyItem* item)
{
    if (auto* decimal = qobject_cast<DecimalPropertyItem*>(item)) {
        decimal->setParameterUnit(slicer::SlicerParameterUnit::percent);
        decimal->setDecimalPlaces(0);
        decimal->setStepSmall(1.0);
        decimal->setStepLarge(5.0);
        decimal->setInverted(1.0);
        // The lower end is written as -max because numeric_limits<float>::min() is the smallest
        // positive normal number, not the most negative one.
        constexpr float open = std::numeric_limits<float>::max();
        decimal->setMinTarnValue(TarnConstValue<float>(-open));
        decimal->setMaxTarnValue(TarnConstValue<float>(open));
        decimal->setMinWarningTarnValue(TarnConstValue<float>(-open));
        decimal->setMaxWarningTarnValue(TarnConstValue<float>(open));
    }
}

// The processor type between the first brackets of a field path.
std::string processorTypeName(const std::string& path)
{
    // For "areaGenerationParams.processors[Foo].width" the brackets are at 31 and 35, so
    // substr(32, 3) gives "Foo". A path without a closed pair of brackets gives an empty string.
    const auto open = path.find('[');
    const auto close = open == std::string::npos ? std::string::npos : path.find(']', open);
    if (close == std::string::npos)
        return {};
    return path.substr(open + 1, close - open - 1);
}

// The override's switched-off bindings in the order the row shows them, each with the index of the
// binding (of the override's own) it stands before, the count of them when it stands last: the
// places they were switched off from, put back as the eye puts them back, the last one switched
// off first.
std::vector<std::pair<slicer::SwitchedOffBinding*, std::size_t>> switchedOffPlaces(SlicerParamsOverride& override)
{
    const std::size_t own = override.bindings().items.size();
    // The override's bindings (0 to own - 1) and its switched-off ones (own and more) in one order.
    std::vector<std::size_t> order(own);
    for (std::size_t i = 0; i < own; ++i)
        order[i] = i;
    // Points into the override's own list, so the places returned must be used before that list
    // changes.
    std::vector<slicer::SwitchedOffBinding*> parked;
    for (slicer::SwitchedOffBinding& off : override.switchedOffBindings())
        parked.push_back(&off);
    // Runs backwards, since a later entry's position was counted when the earlier ones were
    // already gone. With three bindings and two entries both parked at position 1, the order 0 1 2
    // becomes 0 4 1 2 and then 0 3 4 1 2.
    for (std::size_t j = parked.size(); j-- > 0;) {
        // A position beyond the present end is taken as the end, which keeps the insertion inside
        // the vector.
        const std::size_t at = std::min(parked[j]->position, order.size());
        order.insert(order.begin() + static_cast<std::ptrdiff_t>(at), own + j);
    }
    std::vector<std::pair<slicer::SwitchedOffBinding*, std::size_t>> places;
    for (std::size_t k = 0; k < order.size(); ++k) {
        if (order[k] < own)
            continue;
        // Skips neighbours that are switched off too, to reach the next binding still in force. In
        // 0 3 4 1 2 both 3 and 4 are reported as standing before binding 1.
        std::size_t next = k + 1;
        while (next < order.size() && order[next] >= own)
            ++next;
        places.emplace_back(parked[order[k] - own], next < order.size() ? order[next] : own);
    }
    return places;
}

std::string valueTypeName(const PropertyItem* item)
{
    const TarnValueBase* source = item->valueBinding().source();
    if (source == nullptr)
        return {};
    // The type is learned by evaluating the source, which may throw. A failure or a missing value
    // gives an empty name, the same as having no source.
    try {
        const heterogenous_value value = source->value();
        return value.has_value() ? demangle(value.type().name()) : std::string();
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace

OverridesListModel::OverridesListModel(QObject* parent, int flags, OverridesEditorContext context)
    : QAbstractListModel(parent), mConfigFlags(flags), mContext(std::move(context)),
      mEditedOverride(std::make_unique<SlicerParamsOverride>())
{
    // The model listens to its own signal, so whatever fires bindingsChanged gets the printed
    // defaults refreshed without a further call.
    bindingsChanged.connect<&OverridesListModel::refreshPrintedDefaults>(this);
}

OverridesListModel::~OverridesListModel()
{
    // Done while the members still exist, because clear() walks mContainer and mRowRecords and
    // emits the reset signals.
    clear();
    delete mConditionManager;
    mConditionManager = nullptr;
}

// List model ----------------------------------------------------------------------------------------

int OverridesListModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: Qt asks with a valid parent for the children of a row, and there are none.
    return parent.isValid() ? 0 : static_cast<int>(mContainer.size());
}

QVariant OverridesListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || role != PropertyItemRole || index.row() < 0 || index.row() >= rowCount())
        return {};
    // Hands out the row object itself; a view reads names, values and nested entries from it, not
    // from further roles.
    return QVariant::fromValue(mContainer[static_cast<std::size_t>(index.row())]);
}

bool OverridesListModel::setData(const QModelIndex&, const QVariant&, int)
{
    // Refuses every edit, as values change through the row items the model hands out and not
    // through the model.
    return false;
}

QHash<int, QByteArray> OverridesListModel::roleNames() const
{
    return {{PropertyItemRole, "propertyItemRole"}};
}

// Binding and rows ------------------------------------------------------------------------------------

bool OverridesListModel::checkConfigFlag(int flag) const
{
    if ((mConfigFlags & Overrides::NotInitialized) != 0)
        reportAssertion("!(mConfigFlags & ConfigFlags::NotInitialized)", "OverridesListModel ConfigFlags not initialized!");
    return (mConfigFlags & flag) != 0;
}

void OverridesListModel::init(SlicerOverrides& overrides, const QString* strategyFilter, const QString* strategyName)
{
    // Another list (or the same object with the content of another setting): the undo steps of
    // the last one do not belong to it.
    ++mListEpoch;
    // The printed defaults belong to the former list. They are dropped before bind(), because
    // building the rows already takes defaults again.
    mPrintedDefaults.clear();
    bind(overrides, strategyFilter, strategyName);
}

// Adds rows to those already there and does not clear. rebuild() therefore calls clear() before it
// binds again.
void OverridesListModel::bind(SlicerOverrides& overrides, const QString* strategyFilter, const QString* strategyName)
{
    // Lives until the method returns, so building the rows, the priority pass and the recording of
    // the state all fall within one scope.
    const EditScope building(*this, false);
    mOverrides = &overrides;
    // Kept as copies because rebuild() binds again later, when the caller's strings may be gone.
    // nullopt means that no filter was given at all.
    mInitFilter = strategyFilter != nullptr ? std::optional<QString>(*strategyFilter) : std::nullopt;
    mInitName = strategyName != nullptr ? std::optional<QString>(*strategyName) : std::nullopt;
    addOverrides(overrides, strategyFilter, strategyName);
    evaluateOverridePriorities();
    onStrategiesChanged(registryStrategies());
    keepRecordedState();
}

void OverridesListModel::addOverrides(SlicerOverrides& overrides, const QString* strategyFilter,
                                      const QString* strategyName)
{
    populateOverrides(overrides, strategyFilter, strategyName);
    DynamicArray<RecordPtr> shown;
    for (const RecordPtr& record : mCategories) {
        // populateOverrides() has already left out overrides of other strategies. What fails this
        // test is a record of another strategy that mCategories held before the call.
        if (strategyFilter == nullptr || record->strategyName == *strategyFilter)
            shown.push_back(record);
        else
            dropEntries(*record);
    }
    for (const RecordPtr& record : shown)
        appendRows({record}, overrides, checkConfigFlag(Overrides::OpenCategories));
}

void OverridesListModel::appendRows(const DynamicArray<RecordPtr>& records, SlicerOverrides& overrides, bool open)
{
    if (records.empty())
        return;
    const int first = rowCount();
    // Qt takes the last row inclusively: with 4 rows present and 2 records to add, the range is 4
    // to 5. An empty list has to return earlier, since its range would end before it begins.
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(records.size()) - 1);
    for (const RecordPtr& record : records) {
        CategoryPropertyItem* row = createCategoryPropertyItem(record, overrides);
        row->setOpen(open);
        // Row and record are appended together, which keeps mRowRecords[i] the record of
        // mContainer[i].
        mContainer.push_back(row);
        mRowRecords.push_back(record);
    }
    endInsertRows();
}

void OverridesListModel::dropEntries(Record& record)
{
    // Frees only items that no row has taken over. After createCategoryPropertyItem() the record's
    // list is empty and this loop does nothing.
    for (const PropertyItemWithBinding& entry : record.items) {
        delete entry.warning;
        delete entry.item;
    }
    record.items.clear();
    // The rule switches of a record that a row shows belong to that row's life.
    for (const RecordPtr& shown : mRowRecords)
        if (shown.get() == &record)
            return;
    deleteRuleSwitches(record);
}

QString OverridesListModel::conditionName(const SlicerParamsOverride& override) const
{
    return OverrideConditionNames(mContext.dictionary).extractConditionName(override);
}

// Makes records and their items but touches no row. Overrides with the same strategy and condition
// text end up in one record and so in one row. A given strategyName replaces the strategy read
// from the conditions, both for the filter test and in the record.
void OverridesListModel::populateOverrides(SlicerOverrides& overrides, const QString* strategyFilter,
                                           const QString* strategyName)
{
    const OverrideConditionNames names(mContext.dictionary);
    const slicer::FdmPrinter<float>* printer = activePrinter();
    // Declared outside the loop, so one pass object is handed on from override to override instead
    // of one being started for each.
    std::optional<PrintedDefaults::Pass> printedPass;
    for (SlicerParamsOverride& override : overrides) {
        // A companion an earlier version stored acts no more (every slice job makes its own) and
        // goes when the strategy is saved: no row shows it.
        if (AreaRankCompanions::isStoredCompanion(override))
            continue;
        // "Expert" remains for an override whose condition names no strategy, since
        // updateStrategyName() then leaves the text alone.
        std::string strategy = "Expert";
        OverrideConditionNames::updateStrategyName(override.condition(), strategy);
        const QString name = names.extractConditionName(override);
        const QString rowStrategy = strategyName != nullptr ? *strategyName : QString::fromStdString(strategy);
        if (strategyFilter != nullptr && rowStrategy != *strategyFilter)
            continue;
        // The key becomes the first uid of a record that already has this strategy and text. If
        // override 12 meets a record with uids {7, 9}, the key is 7, getCategory() finds that
        // record by it, and 12 is added to its uids below.
        unsigned key = override.uid();
        for (const RecordPtr& record : mCategories)
            if (record->strategyName == rowStrategy && record->name == name) {
                if (!record->overrideIds.empty())
                    key = static_cast<unsigned>(record->overrideIds.front());
                break;
            }
        RecordPtr record = getCategory(key, rowStrategy, name, override.isProtected());
        const int uid = static_cast<int>(override.uid());
        // Uid 0 is not added to an existing record, as the find methods use 0 for "nothing found".
        // A uid that is already listed is not listed twice.
        if (uid != 0 && std::find(record->overrideIds.begin(), record->overrideIds.end(), uid) == record->overrideIds.end())
            record->overrideIds.push_back(uid);
        // Where several overrides share a record, the last one read decides which area type
        // narrows the parameters offered.
        record->relevantPath = OverrideConditionNames::extractAreaTypeName(override.condition());
        // A first binding that holds a constant list of drawing groups closes the row to further
        // bindings; createCategoryPropertyItem() then gives it no tree for adding them.
        if (!override.bindings().items.empty()
            && dynamic_cast<const TarnConstValue<DynamicArray<slicer::DrawingGroup>>*>(
                   override.bindings().items.front().source())
                   != nullptr)
            record->addBindingEnabled = false;

        // Lives for one override: fields of the same processor type share a group within it, while
        // the next override starts groups of its own.
        std::map<std::string, CategoryPropertyItem*> groups;
        // Where the entries of each binding begin among the record's: a switched-off binding is
        // shown at its place among them.
        std::vector<std::size_t> starts;
        // The items of constant values, which take the printed values as their defaults.
        std::vector<std::pair<PropertyItem*, std::string>> constants;
        const auto isConstant = [](const TarnBinding& binding) {
            return dynamic_cast<const TarnConstValueBase*>(binding.source()) != nullptr;
        };
        for (TarnBinding& binding : override.bindings().items) {
            // Noted before any of the skips below, so starts has one entry per binding, shown or
            // not, and can be indexed by a binding's position in the override.
            starts.push_back(record->items.size());
            if (binding.target() == nullptr)
                continue;
            const std::string path = binding.target()->path();
            const SlicerParameterDictionary::Entry entry =
                mContext.dictionary != nullptr ? mContext.dictionary->find(path) : nullptr;
            const bool ruleEnable = isRuleEnableBinding(path);
            // Parameters that the dictionary does not know or marks as invisible get no item. The
            // enabled switch of a rule passes even when invisible, because it is kept apart from
            // the row's entries.
            if (!entry || (!entry->visible && !ruleEnable))
                continue;
            PropertyItem* item = createPropertyItem(binding);
            if (item == nullptr)
                continue;
            if (ruleEnable) {
                // The switch keeps its dictionary category, the rule it reads as; each rule the
                // row's overrides set has its own. One that takes the place of an earlier switch of
                // the same rule takes its place among the constants too.
                auto* ruleSwitch = qobject_cast<BoolPropertyItem*>(item);
                if (ruleSwitch == nullptr) {
                    delete item;
                    continue;
                }
                // constants holds plain pointers. A switch that gives way to another has to leave
                // it, or takePrintedDefaults() would be handed a pointer to a replaced item.
                putRuleSwitch(*record, ruleSwitch, [&constants](const BoolPropertyItem& replaced) {
                    constants.erase(std::remove_if(constants.begin(), constants.end(),
                                                   [&replaced](const auto& each) { return each.first == &replaced; }),
                                    constants.end());
                });
                if (isConstant(binding))
                    constants.emplace_back(ruleSwitch, path);
                continue;
            }
            item->setCategory(name);
            // Only a float constant and a linked factor get a type of their own; constants of
            // other types, such as bool or enum values, stay at None.
            BindingTypes type = BindingTypes::None;
            if (dynamic_cast<const TarnConstValue<float>*>(binding.source()) != nullptr)
                type = BindingTypes::ConstValue;
            else if (item->valueBinding().target() != nullptr && item->valueBinding().target()->path() == "source.factor")
                type = BindingTypes::LinearValue;

            // Parameters outside the area processors become entries of the record itself. Only
            // their constants are collected for printed defaults; processor fields, handled
            // further down, are not.
            if (path.find("areaGenerationParams.processors") == std::string::npos) {
                if (isConstant(binding))
                    constants.emplace_back(item, path);
                OverridePriorityWarning* warning = nullptr;
                if (!checkConfigFlag(Overrides::NoPriorityWarnings) && printer != nullptr) {
                    const auto findings = OverridePriorityEvaluator::evaluate(*printer, override, path);
                    // With a single finding the item is locked if the component replaces the
                    // value, and stays editable if the component merely binds the parameter to
                    // itself. Several findings lead to a general warning and leave the item
                    // enabled.
                    if (findings.size() == 1) {
                        item->setEnabled(!findings.front().overwrites);
                        warning = createOpwFromOpr(findings.front());
                    } else if (findings.size() > 1) {
                        warning = createMultipleComponentsWarning();
                    }
                }
                // The key was used for this record just above, so the lookup succeeds by uid and
                // the empty strategy and name are not used.
                getCategory(key, {}, {}, false)->items.push_back({item, type, warning});
                continue;
            }
            // A field of an area processor: the processor's group entry holds it.
            const std::string processor = processorTypeName(path);
            // A reference into the map, so the assignment below stores the new group for the next
            // field of the same processor.
            CategoryPropertyItem*& group = groups[processor];
            if (group == nullptr) {
                // The dictionary cannot be null here, since entry was found in it.
                const SlicerParameterDictionary::Entry groupEntry = mContext.dictionary->find(processor);
                group = new CategoryPropertyItem(nullptr);
                group->initFrom(record.get());
                group->setName(QString::fromStdString(processor));
                group->setViewName(groupEntry && !groupEntry->viewName.empty()
                                       ? QString::fromStdString(groupEntry->viewName)
                                       : QString::fromStdString(processor));
                group->setOpen(false);
                // The group joins the record once, at the place of its first field. Later fields
                // of the processor only join the group's own list.
                getCategory(key, {}, {}, false)->items.push_back({group, BindingTypes::None, nullptr});
            }
            ComboTree* tree = createSourceComboTree(
                *group, overrides, nullptr, binding.source() != nullptr ? binding.source()->path() : std::string());
            item->setParent(group);
            // Not an entry of the row: its value is an undo step, but changes no binding of the row.
            connect(item, &PropertyItem::valueChanged, this, &OverridesListModel::onItemValueEdited);
            group->propertyItemListModel()->appendRow(item, type, nullptr, tree,
                                                      DictionaryEditorHelper::createDictionaryEditorModel(item));
        }
        // The bindings switched off with the eye stand where they stood before (where the eye
        // left them in the row), their items disabled. An editor without the eye leaves them as
        // they are, unshown.
        const std::size_t end = record->items.size();
        // Counts the entries put in so far, because starts and end were measured before any
        // insertion.
        std::size_t inserted = 0;
        std::vector<std::pair<slicer::SwitchedOffBinding*, std::size_t>> places;
        if (mContext.bindingSwitches)
            places = switchedOffPlaces(override);
        for (const auto& [off, before] : places) {
            PropertyItem* item = createPropertyItem(off->binding);
            if (item == nullptr)
                continue;
            // createPropertyItem() gives null for a binding without a target, so the target can be
            // used here. The switch of a rule takes no printed default while it is switched off.
            if (isConstant(off->binding) && !isRuleEnableBinding(off->binding.target()->path()))
                constants.emplace_back(item, off->binding.target()->path());
            item->setCategory(name);
            BindingTypes type = BindingTypes::None;
            if (dynamic_cast<const TarnConstValue<float>*>(off->binding.source()) != nullptr)
                type = BindingTypes::ConstValue;
            else if (item->valueBinding().target() != nullptr && item->valueBinding().target()->path() == "source.factor")
                type = BindingTypes::LinearValue;
            // places is ordered by position, so adding the running count is enough. With starts
            // {0, 1, 2} and two switched-off bindings before binding 1, they land at 1 and 2 and
            // binding 1 moves to 3. A place equal to the number of bindings means the end.
            const std::size_t at = (before < starts.size() ? starts[before] : end) + inserted++;
            record->items.insert(record->items.begin() + static_cast<std::ptrdiff_t>(at),
                                 PropertyItemWithBinding{item, type, nullptr});
        }
        takePrintedDefaults(overrides, override, constants, printedPass);
    }
}

void OverridesListModel::offerResetWhereChanged(PropertyItem& item)
{
    // A choice offers none, as one chosen by a person does not.
    const PropertyItemType type = item.type();
    if (type == PropertyItemType::Choices || type == PropertyItemType::EnumChoices
        || type == PropertyItemType::StringChoices)
        return;
    // The default has to be in place before this comparison, which is why a linked factor gets its
    // default first.
    item.setResetAllowed(item.value() != item.defaultValue());
}

void OverridesListModel::defaultToWholeFactor(PropertyItem& item)
{
    // A factor is measured against 1.0, shown as 100 %, and not against the default of the
    // parameter it feeds. Items of other types keep the default they have.
    if (item.type() == PropertyItemType::Decimal)
        item.setDefaultValue(QVariant(1.0));
}

// The type of the source decides what is edited: a constant through "source.value", a linear link
// through "source.factor", and a computed loop count as a stand-alone number until its first edit.
// Other sources give null, and the caller then shows no item. The caller takes over the item
// returned.
PropertyItem* OverridesListModel::createPropertyItem(TarnBinding& binding) const
{
    if (mContext.dictionary == nullptr || binding.target() == nullptr)
        return nullptr;
    const std::string path = binding.target()->path();
    const SlicerParameterDictionary::Entry entry = mContext.dictionary->find(path);
    if (!entry)
        return nullptr;
    PropertyItem* item = nullptr;
    // An entry that cannot be turned into an item costs only this one binding; the failure is
    // logged and the remaining bindings are still shown.
    try {
        item = createPresentationItem(*entry, mContext.dictionary);
    } catch (const std::exception& error) {
        spdlog::warn("No editor for {}: {}", path, error.what());
        return nullptr;
    }
    if (item == nullptr)
        return nullptr;
    item->setName(QString::fromStdString(path));
    TarnValueBase* source = binding.source();
    if (dynamic_cast<const TarnConstValueBase*>(source) != nullptr) {
        // Only the processor list as a whole is refused. The paths of single processor fields are
        // longer and pass this test.
        if (path == "areaGenerationParams.processors") {
            delete item;
            return nullptr;
        }
        // From here the item points at the binding, which therefore has to stay at its address
        // while the item lives. The reset offer comes last because it compares the value that the
        // item has by then.
        item->valueBinding().setTarget<TarnBinding>(&binding, "source.value");
        item->updateSourceValue(true);
        offerResetWhereChanged(*item);
        return item;
    }
    if (dynamic_cast<const ComputedLoopCount*>(source) != nullptr) {
        // Shown as the integer 1; the override keeps its source until the row is edited.
        reportAssertion("false", "ComputedLoopCount should not be a binding source until UI element is implemented for it");
        // The null object marks an item that is not yet tied to the binding. The handler below
        // uses it to tell the first edit from later ones.
        item->valueBinding().setTarget<TarnBinding>(nullptr, "source.value");
        // Set before the connection is made, so showing the 1 does not count as an edit and the
        // computed source survives.
        item->setValue(QVariant(1));
        TarnBinding* bound = &binding;
        PropertyItem* shown = item;
        // With the item as context object, Qt drops the connection when the item is destroyed, so
        // the captured item pointer is not used after that.
        QObject::connect(item, &PropertyItem::valueChanged, item, [bound, shown]() {
            auto* target = dynamic_cast<TarnValue<TarnBinding>*>(shown->valueBinding().target());
            // Only the first edit passes. It gives the binding a constant source and then sets the
            // object, so at the next edit the object is no longer null and the handler returns at
            // once.
            if (target == nullptr || target->object() != nullptr)
                return;
            // Used when the value cannot be read as an int; it is the same number the item shows
            // at the start.
            int value = 1;
            try {
                value = shown->valueBinding().sourceValue<int>();
            } catch (const std::exception&) {
            }
            bound->setSource(TarnConstValue<int>(value));
            target->setObject(bound);
        });
        return item;
    }
    if (isLinearSource(source)) {
        item->valueBinding().setTarget<TarnBinding>(&binding, "source.factor");
        item->updateSourceValue(true);
        showAsPercentage(item);
        defaultToWholeFactor(*item);
        offerResetWhereChanged(*item);
        return item;
    }
    // A direct link to another slicer parameter is logged. This source and the others not handled
    // above end without an item, so the one made earlier is deleted again.
    if (dynamic_cast<const TarnValue<slicer::SlicerParameters<float>>*>(source) != nullptr)
        spdlog::warn("Not generated in populateOverrides: {} -> {}", demangle(typeid(*source).name()), path);
    delete item;
    return nullptr;
}

ComboTree* OverridesListModel::createSourceComboTree(QObject& parent, SlicerOverrides& overrides,
                                                     PropertyItem* item, std::optional<std::string> chosenPath) const
{
    // Without the cache or its plan there is nothing to choose from, and the callers pass the null
    // on as an entry without a combo.
    if (mContext.bindingDataCache == nullptr || mContext.bindingDataCache->sourceMasterPlan() == nullptr)
        return nullptr;
    auto* tree = new ComboTree(parent, overrides);
    std::string type;
    // The type is known only from an item that already has a source and a target; for processor
    // fields no item is passed and it stays empty.
    if (item != nullptr && item->valueBinding().source() != nullptr && item->valueBinding().target() != nullptr)
        type = valueTypeName(item);
    // The rows of closed categories are many and rarely opened: each combo copies its tree when it
    // is first shown or asked for.
    std::shared_ptr<const BindingTreeDataObject> shown = mContext.bindingDataCache->sourceTreeFor(type);
    // The captured shared pointer keeps the common tree alive until the combo asks for it. The
    // model then gets a copy of its own, so what is changed in one combo does not appear in
    // another.
    tree->setTreeMaker([shown](ComboTreeViewModel& model) { model.initModel(new BindingTreeDataObject(*shown)); },
                       std::move(chosenPath));
    return tree;
}

CategoryPropertyItem* OverridesListModel::createCategoryPropertyItem(const RecordPtr& record, SlicerOverrides& overrides)
{
    auto* row = new CategoryPropertyItem(this);
    row->initFrom(record.get());
    row->setOpen(false);
    if (mContext.bindingDataCache != nullptr && mContext.bindingDataCache->targetMasterPlan() != nullptr) {
        auto* tree = new ComboTree(*row, overrides);
        // The bound names are collected now, while the record still has its items. renameRows(),
        // which runs later, has to gather them from the row instead.
        setBindingTree(*tree, *record, BindingDataCache::boundNamesOf(record.get()));
        if (record->addBindingEnabled)
            row->setComboTree(tree);
        else
            delete tree;
    }
    row->setAddBindingEnabled(record->addBindingEnabled);
    for (const PropertyItemWithBinding& entry : record->items) {
        PropertyItem* item = entry.item;
        // The path that the source combo marks as chosen. Constants, and items without an edited
        // binding such as a loop count still computed, keep the parameter's own name; a link
        // replaces it with the path of its source.
        std::string path = item->name().toStdString();
        if (TarnBinding* bound = editedBinding(item)) {
            const TarnValueBase* source = bound->source();
            const bool plainConstant =
                dynamic_cast<const TarnConstValue<int>*>(source) != nullptr
                || dynamic_cast<const TarnConstValue<float>*>(source) != nullptr
                || dynamic_cast<const TarnConstValue<bool>*>(source) != nullptr
                || dynamic_cast<const TarnConstValue<slicer::FillType>*>(source) != nullptr
                || dynamic_cast<const TarnConstValue<slicer::DrawingOrder>*>(source) != nullptr;
            if (!plainConstant && source != nullptr && dynamic_cast<const TarnConstValueBase*>(source) == nullptr)
                path = source->path();
        }
        // A processor group gets neither a combo nor a connection here, because its fields
        // received both in populateOverrides().
        ComboTree* tree = qobject_cast<CategoryPropertyItem*>(item) != nullptr
                              ? nullptr
                              : createSourceComboTree(*item, overrides, item, path);
        if (qobject_cast<CategoryPropertyItem*>(item) == nullptr)
            connect(item, &PropertyItem::valueChanged, this, &OverridesListModel::onPropertyItemValueChanged);
        item->setParent(row);
        row->propertyItemListModel()->appendRow(item, entry.bindingType, entry.warning, tree,
                                                DictionaryEditorHelper::createDictionaryEditorModel(item));
    }
    // The rules' switches in the row's title change what the row's overrides print, as an entry does.
    for (BoolPropertyItem* ruleSwitch : record->enableItems)
        connect(ruleSwitch, &PropertyItem::valueChanged, this, &OverridesListModel::onPropertyItemValueChanged,
                Qt::UniqueConnection);
    row->setReadOnlyNote(factoryRowNote(*record));
    lockRow(*row, *record);
    // The row's list owns the items from now on; the record keeps only its names and uids.
    record->items.clear();
    // Runs after the items have joined the row's list, since that list is what
    // showBindingSwitches() walks.
    if (mContext.bindingSwitches)
        showBindingSwitches(*row, *record);
    return row;
}

OverridesListModel::RecordPtr OverridesListModel::getCategory(unsigned uid, const QString& strategy,
                                                              const QString& name, bool isProtected)
{
    // The uid alone decides. Strategy, name and protection are used only when a record is made, so
    // a caller that passes a known uid gets the existing record whatever texts it gives.
    for (const RecordPtr& record : mCategories)
        if (std::find(record->overrideIds.begin(), record->overrideIds.end(), static_cast<int>(uid))
            != record->overrideIds.end())
            return record;
    auto record = std::make_shared<Record>();
    record->strategyName = strategy;
    record->name = name;
    record->conditionsProtected = isProtected;
    record->addBindingEnabled = true;
    record->overrideIds.push_back(static_cast<int>(uid));
    mCategories.push_back(record);
    return record;
}

OverridesListModel::RecordPtr OverridesListModel::recordOf(const CategoryPropertyItem* row) const
{
    const int index = rowIndexOf(row);
    if (index >= 0)
        return mRowRecords[static_cast<std::size_t>(index)];
    // A processor group inside a row shares the row's record.
    if (row != nullptr && row->parameterCategory() != nullptr)
        for (const RecordPtr& record : mRowRecords)
            if (record.get() == row->parameterCategory())
                return record;
    return nullptr;
}

int OverridesListModel::rowIndexOf(const CategoryPropertyItem* row) const
{
    for (std::size_t i = 0; i < mContainer.size(); ++i)
        if (mContainer[i] == row)
            return static_cast<int>(i);
    return -1;
}

bool OverridesListModel::removeCategoryItem(CategoryPropertyItem* row)
{
    // A record is recognised by its first uid, so that is what the row's uid is compared with.
    // mCategories may no longer hold the record, for instance after onStrategyAdded() has emptied
    // it, and the row is removed all the same.
    const int uid = row->overrideUID();
    for (auto it = mCategories.begin(); it != mCategories.end(); ++it)
        if (!(*it)->overrideIds.empty() && (*it)->overrideIds.front() == uid) {
            mCategories.erase(it);
            break;
        }
    const int index = rowIndexOf(row);
    if (index < 0)
        return false;
    beginRemoveRows(QModelIndex(), index, index);
    mContainer.erase(mContainer.begin() + index);
    // This shared pointer keeps the record alive past both erasures, so that its rule switches can
    // still be deleted at the end.
    RecordPtr record = mRowRecords[static_cast<std::size_t>(index)];
    mRowRecords.erase(mRowRecords.begin() + index);
    // Deleted only after it has left mContainer, so data() cannot hand out a destroyed row.
    delete row;
    deleteRuleSwitches(*record);
    endRemoveRows();
    return true;
}

// Forgets the record only. A row that shows it stays, and keeps it alive through mRowRecords.
void OverridesListModel::removeCategory(unsigned uid)
{
    for (auto it = mCategories.begin(); it != mCategories.end(); ++it)
        if (!(*it)->overrideIds.empty() && (*it)->overrideIds.front() == static_cast<int>(uid)) {
            mCategories.erase(it);
            return;
        }
}

// Empties rows, records and strategy names but keeps mOverrides and the two remembered names,
// which is what lets rebuild() bind the same list again.
void OverridesListModel::clear()
{
    if (!mStrategies.isEmpty()) {
        mStrategies.clear();
        Q_EMIT strategiesChanged();
    }
    // The records of shown rows outlive this line, because mRowRecords still holds them until
    // their switches are deleted below.
    mCategories.clear();
    // The rows are deleted between the begin and the end of the reset, while attached views must
    // not read the model.
    beginResetModel();
    for (CategoryPropertyItem* row : mContainer)
        delete row;
    for (const RecordPtr& record : mRowRecords)
        deleteRuleSwitches(*record);
    mContainer.clear();
    mRowRecords.clear();
    endResetModel();
}

void OverridesListModel::rebuild()
{
    if (mOverrides == nullptr)
        return;
    SlicerOverrides& overrides = *mOverrides;
    // Local copies, because bind() assigns to both members. Pointers to the members themselves
    // would have it assign each from its own content.
    const std::optional<QString> filter = mInitFilter;
    const std::optional<QString> name = mInitName;
    // Open rows are remembered by uid, as the row objects do not survive clear(). A row that comes
    // back under another first uid is closed.
    std::set<int> open;
    for (const CategoryPropertyItem* row : mContainer)
        if (row->isOpen())
            open.insert(row->overrideUID());
    clear();
    bind(overrides, filter ? &*filter : nullptr, name ? &*name : nullptr);
    for (CategoryPropertyItem* row : mContainer)
        if (open.count(row->overrideUID()) != 0)
            row->setOpen(true);
}

bool OverridesListModel::storesSwitches(const Record& record) const
{
    // One stored override is enough for the whole row. A uid whose override is no longer in the
    // list counts as not stored.
    return std::any_of(record.overrideIds.begin(), record.overrideIds.end(), [&](int uid) {
        const SlicerParamsOverride* override = findOverride(static_cast<unsigned>(uid));
        return override != nullptr && SlicerConfigurator::isStoredOverride(*override);
    });
}

void OverridesListModel::showBindingSwitches(CategoryPropertyItem& row, const Record& record)
{
    PropertyItemListModel& list = *row.propertyItemListModel();
    // Processor groups stand in the same list but are no bindings, so they get no eye.
    const auto isBinding = [&](int at) {
        return qobject_cast<CategoryPropertyItem*>(list.items()[static_cast<std::size_t>(at)]) == nullptr;
    };
    const auto isOff
        = [&](int at) { return switchedOffBindingOf(*list.items()[static_cast<std::size_t>(at)]) != nullptr; };
    bool anyOff = false;
    for (int at = 0; at < list.rowCount() && !anyOff; ++at)
        anyOff = isBinding(at) && isOff(at);
    // A switch in a factory override would be lost on the next read: no eye there, except on a
    // binding already switched off (the others then keep the eye's place, unseen).
    const bool stored = storesSwitches(record);
    const EnabledCheckboxType onEye = stored ? EnabledCheckboxType::EnabledCheckboxType_Checked
        : anyOff                             ? EnabledCheckboxType::EnabledCheckboxType_HiddenChecked
                                             : EnabledCheckboxType::EnabledCheckboxType_None;
    for (int at = 0; at < list.rowCount(); ++at) {
        if (!isBinding(at))
            continue;
        const bool off = isOff(at);
        if (off)
            list.items()[static_cast<std::size_t>(at)]->setEnabled(false);
        list.setData(list.index(at), static_cast<int>(off ? EnabledCheckboxType::EnabledCheckboxType_Unchecked : onEye),
            PropertyItemListModel::EnabledCheckboxRole);
    }
}

TarnBinding* OverridesListModel::editedBinding(const PropertyItem* item)
{
    // Gives null both for an item whose target is no TarnBinding value and for a computed loop
    // count before its first edit, whose target has no object yet.
    const auto* target = dynamic_cast<const TarnValue<TarnBinding>*>(item->valueBinding().target());
    return target != nullptr ? target->object() : nullptr;
}

slicer::SwitchedOffBinding* OverridesListModel::switchedOffBindingOf(const PropertyItem& item) const
{
    const TarnBinding* edited = editedBinding(&item);
    if (edited == nullptr || mOverrides == nullptr)
        return nullptr;
    // Compares addresses, not contents, so two bindings with equal path and value are told apart.
    // It works because the item was made directly on the binding inside this list.
    for (SlicerParamsOverride& override : *mOverrides)
        for (slicer::SwitchedOffBinding& off : override.switchedOffBindings())
            if (&off.binding == edited)
                return &off;
    return nullptr;
}

void OverridesListModel::reset()
{
    clear();
    // clear() has emptied the strategy names as well, so they are read from the registry again.
    // The rows do not come back until the next binding.
    onStrategiesChanged(registryStrategies());
}

PropertyItem* OverridesListModel::getProperty(const QString& name) const
{
    // Rows are searched in their order, each one's own name before its entries. If several rows
    // set the same parameter, the item of the first one is returned.
    for (CategoryPropertyItem* row : mContainer) {
        if (row->name() == name)
            return row;
        if (PropertyItem* found = row->propertyItemListModel()->findPropertyItem(name))
            return found;
    }
    return nullptr;
}

void OverridesListModel::resetPropertyValues()
{
    for (CategoryPropertyItem* row : mContainer)
        for (PropertyItem* item : row->propertyItemListModel()->flattenedPropertyItems())
            item->resetValue();
}

void OverridesListModel::setStrategies(const QStringList& names)
{
    if (names == mStrategies)
        return;
    mStrategies = names;
    Q_EMIT strategiesChanged();
}

unsigned OverridesListModel::findUIDByStrategyAndCategory(const QString& strategy, const QString& name) const
{
    for (const RecordPtr& record : mCategories)
        if (record->strategyName == strategy && record->name == name)
            return record->overrideIds.empty() ? 0u : static_cast<unsigned>(record->overrideIds.front());
    // 0 means that no record fits; a record without uids gives the same answer.
    return 0;
}

unsigned OverridesListModel::findUIDByOverrideCondition(const SlicerParamsOverride& override) const
{
    if (mOverrides == nullptr || override.condition() == nullptr)
        return 0;
    // Only the first override of each record is compared, and by the content of its condition
    // rather than by its text. Other overrides that share the record are not looked at.
    for (const RecordPtr& record : mCategories) {
        if (record->overrideIds.empty())
            continue;
        const SlicerParamsOverride* own = findOverride(static_cast<unsigned>(record->overrideIds.front()));
        if (own != nullptr && own->condition() != nullptr && *own->condition() == *override.condition())
            return own->uid();
    }
    return 0;
}

SlicerParamsOverride* OverridesListModel::findOverride(unsigned uid) const
{
    if (mOverrides == nullptr)
        return nullptr;
    auto it = mOverrides->find_id(uid);
    return it == mOverrides->end() ? nullptr : &*it;
}

void OverridesListModel::setBindingTree(ComboTree& tree, const Record& record, const QStringList& bound) const
{
    // The binding manager's tree, made when the manager first opens, marks what the row binds now.
    std::shared_ptr<const BindingTreeDataObject> targets = mContext.bindingDataCache->checkableTargetTree();
    const int uid = record.overrideIds.empty() ? 0 : record.overrideIds.front();
    // The tree is made later, so the lambda takes the uid and copies of the texts instead of a
    // reference to the record. The bound names and the area type stay as they are at this call,
    // and a change needs a new maker. The lambda also uses this, so it must not run after the
    // model is gone.
    tree.setTreeMaker(
        [this, targets, bound, uid, relevant = record.relevantPath](ComboTreeViewModel& model) {
            BindingTreeDataObject* shown = BindingDataCache::activeCopy(*targets, bound);
            // The area entries go into the copy just made for this row and leave the shared tree
            // as it was.
            addAreaEntries(*shown, static_cast<unsigned>(uid));
            model.initModel(shown);
            model.showRelevant(relevant);
            model.reIndexItems();
        },
        std::nullopt);
}

const SlicerParamsOverride* OverridesListModel::areaEntriesOwner(unsigned uid) const
{
    const SlicerParamsOverride* owner = findOverride(uid);
    // The last test compares the addresses of the lists: only a model that edits the live
    // strategy's own overrides gets area entries, not one working on a copy with the same content.
    if (owner == nullptr || owner->isProtected() || !SlicerConfigurator::isStoredOverride(*owner)
        || mContext.liveStrategy == nullptr || mOverrides != &mContext.liveStrategy->paramsHandler.overrides())
        return nullptr;
    return owner;
}

SlicerParamsOverride* OverridesListModel::areaOverrideOf(const SlicerParamsOverride& owner, const std::string& area) const
{
    if (mOverrides == nullptr)
        return nullptr;
    // The condition sought is the owner's with the area added. It has to be equal as a whole, so
    // an override that merely mentions the area is not taken.
    const slicer::CompositeEventCondition condition = AreaRankCompanions::withArea(owner, area);
    for (SlicerParamsOverride& each : *mOverrides)
        if (!each.isProtected() && each.condition() != nullptr && *each.condition() == condition)
            return &each;
    return nullptr;
}

void OverridesListModel::addAreaEntries(BindingTreeDataObject& root, unsigned uid) const
{
    const SlicerParamsOverride* owner = areaEntriesOwner(uid);
    if (owner == nullptr)
        return;
    const auto areas = AreaRankCompanions::ownValueAreas(*mOverrides, *owner, SlicerConfigurator::currentStrategies());
    // The nodes are collected first and get their children afterwards, since adding children
    // during the walk would change the tree being walked.
    std::vector<BindingTreeDataObject*> nodes;
    root.for_each([&](TreeDataObjectBase& node, int) {
        auto* binding = qobject_cast<BindingTreeDataObject*>(&node);
        if (binding != nullptr && binding->checkable() && areas.count(binding->path()) != 0)
            nodes.push_back(binding);
    });
    // Below the parameter, one entry per area that prints a value of its own, ticked where the
    // override of this condition and that area sets it. Each area's override and label, once.
    const std::map<std::string, std::string> labels =
        mContext.dictionary != nullptr ? mContext.dictionary->areaTypeLabels() : std::map<std::string, std::string>();
    std::map<std::string, const SlicerParamsOverride*> areaOverrides;
    for (BindingTreeDataObject* node : nodes) {
        for (const std::string& area : areas.at(node->path())) {
            // A null result is stored too, so an area without an override is searched for only
            // once.
            if (areaOverrides.count(area) == 0)
                areaOverrides.emplace(area, areaOverrideOf(*owner, area));
            const SlicerParamsOverride* own = areaOverrides.at(area);
            const auto found = labels.find(area);
            const std::string label = found != labels.end() ? found->second : area;
            // The entry's path joins the parameter path, AreaEntryMark and the area name, so one
            // string identifies both the parameter and the area. An area without a label is shown
            // by its name.
            auto* entry = new BindingTreeDataObject(
                label, node->path() + AreaEntryMark + area, node->valueTypeName(),
                QStringLiteral("The value printed in the area %1 on these layers, set in an override of this "
                               "condition and that area")
                    .arg(QString::fromStdString(label)),
                node->dictionary());
            entry->setCheckable(true);
            entry->setActive(own != nullptr && own->bindings().find(node->path()) != own->bindings().items.end());
            node->addChild(entry);
        }
    }
}

void OverridesListModel::renameRows(int uid, const QString& name, const std::string& areaTypeName)
{
    // The uid may stand anywhere in a record, not only first. The row is renamed as a whole,
    // together with the other overrides it shows.
    for (std::size_t i = 0; i < mContainer.size(); ++i) {
        Record& record = *mRowRecords[i];
        if (std::find(record.overrideIds.begin(), record.overrideIds.end(), uid) == record.overrideIds.end())
            continue;
        CategoryPropertyItem& row = *mContainer[i];
        record.name = name;
        row.setName(name);
        row.setViewName(name);
        row.setCategory(name);
        for (PropertyItem* item : row.propertyItemListModel()->items())
            item->setCategory(name);
        if (record.relevantPath != areaTypeName && row.comboTree() != nullptr) {
            // Set before setBindingTree(), which reads it from the record. The bound names come
            // from the row's entries and the rule switches, because the record's own item list is
            // empty once the row exists.
            record.relevantPath = areaTypeName;
            QStringList bound;
            for (const PropertyItem* item : row.propertyItemListModel()->items())
                bound.push_back(item->name());
            for (const BoolPropertyItem* ruleSwitch : record.enableItems)
                bound.push_back(ruleSwitch->name());
            setBindingTree(*row.comboTree(), record, bound);
        }
        record.relevantPath = areaTypeName;
    }
}

EnabledCheckboxType OverridesListModel::enabledCheckedState(PropertyItem* item) const
{
    // The state is kept by the list of the row that is the item's parent. An item without such a
    // parent has no eye.
    auto* row = item != nullptr ? qobject_cast<CategoryPropertyItem*>(item->parent()) : nullptr;
    if (row == nullptr)
        return EnabledCheckboxType::EnabledCheckboxType_None;
    return row->propertyItemListModel()->enabledCheckedState(item);
}

void OverridesListModel::actualizeSlicerSetting(SlicerSettingParams& setting, bool reevaluate)
{
    if (reevaluate)
        evaluateOverridePriorities();
    // The address test spares assigning the live strategy to itself. Without a live strategy the
    // setting stays as it is.
    if (mContext.liveStrategy != nullptr && mContext.liveStrategy != &setting)
        setting = *mContext.liveStrategy;
}

// Reactions ---------------------------------------------------------------------------------------------

void OverridesListModel::onStrategiesChanged(const DynamicArray<SequenceId::Entry>& entries)
{
    QStringList names;
    for (const SequenceId::Entry& entry : entries)
        names.push_back(QString::fromStdString(entry.name));
    setStrategies(names);
}

void OverridesListModel::onStrategyAdded(SequenceId::Entry entry, const SequenceId::Entry*)
{
    // The strategies decide what a slice makes of the overrides.
    mPrintedDefaults.clear();
    const QString name = QString::fromStdString(entry.name);
    // A name already listed brings no new rows, but the list may have changed, so its state is
    // still recorded.
    if (mStrategies.contains(name)) {
        keepRecordedState();
        return;
    }
    mStrategies.push_back(name);
    if (mOverrides != nullptr) {
        const EditScope building(*this, false);
        // Emptied so that populateOverrides() makes fresh records for this strategy alone. The
        // rows already shown keep theirs through mRowRecords.
        mCategories.clear();
        populateOverrides(*mOverrides, &name, nullptr);
        // Overrides that already have a row (bound before the strategy was registered) get no
        // second one.
        DynamicArray<RecordPtr> records;
        for (const RecordPtr& record : mCategories) {
            // One common uid is enough to count as shown, since a row can stand for several
            // overrides. A new record with {7, 9} beside a row with {9} is dropped together with
            // its items.
            bool shown = false;
            for (const RecordPtr& rowRecord : mRowRecords)
                for (int uid : record->overrideIds)
                    shown = shown
                            || std::find(rowRecord->overrideIds.begin(), rowRecord->overrideIds.end(), uid)
                                   != rowRecord->overrideIds.end();
            if (!shown)
                records.push_back(record);
            else
                dropEntries(*record);
        }
        appendRows(records, *mOverrides, false);
    }
    // A duplicated strategy's overrides were added to the list before it was announced.
    keepRecordedState();
    Q_EMIT strategiesChanged();
}

void OverridesListModel::onStrategyRenamed(const std::string& oldName, SequenceId::Entry entry)
{
    // The strategies decide what a slice makes of the overrides.
    mPrintedDefaults.clear();
    const QString from = QString::fromStdString(oldName);
    const QString to = QString::fromStdString(entry.name);
    const int at = static_cast<int>(mStrategies.indexOf(from));
    if (at >= 0) {
        mStrategies[at] = to;
        Q_EMIT strategiesChanged();
    }
    for (std::size_t i = 0; i < mContainer.size(); ++i)
        if (mRowRecords[i]->strategyName == from) {
            // Row and record each hold the name, so both are set. onStrategyRemoved() later finds
            // its rows by the record's name.
            mContainer[i]->setStrategy(to);
            mRowRecords[i]->strategyName = to;
        }
    // The registry renamed the strategy in the list's conditions before it announced it.
    keepRecordedState();
}

void OverridesListModel::onStrategyRemoved(SequenceId::Entry entry)
{
    // The strategies decide what a slice makes of the overrides.
    mPrintedDefaults.clear();
    const QString name = QString::fromStdString(entry.name);
    if (!mStrategies.contains(name)) {
        reportAssertion("false", "Unknown strategy.");
        return;
    }
    // Counts down, because removeCategoryItem() shortens both vectors and moves the later rows
    // forward. The comparison happens before the decrement, so the unsigned index ends at 0
    // without being used after wrapping.
    for (std::size_t i = mContainer.size(); i-- > 0;)
        if (mRowRecords[i]->strategyName == name)
            removeCategoryItem(mContainer[i]);
    mStrategies.removeOne(name);
    // The registry erased the strategy's overrides from the list before it announced it.
    keepRecordedState();
    Q_EMIT strategiesChanged();
}

void OverridesListModel::onProjectCreated()
{
    // Only the strategy names are taken over; the rows are left as they are.
    onStrategiesChanged(registryStrategies());
}

void OverridesListModel::onProjectLoaded()
{
    onStrategiesChanged(registryStrategies());
}

void OverridesListModel::onSettings_actSettingChanged(AppSettingType type, const std::string& name)
{
    if (type == AppSettingType::Printer)
        log::info("Active printer changed: {}", name);
    // Runs for every type of setting; only the log line above is limited to printers. The same two
    // steps follow a change of bed, extruder or filament.
    evaluateOverridePriorities();
    // What the strategy prints depends on the printer and the strategy's own values.
    refreshPrintedDefaults();
}

void OverridesListModel::onSettings_printerBedChanged(const slicer::FdmPrinter<float>& printer, const std::string& name)
{
    log::info("Active bed changed: {}, id: {}", name, printer.bed.instanceId());
    evaluateOverridePriorities();
    // What the strategy prints depends on the printer.
    refreshPrintedDefaults();
}

void OverridesListModel::onSettings_printerExtruderChanged(const slicer::FdmPrinter<float>&, const std::string& name,
                                                           int head)
{
    log::info("Active extruder changed: {}, head: {}", name, head);
    evaluateOverridePriorities();
    // What the strategy prints depends on the printer.
    refreshPrintedDefaults();
}

void OverridesListModel::onSettings_printerFilamentChanged(const slicer::FdmPrinter<float>&, const std::string& name,
                                                           int head)
{
    log::info("Active filament changed: {}, head: {}", name, head);
    evaluateOverridePriorities();
    // What the strategy prints depends on the printer.
    refreshPrintedDefaults();
}

void OverridesListModel::onPropertyItemValueChanged()
{
    // The edit itself is dealt with before the listeners of bindingsChanged run. Processor fields
    // are connected to onItemValueEdited() directly and so do not fire that signal.
    onItemValueEdited();
    bindingsChanged();
}

// QML face ------------------------------------------------------------------------------------------------

QVariant OverridesListModel::conditionManager() const
{
    // Passed as a plain QObject pointer, which QML can use without knowing the class; it may be
    // null.
    return QVariant::fromValue(static_cast<QObject*>(mConditionManager));
}

void OverridesListModel::setNotifyItemHover(bool notify)
{
    if (notify == mNotifyItemHover)
        return;
    mNotifyItemHover = notify;
    Q_EMIT notifyItemHoverChanged();
}

void OverridesListModel::toggleOpen(int index, bool state)
{
    // Every row is a category, so no row follows a row before the next category.
    (void)index;
    (void)state;
}

void OverridesListModel::emitItemHoveredChanged(QVariant item, bool hovered)
{
    Q_EMIT itemHoverChanged(item, hovered);
}

const slicer::FdmPrinter<float>* OverridesListModel::activePrinter() const
{
    // Without settings or an active printer the answer is null, and populateOverrides() then
    // evaluates no priorities. The pointer leads into the settings, so it is fetched anew for each
    // use instead of being stored.
    if (mContext.settings == nullptr || !mContext.settings->printers.hasActSetting())
        return nullptr;
    return &mContext.settings->printers.getActSetting();
}

void OverridesListModel::showMessage(const QString& title, const QString& text) const
{
    // Without a message callback the text goes to the log, so it is not lost.
    if (mContext.showMessage)
        mContext.showMessage(title, text);
    else
        spdlog::warn("{}: {}", title.toStdString(), text.toStdString());
}

DynamicArray<SequenceId::Entry> OverridesListModel::registryStrategies() const
{
    const StrategyRegistry* registry = strategyRegistry();
    // A missing registry reads as an empty list, so bind() and reset() then show no strategy
    // names.
    return registry != nullptr ? registry->strategies() : DynamicArray<SequenceId::Entry>();
}

} // namespace tarn::app
