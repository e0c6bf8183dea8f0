#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <variant>
#include <string>
#include <vector>

#include <QElapsedTimer>
#include <QMetaObject>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include "app/AppTestSupport.h"
#include "app/Program.h"
#include "app/WindowTestSupport.h"
#include "app/QTarnApplication.h"
#include "tarnAppCore/application/PrinterInterfaceModel.h"
#include "tarnAppCore/application/StartupRegistrations.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "core/log.h"
#include "mesh/PrimitiveFactory.h"
#include "render/scene/meshes/GraphMesh.h"
#include "slicer/areas/FunctionAreaProcessor.h"
#include "slicer/driver/SlicerImpl.h"
#include "slicer/gcode/GCodeBuilder.h"
#include "slicer/overrides/SlicerEventConditions.h"
#include "slicer/overrides/SlicerParamsOverride.h"
#include "slicer/parameters/PrinterCommandProcessor.h"
#include "tarnAppCore/bindings/TarnBinding.h"
#include "tarnAppCore/gcodePreview/GCodeHandler.h"
#include "tarnAppCore/settings/GeneralSettings.h"
#include "slicer/machine/FdmPrinter.h"
#include "slicer/printer/PrinterCommands.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/SequenceIdHandler.h"
#include "tarnAppCore/project/GCodePrinterHandler.h"
#include "tarnAppCore/project/GCodeProject.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/ManuHelper.h"
#include "tarnAppCore/project/PageType.h"
#include "tarnAppCore/project/ProjectObjectReference.h"
#include "tarnAppCore/project/ProjectOperations.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/project/UndoEngine.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/tasks/AsyncTaskManager.h"
#include "tarnAppCore/tasks/AsyncTaskProgressBar.h"
#include "tarnAppCore/tasks/MessagePopupModel.h"
#include "tarnAppCore/trays/PrinterObject.h"

namespace tarn::app {
namespace {

// The application with a new project on the prepare page for every test; the trays are made by
// the tests.
class SliceCommand : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        test::prepareProgram();
        app = new TarnApplication(test::testApplication());
        // The window's progress popup reports itself visible as it opens; without a window each
        // slice would first wait for the popup's time-out.
        AsyncTaskProgressBar& popup = app->asyncTaskManager().progressBar();
        QObject::connect(&popup, &AsyncTaskProgressBar::showProgressChanged, &popup, [&popup](bool shown) {
            if (shown)
                popup.onPopupBecameVisible();
        });
    }
    static void TearDownTestSuite()
    {
        delete app;
        app = nullptr;
    }

    void SetUp() override
    {
        // A log of an earlier test may have ended without a successor.
        if (spdlog::default_logger_raw() == nullptr) {
            const char* argv[] = {"tarn_app_tests"};
            log::init(1, argv);
        }
        app->newProject("Default Project");
        app->setActivePage(PageType::Prepare);
        popupAnswers.clear();
        popupTitles.clear();
        popupMessages.clear();
        uncheckRemember = false;
        answering = QObject::connect(&app->messagePopup(), &ModalPopupBase::showPopupChanged, app, [this](bool shown) {
            if (!shown)
                return;
            popupTitles.push_back(app->messagePopup().params().title());
            popupMessages.push_back(app->messagePopup().params().message());
            const int answer = popupAnswers.empty() ? 0 : popupAnswers.front();
            if (!popupAnswers.empty())
                popupAnswers.erase(popupAnswers.begin());
            const bool uncheck = uncheckRemember;
            QTimer::singleShot(0, app, [answer, uncheck] {
                if (uncheck)
                    app->messagePopup().setCheckBoxChecked(false);
                app->messagePopup().setReturnCode(answer);
                app->messagePopup().onClosed();
            });
        });
    }
    void TearDown() override
    {
        // A slice still running is stopped before the project goes.
        if (sliceRunning())
            app->asyncTaskManager().progressBar().cancelTask();
        test::waitFor([] { return app->asyncTaskManager().findTask(TarnApplication::SliceTaskName) == nullptr; }, 60000);
        QObject::disconnect(answering);
        app->services().undoEngine().clear();
    }

    static PrepareProject& prepare() { return app->services().prepareProject(); }
    static GCodePrinterHandler& gcodePrinters() { return app->services().gcodeProject().printerHandler(); }
    static bool sliceRunning() { return app->asyncTaskManager().findTask(TarnApplication::SliceTaskName) != nullptr; }
    static bool waitForSliceEnd() { return test::waitFor([] { return !sliceRunning(); }, 180000); }
    // The slice's warnings come once it has ended.
    bool waitForWarning()
    {
        return test::waitFor([this] { return !popupMessages.empty() && !app->messagePopup().showPopup(); }, 10000);
    }

    // A cube of the edge standing in the middle of the tray's bed.
    static ProjectObject* addCube(PrinterObject& tray, const std::string& name, float edge = 10.0f)
    {
        auto* object = new ProjectObject();
        object->setName(name);
        object->setRole("Contour");
        object->setMesh(std::make_shared<_3d::GraphMesh<float>>(
            std::move(*PrimitiveFactory<float>::createCuboid(edge, edge, edge))));
        // Relative to the tray, whose child it becomes; its bed is the tray's plane y = 0.
        const AABBox3T<float> volume = tray.printableVolume();
        const glm::vec3 centre = (volume.min + volume.max) * 0.5f;
        object->transform().setTranslation(glm::vec3(centre.x, edge / 2.0f, centre.z));
        object->setParent(&tray);
        return object;
    }

    static std::string gcodeText(const PrinterData& record)
    {
        slicer::GCodeBuilder builder;
        return builder.build(*record.commands);
    }

    static TarnApplication* app;
    std::vector<int> popupAnswers;
    std::vector<QString> popupTitles;
    std::vector<QString> popupMessages;
    QMetaObject::Connection answering;
    bool uncheckRemember = false;
};

TarnApplication* SliceCommand::app = nullptr;

