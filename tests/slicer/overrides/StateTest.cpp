/*
 * Checks the slicer's state: its values when fresh and after reset(), and how it is copied and
 * then read, written, compared and listed by path. The state owns a printer and a simulated
 * printer state that points to that printer and to its active head. Copying, assigning and writing
 * by path must therefore leave these pointers on the state's own printer, and several tests check
 * just that. busyState() supplies the starting point, and the numbers expected later, such as
 * layer 12 or nozzle 0.8, come from there.
 */
#include "OverridesTestSupport.h"

#include <cmath>
#include <memory>

namespace tarn::test {
namespace {

void expectResetValues(const State& state)
{
    // The largest 32-bit int.
    EXPECT_EQ(state.layerIndex, 2147483647);
    EXPECT_EQ(state.seqId.strategy(), -1);
    EXPECT_EQ(state.seqId.objectIndex(), -1);
    EXPECT_EQ(state.seqId.objectRole(), -1);
    EXPECT_EQ(state.seqId.strategyString(), "");
    EXPECT_EQ(state.polyId.typeIndex(), -1);
    EXPECT_EQ(state.polyId.role(), slicer::PolyId::Contour);
    // An inverted range that holds no height: bottom is the largest float and top its negative.
    // Widening it by minimum and maximum with a first height, say 1.0, makes both bounds 1.0.
    EXPECT_EQ(state.layerThickness.bottom, 3.4028234663852886e38f);
    EXPECT_EQ(state.layerThickness.top, -3.4028234663852886e38f);
    EXPECT_EQ(state.areaThickness, state.layerThickness);
    // NaN is not equal to itself, so an equality check could never pass here.
    EXPECT_TRUE(std::isnan(state.generation));
    EXPECT_EQ(state.actHeadIndex(), 0);
    EXPECT_EQ(state.printerState.getAreaThickness(), 0.0f);
}

// A state somewhere in a slice of a two-head printer, on its second head.
State busyState()
{
    State state;
    Printer printer(2);
    // The second head gets a nozzle of its own size, so that a read through the active head shows
    // which head, and whose printer, it came from.
    printer.heads[1].extruder.nozzleDiameter = 0.8f;
    // Has to come before changeHead(1): a fresh state's printer has a single head, so index 1
    // exists only once this one is set.
    state.setPrinter(printer);
    state.seqId = SequenceId("State-Strategy", 3, "Contour");
    state.layerIndex = 12;
    state.layerThickness = {1.0f, 1.2f};
    state.areaThickness = {1.0f, 1.1f};
    state.generation = 2.0f;
    state.changeHead(1);
    state.printerState.setAreaThickness(0.1f);
    state.printerState.setBedTemperature(60.0f);
    return state;
}

TEST(SlicerState, FreshAndResetValues)
{
    State state;
    expectResetValues(state);
    EXPECT_EQ(state.printer.heads.size(), 1u);
    EXPECT_EQ(propTypeString<State>(), "SlicerState");

    State busy = busyState();
    EXPECT_EQ(busy.actHeadIndex(), 1);
    // Goes back to head 0 and the default values, although the two-head printer is kept.
    busy.reset();
    expectResetValues(busy);
    EXPECT_EQ(busy.printer.heads.size(), 2u); // the printer stays
    EXPECT_EQ(busy.printerState.printer(), &busy.printer);
}

// A copy's simulated state refers to the copy's own printer: a slice task's state never reads the
// printer of the slicer it was copied from (the sanitizer proves that nothing reads the freed one).
TEST(SlicerState, CopiesReferToTheirOwnPrinter)
{
    // Held by pointer so that the source can be destroyed in the middle of the test, while both
    // copies live on.
    auto source = std::make_unique<State>(busyState());
    const State copy(*source);
    // Starts with a one-head printer, so the assignment has to replace the heads and then point
    // the active head into the new ones.
    State assigned;
    assigned = *source;
    // This is the reset() of the smart pointer: it destroys the source state instead of setting it
    // back to defaults.
    source.reset();
    // The cast gives both pointers the same type, which the braced list needs.
    for (const State* state : {&copy, static_cast<const State*>(&assigned)}) {
        EXPECT_EQ(state->printerState.printer(), &state->printer);
        // Compares addresses: equal values alone would not show that the head belongs to the
        // copy's own printer.
        EXPECT_EQ(state->printerState.actHead(), &state->printer.heads[1]);
        EXPECT_EQ(state->actHeadIndex(), 1);
        EXPECT_EQ(state->printerState.getAreaThickness(), 0.1f);
        EXPECT_EQ(state->printerState.getBedTemperature(), 60.0f);
        EXPECT_EQ(state->layerIndex, 12);
        EXPECT_EQ(state->seqId, SequenceId("State-Strategy", 3, "Contour"));
        EXPECT_EQ(getProperty(*state, "printerState.actHead.extruder.nozzleDiameter").as<float>(), 0.8f);
    }
}

TEST(SlicerState, PathWritesKeepThePrinterStateBound)
{
    LogCapture log;
    State state = busyState();
    Printer larger(3);
    larger.heads[1].extruder.nozzleDiameter = 0.25f;
    // Replacing the printer replaces its heads as well, so a pointer to the old active head would
    // be left dangling. The state has to set it anew, keeping index 1.
    EXPECT_FALSE(setProperty(state, "printer", heterogenous_value(larger)));
    EXPECT_TRUE(log.contains("No equality operator provided for this type"));
    EXPECT_EQ(state.printerState.printer(), &state.printer);
    EXPECT_EQ(state.actHeadIndex(), 1);
    EXPECT_EQ(getProperty(state, "printerState.actHead.extruder.nozzleDiameter").as<float>(), 0.25f);

    // A whole simulated state from elsewhere brings its values, not its printer.
    const State other = busyState();
    setProperty(state, "printerState", heterogenous_value(other.printerState));
    EXPECT_EQ(state.printerState.printer(), &state.printer);
    // 0.25 is the nozzle in this state's printer; 0.8 would mean that the pointer to the other
    // printer had come along.
    EXPECT_EQ(getProperty(state, "printerState.actHead.extruder.nozzleDiameter").as<float>(), 0.25f);
    // The active index written by path moves the active head with it.
    setProperty(state, "printerState.actHeadIndex", heterogenous_value(2));
    // Head 2 exists because the printer written above has three heads.
    EXPECT_EQ(state.printerState.actHead(), &state.printer.heads[2]);
    setProperty(state, "printer.heads[2].extruder.nozzleDiameter", heterogenous_value(0.3f));
    // The write went in through the printer and is seen through the active head, so both paths
    // lead to the same object.
    EXPECT_EQ(getProperty(state, "printerState.actHead.extruder.nozzleDiameter").as<float>(), 0.3f);
}

TEST(SlicerState, ReadingAndWritingByPath)
{
    LogCapture log;
    State state = busyState();
    // The empty path returns the whole state by value. This copy, still at layer 12, is written
    // back further down.
    const State copy = getProperty(state, "").as<State>();
    EXPECT_TRUE(copy.printerState == state.printerState);
    EXPECT_EQ(copy.layerThickness, state.layerThickness);
    EXPECT_EQ(getProperty(state, "layerThickness.top").as<float>(), 1.2f);
    EXPECT_EQ(getProperty(state, "seqId.objectIdx").as<int>(), 3);
    EXPECT_EQ(getProperty(state, "printerState.actHeadIndex").as<int>(), 1);
    EXPECT_EQ(getProperty(state, "printer.xyMaxSpeed").as<float>(), state.printer.xyMaxSpeed);
    // Names have to match in full: neither a shortened name nor a known one with a letter added is
    // found, and reading logs neither case.
    EXPECT_FALSE(getProperty(state, "layerInd").has_value());
    EXPECT_FALSE(getProperty(state, "printerX").has_value());
    EXPECT_EQ(log.size(), 0u);

    EXPECT_TRUE(setProperty(state, "layerIndex", heterogenous_value(12)));
    EXPECT_FALSE(setProperty(state, "layerIndex", heterogenous_value(13)));
    EXPECT_EQ(state.layerIndex, 13);
    EXPECT_FALSE(setProperty(state, "layerInd", heterogenous_value(1)));
    EXPECT_TRUE(log.contains("Assertion failed [propFound] : Property not found: layerInd"));

    slicer::PolyId renamed = state.polyId;
    setProperty(renamed, "type", heterogenous_value(std::string("State-Other-Name")));
    // Here true does not mean that nothing changed: the renamed id compares as equal, and the new
    // type name is stored all the same.
    EXPECT_TRUE(setProperty(state, "polyId", heterogenous_value(renamed)));
    EXPECT_EQ(state.polyId.typeString(), "State-Other-Name");

    state.generation = std::numeric_limits<float>::quiet_NaN();
    // NaN compares unequal to itself, so writing it over NaN still counts as a change.
    EXPECT_FALSE(setProperty(state, "generation", heterogenous_value(std::numeric_limits<float>::quiet_NaN())));
    EXPECT_FALSE(propertyEqual(state, "generation", heterogenous_value(std::numeric_limits<float>::quiet_NaN())));

    // Counted from here on, so that the next two writes must add exactly one message each.
    const int warnings = log.count("No equality operator provided for this type");
    EXPECT_FALSE(setProperty(state, "", heterogenous_value(copy)));
    EXPECT_FALSE(setProperty(state, "printer", heterogenous_value(copy.printer)));
    EXPECT_EQ(log.count("No equality operator provided for this type"), warnings + 2);
    // Back from 13 to 12 through the write of the whole copy, while the simulated state stays
    // bound to this state's printer.
    EXPECT_EQ(state.layerIndex, 12);
    EXPECT_EQ(state.printerState.printer(), &state.printer);

    EXPECT_EQ(thrownText([&] { setProperty(state, "layerIndex[0]", heterogenous_value(1)); }),
              "layerIndex[0] has no subscripter at all. layerIndex[0]");
    EXPECT_EQ(thrownText([&] { getProperty(state, "seqId[0]"); }), "seqId[0] has no Subscripter ");
    EXPECT_EQ(thrownText([&] { setProperty(state, "generation.x", heterogenous_value(1.0f)); }),
              "generation.x has no further properties nor inheritance: generation.x");
    EXPECT_THROW(getProperty(state, "layerIndex.x"), std::invalid_argument);
    // A float is not converted to the int property, even when it is a whole number.
    EXPECT_THROW(setProperty(state, "layerIndex", heterogenous_value(1.0f)), std::bad_any_cast);
}

TEST(SlicerState, ComparingByPath)
{
    LogCapture log;
    const State state = busyState();
    EXPECT_TRUE(propertyEqual(state, "layerIndex", heterogenous_value(12)));
    EXPECT_TRUE(propertyEqual(state, "layerIndex[0]", heterogenous_value(12)));
    EXPECT_TRUE(propertyEqual(state, "seqId", heterogenous_value(SequenceId("State-Strategy", 3, "Contour"))));
    EXPECT_TRUE(propertyEqual(state, "seqId.objectRole", heterogenous_value(std::string("Contour"))));
    // The two simulated states belong to different printers and still compare as equal, so the
    // comparison doesn't go by the printer's address.
    EXPECT_TRUE(propertyEqual(state, "printerState", heterogenous_value(busyState().printerState)));
    EXPECT_TRUE(propertyEqual(state, "areaThickness", heterogenous_value(Range(1.0f, 1.1f))));
    // The state has no equality operator, so even a comparison with itself gives false and a
    // logged message.
    EXPECT_FALSE(propertyEqual(state, "", heterogenous_value(state)));
    EXPECT_TRUE(log.contains("No equality operator provided for this type"));
    // An unknown name gives false here too, but with a message, whereas getProperty() stays
    // silent.
    EXPECT_FALSE(propertyEqual(state, "layerInd", heterogenous_value(12)));
    EXPECT_TRUE(log.contains("Property not found for propertyEqual: layerInd in"));
    EXPECT_EQ(thrownText([&] { propertyEqual(state, "layerIndex.x", heterogenous_value(12)); }),
              "layerIndex.x has no further properties: layerIndex.x");
    EXPECT_EQ(thrownText([&] { propertyEqual(state, "layerIndex[0].x", heterogenous_value(12)); }),
              "layerIndex[0].x has no subscripter at all. layerIndex[0].x");
}

TEST(SlicerState, ListingLeaves)
{
    const Paths leaves = flatten(State(), {}, true);
    // Ends the test before the iterator arithmetic below, such as begin() + 7, could run past a
    // list that is too short.
    ASSERT_GE(leaves.size(), 10u);
    EXPECT_EQ(Paths(leaves.begin(), leaves.begin() + 4),
              (Paths{"layerIndex", "seqId.strategy", "seqId.objectIdx", "seqId.objectRole"}));
    EXPECT_EQ(Paths(leaves.begin() + 4, leaves.begin() + 7), (Paths{"polyId.type", "polyId.type_idx", "polyId.role"}));
    // The printer's many paths lie between the checked start and end of the list; just two of them
    // are looked up, by name, so that the test doesn't depend on their number.
    EXPECT_EQ(Paths(leaves.end() - 5, leaves.end()), (Paths{"layerThickness.bottom", "layerThickness.top",
                                                            "areaThickness.bottom", "areaThickness.top", "generation"}));
    EXPECT_NE(std::find(leaves.begin(), leaves.end(), "printer.xyMaxSpeed"), leaves.end());
    EXPECT_NE(std::find(leaves.begin(), leaves.end(), "printerState.actHeadIndex"), leaves.end());

    const Paths all = flatten(State());
    // In the full listing a structure such as seqId appears itself, directly before its members;
    // the leaves above leave it out.
    EXPECT_EQ(Paths(all.begin(), all.begin() + 3), (Paths{"layerIndex", "seqId", "seqId.strategy"}));
    EXPECT_NE(std::find(all.begin(), all.end(), "areaThickness"), all.end());
}

} // namespace
} // namespace tarn::test
