/*
 * Both directions go through restore, which hands the tool the chosen state.
 */
#include "tarnAppCore/objectTools/SupportAreasUndoOperation.h"

#include "core/log.h"

namespace tarn::app {

void SupportAreasUndoOperation::undo()
{
    restore(mBefore);
}

void SupportAreasUndoOperation::redo()
{
    restore(mAfter);
}

void SupportAreasUndoOperation::restore(const SupportAreasState& state) const
{
    // mTool is a raw pointer, so this test must come before it is used.
    if (mToolAlive.expired()) {
        log::info("The support area tool is gone: \"{}\" changes nothing", mDisplayName.toStdString());
        return;
    }
    mTool->restoreAreas(state);
}

} // namespace tarn::app