// One tray: the window stays live while it slices, the progress rises to the end with the tray and
// stage in the popup's message (the tray's name as written: the popup shows markup), and the G-code
// page ends up holding the tray's G-code, shown.
TEST_F(SliceCommand, SlicesATrayWhileTheWindowStaysLiveAndShowsItsGCode)
{
    PrinterObject& tray = *prepare().defaultPrinter();
    struct KeptName {
        PrinterObject& tray;
        const std::string name;
        ~KeptName() { tray.setName(name); }
    } kept{tray, tray.name()};
    tray.setName("Tray <b>#1</b>");
    addCube(tray, "Cube");
    ASSERT_TRUE(tray.objectsOutsidePrintableVolume().empty());

    AsyncTaskProgressBar& popup = app->asyncTaskManager().progressBar();
    std::vector<double> progress;
    QStringList messages;
    QObject context;
    QObject::connect(&popup, &AsyncTaskProgressBar::progressValueChanged, &context,
                     [&progress](double value) { progress.push_back(value); });
    QObject::connect(&popup, &AsyncTaskProgressBar::messageChanged, &context,
                     [&messages](const QString& message) { messages << message; });
    QElapsedTimer clock;
    qint64 last = -1;
    qint64 longestGap = 0;
    QTimer ticker;
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, &context, [&] {
        const qint64 now = clock.elapsed();
        if (last >= 0)
            longestGap = std::max(longestGap, now - last);
        last = now;
    });
    int finished = 0;
    QObject::connect(app, &TarnApplication::sliceFinished, &context, [&finished] { ++finished; });

    Q_EMIT app->signalSlice(false);
    ASSERT_TRUE(test::waitFor([] { return sliceRunning(); }, 10000));
    clock.start();
    ticker.start();
    ASSERT_TRUE(waitForSliceEnd());
    ticker.stop();
    test::waitFor([] { return app->activePage() == PageType::GCode; }, 5000);

    // The 100 ms target is the benchmark's (release build, no other load); here, in the sanitizer
    // build on a shared machine, the bound catches the GUI thread held for a piece of the slice.
    EXPECT_LT(longestGap, 500) << "the GUI thread stalled";
    ASSERT_FALSE(progress.empty());
    EXPECT_DOUBLE_EQ(*std::max_element(progress.begin(), progress.end()), 1.0);
    const QRegularExpression shown(QStringLiteral("^Slicing on Tray &lt;b&gt;#1&lt;/b&gt;\\.\\.\\. \\(.+\\)$"));
    EXPECT_TRUE(messages.filter(shown).size() > 0) << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(app->activePage(), PageType::GCode);
    ASSERT_EQ(gcodePrinters().size(), 1u);
    const PrinterData* record = gcodePrinters().activePrinter();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->preparePrinter, &tray);
    EXPECT_TRUE(record->hasGCode());
    EXPECT_GT(record->commands->layerTransitionsCount(), 10u);
    EXPECT_FALSE(tray.autoPacking());
    EXPECT_FALSE(tray.autoDrop());
    EXPECT_EQ(tray.printerSettingName(), app->settings().printers.getActSettingName());
    EXPECT_TRUE(popupTitles.empty()) << "nothing was asked";
}

// A second request while a slice runs does nothing; without trays the task ends at once, finished,
// and the G-code page is shown.
// The worker reads only what was copied for it: moving one object and deleting another while the
// tray is being sliced changes nothing of the slice, and the result is handed over whole.
TEST_F(SliceCommand, EditsAndDeletionsDuringASliceLeaveItsResultWhole)
{
    PrinterObject& tray = *prepare().defaultPrinter();
    ProjectObject* moved = addCube(tray, "Moved");
    ProjectObject* deleted = addCube(tray, "Deleted", 6.0f);

    AsyncTaskProgressBar& popup = app->asyncTaskManager().progressBar();
    QObject context;
    int edits = 0;
    QObject::connect(&popup, &AsyncTaskProgressBar::progressValueChanged, &context, [&](double value) {
        if (edits > 0 || !(value > 0.0))
            return;
        ++edits;
        moved->transform().setTranslation(moved->transform().translation() + glm::vec3(5.0f, 0.0f, 0.0f));
        delete deleted;
    });

    Q_EMIT app->signalSlice(false);
    ASSERT_TRUE(test::waitFor([] { return sliceRunning(); }, 10000));
    ASSERT_TRUE(waitForSliceEnd());
    EXPECT_EQ(edits, 1);
    ASSERT_EQ(gcodePrinters().size(), 1u);
    const PrinterData* record = gcodePrinters().activePrinter();
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->hasGCode());
    EXPECT_GT(record->commands->layerTransitionsCount(), 10u);
}

TEST_F(SliceCommand, ASecondRequestDoesNothingAndNoTraysTellTheUser)
{
    addCube(*prepare().defaultPrinter(), "Cube");
    app->slice(false);
    ASSERT_TRUE(sliceRunning());
    AsyncTask<void>* running = app->asyncTaskManager().findTask(TarnApplication::SliceTaskName);
    app->slice(false);
    EXPECT_EQ(app->asyncTaskManager().findTask(TarnApplication::SliceTaskName), running);
    ASSERT_TRUE(waitForSliceEnd());

    delete prepare().defaultPrinter();
    ASSERT_TRUE(prepare().printers().empty());
    app->setActivePage(PageType::Prepare);
    int finished = 0;
    QObject context;
    QObject::connect(app, &TarnApplication::sliceFinished, &context, [&finished] { ++finished; });
    popupTitles.clear();
    // Nothing to slice: the user is told so, no slice starts and the page stays.
    app->slice(false);
    EXPECT_FALSE(sliceRunning());
    // Once the user has been told and the program is idle, with what it queued meanwhile handled,
    // no slice can end and no page change come any more.
    ASSERT_TRUE(test::waitFor([] { return !app->messagePopup().showPopup(); }, 10000)) << "the message is answered";
    windowtest::waitUntilIdle(*app);
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(app->activePage(), PageType::Prepare);
    EXPECT_EQ(popupTitles, std::vector<QString>{QStringLiteral("NOTHING TO SLICE")});
    EXPECT_EQ(gcodePrinters().size(), 1u) << "the G-code page keeps what the last slice gave it";
}

// Three trays, cancelled while the second slices: the first tray's G-code stays, the others get
// none and the page does not change.
TEST_F(SliceCommand, ACancelDuringTheSecondTrayKeepsTheFirstAndStaysOnThePage)
{
    addCube(*prepare().defaultPrinter(), "Cube 1");
    addCube(*prepare().createNewTray(true, false, false), "Cube 2");
    addCube(*prepare().createNewTray(true, false, false), "Cube 3");
    const DynamicArray<PrinterObject*> trays = prepare().printers();
    ASSERT_EQ(trays.size(), 3u);

    AsyncTaskProgressBar& popup = app->asyncTaskManager().progressBar();
    QObject context;
    QStringList messages;
    bool cancelled = false;
    QObject::connect(&popup, &AsyncTaskProgressBar::messageChanged, &context,
                     [&popup, &messages, &cancelled](const QString& message) {
                         messages << message;
                         if (message.startsWith(QStringLiteral("Slicing on Tray #2")) && !cancelled) {
                             cancelled = true;
                             popup.cancelTask();
                         }
                     });
    test::AllLinesLog log;
    app->slice(false);
    ASSERT_TRUE(waitForSliceEnd());

    EXPECT_GE(log.find("Slice task ended: cancelled"), 0);
    EXPECT_EQ(app->activePage(), PageType::Prepare);
    EXPECT_EQ(log.find("Slicing started on printer: 'Tray #3'"), -1)
        << "a tray after the cancel was sliced: " << messages.join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(gcodePrinters().size(), 3u);
    EXPECT_TRUE(gcodePrinters().printerByPreparePrinter(*trays[0])->hasGCode());
    EXPECT_FALSE(gcodePrinters().printerByPreparePrinter(*trays[1])->hasGCode());
    EXPECT_FALSE(gcodePrinters().printerByPreparePrinter(*trays[2])->hasGCode());
}

