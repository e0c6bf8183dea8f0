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
    QString start;
    switch (result.componentType) {
    case OverridePriorityEvaluator::Printer:
        warning->setSettingType(AppSettingType::Printer);
        warning->setIcon(QStringLiteral("overridePriorityWarning/printer_3d.svg"));
        start = QStringLiteral("Warning! The selected printer will ");
        break;
    case OverridePriorityEvaluator::Bed:
        warning->setSettingType(AppSettingType::Bed);
        warning->setIcon(QStringLiteral("overridePriorityWarning/bed_3d.svg"));
        start = QStringLiteral("Warning! The selected bed will ");
        break;
    case OverridePriorityEvaluator::Extruder:
        warning->setSettingType(AppSettingType::Extruder);
        warning->setIcon(QStringLiteral("overridePriorityWarning/extruder_2d.svg"));
        start = QStringLiteral("Warning! The selected extruder will ");
        break;
    case OverridePriorityEvaluator::Filament:
        warning->setSettingType(AppSettingType::Filament);
        warning->setIcon(QStringLiteral("overridePriorityWarning/filament_3d.svg"));
        start = QStringLiteral("Warning! The selected filament will ");
        break;
    default:
        return warning;
    }
    warning->setToolTip(start
                        + (result.overwrites ? QStringLiteral("overwrite this binding's value!")
                                             : QStringLiteral("change this binding's value, but use it in the process!")));
    if (result.component != nullptr)
        warning->setInstanceId(result.component->instanceId());
    return warning;
}

OverridePriorityWarning* OverridesListModel::createMultipleComponentsWarning()
{
    auto* warning = new OverridePriorityWarning();
    warning->setIcon(QStringLiteral("overridePriorityWarning/multiple_3d.svg"));
    warning->setToolTip(QStringLiteral("Warning! Multiple machine components will override this binding!"));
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
