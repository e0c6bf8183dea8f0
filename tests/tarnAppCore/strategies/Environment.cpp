#include "StrategiesTestSupport.h"

// The start-up work of the program that the tests of this folder rely on.
static ::testing::Environment* const strategiesEnvironment =
    ::testing::AddGlobalTestEnvironment(new tarn::test::StrategiesEnvironment());
