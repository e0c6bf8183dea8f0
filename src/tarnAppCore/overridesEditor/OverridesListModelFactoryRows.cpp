/*
 * Keeps the overrides that the program makes itself from being edited as if they were the user's.
 * The deciding test is SlicerConfigurator::isStoredOverride, applied only while the editor works
 * on the live strategy's own overrides. For existing rows, a read-only note leads lockRow to set
 * read-only flags, and the change checks later read those flags. For new overrides, the condition
 * is tested before anything is added.
 */
#include "tarnAppCore/overridesEditor/OverridesListModel.h"

#include <algorithm>
#include <set>

#include "core/log.h"
#include "slicer/overrides/SlicerEventConditions.h"
#include "slicer/overrides/SlicerOverrides.h"
#include "tarnAppCore/propertyItems/BoolPropertyItem.h"
#include "tarnAppCore/propertyItems/CategoryPropertyItem.h"
#include "tarnAppCore/propertyItems/PropertyItemListModel.h"
#include "tarnAppCore/qmlModels/MarkupText.h"
#include "tarnAppCore/settings/SlicerSettingParams.h"
#include "tarnAppCore/strategies/SlicerConfigurator.h"

namespace tarn::app {

// Compares addresses, not contents: an equal copy of the live strategy's overrides gives false,
// and then no note is produced and no new override is refused.
bool OverridesListModel::editsWorkingStrategy() const
{
    return mOverrides != nullptr && mContext.liveStrategy != nullptr
           && mOverrides == &mContext.liveStrategy->paramsHandler.overrides();
}

QString OverridesListModel::factoryRowNote(const Record& record) const
{
    // Without the empty check, std::all_of would return true for a row with no overrides and mark
    // it as made by the program.
    if (!editsWorkingStrategy() || record.overrideIds.empty())
        return {};
    // One stored or unfound override is enough to leave the row without a note: with ids 4 and 5,
    // where 4 is unstored and 5 is not found, the result is empty.
    const bool made = std::all_of(record.overrideIds.begin(), record.overrideIds.end(), [&](int uid) {
        const slicer::SlicerParamsOverride* override = findOverride(static_cast<unsigned>(uid));
        return override != nullptr && !SlicerConfigurator::isStoredOverride(*override);
    });
    if (!made)
        return {};
    const std::set<std::string> named{record.strategyName.toStdString()};
    const bool easy = !SlicerConfigurator::strategiesByType(named, SequenceId::StrategyType::Easy).empty();
    if (easy || !SlicerConfigurator::strategiesByType(named, SequenceId::StrategyType::Smart).empty())
        return QStringLiteral("Made from the settings of the %1 strategy \u201C%2\u201D: change them in its panel "
                              "on the Prepare page.")
            .arg(easy ? QStringLiteral("easy") : QStringLiteral("smart"), record.strategyName);
    // Reached when the row's strategy name matches neither an easy nor a smart strategy.
    return QStringLiteral("The program's own rules, made anew at every start: they are shown here, not edited. To "
                          "print another value, set it in an override of a strategy of your own.");
}

namespace {

// Whether the editor's tab names no strategy: "Expert" lists the overrides that name none.
bool namesNoStrategy(const QString& strategy)
{
    return strategy.isEmpty() || strategy == QLatin1String("Expert");
}

} // namespace

// Answers for a tab before an override exists, by testing a probe that carries just the condition
// such an override would have.
bool OverridesListModel::takesNewOverrides(QString strategy) const
{
    if (!editsWorkingStrategy())
        return true;
    slicer::SlicerParamsOverride probe;
    if (namesNoStrategy(strategy))
        probe.setCondition(slicer::TrueCondition());
    else
        probe.setCondition(slicer::ObjectEventCondition::strategyEventCondition(strategy.toStdString()));
    return SlicerConfigurator::isStoredOverride(probe);
}

// Takes the first exact, case-sensitive name match; -1 means the name is not in the registry, so
// check for it before converting back to the enum.
int OverridesListModel::strategyType(QString strategy) const
{
    const std::string name = strategy.toStdString();
    for (const SequenceId::Entry& entry : registryStrategies())
        if (entry.name == name)
            return static_cast<int>(entry.strategyType);
    return -1;
}

// On true the user has already been shown the reason, so the caller only has to drop the override.
bool OverridesListModel::refusesUnstoredOverride(const slicer::SlicerParamsOverride& override,
                                                 const QString& strategy, const QString& title) const
{
    if (!editsWorkingStrategy() || SlicerConfigurator::isStoredOverride(override))
        return false;
    log::info("An override of the strategy \"{}\" would not be stored: refused", strategy.toStdString());
    // Naming a strategy, it is an easy or smart one's.
    if (!namesNoStrategy(strategy)) {
        const std::set<std::string> named{strategy.toStdString()};
        // Affects the wording alone, as the refusal is already decided. With no current
        // strategies, the name "Smart" itself selects the smart text.
        const bool smart = !SlicerConfigurator::strategiesByType(named, SequenceId::StrategyType::Smart).empty()
                           || (!SlicerConfigurator::currentStrategies() && strategy == QLatin1String("Smart"));
        // The text contains markup, so the name is escaped to keep characters such as < from being
        // read as tags.
        showMessage(title,
                    QStringLiteral("The overrides of the %1 strategy \u201C%2\u201D are made from its panel before "
                                   "every slice, so an override made here would not last.<br><br>Set its values in its "
                                   "panel, or convert it to an expert strategy.")
                        .arg(smart ? QStringLiteral("smart") : QStringLiteral("easy"), markupEscaped(strategy)));
    } else {
        showMessage(title,
                    QStringLiteral("An override that names no strategy is one of the program's own rules, made anew "
                                   "at every start, so it would not last.<br><br>Add it to a strategy of your own."));
    }
    return true;
}

// Only ever locks: a row with an empty note keeps whatever state it had.
void OverridesListModel::lockRow(CategoryPropertyItem& row, const Record& record)
{
    if (row.readOnlyNote().isEmpty())
        return;
    row.setReadOnly(true);
    // The processor groups too, whose fields the flat list holds.
    for (PropertyItem* item : row.propertyItemListModel()->items())
        item->setReadOnly(true);
    for (PropertyItem* item : row.propertyItemListModel()->flattenedPropertyItems())
        item->setReadOnly(true);
    for (BoolPropertyItem* ruleSwitch : record.enableItems)
        if (ruleSwitch != nullptr)
            ruleSwitch->setReadOnly(true);
}

// A null row is not refused, so callers must handle null themselves.
bool OverridesListModel::refusesRowChange(const CategoryPropertyItem* row) const
{
    if (row == nullptr || !row->readOnly())
        return false;
    log::info("The row \"{}\" of the strategy \"{}\" is made by the program: the change is refused",
              row->viewName().toStdString(), row->strategy().toStdString());
    return true;
}

// Row i and record i belong together, so both containers must keep the same order. The search goes
// on past an unlocked row holding the id, and an id found nowhere is not refused.
bool OverridesListModel::refusesOverrideChange(unsigned uid) const
{
    for (std::size_t i = 0; i < mContainer.size() && i < mRowRecords.size(); ++i) {
        const auto& ids = mRowRecords[i]->overrideIds;
        if (std::find(ids.begin(), ids.end(), static_cast<int>(uid)) != ids.end() && refusesRowChange(mContainer[i]))
            return true;
    }
    return false;
}

} // namespace tarn::app
