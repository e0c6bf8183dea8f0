/*
 * Works out where a frame held by the last part resumes, then lets batches through until the
 * budget runs out; the batch it stops at is what the next begin resumes from.
 */
#include "render/scene/ecs/FrameParts.h"

#include <utility>

namespace tarn::_3d {

void FrameParts::begin(std::vector<std::uintptr_t> shape, bool spread, std::chrono::milliseconds budget)
{
    const bool held = mStoppedAt != 0;
    const bool goesOn = held && !mChanged && shape == mShape;
    mFirst = goesOn ? mStoppedAt : 0;
    mSpreading = goesOn || (spread && !held);
    mStoppedAt = 0;
    mChanged = false;
    mShape = std::move(shape);
    mDrawnInPart = 0;
    mStart = Clock::now();
    mBudget = budget;
}

bool FrameParts::stopsBefore(std::size_t batch)
{
    // The count check lets one batch through however small the budget, so the stop is never
    // recorded as 0, which means none.
    if (mSpreading && mDrawnInPart != 0 && Clock::now() - mStart >= mBudget) {
        mStoppedAt = batch;
        return true;
    }
    ++mDrawnInPart;
    return false;
}

} // namespace tarn::_3d
