#include <gtest/gtest.h>

#include "slicer/areas/AreaProcessorTypes.h"
#include "slicer/printer/PrinterModelTypes.h"
#include "slicer/rules/ContourRulesRegistration.h"
#include "tarnAppCore/bindings/AppValueTypes.h"
#include "tarnAppCore/defaults/AreaType.h"

namespace {

// The value types that presentation data may hold are installed as at start-up: the application's
// with the area processing's in their places, and the contour rules and polygon type names that
// the dictionary's population walks.
class DictionaryEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        tarn::app::seedPolygonTypeTable();
        tarn::slicer::installPrinterModelTypes();
        tarn::app::installApplicationValueTypes();
        tarn::slicer::installAreaProcessingTypes();
        tarn::slicer::registerContourRules();
    }
};

::testing::Environment* const dictionaryEnvironment = ::testing::AddGlobalTestEnvironment(new DictionaryEnvironment());

} // namespace
