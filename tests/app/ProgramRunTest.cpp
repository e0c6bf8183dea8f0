#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <limits>
#include <memory>

#include <glm/common.hpp>

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "app/DialogWindowSupport.h"
#include "app/AppTestSupport.h"
#include "tarnAppCore/application/AppFileOperations.h"
#include "tarnAppCore/application/FileDialog.h"
#include "tarnAppCore/application/GCodeUploads.h"
#include "tarnAppCore/application/PrinterInterfaceModel.h"
#include "slicer/gcode/GCodeTestSupport.h"
#include "slicer/machine/FdmPrinter.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "tarnAppCore/application/RecentFilesModel.h"
#include "app/Program.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "app/WindowCover.h"
#include "app/WindowTestSupport.h"
#include "render/support/GLTestContext.h"
#include "mesh/PrimitiveFactory.h"
#include "render/scene/meshes/GraphMesh.h"
#include "slicer/printer/PrinterCommands.h"
#include "tarnAppCore/files/AppFileUtils.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/GCodePrinterHandler.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/GCodeProject.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectLoader.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/tasks/AsyncTaskManager.h"
#include "tarnAppCore/trays/PrinterObject.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settings/SlicerSettingParams.h"
#include "tarnAppCore/tasks/MessagePopupModel.h"

