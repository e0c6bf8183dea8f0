#include <memory>

#include <spdlog/spdlog.h>

#include "slicer/areas/FunctionAreaProcessor.h"
#include "slicer/areas/GapAreaProcessor.h"
#include "slicer/areas/LeadInOutAreaProcessor.h"
#include "slicer/areas/SimpleAreaProcessors.h"
#include "slicer/driver/SlicerImpl.h"
#include "tarnAppCore/strategies/SlicerConfigurator.h"

namespace tarn::app {

using slicer::SlicerParamsOverride;

namespace {

// One default processor of every kind, so that binding paths into any processor can resolve.
TypeKeyedList<slicer::AreaProcessor<float>> everyProcessorKind()
{
    TypeKeyedList<slicer::AreaProcessor<float>> processors;
    auto& items = processors.container();
    items.push_back(new slicer::CutAreaProcessor<float>());
    items.push_back(new slicer::EntryAreaProcessor<float>());
    items.push_back(new slicer::LeadInOutAreaProcessor<float>());
    items.push_back(new slicer::WipeAreaProcessor<float>());
    items.push_back(new slicer::GapAreaProcessor<float>());
    items.push_back(new slicer::ConditionerAreaProcessor<float>());
    items.push_back(new slicer::FuzzyFunctionAreaProcessor<float>());
    items.push_back(new slicer::WobbleFunctionAreaProcessor<float>());
    items.push_back(new slicer::PolkaDotFunctionAreaProcessor<float>());
    items.push_back(new slicer::PyramidFunctionAreaProcessor<float>());
    items.push_back(new slicer::FunctionAreaProcessor<float>());
    items.push_back(new slicer::HelicalAreaProcessor<float>());
    return processors;
}

std::string pathOf(const TarnValueBase* value)
{
    if (value == nullptr)
        return {};
    try {
        return value->path();
    } catch (...) {
        // The reflection throws texts as well as exceptions.
        return {};
    }
}

// Points every binding of the override at the slicer (at nothing for null).
void connectAll(SlicerParamsOverride& override, SlicerConfigurator::Slicer* slicer)
{
    for (TarnBinding& binding : override.bindings().items)
        SlicerConfigurator::Slicer::connectTarnBinding(slicer, binding);
}

} // namespace

slicer::SlicerOverrides SlicerConfigurator::cleanUpBindingMistakes(SlicerSettingParams& setting, bool* complete)
{
    if (complete != nullptr)
        *complete = true;
    slicer::SlicerOverrides removed;
    // The scratch slicer only resolves paths; it is freed on every path out of here.
    auto scratch = std::make_unique<Slicer>();
    const Printer printer(1);
    SliceMeshes meshes;
    meshes[std::string()];
    setupSlicer(*scratch, printer, setting, meshes);
    scratch->actualParameters() = setting.paramsHandler.baseParameters();
    scratch->actualParameters().areaGenerationParams.processors = everyProcessorKind();

    for (SlicerParamsOverride& override : setting.paramsHandler.overrides()) {
        try {
            connectAll(override, scratch.get());
            BindingList invalid = override.cleanUpInvalids();
            connectAll(override, nullptr);
            if (invalid.items.empty())
                continue;
            for (const TarnBinding& binding : invalid.items) {
                spdlog::info("Binding is invalid, and deleted: {} -> {}", pathOf(binding.source()),
                             pathOf(binding.target()));
            }
            SlicerParamsOverride found;
            if (override.hasCondition())
                found.setCondition(*override.condition());
            found.bindings() = std::move(invalid);
            removed.push_back(std::move(found));
        } catch (...) {
            // Whatever the reflection threw (exceptions and plain texts alike): no binding may keep
            // pointing into the scratch slicer once it is gone.
            connectAll(override, nullptr);
            spdlog::warn("something went wrong in cleanUpBindingMistakes");
            if (complete != nullptr)
                *complete = false;
        }
    }
    return removed;
}

} // namespace tarn::app