// A cancel between two trays (here while the first hands its result over) slices no further tray;
// the tray whose result was handed over keeps it.
TEST_F(SliceCommand, ACancelBetweenTraysSlicesNoFurtherTray)
{
    addCube(*prepare().defaultPrinter(), "Cube 1");
    addCube(*prepare().createNewTray(true, false, false), "Cube 2");
    const DynamicArray<PrinterObject*> trays = prepare().printers();
    QObject context;
    QObject::connect(app, &TarnApplication::sliceTaskFinished, &context,
                     [](PrinterObject&, slicer::FdmPrinter<float>&, slicer::PrinterCommands&) {
                         app->asyncTaskManager().progressBar().cancelTask();
                     },
                     Qt::BlockingQueuedConnection);
    test::AllLinesLog log;
    app->slice(false);
    ASSERT_TRUE(waitForSliceEnd());

    EXPECT_GE(log.find("Slice task ended: cancelled"), 0);
    EXPECT_EQ(log.find("Slicing started on printer: 'Tray #2'"), -1);
    EXPECT_EQ(app->activePage(), PageType::Prepare);
    EXPECT_TRUE(gcodePrinters().printerByPreparePrinter(*trays[0])->hasGCode());
}

// A post-processor of the printer commands that, the first time it is handed a node, has the
// progress popup's Cancel pressed on the GUI thread and waits for it: the cancel then lands while the
// printer-command stage runs, whatever the machine's speed. Its copies share the count of calls.
struct CancellingCommandProcessor : slicer::PrinterCommandProcessor {
    std::shared_ptr<std::atomic<int>> calls = std::make_shared<std::atomic<int>>(0);
    TarnApplication* application = nullptr;

    void processNode(slicer::PrinterCommands&) override
    {
        if (calls->fetch_add(1) != 0)
            return;
        TarnApplication* target = application;
        QMetaObject::invokeMethod(
            target, [target] { target->asyncTaskManager().progressBar().cancelTask(); },
            Qt::BlockingQueuedConnection);
    }
    slicer::PrinterCommandProcessor* clone() const override { return new CancellingCommandProcessor(*this); }
    TARN_PROPERTIES_WITH_BASE(CancellingCommandProcessor, slicer::PrinterCommandProcessor)
};

// A cancel while the printer commands are made lets that stage finish, and the tray still counts as
// cancelled: no G-code is handed over, the run ends cancelled and the page does not change.
TEST_F(SliceCommand, ACancelDuringThePrinterCommandsCountsTheTrayAsCancelled)
{
    PrinterObject& tray = *prepare().defaultPrinter();
    addCube(tray, "Cube");
    auto& processors = app->slicerSettingParams().paramsHandler.baseParameters().printerCommandProcessors.items;
    auto* canceller = new CancellingCommandProcessor();
    canceller->application = app;
    processors.push_back(canceller);
    const std::shared_ptr<std::atomic<int>> calls = canceller->calls;

    QObject context;
    int handedOver = 0;
    int finished = 0;
    QObject::connect(app, &TarnApplication::sliceTaskFinished, &context,
                     [&handedOver](PrinterObject&, slicer::FdmPrinter<float>&, slicer::PrinterCommands&) { ++handedOver; },
                     Qt::BlockingQueuedConnection);
    QObject::connect(app, &TarnApplication::sliceFinished, &context, [&finished] { ++finished; });
    test::AllLinesLog log;
    app->slice(false);
    const bool ended = waitForSliceEnd();
    processors.pop_back();
    delete canceller;
    ASSERT_TRUE(ended);

    EXPECT_GT(calls->load(), 1) << "the printer-command stage did not run to its end after the cancel";
    EXPECT_GE(log.find("Slice task ended: cancelled"), 0);
    EXPECT_EQ(handedOver, 0);
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(app->activePage(), PageType::Prepare);
    const PrinterData* record = gcodePrinters().printerByPreparePrinter(tray);
    EXPECT_TRUE(record == nullptr || !record->hasGCode());
}

// Heads the printer lacks are listed as "<tray>: <object> - head#<n>", names as written (the
// message is markup); "No" ends the command with nothing created, "Yes" slices.
TEST_F(SliceCommand, TheHeadCheckListsMissingHeadsAndNoCreatesNothing)
{
    const std::size_t heads = app->settings().printers.getActSetting().headCount();
    PrinterObject& tray = *prepare().defaultPrinter();
    addCube(tray, "Fine")->setHead(-1);
    addCube(tray, "Lost <b>&</b>")->setHead(static_cast<int>(heads));

    popupAnswers = {1};
    app->slice(false);
    EXPECT_FALSE(sliceRunning());
    ASSERT_EQ(popupTitles.size(), 1u);
    EXPECT_EQ(popupTitles[0], QStringLiteral("WARNING!"));
    const QString line = QStringLiteral("Tray #1: Lost &lt;b&gt;&amp;&lt;/b&gt; - head#%1<br>").arg(heads + 1);
    EXPECT_TRUE(popupMessages[0].endsWith(QStringLiteral("The following models are affected:<br>") + line))
        << popupMessages[0].toStdString();
    EXPECT_FALSE(popupMessages[0].contains(QStringLiteral("Fine")));
    // The trays' G-code printers follow the prepare page from the project's creation on; the
    // refused slice gives none of them G-code.
    for (std::size_t i = 0; i < gcodePrinters().size(); ++i)
        EXPECT_FALSE(gcodePrinters().at(i).hasGCode()) << "nothing is created";

    popupAnswers = {-1};
    app->slice(false);
    EXPECT_FALSE(sliceRunning());
}

