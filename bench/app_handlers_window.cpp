// The window's answers to a person, in the running program (its Release build, its window on the
// display of the session the script starts: bench/app_handlers_window.sh), with 3DBenchy on its
// command line as a user starts it:
//   Window/ClickDuringImport: from the window's first frame on screen (what a person can click on)
//     until the model's first frame and a second after it, a thread posts a click on the status
//     line every 20 ms; the time from posting to the window handling it (median and worst).
//     Target: at most 100 ms.
//   Window/Hover: the pointer moves over the model on the design page for 2 s (a move every 10 ms);
//     the process's CPU seconds meanwhile, the frames drawn, and the time from the last move to the
//     last frame drawn because of the moves (idle again), with the frames swapped after the last
//     move and those of them that began after it. Target: idle within one frame.
//   Window/Selection: 20 clicks, on the model and on the empty bed by turns; the time from the click
//     to the end of the first frame that shows the new selection, and the frames drawn until then
//     (median and worst). Target: at most PrusaSlicer's 0.28-0.43 s and at most 2 frames.
//   Window/ToolPanels: every tool of the design and prepare ribbons that has a panel, opened by a
//     click on its button (the ribbon scrolled to it first) and closed by a click on the panel's close
//     button; the time from the click to the end of the first frame that shows its panel (median,
//     worst and each tool's time), the time until the window's items show it and the frames drawn
//     until the end of that frame (median and worst). Target: at most 200 ms. All of it twice, and
//     the resident size each round added once the window was idle. Target: at most 60 MiB the
//     first round, nothing the second.
//   Window/OverrideManager: on the Prepare page's overrides of the strategy "Default", an override
//     made with a layer range ("Add override", the range, Add), given another range (its cogwheel,
//     the range, Update) and deleted (its cogwheel, Delete), five times; for each button the time
//     from the click to the end of the first frame without the manager (median and worst), and
//     the longest time the GUI thread did not turn its event loop from the click until a second
//     after. Target: at most 200 ms. The models' strategy, the window's size and page are put back
//     afterwards.
//   Window/Memory: the resident size with the model loaded, after selecting it, after moving it with
//     the Move tool and after slicing it (MiB).
// A step a benchmark cannot take (an item that does not show, a click that changes nothing) ends it
// with the reason as its error; the run then lists every such reason and fails.
// Every time is wall time on the GUI thread's clock; the frames are the window's frameSwapped.

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRect>
#include <QTest>
#include <QThread>
#include <QVector2D>

#include "tarnAppCore/application/AppFileOperations.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "app/Program.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "render/scene/ecs/ResourceSystem.h"
#include "render/view/GraphicsLayer.h"
#include "tarnAppCore/handlers/CameraHandler.h"
#include "tarnAppCore/handlers/SceneHandler.h"
#include "tarnAppCore/handlers/SelectionHandler.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/SequenceIdHandler.h"
#include "tarnAppCore/project/PageType.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/qmlModels/AppQmlModels.h"
#include "tarnAppCore/qmlModels/PageNavModel.h"
#include "tarnAppCore/qmlModels/RibbonGroupModel.h"
#include "tarnAppCore/qmlModels/RibbonModel.h"
#include "tarnAppCore/qmlModels/RibbonToolButton.h"
#include "tarnAppCore/tasks/AsyncTaskManager.h"
#include "tarnAppCore/dictionaryItems/ConditionManager.h"
#include "tarnAppCore/overridesEditor/OverridesListModel.h"
#include "tarnAppCore/propertyItems/PropertyItem.h"
#include "GuiStallWatch.h"
#include "tarnAppCore/tools/TarnTool.h"
#include "tarnAppCore/tools/ToolApplyMode.h"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start, Clock::time_point end = Clock::now())
{
    return std::chrono::duration<double, std::milli>(end - start).count();
}

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + 1e-6 * double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

double residentMiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    return 0.0;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double worst(const std::vector<double>& values)
{
    return values.empty() ? 0.0 : *std::max_element(values.begin(), values.end());
}

// The window's frames: when each ended, and whether a frame's synchronisation began after a mark
// (the frame that takes over what the GUI thread changed before the mark).
class FrameWatch {
public:
    explicit FrameWatch(QQuickWindow& window)
    {
        QObject::connect(&window, &QQuickWindow::beforeSynchronizing, &mContext, [this] {
            mSyncsBegun.fetch_add(1);
        }, Qt::DirectConnection);
        QObject::connect(&window, &QQuickWindow::frameSwapped, &mContext, [this] {
            const std::lock_guard lock(mMutex);
            mSwaps.push_back({Clock::now(), mSyncsBegun.load()});
        }, Qt::DirectConnection);
    }

