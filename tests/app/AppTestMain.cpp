#include <gtest/gtest.h>

#include "app/AppTestSupport.h"

// The tests' own entry: the test application (when a test made one) ends after the last test.
int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    tarn::test::destroyTestApplication();
    return status;
}
