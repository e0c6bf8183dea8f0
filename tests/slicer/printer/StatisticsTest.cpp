/*
 * Checks the times and lengths that two kinds of statistics book while moves are replayed. The
 * simple kind divides length by feed rate and books at once. The advanced kind holds a move back
 * until the next one or close() arrives, because the speed at the junction decides how it ends.
 * Tests feed moves directly or apply a command tree, then compare the sums by kind with values
 * worked out by hand. Degenerate limits and feed rates are replayed on both kinds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <typeinfo>

#include "PrinterTestSupport.h"
#include "slicer/printer/AdvancedGCodeStatistics.h"
#include "slicer/printer/GCodeStatistics.h"

namespace tarn::slicer::test {
namespace {

using Sums = std::map<std::string, double>;
using Simple = GCodeStatistics<float>;
using Advanced = AdvancedGCodeStatistics<float>;
using AdvancedHead = AdvancedPerHeadGCodeStatistics<float>;

// Round limits that make the expected times easy to work out. Moves at 100 stay below the speed
// limit of 200 and need 100 / 1000 = 0.1 to reach full speed.
Printer limitedPrinter()
{
    Printer printer = printerWithHeads(1);
    printer.xyAcceleration = 1000.0f;
    printer.xyMaxSpeed = 200.0f;
    printer.jerk = 20.0f;
    return printer;
}

// The cast to a reference throws std::bad_cast if the head is of the plain class, so a wrong head
// type fails the test instead of being read wrongly.
const AdvancedHead& advancedHead(const Advanced& statistics)
{
    return dynamic_cast<const AdvancedHead&>(*statistics.getHeadStat(0));
}

// A fresh statistics object is used per kind, since the maps are compared as a whole and would
// show leftovers from earlier moves.
TEST(SimpleStatistics, MovesByKind)
{
    const Printer printer = printerWithHeads(1);
    Simple travel(&printer, 1);
    // A length of 10 at feed 10 takes 1. The time is booked under the total, under Move and under
    // the finer kind, while lengths have no total.
    travel.extrude(glm::vec3(10.0f, 0.0f, 0.0f), 0.0f, 10.0f);
    EXPECT_EQ(travel.getHeadStat(0)->times(), (Sums{{"Total", 1.0}, {"Move", 1.0}, {"Travel", 1.0}}));
    EXPECT_EQ(travel.getHeadStat(0)->lengths(), (Sums{{"Move", 10.0}, {"Travel", 10.0}}));

    Simple printing(&printer, 1);
    // E goes from 0 to 1, which turns the same path into an extrusion move and adds an extruded
    // length of 1.
    printing.extrude(glm::vec3(10.0f, 0.0f, 0.0f), 1.0f, 10.0f);
    EXPECT_EQ(printing.getHeadStat(0)->times(), (Sums{{"Total", 1.0}, {"Move", 1.0}, {"ExtrusionMove", 1.0}}));
    EXPECT_EQ(printing.getHeadStat(0)->lengths(), (Sums{{"Extrusion", 1.0}, {"Move", 10.0}, {"ExtrusionMove", 10.0}}));

    Simple height(&printer, 1);
    // A move in z alone takes 2 / 10 = 0.2 and counts as ZMove, not as Move.
    height.extrude(glm::vec3(0.0f, 0.0f, 2.0f), 0.0f, 10.0f);
    EXPECT_EQ(height.getHeadStat(0)->times(), (Sums{{"Total", 0.2}, {"ZMove", 0.2}}));
    // Going to the position already reached moves nothing, so it falls to Prime with zero time and
    // length. The entry still appears in the maps.
    height.extrude(glm::vec3(0.0f, 0.0f, 2.0f), 0.0f, 10.0f);
    EXPECT_EQ(height.getHeadStat(0)->times(), (Sums{{"Total", 0.2}, {"ZMove", 0.2}, {"Prime", 0.0}}));
    EXPECT_EQ(height.getHeadStat(0)->lengths(), (Sums{{"ZMove", 2.0}, {"Prime", 0.0}}));
}

TEST(SimpleStatistics, RetractionsAndPrimes)
{
    const Printer printer = printerWithHeads(1);
    Simple statistics(&printer, 1);
    const PerHeadGCodeStatistics<float>& head = *statistics.getHeadStat(0);
    // The E axis alone runs back by 2 at 40, so 0.05 is booked as Prime. The length is positive
    // although the direction is negative.
    statistics.extrude(-2.0f, 40.0f);
    EXPECT_DOUBLE_EQ(head.time(MoveKind::Prime), 0.05);
    EXPECT_EQ(head.length(MoveKind::Prime), 2.0);
    EXPECT_FALSE(head.hasLength(MoveKind::Extrusion));
    // Returning to 0 takes another 0.05 but only refills what was pulled back, so no extrusion is
    // booked.
    statistics.extrude(0.0f, 40.0f);
    EXPECT_DOUBLE_EQ(head.time(MoveKind::Prime), 0.1);
    EXPECT_FALSE(head.hasLength(MoveKind::Extrusion));

    // After a retraction of 2, an advance of 1 is still a travel; one of 3 pushes out 1.
    statistics.extrude(-2.0f, 40.0f);
    statistics.extrude(glm::vec3(5.0f, 0.0f, 0.0f), -1.0f, 10.0f);
    EXPECT_TRUE(head.hasTime(MoveKind::Travel));
    EXPECT_FALSE(head.hasTime(MoveKind::ExtrusionMove));
    // E goes from -1 back to -2. The next move advances by 3 to E 1, of which 2 make up for the
    // retraction and 1 is extruded.
    statistics.extrude(-2.0f, 40.0f);
    statistics.extrude(glm::vec3(10.0f, 0.0f, 0.0f), 1.0f, 10.0f);
    EXPECT_TRUE(head.hasTime(MoveKind::ExtrusionMove));
    EXPECT_EQ(head.length(MoveKind::Extrusion), 1.0);

    // A reset empties the sums, and the feed rate reads 60 again although the last move used 10.
    statistics.reset();
    EXPECT_TRUE(head.times().empty());
    EXPECT_EQ(head.getF(), 60.0f);
}

TEST(SimpleStatistics, ConstructionAndCopies)
{
    LogCapture log;
    const Printer printer = printerWithHeads(2);
    // A count of zero is reported in the log, and one head is created all the same.
    Simple none(&printer, 0);
    EXPECT_EQ(none.headCount(), 1u);
    EXPECT_TRUE(log.contains("Assertion failed [headCount > 0] : "));

    Simple statistics(&printer, 2);
    // Head 0 needs 6 / 60 = 0.1. Head 1 starts from its own position at 0 and needs 12 / 60 = 0.2,
    // so the total over both heads is 0.3.
    statistics.move(glm::vec3(6.0f, 0.0f, 0.0f), 60.0f);
    statistics.changeHead(1);
    statistics.move(glm::vec3(12.0f, 0.0f, 0.0f), 60.0f);
    EXPECT_DOUBLE_EQ(statistics.totalTime(MoveKind::Total), 0.3);
    const Simple copy = statistics;
    // The copy must hold head states of the statistics class, not of the base class, or the sums
    // would be lost.
    EXPECT_EQ(classOf(copy.headState(1)), typeid(PerHeadGCodeStatistics<float>));
    EXPECT_DOUBLE_EQ(copy.totalLength(MoveKind::Move), 18.0);
    EXPECT_EQ(copy.getHeadStat(7), nullptr);
}

TEST(AdvancedStatistics, StraightMovesAccelerateOnceAndBrakeAtClose)
{
    const Printer printer = limitedPrinter();
    Advanced statistics(printer);
    statistics.move(glm::vec3(100.0f, 0.0f, 0.0f), 100.0f);
    // The first move is still pending, so no time has been booked yet.
    EXPECT_EQ(statistics.totalTime(MoveKind::Total), 0.0);
    statistics.move(glm::vec3(200.0f, 0.0f, 0.0f), 100.0f);
    // Speeding up to 100 takes 0.1 and covers 5. The remaining 95 take 0.95, and no braking is
    // needed because the next move goes straight on.
    EXPECT_NEAR(statistics.totalTime(MoveKind::Total), 1.05, 1e-6);
    EXPECT_NEAR(glm::length(advancedHead(statistics).exitVelocity()), 100.0f, 1e-4f);
    // Closing books the second move with braking to a standstill: 0.95 + 0.1 = 1.05 again. Without
    // it the last move would be absent from the sums.
    statistics.close();
    EXPECT_NEAR(statistics.totalTime(MoveKind::Total), 2.1, 1e-6);
    EXPECT_NEAR(statistics.totalTime(MoveKind::Travel), 2.1, 1e-6);
    EXPECT_NEAR(statistics.totalLength(MoveKind::Move), 200.0, 1e-4);
}

TEST(AdvancedStatistics, JunctionsAndShortMoves)
{
    const Printer printer = limitedPrinter();
    Advanced corner(printer);
    corner.move(glm::vec3(100.0f, 0.0f, 0.0f), 100.0f);
    corner.move(glm::vec3(100.0f, 100.0f, 0.0f), 100.0f);
    // At a right angle the velocity changes by the speed times the square root of 2. With a jerk
    // of 20 the corner may be passed at about 14.14.
    EXPECT_NEAR(glm::length(advancedHead(corner).exitVelocity()), 20.0f / std::sqrt(2.0f), 1e-4f);

    Advanced shortMove(printer);
    shortMove.move(glm::vec3(1.0f, 0.0f, 0.0f), 100.0f);
    shortMove.move(glm::vec3(101.0f, 0.0f, 0.0f), 100.0f);
    // A length of 1 is too short for full speed: sqrt(2 * 1000 * 1) is about 44.7. Getting there
    // takes that speed divided by 1000.
    EXPECT_NEAR(glm::length(advancedHead(shortMove).exitVelocity()), std::sqrt(2000.0f), 1e-3f);
    EXPECT_NEAR(shortMove.totalTime(MoveKind::Total), std::sqrt(2000.0) / 1000.0, 1e-6);

    // A move in z only is limited by the z values.
    Advanced lift(printer);
    lift.move(glm::vec3(0.0f, 0.0f, 10.0f), 100.0f);
    lift.close();
    // Each ramp covers 60 * 60 / 800 = 4.5, which leaves 1 of the 10 at full speed. The time is
    // then 0.15 + 0.15 + 1 / 60.
    const double z = 10.0 - 60.0 * 60.0 / 400.0; // accelerate and brake at 400 up to 60
    EXPECT_NEAR(lift.totalTime(MoveKind::ZMove), 2 * 60.0 / 400.0 + z / 60.0, 1e-5);
}

TEST(AdvancedStatistics, SetPositionKeepsThePendingMove)
{
    const Printer printer = limitedPrinter();
    Advanced statistics(printer);
    statistics.move(glm::vec3(100.0f, 0.0f, 0.0f), 100.0f);
    // X stands at 100 and is renamed to 0. The start of the pending move has to shift along, from
    // 0 to -100, or its length of 100 would be lost.
    const std::unique_ptr<PrinterCommand> zero(command(Id::SetPosition, {CommandParameter('X', 0.0f)}));
    zero->applyOn(statistics);
    EXPECT_EQ(advancedHead(statistics).pendingStart().x, -100.0f);
    statistics.move(glm::vec3(100.0f, 0.0f, 0.0f), 100.0f);
    EXPECT_NEAR(statistics.totalTime(MoveKind::Total), 1.05, 1e-6);
    // Only the first move is booked by now. The second one is waiting and adds nothing to the
    // length.
    EXPECT_NEAR(statistics.totalLength(MoveKind::Move), 100.0, 1e-4);
}

TEST(AdvancedStatistics, ReplayOfATree)
{
    const Printer printer = limitedPrinter();
    Node tree = root({g1(nan, nan, 0.2f, nan, 6000.0f), node(Id::LayerNode, {g1(100.0f, nan, nan, 1.0f),
                                                                              g1(200.0f, nan, nan, 2.0f)})});
    Advanced statistics(printer);
    tree->applyOn(statistics);
    // The last move of the tree is pending until this call, so the sums may only be read after it.
    statistics.close();
    EXPECT_NEAR(statistics.totalLength(MoveKind::ExtrusionMove), 200.0, 1e-4);
    EXPECT_NEAR(statistics.totalLength(MoveKind::Extrusion), 2.0, 1e-6);
    EXPECT_NEAR(statistics.totalLength(MoveKind::ZMove), 0.2, 1e-6);
    // Each head state keeps the printer's limits.
    EXPECT_EQ(advancedHead(statistics).limits().xyAcceleration, 1000.0f);

    // Assigning to a default constructed object has to bring over the head class and the pending
    // move, not just the sums.
    Advanced copy;
    copy = statistics;
    EXPECT_EQ(classOf(copy.headState(0)), typeid(AdvancedHead));
    EXPECT_EQ(advancedHead(copy).pendingStart(), advancedHead(statistics).pendingStart());
    EXPECT_EQ(copy.totalTime(MoveKind::Total), statistics.totalTime(MoveKind::Total));
}

TEST(AdvancedStatistics, PrinterWithoutHeadsGetsTheFallbackLimits)
{
    LogCapture log;
    Printer printer = printerWithHeads(1);
    // With no heads left, the constructor logs the failed check and still sets up one head state
    // with fallback limits. actHead() gives null in that case.
    printer.heads.clear();
    const Advanced statistics(printer);
    EXPECT_TRUE(log.contains("Assertion failed [printer->headCount() > 0] : "));
    ASSERT_EQ(statistics.headCount(), 1u);
    const MotionLimits<float>& limits = advancedHead(statistics).limits();
    EXPECT_EQ(limits.xyMaxSpeed, 200.0f);
    EXPECT_EQ(limits.zAcceleration, 1000.0f);
    EXPECT_EQ(limits.jerk, 20.0f);
    EXPECT_EQ(statistics.actHead(), nullptr);
}

// Limits, accelerations and feed rates of 0 or below give moves no time; the sums stay finite and
// the case is reported once per replay.
TEST(AdvancedStatistics, DegenerateValuesBookNoTime)
{
    // Each row spoils one limit and leaves the others valid. The lambdas capture nothing, so they
    // convert to plain function pointers.
    const std::vector<std::pair<const char*, void (*)(Printer&)>> table = {
        {"acceleration", [](Printer& p) { p.xyAcceleration = 0.0f; }},
        {"speed limit", [](Printer& p) { p.xyMaxSpeed = -5.0f; }},
        {"extruder limit", [](Printer& p) { p.eMaxSpeed = 0.0f; }},
        {"z acceleration", [](Printer& p) { p.zAcceleration = 0.0f; }},
    };
    for (const auto& [name, spoil] : table) {
        LogCapture log;
        Printer printer = limitedPrinter();
        spoil(printer);
        // Mixes lifts, printing, a travel at feed 0, a move of E alone and a diagonal at a
        // negative feed, so the spoiled limit meets several kinds of move.
        Node tree = root({g1(nan, nan, 0.2f, nan, 600.0f), g1(10.0f, nan, nan, 1.0f), g1(20.0f, nan, nan, nan, 0.0f),
                          g1(nan, nan, nan, 0.5f),
                          g1(nan, nan, 0.6f, nan, 600.0f), g1(30.0f, 5.0f, nan, 2.0f, -600.0f)});
        Advanced advanced(printer);
        tree->applyOn(advanced);
        advanced.close();
        Simple simple(&printer, 1);
        tree->applyOn(simple);
        for (const GCodeStatistics<float>* statistics : {static_cast<const GCodeStatistics<float>*>(&advanced),
                                                           static_cast<const GCodeStatistics<float>*>(&simple)}) {
            for (std::size_t kind = 0; kind < moveKindCount; ++kind) {
                EXPECT_TRUE(std::isfinite(statistics->totalTime(static_cast<MoveKind>(kind)))) << name;
                EXPECT_TRUE(std::isfinite(statistics->totalLength(static_cast<MoveKind>(kind)))) << name;
            }
        }
        // One report comes from the advanced replay and one from the simple replay, although the
        // tree holds more than one such move.
        EXPECT_EQ(log.count("the move is booked without time (reported once per replay)"), 2) << name;
        // Lengths are booked even where no time is: 10 and 10 along x, then the diagonal of 10 by
        // 5, which is sqrt(125). Moves in z or E alone do not count here.
        EXPECT_NEAR(simple.totalLength(MoveKind::Move), 10.0 + 10.0 + std::sqrt(125.0), 1e-4) << name;
    }
}

} // namespace
} // namespace tarn::slicer::test
