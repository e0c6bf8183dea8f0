#include "KindTestSupport.h"
#include "slicer/areas/AreaProcessorTypes.h"
#include "slicer/rules/ContourRulesRegistration.h"

namespace {

// What start-up does before a strategy is built: the application's value types, "Contour" as the
// first role, the area processor classes and the contour rule classes.
class KindsEnvironment : public tarn::test::OverridesEnvironment {
public:
    void SetUp() override
    {
        OverridesEnvironment::SetUp();
        tarn::slicer::installAreaProcessingTypes();
        tarn::slicer::registerContourRules();
    }
};

} // namespace

static ::testing::Environment* const kindsEnvironment =
    ::testing::AddGlobalTestEnvironment(new KindsEnvironment());
