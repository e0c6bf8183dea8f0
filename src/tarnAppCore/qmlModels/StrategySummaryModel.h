#pragma once

#include <QObject>
#include <QString>

#include "tarnAppCore/qmlModels/StrategyParamsStats.h"

namespace tarn::app {

class SequenceIdHandler;
class SlicerModeHandler;

// The strategy summary beside the strategy panel: the key parameter values of the selected
// strategy as rich text, recomputed when another strategy is selected, when a panel value changes
// and when the overrides change. A recomputation asked for several times in one event-loop turn
// runs once, at the end of that turn, and only while a panel shows the summary. Statistics that cannot be computed are logged with the
// strategy's name and the text says so. The selected strategy follows the registry's current
// strategy. GUI thread only.
class StrategySummaryModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString statistics READ statistics NOTIFY statisticsChanged)
    // Whether a panel shows the summary: the recomputations asked for by value changes wait while
    // none does and run once one is shown again.
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)

public:
    // The text shown when the statistics of a strategy cannot be computed.
    static const QString NoStatisticsText;

    StrategySummaryModel(SlicerModeHandler& slicerModeHandler, SequenceIdHandler& sequenceIdHandler,
                         const StrategyStatsSources& sources, QObject* parent);
    ~StrategySummaryModel() override;
    StrategySummaryModel(const StrategySummaryModel&) = delete;
    StrategySummaryModel& operator=(const StrategySummaryModel&) = delete;

    QString statistics() const { return mStatistics; }
    void setStatistics(const QString& text);
    QString selectedTabName() const { return mSelectedTabName; }
    bool active() const { return mActive; }
    void setActive(bool active);

    void onSelectedTabNameChanged(const QString& name);
    // Recomputes the text now.
    void onUpdateStatistics();
    // Recomputes the text at the end of this event-loop turn.
    void requestUpdate();

Q_SIGNALS:
    void statisticsChanged();
    void activeChanged();

private:
    void onModeValuesChanged() { requestUpdate(); }
    // Until the strategy tabs exist, the selected tab is the registry's current strategy.
    void onCurrentStrategyChanged(const std::string& name) { onSelectedTabNameChanged(QString::fromStdString(name)); }
    QString computeStatistics(const std::string& name) const;

    SlicerModeHandler& mSlicerModeHandler;
    SequenceIdHandler& mSequenceIdHandler;
    StrategyStatsSources mSources;
    QString mStatistics;
    QString mSelectedTabName;
    bool mUpdatePending = false;
    bool mActive = false;
    bool mOutdated = false;
};

} // namespace tarn::app