namespace tarn::app {
namespace {

// What the running program showed, gathered while it ran.
struct Observed {
    QImage started;
    QImage question;
    int colours = 0;
    QColor titleBarColour;
    std::string titleBarCover = "not looked at";
    int pageAfterClick = -1;
    std::string activeStrategy;
    bool strategyHasRules = false;
    std::string settingsArchive;
    QString title;
    QString questionTitle;
    QStringList questionButtons;
    QImage sliced;
    int pageAfterSlice = -1;
    std::size_t slicedLayers = 0;
    QColor gcodeTabColour;
    std::string gcodeTabCover = "not looked at";
};

QPoint centreOf(ApplicationView& view, const char* name)
{
    QQuickItem* item = view.findQmlItem(QString::fromLatin1(name), nullptr);
    if (item == nullptr)
        return QPoint(-1, -1);
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

// The whole program in this process, with an empty data folder: the window comes up, shows the
// title bar, switches pages from its tabs, and closes through its question with status 0, leaving
// a settings archive built from the factory backup.
TEST(ProgramRun, StartsFromAnEmptyDataFolderAndClosesThroughTheQuestion)
{
    Observed seen;
    setStartupObserver([&seen](TarnApplication& app) {
        ApplicationView& view = *app.view();
        seen.title = view.title();
        seen.activeStrategy = app.settings().actSetting(AppSettingType::Slicer);
        seen.strategyHasRules = !app.slicerSettingParams().paramsHandler.baseParameters().contourCreationRules.empty();
        seen.settingsArchive = AppFileUtils::appDataPath() + "/settings/mlpro.mls";
        QTimer::singleShot(0, &app, [&seen, &app, &view] {
            windowtest::settleWindow(view);
            seen.started = view.grabWindow();
            test::saveScreenshot(seen.started, "app/app-started.png");
            seen.colours = test::distinctColours(seen.started);
            const QPoint onTitleBar(seen.started.width() / 2 + 200, 4);
            seen.titleBarCover = windowtest::coverAt(view, QStringLiteral("titleBar"), onTitleBar).toStdString();
            seen.titleBarColour = seen.started.pixelColor(onTitleBar);

            const QPoint tab = centreOf(view, "pageTab1");
            QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, tab);
            test::waitFor([&app] { return app.activePage() == 1; }, 15000);
            seen.pageAfterClick = app.activePage();
            test::saveScreenshot(view.grabWindow(), "app/app-prepare-page.png");

            // A 20 mm cube on the default tray, sliced through the slice command.
            PrepareProject& prepare = app.services().prepareProject();
            ASSERT_NE(prepare.defaultPrinter(), nullptr) << "a new project starts with its default tray";
            PrinterObject& tray = *prepare.defaultPrinter();
            auto* cube = new ProjectObject();
            cube->setName("Cube");
            cube->setRole("Contour");
            cube->setMesh(std::make_shared<_3d::GraphMesh<float>>(
                std::move(*PrimitiveFactory<float>::createCuboid(20.0f, 20.0f, 20.0f))));
            const AABBox3T<float> volume = tray.printableVolume();
            cube->transform().setTranslation(
                glm::vec3((volume.min.x + volume.max.x) / 2, 10.0f, (volume.min.z + volume.max.z) / 2));
            cube->setParent(&tray);
            // The slice button, as the user clicks it.
            QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, centreOf(view, "sliceButton"));
            test::waitFor([&app] { return app.asyncTaskManager().findTask(TarnApplication::SliceTaskName) != nullptr; },
                          5000);
            test::waitFor([&app] { return app.asyncTaskManager().findTask(TarnApplication::SliceTaskName) == nullptr; },
                          180000);
            test::waitFor([&app] { return app.activePage() == 2; }, 5000);
            seen.pageAfterSlice = app.activePage();
            const PrinterData* sliced = app.services().gcodeProject().printerHandler().activePrinter();
            seen.slicedLayers = sliced != nullptr ? sliced->commands->layerTransitionsCount() : 0;
            // Above the tab's caption: the tab's own colour. A loaded machine may need a few frames
            // to draw the page switch, so the window is grabbed until the tab shows it or 5 s pass.
            const QColor activeTab("#2f8fb0");
            const QPoint onTab = centreOf(view, "pageTab2") - QPoint(0, 14);
            seen.gcodeTabCover =
                windowtest::waitUntilUncovered(view, QStringLiteral("pageTab2"), {onTab}).toStdString();
            test::waitFor(
                [&seen, &view, &activeTab, onTab] {
                    seen.sliced = view.grabWindow();
                    seen.gcodeTabColour = seen.sliced.pixelColor(onTab);
                    return seen.gcodeTabColour == activeTab;
                },
                5000);
            test::saveScreenshot(seen.sliced, "app/app-sliced.png");

            windowtest::onEveryPopup(app, [&seen, &app, &view] {
                seen.question = view.grabWindow();
                seen.questionTitle = app.messagePopup().params().title();
                seen.questionButtons = app.messagePopup().params().buttonTexts();
                test::saveScreenshot(seen.question, "app/close-question.png");
                // The tray holds the sliced cube, so the question offers to save first: "No"
                // (the second button) closes without saving, as the user clicks it.
                const QPoint no = centreOf(view, "messagePopupButton1");
                QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, no);
            });
            // The title bar's close button, as the user clicks it.
            QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, centreOf(view, "windowButton_close"));
        });
    });
    char name[] = "MarlowPro";
    char* argv[] = {name, nullptr};
    const int status = windowtest::runProgramAlone(1, argv);
    setStartupObserver(nullptr);

    EXPECT_EQ(status, 0);
    EXPECT_EQ(seen.title, QStringLiteral("Marlow Pro"));
    ASSERT_FALSE(seen.started.isNull());
    EXPECT_GT(seen.colours, 4) << "the window is not blank";
    EXPECT_EQ(seen.titleBarCover, "") << "over the title bar's pixel";
    EXPECT_EQ(seen.titleBarColour, QColor("#20262c")) << "the title bar is drawn";
    EXPECT_EQ(seen.pageAfterClick, 1) << "the prepare tab switches the page";
    EXPECT_EQ(seen.pageAfterSlice, 2) << "the slice shows the G-code page";
    EXPECT_GT(seen.slicedLayers, 50u) << "the 20 mm cube's G-code reached the page";
    EXPECT_FALSE(seen.sliced.isNull());
    EXPECT_EQ(seen.gcodeTabCover, "") << "over the tab's pixel";
    EXPECT_EQ(seen.gcodeTabColour, QColor("#2f8fb0")) << "the G-code tab is drawn active";
    EXPECT_EQ(seen.questionTitle, QStringLiteral("CLOSE"));
    EXPECT_EQ(seen.questionButtons, (QStringList{"Yes", "No", "Cancel"})) << "the sliced tray is work to save";
    EXPECT_EQ(seen.activeStrategy, "FDM Default");
    EXPECT_TRUE(seen.strategyHasRules) << "the stored strategy loaded with its contour rules";
    EXPECT_TRUE(QFileInfo(QString::fromStdString(seen.settingsArchive)).size() > 0) << seen.settingsArchive;
}


