#include <gtest/gtest.h>

#include "support/SuiteSharding.h"

// The entry of the test executables without one of their own: CTest's shards take whole suites.
int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    tarn::test::shardBySuite();
    return RUN_ALL_TESTS();
}
