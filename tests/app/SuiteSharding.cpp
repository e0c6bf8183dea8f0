/*
 * Narrows GoogleTest's filter to the suites of one shard. Each shard process deals out the same
 * registered suites in the same way and keeps the names that fall to its own index, so the shards
 * agree without exchanging anything. That holds only while they all start with the same filter and
 * the same total.
 */
#include "app/SuiteSharding.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tarn::test {
namespace {

// GoogleTest's wildcards: '*' any run of characters, '?' any one.
bool matchesPattern(const char* name, const char* pattern, const char* patternEnd)
{
    if (pattern == patternEnd)
        return *name == '\0';
    // A star either stands for nothing and the pattern moves on, or it swallows one character and
    // stays. For "ab" against "*b" it first swallows 'a', then stands for nothing and 'b' matches.
    if (*pattern == '*')
        return matchesPattern(name, pattern + 1, patternEnd) || (*name != '\0' && matchesPattern(name + 1, pattern, patternEnd));
    if (*name == '\0')
        return false;
    return (*pattern == '?' || *pattern == *name) && matchesPattern(name + 1, pattern + 1, patternEnd);
}

// Whether the name matches one of the ':'-separated patterns; an empty list matches nothing.
bool matchesAny(const char* name, const std::string& patterns)
{
    std::size_t start = 0;
    while (start <= patterns.size()) {
        std::size_t end = patterns.find(':', start);
        if (end == std::string::npos)
            end = patterns.size();
        if (end > start && matchesPattern(name, patterns.data() + start, patterns.data() + end))
            return true;
        start = end + 1;
    }
    return false;
}

// Gives -1 for a variable that is unset or empty. Text that is no number becomes 0 through atoi,
// which as a total means no sharding.
int environmentNumber(const char* name)
{
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::atoi(text) : -1;
}

} // namespace

bool passesFilter(const char* fullName, const char* filter)
{
    const std::string text = filter != nullptr ? filter : "";
    const std::size_t dash = text.find('-');
    // Without a dash, dash is npos and substr takes the whole text; with "-B*" the positive part
    // is empty and becomes "*".
    std::string positive = text.substr(0, dash);
    const std::string negative = dash == std::string::npos ? std::string() : text.substr(dash + 1);
    if (positive.empty())
        positive = "*";
    return matchesAny(fullName, positive) && !matchesAny(fullName, negative);
}

void shardBySuite()
{
    const int total = environmentNumber("GTEST_TOTAL_SHARDS");
    const int index = environmentNumber("GTEST_SHARD_INDEX");
    if (total < 1 || index < 0 || index >= total)
        return;
    const std::string filter = GTEST_FLAG_GET(filter);
    testing::UnitTest& tests = *testing::UnitTest::GetInstance();
    std::vector<int> load(static_cast<std::size_t>(total), 0);
    std::string own;
    for (int s = 0; s < tests.total_test_suite_count(); ++s) {
        const testing::TestSuite& suite = *tests.GetTestSuite(s);
        std::vector<std::string> selected;
        for (int t = 0; t < suite.total_test_count(); ++t) {
            const std::string name = std::string(suite.name()) + "." + suite.GetTestInfo(t)->name();
            if (passesFilter(name.c_str(), filter.c_str()))
                selected.push_back(name);
        }
        if (selected.empty())
            continue;
        // The strict comparison gives ties to the lowest index. With two shards and suites of 3, 2
        // and 2 tests, shard 0 takes the first and shard 1 both others, ending at 3 and 4.
        std::size_t lightest = 0;
        for (std::size_t shard = 1; shard < load.size(); ++shard)
            if (load[shard] < load[lightest])
                lightest = shard;
        load[lightest] += static_cast<int>(selected.size());
        if (static_cast<int>(lightest) != index)
            continue;
        for (const std::string& name : selected)
            own += (own.empty() ? "" : ":") + name;
    }
    // A shard without suites runs nothing.
    GTEST_FLAG_SET(filter, own.empty() ? std::string("-*") : own);
    // GoogleTest would otherwise shard the narrowed list a second time and drop tests that no
    // other shard runs.
    unsetenv("GTEST_TOTAL_SHARDS");
    unsetenv("GTEST_SHARD_INDEX");
}

} // namespace tarn::test