// A model deleted from the tray on the prepare page stays there only as a removed reference, which
// the slice leaves out: the head check lists only the models on the tray, slices without asking
// when only the deleted one is beyond the heads, and a tray whose models are all deleted has
// nothing to slice.
TEST_F(SliceCommand, TheHeadCheckLeavesOutAModelDeletedFromTheTray)
{
    const int missingHead = static_cast<int>(app->settings().printers.getActSetting().headCount());
    ProjectOperations& operations = app->services().projectOperations();
    DesignProject& design = app->services().designProject();
    const auto designCube = [&](const std::string& name) {
        auto* object = new ProjectObject();
        object->setName(name);
        object->setRole("Contour");
        object->setMesh(std::make_shared<_3d::GraphMesh<float>>(std::move(*PrimitiveFactory<float>::createCuboid(10.0f, 10.0f, 10.0f))));
        operations.addObjects(ProjectObjectSet{object}, &design, true);
        return object;
    };
    ProjectObject* kept = designCube("Kept");
    ProjectObject* deleted = designCube("Deleted");
    PrinterObject& tray = *prepare().defaultPrinter();
    const auto referenceOn = [&tray](const ProjectObject& object) -> ProjectObjectReference* {
        const auto found = ManuHelper::findAllReferencesTo(tray, object);
        return found.size() == 1 ? found[0] : nullptr;
    };
    ProjectObjectReference* keptReference = referenceOn(*kept);
    ProjectObjectReference* deletedReference = referenceOn(*deleted);
    ASSERT_NE(keptReference, nullptr);
    ASSERT_NE(deletedReference, nullptr);
    keptReference->setHead(missingHead);
    deletedReference->setHead(missingHead);
    operations.removeObjects(ProjectObjectSet{deletedReference});
    ASSERT_TRUE(deletedReference->hasRemovedFlag());

    popupAnswers = {1};
    app->slice(false);
    EXPECT_FALSE(sliceRunning());
    ASSERT_EQ(popupTitles.size(), 1u);
    EXPECT_TRUE(popupMessages[0].endsWith(QStringLiteral("The following models are affected:<br>Tray #1: ") +
                                          QString::fromStdString(keptReference->name()) +
                                          QStringLiteral(" - head#%1<br>").arg(missingHead + 1)))
        << popupMessages[0].toStdString();
    EXPECT_FALSE(popupMessages[0].contains(QString::fromStdString(deletedReference->name())))
        << popupMessages[0].toStdString();

    // The kept model on a head the printer has: nothing on the tray is beyond the heads.
    keptReference->setHead(0);
    popupTitles.clear();
    app->slice(false);
    EXPECT_TRUE(popupTitles.empty()) << popupTitles.size() << " questions, the first: "
                                     << (popupMessages.empty() ? std::string() : popupMessages.back().toStdString());
    EXPECT_TRUE(waitForSliceEnd());

    // Both deleted: the tray holds no model to slice. The slice showed the G-code page.
    app->setActivePage(PageType::Prepare);
    operations.removeObjects(ProjectObjectSet{keptReference});
    ASSERT_TRUE(keptReference->hasRemovedFlag());
    app->slice(false);
    EXPECT_FALSE(sliceRunning());
    ASSERT_EQ(popupTitles.size(), 1u);
    EXPECT_EQ(popupTitles[0], QStringLiteral("NOTHING TO SLICE"));
}

// A tray with an object beyond its bed is named (as written) and not sliced; the other trays slice.
TEST_F(SliceCommand, ATrayWithAnObjectBeyondItsBedIsNamedAndNotSliced)
{
    PrinterObject& outside = *prepare().defaultPrinter();
    ProjectObject* far = addCube(outside, "Far <i>Cube</i>");
    const AABBox3T<float> volume = outside.printableVolume();
    far->transform().setTranslation(glm::vec3(volume.max.x + 50.0f, 5.0f, (volume.min.z + volume.max.z) / 2));
    ASSERT_FALSE(outside.objectsOutsidePrintableVolume().empty());
    PrinterObject& inside = *prepare().createNewTray(true, false, false);
    addCube(inside, "Near Cube");

    app->slice(false);
    ASSERT_TRUE(waitForSliceEnd());
    ASSERT_TRUE(waitForWarning());
    ASSERT_EQ(popupMessages.size(), 1u);
    EXPECT_TRUE(popupMessages[0].contains(QStringLiteral("Far &lt;i&gt;Cube&lt;/i&gt;")));
    EXPECT_TRUE(popupMessages[0].contains(QStringLiteral("Tray #1")));
    EXPECT_FALSE(gcodePrinters().printerByPreparePrinter(outside)->hasGCode());
    EXPECT_TRUE(gcodePrinters().printerByPreparePrinter(inside)->hasGCode());
}

// A refused tray stays as it was and keeps nothing of an earlier slice: a cube beyond the bed of a
// new tray is refused, told, and leaves the tray packing and dropping as before and the page where
// it was; on the bed it slices; moved beyond the bed again, the refusal drops that G-code (nothing
// to show or export) and the tray's G-code page says it is not sliced; back on the bed it slices.
TEST_F(SliceCommand, ARefusedTrayStaysAsItWasAndKeepsNoEarlierGCode)
{
    PrinterObject& tray = *prepare().defaultPrinter();
    ProjectObject* cube = addCube(tray, "Cube");
    const glm::vec3 onTheBed = cube->transform().translation();
    const AABBox3T<float> volume = tray.printableVolume();
    const glm::vec3 beyondTheBed(volume.max.x + 50.0f, onTheBed.y, onTheBed.z);
    const bool packing = tray.autoPacking();
    const bool dropping = tray.autoDrop();
    const std::string printerName = tray.printerSettingName();
    ASSERT_TRUE(packing && dropping) << "a new tray packs and drops";
    int finished = 0;
    QObject context;
    QObject::connect(app, &TarnApplication::sliceFinished, &context, [&finished] { ++finished; });
    const auto slicedOnPrepare = [this] {
        popupMessages.clear();
        app->setActivePage(PageType::Prepare);
        app->slice(false);
        EXPECT_TRUE(waitForSliceEnd());
        windowtest::waitUntilIdle(*app);
    };
    const auto record = [&tray]() -> const PrinterData& { return *gcodePrinters().printerByPreparePrinter(tray); };

    cube->transform().setTranslation(beyondTheBed);
    slicedOnPrepare();
    ASSERT_TRUE(waitForWarning());
    EXPECT_TRUE(popupMessages[0].contains(QStringLiteral("Cube"))) << popupMessages[0].toStdString();
    EXPECT_EQ(tray.autoPacking(), packing) << "the refused slice switched the tray's packing";
    EXPECT_EQ(tray.autoDrop(), dropping) << "the refused slice switched the tray's dropping";
    EXPECT_EQ(tray.printerSettingName(), printerName);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(app->activePage(), PageType::Prepare) << "a slice that gave no G-code opened the G-code page";
    EXPECT_FALSE(record().hasGCode());

    cube->transform().setTranslation(onTheBed);
    slicedOnPrepare();
    ASSERT_TRUE(record().hasGCode());
    EXPECT_EQ(app->activePage(), PageType::GCode);
    EXPECT_FALSE(tray.autoPacking()) << "a tray sliced packs no more";
    EXPECT_TRUE(popupMessages.empty());

    cube->transform().setTranslation(beyondTheBed);
    slicedOnPrepare();
    ASSERT_TRUE(waitForWarning());
    EXPECT_TRUE(popupMessages[0].contains(QStringLiteral("Tray #1 is not sliced"))) << popupMessages[0].toStdString();
    EXPECT_FALSE(record().hasGCode()) << "the refused tray keeps the G-code of the earlier slice";
    EXPECT_EQ(record().gcode, nullptr);
    EXPECT_TRUE(record().gcodePrinter->childObjectsOfType(ProjectObjectType::Object, true).empty());
    EXPECT_EQ(record().gcodePrinter->gcodeNote(), PrinterObject::GCodeNote::NotSliced);
    EXPECT_FALSE(app->services().gcodeProject().handler().hasActiveGCode());
    EXPECT_FALSE(app->printerInterfaceModel().hasExportableGCode());
    EXPECT_EQ(app->activePage(), PageType::Prepare);

    cube->transform().setTranslation(onTheBed);
    slicedOnPrepare();
    EXPECT_TRUE(record().hasGCode());
    EXPECT_EQ(record().gcodePrinter->gcodeNote(), PrinterObject::GCodeNote::None);
}

