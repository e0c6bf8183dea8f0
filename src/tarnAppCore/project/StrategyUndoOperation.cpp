/*
 * Records what strategy each object had, then replays it through the handler: undo gives each
 * object its own recorded strategy, redo gives all of them the same new one. In both directions
 * the objects come first and the current strategy second.
 */
#include "tarnAppCore/project/StrategyUndoOperation.h"

#include "tarnAppCore/project/SequenceIdHandler.h"

namespace tarn::app {

StrategyUndoOperation::StrategyUndoOperation(SequenceIdHandler& handler, const ProjectObjectSet& objects,
                                             const std::string& oldCurrentStrategy,
                                             const std::string& newCurrentStrategy)
    : mHandler(handler), mOldCurrentStrategy(oldCurrentStrategy), mNewCurrentStrategy(newCurrentStrategy)
{
    // Reads the strategies as they are now, so the operation must be built before the new strategy
    // is applied; otherwise undo would restore the new one.
    for (ProjectObject* object : objects)
        mObjects.push_back(ObjectStrategy{ProjectObjectGuard(object), object->strategy()});
}

void StrategyUndoOperation::undo()
{
    for (const ObjectStrategy& recorded : mObjects)
        if (targetsPresent({&recorded.object}) && recorded.object.get() != nullptr)
            mHandler.applyStrategy(*recorded.object.get(), recorded.strategy);
    // A strategy that has since left the list cannot become current again; the current one then
    // stays as it is.
    if (mHandler.strategyByName(mOldCurrentStrategy) != nullptr)
        mHandler.setCurrentStrategy(mOldCurrentStrategy);
}

void StrategyUndoOperation::redo()
{
    for (const ObjectStrategy& recorded : mObjects)
        if (targetsPresent({&recorded.object}) && recorded.object.get() != nullptr)
            mHandler.applyStrategy(*recorded.object.get(), mNewCurrentStrategy);
    if (mHandler.strategyByName(mNewCurrentStrategy) != nullptr)
        mHandler.setCurrentStrategy(mNewCurrentStrategy);
}

QString StrategyUndoOperation::displayName() const
{
    // Counts the recorded objects, including those destroyed since.
    return QStringLiteral("Strategy change on ") + QString::number(mObjects.size()) + QStringLiteral(" object(s)");
}

} // namespace tarn::app