    // The synchronisations begun so far: a frame whose count is above it began after this call.
    long mark() const { return mSyncsBegun.load(); }
    // When the first frame that began after the mark ended, if one did.
    bool endOfFrameAfter(long mark, Clock::time_point& end) const
    {
        const std::lock_guard lock(mMutex);
        for (const Swap& swap : mSwaps)
            if (swap.syncs > mark) {
                end = swap.at;
                return true;
            }
        return false;
    }
    std::size_t framesBetween(Clock::time_point from, Clock::time_point to) const
    {
        const std::lock_guard lock(mMutex);
        return std::size_t(std::count_if(mSwaps.begin(), mSwaps.end(),
                                         [&](const Swap& swap) { return swap.at > from && swap.at <= to; }));
    }
    // The frames swapped so far whose synchronisation began after the mark.
    std::size_t framesBegunAfter(long mark) const
    {
        const std::lock_guard lock(mMutex);
        return std::size_t(std::count_if(mSwaps.begin(), mSwaps.end(), [&](const Swap& swap) { return swap.syncs > mark; }));
    }
    Clock::time_point lastFrame() const
    {
        const std::lock_guard lock(mMutex);
        return mSwaps.empty() ? Clock::time_point() : mSwaps.back().at;
    }

private:
    struct Swap {
        Clock::time_point at;
        long syncs;
    };
    QObject mContext;
    std::atomic<long> mSyncsBegun{0};
    mutable std::mutex mMutex;
    std::vector<Swap> mSwaps;
};

// A step a benchmark could not take (a button that does not show, a click that changes nothing): the
// benchmark ends with the reason as its error, and the run fails with every such reason.
class StepFailed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

void require(bool done, const std::string& reason)
{
    if (!done)
        throw StepFailed(reason);
}

std::string text(const QString& string)
{
    return string.toStdString();
}

// Runs its function when it goes, also where a step failed: what a benchmark changed is put back for
// the ones after it. The function throws nothing.
class OnExit {
public:
    explicit OnExit(std::function<void()> function) : mFunction(std::move(function)) {}
    OnExit(const OnExit&) = delete;
    OnExit& operator=(const OnExit&) = delete;
    ~OnExit() { mFunction(); }

private:
    std::function<void()> mFunction;
};

// The benchmarks that failed, with their reasons, in the order they ran.
std::vector<std::string> gFailures;

// Processes the program's events until the condition holds or the time is up; whether it holds.
// The objects the program let go with deleteLater() go as its event loop lets them go: processEvents()
// outside a running loop deletes only those let go inside an event's handling, never those the
// benchmark's own calls let go (a page's panel the strategy's change unloaded, say).
template <typename Condition>
bool waitFor(Condition condition, int milliseconds = 120000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > milliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(1);
    }
    return true;
}