// The trays after a refused one are sliced without waiting for an answer: the warnings of all the
// trays not sliced come together once every tray is done, in one message, and the page shows the
// tray that has G-code.
TEST_F(SliceCommand, TheWarningsOfRefusedTraysComeTogetherAfterTheRun)
{
    PrinterObject& beyond = *prepare().defaultPrinter();
    ProjectObject* far = addCube(beyond, "Far Cube");
    const AABBox3T<float> volume = beyond.printableVolume();
    far->transform().setTranslation(glm::vec3(volume.max.x + 50.0f, 5.0f, (volume.min.z + volume.max.z) / 2));
    PrinterObject& printing = *prepare().createNewTray(true, false, false);
    addCube(printing, "Near Cube");
    PrinterObject& lacking = *prepare().createNewTray(true, false, false);
    addCube(lacking, "Lost Cube")->setStrategy("Gone strategy");
    ASSERT_EQ(prepare().printers().size(), 3u);

    std::vector<bool> printedWhenTold;
    std::vector<bool> runningWhenTold;
    QObject context;
    QObject::connect(&app->messagePopup(), &ModalPopupBase::showPopupChanged, &context, [&](bool shown) {
        if (!shown)
            return;
        const PrinterData* record = gcodePrinters().printerByPreparePrinter(printing);
        printedWhenTold.push_back(record != nullptr && record->hasGCode());
        runningWhenTold.push_back(sliceRunning());
    });
    app->slice(false);
    ASSERT_TRUE(waitForSliceEnd());
    ASSERT_TRUE(waitForWarning());
    windowtest::waitUntilIdle(*app);

    EXPECT_EQ(popupTitles.size(), 1u) << "one message for both trays";
    ASSERT_FALSE(popupMessages.empty());
    EXPECT_TRUE(popupMessages[0].contains(QStringLiteral("Far Cube")) && popupMessages[0].contains(QStringLiteral("Lost Cube")))
        << popupMessages[0].toStdString();
    EXPECT_EQ(printedWhenTold, std::vector<bool>{true}) << "a tray waited for the warning of the one before";
    EXPECT_EQ(runningWhenTold, std::vector<bool>{false});
    EXPECT_FALSE(gcodePrinters().printerByPreparePrinter(beyond)->hasGCode());
    EXPECT_FALSE(gcodePrinters().printerByPreparePrinter(lacking)->hasGCode());
    EXPECT_EQ(app->activePage(), PageType::GCode);
    EXPECT_EQ(gcodePrinters().activePreparePrinter(), &printing);
}

// A tray with a model whose strategy the active slicer setting lacks is not sliced (the model would
// print the factory values): the warning names each such model once with its strategy (as written,
// the popup shows markup) and the setting; another tray slices, its models on the setting's own
// strategy or, without one, on the current strategy.
TEST_F(SliceCommand, ATrayWithAModelOnAStrategyTheSettingLacksIsNamedAndNotSliced)
{
    ASSERT_EQ(app->services().sequenceIdHandler().strategyByName("Gone <b>strategy</b>"), nullptr);
    PrinterObject& lacking = *prepare().defaultPrinter();
    addCube(lacking, "Lost Cube")->setStrategy("Gone <b>strategy</b>");
    addCube(lacking, "Kept Cube")->setStrategy("Easy");
    PrinterObject& sound = *prepare().createNewTray(true, false, false);
    addCube(sound, "Own Cube")->setStrategy("Easy");
    addCube(sound, "Plain Cube");

    app->slice(false);
    ASSERT_TRUE(waitForSliceEnd());
    ASSERT_TRUE(waitForWarning());
    ASSERT_EQ(popupMessages.size(), 1u);
    const QString& message = popupMessages[0];
    EXPECT_TRUE(message.contains(QStringLiteral("Lost Cube: \u201CGone &lt;b&gt;strategy&lt;/b&gt;\u201D")))
        << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral("Kept Cube"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("Tray #1"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QString::fromStdString(app->settings().actSetting(AppSettingType::Slicer))))
        << message.toStdString();
    EXPECT_EQ(message.count(QStringLiteral("Lost Cube")), 1) << message.toStdString();
    EXPECT_FALSE(gcodePrinters().printerByPreparePrinter(lacking)->hasGCode());
    EXPECT_TRUE(gcodePrinters().printerByPreparePrinter(sound)->hasGCode());
}

