#include <gtest/gtest.h>

#include "slicer/contours/SetOperators.h"
#include "slicer/rules/ContourCreationRule.h"

namespace tarn::test {
namespace {

using Rule = slicer::ContourCreationRule<float>;

TEST(ContourCreationRule, KeyFromTypeRoleAndGeneration)
{
    Rule rule("Perimeter");
    EXPECT_EQ(rule.key(), "Perimeter");
}

} // namespace
} // namespace tarn::test
