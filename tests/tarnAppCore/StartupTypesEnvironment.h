#pragma once

#include <gtest/gtest.h>

#include <QGuiApplication>

#include "slicer/areas/AreaProcessorTypes.h"
#include "slicer/printer/PrinterModelTypes.h"
#include "slicer/rules/ContourRulesRegistration.h"
#include "tarnAppCore/bindings/AppValueTypes.h"
#include "tarnAppCore/defaults/AreaType.h"

namespace tarn::test {

// The items' application object (a QGuiApplication on the offscreen platform, never destroyed),
// and the value types, contour rules and polygon type names installed as at start-up. The name is
// the test program's; it must outlive the process.
class StartupTypesEnvironment : public ::testing::Environment {
public:
    explicit StartupTypesEnvironment(char* programName) : mProgramName(programName) {}

    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char* argv[] = {mProgramName, nullptr};
        static QGuiApplication* application = new QGuiApplication(argc, argv);
        (void)application;
        app::seedPolygonTypeTable();
        slicer::installPrinterModelTypes();
        app::installApplicationValueTypes();
        slicer::installAreaProcessingTypes();
        slicer::registerContourRules();
    }

private:
    char* mProgramName;
};

} // namespace tarn::test
