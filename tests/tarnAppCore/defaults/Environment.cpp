#include <gtest/gtest.h>

#include "slicer/areas/AreaProcessorTypes.h"
#include "slicer/paths/SequenceId.h"
#include "slicer/rules/ContourRulesRegistration.h"
#include "tarnAppCore/defaults/AreaType.h"
#include "tarnAppCore/defaults/SlicerDefaultSetup.h"

namespace {

// The start-up of the program, in its order: the area types enter the polygon type table before
// anything else, the types are installed, the role "Contour" is the first role, and the factory
// strategy is built once (as loading the settings does), so that every test process gives the
// names of the factory rules the same indices.
class DefaultsEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        ASSERT_TRUE(tarn::app::seedPolygonTypeTable());
        tarn::slicer::installAreaProcessingTypes();
        tarn::slicer::registerContourRules();
        tarn::slicer::SequenceId::objectRoleIdx("Contour");
        tarn::app::SlicerDefaultSetup::Handler handler;
        tarn::app::SlicerDefaultSetup().apply(handler);
    }
};

} // namespace

static ::testing::Environment* const defaultsEnvironment =
    ::testing::AddGlobalTestEnvironment(new DefaultsEnvironment());
