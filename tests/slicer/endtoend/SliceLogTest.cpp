#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <utility>

#include "BenchySlices.h"
#include "mesh/PrimitiveFactory.h"
#include "tarnAppCore/defaults/DefaultSetupSettings.h"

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

// A ball standing on the bed (overhangs, shrinking layers, a top), sliced with each named factory
// strategy with every rule switched off but one: whatever the rule makes, also beads it makes
// without cross-section on purpose (as ironing's passes), nothing is logged at error level.
using Switch = bool app::RuleSwitches::*;
using NamedSwitch = std::pair<const char*, Switch>;

const NamedSwitch factorySwitches[] = {
    {"Contraction", &app::RuleSwitches::contraction}, {"Bridge", &app::RuleSwitches::bridge},
    {"Ironing", &app::RuleSwitches::ironing},         {"Modifier", &app::RuleSwitches::modifier},
    {"Support", &app::RuleSwitches::support},         {"Pillar", &app::RuleSwitches::pillar},
    {"Ooze", &app::RuleSwitches::ooze},               {"Brim", &app::RuleSwitches::brim},
    {"Skirt", &app::RuleSwitches::skirt},             {"Raft", &app::RuleSwitches::raft},
};

class SliceLogPerRule : public ::testing::TestWithParam<std::tuple<const char*, NamedSwitch>> {};

TEST_P(SliceLogPerRule, ARuleSwitchedOnAloneLogsNoError)
{
    installSlicingTypes();
    app::SlicerDefaultSetup setup;
    for (const auto& [name, member] : factorySwitches)
        setup.ruleSwitches().*member = false;
    setup.ruleSwitches().*(std::get<1>(GetParam()).second) = true;
    Handler handler;
    setup.apply(handler);
    const std::unique_ptr<Graph> ball = PrimitiveFactory<float>::createIcoSphere(6.0f, 2);
    test::TemporaryFolder folder;
    SliceJob job;
    job.setting = settingOf(handler);
    job.strategyName = std::get<0>(GetParam());
    job.folder = folder.path().string();
    std::string log;
    {
        LoggedLines lines;
        sliceToGCode(*ball, standOnBed(*ball, 1.0f), job);
        log = lines.text();
    }
    EXPECT_EQ(linesWith(log, "[error]"), "");
}

INSTANTIATE_TEST_SUITE_P(FactoryRules, SliceLogPerRule,
                         ::testing::Combine(::testing::Values("Default", "Fine", "Draft", "Vase"),
                                            ::testing::ValuesIn(factorySwitches)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param)) + "_" + std::get<1>(info.param).first;
                         });

} // namespace
} // namespace tarn::slicer::endtoend
