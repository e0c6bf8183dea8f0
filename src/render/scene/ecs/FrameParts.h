#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarn::_3d {

// The parts of a frame drawn over several calls. The frame's batches are numbered in drawing
// order; each part draws on from where the last one stopped and stops before a batch once its
// budget is spent, after one batch at least. A part goes on only with the same frame: the same
// shape (its targets, batches and entities, as the caller lists them) and no change of the scene
// in between; otherwise the frame starts over from its first batch, and that frame is drawn whole,
// so that a scene changing at every frame is still shown.
class FrameParts {
public:
    using Clock = std::chrono::steady_clock;

    // Begins a part of the frame of this shape; `spread` asks for parts (a frame the last part
    // belongs to goes on in parts whatever it says).
    void begin(std::vector<std::uintptr_t> shape, bool spread, std::chrono::milliseconds budget);
    // The scene changed since the last part: a frame drawn in part starts over.
    void sceneChanged() { mChanged = true; }

    // Whether this frame is drawn in parts (its batches one at a time, the budget looked at before
    // each).
    bool spreading() const { return mSpreading; }
    // Whether an earlier part drew the batch.
    bool drawnEarlier(std::size_t batch) const { return batch < mFirst; }
    // Called before the batch is drawn in this part: whether the part stops there instead.
    bool stopsBefore(std::size_t batch);
    // Whether the part stopped before the frame's end: the frame goes on in the next part.
    bool stopped() const { return mStoppedAt != 0; }

private:
    std::vector<std::uintptr_t> mShape;
    // The first batch of this part.
    std::size_t mFirst = 0;
    // Where the last part stopped (0: it drew the frame to its end).
    std::size_t mStoppedAt = 0;
    std::size_t mDrawnInPart = 0;
    bool mSpreading = false;
    bool mChanged = false;
    Clock::time_point mStart;
    std::chrono::milliseconds mBudget{0};
};

} // namespace tarn::_3d
