/*
 * Drives the running program the way a user does: items are looked up by object name, mouse events
 * go to their scene positions, and program state is polled until the effect shows or a time limit
 * passes. Slicing and exporting build on this, with sliceAndExport() chaining the click, the wait,
 * the export and a parse of the written file. Popup helpers hang on the popup's showPopupChanged
 * signal and act later from timers, so they do not block the popup's own handling.
 * runWithArguments() blocks for a whole run and reaches the program through the observer, while
 * RunLog taps the default logger of that run.
 */
#include "app/WindowTestSupport.h"

#include <mutex>

#include <gtest/gtest.h>

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/ringbuffer_sink.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "app/AppTestSupport.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "app/DialogWindowSupport.h"
#include "tarnAppCore/application/PrinterInterfaceModel.h"
#include "app/SceneWindowSupport.h"
#include "app/Program.h"
#include "app/ProgramWindowFixture.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "core/log.h"
#include "slicer/gcode/GCodeBuilder.h"
#include "slicer/gcode/GCodeParser.h"
#include "slicer/machine/FdmPrinter.h"
#include "tarnAppCore/application/AppFileOperations.h"
#include "render/scene/ecs/ResourceSystem.h"
#include "render/view/GraphicsLayer.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/SequenceIdHandler.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/project/GCodePrinterHandler.h"
#include "tarnAppCore/project/GCodeProject.h"
#include "tarnAppCore/tasks/AsyncTaskManager.h"
#include "tarnAppCore/tasks/AsyncTaskProgressBar.h"
#include "tarnAppCore/tasks/MessagePopupModel.h"

namespace tarn::app::windowtest {

QRect itemRect(ApplicationView& view, const QString& name)
{
    QQuickItem* item = view.findQmlItem(name, nullptr);
    if (item == nullptr)
        return QRect();
    // Rounds outwards to whole pixels: an item from x 10.4 to 30.6 gives a rectangle from 10 to
    // 31, so partly covered edge pixels are included.
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).toAlignedRect();
}

QPoint centreOf(ApplicationView& view, const QString& name)
{
    QQuickItem* item = view.findQmlItem(name, nullptr);
    if (item == nullptr)
        return QPoint(-1, -1);
    // Scrolling moves the item in the scene, so it has to come before the mapping; a centre taken
    // earlier would point at the old place.
    test::scrollIntoView(*item);
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

bool itemVisible(ApplicationView& view, const QString& name)
{
    QQuickItem* item = view.findQmlItem(name, nullptr);
    // QQuickItem's isVisible() is also false when a parent is hidden, but it stays true for an
    // item that is scrolled away or covered by another.
    return item != nullptr && item->isVisible();
}

void clickItem(ApplicationView& view, const QString& name)
{
    const QPoint centre = centreOf(view, name);
    // The move comes first so that the item sees the pointer arrive before the press. With an
    // unknown name both events go to (-1, -1), and the caller notices only by the missing effect.
    QTest::mouseMove(&view, centre);
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, centre);
}

bool clickItemAndLeave(ApplicationView& view, const QString& name)
{
    clickItem(view, name);
    QTest::mouseMove(&view, centreOf(view, QStringLiteral("statusLine")));
    const QString tooltip = name + QStringLiteral(".tooltip");
    // itemVisible() is false for a name that does not exist, so a button without a tooltip item
    // passes at once.
    return test::waitFor([&] { return !itemVisible(view, tooltip); }, 5000);
}

bool waitForImportedModels(TarnApplication& app)
{
    return test::waitFor([&app] {
        std::size_t count = 0;
        app.services().designProject().for_each_child([&count](ProjectObject*) { ++count; });
        // An empty page counts as not ready even when no import is pending, so a program started
        // without models waits out the full time and gives false.
        if (count == 0 || !app.fileOperations().pendingImports().empty())
            return false;
        return viewDrawsTheDesignedModels(app);
    }, 120000);
}

