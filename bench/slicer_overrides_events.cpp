// The parameters handler answering a slicer's layer, area and generation announcements: a strategy
// with 20 contour rules (with the rule classes installed, as in the program) and 21 overrides of
// mixed scopes, one of them writing into a rule. Reports events per second; the
// target is an area event in under 50 microseconds on one core.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

// The parameter set's contour rules return the JSON type by value in their header.
#include <nlohmann/json.hpp>

#include "slicer/driver/Slicer.h"
#include "slicer/rules/ContourRulesRegistration.h"
#include "tarnAppCore/bindings/AppValueTypes.h"

namespace {

using Printer = tarn::slicer::FdmPrinter<float>;
using Parameters = tarn::slicer::SlicerParameters<float>;

// A contour rule in its stored form, as long as a real one.
std::string storedRule(int index)
{
    // The index goes into the key alone, so storedRule(3) yields a rule keyed Rule3 and the rest
    // of the text is the same for each rule. Keep this form of the key: one of the overrides below
    // finds its rule through the name Rule3.
    return R"({"key":"Rule)" + std::to_string(index)
           + R"(","enabled":true,"contourHeightCalc":"Layer","targetGeneration":{"addressType":"Value","generationValue":0.0},)"
             R"("targetSequece":{"id":{"strategy":"","objectIdx":-1,"objectRole":"Contour"},"strategyOp":"Any","indexOp":"Any","roleOp":"Exactly"},)"
             R"("operators":[{"ContourAddresser":{"path":"Middle","generation":{"addressType":"Max","generationValue":0.0},"offset":0.0}},)"
             R"({"OffsetContourOperator":{"offset":-0.2,"count":1}},{"SimplifyContourOperator":{"tolerance":0.01}},)"
             R"({"SubtractContourOperator":{"count":2}},{"PushContourOperator":{"count":1}}],"ew":0.45,"type":"Perimeter"})";
}

tarn::TarnBinding constant(const std::string& path, float value)
{
    using namespace tarn;
    // The path is plain text, so the compiler does not notice when a parameter is renamed; the
    // paths in strategyHandler() have to be kept in step by hand.
    return TarnBinding::createValued<Parameters, float>(value, path);
}


tarn::slicer::SlicerParamsHandler<Printer> strategyHandler()
{
    using namespace tarn;
    using namespace tarn::slicer;
    SlicerParamsHandler<Printer> handler;
    Parameters& base = handler.baseParameters();
    // The keys run from Rule0 to Rule19, which puts Rule3, the target of a later override, among
    // them.
    for (int i = 0; i < 20; ++i)
        base.contourCreationRules.appendStored(storedRule(i));

    auto& list = handler.overrides();
    // Pairs one condition with one or more bindings. The list is captured by reference and belongs
    // to the local handler, so entries land directly in the object that is returned.
    const auto add = [&](const EventCondition& condition, std::initializer_list<TarnBinding> bindings) {
        list.push_back(SlicerParamsOverride(condition, bindings));
    };
    // Several entries write the same field under different conditions. The speed, for example, is
    // set by layer index, by height, by role, by area and by generation, so a single state can
    // match more than one writer.
    add(TrueCondition(), {constant("segmentParams.temperature", 205.0f)});
    add(HeadCondition(0), {constant("segmentParams.fan", 0.8f)});
    add(HeadCondition(1), {constant("segmentParams.fan", 0.2f)});
    add(LayerIndexRangeEventCondition(-1, 2), {constant("segmentParams.fan", 0.0f), constant("segmentParams.speed", 20.0f)});
    add(LayerIndexEventCondition(0, 4), {constant("layerParams.minimumTime", 8.0f)});
    add(LayerEventRangeCondition<float>({10.0f, 20.0f}, HeightRange<float>::Full), {constant("segmentParams.speed", 40.0f)});
    // The setup announces the strategy Bench-Fine, object 0 and the role Contour. Of the strategy,
    // object and role conditions here, those for Bench-Fine and index 0 name that state;
    // Bench-Draft, index 1, Bench-Support and Bench-Brim name something else and still have to be
    // considered.
    add(ObjectEventCondition::strategyEventCondition("Bench-Fine"), {constant("segmentParams.ew", 0.42f)});
    add(ObjectEventCondition::strategyEventCondition("Bench-Draft"), {constant("segmentParams.ew", 0.6f)});
    add(CompositeEventCondition({new HeadCondition(0), new ScopedCondition(ConditionScope::MachineComponents)}),
        {constant("segmentParams.bedTemperature", 65.0f)});
    add(CompositeEventCondition({new TrueCondition(), new ScopedCondition(ConditionScope::MachineComponents)}),
        {constant("segmentParams.chamberTemperature", 40.0f)});
    add(ObjectEventCondition::objectIndexCondition(0), {constant("segmentParams.temperature", 210.0f)});
    add(ObjectEventCondition::objectIndexCondition(1), {constant("segmentParams.temperature", 215.0f)});
    add(ObjectEventCondition::roleEventCondition("Bench-Support"), {constant("segmentParams.speed", 60.0f)});
    add(ObjectEventCondition::roleEventCondition("Bench-Brim"), {constant("segmentParams.speed", 30.0f)});
    add(AreaEventCondition({"Bench-Perimeter", "Bench-Loop"}), {constant("segmentParams.speed", 35.0f)});
    add(AreaEventCondition("Bench-Infill"), {constant("segmentParams.speed", 80.0f), constant("segmentParams.ew", 0.5f)});
    // The override that reaches into a rule: the path selects the rule by its key and then an
    // operator by position, so reordering the operators in storedRule() changes what it writes to.
    add(AreaEventCondition("Bench-Perimeter"), {constant("contourCreationRules[Rule3].operators[1].ew", 0.5f)});
    AreaThicknessCondition<float> thick;
    // The area benchmark alternates thicknesses of 0.2 and 0.3, one below this range and one
    // inside it.
    thick.range = {0.25f, 1.0f};
    add(thick, {constant("segmentParams.fan", 0.5f)});
    add(GenerationEventCondition<float>({1.0f, GenerationAddress<float>::Value}), {constant("segmentParams.ew", 0.4f)});
    add(GenerationRangeEventCondition<float>({2.0f, GenerationAddress<float>::Value}, {0.0f, GenerationAddress<float>::Max}),
        {constant("segmentParams.speed", 25.0f)});
    // The condition compares a number in the state, so the area name is turned into its type index
    // once, while the strategy is built.
    add(BindingCondition("state.polyId.type_idx", new TarnConstValue<int>(PolyId::typeIdx("Bench-Top"))),
        {constant("segmentParams.fan", 1.0f)});
    return handler;
}

