#include "OverridesTestSupport.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace tarn::test {
namespace {

const std::string temperature = "segmentParams.temperature";
const std::string fan = "segmentParams.fan";

SlicerParamsOverride overrideOf(const EventCondition& condition, const std::string& path, float value)
{
    return SlicerParamsOverride(condition, {constantBinding(path, value)});
}

// A slicer that received a strategy's handler, and the parameter changes it reported.
struct Rig {
    explicit Rig(const Handler& handler)
    {
        slicer.setParams(handler);
        slicer.paramsChangedSignal().connect([this](const slicer::SlicerParamsEventArgs<Printer>& args) {
            EXPECT_EQ(args.slicer, &slicer);
            reported.push_back(args.path);
        });
    }
    void moveTo(const std::string& strategy, int object, const std::string& role)
    {
        slicer.emitChangeSequence(SequenceId(strategy, object, role));
    }
    float live(const std::string& path = temperature) { return getProperty(slicer.actualParameters(), path).as<float>(); }

    TestSlicer slicer;
    std::vector<std::string> reported;
};

TEST(ParamsHandler, NoOverrideAppliesWithoutASequence)
{
    using namespace slicer;
    Handler handler;
    handler.baseParameters().segmentParams.temperature = 190.0f;
    handler.overrides().push_back(overrideOf(TrueCondition(), temperature, 5.0f));
    Rig rig(handler);
    EXPECT_EQ(rig.slicer.paramsHandler().savedBaseParameters().segmentParams.temperature, 190.0f);
    rig.slicer.emitChangeLayer({0.0f, 0.2f}, 0); // the reset state has no strategy, object or role
    EXPECT_EQ(rig.live(), 190.0f);
    EXPECT_EQ(rig.slicer.paramsHandler().baseParameters().segmentParams.temperature, 190.0f);
    rig.moveTo("Handler-None", 0, "Contour");
    EXPECT_EQ(rig.live(), 5.0f);
    rig.slicer.state().reset();
    rig.slicer.emitChangeLayer({0.0f, 0.2f}, 1);
    EXPECT_EQ(rig.live(), 190.0f);
}

TEST(ParamsHandler, ScopesArePrecedence)
{
    using namespace slicer;
    Handler handler;
    handler.overrides().push_back(overrideOf(ObjectEventCondition::roleEventCondition("Handler-Support"), temperature, 6.0f));
    handler.overrides().push_back(overrideOf(ObjectEventCondition::strategyEventCondition("Handler-Fine"), temperature, 7.0f));
    handler.overrides().push_back(overrideOf(TrueCondition(), temperature, 5.0f));
    handler.overrides().push_back(overrideOf(LayerIndexRangeEventCondition(), temperature, 2.0f));
    Rig rig(handler);
    const auto& list = rig.slicer.paramsHandler().overrides();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list.front().scopeKey(), 0); // sorted when the slicer took the handler
    EXPECT_EQ(list.back().scopeKey(), static_cast<int>(ConditionScope::Role));

    rig.moveTo("Handler-Fine", 0, "Contour");
    rig.slicer.emitChangeLayer({0.0f, 0.2f}, 0);
    EXPECT_EQ(rig.live(), 7.0f); // strategy beats layer and always
    rig.moveTo("Handler-Draft", 0, "Contour");
    EXPECT_EQ(rig.live(), 2.0f); // layer beats always
    rig.moveTo("Handler-Fine", 0, "Handler-Support");
    EXPECT_EQ(rig.live(), 6.0f); // role beats strategy
    rig.moveTo("Handler-Fine", 0, "Contour");
    rig.slicer.emitChangeLayer({0.0f, 0.2f}, -1);
    EXPECT_EQ(rig.live(), 7.0f);
}

TEST(ParamsHandler, TheLaterOfEqualScopesWins)
{
    using namespace slicer;
    Handler handler;
    handler.overrides().push_back(overrideOf(HeadCondition(0), temperature, 1.0f));
    handler.overrides().push_back(overrideOf(HeadCondition(0), temperature, 2.0f));
    Rig rig(handler);
    rig.moveTo("Handler-Equal", 0, "Contour");
    EXPECT_EQ(rig.live(), 2.0f);
    // An added override comes after every override of its scope.
    rig.slicer.paramsHandler().addOverride(overrideOf(HeadCondition(0), temperature, 3.0f));
    rig.slicer.paramsHandler().addOverride(overrideOf(TrueCondition(), temperature, 9.0f));
    rig.moveTo("Handler-Equal", 1, "Contour");
    EXPECT_EQ(rig.live(), 3.0f);
    EXPECT_EQ(rig.slicer.paramsHandler().overrides().front().scopeKey(), 0);
}

