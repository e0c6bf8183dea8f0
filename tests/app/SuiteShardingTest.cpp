#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/SuiteSharding.h"

namespace tarn::test {
namespace {

// The shards' filters read as GoogleTest reads them: patterns before the dash select, those after
// it leave out; '*' and '?' are wildcards.
TEST(SuiteSharding, FiltersReadAsGoogleTestReadsThem)
{
    const struct {
        const char* name;
        const char* filter;
        bool passes;
    } cases[] = {
        {"ProgramRun.Starts", "", true},
        {"ProgramRun.Starts", "*", true},
        {"ProgramRun.Starts", "Program*", true},
        {"ProgramRun.Starts", "-Program*", false},
        {"SliceCommand.Slices", "-Program*", true},
        {"ProgramRun.Starts", "Program*:-ProgramRun.*:ProgramProcess.*", false},
        {"ProgramProcess.Ends", "Program*:-ProgramRun.*:ProgramProcess.*", false},
        {"ProgramView.Shows", "Program*:-ProgramRun.*:ProgramProcess.*", true},
        {"ProgramRunner.Goes", "ProgramRun.*", false},
        {"ProgramRun.Starts", "Other.*:ProgramRun.Starts", true},
        {"ProgramRun.Starts", "ProgramRun.Start?", true},
        {"ProgramRun.Start", "ProgramRun.Start?", false},
        {"Dialects/Pauses.Read/3", "*Pauses.*", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(passesFilter(c.name, c.filter), c.passes) << c.name << " with " << c.filter;
}


// The heaviest units go first, each to the shard that weighs least so far; equal weights are
// dealt round in their order, as the count of tests dealt them before the weights.
TEST(SuiteSharding, UnitsAreDealtHeaviestFirstToTheLightestShard)
{
    const struct {
        std::vector<double> weights;
        int shards;
        std::vector<int> dealt;
    } cases[] = {
        {{10, 1, 1, 1, 9}, 2, {0, 1, 0, 1, 1}},
        {{1, 1, 1, 1, 1}, 2, {0, 1, 0, 1, 0}},
        {{129, 7, 79, 71, 29, 19, 16}, 3, {0, 2, 1, 2, 2, 1, 1}},
        {{5}, 3, {0}},
        {{}, 4, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dealToShards(c.weights, c.shards), c.dealt) << c.weights.size() << " units, " << c.shards << " shards";
}

// The slowest shard of a real spread is within one unit of the others.
TEST(SuiteSharding, NoShardWeighsMoreThanTheLightestAndOneUnit)
{
    std::vector<double> weights;
    for (int unit = 0; unit < 80; ++unit)
        weights.push_back(1.0 + (unit * 37 % 23) * (unit % 7 == 0 ? 5.0 : 1.0));
    const int shards = 7;
    const std::vector<int> dealt = dealToShards(weights, shards);
    ASSERT_EQ(dealt.size(), weights.size());
    std::vector<double> load(shards, 0.0);
    double heaviest = 0.0;
    for (std::size_t unit = 0; unit < weights.size(); ++unit) {
        ASSERT_GE(dealt[unit], 0);
        ASSERT_LT(dealt[unit], shards);
        load[dealt[unit]] += weights[unit];
        heaviest = std::max(heaviest, weights[unit]);
    }
    const auto [lightest, slowest] = std::minmax_element(load.begin(), load.end());
    EXPECT_LE(*slowest - *lightest, heaviest);
}

// The seconds file: one test a line; comments and lines without a usable number are left out.
TEST(SuiteSharding, TestSecondsAreReadByName)
{
    std::istringstream file("# seconds on two busy cores\n"
                            "ProgramGCodePage.Slice 129.4\n"
                            "ProgramWindowFiles.Refused 1.7 extra words\n"
                            "Dialects/Pauses.Read/3 0\n"
                            "NoNumber.Here\n"
                            "Negative.Time -3\n"
                            "NotANumber.Time nan\n"
                            "Endless.Time inf\n"
                            "\n"
                            "   Indented.Time 2.5\n");
    const std::map<std::string, double> seconds = readTestSeconds(file);
    const std::map<std::string, double> expected = {{"ProgramGCodePage.Slice", 129.4},
                                                    {"ProgramWindowFiles.Refused", 1.7},
                                                    {"Dialects/Pauses.Read/3", 0.0},
                                                    {"Indented.Time", 2.5}};
    EXPECT_EQ(seconds, expected);
}

} // namespace
} // namespace tarn::test
