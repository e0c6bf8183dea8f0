// What the next slice uses after edits in the settings dialog: a copy of the factory strategy
// whose layer thickness is typed into the slicer page's overrides editor, chosen with the page's
// profile selector, slices a box into the layers that thickness implies; the print temperature
// typed into the filament page's overrides for the filament the printer's head holds is the one
// the G-code sets.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

#include "app/AppTestSupport.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "app/DialogWindowSupport.h"
#include "tarnAppCore/application/FileDialog.h"
#include "app/KeptSettings.h"
#include "app/ProgramWindowFixture.h"
#include "app/SceneWindowSupport.h"
#include "tarnAppCore/application/SettingsDialog.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "app/WindowTestSupport.h"
#include "render/support/GLTestContext.h"
#include "slicer/machine/FdmPrinter.h"
#include "tarnAppCore/overridesEditor/OverridesListModel.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/GCodePrinterHandler.h"
#include "tarnAppCore/project/GCodeProject.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/project/SequenceIdHandler.h"
#include "tarnAppCore/propertyItems/CategoryPropertyItem.h"
#include "tarnAppCore/propertyItems/ChoicesPropertyItem.h"
#include "tarnAppCore/propertyItems/PropertyItemListModel.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settingsPages/SettingsPageModel.h"
#include "tarnAppCore/tasks/AsyncTaskManager.h"
#include "tarnAppCore/tasks/MessagePopupModel.h"

