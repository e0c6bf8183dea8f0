#include <gtest/gtest.h>

#include "slicer/areas/AreaProcessorTypes.h"
#include "tarnAppCore/bindings/AppValueTypes.h"

namespace {

// The value types that presentation data may hold are installed as at start-up: the application's
// with the area processing's in their places.
class DictionaryEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        tarn::app::installApplicationValueTypes();
        tarn::slicer::installAreaProcessingTypes();
    }
};

::testing::Environment* const dictionaryEnvironment = ::testing::AddGlobalTestEnvironment(new DictionaryEnvironment());

} // namespace
