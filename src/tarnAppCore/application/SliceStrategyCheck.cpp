/*
 * Finds the models of a tray that the active slicer setting cannot serve and words the warning
 * about them. modelsWithoutStrategy works from the snapshot and the strategy list alone; its
 * result goes to missingStrategyWarning, which turns it into one markup text. Neither keeps any
 * state, and an empty result means that no model stands in the way.
 */
#include "tarnAppCore/application/SliceStrategyCheck.h"

#include <algorithm>

#include <QString>

#include "tarnAppCore/qmlModels/MissingStrategyRemedy.h"
#include "tarnAppCore/trays/TraySliceInput.h"

namespace tarn::app {

std::vector<ModelWithoutStrategy> modelsWithoutStrategy(const TraySnapshot& snapshot, const StrategySnapshot& strategies)
{
    std::vector<ModelWithoutStrategy> found;
    if (!strategies)
        return found;
    for (const TrayObjectSnapshot& object : snapshot.objects()) {
        // A model without a strategy of its own is judged, and later named, by the tray's current
        // one.
        const std::string& strategy = object.strategy.empty() ? snapshot.currentStrategy() : object.strategy;
        const bool listed = std::any_of(strategies->begin(), strategies->end(),
                                        [&](const SequenceId::Entry& entry) { return entry.name == strategy; });
        if (listed)
            continue;
        // Model and strategy together make an entry: two "Cube" with "Fine" give one, "Cube" with
        // "Fine" and "Cube" with "Draft" give two.
        const bool named = std::any_of(found.begin(), found.end(), [&](const ModelWithoutStrategy& model) {
            return model.model == object.name && model.strategy == strategy;
        });
        if (!named)
            found.push_back({object.name, strategy});
    }
    return found;
}

QString missingStrategyWarning(const std::string& tray, const std::vector<ModelWithoutStrategy>& models,
                               const SettingSet<SlicerSettingParams>& settings)
{
    // Names come with projects and packs: shown as written, never as markup.
    const auto shown = [](const std::string& text) { return QString::fromStdString(text).toHtmlEscaped(); };
    QString names;
    std::vector<std::string> strategies;
    for (const ModelWithoutStrategy& model : models) {
        names += QStringLiteral("<br>") + shown(model.model) + QStringLiteral(": \u201C") + shown(model.strategy)
                 + QStringLiteral("\u201D");
        // Each strategy goes to the remedy once, however many models use it.
        if (std::find(strategies.begin(), strategies.end(), model.strategy) == strategies.end())
            strategies.push_back(model.strategy);
    }
    // One arg call fills all places in a single pass, so a "%2" inside a tray name stays text. The
    // model names are appended afterwards for the same reason.
    return QStringLiteral("These models on %1 have a strategy the slicer setting \u201C%2\u201D does not have, so %1 "
                          "is not sliced:")
        .arg(shown(tray), shown(settings.getActSettingName()))
        .append(names)
        .append(QStringLiteral("<br><br>Give them one of its strategies in the strategy panel of the Prepare page"))
        .append(missingStrategyRemedy(strategies, settings, true));
}

} // namespace tarn::app
