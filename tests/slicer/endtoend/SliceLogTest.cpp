#include <gtest/gtest.h>

#include <string>

#include "BenchySlices.h"

namespace tarn::slicer::endtoend {
namespace {

// 3DBenchy sliced with the strategy the program slices a tray with after a fresh installation (its
// easy strategy, whose contraction areas span several layers): nothing is logged at error level, and
// the contraction's thickness of its own, which the strategy asks for, is said once, at info level.
TEST(SliceLog, BenchySlicedWithTheProgramsStrategyLogsNoError)
{
    if (!benchyFound())
        GTEST_SKIP() << "shared model not found: " << benchyPath();
    const BenchySlice& slice = benchySlice(BenchyJob::Program);
    EXPECT_EQ(linesWith(slice.log, "[error]"), "");
    const std::string notes = linesWith(slice.log, "Easy Contraction keeps a thickness of its own");
    EXPECT_EQ(notes.rfind("[info]", 0), 0u) << notes;
    EXPECT_EQ(notes.find('\n'), notes.size() - 1) << notes;
}

} // namespace
} // namespace tarn::slicer::endtoend
