/*
 * Feeds SliceProgressThrottle reports of a stage name, a fraction and a time, and checks which
 * pass as Stage or Progress and which are dropped. Time is an argument of each offer, so the tests
 * choose the clock themselves and never sleep. The first test replays a table of short report
 * sequences, the second a dense stream judged only by how many reports pass.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tarnAppCore/application/SliceProgressThrottle.h"

namespace tarn::app {
namespace {

using Verdict = SliceProgressThrottle::Verdict;
using std::chrono::milliseconds;

// One report and the verdict it must get. The verdict depends on the reports before it in the same
// case, so the order of offers matters and atMs must not go backwards.
struct ThrottleOffer {
    std::string stage;
    float fraction;
    int atMs;
    Verdict expected;
};

struct ThrottleCase {
    const char* name;
    std::vector<ThrottleOffer> offers;
};

// Each case starts with a fresh throttle; the times are milliseconds from an arbitrary start.
TEST(SliceProgressThrottle, PassesStagesStepsBackAndTheEndAtOnceAndTheRestAtMostEveryInterval)
{
    // The wait counts from the last report that passed, not the last one offered: 0.15 at 70 ms
    // passes because 33 ms was the last pass, 37 ms earlier, though the dropped report at 40 ms is
    // only 30 ms back.
    const std::vector<ThrottleCase> cases = {
        {"the first report is a stage", {{"Generating layers", 0.0f, 0, Verdict::Stage}}},
        {"a step under a thousandth waits however long it took",
         {{"Generating layers", 0.1f, 0, Verdict::Stage}, {"Generating layers", 0.1005f, 500, Verdict::Drop}}},
        {"a step of a hundredth within the interval waits, after it passes",
         {{"Generating layers", 0.1f, 0, Verdict::Stage},
          {"Generating layers", 0.11f, 10, Verdict::Drop},
          {"Generating layers", 0.12f, 32, Verdict::Drop},
          {"Generating layers", 0.13f, 33, Verdict::Progress},
          {"Generating layers", 0.14f, 40, Verdict::Drop},
          {"Generating layers", 0.15f, 70, Verdict::Progress}}},
        {"a new stage passes at once with its message",
         {{"Generating layers", 0.1f, 0, Verdict::Stage},
          {"Generating outlines", 0.1001f, 1, Verdict::Stage},
          {"Generating outlines", 0.1002f, 2, Verdict::Drop}}},
        {"a step back passes at once",
         {{"Filling areas", 0.6f, 0, Verdict::Stage}, {"Filling areas", 0.59f, 1, Verdict::Progress}}},
        {"the end passes at once, every time",
         {{"Cleaning up", 0.99f, 0, Verdict::Stage},
          {"Cleaning up", 1.0f, 1, Verdict::Progress},
          {"Cleaning up", 1.0f, 2, Verdict::Progress}}},
        {"a cancel's report at the end passes as its stage",
         {{"Generating areas", 0.4f, 0, Verdict::Stage}, {"Cancelling...", 1.0f, 1, Verdict::Stage}}},
    };
    const SliceProgressThrottle::Clock::time_point start{};
    for (const ThrottleCase& c : cases) {
        SliceProgressThrottle throttle;
        for (std::size_t i = 0; i < c.offers.size(); ++i) {
            const ThrottleOffer& offer = c.offers[i];
            // EXPECT lets the remaining reports run after a mismatch; the report number in the
            // message counts from zero.
            EXPECT_EQ(throttle.offer(offer.stage, offer.fraction, start + milliseconds(offer.atMs)), offer.expected)
                << c.name << ", report " << i;
        }
    }
}

// A stage that reports fifteen thousand work items evenly over one and a half seconds reaches the
// popup about every interval: the progress keeps moving, the GUI thread is not woken for each item.
TEST(SliceProgressThrottle, ALongStageOfSmallStepsPassesAboutOncePerInterval)
{
    SliceProgressThrottle throttle;
    const SliceProgressThrottle::Clock::time_point start{};
    constexpr int items = 15000;
    constexpr int spanMs = 1500;
    int passed = 0;
    for (int i = 0; i < items; ++i) {
        // Items lie 100 microseconds apart. The product reaches about 22 billion, too large for a
        // 32-bit int, hence the long long.
        const auto at = start + std::chrono::microseconds(static_cast<long long>(i) * spanMs * 1000 / items);
        // The fraction stops at 14999/15000, so the rule for the end never adds a pass; the first
        // item counts as one, being a new stage.
        if (throttle.offer("Generating outlines", static_cast<float>(i) / items, at) != Verdict::Drop)
            ++passed;
    }
    // Integer division rounds down. With an interval of 33 ms this gives 45, so 44 to 46 passes
    // are accepted: one at time zero, then one for each interval that fits.
    const int intervals = spanMs / static_cast<int>(SliceProgressThrottle::Interval.count());
    EXPECT_LE(passed, intervals + 1);
    EXPECT_GE(passed, intervals - 1);
}

} // namespace
} // namespace tarn::app
