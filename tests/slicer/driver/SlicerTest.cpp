/*
 * Drives a bare FdmSlicer through its emitChange calls and checks three things for each: the
 * returned flag, the state left behind and the signals fired. A counter attached to the change
 * signals is emptied between steps, so each expectation covers only the calls since the previous
 * one. The later tests hand over a parameter handler and check which parameter object its bindings
 * read from and write to, before and after an event applies the overrides.
 */
#include "../overrides/OverridesTestSupport.h"

#include <cmath>
#include <map>

namespace tarn::test {
namespace {

// Counts the firings of every change signal of a slicer.
struct SignalCounter {
    // The connected handlers capture this, so a counter has to stay at its address for as long as
    // the slicer can fire.
    explicit SignalCounter(FdmSlicer& slicer)
    {
        const std::pair<const char*, FdmSlicer::EventSignal*> signals[] = {
            {"head", &slicer.headChanged()},         {"strategy", &slicer.strategyChanged()},
            {"role", &slicer.roleChanged()},         {"object", &slicer.objectChanged()},
            {"layer", &slicer.layerChanged()},       {"area", &slicer.areaChanged()},
            {"generation", &slicer.generationChanged()}};
        for (const auto& [name, signal] : signals) {
            // Each handler owns its key as a string and so does not depend on the local array,
            // which is gone once the constructor returns. A signal that never fired has no entry
            // in the map, so comparing whole maps also proves the other signals stayed silent.
            const std::string key = name;
            signal->connect([this, key](const slicer::SlicerEventArgBase&) { ++fired[key]; });
        }
    }
    // The firings since the last call.
    std::map<std::string, int> take() { return std::exchange(fired, {}); }

