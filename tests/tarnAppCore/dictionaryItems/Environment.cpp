/*
 * Registers the startup types environment during static initialisation, before any test runs.
 */
#include "tarnAppCore/StartupTypesEnvironment.h"

namespace {

char programName[] = "tarn_app_dictionary_items_tests";

::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new tarn::test::StartupTypesEnvironment(programName));

} // namespace
