#include "tarnAppCore/overridesEditor/OverridesListModel.h"

#include <algorithm>
#include <set>

#include "slicer/overrides/SlicerOverrides.h"
#include "tarnAppCore/settings/SlicerSettingParams.h"
#include "tarnAppCore/strategies/SlicerConfigurator.h"

namespace tarn::app {

QString OverridesListModel::factoryRowNote(const Record& record) const
{
    if (mOverrides == nullptr || mContext.liveStrategy == nullptr
        || mOverrides != &mContext.liveStrategy->paramsHandler.overrides() || record.overrideIds.empty())
        return {};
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
    return QStringLiteral("The program's own rules, made anew at every start: they are shown here, not edited. To "
                          "print another value, set it in an override of a strategy of your own.");
}

} // namespace tarn::app
