#include <gtest/gtest.h>

#include "slicer/rules/ContourRulesRegistration.h"

namespace {

// The registrations the application makes at start-up.
class ContourRulesEnvironment : public ::testing::Environment {
public:
    void SetUp() override { tarn::slicer::registerContourRules(); }
};

} // namespace

static ::testing::Environment* const contourRulesEnvironment =
    ::testing::AddGlobalTestEnvironment(new ContourRulesEnvironment());