namespace tarn::app {
namespace settingsslice {
namespace {

const std::string SliceStrategy = "Fine";
constexpr float SliceBoxHeight = 6.0f;
constexpr int SliceQuarterPercent = 25;
constexpr int SliceTemperature = 233;

// Types the number into the field of the settings page, scrolled into view first. The field is
// looked for on the dialog's page only: the Prepare panel behind the dialog shows the same overrides.
bool sliceTypeInto(ApplicationView& view, const QString& pageKey, const QString& field, int value)
{
    return test::windowtest::typeIntoShown(view, field, QString::number(value),
                                           QStringLiteral("settingsParameters_") + pageKey);
}

// The hot-end temperatures the G-code sets (M104 and M109).
std::vector<int> sliceTemperatures(const std::string& gcode)
{
    std::vector<int> temperatures;
    const std::regex command(R"(^M10[49][^\n;]*\sS(\d+))", std::regex::multiline);
    for (auto it = std::sregex_iterator(gcode.begin(), gcode.end(), command); it != std::sregex_iterator(); ++it)
        temperatures.push_back(std::stoi((*it)[1].str()));
    return temperatures;
}

class ProgramSettingsSlice : public test::ProgramWindowTest {};

TEST_F(ProgramSettingsSlice, StrategyAndFilamentEditsOfTheDialogReachTheNextSlice)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string box = (folder.path() + QStringLiteral("/box.stl")).toStdString();
    test::writeBoxStl(box, 0, 0, 0, 20, 20, SliceBoxHeight);
    test::windowtest::FileDialogAnswers dialogs([&folder](const FileDialogRequest& request) {
        return QStringList{folder.path() + QLatin1Char('/') + request.selectedFile};
    });
    struct {
        int layersBefore = -1;
        int layersAfter = -1;
        int layersOriginal = -1;
        float nozzle = 0.0f;
        std::string copy;
        bool typedHeight = false;
        bool typedTemperature = false;
        std::vector<int> temperatures;
    } seen;
    runSteps([&](TarnApplication& app) {
        // The strategy copy and the filament's typed temperature go again when the steps end.
        test::KeptSettings kept(app.settings());
        test::windowtest::PopupAnswers popups(app, test::windowtest::PopupAnswers::firstButtonButNoToSaving);
        ApplicationView& view = *app.view();
        resizeWindow(1280, 900);
        ApplicationServices& services = app.services();
        importFiles({QString::fromStdString(box)});
        services.designProject().for_each_child([](ProjectObject* object) { object->setStrategy(SliceStrategy); });
        // Those the registry does not list yet (an earlier test may have made it find them).
        windowtest::registerFactoryStrategies(app);
        services.prepareProject().for_each([](ProjectObject* object) {
            if (object->objectType() == ProjectObjectType::Reference)
                object->setStrategy(SliceStrategy);
        });
        seen.layersBefore = windowtest::sliceAndExport(app, view).layers;
        seen.nozzle = app.settings().printers.getActSetting().heads[0].extruder.nozzleDiameter;

        // A copy of the factory strategy, chosen with the profile selector.
        SettingsPageModel& slicer = *app.settingsPage(AppSettingType::Slicer);
        const std::string original = app.settings().actSetting(AppSettingType::Slicer);
        app.onOpenSettings();
        test::windowtest::waitForShown(view, QStringLiteral("settingsDialog"));
        test::windowtest::clickShown(view, QStringLiteral("settingsTab1"));
        test::windowtest::clickShown(view, QStringLiteral("settingsDuplicate_slicer"));
        seen.copy = slicer.editedSettingName();
        ChoicesPropertyItem& selector = *slicer.actSettingCombo();
        selector.setCurrentText(original);
        selector.setCurrentText(seen.copy);
        test::waitFor([&] { return app.settings().actSetting(AppSettingType::Slicer) == seen.copy; }, 5000);
        test::windowtest::waitFrames(scene());

        // The layer thickness typed into the copy's overrides, a quarter of the nozzle.
        OverridesListModel& editor = *app.overridesListModel();
        for (CategoryPropertyItem* row : editor.container())
            if (row->strategy().toStdString() == SliceStrategy && row->viewName() == QStringLiteral("Base Parameters"))
                row->setOpen(true);
        test::windowtest::waitFrames(scene());
        seen.typedHeight = true;
        for (const char* path : {"faceSlicerParams.baseLayerThickness", "faceSlicerParams.maxLayerThickness",
                                 "faceSlicerParams.minLayerThickness"})
            seen.typedHeight = sliceTypeInto(view, QStringLiteral("slicer"),
                                             QStringLiteral("spinBox_%1.field").arg(QString::fromLatin1(path)),
                                             SliceQuarterPercent) && seen.typedHeight;

        // The print temperature of the filament the head holds, in its own overrides.
        const std::string filament = app.settings().printers.getActSetting().heads[0].filament.productName();
        test::windowtest::clickShown(view, QStringLiteral("settingsTab3"));
        SettingsPageModel& filaments = *app.settingsPage(AppSettingType::Filament);
        const std::string held = app.settings().actSetting(AppSettingType::Filament);
        filaments.setSelectedItem(held);
        test::waitFor([&] { return filaments.editedSettingName() == held; }, 5000);
        test::windowtest::waitFrames(scene());
        seen.typedTemperature = sliceTypeInto(view, QStringLiteral("filament"),
                                              QStringLiteral("spinBox_segmentParams.temperature.field"), SliceTemperature);
        test::saveScreenshot(view.grabWindow(), "settings/filament-temperature.png");
        test::windowtest::clickShown(view, QStringLiteral("settingsDialogClose"));
        test::waitFor([&] { return !windowtest::itemVisible(view, QStringLiteral("settingsDialog")); }, 3000);
        test::windowtest::waitFrames(scene());

        const windowtest::ExportedSlice edited = windowtest::sliceAndExport(app, view);
        seen.layersAfter = edited.layers;
        seen.temperatures = sliceTemperatures(edited.gcode);

        // The factory strategy itself was left as it was.
        slicer.actSettingCombo()->setCurrentText(original);
        test::waitFor([&] { return app.settings().actSetting(AppSettingType::Slicer) == original; }, 5000);
        test::windowtest::waitFrames(scene());
        seen.layersOriginal = windowtest::sliceAndExport(app, view).layers;
        (void)filament;
    });
    ASSERT_GT(seen.layersBefore, 0);
    EXPECT_FALSE(seen.copy.empty());
    EXPECT_TRUE(seen.typedHeight);
    EXPECT_TRUE(seen.typedTemperature);
    const double expected = SliceBoxHeight / (SliceQuarterPercent / 100.0 * seen.nozzle);
    EXPECT_NEAR(static_cast<double>(seen.layersAfter), expected, 2.0)
        << seen.layersBefore << " then " << seen.layersAfter << ", nozzle " << seen.nozzle;
    EXPECT_EQ(seen.layersOriginal, seen.layersBefore);
    ASSERT_FALSE(seen.temperatures.empty());
    EXPECT_NE(std::find(seen.temperatures.begin(), seen.temperatures.end(), SliceTemperature), seen.temperatures.end())
        << ::testing::PrintToString(seen.temperatures);
}

} // namespace
} // namespace settingsslice
} // namespace tarn::app
