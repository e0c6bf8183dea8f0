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
//   Window/ToolPanels: every tool of the design and prepare ribbons that has a panel, opened by a click on its button;
//     the time from the click to the end of the first frame that shows its panel (median, worst and
//     each tool's time), the time until the window's items show it and the frames drawn until the
//     end of that frame (median and worst). Target: at most 200 ms.
//   Window/OverrideManager: on the Prepare page's overrides of the strategy "Default", an override
//     made with a layer range ("Add override", the range, Add), given another range (its cogwheel,
//     the range, Update) and deleted (its cogwheel, Delete), five times; for each button the time
//     from the click to the end of the first frame without the manager (median and worst), and
//     the longest time the GUI thread did not turn its event loop from the click until a second
//     after. Target: at most 200 ms.
//   Window/Memory: the resident size with the model loaded, after selecting it, after moving it with
//     the Move tool and after slicing it (MiB).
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
#include <memory>
#include <mutex>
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

// Processes the program's events until the condition holds or the time is up; whether it holds.
template <typename Condition>
bool waitFor(Condition condition, int milliseconds = 120000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > milliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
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
        waitFor([&] { return frames->endOfFrameAfter(mark, end); }, 10000);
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

// The session the benchmarks share, started by the first one that asks for it.
Session* gSession = nullptr;

Session& session()
{
    static Session* started = [] {
        auto* made = new Session();
        gSession = made;
        const QString model = QStringLiteral(TARN_SHARED_MODELS_DIR "/3DBenchy.3mf");
        made->program = std::make_unique<tarn::app::StartedProgram>(QStringList{model});
        made->frames = std::make_unique<FrameWatch>(made->view());
        const auto start = Clock::now();
        // Clicks go on from the window's first frame on screen until a second after the model's
        // first frame.
        waitFor([made] { return made->frames->lastFrame() != Clock::time_point(); }, 10000);
        PostedClicks clicks(made->view(), made->statusLinePoint());
        waitFor([made] { return made->imported(); });
        made->nextFrame();
        made->firstModelFrameMs = msSince(start);
        const auto shown = Clock::now();
        waitFor([&] { return msSince(shown) > 1000; });
        clicks.stop();
        waitFor([&] { return clicks.delays().size() >= 1; }, 5000);
        QCoreApplication::processEvents();
        made->clickDelays = clicks.delays();
        made->quiet();
        return made;
    }();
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
    if (s.application().activePage() != tarn::app::PageType::Design) {
        s.application().setActivePage(tarn::app::PageType::Design);
        waitFor([&] { return s.application().activePage() == tarn::app::PageType::Design; });
    }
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
                std::fprintf(stderr, "click %d (%s, %d %d) did not %s the model (selection paused %d, tool %s)\n", click,
                             select ? "on the model" : "on the bed", at.x(), at.y(), select ? "select" : "deselect",
                             int(s.application().selectionHandler().paused()),
                             tool != nullptr ? tool->objectName().toUtf8().constData() : "none");
                if (click == 0)
                    s.view().grabWindow().save(QStringLiteral("/tmp/winspeed-selection.png"));
                continue;
            }
            const long mark = s.frames->mark();
            Clock::time_point end;
            waitFor([&] { return s.frames->endOfFrameAfter(mark, end); }, 20000);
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

// The tool buttons the page's ribbon shows whose tools have a panel (not the one-shot commands, which
// may open a dialog),
// by object name, in the window's order.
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

void toolPanels(benchmark::State& state)
{
    Session& s = session();
    std::vector<double> times;
    // The time until the window's items show the panel (the GUI thread's share) and the frames
    // drawn from the click to the end of the frame that shows it.
    std::vector<double> shownTimes;
    std::vector<double> frameCounts;
    long shownMark = -1;
    Clock::time_point shownAt;
    const std::size_t uploadsBefore = s.layer().uploadCounts().meshes.load();
    for (auto _ : state) {
        for (const tarn::app::PageType::Type page : {tarn::app::PageType::Design, tarn::app::PageType::Prepare}) {
            s.application().setActivePage(page);
            waitFor([&] { return s.application().activePage() == page; });
            // The model selected, as a person selects it before a tool.
            s.model()->setSelected(true);
            s.nextFrame();
            s.quiet();
            tarn::app::RibbonModel* ribbon = s.application().qmlModels().pageNavModel().ribbon(page);
            // One panel serves every tool: found once, since a search of the window's items on every
            // turn of the wait below took the GUI thread from the program it measures.
            QQuickItem* panel = s.view().findQmlItem(QStringLiteral("toolPanel"), nullptr);
            QObject watch;
            if (panel != nullptr)
                QObject::connect(panel, &QQuickItem::visibleChanged, &watch, [&] {
                    if (panel->isVisible() && shownMark < 0) {
                        shownMark = s.frames->mark();
                        shownAt = Clock::now();
                    }
                });
            for (const QString& name : toolButtonNames(s, page)) {
                QQuickItem* button = s.view().findQmlItem(name, nullptr);
                if (button == nullptr || !button->isVisible())
                    continue;
                const QPoint at = button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
                // A button the ribbon scrolled out of the window waits for a person to scroll to it.
                if (!QRect(QPoint(0, 0), s.view().size()).contains(at))
                    continue;
                const auto start = Clock::now();
                shownMark = -1;
                QTest::mouseClick(&s.view(), Qt::LeftButton, Qt::NoModifier, at);
                tarn::app::RibbonToolButton* active = nullptr;
                const auto shown = [&] {
                    active = ribbon->findCurrentActiveToolItem();
                    return active != nullptr && active->objectName() == name && panel != nullptr && panel->isVisible();
                };
                if (!waitFor(shown, 10000)) {
                    s.quiet();
                    continue;
                }
                // The frames that show the panel: those whose synchronisation began after it
                // turned visible (which may have been inside the wait's event processing).
                const bool signalled = shownMark >= 0;
                const long mark = signalled ? shownMark : s.frames->mark();
                const double shownMs = msSince(start, signalled ? shownAt : Clock::now());
                Clock::time_point end;
                waitFor([&] { return s.frames->endOfFrameAfter(mark, end); }, 10000);
                const double ms = msSince(start, end);
                times.push_back(ms);
                shownTimes.push_back(shownMs);
                frameCounts.push_back(double(s.frames->framesBetween(start, end)));
                state.counters[(name + "Ms").toStdString()] = ms;
                s.quiet(300);
                ribbon->stopActiveTool(tarn::app::ToolApplyMode::Cancel);
                s.quiet(300);
            }
        }
        state.SetIterationTime(median(times) / 1000.0);
    }
    state.counters["meshUploads"] = double(s.layer().uploadCounts().meshes.load() - uploadsBefore);
    state.counters["tools"] = double(times.size());
    state.counters["medianMs"] = median(times);
    state.counters["worstMs"] = worst(times);
    state.counters["medianShownMs"] = median(shownTimes);
    state.counters["worstShownMs"] = worst(shownTimes);
    state.counters["medianFrames"] = median(frameCounts);
    state.counters["worstFrames"] = worst(frameCounts);
    state.counters["targetMs"] = 200.0;
}

// The item of that name in the window or its popups while it shows; null otherwise.
QQuickItem* shown(Session& s, const QString& name)
{
    QQuickItem* item = s.view().findQmlItem(name, nullptr);
    return item != nullptr && item->isVisible() ? item : nullptr;
}

bool clickShown(Session& s, const QString& name)
{
    QQuickItem* item = nullptr;
    if (!waitFor([&] { return (item = shown(s, name)) != nullptr && item->width() > 0; }, 10000)) {
        std::fprintf(stderr, "the window shows no %s\n", name.toUtf8().constData());
        return false;
    }
    // A row below the panel's fold: its list scrolls to it first, as a person scrolls.
    for (QQuickItem* list = item->parentItem(); list != nullptr; list = list->parentItem()) {
        const qreal middle = list->mapFromItem(item, QPointF(0.0, item->height() / 2)).y();
        if (list->inherits("QQuickFlickable") && (middle < 0.0 || middle >= list->height())) {
            const qreal room = std::max(0.0, list->property("contentHeight").toReal() - list->height());
            const qreal origin = list->property("originY").toReal();
            const qreal wanted = list->property("contentY").toReal() + middle - list->height() / 2;
            list->setProperty("contentY", std::clamp(wanted, origin, origin + room));
        }
    }
    s.nextFrame();
    QTest::mouseClick(&s.view(), Qt::LeftButton, Qt::NoModifier,
                      item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    return true;
}

// The override manager's layer range row ticked (for a new override) and given the range, as its
// check box and fields write them.
void giveLayerRange(Session& s, float bottom, float top, bool tick)
{
    auto* manager = s.application().overridesListModel()->conditionManager().value<tarn::app::ConditionManager*>();
    if (manager == nullptr)
        return;
    for (tarn::app::PropertyItem* item : manager->propertyItems()) {
        if (tick && item->name() == QStringLiteral("layerRangeCheck"))
            item->setValue(true);
        if (item->name() == QStringLiteral("layerRange"))
            item->setValue(QVariant::fromValue(QVector2D(bottom, top)));
    }
}

// Clicks the manager's button; the time until the first frame without the manager ended, and the
// GUI thread's longest stall from the click until a second after it. Negative when the manager
// stays.
std::pair<double, double> answerOf(Session& s, const QString& button)
{
    GuiStallWatch stalls(5);
    const auto start = Clock::now();
    if (!clickShown(s, button))
        return {-1.0, 0.0};
    if (!waitFor([&] { return shown(s, QStringLiteral("overrideManagerTitle")) == nullptr; }, 20000))
        return {-1.0, 0.0};
    const long mark = s.frames->mark();
    Clock::time_point end;
    waitFor([&] { return s.frames->endOfFrameAfter(mark, end); }, 20000);
    const double ms = msSince(start, end);
    waitFor([&] { return msSince(start) > ms + 1000.0; });
    return {ms, stalls.longestMs()};
}

void overrideManager(benchmark::State& state)
{
    Session& s = session();
    // The window as the window tests have it, so that the manager and the panel's rows show.
    const QSize size = s.view().size();
    s.view().resize(1500, 1050);
    s.application().setActivePage(tarn::app::PageType::Prepare);
    waitFor([&] { return s.application().activePage() == tarn::app::PageType::Prepare; });
    tarn::app::ProjectObjectSet objects;
    s.application().services().prepareProject().for_each([&objects](tarn::app::ProjectObject* object) {
        if (object->objectType() == tarn::app::ProjectObjectType::Reference)
            objects.insert(object);
    });
    s.application().services().sequenceIdHandler().setCurrentStrategyAndApply("Default", objects);
    s.quiet();
    clickShown(s, QStringLiteral("overridesTab_Default"));
    s.quiet();
    std::vector<double> adds, updates, deletes, stalls;
    for (auto _ : state) {
        for (int turn = 0; turn < 5; ++turn) {
            if (!clickShown(s, QStringLiteral("overridesAddOverride")))
                break;
            giveLayerRange(s, 5.0f, 10.0f, true);
            const auto added = answerOf(s, QStringLiteral("overrideManagerApply"));
            s.quiet(300);
            const QString row = QStringLiteral("overridesCategory_Layer from 5.0 mm to 10.0 mm");
            if (added.first < 0.0 || !clickShown(s, row + QStringLiteral("_conditions")))
                break;
            giveLayerRange(s, 2.0f, 4.0f, false);
            const auto updated = answerOf(s, QStringLiteral("overrideManagerApply"));
            s.quiet(300);
            if (updated.first < 0.0
                || !clickShown(s, QStringLiteral("overridesCategory_Layer from 2.0 mm to 4.0 mm_conditions")))
                break;
            const auto deleted = answerOf(s, QStringLiteral("overrideManagerDelete"));
            s.quiet(300);
            if (deleted.first < 0.0)
                break;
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
    s.view().resize(size);
    s.quiet();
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
        waitFor([&] { return s.model()->selected(); }, 20000);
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
        s.application().setActivePage(tarn::app::PageType::Prepare);
        waitFor([&] { return s.application().activePage() == tarn::app::PageType::Prepare; });
        s.quiet();
        s.application().slice(false);
        tarn::app::AsyncTaskManager& tasks = s.application().asyncTaskManager();
        waitFor([&] { return tasks.findTask(tarn::app::TarnApplication::SliceTaskName) == nullptr; }, 600000);
        waitFor([&] { return s.application().activePage() == tarn::app::PageType::GCode; }, 20000);
        s.quiet(1000);
        state.counters["slicedMiB"] = residentMiB();
    }
}

BENCHMARK(clickDuringImport)->Name("Window/ClickDuringImport")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(hover)->Name("Window/Hover")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(selection)->Name("Window/Selection")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(toolPanels)->Name("Window/ToolPanels")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(overrideManager)->Name("Window/OverrideManager")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(memory)->Name("Window/Memory")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    // The program ends as a person closes it, with its window and GL context, before the statics go.
    if (gSession != nullptr) {
        gSession->frames.reset();
        gSession->program.reset();
        delete gSession;
        gSession = nullptr;
    }
    return 0;
}
