/*
 * Checks the simulated printer state: positions, extrusion, temperatures and fans of the heads,
 * and the bed height they share. A state keeps one head state per head plus a pointer to the
 * active one, and calls without an index act on the active head. Copies must set that pointer into
 * their own list, and a tool change can make the list longer. Bad indices and values that are not
 * finite are logged, which is why many tests open a LogCapture first. The last test reaches the
 * same values through property paths.
 */
#include <gtest/gtest.h>

#include <typeinfo>

#include "PrinterTestSupport.h"
#include "reflection/Reflection.h"
#include "slicer/printer/GCodeStatistics.h"

namespace tarn::slicer::test {
namespace {

// The index has to name an existing head state, since headState gives null for others and the
// result is used unchecked.
glm::vec3 position(const State& state, int head)
{
    return state.headState(head)->getPosition();
}

TEST(PrinterState, OneHeadStatePerCountedHead)
{
    Printer two = printerWithHeads(2);
    const State state(two);
    EXPECT_EQ(state.headCount(), 2u);
    // The active head is a pointer into the printer's own list, so the printer has to outlive the
    // state, and its heads must stay in place meanwhile.
    EXPECT_EQ(state.actHead(), &two.heads[0]);
    EXPECT_EQ(state.actHeadState(), state.headState(0));
    EXPECT_EQ(state.getActHeadIndex(), 0);
    EXPECT_EQ(state.getAreaType(), "Unknown");
    EXPECT_EQ(state.actHeadState()->getF(), 60.0f);

    two.modes.add(new OneHeadPrintingMode<float>("Single", 0.0f));
    two.actMode = "Single";
    // The chosen mode decides the count: the printer still has two heads, but this mode uses one.
    EXPECT_EQ(State(two).headCount(), 1u);

    Printer none(1);
    none.heads.clear();
    const State headless(none);
    // Even without heads, or without a printer, one head state exists, so there is an active head
    // state to move while actHead is null.
    EXPECT_EQ(headless.headCount(), 1u);
    EXPECT_EQ(headless.actHead(), nullptr);
    EXPECT_EQ(State(nullptr).headCount(), 1u);
}

TEST(PrinterState, RelativeAndAbsoluteExtrusion)
{
    const Printer printer = printerWithHeads(1);
    State state(printer);
    // A NaN coordinate means the axis is not given and stays where it is. A new state starts with
    // absolute extrusion, so E becomes 5, and the relative 1 that follows makes it 6.
    state.extrude(glm::vec3(nan), 5.0f, 30.0f);
    state.setRelativeExtrusion(true);
    state.extrude(glm::vec3(nan), 1.0f, 30.0f);
    EXPECT_EQ(state.actHeadState()->getE(), 6.0f);
    state.extrude(glm::vec3(nan), nan, 30.0f);
    EXPECT_EQ(state.actHeadState()->getE(), 6.0f);
    state.setRelativeExtrusion(false);
    state.extrude(glm::vec3(nan), nan, 30.0f);
    EXPECT_EQ(state.actHeadState()->getE(), 6.0f);

    // The E-only form ignores a NaN E entirely, feed rate included.
    state.extrude(nan, 90.0f);
    EXPECT_EQ(state.actHeadState()->getF(), 30.0f);
    state.extrude(2.0f, 90.0f);
    // Extrusion is absolute again, so 2 replaces the 6 and is not added to it.
    EXPECT_EQ(state.actHeadState()->getE(), 2.0f);
    EXPECT_EQ(state.actHeadState()->getF(), 90.0f);
    EXPECT_EQ(state.getBedHeight(), 0.0f);
}

TEST(PrinterState, HeightsMoveEveryHead)
{
    const Printer printer = printerWithHeads(2);
    State state(printer);
    state.setBedHeight(1.0f);
    state.setRelativeMovement(true);
    state.move(glm::vec3(1.0f, nan, nan));
    // The height was set to 1 while movement was absolute. The relative move then adds 1 to x, and
    // the NaN axes keep their values.
    EXPECT_EQ(position(state, 0), glm::vec3(1.0f, 0.0f, 1.0f));
    state.move(glm::vec3(nan, nan, 0.2f));
    // A given z belongs to the bed, so it lifts both heads and the bed height alike: 1 + 0.2 =
    // 1.2.
    EXPECT_FLOAT_EQ(position(state, 0).z, 1.2f);
    EXPECT_FLOAT_EQ(position(state, 1).z, 1.2f);
    EXPECT_FLOAT_EQ(state.getBedHeight(), 1.2f);

    // x and y only: neither the other head nor the bed height moves.
    state.setRelativeMovement(false);
    state.move(glm::vec2(5.0f, 6.0f), 40.0f);
    EXPECT_EQ(glm::vec2(position(state, 0)), glm::vec2(5.0f, 6.0f));
    EXPECT_EQ(glm::vec2(position(state, 1)), glm::vec2(0.0f, 0.0f));
    EXPECT_FLOAT_EQ(state.getBedHeight(), 1.2f);

    // Sets the stored height alone; the heads stay at 1.2 until the next change of height.
    state.setStateBedHeight(5.0f);
    EXPECT_EQ(state.getBedHeight(), 5.0f);
    EXPECT_FLOAT_EQ(position(state, 0).z, 1.2f);

    state.setRelativeMovement(true);
    state.setBedHeight(0.5f);
    // The relative step counts from the stored height, 5 + 0.5 = 5.5, not from the 1.2 of the
    // heads. Both heads are then brought to that height, and the NaN that follows changes nothing.
    EXPECT_EQ(state.getBedHeight(), 5.5f);
    state.setBedHeight(nan);
    EXPECT_EQ(position(state, 1).z, 5.5f);
}

TEST(PrinterState, HomingParksTheActiveHead)
{
    const Printer printer = printerWithHeads(2);
    State state(printer);
    state.move(glm::vec3(3.0f, 4.0f, 2.0f));
    state.changeHead(1);
    state.move(glm::vec2(7.0f, 8.0f), 30.0f);

    State unchanged = state;
    // With no axis named nothing is homed; the call does not stand for all axes.
    state.home(false, false, false);
    EXPECT_EQ(state, unchanged);

    state.home(true, false, false);
    // Only the axis named moves: x goes to the park position, while y = 8 and the shared height of
    // 2 stay.
    EXPECT_EQ(position(state, 1), glm::vec3(20.0f, 8.0f, 2.0f)); // the second head's park x
    EXPECT_EQ(position(state, 0), glm::vec3(3.0f, 4.0f, 2.0f));
    state.home(false, true, true);
    EXPECT_EQ(position(state, 1), glm::vec3(20.0f, 5.0f, 0.0f));
    // The inactive head keeps its x and y but follows z down to 0, since the height is shared.
    EXPECT_EQ(position(state, 0), glm::vec3(3.0f, 4.0f, 0.0f));
    EXPECT_EQ(state.getBedHeight(), 0.0f);
    EXPECT_EQ(state.actHeadState()->getE(), 0.0f);
}

TEST(PrinterState, HeadChangesGrowTheListWithResetClones)
{
    LogCapture log;
    const Printer printer = printerWithHeads(2);
    GCodeStatistics<float> state(&printer, 2);
    state.headState(1)->setTemperature(210.0f);
    // Two head states exist, so going to index 3 adds the states 2 and 3 and makes the last one
    // active.
    state.changeHead(3);
    ASSERT_EQ(state.headCount(), 4u);
    EXPECT_EQ(state.getActHeadIndex(), 3);
    EXPECT_EQ(state.actHeadState(), state.headState(3));
    EXPECT_EQ(state.actHead(), &printer.heads[1]); // past the printer's heads: its last head
    // The new states have the class of those already there, so statistics go on being gathered,
    // but they start from reset values: no temperature and the starting speed of 60.
    EXPECT_EQ(classOf(state.headState(2)), typeid(PerHeadGCodeStatistics<float>));
    EXPECT_EQ(state.headState(2)->getTemperature(), 0.0f);
    EXPECT_EQ(state.headState(2)->getF(), 60.0f);

    const HeadState<float>* active = state.actHeadState();
    state.changeHead(3);
    // Changing to the head already active keeps the same object.
    EXPECT_EQ(state.actHeadState(), active);

    // Indices a tool number cannot hold change nothing.
    state.changeHead(-1);
    state.changeHead(256);
    EXPECT_EQ(state.getActHeadIndex(), 3);
    EXPECT_EQ(state.headCount(), 4u);
    EXPECT_EQ(log.count("Assertion failed [index >= 0 && index <= maxHeadIndex] : "), 2);

    state.reset();
    // A reset keeps the four head states and clears their values; the active head is the first one
    // again.
    EXPECT_EQ(state.headCount(), 4u);
    EXPECT_EQ(state.getActHeadIndex(), 0);
    EXPECT_EQ(state.headState(1)->getTemperature(), 0.0f);
    EXPECT_EQ(state.actHead(), &printer.heads[0]);
}

TEST(PrinterState, IndexedFormsOutsideTheHeads)
{
    LogCapture log;
    const Printer printer = printerWithHeads(2);
    State state(printer);
    state.setHeadTemperature(1, 200.0f);
    EXPECT_EQ(state.getHeadTemperature(1), 200.0f);
    // Without an index the call reads the active head, which is still head 0 and was not heated.
    EXPECT_EQ(state.getHeadTemperature(), 0.0f);

    state.setHeadTemperature(5, 180.0f);
    // An index outside the heads is logged for writing and reading alike. The write is dropped and
    // the read gives 0.
    EXPECT_EQ(state.getHeadTemperature(-1), 0.0f);
    EXPECT_EQ(log.count("Nonexistent head addressed"), 2);

    state.setObjectFan(2, 0.5f);
    EXPECT_EQ(state.getExtruderFan(-1), 0.0f);
    EXPECT_EQ(log.count("Assertion failed [head >= 0 && head < static_cast<int>(heads.size())] : "), 2);
    EXPECT_EQ(state.headState(9), nullptr);
    EXPECT_TRUE(log.contains("Assertion failed [headIndex >= 0 && headIndex < static_cast<int>(heads.size())] : "));

    state.setObjectFan(1.5f);
    // A speed outside 0 to 1 is logged but still stored as given.
    EXPECT_EQ(state.getObjectFan(), 1.5f);
    EXPECT_TRUE(log.contains("Assertion failed [speed >= 0 && speed <= 1] : "));
    state.setExtruderFan(1, 0.25f);
    EXPECT_EQ(state.getExtruderFan(1), 0.25f);
}

TEST(PrinterState, ValuesThatAreNotFiniteStayOut)
{
    LogCapture log;
    const Printer printer = printerWithHeads(1);
    State state(printer);
    state.setRelativeMovement(true);
    state.move(glm::vec3(3e38f, 0.0f, 0.0f), 30.0f);
    // 3e38 + 3e38 is beyond the largest float, about 3.4e38, so x keeps its old value while y of
    // the same move is taken.
    state.move(glm::vec3(3e38f, 1.0f, 0.0f), 30.0f);
    EXPECT_EQ(position(state, 0), glm::vec3(3e38f, 1.0f, 0.0f));
    state.extrude(glm::vec3(nan), std::numeric_limits<float>::infinity(), 30.0f);
    state.extrude(glm::vec3(nan, nan, 1.0f), 1.0f, std::numeric_limits<float>::infinity());
    state.setBedHeight(std::numeric_limits<float>::infinity());
    EXPECT_TRUE(finite(state));
    EXPECT_EQ(state.actHeadState()->getF(), 30.0f);
    // The height comes from the extrusion whose feed rate was infinite: its z step of 1 counted,
    // only the feed rate was left out.
    EXPECT_EQ(state.getBedHeight(), 1.0f);
    // One message for each value refused: the x sum, the infinite E, the infinite feed rate and
    // the infinite bed height.
    EXPECT_EQ(log.count("A coordinate, extrusion or feed rate beyond the float range is ignored"), 4);
}

TEST(PrinterState, WithoutAnActiveHeadNothingMoves)
{
    LogCapture log;
    const Printer printer = printerWithHeads(1);
    State source(printer);
    const State taken(std::move(source));
    EXPECT_EQ(taken.headCount(), 1u);
    // The state moved from holds no head state until it is reset.
    EXPECT_EQ(source.headCount(), 0u);
    source.extrude(glm::vec3(1.0f), 1.0f, 10.0f);
    source.extrude(1.0f, 10.0f);
    source.move(glm::vec3(1.0f));
    EXPECT_EQ(log.count("Assertion failed [mActHeadState] : "), 3);
    // Gives the emptied state a head state again, after which moves work as before.
    source.reset();
    source.move(glm::vec3(2.0f, 0.0f, 0.0f), 10.0f);
    EXPECT_EQ(source.actHeadState()->getPosition().x, 2.0f);
}

TEST(PrinterState, Equality)
{
    LogCapture log;
    const Printer one = printerWithHeads(1);
    const Printer two = printerWithHeads(2);
    State a(one);
    // A different number of heads makes the states unequal and is logged as well.
    EXPECT_FALSE(a == State(two));
    EXPECT_TRUE(log.contains("Number of toolheads differ when trying to compare two different printer states"));

    State b(a);
    EXPECT_EQ(a, b);
    b.setAreaType("Perimeter");
    EXPECT_FALSE(a == b);
    b = a;
    b.actHeadState()->setTemperature(nan);
    // NaN is not equal to itself, so a state holding one differs even from its own copy.
    EXPECT_FALSE(b == State(b));

    // Only the simulated values count, not the printer behind them.
    Printer other = printerWithHeads(1);
    State c(other);
    EXPECT_NE(c.actHead(), a.actHead());
    EXPECT_EQ(a, c);
}

TEST(PrinterState, CopiesKeepTheHeadClasses)
{
    const Printer printer = printerWithHeads(2);
    GCodeStatistics<float> statistics(&printer, 2);
    statistics.changeHead(1);
    statistics.move(glm::vec3(10.0f, 0.0f, 0.0f));

    // The copy is a plain State, yet its head states are cloned with their full class, so the
    // gathered times survive.
    const State copy(statistics);
    EXPECT_EQ(classOf(copy.headState(1)), typeid(PerHeadGCodeStatistics<float>));
    EXPECT_EQ(copy.actHeadState(), copy.headState(1));
    // The active pointer has to lead into the copy's own list. Carried over as it was, it would
    // still point at the source's head.
    EXPECT_NE(copy.actHeadState(), statistics.actHeadState());
    // 10 mm at the starting speed of 60 mm/s takes 10 / 60 s.
    EXPECT_EQ(dynamic_cast<const PerHeadGCodeStatistics<float>*>(copy.headState(1))->time(MoveKind::Total), 10.0 / 60.0);

    State assigned(printer);
    assigned = statistics;
    EXPECT_EQ(assigned.actHeadState(), assigned.headState(1));
    State moved(std::move(assigned));
    EXPECT_EQ(moved.actHeadState(), moved.headState(1));
    EXPECT_EQ(moved.headCount(), 2u);
}

TEST(PrinterState, PropertiesByPath)
{
    Printer printer = printerWithHeads(2);
    printer.heads[0].extruder.nozzleDiameter = 0.6f;
    State state(printer);
    state.setHeadTemperature(205.0f);

    // The result tells whether the property already held the value: 40 against 0 gives false, and
    // the value is then set.
    EXPECT_FALSE(setProperty(state, "chamberTemperature", heterogenous_value(40.0f)));
    EXPECT_EQ(state.getChamberTemperature(), 40.0f);
    EXPECT_EQ(state.getBedTemperature(), 0.0f);
    EXPECT_EQ(getProperty(state, "actHeadState.temperature").as<float>(), 205.0f);
    EXPECT_EQ(getProperty(state, "actHeadState.speed").as<float>(), 60.0f);
    // The path follows the pointer to the active head and so reads the printer's own settings,
    // here the nozzle set above.
    EXPECT_EQ(getProperty(state, "actHead.extruder.nozzleDiameter").as<float>(), 0.6f);
    EXPECT_EQ(getProperty(state, "actHead.parkPosition.x").as<float>(), 10.0f);
    EXPECT_EQ(getProperty(state, "areaType").as<std::string>(), "Unknown");
    EXPECT_EQ(getProperty(state, "actHeadIndex").as<int>(), 0);
    EXPECT_FALSE(setProperty(state, "actHeadState.speed", heterogenous_value(25.0f)));
    EXPECT_EQ(state.actHeadState()->getF(), 25.0f);

    const auto paths = flattenProperties(state, "printerState", true);
    // Copied into strings so that std::find can compare them with the expected paths.
    const std::vector<std::string> list(paths.begin(), paths.end());
    EXPECT_NE(std::find(list.begin(), list.end(), "printerState.actHeadState.speed"), list.end());
    EXPECT_NE(std::find(list.begin(), list.end(), "printerState.actHead.filament.diameter"), list.end());
    EXPECT_NE(std::find(list.begin(), list.end(), "printerState.relativeExtrusion"), list.end());

    // The whole state: compared with its equality, then copy-assigned.
    State other(printer);
    // The states differ in the temperature of 205, the chamber's 40 and the speed of 25, so the
    // first call gives false and assigns. The second finds them equal and gives true.
    EXPECT_FALSE(setProperty(state, "", heterogenous_value(other)));
    EXPECT_EQ(state, other);
    EXPECT_TRUE(setProperty(state, "", heterogenous_value(other)));
}

} // namespace
} // namespace tarn::slicer::test
