/*
 * Registers the tests' own iterative operator and addresser classes by class name, through a
 * global googletest environment whose SetUp runs before the first test.
 */
#include <gtest/gtest.h>

#include "OperatorTestSupport.h"
#include "reflection/Reflection.h"
#include "slicer/contours/ContourOperatorRegistration.h"
#include "slicer/contours/ProgramHolderReflection.h"

namespace tarn::test {

void registerTestOperatorClasses()
{
    // The static initialiser runs once however often the function is called, so repeated calls do
    // not register a class twice.
    static const bool registered = [] {
        slicer::registerContourOperator<Iterative>("IterativeContourOperator");
        slicer::registerContourAddresser<DeepListAddresser>("PrevLayerContourAddresser");
        slicer::registerContourAddresser<RangeListAddresser>("RangeValueContourAddresser");
        slicer::registerContourAddresser<ListAddresser>("SingleValueContourAddresser");
        return true;
    }();
    (void)registered;
}

namespace {

// The registrations that the contour rules make at start-up, with the tests' classes.
class OperatorClassesEnvironment : public ::testing::Environment {
public:
    void SetUp() override { registerTestOperatorClasses(); }
};

} // namespace

} // namespace tarn::test

// Googletest takes ownership of the environment; as a static initialiser this runs before main,
// and so before RUN_ALL_TESTS.
static ::testing::Environment* const operatorClassesEnvironment =
    ::testing::AddGlobalTestEnvironment(new tarn::test::OperatorClassesEnvironment());
