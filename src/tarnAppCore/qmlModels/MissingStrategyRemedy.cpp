/*
 * Builds the closing words of a message about strategies that the active slicer setting lacks. For
 * each strategy it first collects the other visible settings that have it, then picks the wording
 * that fits: nobody has any, one setting has them all, one strategy with several holders, or a
 * list per strategy. The cases are tested in that order, and the later ones rely on the earlier
 * ones having returned.
 */
#include "tarnAppCore/qmlModels/MissingStrategyRemedy.h"

#include <algorithm>
#include <set>

#include <QStringList>

namespace tarn::app {

std::vector<std::string> slicerSettingsWithStrategy(const SettingSet<SlicerSettingParams>& settings,
                                                    const std::string& strategy)
{
    std::vector<std::string> holders;
    for (const auto& [name, entry] : settings.container()) {
        if (!entry.visible || name == settings.getActSettingName())
            continue;
        const SlicerSettingParams& setting = entry.setting;
        const std::set<std::string> named = setting.paramsHandler.overrides().strategies();
        if (setting.easyParams(strategy) != nullptr || setting.smartParams(strategy) != nullptr ||
            named.count(strategy) != 0)
            holders.push_back(name);
    }
    return holders;
}

QString missingStrategyRemedy(const std::vector<std::string>& strategies,
                              const SettingSet<SlicerSettingParams>& settings, bool markup)
{
    const auto quoted = [markup](const std::string& name) {
        const QString text = QString::fromStdString(name);
        return QStringLiteral("\u201C") + (markup ? text.toHtmlEscaped() : text) + QStringLiteral("\u201D");
    };
    const auto listed = [&quoted](const std::vector<std::string>& names) {
        QStringList texts;
        for (const std::string& name : names)
            texts.push_back(quoted(name));
        return texts.join(QStringLiteral(", "));
    };
    std::vector<std::vector<std::string>> holders;
    for (const std::string& strategy : strategies)
        holders.push_back(slicerSettingsWithStrategy(settings, strategy));
    // Also true for an empty strategy list, so the front() calls below always find an element.
    const bool noneHeld =
        std::all_of(holders.begin(), holders.end(), [](const std::vector<std::string>& names) { return names.empty(); });
    if (noneHeld)
        return QStringLiteral(". No other slicer setting has %1.").arg(listed(strategies));
    // Both conditions are needed: {Mine} and {Mine} qualify, while {Mine, Other} twice does not,
    // since the sentence names a single setting.
    const bool oneHolder = std::all_of(holders.begin(), holders.end(), [&holders](const std::vector<std::string>& names) {
        return names.size() == 1 && names == holders.front();
    });
    // Both texts go into one arg() call, so a %2 inside the setting's name is not taken for a
    // placeholder.
    if (oneHolder)
        return QStringLiteral(", or make the slicer setting %1, which has %2, the active one.")
            .arg(quoted(holders.front().front()), listed(strategies));
    if (strategies.size() == 1)
        return QStringLiteral(", or make one of the slicer settings that have %1 the active one: %2.")
            .arg(quoted(strategies.front()), listed(holders.front()));
    // For Fast held by Mine and Fine held by nobody, this gives “Fast” is in “Mine”; “Fine” is in
    // none.
    QStringList places;
    for (std::size_t i = 0; i < strategies.size(); ++i)
        places.push_back(QStringLiteral("%1 is in %2").arg(quoted(strategies[i]),
                                                           holders[i].empty() ? QStringLiteral("none")
                                                                              : listed(holders[i])));
    return QStringLiteral(", or make a slicer setting that has them the active one: %1.")
        .arg(places.join(QStringLiteral("; ")));
}

} // namespace tarn::app
