#include <gtest/gtest.h>

#include "slicer/gcode/FilePrinterInterface.h"
#include "slicer/paths/SequenceId.h"
#include "tarnAppCore/bindings/AppValueTypes.h"

namespace {

// What the program installs at start-up and the tests of this folder rely on: the value types of
// the bindings, the printer model's and the export's types, and "Contour" as the first role name.
class GeneratorEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        tarn::app::installApplicationValueTypes();
        tarn::slicer::installGCodeTypes();
        tarn::slicer::SequenceId::objectRoleIdx("Contour");
    }
};

::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new GeneratorEnvironment());

} // namespace