// A tray emptied since the last slice is not sliced again: it drops the G-code and the objects that
// slice gave it, says it has nothing to print, and the page shows the tray that has G-code; a cube
// put back gives it G-code and takes the note away.
TEST_F(SliceCommand, ATrayEmptiedSinceTheLastSliceLosesItsGCode)
{
    PrinterObject& first = *prepare().defaultPrinter();
    ProjectObject* cube = addCube(first, "Cube 1");
    PrinterObject& second = *prepare().createNewTray(true, false, false);
    addCube(second, "Cube 2");
    const auto objectsOf = [](const PrinterData& record) {
        return record.gcodePrinter->childObjectsOfType(ProjectObjectType::Object, true).size();
    };
    app->slice(false);
    ASSERT_TRUE(waitForSliceEnd());
    ASSERT_TRUE(gcodePrinters().printerByPreparePrinter(first)->hasGCode());
    ASSERT_GT(objectsOf(*gcodePrinters().printerByPreparePrinter(first)), 0u);

    delete cube;
    app->setActivePage(PageType::Prepare);
    test::AllLinesLog log;
    app->slice(false);
    ASSERT_TRUE(waitForSliceEnd());
    const PrinterData& emptied = *gcodePrinters().printerByPreparePrinter(first);
    EXPECT_FALSE(emptied.hasGCode());
    EXPECT_EQ(emptied.gcode, nullptr);
    EXPECT_EQ(objectsOf(emptied), 0u);
    EXPECT_TRUE(emptied.gcodePrinter->nothingToPrint());
    EXPECT_GE(log.find("Tray 'Tray #1' is not sliced: it holds nothing to print"), 0);
    EXPECT_TRUE(gcodePrinters().printerByPreparePrinter(second)->hasGCode());
    EXPECT_FALSE(gcodePrinters().printerByPreparePrinter(second)->gcodePrinter->nothingToPrint());
    ASSERT_TRUE(test::waitFor([] { return app->activePage() == PageType::GCode; }, 5000));
    EXPECT_EQ(gcodePrinters().activePreparePrinter(), &second);

    addCube(first, "Cube 3");
    app->setActivePage(PageType::Prepare);
    app->slice(false);
    ASSERT_TRUE(waitForSliceEnd());
    EXPECT_TRUE(gcodePrinters().printerByPreparePrinter(first)->hasGCode());
    EXPECT_FALSE(gcodePrinters().printerByPreparePrinter(first)->gcodePrinter->nothingToPrint());
}

// A configuration that throws ends the task failed with the slice's message, and the user sees it:
// here the remembered answer of the sequence count check holds a number.
TEST_F(SliceCommand, AFailedConfigurationEndsFailedAndIsShown)
{
    PrinterObject& tray = *prepare().defaultPrinter();
    addCube(tray, "Cube");
    ProjectObject* left = addCube(tray, "Support A", 4.0f);
    ProjectObject* right = addCube(tray, "Support B", 4.0f);
    left->setRole("Support");
    right->setRole("Support");
    left->transform().setTranslation(left->transform().translation() + glm::vec3(-20.0f, 0.0f, 0.0f));
    right->transform().setTranslation(right->transform().translation() + glm::vec3(20.0f, 0.0f, 0.0f));
    GeneralSettings& general = app->generalSettings();
    const int limit = general.maxAsynchronousProcesses();
    general.setMaxAsynchronousProcesses(1);
    general.items()["AsynchronousProcesses.UseMaxCountSupport"] = 5;

    test::AllLinesLog log;
    app->slice(false);
    ASSERT_TRUE(waitForSliceEnd());
    test::waitFor([this] { return !popupTitles.empty(); }, 5000);
    general.setMaxAsynchronousProcesses(limit);
    general.erase("AsynchronousProcesses.UseMaxCountSupport");

    const int failed = log.find("Task named Slice async task failed at");
    ASSERT_GE(failed, 0);
    EXPECT_NE(log.lines()[static_cast<std::size_t>(failed)].find(
                  "Unexpected exception during slice: The general settings item "
                  "AsynchronousProcesses.UseMaxCountSupport does not hold a truth value."),
              std::string::npos);
    EXPECT_GE(log.find("Slice task ended: failed"), 0);
    ASSERT_EQ(popupMessages.size(), 1u);
    EXPECT_TRUE(popupMessages[0].startsWith(QStringLiteral("Unexpected exception during slice: ")))
        << popupMessages[0].toStdString();
    EXPECT_EQ(app->activePage(), PageType::Prepare);
}

// The slice lets go of its meshes once it has cut the layers: the support parts it split off (its
// own) and its shares of the tray's meshes. No later stage reads them (a sanitizer reports a read
// of a freed part), the objects keep their meshes, and a second slice gives the same G-code.
TEST_F(SliceCommand, ASliceLetsGoOfItsMeshesOnceItsLayersAreCut)
{
    PrinterObject& tray = *prepare().defaultPrinter();
    ProjectObject* cube = addCube(tray, "Cube");
    ProjectObject* support = addCube(tray, "Support", 4.0f);
    support->setRole("Support");
    support->transform().setTranslation(support->transform().translation() + glm::vec3(-20.0f, 0.0f, 0.0f));
    ProjectObject* modifier = addCube(tray, "Modifier", 6.0f);
    modifier->setRole("Modifier");
    const auto sliced = [&tray] {
        app->setActivePage(PageType::Prepare);
        app->slice(false);
        EXPECT_TRUE(waitForSliceEnd());
        const PrinterData* record = gcodePrinters().printerByPreparePrinter(tray);
        return record != nullptr && record->hasGCode() ? gcodeText(*record) : std::string();
    };
    const std::string first = sliced();
    ASSERT_GT(first.size(), 1000u);
    EXPECT_TRUE(sliced() == first) << "a second slice of the same tray differs";
    for (const ProjectObject* object : {cube, support, modifier}) {
        ASSERT_NE(object->mesh(), nullptr) << object->name();
        EXPECT_EQ(object->mesh()->graph()->n_faces(), 12u) << object->name();
    }
}

// Slicing the same tray twice in one run gives the same G-code, with the factory strategy and with
// fuzzy skin switched on.
TEST_F(SliceCommand, SlicingATrayTwiceGivesTheSameGCode)
{
    PrinterObject& tray = *prepare().defaultPrinter();
    addCube(tray, "Cube");
    const auto sliced = [&tray] {
        app->setActivePage(PageType::Prepare);
        app->slice(false);
        EXPECT_TRUE(waitForSliceEnd());
        return gcodeText(*gcodePrinters().printerByPreparePrinter(tray));
    };
    const std::string plain = sliced();
    ASSERT_GT(plain.size(), 1000u);
    EXPECT_TRUE(sliced() == plain) << "a second slice of the same tray differs";

    auto& processors = app->slicerSettingParams().paramsHandler.baseParameters().areaGenerationParams.processors.items;
    auto* fuzzy = new slicer::FuzzyFunctionAreaProcessor<float>();
    fuzzy->ValueOffset = -0.15f;
    fuzzy->ValueScale = 0.3f;
    processors.push_back(fuzzy);
    const std::string first = sliced();
    const std::string second = sliced();
    processors.pop_back();
    delete fuzzy;
    EXPECT_NE(first, plain) << "the fuzzy skin changed nothing";
    EXPECT_TRUE(first == second) << "a second slice with fuzzy skin differs";
}

