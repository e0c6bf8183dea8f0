// The priority warnings of the overrides editor: where a machine component of the active printer
// overrides a binding that a strategy override shows, and where another of the person's overrides
// lower in the list sets the same value in the same place (the lower one prints).
#include "slicer/machine/FdmPrinter.h"
#include "slicer/overrides/SlicerOverrides.h"
#include "tarnAppCore/overridesEditor/OverridesListModel.h"
#include "tarnAppCore/propertyItems/CategoryPropertyItem.h"
#include "tarnAppCore/propertyItems/OverridePriorityWarning.h"
#include "tarnAppCore/propertyItems/PropertyItemListModel.h"
#include "tarnAppCore/strategies/AreaRankCompanions.h"
#include "tarnAppCore/strategies/SlicerConfigurator.h"

namespace tarn::app {

namespace {

// Every entry of the row's own list whose item edits a binding of the path.
template <typename F>
void forEntriesOf(CategoryPropertyItem& row, const std::string& path, F&& f)
{
    // Items without a binding target are passed over even if their name equals the path. The
    // callback gets the list and index for setWarning, and the item for switching it on or off.
    PropertyItemListModel& list = *row.propertyItemListModel();
    const QString name = QString::fromStdString(path);
    for (int i = 0; i < list.rowCount(); ++i) {
        PropertyItem* item = list.items()[static_cast<std::size_t>(i)];
        if (item->valueBinding().target() != nullptr && item->name() == name)
            f(list, i, item);
    }
}

// A null warning clears the entry, which is how evaluateOverridePriorities resets the rows.
void setWarning(PropertyItemListModel& list, int row, OverridePriorityWarning* warning)
{
    list.setData(list.index(row), QVariant::fromValue(warning), PropertyItemListModel::OverridePriorityWarningRole);
}

} // namespace

// Turns a single finding into a warning with the icon, text and setting type of the component
// concerned. Each call makes a new object, so entries do not share one.
OverridePriorityWarning* OverridesListModel::createOpwFromOpr(const OverridePriorityEvaluator::OverridePriorityResult& result)
{
    auto* warning = new OverridePriorityWarning();
    // Fills %1 in the tooltip. The second text uses %1 twice, and a single arg() call replaces
    // both places.
    QString component;
    switch (result.componentType) {
    case OverridePriorityEvaluator::Printer:
        warning->setSettingType(AppSettingType::Printer);
        warning->setIcon(QStringLiteral("overridePriorityWarning/printer_3d.svg"));
        component = QStringLiteral("printer");
        break;
    case OverridePriorityEvaluator::Bed:
        warning->setSettingType(AppSettingType::Bed);
        warning->setIcon(QStringLiteral("overridePriorityWarning/bed_3d.svg"));
        component = QStringLiteral("bed");
        break;
    case OverridePriorityEvaluator::Extruder:
        warning->setSettingType(AppSettingType::Extruder);
        warning->setIcon(QStringLiteral("overridePriorityWarning/extruder_2d.svg"));
        component = QStringLiteral("extruder");
        break;
    case OverridePriorityEvaluator::Filament:
        warning->setSettingType(AppSettingType::Filament);
        warning->setIcon(QStringLiteral("overridePriorityWarning/filament_3d.svg"));
        component = QStringLiteral("filament");
        break;
    // Another component type gets a bare warning, without icon, tooltip or instance id.
    default:
        return warning;
    }
    // Which value the print takes, in plain words: the component's own (it overwrites), or the
    // component's change of the value set here (its binding reads this parameter).
    warning->setToolTip(result.overwrites
                            ? QStringLiteral("The selected %1 sets this value too, and its value wins: the value "
                                             "set here is not printed.")
                                  .arg(component)
                            : QStringLiteral("The selected %1 changes this value: what is printed is the %1's "
                                             "change applied to the value set here.")
                                  .arg(component));
    // The id lets openSettingsDialog pass on which component to open; without a component it is
    // left unset.
    if (result.component != nullptr)
        warning->setInstanceId(result.component->instanceId());
    return warning;
}

OverridePriorityWarning* OverridesListModel::createMultipleComponentsWarning()
{
    // Sets neither a setting type nor an instance id, as no single component is meant;
    // openSettingsDialog turns the type None into the printer page.
    auto* warning = new OverridePriorityWarning();
    warning->setIcon(QStringLiteral("overridePriorityWarning/multiple_3d.svg"));
    warning->setToolTip(QStringLiteral("Several machine components of the selected printer set this value too, and "
                                       "theirs wins over the value set here."));
    return warning;
}

// Works in three layers: clear every entry, mark values that another override prints over, then
// add the findings for machine components. An entry holds one warning, so a later layer replaces
// what an earlier one put there, and a component's warning wins over one about another row.
void OverridesListModel::evaluateOverridePriorities()
{
    if (mOverrides == nullptr || checkConfigFlag(Overrides::NoPriorityWarnings))
        return;
    // The reset covers all rows first, so a warning or a disabled state whose cause has gone does
    // not linger from the previous evaluation.
    for (CategoryPropertyItem* row : mContainer) {
        PropertyItemListModel& list = *row->propertyItemListModel();
        for (int i = 0; i < list.rowCount(); ++i) {
            // A binding switched off with the eye stays disabled.
            PropertyItem* item = list.items()[static_cast<std::size_t>(i)];
            item->setEnabled(switchedOffBindingOf(*item) == nullptr);
            setWarning(list, i, nullptr);
        }
    }
    // Placed before the printer check because it compares overrides with each other and needs no
    // active printer.
    markValuesPrintedOver();
    const slicer::FdmPrinter<float>* printer = activePrinter();
    if (printer == nullptr)
        return;
    for (const slicer::SlicerParamsOverride& stored : *mOverrides) {
        const slicer::SlicerParamsOverride override = stored;
        for (const TarnBinding& binding : override.bindings().items) {
            if (binding.target() == nullptr)
                continue;
            const std::string path = binding.target()->path();
            const auto findings = OverridePriorityEvaluator::evaluate(*printer, override, path);
            // With no finding the entry keeps what the earlier steps gave it. One finding names
            // its component; more than one share a general warning.
            if (findings.size() == 1) {
                for (CategoryPropertyItem* row : mContainer) {
                    // Other overrides may bind the same path, so the finding is limited to the row
                    // of the override it was evaluated for.
                    if (row->overrideUID() != static_cast<int>(override.uid()))
                        continue;
                    forEntriesOf(*row, path, [&](PropertyItemListModel& list, int at, PropertyItem* item) {
                        setWarning(list, at, createOpwFromOpr(findings.front()));
                        // A value that the component overwrites has no effect on the print, so its
                        // item is disabled. If the component only changes the value, the item
                        // stays open for editing.
                        item->setEnabled(!findings.front().overwrites);
                    });
                }
            } else if (findings.size() > 1) {
                for (CategoryPropertyItem* row : mContainer)
                    forEntriesOf(*row, path, [&](PropertyItemListModel& list, int at, PropertyItem*) {
                        setWarning(list, at, createMultipleComponentsWarning());
                    });
            }
        }
    }
}

// Setting the printing row marks this as a warning about another override, which
// openSettingsDialog tests to open nothing. The flag lower picks the explanation: the order in the
// list, or the rank at which the higher row's value acts.
OverridePriorityWarning* OverridesListModel::createPrintingRowWarning(const QString& printingRow, bool lower)
{
    auto* warning = new OverridePriorityWarning();
    warning->setIcon(QStringLiteral("alert-circle-outline.svg"));
    warning->setPrintingRow(printingRow);
    const QString text = lower
        ? QStringLiteral("\u201C%1\u201D, lower in the list, sets this value too where both hold, and its value is "
                         "printed there: of two overrides that set a value in the same place, the lower one prints.")
        : QStringLiteral("\u201C%1\u201D, higher in the list, sets this value too where both hold, and its value is "
                         "printed there: its value reaches the area it acts in at a rank above this row's condition.");
    warning->setToolTip(text.arg(printingRow));
    return warning;
}

void OverridesListModel::markValuesPrintedOver()
{
    // The person's overrides in the list's order (the panel's rows follow it).
    const StrategySnapshot strategies = SlicerConfigurator::currentStrategies();
    // Points into mOverrides, so the list must not change while this runs; only warnings on the
    // rows are set here. Protected overrides and those that isStoredOverride rejects are neither
    // marked nor named as the printing row.
    std::vector<const slicer::SlicerParamsOverride*> own;
    for (const slicer::SlicerParamsOverride& each : *mOverrides)
        if (!each.isProtected() && SlicerConfigurator::isStoredOverride(each, strategies))
            own.push_back(&each);
    // Compares every override with every other, for each path it binds. The indices are positions
    // in own, not in mOverrides, but keep the same relative order.
    for (std::size_t row = 0; row < own.size(); ++row) {
        for (const TarnBinding& binding : own[row]->bindings().items) {
            if (binding.target() == nullptr)
                continue;
            const std::string path = binding.target()->path();
            // The lowest in the list of the rows that print over it.
            std::size_t printing = row;
            // There is no break, so the last match stays. If row 1 is printed over by rows 0 and
            // 3, printing ends as 3; if only row 0 prints over it, printing ends as 0.
            for (std::size_t other = 0; other < own.size(); ++other)
                if (other != row
                    && AreaRankCompanions::printsOver(*mOverrides, *own[other], *own[row], path, strategies))
                    printing = other;
            // Still its own index, so no other override prints over this value.
            if (printing == row)
                continue;
            const QString printingRow = conditionName(*own[printing]);
            for (CategoryPropertyItem* item : mContainer) {
                if (item->overrideUID() != static_cast<int>(own[row]->uid()))
                    continue;
                forEntriesOf(*item, path, [&](PropertyItemListModel& list, int at, PropertyItem*) {
                    // A greater index is lower in the list: for row 1, printing 3 selects the
                    // "lower" text and printing 0 the "higher" one.
                    setWarning(list, at, createPrintingRowWarning(printingRow, printing > row));
                });
            }
        }
    }
}

void OverridesListModel::openSettingsDialog(QVariant variant)
{
    // The cast gives null for a variant that holds no warning object, and the check below then
    // ends the call.
    auto* warning = qobject_cast<OverridePriorityWarning*>(variant.value<QObject*>());
    // A warning about another row names no machine component to open.
    if (warning == nullptr || !mContext.openSettings || !warning->printingRow().isEmpty())
        return;
    // A warning for several components opens the printer page, which lists them all.
    const AppSettingType type =
        warning->settingType() == AppSettingType::None ? AppSettingType::Printer : warning->settingType();
    // For a warning about several components the id is whatever the warning was created with,
    // since none was set.
    mContext.openSettings(type, warning->instanceId());
}

} // namespace tarn::app