// Clicks posted from another thread on a point of the window, one at a time (the next one 20 ms
// after the previous one was handled), and the GUI thread's time of handling each: the delay a
// person's click sees.
class PostedClicks : public QObject {
public:
    PostedClicks(QQuickWindow& window, QPoint point) : mWindow(window), mPoint(point)
    {
        window.installEventFilter(this);
        mThread = std::thread([this] {
            while (!mStop.load()) {
                {
                    std::unique_lock lock(mMutex);
                    if (mHandled.size() < mPosted.size()) {
                        mWake.wait_for(lock, std::chrono::milliseconds(100));
                        continue;
                    }
                    mPosted.push_back(Clock::now());
                }
                const QPointF at(mPoint);
                QCoreApplication::postEvent(&mWindow, new QMouseEvent(QEvent::MouseButtonPress, at, at, mWindow.mapToGlobal(mPoint),
                                                                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
                QCoreApplication::postEvent(&mWindow, new QMouseEvent(QEvent::MouseButtonRelease, at, at, mWindow.mapToGlobal(mPoint),
                                                                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
    }
    ~PostedClicks() override
    {
        stop();
        mWindow.removeEventFilter(this);
    }
    void stop()
    {
        mStop.store(true);
        if (mThread.joinable())
            mThread.join();
    }
    // The delays of the clicks handled so far.
    std::vector<double> delays() const
    {
        const std::lock_guard lock(mMutex);
        std::vector<double> delays;
        for (std::size_t i = 0; i < mHandled.size() && i < mPosted.size(); ++i)
            delays.push_back(msSince(mPosted[i], mHandled[i]));
        return delays;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &mWindow && event->type() == QEvent::MouseButtonPress && !event->spontaneous()) {
            const std::lock_guard lock(mMutex);
            mHandled.push_back(Clock::now());
            mWake.notify_all();
        }
        return false;
    }

private:
    QQuickWindow& mWindow;
    QPoint mPoint;
    std::thread mThread;
    std::atomic<bool> mStop{false};
    mutable std::mutex mMutex;
    std::condition_variable mWake;
    std::vector<Clock::time_point> mPosted;
    std::vector<Clock::time_point> mHandled;
};

// The program, started once with the model on its command line, and what the benchmarks share.
struct Session {
    std::unique_ptr<tarn::app::StartedProgram> program;
    std::unique_ptr<FrameWatch> frames;
    std::vector<double> clickDelays;
    double firstModelFrameMs = 0.0;
    // Why the start did not bring the model into the window; empty when it did.
    std::string startFailure;

    tarn::app::TarnApplication& application() { return program->application(); }
    tarn::app::ApplicationView& view() { return *application().view(); }
    tarn::_3d::GraphicsLayer& layer() { return *view().sceneLayer(); }
    tarn::app::CameraHandler& camera() { return application().sceneHandler().cameraHandler(); }

    QPoint windowPoint(const glm::vec3& world)
    {
        const glm::vec3 screen = camera().camera().project(world, camera().mainViewport().rect().vector());
        return QPoint(int(std::lround(screen.x)), view().height() - 1 - int(std::lround(screen.y)));
    }
    tarn::app::ProjectObject* model()
    {
        tarn::app::ProjectObject* found = nullptr;
        application().services().designProject().for_each_child([&found](tarn::app::ProjectObject* object) {
            if (found == nullptr)
                found = object;
        });
        return found;
    }
    bool imported()
    {
        return model() != nullptr && application().fileOperations().pendingImports().empty()
               && layer().uploadCounts().meshBuildsPending.load() == 0;
    }
    // Waits until the window has drawn a frame begun after now.
    void nextFrame()
    {
        const long mark = frames->mark();
        Clock::time_point end;
        view().update();
        layer().update();
        require(waitFor([&] { return frames->endOfFrameAfter(mark, end); }, 10000), "the window drew no frame in 10 s");
    }
    void showPage(tarn::app::PageType::Type page)
    {
        if (application().activePage() != page)
            application().setActivePage(page);
        require(waitFor([&] { return application().activePage() == page; }, 20000),
                "the window did not show the page " + std::to_string(int(page)));
    }
    // Waits until no frame was drawn for the given time.
    void quiet(int milliseconds = 500)
    {
        if (!waitFor([&] { return msSince(frames->lastFrame()) > milliseconds; }, 15000))
            std::fprintf(stderr, "the window kept drawing frames\n");
    }
    QPoint statusLinePoint()
    {
        QQuickItem* line = view().findQmlItem(QStringLiteral("statusLine"), nullptr);
        if (line == nullptr)
            return QPoint(view().width() / 2, view().height() - 4);
        return line->mapToScene(QPointF(line->width() * 0.75, line->height() / 2)).toPoint();
    }
};

// Starts the program with the model on its command line as a person does, and takes the clicks
// during its import: from the window's first frame on screen until a second after the model's first
// frame.
void start(Session& s)
{
    const QString model = QStringLiteral(TARN_SHARED_MODELS_DIR "/3DBenchy.3mf");
    s.program = std::make_unique<tarn::app::StartedProgram>(QStringList{model});
    s.frames = std::make_unique<FrameWatch>(s.view());
    const auto started = Clock::now();
    require(waitFor([&] { return s.frames->lastFrame() != Clock::time_point(); }, 10000),
            "the window drew no frame in 10 s after the start");
    PostedClicks clicks(s.view(), s.statusLinePoint());
    require(waitFor([&] { return s.imported(); }), "the model of the command line was not in the window 120 s after the start");
    s.nextFrame();
    s.firstModelFrameMs = msSince(started);
    const auto shown = Clock::now();
    waitFor([&] { return msSince(shown) > 1000; });
    clicks.stop();
    waitFor([&] { return clicks.delays().size() >= 1; }, 5000);
    QCoreApplication::processEvents();
    s.clickDelays = clicks.delays();
    require(!s.clickDelays.empty(), "the window handled none of the clicks posted during the import");
    s.quiet();
}

// The session the benchmarks share, started once by the first one that asks for it; every benchmark
// fails with the reason where the start failed.
Session* gSession = nullptr;

Session& session()
{
    static Session* started = [] {
        auto* made = new Session();
        gSession = made;
        try {
            start(*made);
        } catch (const StepFailed& failure) {
            made->startFailure = failure.what();
        }
        return made;
    }();
    require(started->startFailure.empty(), "the start failed: " + started->startFailure);
    return *started;
}

void clickDuringImport(benchmark::State& state)
{
    Session& s = session();
    for (auto _ : state)
        state.SetIterationTime(s.firstModelFrameMs / 1000.0);
    state.counters["clicks"] = double(s.clickDelays.size());
    state.counters["medianMs"] = median(s.clickDelays);
    state.counters["worstMs"] = worst(s.clickDelays);
    state.counters["targetMs"] = 100.0;
    state.counters["windowToModelFrameMs"] = s.firstModelFrameMs;
}

void showDesignPage(Session& s)
{
    s.showPage(tarn::app::PageType::Design);
    s.nextFrame();
    s.quiet();
}

glm::vec3 modelCentre(Session& s)
{
    const auto box = s.model()->absoluteBoundingBox(
        tarn::_3d::Model<float>::UseMeshBox | tarn::_3d::Model<float>::IncludeChildren);
    return (box.min + box.max) * 0.5f;
}

// A point on the hull: the middle of the box at a fifth of its height (through the middle of the
// box the view may look through the cabin's door onto the bed).
glm::vec3 hullPoint(Session& s)
{
    const auto box = s.model()->absoluteBoundingBox(
        tarn::_3d::Model<float>::UseMeshBox | tarn::_3d::Model<float>::IncludeChildren);
    glm::vec3 point = (box.min + box.max) * 0.5f;
    point.y = box.min.y + 0.2f * (box.max.y - box.min.y);
    return point;
}

void hover(benchmark::State& state)
{
    Session& s = session();
    showDesignPage(s);
    const glm::vec3 centre = modelCentre(s);
    const QPoint middle = s.windowPoint(centre);
    double cpu = 0.0;
    double idleMs = 0.0;
    std::size_t frames = 0;
    std::size_t framesAfter = 0;
    std::size_t framesBegunAfter = 0;
    for (auto _ : state) {
        const double cpuBefore = cpuSeconds();
        const auto start = Clock::now();
        int step = 0;
        Clock::time_point lastMove = start;
        long lastMoveMark = 0;
        while (msSince(start) < 2000.0) {
            const double angle = 0.15 * step++;
            const QPoint at = middle + QPoint(int(40 * std::cos(angle)), int(25 * std::sin(angle)));
            QTest::mouseMove(&s.view(), at);
            lastMove = Clock::now();
            lastMoveMark = s.frames->mark();
            // A move every 10 ms, the events handled in between as the event loop does.
            const auto next = lastMove + std::chrono::milliseconds(10);
            while (Clock::now() < next)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        }
        cpu = cpuSeconds() - cpuBefore;
        s.quiet(1000);
        const Clock::time_point last = s.frames->lastFrame();
        idleMs = last > lastMove ? msSince(lastMove, last) : 0.0;
        frames = s.frames->framesBetween(start, last);
        framesAfter = s.frames->framesBetween(lastMove, last);
        framesBegunAfter = s.frames->framesBegunAfter(lastMoveMark);
        state.SetIterationTime(msSince(start, std::max(last, lastMove)) / 1000.0);
    }
    QTest::mouseMove(&s.view(), QPoint(s.view().width() - 5, s.view().height() / 2));
    s.quiet();
    state.counters["cpuSeconds"] = cpu;
    state.counters["framesDrawn"] = double(frames);
    state.counters["lastMoveToIdleMs"] = idleMs;
    state.counters["framesAfterLastMove"] = double(framesAfter);
    // Of those, the frames that began after the last move (the others were drawn already).
    state.counters["framesBegunAfterLastMove"] = double(framesBegunAfter);
}

void selection(benchmark::State& state)
{
    Session& s = session();
    showDesignPage(s);
    const QPoint onModel = s.windowPoint(hullPoint(s));
    // Empty bed: beside the model, inside the view.
    const auto box = s.model()->absoluteBoundingBox(
        tarn::_3d::Model<float>::UseMeshBox | tarn::_3d::Model<float>::IncludeChildren);
    const QPoint onBed = s.windowPoint(glm::vec3(box.max.x + 60.0f, 0.0f, (box.min.z + box.max.z) * 0.5f));
    std::vector<double> latencies;
    std::vector<double> frameCounts;
    const std::size_t uploadsBefore = s.layer().uploadCounts().meshes.load();
    for (auto _ : state) {
        for (int click = 0; click < 20; ++click) {
            tarn::app::ProjectObject* object = s.model();
            const bool select = !object->selected();
            const QPoint at = select ? onModel : onBed;
            // The pointer comes to the place first, as a person's does; its hover is drawn.
            QTest::mouseMove(&s.view(), at);
            s.quiet(300);
            // Pressed after the system's double-click interval (the test events' clock), released at
            // once: the time runs from the release, where a click completes.
            QTest::mousePress(&s.view(), Qt::LeftButton, Qt::NoModifier, at, 500);
            const auto start = Clock::now();
            QTest::mouseRelease(&s.view(), Qt::LeftButton, Qt::NoModifier, at);
            if (!waitFor([&] { return object->selected() == select; }, 10000)) {
                tarn::app::RibbonToolButton* tool = s.application()
                                                        .qmlModels()
                                                        .pageNavModel()
                                                        .ribbon(tarn::app::PageType::Design)
                                                        ->findCurrentActiveToolItem();
                s.view().grabWindow().save(QStringLiteral("/tmp/winspeed-selection.png"));
                throw StepFailed("click " + std::to_string(click) + " (" + (select ? "on the model" : "on the bed") + ", "
                                 + std::to_string(at.x()) + " " + std::to_string(at.y()) + ") did not "
                                 + (select ? "select" : "deselect") + " the model (selection paused "
                                 + std::to_string(int(s.application().selectionHandler().paused())) + ", tool "
                                 + (tool != nullptr ? text(tool->objectName()) : std::string("none"))
                                 + "; the window in /tmp/winspeed-selection.png)");
            }
            const long mark = s.frames->mark();
            Clock::time_point end;
            require(waitFor([&] { return s.frames->endOfFrameAfter(mark, end); }, 20000),
                    "the window drew no frame with the new selection");
            latencies.push_back(msSince(start, end));
            frameCounts.push_back(double(s.frames->framesBetween(start, end)));
        }
        state.SetIterationTime(median(latencies) / 1000.0);
    }
    state.counters["clicks"] = double(latencies.size());
    state.counters["medianMs"] = median(latencies);
    state.counters["worstMs"] = worst(latencies);
    state.counters["medianFrames"] = median(frameCounts);
    state.counters["worstFrames"] = worst(frameCounts);
    // Whole meshes sent to the device again meanwhile (a selection should send none).
    state.counters["meshUploads"] = double(s.layer().uploadCounts().meshes.load() - uploadsBefore);
}

// The tool buttons the page's ribbon holds whose tools have a panel (not the one-shot commands, which
// may open a dialog), by object name, in the window's order; the ribbon may have scrolled some of
// them out of sight.
void collectToolButtons(QQuickItem& item, tarn::app::RibbonModel& ribbon, std::vector<QString>& names)
{
    const QVariant entry = item.property("item");
    if (auto* button = qobject_cast<tarn::app::RibbonToolButton*>(entry.value<QObject*>());
        button != nullptr && item.isVisible() && !item.objectName().isEmpty() && button->toolPropertiesModel() != nullptr
        && dynamic_cast<tarn::app::EventTool*>(button->tool()) == nullptr
        && ribbon.findToolButtonByToolItemName(button->ribbonItem().name()) == button
        && std::find(names.begin(), names.end(), item.objectName()) == names.end())
        names.push_back(item.objectName());
    for (QQuickItem* child : item.childItems())
        collectToolButtons(*child, ribbon, names);
}

std::vector<QString> toolButtonNames(Session& s, tarn::app::PageType::Type page)
{
    std::vector<QString> names;
    tarn::app::RibbonModel* ribbon = s.application().qmlModels().pageNavModel().ribbon(page);
    QQuickItem* bar = s.view().findQmlItem(QStringLiteral("ribbonBar"), nullptr);
    if (ribbon != nullptr && bar != nullptr)
        collectToolButtons(*bar, *ribbon, names);
    return names;
}

// Scrolls every list the item lies in (the ribbon, a panel's rows) until the item's middle shows in
// it, as a person scrolls to it. Whether a list moved; fails where the item stays out of sight.
bool scrollIntoView(QQuickItem& item, const QString& name)
{
    bool moved = false;
    for (QQuickItem* list = item.parentItem(); list != nullptr; list = list->parentItem()) {
        if (!list->inherits("QQuickFlickable"))
            continue;
        const auto middle = [&] { return list->mapFromItem(&item, QPointF(item.width() / 2, item.height() / 2)); };
        const auto scroll = [&](qreal at, qreal size, const char* position, const char* origin, const char* extent) {
            if (at >= 0.0 && at < size)
                return;
            const qreal room = std::max(0.0, list->property(extent).toReal() - size);
            const qreal first = list->property(origin).toReal();
            const qreal wanted = list->property(position).toReal() + at - size / 2;
            list->setProperty(position, std::clamp(wanted, first, first + room));
            moved = true;
        };
        scroll(middle().x(), list->width(), "contentX", "originX", "contentWidth");
        scroll(middle().y(), list->height(), "contentY", "originY", "contentHeight");
        const QPointF after = middle();
        require(after.x() >= 0.0 && after.x() < list->width() && after.y() >= 0.0 && after.y() < list->height(),
                "its list does not scroll " + text(name) + " into sight");
    }
    return moved;
}

// The window point of the item's middle, once the lists it lies in show it and the window drew it
// there; fails where it is outside the window.
QPoint pointToClick(Session& s, QQuickItem& item, const QString& name)
{
    if (scrollIntoView(item, name)) {
        s.nextFrame();
        s.quiet(300);
    }
    const QPoint at = item.mapToScene(QPointF(item.width() / 2, item.height() / 2)).toPoint();
    require(QRect(QPoint(0, 0), s.view().size()).contains(at), text(name) + " lies outside the window");
    return at;
}

// What opening the tools' panels took.
struct PanelTimes {
    // From the click on a tool's button to the end of the first frame that shows its panel.
    std::vector<double> times;
    // From the click until the window's items show the panel (the GUI thread's share).
    std::vector<double> shownTimes;
    // The frames drawn from the click to the end of the frame that shows the panel.
    std::vector<double> frameCounts;
    std::vector<std::pair<QString, double>> byTool;
};

// Opens the panel of every tool of the page's ribbon with a click on its button (the ribbon scrolled
// to it first) and closes it with a click on the panel's close button, as a person does, in the
// window's order.
void openAndCloseEveryPanel(Session& s, tarn::app::PageType::Type page, PanelTimes& times)
{
    s.showPage(page);
    // The model selected, as a person selects it before a tool.
    s.model()->setSelected(true);
    s.nextFrame();
    s.quiet();
    tarn::app::RibbonModel* ribbon = s.application().qmlModels().pageNavModel().ribbon(page);
    // One panel serves every tool: found once, since a search of the window's items on every turn of
    // the wait below took the GUI thread from the program it measures.
    QQuickItem* panel = s.view().findQmlItem(QStringLiteral("toolPanel"), nullptr);
    QQuickItem* close = s.view().findQmlItem(QStringLiteral("toolPanelClose"), nullptr);
    require(ribbon != nullptr && panel != nullptr && close != nullptr, "the window has no tool panel");
    long shownMark = -1;
    Clock::time_point shownAt;
    QObject watch;
    QObject::connect(panel, &QQuickItem::visibleChanged, &watch, [&] {
        if (panel->isVisible() && shownMark < 0) {
            shownMark = s.frames->mark();
            shownAt = Clock::now();
        }
    });
    const std::vector<QString> names = toolButtonNames(s, page);
    require(!names.empty(), "the ribbon of page " + std::to_string(int(page)) + " shows no tool with a panel");
    for (const QString& name : names) {
        QQuickItem* button = s.view().findQmlItem(name, nullptr);
        require(button != nullptr && button->isVisible(), "the ribbon shows no " + text(name));
        const QPoint at = pointToClick(s, *button, name);
        const auto start = Clock::now();
        shownMark = -1;
        QTest::mouseClick(&s.view(), Qt::LeftButton, Qt::NoModifier, at);
        const auto shown = [&] {
            const tarn::app::RibbonToolButton* active = ribbon->findCurrentActiveToolItem();
            return active != nullptr && active->objectName() == name && panel->isVisible();
        };
        require(waitFor(shown, 10000), "a click on " + text(name) + " showed no panel of its tool in 10 s");
        // The frames that show the panel: those whose synchronisation began after it turned visible
        // (which may have been inside the wait's event processing).
        const bool signalled = shownMark >= 0;
        const long mark = signalled ? shownMark : s.frames->mark();
        const double shownMs = msSince(start, signalled ? shownAt : Clock::now());
        Clock::time_point end;
        require(waitFor([&] { return s.frames->endOfFrameAfter(mark, end); }, 10000),
                "the window drew no frame with the panel of " + text(name));
        const double ms = msSince(start, end);
        times.times.push_back(ms);
        times.shownTimes.push_back(shownMs);
        times.frameCounts.push_back(double(s.frames->framesBetween(start, end)));
        times.byTool.emplace_back(name, ms);
        s.quiet(300);
        QTest::mouseClick(&s.view(), Qt::LeftButton, Qt::NoModifier, pointToClick(s, *close, QStringLiteral("toolPanelClose")));
        require(waitFor([&] { return !panel->isVisible() && ribbon->findCurrentActiveToolItem() == nullptr; }, 10000),
                "the close button left the panel of " + text(name) + " open");
        s.quiet(300);
    }
}

// The resident size once the window is idle and the heap gave back what was freed (it returns pages
// left unused for a second).
double settledResidentMiB(Session& s)
{
    s.quiet(300);
    const auto from = Clock::now();
    waitFor([&] { return msSince(from) > 2500.0; });
    return residentMiB();
}

// Every panel of the design and prepare ribbons opened and closed, twice: the times of the first
// round, and the resident size the first and the second round added.
void toolPanels(benchmark::State& state)
{
    Session& s = session();
    PanelTimes times;
    PanelTimes again;
    double before = 0.0;
    double afterFirst = 0.0;
    double afterSecond = 0.0;
    const std::size_t uploadsBefore = s.layer().uploadCounts().meshes.load();
    // No panel left open where a step failed.
    const OnExit closePanels([&] {
        for (const tarn::app::PageType::Type page : {tarn::app::PageType::Design, tarn::app::PageType::Prepare})
            if (tarn::app::RibbonModel* ribbon = s.application().qmlModels().pageNavModel().ribbon(page))
                ribbon->stopActiveTool(tarn::app::ToolApplyMode::Cancel);
        s.quiet();
    });
    for (auto _ : state) {
        s.showPage(tarn::app::PageType::Design);
        before = settledResidentMiB(s);
        for (const tarn::app::PageType::Type page : {tarn::app::PageType::Design, tarn::app::PageType::Prepare})
            openAndCloseEveryPanel(s, page, times);
        afterFirst = settledResidentMiB(s);
        for (const tarn::app::PageType::Type page : {tarn::app::PageType::Design, tarn::app::PageType::Prepare})
            openAndCloseEveryPanel(s, page, again);
        afterSecond = settledResidentMiB(s);
        state.SetIterationTime(median(times.times) / 1000.0);
    }
    for (const auto& [name, ms] : times.byTool)
        state.counters[text(name) + "Ms"] = ms;
    state.counters["meshUploads"] = double(s.layer().uploadCounts().meshes.load() - uploadsBefore);
    state.counters["tools"] = double(times.times.size());
    state.counters["medianMs"] = median(times.times);
    state.counters["worstMs"] = worst(times.times);
    state.counters["medianShownMs"] = median(times.shownTimes);
    state.counters["worstShownMs"] = worst(times.shownTimes);
    state.counters["medianFrames"] = median(times.frameCounts);
    state.counters["worstFrames"] = worst(times.frameCounts);
    state.counters["targetMs"] = 200.0;
    // The resident size before, and what each round of opening and closing every panel added.
    state.counters["residentBeforeMiB"] = before;
    state.counters["firstRoundAddedMiB"] = afterFirst - before;
    state.counters["secondRoundAddedMiB"] = afterSecond - afterFirst;
    state.counters["firstRoundTargetMiB"] = 60.0;
    state.counters["secondRoundTargetMiB"] = 0.0;
}

// The item of that name in the window or its popups while it shows; null otherwise.
QQuickItem* shown(Session& s, const QString& name)
{
    QQuickItem* item = s.view().findQmlItem(name, nullptr);
    return item != nullptr && item->isVisible() ? item : nullptr;
}

// Waits until the item shows and clicks its middle, its lists scrolled to it first and the window
// drawn; when it clicked. Fails where the item does not show.
Clock::time_point clickShown(Session& s, const QString& name)
{
    QQuickItem* item = nullptr;
    require(waitFor([&] { return (item = shown(s, name)) != nullptr && item->width() > 0; }, 10000),
            "the window shows no " + text(name));
    const QPoint at = pointToClick(s, *item, name);
    s.nextFrame();
    const auto clicked = Clock::now();
    QTest::mouseClick(&s.view(), Qt::LeftButton, Qt::NoModifier, at);
    return clicked;
}

// The override manager's layer range row ticked (for a new override) and given the range, as its
// check box and fields write them.
void giveLayerRange(Session& s, float bottom, float top, bool tick)
{
    auto* manager = s.application().overridesListModel()->conditionManager().value<tarn::app::ConditionManager*>();
    require(manager != nullptr, "the override manager has no conditions");
    bool given = false;
    for (tarn::app::PropertyItem* item : manager->propertyItems()) {
        if (tick && item->name() == QStringLiteral("layerRangeCheck"))
            item->setValue(true);
        if (item->name() == QStringLiteral("layerRange")) {
            item->setValue(QVariant::fromValue(QVector2D(bottom, top)));
            given = true;
        }
    }
    require(given, "the override manager has no layer range");
}

// Clicks the manager's button; the time from the click until the end of the first frame without the
// manager, and the GUI thread's longest stall from the click until a second after it. Fails where
// the manager stays.
std::pair<double, double> answerOf(Session& s, const QString& button)
{
    QQuickItem* title = shown(s, QStringLiteral("overrideManagerTitle"));
    require(title != nullptr, "the window shows no override manager");
    // The frames without the manager: those whose synchronisation began after its items were hidden
    // (which may be inside the wait's event processing).
    long hiddenMark = -1;
    QObject watch;
    QObject::connect(title, &QQuickItem::visibleChanged, &watch, [&] {
        if (!title->isVisible() && hiddenMark < 0)
            hiddenMark = s.frames->mark();
    });
    GuiStallWatch stalls(5);
    const auto start = clickShown(s, button);
    require(waitFor([&] { return hiddenMark >= 0; }, 20000),
            "the override manager stayed open 20 s after a click on " + text(button));
    Clock::time_point end;
    require(waitFor([&] { return s.frames->endOfFrameAfter(hiddenMark, end); }, 20000),
            "the window drew no frame without the override manager");
    const double ms = msSince(start, end);
    waitFor([&] { return msSince(start) > ms + 1000.0; });
    return {ms, stalls.longestMs()};
}

// Gives the models the strategy, from the event loop as the program's own handlers run: what the
// change lets go with deleteLater() goes at the loop's next turn, before what it queued after.
void giveStrategy(Session& s, const tarn::app::ProjectObjectSet& objects, const std::string& strategy)
{
    bool given = false;
    QMetaObject::invokeMethod(
        &s.view(),
        [&] {
            s.application().services().sequenceIdHandler().setCurrentStrategyAndApply(strategy, objects);
            given = true;
        },
        Qt::QueuedConnection);
    require(waitFor([&] { return given; }, 10000), "the event loop did not give the models the strategy " + strategy);
    s.quiet();
}

void overrideManager(benchmark::State& state)
{
    Session& s = session();
    tarn::app::ProjectObjectSet objects;
    s.application().services().prepareProject().for_each([&objects](tarn::app::ProjectObject* object) {
        if (object->objectType() == tarn::app::ProjectObjectType::Reference)
            objects.insert(object);
    });
    require(!objects.empty(), "the Prepare page has no model");
    // The models' strategy, the window's size and its page as they were, so that the benchmarks after
    // this one measure what they measure alone.
    const OnExit putBack([&s, &objects, previous = (*objects.begin())->strategy(), size = s.view().size(),
                          page = tarn::app::PageType::Type(s.application().activePage())] {
        try {
            giveStrategy(s, objects, previous);
        } catch (const StepFailed&) {
            s.application().services().sequenceIdHandler().setCurrentStrategyAndApply(previous, objects);
        }
        s.view().resize(size);
        s.application().setActivePage(page);
        waitFor([&] { return s.application().activePage() == page; }, 20000);
        s.quiet();
    });
    // The window as the window tests have it, so that the manager and the panel's rows show.
    s.view().resize(1500, 1050);
    s.showPage(tarn::app::PageType::Prepare);
    giveStrategy(s, objects, "Default");
    clickShown(s, QStringLiteral("overridesTab_Default"));
    s.quiet();
    std::vector<double> adds, updates, deletes, stalls;
    for (auto _ : state) {
        for (int turn = 0; turn < 5; ++turn) {
            clickShown(s, QStringLiteral("overridesAddOverride"));
            giveLayerRange(s, 5.0f, 10.0f, true);
            const auto added = answerOf(s, QStringLiteral("overrideManagerApply"));
            s.quiet(300);
            clickShown(s, QStringLiteral("overridesCategory_Layer from 5.0 mm to 10.0 mm_conditions"));
            giveLayerRange(s, 2.0f, 4.0f, false);
            const auto updated = answerOf(s, QStringLiteral("overrideManagerApply"));
            s.quiet(300);
            clickShown(s, QStringLiteral("overridesCategory_Layer from 2.0 mm to 4.0 mm_conditions"));
            const auto deleted = answerOf(s, QStringLiteral("overrideManagerDelete"));
            s.quiet(300);
            adds.push_back(added.first);
            updates.push_back(updated.first);
            deletes.push_back(deleted.first);
            stalls.insert(stalls.end(), {added.second, updated.second, deleted.second});
        }
        state.SetIterationTime(median(updates) / 1000.0);
    }
    state.counters["turns"] = double(updates.size());
    for (const auto& [button, times] : {std::pair{"add", &adds}, std::pair{"update", &updates}, std::pair{"delete", &deletes}}) {
        state.counters[std::string(button) + "MedianMs"] = median(*times);
        state.counters[std::string(button) + "WorstMs"] = worst(*times);
    }
    state.counters["worstStallMs"] = worst(stalls);
    state.counters["targetMs"] = 200.0;
}

void memory(benchmark::State& state)
{
    Session& s = session();
    for (auto _ : state) {
        showDesignPage(s);
        s.model()->setSelected(false);
        s.quiet();
        state.counters["loadedMiB"] = residentMiB();
        QTest::mouseClick(&s.view(), Qt::LeftButton, Qt::NoModifier, s.windowPoint(hullPoint(s)));
        require(waitFor([&] { return s.model()->selected(); }, 20000), "a click on the model did not select it");
        s.quiet();
        state.counters["selectedMiB"] = residentMiB();
        // The Move tool moves the model 10 mm along X, as its field does.
        tarn::app::RibbonModel* ribbon = s.application().qmlModels().pageNavModel().ribbon(tarn::app::PageType::Design);
        ribbon->setToolItemActive(QStringLiteral("Move"), true);
        s.quiet();
        tarn::app::ProjectObject* object = s.model();
        object->transform().setTranslation(object->transform().translation() + glm::vec3(10.0f, 0.0f, 0.0f));
        ribbon->stopActiveTool(tarn::app::ToolApplyMode::Apply);
        s.quiet();
        state.counters["movedMiB"] = residentMiB();
        s.showPage(tarn::app::PageType::Prepare);
        s.quiet();
        s.application().slice(false);
        tarn::app::AsyncTaskManager& tasks = s.application().asyncTaskManager();
        require(waitFor([&] { return tasks.findTask(tarn::app::TarnApplication::SliceTaskName) == nullptr; }, 600000),
                "the slice did not end in 10 minutes");
        require(waitFor([&] { return s.application().activePage() == tarn::app::PageType::GCode; }, 20000),
                "the window did not show the G-code page after the slice");
        s.quiet(1000);
        state.counters["slicedMiB"] = residentMiB();
    }
}

// Registers a benchmark of the window: one turn, its time given by the benchmark. A step it could not
// take ends it with the reason as its error, and the run fails.
void addWindowBenchmark(const char* name, void (*run)(benchmark::State&))
{
    benchmark::RegisterBenchmark(name, [name, run](benchmark::State& state) {
        try {
            run(state);
        } catch (const StepFailed& failure) {
            gFailures.push_back(std::string(name) + ": " + failure.what());
            state.SkipWithError(failure.what());
        }
    })->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    addWindowBenchmark("Window/ClickDuringImport", clickDuringImport);
    addWindowBenchmark("Window/Hover", hover);
    addWindowBenchmark("Window/Selection", selection);
    addWindowBenchmark("Window/ToolPanels", toolPanels);
    addWindowBenchmark("Window/OverrideManager", overrideManager);
    addWindowBenchmark("Window/Memory", memory);
    benchmark::RunSpecifiedBenchmarks();
    // The program ends as a person closes it, with its window and GL context, before the statics go.
    if (gSession != nullptr) {
        gSession->frames.reset();
        gSession->program.reset();
        delete gSession;
        gSession = nullptr;
    }
    for (const std::string& failure : gFailures)
        std::fprintf(stderr, "failed: %s\n", failure.c_str());
    return gFailures.empty() ? 0 : 1;
}