bool viewDrawsTheDesignedModels(TarnApplication& app)
{
    auto* layer = app.view() != nullptr ? qobject_cast<_3d::GraphicsLayer*>(app.view()->graphicsLayer()) : nullptr;
    // Without a view, or with a graphics layer of another type, there is no drawing to wait for,
    // and waitForImportedModels() then depends on the import state alone.
    if (layer == nullptr)
        return true;
    std::vector<std::weak_ptr<_3d::Mesh<float>>> meshes;
    // Objects that have no mesh are left out and so do not hold the answer back.
    app.services().designProject().for_each_child([&meshes](ProjectObject* object) {
        if (object->mesh())
            meshes.push_back(object->mesh());
    });
    return layer->drawsAsTheyAre(meshes);
}

bool sliceFromPreparePage(TarnApplication& app, ApplicationView& view)
{
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, centreOf(view, QStringLiteral("pageTab1")));
    test::waitFor([&app] { return app.activePage() == 1; }, 15000);
    // The end of a run is handled (the G-code page shown, or left unshown by a run that gave no
    // G-code) before a receiver queued after the program's own hears of it.
    bool handled = false;
    // Receiver of the connection below: its destruction on return drops the connection, which
    // matters because the lambda writes to a local variable by reference.
    QObject scope;
    QObject::connect(&app, &TarnApplication::sliceFinished, &scope, [&handled] { handled = true; },
                     Qt::QueuedConnection);
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, centreOf(view, QStringLiteral("sliceButton")));
    AsyncTaskManager& tasks = app.asyncTaskManager();
    // The task has to be seen first: waiting straight away for its absence would succeed before
    // the slice had started. A run too short to be seen costs this wait's 10 s but does not fail.
    test::waitFor([&tasks] { return tasks.findTask(TarnApplication::SliceTaskName) != nullptr; }, 10000);
    test::waitFor([&tasks] { return tasks.findTask(TarnApplication::SliceTaskName) == nullptr; }, 600000);
    test::waitFor([&] { return app.activePage() == 2 || handled; }, 5000);
    // The results of the waits above are not looked at; this check alone decides, so a timeout in
    // one of them is no failure if the page and its G-code are there in the end.
    return app.activePage() == 2 && app.services().gcodeProject().printerHandler().activeGCode() != nullptr;
}

std::string activeGCodeText(TarnApplication& app)
{
    const PrinterData* record = app.services().gcodeProject().printerHandler().activePrinter();
    return record != nullptr && record->commands ? slicer::GCodeBuilder().build(*record->commands) : std::string();
}

QString exportActiveGCode(TarnApplication& app)
{
    PrinterInterfaceModel& targets = app.printerInterfaceModel();
    targets.getUpdatedInterfaceList();
    // The spy has to exist before exportGCode() is called, or a signal emitted during that call
    // would be missed.
    QSignalSpy exported(&app, &TarnApplication::gcodeExported);
    targets.exportGCode();
    test::waitFor([&] { return exported.count() > 0; }, 120000);
    test::waitFor([&app] { return !app.asyncTaskManager().progressBar().showProgress(); }, 10000);
    return exported.isEmpty() ? QString() : exported.front().front().toString();
}

ExportedSlice sliceAndExport(TarnApplication& app, ApplicationView& view)
{
    ExportedSlice result;
    const bool sliced = sliceFromPreparePage(app, view);
    const PrinterData* record = app.services().gcodeProject().printerHandler().activePrinter();
    if (sliced && record != nullptr && record->printer != nullptr) {
        // Copied before the export, whose waits let the program carry on, so that the layer
        // detection below does not rely on the record staying unchanged.
        const slicer::FdmPrinter<float> printer = *record->printer;
        const QString written = exportActiveGCode(app);
        if (!written.isEmpty()) {
            // The layers are counted from the file read back, not from the commands in memory, so
            // the count describes what was really exported.
            result.gcode = test::readFile(written);
            slicer::GCodeParser parser;
            parser.parse(result.gcode);
            slicer::PrinterCommands& commands = parser.commands;
            commands.detectLayerChanges(printer, 0.05f);
            commands.build();
            commands.updateCommandCount();
            commands.updateLayerTransitions();
            result.layers = static_cast<int>(commands.layerTransitionsCount());
        }
    }
    // Runs after a failed slice or export too, so the next step starts from the same page either
    // way.
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, centreOf(view, QStringLiteral("pageTab1")));
    test::waitFor([&app] { return app.activePage() == 1; }, 15000);
    return result;
}

