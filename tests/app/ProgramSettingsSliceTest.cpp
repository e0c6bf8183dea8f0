// What the next slice uses after edits in the settings dialog: a copy of the factory strategy
// whose layer thickness is typed into the slicer page's overrides editor, chosen with the page's
// profile selector, slices a box into the layers that thickness implies; the print temperature
// typed into the filament page's overrides for the filament the printer's head holds is the one
// the G-code sets.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app/AppTestSupport.h"
#include "app/ApplicationView.h"
#include "app/FileDialog.h"
#include "app/PrinterInterfaceModel.h"
#include "app/SceneWindowSupport.h"
#include "app/SettingsDialog.h"
#include "app/TarnApplication.h"
#include "app/WindowTestSupport.h"
#include "render/support/GLTestContext.h"
#include "slicer/gcode/GCodeParser.h"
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

// A data folder of the test's own for as long as it exists: the settings it edits are not seen
// by the tests that run after it in the same process.
class SliceDataFolder {
public:
    SliceDataFolder() : mPrevious(qgetenv("XDG_DATA_HOME")), mHadPrevious(qEnvironmentVariableIsSet("XDG_DATA_HOME"))
    {
        qputenv("XDG_DATA_HOME", mFolder.path().toLocal8Bit());
        test::seedFinishedFirstStart();
    }
    ~SliceDataFolder()
    {
        if (mHadPrevious)
            qputenv("XDG_DATA_HOME", mPrevious);
        else
            qunsetenv("XDG_DATA_HOME");
    }
    SliceDataFolder(const SliceDataFolder&) = delete;
    SliceDataFolder& operator=(const SliceDataFolder&) = delete;
    bool valid() const { return mFolder.isValid(); }

private:
    QTemporaryDir mFolder;
    QByteArray mPrevious;
    bool mHadPrevious;
};

const std::string SliceStrategy = "Fine";
constexpr float SliceBoxHeight = 6.0f;
constexpr int SliceQuarterPercent = 25;
constexpr int SliceTemperature = 233;

QQuickItem* sliceFindVisible(QQuickItem* item, const QString& name)
{
    if (item == nullptr || !item->isVisible())
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = sliceFindVisible(child, name))
            return found;
    return nullptr;
}

// Scrolls the page's parameters until the item is in view, then types the number into it. The
// field is looked for on the dialog's page only: the Prepare panel behind the dialog shows the
// same overrides.
bool sliceTypeInto(ApplicationView& view, const QString& pageKey, const QString& field, int value)
{
    QQuickItem* flick = nullptr;
    QQuickItem* item = nullptr;
    test::waitFor(
        [&] {
            flick = sliceFindVisible(view.contentItem(), QStringLiteral("settingsParameters_") + pageKey);
            return (item = sliceFindVisible(flick, field)) != nullptr;
        },
        5000);
    if (item == nullptr)
        return false;
    auto* content = flick->property("contentItem").value<QQuickItem*>();
    const qreal y = item->mapToItem(content, QPointF(0, 0)).y();
    flick->setProperty("contentY", std::max<qreal>(0.0, y - flick->height() / 3));
    QTest::qWait(300);
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier,
                      item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    QTest::qWait(200);
    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    for (const QChar character : QString::number(value))
        QTest::keyClick(&view, character.toLatin1());
    QTest::keyClick(&view, Qt::Key_Return);
    QTest::qWait(300);
    return true;
}

struct SliceResult {
    int layers = -1;
    std::string gcode;
};

// SLICE from the prepare page, then the exported G-code and its layers.
SliceResult sliceAndExport(TarnApplication& app, ApplicationView& view)
{
    SliceResult result;
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, test::centreOf(view, "pageTab1"));
    test::waitFor([&app] { return app.activePage() == 1; }, 3000);
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, test::centreOf(view, "sliceButton"));
    test::waitFor([&app] { return app.asyncTaskManager().findTask(TarnApplication::SliceTaskName) != nullptr; }, 10000);
    test::waitFor([&app] { return app.asyncTaskManager().findTask(TarnApplication::SliceTaskName) == nullptr; }, 600000);
    test::waitFor([&app] { return app.activePage() == 2; }, 5000);
    const PrinterData* record = app.services().gcodeProject().printerHandler().activePrinter();
    if (record == nullptr)
        return result;
    const slicer::FdmPrinter<float> printer = *record->printer;
    PrinterInterfaceModel& targets = app.printerInterfaceModel();
    targets.getUpdatedInterfaceList();
    QSignalSpy exported(&app, &TarnApplication::gcodeExported);
    targets.exportGCode();
    test::waitFor([&] { return exported.count() > 0; }, 120000);
    test::waitFor([&app] { return !app.asyncTaskManager().progressBar().showProgress(); }, 10000);
    if (exported.isEmpty())
        return result;
    result.gcode = test::readFile(exported.front().front().toString());
    slicer::GCodeParser parser;
    parser.parse(result.gcode);
    slicer::PrinterCommands& commands = parser.commands;
    commands.detectLayerChanges(printer, 0.05f);
    commands.build();
    commands.updateCommandCount();
    commands.updateLayerTransitions();
    result.layers = static_cast<int>(commands.layerTransitionsCount());
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, test::centreOf(view, "pageTab1"));
    test::waitFor([&app] { return app.activePage() == 1; }, 3000);
    return result;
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

