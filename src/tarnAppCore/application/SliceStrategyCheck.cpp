#include "tarnAppCore/application/SliceStrategyCheck.h"

#include <algorithm>

#include <QString>

#include "tarnAppCore/trays/TraySliceInput.h"

namespace tarn::app {

std::vector<ModelWithoutStrategy> modelsWithoutStrategy(const TraySnapshot& snapshot, const StrategySnapshot& strategies)
{
    std::vector<ModelWithoutStrategy> found;
    if (!strategies)
        return found;
    for (const TrayObjectSnapshot& object : snapshot.objects()) {
        const std::string& strategy = object.strategy.empty() ? snapshot.currentStrategy() : object.strategy;
        const bool listed = std::any_of(strategies->begin(), strategies->end(),
                                        [&](const SequenceId::Entry& entry) { return entry.name == strategy; });
        if (listed)
            continue;
        const bool named = std::any_of(found.begin(), found.end(), [&](const ModelWithoutStrategy& model) {
            return model.model == object.name && model.strategy == strategy;
        });
        if (!named)
            found.push_back({object.name, strategy});
    }
    return found;
}

std::string modelsWithoutStrategyMessage(const std::string& tray, const std::string& setting,
                                         const std::vector<ModelWithoutStrategy>& models)
{
    // Names come with projects and packs: shown as written, never as markup.
    const auto shown = [](const std::string& text) { return QString::fromStdString(text).toHtmlEscaped(); };
    QString names;
    for (const ModelWithoutStrategy& model : models)
        names += QStringLiteral("<br>") + shown(model.model) + QStringLiteral(": \u201C") + shown(model.strategy)
                 + QStringLiteral("\u201D");
    return QStringLiteral("These models on %1 have a strategy the strategy setting \u201C%2\u201D does not have, so %1 "
                          "is not sliced:")
               .arg(shown(tray), shown(setting))
               .append(names)
               .append(QStringLiteral("<br><br>Give them one of its strategies in the strategy panel of the Prepare "
                                      "page, or make the setting that has their strategy the active one."))
               .toStdString();
}

} // namespace tarn::app
