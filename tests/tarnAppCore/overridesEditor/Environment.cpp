/*
 * Registers the start-up types environment with GoogleTest before the tests of this program run.
 */
#include "tarnAppCore/StartupTypesEnvironment.h"

namespace {

char programName[] = "tarn_app_overrides_editor_tests";

::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new tarn::test::StartupTypesEnvironment(programName));

} // namespace
