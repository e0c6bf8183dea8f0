#include <gtest/gtest.h>

#include <string>

#include "../../reflection/LogCapture.h"
#include "EndToEndSlice.h"
#include "mesh/PrimitiveFactory.h"
#include "slicer/gcode/GCodeTestSupport.h"
#include "tarnAppCore/printerInterfaces/PrinterInterfaceTypes.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settings/SettingsLoader.h"
#include "tarnAppCore/strategies/SlicerConfigurator.h"
#include "tarnAppCore/strategies/StrategyFactoryInstallation.h"

namespace tarn::slicer::endtoend {
namespace {

using test::TemporaryFolder;

// A fresh installation: the settings archive is built from the packed factory backup, the
// catalogue printer "Kestrel Rill" becomes the printer of a tray with a 20 mm cube of the factory
// strategy "Default", and the configured slice writes G-code that starts with the printer's
// "Default" mode script.
TEST(FactoryPrinterSlice, AFreshInstallationSlicesACubeOnACataloguePrinter)
{
    installSlicingTypes();
    app::installPrinterInterfaceTypes();
    app::installStrategyFactoryHooks();
    TemporaryFolder folder;
    app::AppSettings settings;
    app::SettingsLoader& loader = app::SettingsLoader::install(settings);
    {
        test::LogCapture log;
        loader.loadSettings(app::currentSettingsVersion, (folder.path() / "settings").string());
        for (const std::string& line : log.lines())
            EXPECT_EQ(line.find("[error]"), std::string::npos) << line;
    }
    const auto& templates = settings.printerTemplates.container();
    ASSERT_EQ(templates.count("Kestrel Rill"), 1u);
    const Printer printer(templates.at("Kestrel Rill").setting);
    const app::SlicerSettingParams& strategy = settings.slicerSettings.getActSetting();
    ASSERT_FALSE(strategy.paramsHandler.baseParameters().contourCreationRules.empty())
        << "the stored factory strategy regains its factory part when it is read";

    std::unique_ptr<Graph> cube = PrimitiveFactory<float>::createCuboid(20.0f, 20.0f, 20.0f);
    app::SlicerConfigurator::SliceMeshes meshes;
    meshes["Default"].push_back(SliceMesh<float>(cube.get(), standOnBed(*cube), "Default", 1, "Contour"));
    Pipeline pipeline;
    app::SlicerConfigurator::setupSlicer(pipeline, printer, strategy, meshes);
    pipeline.slice(false, true);
    const std::string text = test::writeGCode(pipeline.commands());
    // The program's comment line, then the mode's script with its placeholders expanded.
    const std::size_t secondLine = text.find('\n') + 1;
    EXPECT_EQ(text.find(";Default mode slice for Kestrel Rill\r\n;Nozzle Diameter: 0.4"), secondLine)
        << text.substr(0, 300);
    EXPECT_NE(text.find(";Filament: Tarn_PLA\r\n"), std::string::npos);
    EXPECT_EQ(text.find("<printer."), std::string::npos);
    EXPECT_GT(pipeline.commands().layerTransitionsCount(), 50u);
}

} // namespace
} // namespace tarn::slicer::endtoend
