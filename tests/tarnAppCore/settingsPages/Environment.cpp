#include <gtest/gtest.h>

#include <QGuiApplication>

#include "slicer/areas/AreaProcessorTypes.h"
#include "slicer/printer/PrinterModelTypes.h"
#include "slicer/rules/ContourRulesRegistration.h"
#include "tarnAppCore/bindings/AppValueTypes.h"
#include "tarnAppCore/defaults/AreaType.h"

namespace {

// The items' application object (a QGuiApplication on the offscreen platform, never destroyed),
// and the value types, contour rules and polygon type names installed as at start-up.
class SettingsPagesEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "tarn_app_settings_pages_tests";
        static char* argv[] = {name, nullptr};
        static QGuiApplication* application = new QGuiApplication(argc, argv);
        (void)application;
        tarn::app::seedPolygonTypeTable();
        tarn::slicer::installPrinterModelTypes();
        tarn::app::installApplicationValueTypes();
        tarn::slicer::installAreaProcessingTypes();
        tarn::slicer::registerContourRules();
    }
};

::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new SettingsPagesEnvironment());

} // namespace