bool popupLaidOut(TarnApplication& app)
{
    if (!app.messagePopup().showPopup())
        return false;
    QQuickItem* button = app.view()->findQmlItem(QStringLiteral("messagePopupButton0"), nullptr);
    // Existing and being visible is not enough: before layout the button can still have no size,
    // and its centre would be no place to click.
    return button != nullptr && button->isVisible() && button->width() > 0.0 && button->height() > 0.0;
}

void settleWindow(ApplicationView& view)
{
    // Handling the events comes before counting frames, so that the frames waited for already
    // contain the changes those events made.
    EXPECT_TRUE(test::handleQueuedEvents(view)) << "the window's queued events were not handled within a minute";
    EXPECT_TRUE(test::windowtest::waitForFrames(view, 2)) << "the window drew no two frames within 20 s";
    // The 3D view shows the scene itself, not the picture it keeps while its first draws come.
    if (auto* layer = qobject_cast<_3d::GraphicsLayer*>(view.graphicsLayer()))
        EXPECT_TRUE(test::waitFor([layer] { return layer->uploadCounts().firstDrawsHeld.load() == 0; }, 20000))
            << "the 3D view still held its first draws back after 20 s";
}

bool placeWindow(ApplicationView& view, const QRect& geometry)
{
    view.normalizeWindow();
    // The geometry is set only once the maximised state has really gone, since the window system
    // may apply the change later than the call.
    if (!test::waitFor([&view] { return !view.isMaximized(); }, 15000))
        return false;
    view.setGeom(geometry, true);
    const bool placed = test::waitFor([&] { return view.geometry() == geometry; }, 15000);
    // Also settles a window that did not reach the geometry; only the early return above skips it.
    settleWindow(view);
    return placed;
}

bool isIdle(TarnApplication& app)
{
    // A running popup cycle counts as busy even while no popup is showing.
    return !app.messagePopup().showPopup() && !app.messagePopup().cycleRunning() &&
           app.asyncTaskManager().taskCount() == 0 && app.fileOperations().pendingImports().empty();
}

void whenReady(QObject& context, std::function<bool()> condition, std::function<void()> action, int milliseconds)
{
    auto* poll = new QTimer(&context);
    // Shared with the lambda, which outlives this function and reads the clock on each tick.
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, &context, [poll, clock, condition, action, milliseconds] {
        // The condition is tested before the time, so one that holds on a late tick still counts.
        // With a limit of 60000, a tick at 60005 ms with the condition false runs the action
        // anyway.
        if (!condition() && clock->elapsed() < milliseconds)
            return;
        // Stopped before the action, which may run an event loop of its own where another tick
        // would start it again. Deletion is deferred because this code runs inside the timer's own
        // signal.
        poll->stop();
        poll->deleteLater();
        action();
    });
    poll->start();
}

void waitUntilIdle(TarnApplication& app)
{
    EXPECT_TRUE(test::waitFor([&app] { return isIdle(app); }, 120000))
        << "the program was still busy after two minutes (a popup asks, a popup cycle, a task or an import runs)";
    EXPECT_TRUE(test::handleQueuedEvents(app)) << "the program's queued events were not handled within a minute";
}

void answerEveryPopupOfTheRun(TarnApplication& app)
{
    QObject::connect(&app.messagePopup(), &ModalPopupBase::showPopupChanged, &app, [&app](bool shown) {
        if (!shown)
            return;
        // Chosen while the popup's parameters are current; only the closing waits for the later
        // turn.
        const int answer = test::windowtest::PopupAnswers::firstButtonButNoToSaving(app.messagePopup().params());
        QTimer::singleShot(0, &app, [&app, answer] {
            app.messagePopup().setReturnCode(answer);
            app.messagePopup().onClosed();
        });
    });
}

void registerFactoryStrategies(TarnApplication& app)
{
    SequenceIdHandler& registry = app.services().sequenceIdHandler();
    for (const char* name : {"Default", "Fine", "Draft", "Vase"})
        if (registry.strategyByName(name) == nullptr)
            registry.addStrategy(name, SequenceId::EntryType::Factory, SequenceId::StrategyType::Expert);
}

