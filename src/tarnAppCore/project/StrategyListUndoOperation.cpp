/*
 * Switches the registry between two complete snapshots: undo and redo make the same restore call
 * and differ only in the state they pass. The registry is held by reference, so it must outlive
 * the operation.
 */
#include "tarnAppCore/project/StrategyListUndoOperation.h"

#include "tarnAppCore/project/SequenceIdHandler.h"

namespace tarn::app {

StrategyListUndoOperation::StrategyListUndoOperation(SequenceIdHandler& registry, const QString& displayName,
                                                     StrategyListState before, StrategyListState after)
    : mRegistry(registry), mDisplayName(displayName), mBefore(std::move(before)), mAfter(std::move(after))
{
}

void StrategyListUndoOperation::undo()
{
    mRegistry.restoreStrategyListState(mBefore);
}

void StrategyListUndoOperation::redo()
{
    mRegistry.restoreStrategyListState(mAfter);
}

} // namespace tarn::app
