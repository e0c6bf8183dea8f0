#pragma once

namespace tarn::test {

// CTest runs the application's tests as shards (GOOGLETEST's GTEST_TOTAL_SHARDS and
// GTEST_SHARD_INDEX). GoogleTest's own sharding deals out single tests, so every shard sets up
// each suite it meets once more, and a suite's application object or started program takes
// seconds. This deals out whole suites instead: the shard's filter becomes the tests of its suites
// that the filter selects, and GoogleTest's sharding is switched off. The suites go to the shard
// with the fewest selected tests so far, in the order they were registered. Call after
// InitGoogleTest, before RUN_ALL_TESTS; without the two variables it does nothing.
void shardBySuite();

// Whether the full test name ("Suite.Test") passes a GoogleTest filter ("A*:B.*-C.x").
bool passesFilter(const char* fullName, const char* filter);

} // namespace tarn::test
