/*
 * Keeps the HTML summary of the selected strategy up to date. A new tab name recomputes it at
 * once, while requestUpdate merges repeated requests into one run from the event loop, or only
 * marks the text outdated while the model is inactive; setActive then catches up.
 */
#include "tarnAppCore/qmlModels/StrategySummaryModel.h"

#include <any>
#include <stdexcept>

#include <QTimer>
#include <spdlog/spdlog.h>

#include "tarnAppCore/project/SequenceIdHandler.h"
#include "tarnAppCore/propertyItems/PropertyItem.h"
#include "tarnAppCore/qmlModels/SlicerModeHandler.h"
#include "tarnAppCore/qmlModels/SlicerModeItemsContainer.h"

namespace tarn::app {

const QString StrategySummaryModel::NoStatisticsText =
    QStringLiteral("<i>No statistics are available for this strategy.</i>");

StrategySummaryModel::StrategySummaryModel(SlicerModeHandler& slicerModeHandler, SequenceIdHandler& sequenceIdHandler,
                                           const StrategyStatsSources& sources, QObject* parent)
    : QObject(parent), mSlicerModeHandler(slicerModeHandler), mSequenceIdHandler(sequenceIdHandler), mSources(sources)
{
    mSlicerModeHandler.modeValuesChanged.connect<&StrategySummaryModel::onModeValuesChanged>(this);
    mSequenceIdHandler.currentStrategyChanged.connect<&StrategySummaryModel::onCurrentStrategyChanged>(this);
}

StrategySummaryModel::~StrategySummaryModel()
{
    // These are not Qt connections, so QObject does not drop them. Both handlers must outlive this
    // model.
    mSlicerModeHandler.modeValuesChanged.disconnect<&StrategySummaryModel::onModeValuesChanged>(this);
    mSequenceIdHandler.currentStrategyChanged.disconnect<&StrategySummaryModel::onCurrentStrategyChanged>(this);
}

void StrategySummaryModel::setStatistics(const QString& text)
{
    if (text == mStatistics)
        return;
    mStatistics = text;
    Q_EMIT statisticsChanged();
}

void StrategySummaryModel::onSelectedTabNameChanged(const QString& name)
{
    if (name == mSelectedTabName)
        return;
    mSelectedTabName = name;
    onUpdateStatistics();
}

void StrategySummaryModel::setActive(bool active)
{
    if (active == mActive)
        return;
    mActive = active;
    Q_EMIT activeChanged();
    if (mActive && mOutdated)
        requestUpdate();
}

void StrategySummaryModel::requestUpdate()
{
    if (!mActive) {
        mOutdated = true;
        return;
    }
    // The run scheduled below covers the missed changes. Three requests before the event loop runs
    // lead to one computation.
    mOutdated = false;
    if (mUpdatePending)
        return;
    mUpdatePending = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before computing, so a request made during the update schedules another run.
        mUpdatePending = false;
        onUpdateStatistics();
    });
}

QString StrategySummaryModel::computeStatistics(const std::string& name) const
{
    const SequenceId::Entry* strategy = mSequenceIdHandler.strategyByName(name);
    // An unknown name gives an empty summary, not NoStatisticsText.
    if (strategy == nullptr)
        return {};
    bool vase = false;
    if (strategy->strategyType == SequenceId::StrategyType::Easy) {
        // Without a "Vase" item, vase stays false and the standard groups are shown.
        if (PropertyItem* item = SlicerModeHandler::getProperty(mSlicerModeHandler.easyItems(name), "Vase"))
            vase = item->value().toBool();
    }
    QString text;
    for (const std::string& fragment : StrategyParamsStats::stats(name, strategy->strategyType, vase, mSources))
        text += QString::fromStdString(fragment);
    return text;
}

void StrategySummaryModel::onUpdateStatistics()
{
    const std::string name = mSelectedTabName.toStdString();
    // Statistics that cannot be computed never end the program: the summary says so.
    try {
        // The handlers below match what the computation can throw: std::bad_any_cast is no
        // std::logic_error, and a unit without a postfix throws a plain text. Exceptions of other
        // types pass through.
        setStatistics(computeStatistics(name));
        return;
    } catch (const std::logic_error& error) {
        spdlog::error("No statistics of strategy {}: {}", name, error.what());
    } catch (const std::bad_any_cast& error) {
        spdlog::error("No statistics of strategy {}: {}", name, error.what());
    } catch (const char* text) {
        spdlog::error("No statistics of strategy {}: {}", name, text != nullptr ? text : "");
    }
    // Reached only after a caught exception, so text from the previous strategy does not remain.
    setStatistics(NoStatisticsText);
}

} // namespace tarn::app