TEST(ParamsHandler, FineScopedChangesAreReported)
{
    using namespace slicer;
    Handler handler;
    handler.baseParameters().segmentParams.fan = 0.5f;
    handler.overrides().push_back(overrideOf(TrueCondition(), temperature, 210.0f)); // first pass: not reported
    handler.overrides().push_back(overrideOf(AreaEventCondition("Handler-Wall"), temperature, 220.0f));
    handler.overrides().push_back(overrideOf(AreaEventCondition("Handler-Wall"), fan, 0.5f)); // already so
    Rig rig(handler);
    rig.moveTo("Handler-Report", 0, "Contour");
    EXPECT_TRUE(rig.reported.empty());
    rig.slicer.emitChangeArea(PolyId("Handler-Wall", PolyId::Contour), {0.0f, 0.2f});
    EXPECT_EQ(rig.reported, (std::vector<std::string>{temperature}));
    EXPECT_EQ(rig.live(), 220.0f);
    EXPECT_EQ(rig.live(fan), 0.5f);
    rig.slicer.emitChangeArea(PolyId("Handler-Infill", PolyId::Contour), {0.0f, 0.2f});
    EXPECT_EQ(rig.live(), 210.0f);
    EXPECT_EQ(rig.reported.size(), 1u);
}

TEST(ParamsHandler, EveryEventStartsFromTheSavedBase)
{
    using namespace slicer;
    Handler handler;
    handler.baseParameters().segmentParams.temperature = 200.0f;
    handler.overrides().push_back(overrideOf(LayerIndexEventCondition(3, -1), temperature, 250.0f));
    Rig rig(handler);
    rig.moveTo("Handler-Layers", 0, "Contour");
    rig.slicer.emitChangeLayer({0.6f, 0.8f}, 3);
    EXPECT_EQ(rig.live(), 250.0f);
    rig.slicer.emitChangeLayer({0.8f, 1.0f}, 4);
    EXPECT_EQ(rig.live(), 200.0f);
    EXPECT_EQ(rig.slicer.paramsHandler().baseParameters().segmentParams.temperature, 200.0f);
}

TEST(ParamsHandler, SourcesReadTheSetBeingBuilt)
{
    using namespace slicer;
    Handler handler;
    handler.baseParameters().segmentParams.fan = 0.25f;
    // First pass: the fan is set to 0.75 by the first override; the second copies the fan into the
    // temperature from the live parameters, which meanwhile are the set being built.
    handler.overrides().push_back(overrideOf(TrueCondition(), fan, 0.75f));
    handler.overrides().push_back(SlicerParamsOverride(
        HeadCondition(0),
        {TarnBinding(new TarnValue<Parameters>(nullptr, fan, "ActualParameters"), new TarnValue<Parameters>(nullptr, temperature))}));
    // Second pass: a source of the base parameters reads them as the first pass left them.
    handler.overrides().push_back(SlicerParamsOverride(
        AreaEventCondition(""),
        {TarnBinding(new TarnLinearValue<Parameters, float>(nullptr, fan, "BaseParameters", 2.0f, 0.0f),
                     new TarnValue<Parameters>(nullptr, "segmentParams.bedTemperature"))}));
    Rig rig(handler);
    rig.moveTo("Handler-Sources", 0, "Contour");
    EXPECT_EQ(rig.live(), 0.75f);
    EXPECT_EQ(rig.live("segmentParams.bedTemperature"), 1.5f);
    // The sources are back on the objects the slicer connected them to.
    const auto& bindings = rig.slicer.paramsHandler().overrides().back().bindings();
    EXPECT_EQ(dynamic_cast<TarnValue<Parameters>*>(bindings.items.front().source())->object(),
              &rig.slicer.paramsHandler().baseParameters());
    const auto& second = *std::next(rig.slicer.paramsHandler().overrides().begin());
    EXPECT_EQ(dynamic_cast<TarnValue<Parameters>*>(second.bindings().items.front().source())->object(),
              &rig.slicer.actualParameters());
    EXPECT_EQ(dynamic_cast<TarnValue<Parameters>*>(second.bindings().items.front().target())->object(),
              &rig.slicer.actualParameters());
}

TEST(ParamsHandler, EventsOfOtherSlicersAndArguments)
{
    Handler handler;
    TestSlicer other;
    EXPECT_THROW(handler.slicerChanged(ForeignArg()), std::bad_cast);
    try {
        handler.slicerChanged(EventArg(&other));
        FAIL() << "no error";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "No proper slicer set to this SlicerParamsHandler");
    }
    TestSlicer own;
    try {
        own.paramsHandler().slicerChanged(EventArg(&other));
        FAIL() << "no error";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "Not configured slicer");
    }
}

TEST(ParamsHandler, OverridesWithoutAUsableConditionAreNeverApplied)
{
    using namespace slicer;
    Handler handler;
    handler.overrides().push_back(overrideOf(TrueCondition(), temperature, 5.0f));
    handler.overrides().front().clearCondition();
    ObjectEventCondition everything;
    everything.id.roleOp = AddresserId::Any;
    handler.overrides().push_back(overrideOf(everything, temperature, 6.0f));
    handler.overrides().push_back(overrideOf(AreaEventCondition(""), temperature, 7.0f));
    Rig rig(handler);
    EXPECT_EQ(rig.slicer.paramsHandler().overrides().front().scopeKey(), static_cast<int>(ConditionScope::Area));
    rig.moveTo("Handler-Unusable", 0, "Contour");
    EXPECT_EQ(rig.live(), 7.0f);
}

