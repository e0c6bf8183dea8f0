/*
 * Replaces GoogleTest's per-test sharding with a filter built here. The selected tests are
 * gathered into units, each unit is weighed from recorded times, the units are dealt to the
 * shards, and the filter flag is overwritten with the names of this shard's share. Shard processes
 * do not talk to each other: each computes the whole deal and keeps its own part, so they agree
 * only while they see the same filter, times file and test order.
 */
#include "support/SuiteSharding.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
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
    // A star either matches nothing more or takes one character and stays in force. This comes
    // before the check for an exhausted name, so that a trailing star still matches an empty rest.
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
    // The bound is inclusive because start may equal the size after a trailing ':'. For "A*:B" the
    // patterns are [0,2) and [3,4), then start becomes 5 and the loop ends. Empty patterns are
    // skipped.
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

// Gives -1 when the variable is unset or empty, which callers treat as absent; text that does not
// begin with a number gives 0.
int environmentNumber(const char* name)
{
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::atoi(text) : -1;
}

} // namespace

bool passesFilter(const char* fullName, const char* filter)
{
    const std::string text = filter != nullptr ? filter : "";
    // The first dash splits the filter: "A*:B.*-C.x" has it at 6, giving "A*:B.*" to include and
    // "C.x" to exclude.
    const std::size_t dash = text.find('-');
    // An empty positive part passes every test.
    const std::string positive = dash == 0 || text.empty() ? std::string("*") : text.substr(0, dash);
    const std::string negative = dash == std::string::npos ? std::string() : text.substr(dash + 1);
    return matchesAny(fullName, positive) && !matchesAny(fullName, negative);
}

std::map<std::string, double> readTestSeconds(std::istream& in)
{
    std::map<std::string, double> seconds;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string name;
        double value = 0.0;
        // The order matters: name[0] is read only once a name was extracted, so blank lines are
        // skipped too.
        if (!(fields >> name) || name[0] == '#' || !(fields >> value) || !std::isfinite(value) || value < 0.0)
            continue;
        // A name listed twice keeps its last value.
        seconds[name] = value;
    }
    return seconds;
}

// With weights {3, 5, 4} and two shards, 5 goes to shard 0, 4 to shard 1, and 3 to shard 1 again
// (load 4 against 5), so the result is {1, 0, 1}. The result is indexed by unit, not by dealing
// order.
std::vector<int> dealToShards(const std::vector<double>& weights, int shards)
{
    std::vector<int> dealt(weights.size(), 0);
    if (shards < 1)
        return dealt;
    std::vector<std::size_t> order(weights.size());
    for (std::size_t unit = 0; unit < order.size(); ++unit)
        order[unit] = unit;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return weights[a] > weights[b]; });
    std::vector<double> load(static_cast<std::size_t>(shards), 0.0);
    for (const std::size_t unit : order) {
        const auto lightest = std::min_element(load.begin(), load.end());
        *lightest += weights[unit];
        dealt[unit] = static_cast<int>(lightest - load.begin());
    }
    return dealt;
}

void shardBySuite()
{
    const int total = environmentNumber("GTEST_TOTAL_SHARDS");
    const int index = environmentNumber("GTEST_SHARD_INDEX");
    // Returning here leaves filter and variables untouched, so GoogleTest handles them itself.
    if (total < 1 || index < 0 || index >= total)
        return;
    // Tests that share nothing per suite (each starts its own program, or all share one per process)
    // are dealt out singly, which evens out suites of a few long tests.
    const bool singly = environmentNumber("TARN_SHARD_BY_TEST") == 1;
    std::map<std::string, double> seconds;
    if (const char* file = std::getenv("TARN_TEST_SECONDS"); file != nullptr && *file != '\0') {
        std::ifstream in(file);
        seconds = readTestSeconds(in);
    }
    const std::string filter = GTEST_FLAG_GET(filter);
    testing::UnitTest& tests = *testing::UnitTest::GetInstance();
    // A unit is a group of tests that must stay on one shard.
    std::vector<std::vector<std::string>> units;
    for (int s = 0; s < tests.total_test_suite_count(); ++s) {
        const testing::TestSuite& suite = *tests.GetTestSuite(s);
        std::vector<std::string> selected;
        for (int t = 0; t < suite.total_test_count(); ++t) {
            const std::string name = std::string(suite.name()) + "." + suite.GetTestInfo(t)->name();
            if (passesFilter(name.c_str(), filter.c_str()))
                selected.push_back(name);
        }
        if (singly) {
            for (const std::string& name : selected)
                units.push_back({name});
        } else if (!selected.empty()) {
            units.push_back(std::move(selected));
        }
    }
    // A test the file does not know yet weighs as much as a middling one of those selected that it
    // knows.
    std::vector<double> known;
    for (const std::vector<std::string>& unit : units)
        for (const std::string& name : unit)
            if (const auto found = seconds.find(name); found != seconds.end())
                known.push_back(found->second);
    double unknown = 1.0;
    if (!known.empty()) {
        // Only the middle element needs its sorted place; for an even count it is the upper one,
        // so {1, 2, 3, 10} gives 3.
        std::nth_element(known.begin(), known.begin() + known.size() / 2, known.end());
        unknown = known[known.size() / 2];
    }
    std::vector<double> weights;
    for (const std::vector<std::string>& unit : units) {
        double weight = 0.0;
        for (const std::string& name : unit) {
            const auto found = seconds.find(name);
            weight += found != seconds.end() ? found->second : unknown;
        }
        weights.push_back(weight);
    }
    const std::vector<int> dealt = dealToShards(weights, total);
    std::string own;
    for (std::size_t unit = 0; unit < units.size(); ++unit) {
        if (dealt[unit] != index)
            continue;
        for (const std::string& name : units[unit])
            own += (own.empty() ? "" : ":") + name;
    }
    // A shard without suites runs nothing.
    GTEST_FLAG_SET(filter, own.empty() ? std::string("-*") : own);
    // RUN_ALL_TESTS reads these variables and would otherwise shard the already reduced selection
    // a second time, dropping tests from every shard.
    unsetenv("GTEST_TOTAL_SHARDS");
    unsetenv("GTEST_SHARD_INDEX");
}

} // namespace tarn::test