// What this program's reader makes of a written G-code file, and what the common G-code tool
// (printrun) makes of it.
struct ReadBack {
    std::size_t layers = 0;
    std::size_t invalidLines = 0;
    float filament = 0.0f;
    glm::vec3 low{0.0f};
    glm::vec3 high{0.0f};
};

ReadBack readBackGCode(const std::string& text, const slicer::FdmPrinter<float>& printer)
{
    slicer::GCodeParser parser;
    parser.parse(text);
    slicer::PrinterCommands& commands = parser.commands;
    ReadBack read;
    for (const slicer::PrinterCommand* command : commands.container())
        if (command->getId() == slicer::PrinterCommandId::Invalid)
            ++read.invalidLines;
    commands.detectLayerChanges(printer, 0.05f);
    commands.build();
    commands.updateCommandCount();
    commands.updateLayerTransitions();
    read.layers = commands.layerTransitionsCount();
    read.low = glm::vec3(std::numeric_limits<float>::max());
    read.high = -read.low;
    const slicer::PrinterStates states = commands.getStates(printer);
    for (std::size_t i = 1; i < states.container().size(); ++i) {
        const auto* before = states[i - 1].actHeadState();
        const auto* after = states[i].actHeadState();
        read.filament = std::max(read.filament, after->getE());
        if (after->getE() <= before->getE())
            continue;
        for (const auto* head : {before, after}) {
            read.low = glm::min(read.low, glm::vec3(head->getPosition()));
            read.high = glm::max(read.high, glm::vec3(head->getPosition()));
        }
    }
    return read;
}

std::size_t programDesignObjects(TarnApplication& app)
{
    std::size_t count = 0;
    app.services().designProject().for_each_child([&count](ProjectObject*) { ++count; });
    return count;
}