// A binding whose source is a value of a kind another program version stored (read as the
// placeholder) is reported when it is read and never stops a slice.
TEST(ParamsHandler, UnknownValueKindsWriteNothing)
{
    LogCapture log;
    const Json stored = Json::parse(R"([{"Condition": {"AreaEventCondition": {"areaTypes": [""]}}, "Bindings": [
        {"source": {"tarnConcreteValue": null},
         "target": {"SlicerParameters_Value": {"path": "segmentParams.temperature", "objectType": "SlicerParameters"}}},
        {"source": {"float_ConstValue": {"value": 5.0}},
         "target": {"SlicerParameters_Value": {"path": "segmentParams.fan", "objectType": "SlicerParameters"}}}]}])");
    Handler handler;
    handler.baseParameters().segmentParams.temperature = 190.0f;
    fillPropertiesFromJson(handler, Json{{"Overrides", stored}});
    EXPECT_TRUE(log.contains("The stored override 0 (binding targets: segmentParams.temperature, segmentParams.fan) "
                             "binds a value of a kind this program does not know"));
    Rig rig(handler);
    rig.moveTo("Handler-Placeholder", 0, "Contour");
    EXPECT_EQ(rig.live(), 190.0f);
    EXPECT_EQ(rig.live(fan), 5.0f);
    EXPECT_EQ(rig.reported, (std::vector<std::string>{fan}));
}

TEST(ParamsHandler, DuplicatingAStrategyConnectsTheCopies)
{
    using namespace slicer;
    Handler handler;
    handler.overrides().push_back(overrideOf(ObjectEventCondition::strategyEventCondition("Handler-From"), temperature, 5.0f));
    Rig rig(handler);
    rig.slicer.paramsHandler().duplicateStrategy("Handler-From", "Handler-To");
    ASSERT_EQ(rig.slicer.paramsHandler().overrides().size(), 2u);
    const auto& copy = rig.slicer.paramsHandler().overrides().back();
    EXPECT_EQ(dynamic_cast<TarnValue<Parameters>*>(copy.bindings().items.front().target())->object(),
              &rig.slicer.actualParameters());
    rig.moveTo("Handler-To", 0, "Contour");
    EXPECT_EQ(rig.live(), 5.0f);
}

TEST(ParamsHandler, PathsIntoTheOverrides)
{
    using namespace slicer;
    LogCapture log;
    Handler handler;
    for (int i = 0; i < 3; ++i)
        handler.overrides().push_back(SlicerParamsOverride(HeadCondition(i), {}, i == 2));
    const auto headOf = [&](const std::string& path) {
        return getProperty(handler, path + ".Condition.head").as<int>();
    };
    EXPECT_EQ(headOf("Overrides[0]"), 0);
    EXPECT_EQ(headOf("Overrides[-1]"), 2);
    EXPECT_EQ(headOf("Overrides[2]"), 2);
    EXPECT_EQ(headOf("Overrides[-3]"), 0);
    EXPECT_THROW(getProperty(handler, "Overrides[3]"), std::out_of_range);
    EXPECT_THROW(getProperty(handler, "Overrides[x]"), std::invalid_argument);
    EXPECT_TRUE(getProperty(handler, "Overrides[1]").holds<SlicerParamsOverride>());
    EXPECT_EQ(getProperty(handler, "Overrides").as<SlicerOverrides>().size(), 3u);
    EXPECT_THROW(getProperty(handler, "Overrides.x"), std::invalid_argument);
    EXPECT_EQ(thrownText([&] { setProperty(handler, "Overrides.x", heterogenous_value(1)); }),
              "Overrides.x has no further properties nor inheritance: Overrides.x");
    EXPECT_EQ(thrownText([&] { getProperty(handler, "BaseParameters[0]"); }), "BaseParameters[0] has no Subscripter ");
    EXPECT_EQ(getProperty(handler, "BaseParameters.segmentParams.temperature").as<float>(), 200.0f);
    EXPECT_FALSE(getProperty(handler, "Base").has_value());

    EXPECT_TRUE(setProperty(handler, "Overrides[2].Protected", heterogenous_value(true)));
    EXPECT_FALSE(setProperty(handler, "Overrides[0].Protected", heterogenous_value(true)));
    EXPECT_TRUE(handler.overrides().front().isProtected());
    EXPECT_FALSE(setProperty(handler, "BaseParameters", heterogenous_value(Parameters())));
    EXPECT_FALSE(setProperty(handler, "Overrides[1]", heterogenous_value(SlicerParamsOverride(HeadCondition(7), {}))));
    EXPECT_EQ(headOf("Overrides[1]"), 7);
    const int warnings = log.count("No equality operator provided for this type");
    EXPECT_EQ(warnings, 2);
    EXPECT_FALSE(setProperty(handler, "Overrides", heterogenous_value(SlicerOverrides())));
    EXPECT_EQ(log.count("No equality operator provided for this type"), warnings);
    EXPECT_TRUE(handler.overrides().empty());
    EXPECT_FALSE(setProperty(handler, "Overide", heterogenous_value(1)));
    EXPECT_TRUE(log.contains("Property not found: Overide"));
    EXPECT_EQ(propTypeString<Handler>(), "SlicerParamsHandler");
}

