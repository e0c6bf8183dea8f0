// Undo and redo in the Prepare page's overrides editor, as the window drives its model: the program
// (offscreen) with the shared 3DBenchy on its tray, the Default strategy given four overrides of the
// person's own on layer ranges (the Bridge switch turned off; the loop count, the fill density and
// the speed ticked in the binding manager and typed), then the last typed value undone and redone
// ten times over. Each undo and redo is timed on the GUI thread until the panel's rows are built
// again and the events it posted are handled. Also timed: the rebuild of the panel on the same list
// (as a restored strategy builds it), the first tick of a value, which reads what the strategy
// prints there, and a typed value. The counters with "probes" count the slicers set up to read
// printed values meanwhile. Target: an undo or a redo at most 100 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QVector2D>

#include "ProgramBenchmarks.h"
#include "ProgressPopupStandIn.h"
#include "tarnAppCore/application/AppFileOperations.h"
#include "tarnAppCore/dictionaryItems/ConditionManager.h"
#include "tarnAppCore/overridesEditor/OverridesListModel.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/PageType.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/project/UndoEngine.h"
#include "tarnAppCore/propertyItems/CategoryPropertyItem.h"
#include "tarnAppCore/propertyItems/PropertyItemListModel.h"
#include "tarnAppCore/qmlModels/ComboTree.h"
#include "tarnAppCore/settings/SlicerSettingParams.h"
#include "tarnAppCore/tasks/AsyncTaskManager.h"