// A slicer that received the strategy, within the first object of strategy Bench-Fine.
struct Setup {
    // Value types and rule classes are installed before strategyHandler() builds its bindings and
    // stored rules. The object is announced before its first layer, so the benchmarks start inside
    // object 0 on layer 0.
    Setup()
    {
        tarn::app::installApplicationValueTypes();
        tarn::slicer::registerContourRules();
        slicer.setParams(strategyHandler());
        slicer.emitChangeSequence(tarn::slicer::SequenceId("Bench-Fine", 0, "Contour"));
        slicer.emitChangeLayer({0.0f, 0.2f}, 0);
    }
    tarn::slicer::Slicer<Printer> slicer;
    // Each of these names occurs in at least one area override or in the binding condition above,
    // so no area event goes without a candidate.
    const std::vector<tarn::slicer::PolyId> areas {
        tarn::slicer::PolyId("Bench-Perimeter", tarn::slicer::PolyId::OuterContour),
        tarn::slicer::PolyId("Bench-Loop", tarn::slicer::PolyId::Contour),
        tarn::slicer::PolyId("Bench-Infill", tarn::slicer::PolyId::Contour),
        tarn::slicer::PolyId("Bench-Top", tarn::slicer::PolyId::Contour)};
};

void BM_LayerEvent(benchmark::State& state)
{
    Setup setup;
    int layer = 0;
    for (auto _ : state) {
        ++layer;
        // The modulo keeps the bottom between 0 and 99.8: event 499 announces 99.8 and event 500
        // starts again at 0. A full cycle therefore passes through the 10 to 20 height override as
        // well as the first-layer ones.
        const float bottom = 0.2f * static_cast<float>(layer % 500);
        setup.slicer.emitChangeLayer({bottom, bottom + 0.2f}, layer % 500);
        benchmark::DoNotOptimize(setup.slicer.actualParameters().segmentParams.speed);
    }
    // One announcement per iteration, so the reported items per second are events per second.
    state.SetItemsProcessed(state.iterations());
}

void BM_AreaEvent(benchmark::State& state)
{
    Setup setup;
    std::size_t area = 0;
    for (auto _ : state) {
        ++area;
        // Four areas and two thicknesses move in step: event 1 is Bench-Loop at 0.2, event 2
        // Bench-Infill at 0.3, event 3 Bench-Top at 0.2, event 4 Bench-Perimeter at 0.3. As four
        // is even, each area keeps the same thickness throughout.
        setup.slicer.emitChangeArea(setup.areas[area % setup.areas.size()], {0.0f, area % 2 ? 0.2f : 0.3f});
        benchmark::DoNotOptimize(setup.slicer.actualParameters().segmentParams.speed);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_GenerationEvent(benchmark::State& state)
{
    Setup setup;
    int generation = 0;
    for (auto _ : state) {
        ++generation;
        // Cycles through 1, 2, 0, which covers the override for generation 1, the range starting
        // at 2, and a generation that neither names. No area is announced beforehand in this
        // benchmark.
        setup.slicer.emitChangeGeneration(static_cast<float>(generation % 3));
        benchmark::DoNotOptimize(setup.slicer.actualParameters().segmentParams.speed);
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_LayerEvent)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AreaEvent)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GenerationEvent)->Unit(benchmark::kMicrosecond);

} // namespace