// Two slicers with the same overrides, one keeping the base parameters of an event whose
// coarse-scoped overrides and outside inputs repeat, the other building them anew every time: after
// every event and every change made between events both hold the same parameters and reported the
// same changes.
TEST(ParamsHandler, KeptBaseParametersEqualRebuiltOnes)
{
    using namespace slicer;
    const std::string ew = "segmentParams.ew";
    const std::string bed = "segmentParams.bedTemperature";
    Handler handler;
    handler.baseParameters().segmentParams.fan = 0.25f;
    // First pass: a source of the set being built (the fan as the first override left it), one of
    // the handler's base parameters (the set being built as well), one of the state (the layer's
    // top, an outside input), and a layer-scoped constant.
    handler.overrides().push_back(overrideOf(TrueCondition(), fan, 0.75f));
    handler.overrides().push_back(SlicerParamsOverride(
        HeadCondition(0),
        {TarnBinding(new TarnValue<Parameters>(nullptr, fan, "ActualParameters"), new TarnValue<Parameters>(nullptr, temperature))}));
    handler.overrides().push_back(SlicerParamsOverride(
        TrueCondition(), {TarnBinding(new TarnValue<Handler>(nullptr, "BaseParameters." + temperature, "Handler"),
                                      new TarnValue<Parameters>(nullptr, "segmentParams.speed"))}));
    // The same path mapped otherwise first (to a constant 0): the records compare both readings.
    handler.overrides().push_back(SlicerParamsOverride(
        TrueCondition(), {TarnBinding(new TarnLinearValue<State, float>(nullptr, "layerThickness.top", "State", 0.0f, 0.0f),
                                      new TarnValue<Parameters>(nullptr, "layerParams.minimumTime"))}));
    handler.overrides().push_back(SlicerParamsOverride(
        TrueCondition(), {TarnBinding(new TarnLinearValue<State, float>(nullptr, "layerThickness.top", "State", 2.0f, 0.0f),
                                      new TarnValue<Parameters>(nullptr, ew))}));
    handler.overrides().push_back(overrideOf(LayerIndexEventCondition(3, -1), bed, 70.0f));
    // Second pass: an area override, reported.
    handler.overrides().push_back(overrideOf(AreaEventCondition("Handler-Wall"), temperature, 220.0f));
    Rig kept(handler);
    Rig rebuilt(handler);
    kept.slicer.paramsHandler().setReuseBaseWithinSlice(true);

    const auto expectSame = [&](const std::string& step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(createPropertiesJson(kept.slicer.actualParameters()), createPropertiesJson(rebuilt.slicer.actualParameters()));
        // Read through const access: handing the base out for writing drops the record.
        EXPECT_EQ(createPropertiesJson(std::as_const(kept.slicer).paramsHandler().baseParameters()),
                  createPropertiesJson(std::as_const(rebuilt.slicer).paramsHandler().baseParameters()));
        EXPECT_EQ(kept.reported, rebuilt.reported);
    };
    const PolyId wall("Handler-Wall", PolyId::Contour);
    const PolyId infill("Handler-Infill", PolyId::Contour);
    struct Step {
        const char* what;
        std::function<void(Rig&)> apply;
    };
    const std::vector<Step> steps = {
        {"sequence", [](Rig& rig) { rig.moveTo("Handler-Reuse", 0, "Contour"); }},
        {"layer 0", [](Rig& rig) { rig.slicer.emitChangeLayer({0.0f, 0.2f}, 0); }},
        {"wall on layer 0", [&](Rig& rig) { rig.slicer.emitChangeArea(wall, {0.0f, 0.2f}); }},
        {"infill on layer 0", [&](Rig& rig) { rig.slicer.emitChangeArea(infill, {0.0f, 0.2f}); }},
        {"generation", [](Rig& rig) { rig.slicer.emitChangeGeneration(1.0f); }},
        {"layer 3 (the layer override holds)", [](Rig& rig) { rig.slicer.emitChangeLayer({0.6f, 0.8f}, 3); }},
        {"wall on layer 3", [&](Rig& rig) { rig.slicer.emitChangeArea(wall, {0.6f, 0.8f}); }},
        {"layer 4, thicker", [](Rig& rig) { rig.slicer.emitChangeLayer({0.8f, 1.2f}, 4); }},
        {"infill on layer 4", [&](Rig& rig) { rig.slicer.emitChangeArea(infill, {0.8f, 1.2f}); }},
        {"base written between events",
         [&](Rig& rig) {
             rig.slicer.paramsHandler().baseParameters().segmentParams.fan = 9.0f;
             rig.slicer.emitChangeArea(wall, {0.8f, 1.2f});
         }},
        {"constant changed through the overrides",
         [&](Rig& rig) {
             rig.slicer.paramsHandler().overrides().front().bindings().items.front().setSourceValue(0.5f);
             rig.slicer.emitChangeArea(infill, {0.8f, 1.2f});
         }},
        {"saved base changed",
         [&](Rig& rig) {
             Parameters saved = rig.slicer.paramsHandler().savedBaseParameters();
             saved.segmentParams.bedTemperature = 55.0f;
             rig.slicer.paramsHandler().setSavedBaseParameters(saved);
             rig.slicer.emitChangeGeneration(2.0f);
         }},
        {"back to layer 0", [](Rig& rig) { rig.slicer.emitChangeLayer({0.0f, 0.2f}, 0); }},
    };
    for (const Step& step : steps) {
        step.apply(kept);
        step.apply(rebuilt);
        expectSame(step.what);
    }
    EXPECT_EQ(kept.live(), 0.5f); // the changed constant, copied into the temperature
    EXPECT_EQ(kept.live(bed), 55.0f);
    EXPECT_EQ(kept.live(ew), 0.4f);
    EXPECT_EQ(kept.live("layerParams.minimumTime"), 0.0f);
    EXPECT_GT(kept.slicer.paramsHandler().reusedBasePasses(), 0u);
    EXPECT_EQ(rebuilt.slicer.paramsHandler().reusedBasePasses(), 0u);
}

