#include <gtest/gtest.h>

#include "slicer/gcode/FilePrinterInterface.h"
#include "slicer/printer/PrinterModelTypes.h"
#include "tarnAppCore/profiles/FactoryBackup.h"

namespace {

// The start-up of the import tool and of a slice: the polygon types and the role "Contour" take
// their fixed places, and the stored kinds are installed.
class ImportersEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        tarn::app::factoryBackup::prepareProcess();
        tarn::slicer::installPrinterModelTypes();
        tarn::slicer::installGCodeTypes();
    }
};

} // namespace

static ::testing::Environment* const importersEnvironment =
    ::testing::AddGlobalTestEnvironment(new ImportersEnvironment());
