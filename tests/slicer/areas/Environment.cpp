#include "../overrides/OverridesTestSupport.h"
#include "slicer/areas/AreaProcessorTypes.h"

namespace {

// The start-up work of the program that the tests of this folder rely on.
class AreaProcessingEnvironment : public tarn::test::OverridesEnvironment {
public:
    void SetUp() override
    {
        OverridesEnvironment::SetUp();
        tarn::slicer::installAreaProcessingTypes();
    }
};

} // namespace

static ::testing::Environment* const areaEnvironment =
    ::testing::AddGlobalTestEnvironment(new AreaProcessingEnvironment());
