/*
 * Keeps the overrides list from before and after one edit and hands the matching one to the model
 * on undo or redo. Both go through one restore, which requires the model to exist and its epoch to
 * equal the one read at construction.
 */
#include "tarnAppCore/overridesEditor/OverridesUndoOperation.h"

#include <utility>

#include <spdlog/spdlog.h>
#include "tarnAppCore/overridesEditor/OverridesListModel.h"

namespace tarn::app {

OverridesUndoOperation::OverridesUndoOperation(OverridesListModel& model, const QString& displayName,
                                               OverridesSnapshot before, OverridesSnapshot after)
    : mModel(&model), mEpoch(model.listEpoch()), mDisplayName(displayName), mBefore(std::move(before)),
      mAfter(std::move(after))
{
}

void OverridesUndoOperation::undo()
{
    restore(mBefore);
}

void OverridesUndoOperation::redo()
{
    restore(mAfter);
}

void OverridesUndoOperation::restore(const OverridesSnapshot& snapshot) const
{
    // The null test comes first because the epoch is read through the pointer.
    if (mModel.isNull() || mModel->listEpoch() != mEpoch) {
        spdlog::warn("The overrides of \"{}\" are no longer edited: nothing to undo or redo",
                  mDisplayName.toStdString());
        return;
    }
    mModel->restore(snapshot);
}

} // namespace tarn::app