// The program started with a model as its only argument imports it into the new project: the model
// lands in the design project with a reference on the default tray, and the window shows it. Then,
// as the user goes on: the tray is sliced with the strategy of a first start while the window
// stays live, and its G-code exported through "Export GCode" into the folder the dialog answers;
// the file reads back whole, in this program and in the common G-code tool, inside the printer.
TEST(ProgramRun, ImportsTheModelNamedOnTheCommandLine)
{
    const std::string model = std::string(TARN_SHARED_MODELS_DIR) + "/3DBenchy.3mf";
    if (!QFileInfo::exists(QString::fromStdString(model)))
        GTEST_SKIP() << "shared model not found: " << model;
    struct {
        QImage imported;
        std::size_t designObjects = 0;
        std::size_t references = 0;
        QString projectName;
        std::string recent;
        float lowest = -1.0f;
        std::string strategy;
        qint64 longestStall = -1;
        QImage sliced;
        int pageAfterSlice = -1;
        QString exportTarget;
        QString exported;
        std::string recentAfterExport;
        QImage exportedPicture;
        std::unique_ptr<slicer::FdmPrinter<float>> printer;
        std::vector<std::string> startLog;
    } seen;
    QTemporaryDir exportFolder;
    ASSERT_TRUE(exportFolder.isValid());
    std::vector<FileDialogRequest> dialogs;
    setFileDialogHandler([&](const FileDialogRequest& request) {
        dialogs.push_back(request);
        return QStringList{exportFolder.path() + QLatin1Char('/') + request.selectedFile};
    });
    setStartupObserver([&seen](TarnApplication& app) {
        QTimer::singleShot(0, &app, [&seen, &app] {
            windowtest::answerEveryPopupOfTheRun(app);
            windowtest::RunLog log;
            log.attach();
            const auto designCount = [&app] { return programDesignObjects(app); };
            test::waitFor([&] { return designCount() > 0 && app.fileOperations().pendingImports().empty(); }, 120000);
            test::waitFor([&] { return log.count("First frame with the imported models") > 0; }, 120000);
            windowtest::waitUntilIdle(app);
            windowtest::settleWindow(*app.view());
            seen.startLog = log.lines();
            seen.designObjects = designCount();
            seen.projectName = app.projectName();
            if (PrinterObject* tray = app.services().prepareProject().defaultPrinter())
                tray->for_each_child([&seen](ProjectObject* child) {
                    if (child->objectType() == ProjectObjectType::Reference)
                        ++seen.references;
                });
            app.services().designProject().for_each_child(
                [&seen](ProjectObject* child) { seen.lowest = child->absoluteBoundingBox(0).min.y; });
            if (!app.recentFiles().items().empty())
                seen.recent = app.recentFiles().items().front();
            seen.imported = app.view()->grabWindow();
            test::saveScreenshot(seen.imported, "app/app-imported.png");

            // The prepare page, from its tab, as the user goes there to slice.
            QTest::mouseClick(app.view(), Qt::LeftButton, Qt::NoModifier, centreOf(*app.view(), "pageTab1"));
            test::waitFor([&app] { return app.activePage() == 1; }, 15000);
            // The slice, as the slice button asks for it, with a 10 ms timer on the GUI thread.
            seen.strategy = app.settings().actSetting(AppSettingType::Slicer);
            QElapsedTimer clock;
            qint64 last = -1;
            QTimer ticker;
            ticker.setInterval(10);
            QObject::connect(&ticker, &QTimer::timeout, &app, [&] {
                const qint64 now = clock.elapsed();
                if (last >= 0)
                    seen.longestStall = std::max(seen.longestStall, now - last);
                last = now;
            });
            clock.start();
            ticker.start();
            Q_EMIT app.signalSlice(false);
            test::waitFor([&app] { return app.asyncTaskManager().findTask(TarnApplication::SliceTaskName) != nullptr; },
                          10000);
            test::waitFor([&app] { return app.asyncTaskManager().findTask(TarnApplication::SliceTaskName) == nullptr; },
                          600000);
            ticker.stop();
            test::waitFor([&app] { return app.activePage() == 2; }, 5000);
            seen.pageAfterSlice = app.activePage();
            windowtest::settleWindow(*app.view());
            seen.sliced = app.view()->grabWindow();
            test::saveScreenshot(seen.sliced, "app/app-sliced-benchy.png");

            // The export button's model: "Export GCode" is the active target.
            PrinterInterfaceModel& targets = app.printerInterfaceModel();
            targets.getUpdatedInterfaceList();
            seen.exportTarget = targets.activeInterfaceName();
            QSignalSpy exported(&app, &TarnApplication::gcodeExported);
            targets.exportGCode();
            test::waitFor([&] { return exported.count() > 0; }, 120000);
            test::waitFor([&app] { return app.gcodeUploads().running() == 0 && !app.asyncTaskManager().progressBar().showProgress(); },
                          10000);
            if (!exported.isEmpty())
                seen.exported = exported.front().front().toString();
            if (!app.recentFiles().items().empty())
                seen.recentAfterExport = app.recentFiles().items().front();
            if (const PrinterData* record = app.services().gcodeProject().printerHandler().activePrinter())
                seen.printer = std::make_unique<slicer::FdmPrinter<float>>(*record->printer);
            windowtest::settleWindow(*app.view());
            seen.exportedPicture = app.view()->grabWindow();
            test::saveScreenshot(seen.exportedPicture, "app/app-exported.png");
            app.onCloseClicked();
        });
    });
    QByteArray program("MarlowPro");
    QByteArray argument(model.c_str());
    char* argv[] = {program.data(), argument.data(), nullptr};
    const int status = windowtest::runProgramAlone(2, argv);
    setStartupObserver(nullptr);

    EXPECT_EQ(status, 0);
    EXPECT_EQ(seen.designObjects, 1u);
    EXPECT_EQ(seen.references, 1u) << "a reference on the default tray";
    EXPECT_EQ(seen.projectName, QStringLiteral("3DBenchy")) << "the default project takes the model's name";
    EXPECT_EQ(seen.recent, model);
    EXPECT_NEAR(seen.lowest, 0.0f, 1e-3f) << "the model stands on the bed";
    ASSERT_FALSE(seen.imported.isNull());
    EXPECT_GT(test::distinctColours(seen.imported), 4);
    test::windowtest::cancelFileDialogs();
    // The start's log times the first frame that shows the model: after the model's mesh, built
    // aside, is on the device, never before it is in the view.
    const auto lineOf = [&seen](const char* text) {
        for (std::size_t i = 0; i < seen.startLog.size(); ++i)
            if (seen.startLog[i].find(text) != std::string::npos)
                return int(i);
        return -1;
    };
    const int onDevice = lineOf("built aside is on the device");
    const int firstFrame = lineOf("First frame with the imported models");
    EXPECT_GE(onDevice, 0) << "Benchy's mesh is built aside";
    EXPECT_GT(firstFrame, onDevice) << "the first frame with the model comes once its mesh is on the device";

    EXPECT_EQ(seen.strategy, "FDM Default") << "the strategy a first start assigns";
    std::cout << "[ measure  ] longest GUI stall while slicing: " << seen.longestStall << " ms\n";
    // The 100 ms target is the benchmark's (release build); here, in the sanitizer build on a shared
    // machine, where taking the tray's snapshot alone holds the GUI thread for one to several seconds
    // (4.3 s seen under a load of 28), the bound catches the GUI thread held for the slice itself
    // (one and a half minutes and more).
    EXPECT_LT(seen.longestStall, 20000) << "the GUI thread stalled";
    EXPECT_EQ(seen.pageAfterSlice, 2);
    ASSERT_FALSE(seen.sliced.isNull());
    EXPECT_GT(test::distinctColours(seen.sliced), 4);
    EXPECT_EQ(seen.exportTarget, QStringLiteral("Export GCode"));
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].selectedFile, QStringLiteral("3DBenchy.gcode"));
    const QString written = exportFolder.path() + QStringLiteral("/3DBenchy.gcode");
    EXPECT_EQ(seen.exported, written);
    EXPECT_EQ(seen.recentAfterExport, written.toStdString());
    ASSERT_FALSE(seen.exportedPicture.isNull());
    EXPECT_GT(test::distinctColours(seen.exportedPicture), 4);

    ASSERT_NE(seen.printer, nullptr);
    const ReadBack ours = readBackGCode(test::readFile(written), *seen.printer);
    EXPECT_GT(ours.layers, 100u);
    EXPECT_EQ(ours.invalidLines, 0u);
    EXPECT_GT(ours.filament, 0.0f);
    const slicer::BuildVolume<float>& volume = seen.printer->buildVolume;
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_GE(ours.low[axis], -volume.offset[axis] - 1e-3f) << "axis " << axis;
        EXPECT_LE(ours.high[axis], volume.size[axis] - volume.offset[axis] + 1e-3f) << "axis " << axis;
    }
    const nlohmann::json theirs = slicer::test::otherToolSummary(written.toStdString());
    ASSERT_TRUE(theirs.is_object()) << "printrun could not read " << written.toStdString();
    EXPECT_EQ(theirs["layers"].get<std::size_t>(), ours.layers);
}