void onEveryPopup(TarnApplication& app, std::function<void()> shown)
{
    // In a test of the shared program the connection ends with the test.
    QObject* context = test::windowTestScope() != nullptr ? test::windowTestScope() : &app;
    QObject::connect(&app.messagePopup(), &ModalPopupBase::showPopupChanged, context, [&app, context, shown](bool showing) {
        if (!showing)
            return;
        // Once QML has laid the popup out: its first button is shown with its size.
        auto* poll = new QTimer(context);
        poll->setInterval(10);
        QObject::connect(poll, &QTimer::timeout, context, [&app, poll, shown] {
            // A popup closed before its layout was done ends the polling without calling the
            // function.
            if (!app.messagePopup().showPopup()) {
                poll->stop();
                poll->deleteLater();
                return;
            }
            if (!popupLaidOut(app))
                return;
            // The timer stops first, so that a function running its own event loop is not called
            // twice for one opening.
            poll->stop();
            poll->deleteLater();
            shown();
        });
        poll->start();
    });
}

int runProgramAlone(int argc, char** argv)
{
    // One program at a time: the window tests' shared one ends first.
    test::endSharedProgram();
    return runProgram(argc, argv);
}

int runWithArguments(const QStringList& arguments, std::function<void(TarnApplication&)> observer)
{
    // These arrays own the characters that argv points into, so the vector must not change once
    // the pointers are taken. Two arguments give an argc of 3 and four entries in argv, the last
    // being the closing null.
    std::vector<QByteArray> texts{QByteArray("MarlowPro")};
    for (const QString& argument : arguments)
        texts.push_back(argument.toUtf8());
    std::vector<char*> argv;
    for (QByteArray& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    setStartupObserver(std::move(observer));
    const int status = runProgramAlone(static_cast<int>(texts.size()), argv.data());
    // Cleared so that a later run in the same process does not call this observer.
    setStartupObserver(nullptr);
    return status;
}

// Keeps the bare message of each line. The lines have a lock of their own because attach() and the
// readers reach them without holding the base sink's mutex.
struct RunLog::Sink : spdlog::sinks::base_sink<std::mutex> {
    std::vector<std::string> lines;
    mutable std::mutex linesLock;

    void add(std::string line)
    {
        std::lock_guard guard(linesLock);
        lines.push_back(std::move(line));
    }

protected:
    void sink_it_(const spdlog::details::log_msg& message) override
    {
        add(std::string(message.payload.data(), message.payload.size()));
    }
    void flush_() override {}
};

RunLog::RunLog() : mSink(std::make_shared<Sink>()) {}

RunLog::~RunLog()
{
    // The logger may already be gone when the log outlives the program. If it exists, the sink is
    // taken out so that it stops collecting.
    if (auto logger = spdlog::default_logger()) {
        auto& sinks = logger->sinks();
        sinks.erase(std::remove(sinks.begin(), sinks.end(), mSink), sinks.end());
    }
}

void RunLog::attach()
{
    // Older lines are copied before the sink is added, so they stand ahead of the new ones. They
    // come formatted with the logger's pattern, while later ones are message text only; searching
    // by substring suits both.
    if (auto ring = log::getBuffer("default"))
        for (const std::string& line : ring->last_formatted())
            mSink->add(line);
    // In front: the ring buffer stays the last sink, where the reports look for it.
    auto& sinks = spdlog::default_logger()->sinks();
    sinks.insert(sinks.begin(), mSink);
}

int RunLog::size() const
{
    std::lock_guard guard(mSink->linesLock);
    return static_cast<int>(mSink->lines.size());
}

int RunLog::count(const std::string& text) const
{
    std::lock_guard guard(mSink->linesLock);
    int found = 0;
    // Counts lines, not occurrences: a line holding the text twice adds one.
    for (const std::string& line : mSink->lines)
        found += line.find(text) != std::string::npos ? 1 : 0;
    return found;
}

std::vector<std::string> RunLog::lines() const
{
    std::lock_guard guard(mSink->linesLock);
    // The copy is made before the guard releases the lock, so the caller can read it while logging
    // goes on.
    return mSink->lines;
}

void quitProgram()
{
    // Deferred to the event loop, so the caller finishes first and a call made before the loop
    // starts still takes effect; a direct quit() would be lost there.
    QTimer::singleShot(0, QCoreApplication::instance(), [] { QCoreApplication::quit(); });
}

} // namespace tarn::app::windowtest