namespace {

using tarn::app::CategoryPropertyItem;
using tarn::app::OverridesListModel;
using tarn::app::PropertyItem;
using Clock = std::chrono::steady_clock;

constexpr int rounds = 10;
const std::string modelPath = std::string(TARN_SHARED_MODELS_DIR) + "/3DBenchy.3mf";

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Handles what is posted, as the event loop does after a key or a click.
void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

template <typename Condition>
bool waitUntil(Condition condition)
{
    const auto start = Clock::now();
    while (!condition()) {
        if (millisecondsSince(start) > 60000.0)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

bool benchyImported()
{
    bool found = false;
    tarn::app::TarnApplication::instance().services().designProject().for_each_child(
        [&found](tarn::app::ProjectObject*) { found = true; });
    return found;
}

CategoryPropertyItem* rowTitled(const OverridesListModel& model, const QString& title)
{
    for (CategoryPropertyItem* row : model.container())
        if (row->viewName() == title)
            return row;
    return nullptr;
}

PropertyItem* itemOf(CategoryPropertyItem& row, const std::string& path)
{
    return row.propertyItemListModel()->findPropertyItem(QString::fromStdString(path));
}

PropertyItem* conditionItem(const OverridesListModel& model, const char* name)
{
    auto* manager = qobject_cast<tarn::app::ConditionManager*>(model.conditionManager().value<QObject*>());
    if (manager == nullptr)
        return nullptr;
    for (PropertyItem* item : manager->propertyItems())
        if (item->name() == QLatin1String(name))
            return item;
    return nullptr;
}

// A new override of the Default strategy on the layers, its path ticked in its binding manager and
// given the value (a rule's switch: switched as its title's box does); the times of the tick and
// of the typed value, or negative ones when the editor refused a step.
std::pair<double, double> overrideWith(OverridesListModel& model, float bottom, float top, const std::string& path,
                                       const QVariant& value)
{
    constexpr std::pair<double, double> refused{-1.0, -1.0};
    model.initializeConditionManager(QVariant(0), QStringLiteral("Default"));
    PropertyItem* check = conditionItem(model, "layerRangeCheck");
    PropertyItem* range = conditionItem(model, "layerRange");
    if (check == nullptr || range == nullptr)
        return refused;
    check->setValue(QVariant(true));
    range->setValue(QVariant(QVector2D(bottom, top)));
    if (!model.addOverrideToSelectedStrategy(QStringLiteral("Default")))
        return refused;
    settle();
    const QString title = QStringLiteral("Layer from %1 mm to %2 mm")
                              .arg(QString::number(bottom, 'f', 1), QString::number(top, 'f', 1));
    CategoryPropertyItem* row = rowTitled(model, title);
    if (row == nullptr || row->comboTree() == nullptr)
        return refused;
    const auto start = Clock::now();
    if (!model.addBinding(QVariant::fromValue(static_cast<QObject*>(row->comboTree())), QString::fromStdString(path)))
        return refused;
    const double ticked = millisecondsSince(start);
    settle();
    PropertyItem* item = itemOf(*row, path);
    if (item == nullptr)
        item = row->enabledCategory().value<PropertyItem*>();
    if (item == nullptr)
        return refused;
    const auto typing = Clock::now();
    item->setValue(value);
    settle();
    return {ticked, millisecondsSince(typing)};
}

double meanOf(const std::vector<double>& values)
{
    double sum = 0.0;
    for (double value : values)
        sum += value;
    return values.empty() ? 0.0 : sum / static_cast<double>(values.size());
}

void BM_UndoInTheOverridesEditor(benchmark::State& state)
{
    using namespace tarn;
    app::TarnApplication& application = app::TarnApplication::instance();
    standInForProgressPopup(application.asyncTaskManager().progressBar());
    for (auto _ : state) {
        application.newProject("Default Project");
        settle();
        application.fileOperations().openFiles({QString::fromStdString(modelPath)}, false);
        if (!waitUntil(benchyImported)) {
            state.SkipWithError("the model was not imported");
            return;
        }
        application.setActivePage(app::PageType::Prepare);
        settle();
        OverridesListModel& model = *application.overridesListModel();
        app::UndoEngine& engine = application.services().undoEngine();
        const app::OverridesSnapshot atStart = model.snapshot();
        engine.clear();

        std::vector<double> ticks;
        std::vector<double> typed;
        for (const auto& [bottom, top, path, value] :
             {std::tuple<float, float, std::string, QVariant>{0.3f, 3.0f, "contourCreationRules.Bridge.enabled",
                                                              QVariant(false)},
              {5.0f, 10.0f, "contourCreationRules.Loop.loopCount", QVariant(4)},
              {20.0f, 30.0f, "areaGenerationParams.fill.density", QVariant(0.6)},
              {12.0f, 18.0f, "segmentParams.speed", QVariant(30.0)}}) {
            const auto [ticked, typing] = overrideWith(model, bottom, top, path, value);
            if (ticked < 0.0) {
                state.SkipWithError(("the editor refused the override of " + path).c_str());
                return;
            }
            ticks.push_back(ticked);
            typed.push_back(typing);
        }
        state.counters["rows"] = static_cast<double>(model.rowCount());
        state.counters["tick_ms_max"] = *std::max_element(ticks.begin(), ticks.end());
        state.counters["typed_value_ms_max"] = *std::max_element(typed.begin(), typed.end());
        if (!engine.canUndo()) {
            state.SkipWithError("the typed value is no undo step");
            return;
        }

        std::vector<double> undo;
        std::vector<double> redo;
        const std::size_t probesBefore = model.printedDefaults().probes();
        for (int round = 0; round < rounds; ++round) {
            auto start = Clock::now();
            engine.undo();
            settle();
            undo.push_back(millisecondsSince(start));
            if (!engine.canRedo()) {
                state.SkipWithError("an undo left nothing to redo");
                return;
            }
            start = Clock::now();
            engine.redo();
            settle();
            redo.push_back(millisecondsSince(start));
        }
        state.counters["undo_redo_probes"] = static_cast<double>(model.printedDefaults().probes() - probesBefore);
        state.counters["undo_ms_max"] = *std::max_element(undo.begin(), undo.end());
        state.counters["undo_ms_mean"] = meanOf(undo);
        state.counters["redo_ms_max"] = *std::max_element(redo.begin(), redo.end());
        state.counters["redo_ms_mean"] = meanOf(redo);

        // The whole panel built anew on the same list.
        std::vector<double> rebuilds;
        const std::size_t probesBeforeRebuilds = model.printedDefaults().probes();
        for (int round = 0; round < rounds; ++round) {
            const auto start = Clock::now();
            model.rebuild();
            settle();
            rebuilds.push_back(millisecondsSince(start));
        }
        state.counters["rebuild_probes"] =
            static_cast<double>(model.printedDefaults().probes() - probesBeforeRebuilds);
        state.counters["rebuild_ms_max"] = *std::max_element(rebuilds.begin(), rebuilds.end());
        state.counters["rebuild_ms_mean"] = meanOf(rebuilds);

        model.restore(atStart);
        engine.clear();
        settle();
        const double slowest = std::max(state.counters["undo_ms_max"], state.counters["redo_ms_max"]);
        if (slowest > 100.0) {
            state.SkipWithError(("an undo or a redo took " + std::to_string(slowest) + " ms, over 100 ms").c_str());
            return;
        }
    }
}
BENCHMARK(BM_UndoInTheOverridesEditor)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runProgramBenchmarks(argc, argv);
}