// A slicer that notes the reported parameter changes by overriding the report itself (a receiver
// connected to the signal would make every event apply its fine-scoped overrides one by one).
class ReportingSlicer : public TestSlicer {
public:
    void paramsChanged(const slicer::SlicerParamsEventArgs<Printer>& args) override
    {
        EXPECT_EQ(args.slicer, this);
        reported.push_back(args.path);
        TestSlicer::paramsChanged(args);
    }
    std::vector<std::string> reported;
};

// The overrides of the recorded fine passes below: base-scoped ones that stay the same during the
// steps, and fine-scoped ones with every kind of source (a constant, the live set as the earlier
// writes of the pass left it, the handler's base parameters, the state).
Handler finePassHandler()
{
    using namespace slicer;
    const std::string ew = "segmentParams.ew";
    const std::string speed = "segmentParams.speed";
    Handler handler;
    handler.baseParameters().segmentParams.fan = 0.25f;
    handler.overrides().push_back(overrideOf(TrueCondition(), fan, 0.75f));
    // A base that changes from layer 1 on: passes recorded on another base are not taken.
    handler.overrides().push_back(overrideOf(LayerIndexRangeEventCondition(0, 100), "layerParams.minimumTime", 12.0f));
    handler.overrides().push_back(overrideOf(AreaEventCondition("Handler-Wall"), temperature, 220.0f));
    handler.overrides().push_back(overrideOf(AreaEventCondition("Handler-Wall"), fan, 0.5f));
    // The fan as the wall override just wrote it.
    handler.overrides().push_back(SlicerParamsOverride(
        AreaEventCondition("Handler-Wall"),
        {TarnBinding(new TarnValue<Parameters>(nullptr, fan, "ActualParameters"), new TarnValue<Parameters>(nullptr, speed))}));
    handler.overrides().push_back(
        overrideOf(ObjectEventCondition::roleEventCondition("Contour"), "segmentParams.chamberTemperature", 40.0f));
    handler.overrides().push_back(SlicerParamsOverride(
        AreaEventCondition("Handler-Infill"),
        {TarnBinding(new TarnLinearValue<State, float>(nullptr, "layerThickness.top", "State", 2.0f, 0.0f),
                     new TarnValue<Parameters>(nullptr, ew)),
         TarnBinding(new TarnValue<Parameters>(nullptr, fan, "BaseParameters"),
                     new TarnValue<Parameters>(nullptr, "segmentParams.bedTemperature"))}));
    // A binding condition on the live parameters where no fine-scoped write reaches: it reads what
    // the base holds there (12 from layer 1 on), whatever was written into the live set between
    // events.
    CompositeEventCondition wallFromLayer1;
    wallFromLayer1.add(AreaEventCondition("Handler-Wall"));
    wallFromLayer1.add(BindingCondition("actParameters.layerParams.minimumTime", new TarnConstValue<float>(12.0f)));
    handler.overrides().push_back(overrideOf(wallFromLayer1, "layerParams.minimumSpeed", 7.0f));
    return handler;
}

