#include <gtest/gtest.h>

#include "app/SuiteSharding.h"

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

} // namespace
} // namespace tarn::test