// A project file that the program itself saved opens from the command line: a first run imports a
// model and saves it as bracket.mlp, then under a second name (the project remembered for the next
// start); a second run started with bracket.mlp as its only argument shows that project, not the
// remembered one: its name in the status bar, its object with its mesh, the object's reference on
// the default tray.
TEST(ProgramRun, OpensTheProjectNamedOnTheCommandLine)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string model = folder.filePath(QStringLiteral("box.stl")).toStdString();
    // A 10 x 20 x 5 mm box, z up.
    tarn::test::writeBoxStl(model, 0, 0, 0, 10, 20, 5);
    const QString project = folder.filePath(QStringLiteral("bracket.mlp"));
    const QString remembered = folder.filePath(QStringLiteral("other.mlp"));

    // The first run: import, Save As twice (the dialog answered with the two paths).
    struct {
        std::size_t imported = 0;
        bool saved = false;
        std::string lastProject;
    } made;
    QStringList saveAnswers{project, remembered};
    setFileDialogHandler([&saveAnswers](const FileDialogRequest&) {
        return saveAnswers.isEmpty() ? QStringList() : QStringList{saveAnswers.takeFirst()};
    });
    setStartupObserver([&made, &model](TarnApplication& app) {
        QTimer::singleShot(0, &app, [&made, &model, &app] {
            windowtest::answerEveryPopupOfTheRun(app);
            app.fileOperations().importModels({model});
            test::waitFor([&app] { return programDesignObjects(app) > 0 && app.fileOperations().pendingImports().empty(); },
                          60000);
            made.imported = programDesignObjects(app);
            app.fileOperations().onSaveProjectAs();
            const bool first = app.projectName() == QStringLiteral("bracket");
            app.fileOperations().onSaveProjectAs();
            made.saved = first && app.projectName() == QStringLiteral("other");
            made.lastProject = app.lastProjectPath();
            app.onCloseClicked();
        });
    });
    {
        QByteArray program("MarlowPro");
        char* argv[] = {program.data(), nullptr};
        ASSERT_EQ(windowtest::runProgramAlone(1, argv), 0);
    }
    setFileDialogHandler([](const FileDialogRequest&) { return QStringList(); });
    ASSERT_EQ(made.imported, 1u);
    ASSERT_TRUE(made.saved);
    ASSERT_EQ(made.lastProject, remembered.toStdString());
    ASSERT_TRUE(QFileInfo::exists(project));

    // The second run, with the project on the command line.
    struct {
        bool loaded = false;
        QString projectName;
        QString statusBarName;
        std::vector<std::string> objects;
        std::size_t faces = 0;
        std::size_t references = 0;
        std::string lastProject;
        std::string recent;
        QImage window;
    } seen;
    setStartupObserver([&seen](TarnApplication& app) {
        QTimer::singleShot(0, &app, [&seen, &app] {
            windowtest::answerEveryPopupOfTheRun(app);
            seen.loaded = test::waitFor(
                [&app] { return programDesignObjects(app) > 0 && !app.projectLoader().isLoading(); }, 60000);
            windowtest::waitUntilIdle(app);
            windowtest::settleWindow(*app.view());
            ApplicationView& view = *app.view();
            seen.projectName = app.projectName();
            if (QQuickItem* name = view.findQmlItem(QStringLiteral("statusLineProjectName"), nullptr))
                seen.statusBarName = name->property("text").toString();
            app.services().designProject().for_each_child([&seen](ProjectObject* child) {
                seen.objects.push_back(child->name());
                const auto& mesh = child->mesh();
                if (mesh != nullptr && mesh->graph() != nullptr)
                    seen.faces += mesh->graph()->n_faces();
            });
            if (PrinterObject* tray = app.services().prepareProject().defaultPrinter())
                tray->for_each_child([&seen](ProjectObject* child) {
                    if (child->objectType() == ProjectObjectType::Reference)
                        ++seen.references;
                });
            seen.lastProject = app.lastProjectPath();
            if (!app.recentFiles().items().empty())
                seen.recent = app.recentFiles().items().front();
            seen.window = view.grabWindow();
            test::saveScreenshot(seen.window, "app/app-project-opened.png");
            app.onCloseClicked();
        });
    });
    QByteArray program("MarlowPro");
    QByteArray argument = project.toUtf8();
    char* argv[] = {program.data(), argument.data(), nullptr};
    const int status = windowtest::runProgramAlone(2, argv);
    setStartupObserver(nullptr);

    EXPECT_EQ(status, 0);
    EXPECT_TRUE(seen.loaded);
    EXPECT_EQ(seen.projectName, QStringLiteral("bracket")) << "the named project, not the remembered one";
    EXPECT_EQ(seen.statusBarName, QStringLiteral("bracket"));
    EXPECT_EQ(seen.objects, std::vector<std::string>{"box"});
    EXPECT_EQ(seen.faces, 12u) << "the object's mesh came with it";
    EXPECT_EQ(seen.references, 1u) << "its reference on the default tray";
    EXPECT_EQ(seen.lastProject, project.toStdString());
    EXPECT_EQ(seen.recent, project.toStdString());
    ASSERT_FALSE(seen.window.isNull());
    EXPECT_GT(test::distinctColours(seen.window), 4);
}

} // namespace
} // namespace tarn::app