// The sequence count check, called on the GUI thread as the slice worker calls it, on a slicer
// holding the meshes and overrides of each case.
class SequenceCountCheck : public SliceCommand {
protected:
    using Slicer = slicer::SlicerImpl<slicer::FdmPrinter<float>>;

    void SetUp() override
    {
        SliceCommand::SetUp();
        GeneralSettings& general = app->generalSettings();
        savedLimit = general.maxAsynchronousProcesses();
        general.setMaxAsynchronousProcesses(5);
        general.setAskAsynchronousProcessesSupport(true);
        general.setAskAsynchronousProcessesContour(true);
        general.erase(SupportKey);
        general.erase(ContourKey);
    }
    void TearDown() override
    {
        GeneralSettings& general = app->generalSettings();
        general.setMaxAsynchronousProcesses(savedLimit);
        general.setAskAsynchronousProcessesSupport(true);
        general.setAskAsynchronousProcessesContour(true);
        general.erase(SupportKey);
        general.erase(ContourKey);
        SliceCommand::TearDown();
    }

    // A slicer whose strategy ("S", one the user made, unless named) holds the counts of support and
    // contour meshes.
    static std::unique_ptr<Slicer> slicerWith(int supports, int contours,
                                              const slicer::SlicerParamsHandler<slicer::FdmPrinter<float>>& handler = {},
                                              const std::string& strategy = "S")
    {
        auto slicer = std::make_unique<Slicer>();
        slicer->setParams(handler);
        auto& meshes = slicer->sliceMeshes()[strategy];
        for (int i = 0; i < supports; ++i)
            meshes.push_back(slicer::SliceMesh<float>(nullptr, glm::mat4(1.0f), strategy, i + 1, "Support"));
        for (int i = 0; i < contours; ++i)
            meshes.push_back(slicer::SliceMesh<float>(nullptr, glm::mat4(1.0f), strategy, supports + i + 1, "Contour"));
        return slicer;
    }
    static bool perMesh(const Slicer& slicer) { return slicer.paramsHandler().baseParameters().faceSlicerParams.perMeshSlice; }
    static std::optional<bool> stored(const char* key)
    {
        const auto& items = app->generalSettings().items();
        const auto found = items.find(key);
        if (found == items.end())
            return std::nullopt;
        return std::get<bool>(found->second);
    }

    static constexpr const char* SupportKey = "AsynchronousProcesses.UseMaxCountSupport";
    static constexpr const char* ContourKey = "AsynchronousProcesses.UseMaxCountContour";
    int savedLimit = 0;
};

// The count question is asked on the GUI thread while the slice's worker waits with the tray's
// meshes taken. A mesh written then (the surface tools and the fills write in place; the window
// stays live behind the question) is sliced as it was when the tray was taken: the G-code is that
// of the mesh before the write, and the next slice shows the write.
TEST_F(SequenceCountCheck, AMeshWrittenWhileTheQuestionIsOpenIsSlicedAsItWas)
{
    app->generalSettings().setMaxAsynchronousProcesses(1);
    PrinterObject& tray = *prepare().defaultPrinter();
    ProjectObject* cube = addCube(tray, "Cube 1");
    ProjectObject* other = addCube(tray, "Cube 2", 4.0f);
    other->transform().setTranslation(cube->transform().translation() + glm::vec3(20.0f, -3.0f, 0.0f));
    // A strategy of the user's: the program's own ones ask nothing.
    const std::string strategy = "Cube strategy";
    SequenceIdHandler& strategies = app->services().sequenceIdHandler();
    strategies.addStrategy(strategy, SequenceId::EntryType::Custom, SequenceId::StrategyType::Expert);
    struct Forget {
        SequenceIdHandler& strategies;
        const std::string& name;
        ~Forget() { strategies.removeStrategy(name); }
    } forget{strategies, strategy};
    cube->setStrategy(strategy);
    other->setStrategy(strategy);

    bool writeNow = false;
    QObject context;
    QObject::connect(&app->messagePopup(), &ModalPopupBase::showPopupChanged, &context, [&](bool shown) {
        if (!shown || !writeNow)
            return;
        writeNow = false;
        // Narrower in x and z.
        MeshGraph<float>& graph = *cube->mesh()->writableGraph();
        for (const VertexHandle vertex : graph.vertices()) {
            const glm::vec3 p = graph.point(vertex);
            graph.set_point(vertex, glm::vec3(p.x * 0.5f, p.y, p.z * 0.5f));
        }
        cube->mesh()->invalidateBounds();
    });
    const auto sliced = [this, &tray] {
        // "No", and asked again next time.
        popupAnswers = {1};
        uncheckRemember = true;
        popupTitles.clear();
        app->setActivePage(PageType::Prepare);
        app->slice(false);
        EXPECT_TRUE(waitForSliceEnd());
        EXPECT_EQ(popupTitles.size(), 1u) << "the count question is asked";
        const PrinterData* record = gcodePrinters().printerByPreparePrinter(tray);
        return record != nullptr ? gcodeText(*record) : std::string();
    };
    const std::string plain = sliced();
    ASSERT_GT(plain.size(), 1000u);
    writeNow = true;
    const std::string during = sliced();
    EXPECT_FALSE(writeNow) << "the mesh was written while the question was open";
    EXPECT_TRUE(during == plain) << "the write reached the waiting slice";
    EXPECT_NE(sliced(), plain) << "the next slice shows the write";
}

// The counts against the limit: equal asks nothing, one more asks; limit 0 never asks.
TEST_F(SequenceCountCheck, AsksOnlyWhenACountExceedsTheLimit)
{
    struct Case {
        int limit;
        int supports;
        int contours;
        std::size_t questions;
    };
    for (const Case& c : {Case{5, 5, 5, 0}, Case{5, 6, 0, 1}, Case{5, 0, 6, 1}, Case{0, 50, 50, 0}}) {
        SCOPED_TRACE(testing::Message() << c.limit << " / " << c.supports << " / " << c.contours);
        app->generalSettings().setMaxAsynchronousProcesses(c.limit);
        popupTitles.clear();
        popupAnswers = {0, 0};
        // Remember Choice left unchecked, so the next case asks again.
        uncheckRemember = true;
        auto slicer = slicerWith(c.supports, c.contours);
        EXPECT_TRUE(app->checkAsynchronousSliceCount(*slicer));
        EXPECT_EQ(popupTitles.size(), c.questions);
        EXPECT_EQ(perMesh(*slicer), c.questions == 0) << "Yes switches per-mesh slicing off";
    }
    EXPECT_FALSE(stored(SupportKey).has_value());
    EXPECT_TRUE(app->generalSettings().askAsynchronousProcessesSupport()) << "unchecked: asked again next time";
}