// Two slicers with the same overrides, one with reuse on (so that it records fine passes and takes
// them again), the other applying every override on every event: after every event and every change
// made between events both hold the same live parameters and reported the same changes in the same
// order. Fails when a recorded pass is taken for other outside inputs, other overrides, another base,
// or without putting back what was written into the live parameters between events.
TEST(ParamsHandler, RecordedFinePassesEqualAppliedOnes)
{
    using namespace slicer;
    const Handler handler = finePassHandler();
    ReportingSlicer kept;
    ReportingSlicer applied;
    kept.setParams(handler);
    applied.setParams(handler);
    kept.paramsHandler().setReuseBaseWithinSlice(true);

    const PolyId wall("Handler-Wall", PolyId::Contour);
    const PolyId infill("Handler-Infill", PolyId::Contour);
    struct Step {
        const char* what;
        std::function<void(ReportingSlicer&)> apply;
    };
    const std::vector<Step> steps = {
        {"sequence", [](ReportingSlicer& s) { s.emitChangeSequence(SequenceId("Handler-Fine", 0, "Contour")); }},
        {"layer 0", [](ReportingSlicer& s) { s.emitChangeLayer({0.0f, 0.2f}, 0); }},
        {"wall on layer 0", [&](ReportingSlicer& s) { s.emitChangeArea(wall, {0.0f, 0.2f}); }},
        {"infill on layer 0", [&](ReportingSlicer& s) { s.emitChangeArea(infill, {0.0f, 0.2f}); }},
        {"wall again", [&](ReportingSlicer& s) { s.emitChangeArea(wall, {0.0f, 0.2f}); }},
        {"infill again", [&](ReportingSlicer& s) { s.emitChangeArea(infill, {0.0f, 0.2f}); }},
        {"live written between events",
         [&](ReportingSlicer& s) {
             s.actualParameters().segmentParams.temperature = 1.0f;
             s.actualParameters().segmentParams.speed = 2.0f;
             s.emitChangeArea(wall, {0.0f, 0.2f});
         }},
        {"what the binding condition reads written between events",
         [&](ReportingSlicer& s) {
             s.actualParameters().layerParams.minimumTime = 12.0f;
             s.emitChangeArea(wall, {0.0f, 0.2f});
         }},
        {"layer 1, thicker: the infill's state source reads another top",
         [](ReportingSlicer& s) { s.emitChangeLayer({0.2f, 0.5f}, 1); }},
        {"infill on layer 1", [&](ReportingSlicer& s) { s.emitChangeArea(infill, {0.2f, 0.5f}); }},
        {"wall on layer 1", [&](ReportingSlicer& s) { s.emitChangeArea(wall, {0.2f, 0.5f}); }},
        {"the same, the binding condition's path written between events",
         [&](ReportingSlicer& s) {
             s.actualParameters().layerParams.minimumTime = 1.0f;
             s.emitChangeArea(wall, {0.2f, 0.5f});
         }},
        {"another role: the role override is not applied",
         [](ReportingSlicer& s) { s.emitChangeSequence(SequenceId("Handler-Fine", 0, "Support")); }},
        {"wall of the other role", [&](ReportingSlicer& s) { s.emitChangeArea(wall, {0.2f, 0.5f}); }},
        {"back to the contour", [](ReportingSlicer& s) { s.emitChangeSequence(SequenceId("Handler-Fine", 0, "Contour")); }},
        {"wall of the contour", [&](ReportingSlicer& s) { s.emitChangeArea(wall, {0.2f, 0.5f}); }},
        {"base written between events",
         [&](ReportingSlicer& s) {
             s.paramsHandler().baseParameters().segmentParams.fan = 0.125f;
             s.emitChangeArea(infill, {0.2f, 0.5f});
         }},
        {"infill once more", [&](ReportingSlicer& s) { s.emitChangeArea(infill, {0.2f, 0.5f}); }},
        {"constant changed through the overrides",
         [&](ReportingSlicer& s) {
             s.paramsHandler().overrides().back().bindings().items.front().setSourceValue(8.0f);
             s.emitChangeArea(wall, {0.2f, 0.5f});
         }},
        {"wall once more", [&](ReportingSlicer& s) { s.emitChangeArea(wall, {0.2f, 0.5f}); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.apply(kept);
        step.apply(applied);
        EXPECT_EQ(createPropertiesJson(kept.actualParameters()), createPropertiesJson(applied.actualParameters()));
        EXPECT_EQ(kept.reported, applied.reported);
    }
    EXPECT_EQ(getProperty(kept.actualParameters(), "segmentParams.speed").as<float>(), 0.5f);
    EXPECT_EQ(getProperty(kept.actualParameters(), temperature).as<float>(), 220.0f);
    EXPECT_EQ(getProperty(kept.actualParameters(), "segmentParams.chamberTemperature").as<float>(), 40.0f);
    EXPECT_EQ(getProperty(kept.actualParameters(), "layerParams.minimumTime").as<float>(), 12.0f);
    EXPECT_EQ(getProperty(kept.actualParameters(), "layerParams.minimumSpeed").as<float>(), 8.0f); // the changed constant
    EXPECT_FALSE(kept.reported.empty());
    EXPECT_GE(kept.paramsHandler().reusedFinePasses(), 4u);
    EXPECT_EQ(applied.paramsHandler().reusedFinePasses(), 0u);
}

// A slice task starts every run from the slicer's current base parameters and keeps its records:
// the next event whose base pass is the recorded one takes back the base that pass built (and the
// fine passes recorded on it), and ends with what a slicer applying every override holds. Fails
// when the written base is kept as though a pass had built it, or when the records are dropped.
TEST(ParamsHandler, ARunResumedFromAnotherBaseTakesItsRecordedPassesBack)
{
    using namespace slicer;
    const Handler handler = finePassHandler();
    ReportingSlicer kept;
    ReportingSlicer applied;
    kept.setParams(handler);
    applied.setParams(handler);
    kept.paramsHandler().setReuseBaseWithinSlice(true);
    const PolyId wall("Handler-Wall", PolyId::Contour);
    const PolyId infill("Handler-Infill", PolyId::Contour);
    for (ReportingSlicer* slicer : {&kept, &applied}) {
        slicer->emitChangeSequence(SequenceId("Handler-Fine", 0, "Contour"));
        slicer->emitChangeLayer({0.2f, 0.5f}, 1);
        slicer->emitChangeArea(wall, {0.2f, 0.5f});
        slicer->emitChangeArea(infill, {0.2f, 0.5f});
    }
    const std::uint64_t basesBefore = kept.paramsHandler().reusedBasePasses();
    const std::uint64_t finesBefore = kept.paramsHandler().reusedFinePasses();
    for (ReportingSlicer* slicer : {&kept, &applied}) {
        // What another slicer's base held at another moment.
        Parameters other = std::as_const(*slicer).paramsHandler().baseParameters();
        other.segmentParams.fan = 9.0f;
        other.layerParams.minimumTime = 1.0f;
        slicer->paramsHandler().resumeWithBaseParameters(other);
        slicer->actualParameters().segmentParams.temperature = 1.0f;
        slicer->emitChangeArea(wall, {0.2f, 0.5f});
    }
    EXPECT_EQ(createPropertiesJson(kept.actualParameters()), createPropertiesJson(applied.actualParameters()));
    EXPECT_EQ(createPropertiesJson(std::as_const(kept).paramsHandler().baseParameters()),
              createPropertiesJson(std::as_const(applied).paramsHandler().baseParameters()));
    EXPECT_EQ(kept.reported, applied.reported);
    EXPECT_EQ(getProperty(std::as_const(kept).paramsHandler().baseParameters(), fan).as<float>(), 0.75f);
    EXPECT_EQ(getProperty(kept.actualParameters(), "layerParams.minimumSpeed").as<float>(), 7.0f);
    EXPECT_EQ(kept.paramsHandler().reusedBasePasses(), basesBefore + 1);
    EXPECT_EQ(kept.paramsHandler().reusedFinePasses(), finesBefore + 1);
}

// Where a fine pass cannot be told apart from its record only by what the records compare, every
// event applies the overrides one by one: a fine-scoped condition that reads the live parameters
// where a fine-scoped write reaches, or compares with a value that may change; a receiver of the
// reports (it could read the live parameters between two writes); a source of the handler's own
// values.
TEST(ParamsHandler, FinePassesAreNotRecordedWhereTheRecordCouldDiffer)
{
    using namespace slicer;
    struct Case {
        const char* what;
        std::function<void(Handler&)> add;
        bool connectReceiver;
    };
    float compared = 5.0f;
    const std::vector<Case> cases = {
        {"a binding condition on the live parameters",
         [](Handler& handler) {
             handler.overrides().push_back(overrideOf(
                 BindingCondition("actParameters." + fan, new TarnConstValue<float>(0.5f)), "segmentParams.speed", 9.0f));
         },
         false},
        {"a binding condition inside a composite",
         [](Handler& handler) {
             CompositeEventCondition composite;
             composite.add(AreaEventCondition("Handler-Wall"));
             composite.add(BindingCondition("actParameters." + fan, new TarnConstValue<float>(0.5f)));
             handler.overrides().push_back(overrideOf(composite, "segmentParams.speed", 9.0f));
         },
         false},
        {"a binding condition on what a fine-scoped write reaches as a whole",
         [](Handler& handler) {
             handler.overrides().push_back(overrideOf(
                 BindingCondition("actParameters.islandParameters.minimumTime", new TarnConstValue<float>(2.0f)),
                 "segmentParams.speed", 9.0f));
             handler.overrides().push_back(SlicerParamsOverride(
                 AreaEventCondition("Handler-Infill"), {constantBinding("islandParameters", IslandParameters<float>())}));
         },
         false},
        {"a binding condition comparing with a value that is not constant",
         [&](Handler& handler) {
             handler.overrides().push_back(overrideOf(
                 BindingCondition("actParameters.layerParams.minimumTime", new TarnValue<float>(&compared)),
                 "segmentParams.speed", 9.0f));
         },
         false},
        {"a receiver of the reports", [](Handler&) {}, true},
        {"nothing of the kind (records are taken)", [](Handler&) {}, false},
        {"a source of the handler's values",
         [](Handler& handler) {
             handler.overrides().push_back(SlicerParamsOverride(
                 ObjectEventCondition::roleEventCondition("Contour"),
                 {TarnBinding(new TarnValue<Handler>(nullptr, "Overrides[0].Protected", "Handler"),
                              new TarnValue<Parameters>(nullptr, "islandParameters.warmupProvider"))}));
         },
         false},
    };
    const PolyId wall("Handler-Wall", PolyId::Contour);
    const PolyId infill("Handler-Infill", PolyId::Contour);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Handler handler = finePassHandler();
        c.add(handler);
        ReportingSlicer kept;
        ReportingSlicer applied;
        kept.setParams(handler);
        applied.setParams(handler);
        kept.paramsHandler().setReuseBaseWithinSlice(true);
        std::vector<std::string> received;
        if (c.connectReceiver)
            kept.paramsChangedSignal().connect([&](const SlicerParamsEventArgs<Printer>& args) { received.push_back(args.path); });
        // Areas take turns (an event that changes nothing does not fire): without the case's
        // addition, the later turns take recorded passes.
        for (ReportingSlicer* s : {&kept, &applied}) {
            s->emitChangeSequence(SequenceId("Handler-Fine", 0, "Contour"));
            for (int i = 0; i < 3; ++i) {
                s->emitChangeArea(wall, {0.0f, 0.2f});
                s->emitChangeArea(infill, {0.0f, 0.2f});
            }
        }
        EXPECT_EQ(createPropertiesJson(kept.actualParameters()), createPropertiesJson(applied.actualParameters()));
        EXPECT_EQ(kept.reported, applied.reported);
        if (std::string_view(c.what).starts_with("nothing"))
            EXPECT_GE(kept.paramsHandler().reusedFinePasses(), 4u);
        else
            EXPECT_EQ(kept.paramsHandler().reusedFinePasses(), 0u);
        EXPECT_GT(kept.paramsHandler().reusedBasePasses(), 0u);
        if (c.connectReceiver) {
            EXPECT_EQ(received, kept.reported);
        }
    }
}

TEST(ParamsHandler, StoredForm)
{
    using namespace slicer;
    Handler handler;
    handler.baseParameters().segmentParams.temperature = 205.0f;
    handler.overrides().push_back(overrideOf(HeadCondition(1), temperature, 5.0f));
    handler.overrides().push_back(overrideOf(TrueCondition(), fan, 1.0f)); // stored order, not sorted
    const Json json = createPropertiesJson(handler);
    EXPECT_EQ(json.size(), 2u);
    EXPECT_EQ(json["BaseParameters"], createPropertiesJson(handler.baseParameters()));
    ASSERT_EQ(json["Overrides"].size(), 2u);
    EXPECT_EQ(json["Overrides"][0]["Condition"], (Json{{"HeadCondition", {{"head", 1}}}}));

    Handler read;
    fillPropertiesFromJson(read, json);
    EXPECT_EQ(createPropertiesJson(read), json);
    ASSERT_EQ(read.overrides().size(), 2u);
    EXPECT_NE(read.overrides().front().uid(), handler.overrides().front().uid()); // new ids on every read
    EXPECT_EQ(read.baseParameters().segmentParams.temperature, 205.0f);

    fillPropertiesFromJson(read, Json{{"BaseParameters", Json::object()}});
    EXPECT_EQ(read.overrides().size(), 2u);
    fillPropertiesFromJson(read, Json{{"Overrides", nullptr}});
    EXPECT_TRUE(read.overrides().empty());
    fillPropertiesFromJson(read, json);
    fillPropertiesFromJson(read, Json{{"Overrides", Json::array()}});
    EXPECT_TRUE(read.overrides().empty());

    // An override that cannot be applied is left out with an error naming it; the others load.
    LogCapture log;
    Json broken = json;
    broken["Overrides"][0].erase("Condition");
    broken["Overrides"].push_back(
        {{"Condition", {{"ObjectEventCondition", {{"id", {{"roleOp", "Any"}}}}}}}, {"Bindings", Json::array()}});
    fillPropertiesFromJson(read, broken);
    ASSERT_EQ(read.overrides().size(), 1u);
    EXPECT_EQ(read.overrides().front().bindings().items.front().targetPath(), fan);
    EXPECT_TRUE(log.contains("The stored override 0 (binding targets: segmentParams.temperature) has no condition"));
    EXPECT_TRUE(log.contains("The condition of the stored override 2 (binding targets: (no bindings)) gives no scope"));

    // A JSON error inside the list keeps the overrides read before it.
    Json failing = json;
    failing["Overrides"][1]["Protected"] = "yes";
    EXPECT_THROW(fillPropertiesFromJson(read, failing), nlohmann::json::type_error);
    EXPECT_EQ(read.overrides().size(), 1u);
}

} // namespace
} // namespace tarn::test
