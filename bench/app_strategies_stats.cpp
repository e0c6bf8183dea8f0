// The statistics of a strategy tab, as the strategy summary computes them on the GUI thread: a
// throw-away slicer configured with the strategy for the active printer (a catalogue printer) and
// walked through the base, perimeter, loop, shell, infill and contraction situations, the values
// formatted with the parameter dictionary. One benchmark per named strategy of the factory
// strategy setting "FDM Default". The target is under 100 ms each, on one core.

#include <benchmark/benchmark.h>

#include <set>

#include <QCoreApplication>

#include "../tests/slicer/endtoend/EndToEndSlice.h"
#include "tarnAppCore/dictionary/SlicerParameterDictionary.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectHandler.h"
#include "tarnAppCore/qmlModels/StrategyParamsStats.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settings/SlicerSettingParams.h"

namespace {

// What the summary reads, made once: the factory strategy, its dictionary, the catalogue printer
// as the active one and a project with its tray.
struct Sources {
    Sources()
    {
        static int argc = 1;
        static char name[] = "bench_app_strategies_stats";
        static char* argv[] = {name, nullptr};
        if (QCoreApplication::instance() == nullptr)
            new QCoreApplication(argc, argv);
        tarn::slicer::endtoend::installSlicingTypes();
        strategy.paramsHandler = tarn::slicer::endtoend::strategy();
        tarn::slicer::SlicerParameters<float> parameters = strategy.paramsHandler.baseParameters();
        dictionary.init(parameters);
        const std::string printer = tarn::slicer::endtoend::endToEndPrinterName;
        settings.printers.addSetting(printer, tarn::slicer::endtoend::cataloguePrinter(printer),
                                     tarn::app::SettingImportOptions::Replace);
        settings.printers.setActSetting(printer);
        services.projectHandler().newProject("Statistics");
        services.setWorkingStrategy(&strategy);
        strategy.easyParamsMap["Easy"];
    }

    tarn::app::SlicerSettingParams strategy;
    tarn::app::SlicerParameterDictionary dictionary;
    tarn::app::AppSettings settings;
    tarn::app::ApplicationServices services;
    tarn::app::StrategyStatsSources view() { return {&settings, &services.prepareProject(), &strategy, &dictionary}; }
};

Sources& sources()
{
    static Sources made;
    return made;
}

void BM_StrategyStatistics(benchmark::State& state, const std::string& strategy)
{
    Sources& inputs = sources();
    const tarn::app::StrategyStatsSources view = inputs.view();
    const std::set<std::string> named = inputs.strategy.paramsHandler.overrides().strategies();
    if (strategy != "Easy" && named.count(strategy) == 0) {
        state.SkipWithError("the factory setting has no strategy of this name");
        return;
    }
    const tarn::app::SequenceId::StrategyType type =
        strategy == "Easy" ? tarn::app::SequenceId::StrategyType::Easy : tarn::app::SequenceId::StrategyType::Expert;
    std::size_t groups = 0;
    for (auto _ : state) {
        const tarn::DynamicArray<std::string> fragments =
            tarn::app::StrategyParamsStats::stats(strategy, type, false, view);
        groups = fragments.size();
        benchmark::DoNotOptimize(fragments);
    }
    state.counters["groups"] = static_cast<double>(groups);
}

// The named strategies of the factory setting (a name it does not hold is reported as an error).
BENCHMARK_CAPTURE(BM_StrategyStatistics, Default, std::string("Default"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StrategyStatistics, Draft, std::string("Draft"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StrategyStatistics, Fine, std::string("Fine"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StrategyStatistics, Vase, std::string("Vase"))->Unit(benchmark::kMillisecond);
// The factory strategies of the panels, whose values the summary expands as a slice does.
BENCHMARK_CAPTURE(BM_StrategyStatistics, Easy, std::string("Easy"))->Unit(benchmark::kMillisecond);

} // namespace
