// The priority warnings of the overrides editor: where a machine component of the active printer
// overrides a binding that a strategy override shows.
#include "slicer/machine/FdmPrinter.h"
#include "slicer/overrides/SlicerOverrides.h"
#include "tarnAppCore/overridesEditor/OverridesListModel.h"
#include "tarnAppCore/propertyItems/CategoryPropertyItem.h"
#include "tarnAppCore/propertyItems/OverridePriorityWarning.h"
#include "tarnAppCore/propertyItems/PropertyItemListModel.h"

namespace tarn::app {

namespace {

// Every entry of the row's own list whose item edits a binding of the path.
template <typename F>
void forEntriesOf(CategoryPropertyItem& row, const std::string& path, F&& f)
{
    PropertyItemListModel& list = *row.propertyItemListModel();
    const QString name = QString::fromStdString(path);
    for (int i = 0; i < list.rowCount(); ++i) {
        PropertyItem* item = list.items()[static_cast<std::size_t>(i)];
        if (item->valueBinding().target() != nullptr && item->name() == name)
            f(list, i, item);
    }
}

void setWarning(PropertyItemListModel& list, int row, OverridePriorityWarning* warning)
{
    list.setData(list.index(row), QVariant::fromValue(warning), PropertyItemListModel::OverridePriorityWarningRole);
}

} // namespace

OverridePriorityWarning* OverridesListModel::createOpwFromOpr(const OverridePriorityEvaluator::OverridePriorityResult& result)
{
    auto* warning = new OverridePriorityWarning();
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
    if (result.component != nullptr)
        warning->setInstanceId(result.component->instanceId());
    return warning;
}

OverridePriorityWarning* OverridesListModel::createMultipleComponentsWarning()
{
    auto* warning = new OverridePriorityWarning();
    warning->setIcon(QStringLiteral("overridePriorityWarning/multiple_3d.svg"));
    warning->setToolTip(QStringLiteral("Several machine components of the selected printer set this value too, and "
                                       "theirs wins over the value set here."));
    return warning;
}

void OverridesListModel::evaluateOverridePriorities()
{
    if (mOverrides == nullptr || checkConfigFlag(Overrides::NoPriorityWarnings))
        return;
    for (CategoryPropertyItem* row : mContainer) {
        PropertyItemListModel& list = *row->propertyItemListModel();
        for (int i = 0; i < list.rowCount(); ++i) {
            // A binding switched off with the eye stays disabled.
            PropertyItem* item = list.items()[static_cast<std::size_t>(i)];
            item->setEnabled(switchedOffBindingOf(*item) == nullptr);
            setWarning(list, i, nullptr);
        }
    }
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
            if (findings.size() == 1) {
                for (CategoryPropertyItem* row : mContainer) {
                    if (row->overrideUID() != static_cast<int>(override.uid()))
                        continue;
                    forEntriesOf(*row, path, [&](PropertyItemListModel& list, int at, PropertyItem* item) {
                        setWarning(list, at, createOpwFromOpr(findings.front()));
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

void OverridesListModel::openSettingsDialog(QVariant variant)
{
    auto* warning = qobject_cast<OverridePriorityWarning*>(variant.value<QObject*>());
    if (warning == nullptr || !mContext.openSettings)
        return;
    // A warning for several components opens the printer page, which lists them all.
    const AppSettingType type =
        warning->settingType() == AppSettingType::None ? AppSettingType::Printer : warning->settingType();
    mContext.openSettings(type, warning->instanceId());
}

} // namespace tarn::app