// Both roles over: support asked first; "Cancel Slice" on it stops at once and stores nothing. The
// question names the parts, their count and the limit, and what each answer does.
TEST_F(SequenceCountCheck, CancelSliceOnTheFirstQuestionStops)
{
    popupAnswers = {2};
    auto slicer = slicerWith(6, 6);
    EXPECT_FALSE(app->checkAsynchronousSliceCount(*slicer));
    ASSERT_EQ(popupMessages.size(), 1u);
    EXPECT_TRUE(popupMessages[0].startsWith(
        QStringLiteral("The S strategy slices each of its 6 support parts on its own (Per Mesh Slice), more than the 5 ")))
        << popupMessages[0].toStdString();
    for (const char* answer : {"<b>Yes</b>: slice the support parts together", "<b>No</b>: slice them one by one",
                               "<b>Cancel Slice</b>: stop"})
        EXPECT_TRUE(popupMessages[0].contains(QString::fromLatin1(answer))) << answer;
    EXPECT_TRUE(popupMessages[0].endsWith(QStringLiteral("Slice the support parts of the S strategy together?")));
    EXPECT_TRUE(perMesh(*slicer));
    EXPECT_FALSE(stored(SupportKey).has_value());

    popupMessages.clear();
    popupAnswers = {1, 1};
    uncheckRemember = true;
    EXPECT_TRUE(app->checkAsynchronousSliceCount(*slicerWith(6, 6)));
    ASSERT_EQ(popupMessages.size(), 2u);
    EXPECT_TRUE(popupMessages[1].contains(QStringLiteral("6 model parts")));
}

// The program's own strategies (the easy and smart ones, the factory strategies) ask nothing: the
// remembered answer decides, "Yes" (slice together) while none is stored, and a remembered "No"
// still keeps per-mesh slicing. A strategy the user made asks.
TEST_F(SequenceCountCheck, TheProgramsOwnStrategiesDecideWithoutAQuestion)
{
    for (const char* strategy : {"Easy", "Smart", "Default", "Draft", "Fine", "Vase"}) {
        SCOPED_TRACE(strategy);
        popupTitles.clear();
        auto slicer = slicerWith(6, 6, {}, strategy);
        EXPECT_TRUE(app->checkAsynchronousSliceCount(*slicer));
        EXPECT_TRUE(popupTitles.empty());
        EXPECT_FALSE(perMesh(*slicer)) << "sliced together";
    }
    EXPECT_FALSE(stored(SupportKey).has_value()) << "nothing was answered, so nothing is remembered";
    EXPECT_TRUE(app->generalSettings().askAsynchronousProcessesSupport());

    app->generalSettings().items()[SupportKey] = false;
    auto kept = slicerWith(6, 0, {}, "Easy");
    EXPECT_TRUE(app->checkAsynchronousSliceCount(*kept));
    EXPECT_TRUE(popupTitles.empty());
    EXPECT_TRUE(perMesh(*kept)) << "the remembered No";

    app->generalSettings().erase(SupportKey);
    popupAnswers = {1};
    uncheckRemember = true;
    EXPECT_TRUE(app->checkAsynchronousSliceCount(*slicerWith(6, 0, {}, "My strategy")));
    EXPECT_EQ(popupTitles.size(), 1u);
}

// "No" remembered: stored false, asking off, and the next slice neither asks nor changes anything.
TEST_F(SequenceCountCheck, ARememberedNoIsKept)
{
    popupAnswers = {1};
    auto slicer = slicerWith(6, 0);
    EXPECT_TRUE(app->checkAsynchronousSliceCount(*slicer));
    EXPECT_TRUE(perMesh(*slicer));
    EXPECT_EQ(stored(SupportKey), std::optional<bool>(false));
    EXPECT_FALSE(app->generalSettings().askAsynchronousProcessesSupport());

    popupTitles.clear();
    auto next = slicerWith(6, 0);
    EXPECT_TRUE(app->checkAsynchronousSliceCount(*next));
    EXPECT_TRUE(popupTitles.empty());
    EXPECT_TRUE(perMesh(*next));

    // A remembered "Yes" with asking off switches per-mesh slicing off silently.
    app->generalSettings().items()[SupportKey] = true;
    auto silent = slicerWith(6, 0);
    EXPECT_TRUE(app->checkAsynchronousSliceCount(*silent));
    EXPECT_TRUE(popupTitles.empty());
    EXPECT_FALSE(perMesh(*silent));
}

// The binding of an override for the role in this strategy is switched off in preference to one
// for any strategy; the slicer's own value stays.
TEST_F(SequenceCountCheck, AStrategyBindingWinsOverAnAnyStrategyOne)
{
    using slicer::ObjectEventCondition;
    slicer::SlicerParamsHandler<slicer::FdmPrinter<float>> handler;
    const auto perMeshOn = [] {
        return DynamicArray<TarnBinding>{
            TarnBinding::createValued<slicer::SlicerParameters<float>, bool>(true, "faceSlicerParams.perMeshSlice")};
    };
    handler.addOverride(slicer::SlicerParamsOverride(ObjectEventCondition::roleStrategyEventCondition("Support", "S"), perMeshOn()));
    handler.addOverride(slicer::SlicerParamsOverride(ObjectEventCondition::roleEventCondition("Support"), perMeshOn()));
    handler.baseParameters().faceSlicerParams.perMeshSlice = false;
    popupAnswers = {0};
    uncheckRemember = true;
    auto slicer = slicerWith(6, 0, handler);
    EXPECT_TRUE(app->checkAsynchronousSliceCount(*slicer));
    ASSERT_EQ(popupTitles.size(), 1u) << "a binding switched on counts as per-mesh slicing";
    std::vector<bool> values;
    for (const auto& override : slicer->paramsHandler().container())
        for (const TarnBinding& binding : override.bindings())
            if (binding.targetPath() == "faceSlicerParams.perMeshSlice")
                values.push_back(binding.sourceValue<bool>());
    EXPECT_EQ(values, (std::vector<bool>{false, true}));
}

} // namespace
} // namespace tarn::app