TEST(ProgramSettingsSlice, StrategyAndFilamentEditsOfTheDialogReachTheNextSlice)
{
    SliceDataFolder data;
    ASSERT_TRUE(data.valid());
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string box = (folder.path() + QStringLiteral("/box.stl")).toStdString();
    test::writeBoxStl(box, 0, 0, 0, 20, 20, SliceBoxHeight);
    setFileDialogHandler([&folder](const FileDialogRequest& request) {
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
    const int status = windowtest::runWithArguments({QString::fromStdString(box)}, [&](TarnApplication& app) {
        QTimer::singleShot(0, &app, [&] {
            QObject::connect(&app.messagePopup(), &ModalPopupBase::showPopupChanged, &app, [&app](bool shown) {
                if (!shown)
                    return;
                const bool close = app.messagePopup().params().title() == QStringLiteral("CLOSE");
                const int answer = close && app.messagePopup().params().buttonTexts().size() == 3 ? 1 : 0;
                QTimer::singleShot(100, &app, [&app, answer] {
                    app.messagePopup().setReturnCode(answer);
                    app.messagePopup().onClosed();
                });
            });
            ApplicationView& view = *app.view();
            view.normalizeWindow();
            view.setGeom(QRect(0, 0, 1280, 900), true);
            ApplicationServices& services = app.services();
            windowtest::waitForImportedModels(app);
            services.designProject().for_each_child([](ProjectObject* object) { object->setStrategy(SliceStrategy); });
            for (const char* name : {"Default", "Fine", "Draft", "Vase"})
                services.sequenceIdHandler().addStrategy(name, SequenceId::EntryType::Factory,
                                                         SequenceId::StrategyType::Expert);
            services.prepareProject().for_each([](ProjectObject* object) {
                if (object->objectType() == ProjectObjectType::Reference)
                    object->setStrategy(SliceStrategy);
            });
            seen.layersBefore = sliceAndExport(app, view).layers;
            seen.nozzle = app.settings().printers.getActSetting().heads[0].extruder.nozzleDiameter;

            // A copy of the factory strategy, chosen with the profile selector.
            SettingsPageModel& slicer = *app.settingsPage(AppSettingType::Slicer);
            const std::string original = app.settings().actSetting(AppSettingType::Slicer);
            app.onOpenSettings();
            test::waitFor([&] { return windowtest::itemVisible(view, QStringLiteral("settingsDialog")); }, 3000);
            windowtest::clickItem(view, QStringLiteral("settingsTab1"));
            QTest::qWait(300);
            windowtest::clickItem(view, QStringLiteral("settingsDuplicate_slicer"));
            QTest::qWait(300);
            seen.copy = slicer.editedSettingName();
            ChoicesPropertyItem& selector = *slicer.actSettingCombo();
            selector.setCurrentText(original);
            selector.setCurrentText(seen.copy);
            QTest::qWait(300);

            // The layer thickness typed into the copy's overrides, a quarter of the nozzle.
            OverridesListModel& editor = *app.overridesListModel();
            for (CategoryPropertyItem* row : editor.container())
                if (row->strategy().toStdString() == SliceStrategy && row->viewName() == QStringLiteral("Base Parameters"))
                    row->setOpen(true);
            QTest::qWait(300);
            seen.typedHeight = true;
            for (const char* path : {"faceSlicerParams.baseLayerThickness", "faceSlicerParams.maxLayerThickness",
                                     "faceSlicerParams.minLayerThickness"})
                seen.typedHeight = sliceTypeInto(view, QStringLiteral("slicer"),
                                                 QStringLiteral("spinBox_%1.field").arg(QString::fromLatin1(path)),
                                                 SliceQuarterPercent) && seen.typedHeight;

            // The print temperature of the filament the head holds, in its own overrides.
            const std::string filament = app.settings().printers.getActSetting().heads[0].filament.productName();
            windowtest::clickItem(view, QStringLiteral("settingsTab3"));
            QTest::qWait(300);
            SettingsPageModel& filaments = *app.settingsPage(AppSettingType::Filament);
            const std::string held = app.settings().actSetting(AppSettingType::Filament);
            filaments.setSelectedItem(held);
            QTest::qWait(300);
            seen.typedTemperature = sliceTypeInto(view, QStringLiteral("filament"),
                                                  QStringLiteral("spinBox_segmentParams.temperature.field"),
                                                  SliceTemperature);
            test::saveScreenshot(view.grabWindow(), "settings/filament-temperature.png");
            windowtest::clickItem(view, QStringLiteral("settingsDialogClose"));
            test::waitFor([&] { return !windowtest::itemVisible(view, QStringLiteral("settingsDialog")); }, 3000);
            QTest::qWait(500);

            const SliceResult edited = sliceAndExport(app, view);
            seen.layersAfter = edited.layers;
            seen.temperatures = sliceTemperatures(edited.gcode);

            // The factory strategy itself was left as it was.
            slicer.actSettingCombo()->setCurrentText(original);
            QTest::qWait(300);
            seen.layersOriginal = sliceAndExport(app, view).layers;
            (void)filament;
            app.onCloseClicked();
        });
    });
    setFileDialogHandler(nullptr);
    EXPECT_EQ(status, 0);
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
