#pragma once

#include <chrono>
#include <string>

namespace tarn::app {

// Which of the slicer's progress reports the slice task passes on to the progress popup. The slicer
// reports every work item it ends (some fifteen thousand on a detailed model), and every report the
// task passes on is an event for the GUI thread, which wakes it and redraws the popup: a new stage,
// a step back and the end pass at once; within a stage the progress passes when it has moved by a
// thousandth and the last report that passed is at least an interval old (a popup redrawn some 30
// times a second still moves smoothly). Not thread-safe: the slicer calls its progress callback
// under its progress lock only.
class SliceProgressThrottle {
public:
    using Clock = std::chrono::steady_clock;

    static constexpr float Step = 0.001f;
    static constexpr std::chrono::milliseconds Interval{33};

    enum class Verdict {
        Drop,
        // The progress passes; the stage is the one that passed last.
        Progress,
        // A new stage: its message and the progress pass.
        Stage,
    };

    Verdict offer(const std::string& stage, float fraction, Clock::time_point now)
    {
        Verdict verdict = Verdict::Progress;
        if (!mAny || stage != mStage) {
            verdict = Verdict::Stage;
        } else if (fraction >= mFraction && fraction < 1.0f &&
                   (fraction < mFraction + Step || now - mPassedAt < Interval)) {
            return Verdict::Drop;
        }
        if (verdict == Verdict::Stage)
            mStage = stage;
        mAny = true;
        mFraction = fraction;
        mPassedAt = now;
        return verdict;
    }

private:
    bool mAny = false;
    std::string mStage;
    float mFraction = 0.0f;
    Clock::time_point mPassedAt;
};

} // namespace tarn::app
