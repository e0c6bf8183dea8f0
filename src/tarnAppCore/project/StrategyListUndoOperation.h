#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tarnAppCore/project/ProjectObjectGuard.h"
#include "tarnAppCore/project/UndoOperation.h"
#include "tarnAppCore/strategies/SequenceIdEntry.h"

namespace tarn::app {

class SequenceIdHandler;
class SlicerSettingParams;

// The strategies as one moment had them: the list with its colours, the current strategy, the
// strategy setting that slices use (the overrides and the easy and smart values of every strategy)
// and the strategy of every object of the pages.
struct StrategyListState {
    DynamicArray<SequenceId::Entry> strategies;
    std::string current;
    std::shared_ptr<const SlicerSettingParams> setting;
    std::vector<std::pair<ProjectObjectGuard, std::string>> objects;
};

// One edit of the strategy list (a strategy renamed, duplicated, converted into an expert one or
// deleted): undo brings back the state before it, redo the state after it, exactly. An object
// destroyed meanwhile is passed over.
class StrategyListUndoOperation : public UndoOperation {
    Q_OBJECT
public:
    StrategyListUndoOperation(SequenceIdHandler& registry, const QString& displayName, StrategyListState before,
                              StrategyListState after);

    void undo() override;
    void redo() override;
    QString name() const override { return QStringLiteral("Strategies"); }
    QString displayName() const override { return mDisplayName; }
    void release(bool) override {}
    bool releasable(bool) const override { return true; }

private:
    SequenceIdHandler& mRegistry;
    QString mDisplayName;
    StrategyListState mBefore;
    StrategyListState mAfter;
};

} // namespace tarn::app