    std::map<std::string, int> fired;
};

TEST(SlicerFacade, LayerAndAreaAnnouncements)
{
    FdmSlicer slicer;
    SignalCounter counter(slicer);
    EXPECT_TRUE(slicer.emitChangeLayer({0.0f, 0.2f}, 0));
    EXPECT_FALSE(slicer.emitChangeLayer({0.0f, 0.2f}, 0));
    EXPECT_EQ(counter.take(), (std::map<std::string, int>{{"layer", 1}}));
    EXPECT_TRUE(slicer.emitChangeLayer({0.2f, 0.4f}, slicer::SlicerStateBase::noLayer)); // the range only
    EXPECT_EQ(slicer.state().layerIndex, 0);
    EXPECT_EQ(slicer.state().layerThickness, Range(0.2f, 0.4f));
    // The bottom 0.6 lies above the top 0.4, so the range is not taken over and 0.2 to 0.4 stays,
    // while the index still moves from 0 to 5.
    EXPECT_TRUE(slicer.emitChangeLayer({0.6f, 0.4f}, 5)); // the index only
    EXPECT_EQ(slicer.state().layerIndex, 5);
    EXPECT_EQ(slicer.state().layerThickness, Range(0.2f, 0.4f));
    EXPECT_EQ(counter.take()["layer"], 2);

    const slicer::PolyId wall("Facade-Wall", slicer::PolyId::Contour);
    EXPECT_TRUE(slicer.emitChangeArea(wall, {0.0f, 0.2f}));
    EXPECT_NEAR(slicer.state().printerState.getAreaThickness(), 0.2f, 1e-7f);
    EXPECT_FALSE(slicer.emitChangeArea(wall, {0.0f, 0.2f}));
    // This call returns true, yet the count below is one for both accepted area calls: a true
    // result means the state changed, not that the area signal fired.
    EXPECT_TRUE(
        slicer.emitChangeArea(slicer::PolyId(wall, slicer::PolyId::InnerContour), {0.0f, 0.2f})); // the role alone
    EXPECT_EQ(slicer.state().polyId.role(), slicer::PolyId::InnerContour);
    EXPECT_EQ(counter.take(), (std::map<std::string, int>{{"area", 1}}));
    // An inverted range is handled differently here than for layers: the call is accepted and
    // fires, and the area thickness becomes NaN instead of keeping 0.2.
    EXPECT_TRUE(slicer.emitChangeArea(slicer::PolyId(wall, slicer::PolyId::InnerContour), {0.3f, 0.2f}));
    EXPECT_TRUE(std::isnan(slicer.state().printerState.getAreaThickness()));
    EXPECT_EQ(counter.take()["area"], 1);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN compares unequal even to itself, so repeating it counts as a change each time. Two NaN
    // calls and the first 1.0 give the three firings; the second 1.0 is a repeat.
    EXPECT_TRUE(slicer.emitChangeGeneration(nan));
    EXPECT_TRUE(slicer.emitChangeGeneration(nan));
    EXPECT_TRUE(slicer.emitChangeGeneration(1.0f));
    EXPECT_FALSE(slicer.emitChangeGeneration(1.0f));
    EXPECT_EQ(counter.take()["generation"], 3);
}

TEST(SlicerFacade, SequenceAnnouncements)
{
    FdmSlicer slicer;
    SignalCounter counter(slicer);
    // The single-part calls take the integer index that SequenceId assigns to a name, and the
    // state translates it back to the string.
    const int strategy = SequenceId::strategyIdx("Facade-Strategy");
    const int role = SequenceId::objectRoleIdx("Facade-Role");
    EXPECT_TRUE(slicer.emitChangeStrategy(strategy));
    EXPECT_FALSE(slicer.emitChangeStrategy(strategy));
    EXPECT_EQ(slicer.state().seqId.strategyString(), "Facade-Strategy");
    EXPECT_TRUE(slicer.emitChangeRole(role));
    EXPECT_EQ(slicer.state().seqId.objectRoleString(), "Facade-Role");
    EXPECT_TRUE(slicer.emitChangeObject(4));
    EXPECT_FALSE(slicer.emitChangeObject(4));
    EXPECT_EQ(counter.take(), (std::map<std::string, int>{{"object", 1}, {"role", 1}, {"strategy", 1}}));
    EXPECT_FALSE(slicer.emitChangeSequence(SequenceId("Facade-Strategy", 4, "Facade-Role")));
    // Only the object differs, 4 to 5, but the whole-sequence call announces itself through the
    // role signal alone. A listener on the object signal does not hear of it.
    EXPECT_TRUE(slicer.emitChangeSequence(SequenceId("Facade-Strategy", 5, "Facade-Role")));
    EXPECT_EQ(counter.take(), (std::map<std::string, int>{{"role", 1}}));
}

TEST(SlicerFacade, HeadAnnouncements)
{
    FdmSlicer slicer;
    // Two heads give the valid indices 0 and 1, so a request for head 5 falls back to 1, the last
    // one.
    slicer.state().setPrinter(Printer(2));
    SignalCounter counter(slicer);
    EXPECT_FALSE(slicer.emitChangeHead(-1)); // a head is active already
    EXPECT_FALSE(slicer.emitChangeHead(0));
    EXPECT_TRUE(slicer.emitChangeHead(5));
    EXPECT_EQ(slicer.state().actHeadIndex(), 1);
    // Head 5 resolves to the already active head 1, so nothing changes and no signal fires, but
    // the warning is still counted. That is why its count is 2 while the head signal has fired
    // once.
    EXPECT_FALSE(slicer.emitChangeHead(5));
    const std::string warning = "There is a setting trying to use head #5 which does not exist for current printer. "
                                "Using head #1 instead.";
    EXPECT_EQ(slicer.warnings(), (std::map<std::string, std::uint64_t>{{warning, 2}}));
    EXPECT_EQ(counter.take(), (std::map<std::string, int>{{"head", 1}}));
    slicer.state().reset();
    EXPECT_EQ(slicer.state().actHeadIndex(), 0);
    EXPECT_FALSE(slicer.emitChangeHead(-1));

    LogCapture log;
    FdmSlicer headless;
    headless.state().setPrinter(Printer(0));
    // With no heads there is no index to fall back to, so the request is logged and refused
    // instead of being replaced.
    EXPECT_FALSE(headless.emitChangeHead(3));
    EXPECT_TRUE(log.contains("A head change on a printer without heads is ignored"));
    slicer.addWarning("once");
    slicer.clearWarnings();
    EXPECT_TRUE(slicer.warnings().empty());
}

TEST(SlicerFacade, ReceivingAHandler)
{
    Handler handler;
    handler.baseParameters().segmentParams.fan = 0.3f;
    handler.overrides().push_back(
        SlicerParamsOverride(slicer::AreaEventCondition(""), {constantBinding("segmentParams.fan", 0.9f)}));
    handler.overrides().push_back(
        SlicerParamsOverride(slicer::TrueCondition(), {constantBinding("segmentParams.bedTemperature", 70.0f)}));
    FdmSlicer slicer;
    EXPECT_EQ(slicer.paramsHandler().slicer(), &slicer);
    slicer.setParams(handler);
    // The slicer's handler has to keep pointing back at its own slicer after taking over the
    // contents of another handler that belongs to none.
    EXPECT_EQ(slicer.paramsHandler().slicer(), &slicer);
    EXPECT_EQ(slicer.paramsHandler().overrides().front().scopeKey(), 0);
    EXPECT_EQ(slicer.paramsHandler().savedBaseParameters().segmentParams.fan, 0.3f);
    // Receiving the handler stores 0.3 as the saved base value but does not write it to the live
    // parameters, which change only when an event is announced.
    EXPECT_EQ(slicer.actualParameters().segmentParams.fan, 0.0f); // untouched until an event
    // The bindings are connected on receipt: the target of the slicer's copy writes into the live
    // parameters, while the source handler can still be given to another slicer.
    const auto& target = *slicer.paramsHandler().overrides().front().bindings().items.front().target();
    EXPECT_EQ(dynamic_cast<const TarnValue<Parameters>&>(target).object(), &slicer.actualParameters());
    // The strategy's handler keeps its own, unconnected bindings.
    EXPECT_EQ(dynamic_cast<TarnValue<Parameters>*>(handler.overrides().front().bindings().items.front().target())->object(),
              nullptr);

    std::vector<std::string> changed;
    slicer.paramsChangedSignal().connect(
        [&](const slicer::SlicerParamsEventArgs<Printer>& args) { changed.push_back(args.path); });
    slicer.emitChangeSequence(SequenceId("Facade-Params", 0, "Contour"));
    EXPECT_EQ(slicer.actualParameters().segmentParams.fan, 0.9f);
    EXPECT_EQ(slicer.actualParameters().segmentParams.bedTemperature, 70.0f);
    // Both overrides are in effect by now, 0.9 and 70, but the signal named only the fan's path.
    // Listeners cannot rely on it to hear of every overridden value.
    EXPECT_EQ(changed, (std::vector<std::string>{"segmentParams.fan"}));
    slicer.paramsChanged(slicer::SlicerParamsEventArgs<Printer>{&slicer, "direct"});
    EXPECT_EQ(changed.back(), "direct");

    // The bare slicer has no layers to give and throws; the message is compared whole, including
    // its leading space.
    EXPECT_EQ(thrownWhat([&] { slicer.layers(); }), " do not instantiate this class");
    EXPECT_THROW(slicer.layers(), std::domain_error);
}

TEST(SlicerFacade, ConnectingBindings)
{
    LogCapture log;
    FdmSlicer slicer;
    TarnBinding noSource(nullptr, new TarnValue<Parameters>(nullptr, "segmentParams.fan"));
    slicer.connectTarnBinding(noSource);
    // A missing source is logged but does not stop the connection: the target is still attached to
    // the live parameters.
    EXPECT_TRUE(log.contains(
        "Assertion failed [bindingSource != nullptr] : null source value in slicer parameter binging to: segmentParams.fan"));
    EXPECT_EQ(dynamic_cast<TarnValue<Parameters>*>(noSource.target())->object(), &slicer.actualParameters());

    // The third argument makes the source read from the handler's base parameters, whereas a value
    // without it connects to the live ones.
    TarnBinding fromBase(new TarnValue<Parameters>(nullptr, "segmentParams.ew", "BaseParameters"),
                         new TarnValue<Parameters>(nullptr, "segmentParams.fan"));
    slicer.connectTarnBinding(fromBase);
    EXPECT_EQ(dynamic_cast<TarnValue<Parameters>*>(fromBase.source())->object(), &slicer.paramsHandler().baseParameters());
    // Connecting to a null slicer detaches both ends, so the binding no longer points into a
    // slicer.
    FdmSlicer::connectTarnBinding(nullptr, fromBase);
    EXPECT_EQ(dynamic_cast<TarnValue<Parameters>*>(fromBase.source())->object(), nullptr);
    EXPECT_EQ(dynamic_cast<TarnValue<Parameters>*>(fromBase.target())->object(), nullptr);
}

} // namespace
} // namespace tarn::test
