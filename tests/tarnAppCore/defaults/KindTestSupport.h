#pragma once

#include <string>
#include <vector>

#include "../../slicer/rules/RulesTestSupport.h"
#include "slicer/rules/ContourRuleSet.h"
#include "slicer/rules/ContourStage.h"
#include "tarnAppCore/defaults/ContourRuleFactory.h"
#include "tarnAppCore/defaults/SlicerDefaultSetup.h"

namespace tarn::app {

// The tests' way to single steps of the setup: runs one on a handler as apply would, then rebuilds
// the property cache of the handler's rule list as apply does at its end.
class SlicerDefaultSetupTestAccess {
public:
    enum class Step { Contraction, Modifier, Bridge, Support, Pillar, Brim, Ooze, Skirt, Raft };

    static void run(SlicerDefaultSetup& setup, SlicerDefaultSetup::Handler& handler, Step step)
    {
        setup.mHandler = &handler;
        switch (step) {
        case Step::Contraction:
            setup.setupContraction();
            break;
        case Step::Modifier:
            setup.setupModifier();
            break;
        case Step::Bridge:
            setup.setupBridge();
            break;
        case Step::Support:
            setup.setupSupport();
            break;
        case Step::Pillar:
            setup.setupPillar();
            break;
        case Step::Brim:
            setup.setupBrim();
            break;
        case Step::Ooze:
            setup.setupOoze();
            break;
        case Step::Skirt:
            setup.setupSkirt();
            break;
        case Step::Raft:
            setup.setupRaft();
            break;
        }
        slicer::ContourRuleSet<float>::of(handler.baseParameters().contourCreationRules).updatePropertyCache();
    }

    static DynamicArray<RaftLayerDescriptor>& raftLayers(SlicerDefaultSetup& setup) { return setup.mRaftLayers; }
    static SupportSettings& support(SlicerDefaultSetup& setup) { return setup.mSupport; }
    static OozeSettings& ooze(SlicerDefaultSetup& setup) { return setup.mOoze; }
};

} // namespace tarn::app

namespace tarn::test::auxiliary {

using app::ContourRuleFactory;
using Step = app::SlicerDefaultSetupTestAccess::Step;
using Rules = ContourRuleFactory::Rules;

inline const std::vector<Rule>& rulesOf(const Rules& rules)
{
    return RuleSet::of(rules).rules();
}

inline RuleSet& ruleSetOf(Parameters& parameters)
{
    return RuleSet::of(parameters.contourCreationRules);
}

inline std::vector<std::string> keys(const Rules& rules)
{
    std::vector<std::string> result;
    for (const Rule& rule : rulesOf(rules))
        result.push_back(rule.key());
    return result;
}

// The rule properties of a rule as "name@index:path", in order.
inline std::vector<std::string> propertiesOf(const Rule& rule)
{
    std::vector<std::string> result;
    for (const auto& property : rule.ruleProperties)
        result.push_back(property.name + "@" + std::to_string(property.index) + ":" + property.path);
    return result;
}

// A handler holding what the step adds to an empty one.
inline Handler afterStep(app::SlicerDefaultSetup& setup, Step step)
{
    Handler handler;
    app::SlicerDefaultSetupTestAccess::run(setup, handler, step);
    return handler;
}

inline Handler afterStep(Step step)
{
    app::SlicerDefaultSetup setup;
    return afterStep(setup, step);
}

// A slicer that took a handler, moved about as the slicing stages move it; its printer's nozzle is
// 0.6 so that nozzle-based values differ from the base extrusion width of 0.4.
struct Rig {
    static constexpr float nozzle = 0.6f;

    explicit Rig(const Handler& handler)
    {
        slicer.state().printer.heads[0].extruder.nozzleDiameter = nozzle;
        slicer.setParams(handler);
    }
    void object(const std::string& strategy, int index, const std::string& role)
    {
        slicer.emitChangeSequence(SequenceId(strategy, index, role));
    }
    void layer(float bottom, float top, int index) { slicer.emitChangeLayer(Range(bottom, top), index); }
    void area(const std::string& type, float bottom, float top)
    {
        slicer.emitChangeArea(PolyId(type, PolyId::Contour), Range(bottom, top));
    }
    template <typename T>
    T live(const std::string& path)
    {
        return getProperty(slicer.actualParameters(), path).as<T>();
    }
    template <typename T>
    T rule(const std::string& name)
    {
        return live<T>("contourCreationRules." + name);
    }

    TestSlicer slicer;
};

// A slicing pipeline over a hand-made layer tree, with the rules as its strategy's rules.
struct RuleStage {
    Pipeline pipeline;

    explicit RuleStage(const std::vector<Rule>& rules)
    {
        pipeline.setParams(handlerWith([&](Parameters& parameters) {
            for (const Rule& rule : rules)
                ruleSetOf(parameters).push_back(rule);
            ruleSetOf(parameters).updatePropertyCache();
        }));
        pipeline.setThreadCount(2);
    }

    // A sequence of the object with layers of 0.2 from 0.
    SequenceF& sequence(const std::string& strategy, int object, const std::string& role, int layerCount)
    {
        SequenceF& made = singleSequence(pipeline.layers(), strategy, object, role);
        for (int i = 0; i < layerCount; ++i)
            made.addLayer(LayerF(Range(0.2f * static_cast<float>(i), 0.2f * static_cast<float>(i + 1))));
        return made;
    }

    void run() { slicer::runContourStage(pipeline); }
};

// An axis-aligned rectangle contour spanning the layer.
inline void putRectangle(LayerF& layer, const PolyId& kind, float x0, float y0, float x1, float y1,
                         float generation = 0.0f)
{
    const std::vector<glm::vec2> points{{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
    auto root = std::make_shared<Poly>();
    root->attach(new Poly(Path(points.begin(), points.end(), true)));
    layer.addContour(ContourF(root, layer.thickness()), kind, generation);
}

// The outline area of the layer's contour of the kind at the generation; -1 when there is none
// (0 for one without polygon).
inline double storedArea(LayerF& layer, const PolyId& kind, float generation = 0.0f)
{
    auto* generations = layer.findContours(kind);
    if (generations == nullptr)
        return -1.0;
    auto* contour = generations->find(generation);
    if (contour == nullptr)
        return -1.0;
    return contour->polygon ? treeArea(*contour->polygon) : 0.0;
}

} // namespace tarn::test::auxiliary
