#pragma once

#include <istream>
#include <map>
#include <string>
#include <vector>

namespace tarn::test {

// CTest runs a test executable as shards (GoogleTest's GTEST_TOTAL_SHARDS and GTEST_SHARD_INDEX).
// GoogleTest's own sharding deals out single tests, so every shard sets up each suite it meets
// once more, and a suite's set-up (an application object, a started program, a slice of a shared
// model) takes seconds. This deals out whole suites instead: the shard's filter becomes the tests
// of its suites that the filter selects, and GoogleTest's sharding is switched off. The suites are
// dealt heaviest first, each to the shard that weighs least so far (see dealToShards). A suite
// weighs the seconds of its selected tests in the file TARN_TEST_SECONDS names (see
// readTestSeconds); a test the file lacks weighs as much as the middling one of the selected tests
// it knows (one second when it knows none, or without the file). Call
// after InitGoogleTest, before RUN_ALL_TESTS; without the two variables it does nothing. With
// TARN_SHARD_BY_TEST=1 each test counts as a suite of its own (for tests that share nothing per
// suite).
void shardBySuite();

// The seconds of each test in a file of lines "Suite.Test seconds"; lines that begin with '#',
// and lines without a finite, non-negative number after the name, are left out.
std::map<std::string, double> readTestSeconds(std::istream& in);

// The shard (from 0) of each unit of those weights: the heaviest unit first, each to the shard
// that weighs least so far, the first such shard on a tie; equal weights keep their order.
std::vector<int> dealToShards(const std::vector<double>& weights, int shards);

// Whether the full test name ("Suite.Test") passes a GoogleTest filter ("A*:B.*-C.x").
bool passesFilter(const char* fullName, const char* filter);

} // namespace tarn::test
