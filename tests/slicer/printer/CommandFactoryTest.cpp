/*
 * Checks both halves of a printer command's life: how CommandFactory builds it, with which
 * identifier and parameters, and what its handler does to a State when it is applied. The building
 * tests read the parameters back, often as a string of letters. The applying tests send commands
 * through run, which makes, applies and deletes one, and then read position, temperatures, fan and
 * area data. Unknown parameters are expected as log messages, so LogCapture must exist before the
 * commands run. The last test feeds unusable values to many handlers and expects the state to stay
 * finite.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "PrinterTestSupport.h"

namespace tarn::slicer::test {
namespace {

// Applies a command made of the identifier and the parameters to the state and deletes it.
void run(State& state, Id id, std::initializer_list<CommandParameter> parameters = {})
{
    const std::unique_ptr<PrinterCommand> made(command(id, parameters));
    made->applyOn(state);
}

// Joins the parameter letters in their stored order. The letter '\0' is spelled out as NUL,
// because a C string literal used as the expected value would end at an embedded zero: "@NULNZH"
// stands for five parameters.
std::string parameterLetters(const PrinterCommand& command)
{
    std::string letters;
    for (const CommandParameter& parameter : command.getParameters())
        letters += parameter.letter() == '\0' ? std::string("NUL") : std::string(1, parameter.letter());
    return letters;
}

// The order of the checks matters: the first count must be read before any lookup, since looking
// up an identifier without a handler adds an entry. The nine such identifiers below take the count
// from 38 to 47.
TEST(CommandFactory, HandlerTable)
{
    CommandFactory factory;
    EXPECT_EQ(factory.handlerCount(), 38u);
    for (Id id : {Id::RapidMove, Id::PauseKestrel, Id::SetLinearAdvance, Id::SelectTool, Id::LayerNode, Id::LayerBegin,
                  Id::AreaBegin, Id::SetThickness, Id::EmptyLine})
        EXPECT_NE(factory.handlerOf(id), nullptr) << std::to_string(id);
    for (Id id : {Id::EchoMessage, Id::PrintChecking, Id::SetDualMode, Id::Invalid, Id::Unknown, Id::AreaNode,
                  Id::HeaderBegin, Id::LayerEnd, commandId(PrinterCommandCategory::G, 29)})
        EXPECT_EQ(factory.handlerOf(id), nullptr) << std::to_string(id);
    // Looking an identifier up enters it without a handler.
    EXPECT_EQ(factory.handlerCount(), 47u);
    const std::unique_ptr<PrinterCommand> echo(factory.createCommand(Id::EchoMessage));
    EXPECT_EQ(echo->getHandler(), nullptr);
    const std::unique_ptr<PrinterCommands> layer(factory.createNodeCommand(Id::LayerNode));
    // A layer node runs the same handler as a layer's begin marker, so entering the node announces
    // the layer.
    EXPECT_EQ(layer->getHandler(), &CommandFactory::beginLayer);
}

// The kind is taken from the low 16 bits and the type supplies the rest: 5 and 0x50005 both become
// LayerNode, and 0x60008 with Begin becomes AreaBegin. Only the type Node gives a command that can
// be a node. Each result carries its identifier's name under '@' as its single parameter.
TEST(CommandFactory, NodeCommandsAndMarkers)
{
    CommandFactory factory;
    const std::vector<std::tuple<std::int32_t, CommandFactory::NodeCommandType, Id, bool>> table = {
        {5, CommandFactory::Node, Id::LayerNode, true},
        {0x50005, CommandFactory::Node, Id::LayerNode, true},
        {0x60008, CommandFactory::Begin, Id::AreaBegin, false},
        {6, CommandFactory::End, Id::ObjectEnd, false},
        {0x70001, CommandFactory::Begin, Id::HeaderBegin, false},
    };
    for (const auto& [kind, type, id, isNode] : table) {
        const std::unique_ptr<PrinterCommand> made(factory.createNodeCommand(kind, type));
        EXPECT_EQ(made->getId(), id);
        EXPECT_EQ(made->isNode(), isNode);
        EXPECT_EQ(made->getParameterString('@'), std::to_string(id));
        EXPECT_EQ(made->getParameters().size(), 1u);
    }
    // The value 3 names none of the node types, and the factory throws instead of making a command
    // with a meaningless identifier.
    EXPECT_EQ(thrownWhat([&] { factory.createNodeCommand(5, static_cast<CommandFactory::NodeCommandType>(3)); }),
              "Unrecognized NodeCommandType");

    // Each argument has a value that means absent: the largest int for the number, NaN for the
    // height and a negative thickness. With all three, only the '@' parameter is left.
    const std::unique_ptr<PrinterCommand> bare(factory.createLayerCommand(2147483647, nan, -1.0f, CommandFactory::Begin));
    EXPECT_EQ(parameterLetters(*bare), "@");
    // A thickness of exactly 0 is a real value and is written as H; only the negative one above is
    // left out.
    const std::unique_ptr<PrinterCommand> layer(factory.createLayerCommand(3, 0.6f, 0.0f, CommandFactory::Node));
    EXPECT_EQ(parameterLetters(*layer), "@NZH");
    // The name travels under '\0', between the identifier and the numbers.
    const std::unique_ptr<PrinterCommand> object(factory.createObjectCommand("Benchy", 1.0f, 0.2f, 7, CommandFactory::End));
    EXPECT_EQ(parameterLetters(*object), "@NULNZH");
    EXPECT_EQ(object->getParameterString('\0'), "Benchy");
    EXPECT_EQ(object->getParameterString('@'), "ObjectEnd");
    const std::unique_ptr<PrinterCommand> area(factory.createAreaCommand("Perimeter", nan, 0.1f, CommandFactory::Begin));
    EXPECT_EQ(parameterLetters(*area), "@NULH");
}

// Callers give feeds per second and the F parameter holds them per minute, so 20 becomes 1200. A
// NaN argument leaves its letter out.
TEST(CommandFactory, MovesAndFeedConversions)
{
    CommandFactory factory;
    const std::unique_ptr<PrinterCommand> move(factory.createLinearMoveCommand(1.0f, nan, 0.2f, 0.5f, 20.0f));
    EXPECT_EQ(parameterLetters(*move), "XZEF");
    EXPECT_EQ(move->getParameterFloat('F'), 1200.0f);
    // Four parameters with a capacity of four: the storage is sized for the letters in use, not
    // for all five arguments.
    EXPECT_EQ(move->getParameters().capacity(), 4u);
    // The largest float is passed through unchanged, since multiplying it by 60 would overflow to
    // infinity.
    const std::unique_ptr<PrinterCommand> unlimited(factory.createLinearMoveCommand(nan, nan, nan, nan, fmax));
    EXPECT_EQ(unlimited->getParameterFloat('F'), fmax);
    const std::unique_ptr<PrinterCommand> noFeed(factory.createLinearMoveCommand(1.0f, 2.0f, nan, nan, nan));
    EXPECT_EQ(parameterLetters(*noFeed), "XY");

    // A rapid move's feed is capped at 600000 per minute: 20000 per second would be 1200000. The
    // linear move above has no such cap.
    const std::unique_ptr<PrinterCommand> rapid(factory.createRapidMoveCommand(1.0f, 2.0f, 3.0f, 20000.0f));
    EXPECT_EQ(rapid->getId(), Id::RapidMove);
    EXPECT_EQ(rapid->getParameterFloat('F'), 600000.0f);
    const std::unique_ptr<PrinterCommand> rapidNoFeed(factory.createRapidMoveCommand(1.0f, nan, nan, nan));
    EXPECT_EQ(parameterLetters(*rapidNoFeed), "X");
    // The lowest float also stays as it is; times 60 it would become negative infinity.
    const std::unique_ptr<PrinterCommand> rapidLowest(factory.createRapidMoveCommand(nan, nan, nan, -fmax));
    EXPECT_EQ(rapidLowest->getParameterFloat('F'), -fmax);

    // The chosen axes become letters with the value 0, and an axis that is not homed has no letter
    // at all.
    const std::unique_ptr<PrinterCommand> home(factory.createMoveToOriginCommand(true, false, true));
    EXPECT_EQ(parameterLetters(*home), "XZ");
    EXPECT_EQ(home->getParameterInt('Z'), 0);
    const std::unique_ptr<PrinterCommand> comment(factory.createCommentCommand("hello"));
    EXPECT_EQ(comment->getParameterString('\0'), "hello");
    const std::unique_ptr<PrinterCommand> invalid(factory.createInvalidCommand("G1 X?"));
    EXPECT_EQ(parameterLetters(*invalid), "@NUL");
    EXPECT_EQ(invalid->getParameterString('@'), "Invalid");
    EXPECT_EQ(invalid->getParameterString('\0'), "G1 X?");
}

// Head numbers are limited to 0 through 255. The code text stays "T0" for each of them, as the
// head is held only in the '\0' parameter. Just 300 and -2 lie outside the range, which gives the
// two logged assertions.
TEST(CommandFactory, ToolChangesAreClamped)
{
    LogCapture log;
    CommandFactory factory;
    const std::vector<std::pair<int, int>> table = {{0, 0}, {3, 3}, {255, 255}, {300, 255}, {-2, 0}};
    for (const auto& [given, made] : table) {
        const std::unique_ptr<PrinterCommand> tool(factory.createSelectToolheadCommand(given));
        EXPECT_EQ(tool->getId(), Id::SelectTool);
        EXPECT_EQ(tool->getCode(), "T0");
        EXPECT_EQ(tool->getParameterInt('\0'), made);
    }
    EXPECT_EQ(log.count("Assertion failed [head >= 0 && head <= 255] : "), 2);
}

TEST(CommandFactory, LinearMoves)
{
    LogCapture log;
    const Printer printer = printerWithHeads(1);
    State state(printer);
    // Without an F the move leaves the feed of the state alone, here 60.
    run(state, Id::LinearMove, {CommandParameter('X', 10.0f), CommandParameter('Y', 5.0f)});
    EXPECT_EQ(state.actHeadState()->getPosition(), glm::vec3(10.0f, 5.0f, 0.0f));
    EXPECT_EQ(state.actHeadState()->getF(), 60.0f);
    // Whole-number parameters work like floats, and the handler turns F back from minutes to
    // seconds: 1200 / 60 = 20.
    run(state, Id::LinearMove, {CommandParameter('X', 11), CommandParameter('F', 1200)});
    EXPECT_EQ(state.actHeadState()->getPosition().x, 11.0f);
    EXPECT_EQ(state.actHeadState()->getF(), 20.0f);

    // Comments and thickness are no move parameters; a later letter wins.
    run(state, Id::RapidMove,
        {CommandParameter(';', "travel"), CommandParameter('H', 0.2f), CommandParameter('Z', 1.0f),
         CommandParameter('E', 2.0f), CommandParameter('Z', 2.0f)});
    // X and Y were not given and keep their values, and the second Z, 2, replaces the first.
    EXPECT_EQ(state.actHeadState()->getPosition(), glm::vec3(11.0f, 5.0f, 2.0f));
    EXPECT_EQ(state.actHeadState()->getE(), 2.0f);
    EXPECT_EQ(state.getAreaThickness(), 0.0f);
    EXPECT_EQ(log.size(), 0u);

    // An unknown letter is logged and skipped; the X after it must still take effect.
    run(state, Id::LinearMove, {CommandParameter('Q', 1.0f), CommandParameter('X', 12.0f)});
    EXPECT_EQ(log.count("Assertion failed [false] : Unrecognized Gcode parameter for LinearMove: Q"), 1);
    EXPECT_EQ(state.actHeadState()->getPosition().x, 12.0f);
}

// Covers setting the position without moving. With no axis named, X, Y and E become 0 while Z
// stays; with some named, only those change.
TEST(CommandFactory, SetPosition)
{
    const Printer printer = printerWithHeads(1);
    State state(printer);
    state.extrude(glm::vec3(3.0f, 4.0f, 5.0f), 6.0f, 30.0f);
    // A copy, so that each variant starts from the same extruded state.
    State empty = state;
    run(empty, Id::SetPosition);
    EXPECT_EQ(empty.actHeadState()->getPosition(), glm::vec3(0.0f, 0.0f, 5.0f));
    EXPECT_EQ(empty.actHeadState()->getE(), 0.0f);
    State commented = state;
    // A comment parameter does not count as an axis, so the command still acts as the bare one.
    run(commented, Id::SetPosition, {CommandParameter(';', "zero")});
    EXPECT_EQ(commented, empty);

    run(state, Id::SetPosition, {CommandParameter('E', 0)});
    EXPECT_EQ(state.actHeadState()->getPosition(), glm::vec3(3.0f, 4.0f, 5.0f));
    EXPECT_EQ(state.actHeadState()->getE(), 0.0f);
    // Only the current extruder position is reset. The running sum keeps the 6 mm that were
    // extruded before.
    EXPECT_EQ(state.actHeadState()->getSumE(), 6.0);

    LogCapture log;
    run(state, Id::SetPosition, {CommandParameter('X', 1.0f), CommandParameter('F', 100.0f)});
    EXPECT_EQ(state.actHeadState()->getPosition().x, 1.0f);
    EXPECT_TRUE(log.contains("Assertion failed [false] : Unrecognized Gcode parameter for SetPosition: F"));
}

// T selects the head only when it is a whole number; otherwise the temperature goes to the active
// head, here 0.
TEST(CommandFactory, ExtruderTemperatures)
{
    const Printer printer = printerWithHeads(2);
    State state(printer);
    run(state, Id::SetExtruderTemperature, {CommandParameter('S', 210), CommandParameter('T', 1)});
    EXPECT_EQ(state.getHeadTemperature(1), 210.0f);
    EXPECT_EQ(state.getHeadTemperature(0), 0.0f);
    // T is a float here and names no head, so 200 goes to head 0 and head 1 keeps its 210.
    run(state, Id::SetExtruderTemperatureAndWait, {CommandParameter('S', 200.0f), CommandParameter('T', 1.0f)});
    EXPECT_EQ(state.getHeadTemperature(0), 200.0f);
    // A missing, textual or NaN temperature must change nothing, neither for the head named by T
    // nor for the active one.
    run(state, Id::SetExtruderTemperature, {CommandParameter('T', 0)});
    run(state, Id::SetExtruderTemperature, {CommandParameter('S', "hot")});
    run(state, Id::SetExtruderTemperature, {CommandParameter('S', nan)});
    EXPECT_EQ(state.getHeadTemperature(0), 200.0f);
    EXPECT_EQ(state.getHeadTemperature(1), 210.0f);
}

TEST(CommandFactory, FanValues)
{
    LogCapture log;
    const Printer printer = printerWithHeads(1);
    // Whole numbers are always parts of 255. A float below 1 is taken as a ratio, and from 1
    // upwards as parts of 255 too: 0.5f gives 0.5, but 1.0f gives only 1/255, and 127.5f gives
    // 0.5.
    const std::vector<std::pair<CommandParameter, float>> table = {
        {CommandParameter('S', 255), 1.0f},       {CommandParameter('S', 0), 0.0f},
        {CommandParameter('S', 0.0f), 0.0f},      {CommandParameter('S', 128), 128.0f / 255.0f},
        {CommandParameter('S', 0.5f), 0.5f},      {CommandParameter('S', 1.0f), 1.0f / 255.0f},
        {CommandParameter('S', 127.5f), 0.5f},
    };
    for (const auto& [s, fan] : table) {
        State state(printer);
        run(state, Id::FanON, {s});
        EXPECT_FLOAT_EQ(state.getObjectFan(), fan) << s.number();
    }
    EXPECT_EQ(log.size(), 0u);

    State state(printer);
    // Starting from 0.25 makes it visible if one of the bad values below were clamped to full
    // speed or reset the fan to 0.
    run(state, Id::FanON, {CommandParameter('S', 0.25f)});
    run(state, Id::FanON, {CommandParameter('S', 300)});
    EXPECT_TRUE(log.contains("Fan value is out of range 300"));
    // The message for a float has a colon that the one for a whole number lacks, so both range
    // checks are covered separately.
    run(state, Id::FanON, {CommandParameter('S', 300.0f)});
    EXPECT_TRUE(log.contains("Fan value is out of range: 300"));
    run(state, Id::FanON, {CommandParameter('S', -std::numeric_limits<float>::infinity())});
    run(state, Id::FanON, {CommandParameter('S', "full")});
    EXPECT_TRUE(log.contains("Incorrect fan speed parameter type"));
    // A fan command without any S also leaves the speed as it is.
    run(state, Id::FanON);
    EXPECT_EQ(state.getObjectFan(), 0.25f);
    run(state, Id::FanOFF);
    EXPECT_EQ(state.getObjectFan(), 0.0f);
}

// Bed and chamber each have a plain and a waiting command that end in the same handling, as the
// logged names without a waiting suffix show. Whole and float temperatures are both taken, and a
// comment parameter passes without a message.
TEST(CommandFactory, BedAndChamberTemperatures)
{
    LogCapture log;
    const Printer printer = printerWithHeads(1);
    State state(printer);
    run(state, Id::SetBedTemperature, {CommandParameter(';', "bed"), CommandParameter('S', 60)});
    run(state, Id::SetChamberTemperatureAndWait, {CommandParameter('S', 45.0f)});
    EXPECT_EQ(state.getBedTemperature(), 60.0f);
    EXPECT_EQ(state.getChamberTemperature(), 45.0f);
    // R is logged as unknown and not used as a temperature, so the bed stays at 60 in the check at
    // the end.
    run(state, Id::SetBedTemperatureAndWait, {CommandParameter('R', 70)});
    EXPECT_TRUE(log.contains("Assertion failed [false] : Unrecognized Gcode parameter for setBedTemperature: R"));
    run(state, Id::SetChamberTemperature, {CommandParameter('P', 1)});
    EXPECT_TRUE(log.contains("Assertion failed [false] : Unrecognized Gcode parameter for setChamberTemperature: P"));
    // A text temperature is not taken.
    run(state, Id::SetBedTemperature, {CommandParameter('S', "warm")});
    EXPECT_EQ(state.getBedTemperature(), 60.0f);
    EXPECT_EQ(state.getChamberTemperature(), 45.0f);
}

// Selecting a tool does three things: it switches the head, sets a temperature if S is given, and
// moves the new head to its own park place.
TEST(CommandFactory, ToolChangeParksTheNewHead)
{
    LogCapture log;
    const Printer printer = printerWithHeads(2);
    State state(printer);
    state.move(glm::vec3(1.0f, 2.0f, 0.4f), 30.0f);
    run(state, Id::SelectTool, {CommandParameter('\0', 1), CommandParameter('S', 215)});
    EXPECT_EQ(state.getActHeadIndex(), 1);
    EXPECT_EQ(state.getHeadTemperature(1), 215.0f);
    // The park move sets x and y of the new head and takes over the height 0.4 of the old one,
    // which itself stays where it was.
    EXPECT_EQ(state.actHeadState()->getPosition(), glm::vec3(20.0f, 5.0f, 0.4f));
    EXPECT_EQ(state.headState(0)->getPosition(), glm::vec3(1.0f, 2.0f, 0.4f));
    EXPECT_EQ(log.size(), 0u);

    // With a T parameter the temperature goes to that head, and the park move names T as unknown.
    run(state, Id::SelectTool,
        {CommandParameter('\0', 0), CommandParameter('S', 190), CommandParameter('T', 1), CommandParameter('F', 600)});
    EXPECT_EQ(state.getActHeadIndex(), 0);
    EXPECT_EQ(state.getHeadTemperature(1), 190.0f);
    EXPECT_EQ(state.getHeadTemperature(0), 0.0f);
    EXPECT_EQ(state.actHeadState()->getPosition(), glm::vec3(10.0f, 5.0f, 0.4f));
    // F is passed on to the park move and converted like that of any linear move: 600 / 60 = 10.
    EXPECT_EQ(state.actHeadState()->getF(), 10.0f);
    EXPECT_TRUE(log.contains("Unrecognized Gcode parameter for LinearMove: T"));

    // A head given as text is not a number, so the active head stays.
    run(state, Id::SelectTool, {CommandParameter('\0', "one")});
    EXPECT_EQ(state.getActHeadIndex(), 0);
    State before = state;
    // Without the '\0' parameter the lookup of the head throws. This happens before anything is
    // written, so not even the temperature of 200 is left behind.
    EXPECT_EQ(thrownWhat([&] { run(state, Id::SelectTool, {CommandParameter('S', 200)}); }), "no such code");
    EXPECT_EQ(state, before);
}

TEST(CommandFactory, ModesAndHoming)
{
    const Printer printer = printerWithHeads(1);
    State state(printer);
    // Relative positioning switches both movement and extrusion, while the extruder modes change
    // extrusion alone. Absolute positioning sets both back.
    run(state, Id::SetRelativePositioning);
    EXPECT_TRUE(state.relativeMovement());
    EXPECT_TRUE(state.relativeExtrusion());
    run(state, Id::SetExtruderToAbsoluteMode);
    EXPECT_FALSE(state.relativeExtrusion());
    run(state, Id::SetExtruderToRelativeMode);
    EXPECT_TRUE(state.relativeExtrusion());
    run(state, Id::SetAbsolutePositioning);
    EXPECT_FALSE(state.relativeMovement());
    EXPECT_FALSE(state.relativeExtrusion());

    state.move(glm::vec3(3.0f, 4.0f, 5.0f));
    // The value 0 only marks the axis as chosen. X goes to the head's home place at 10, and the
    // axes that are not named keep their positions.
    run(state, Id::MoveToOrigin, {CommandParameter('X', 0)});
    EXPECT_EQ(state.actHeadState()->getPosition(), glm::vec3(10.0f, 4.0f, 5.0f));
    run(state, Id::MoveToOrigin, {CommandParameter('Z', 0)});
    EXPECT_EQ(state.actHeadState()->getPosition(), glm::vec3(10.0f, 4.0f, 0.0f));

    // Commands without effect leave the state as it was.
    const State before = state;
    for (Id id : {Id::ClockWiseArc, Id::CClockWiseArc, Id::Dwell, Id::DirectStepperMove, Id::Retract, Id::UnRetract,
                  Id::CleanTool, Id::SetUnitsToInches, Id::SetUnitsToMillimeters, Id::PauseKestrel,
                  Id::StopUnconditional, Id::DisplayMessage, Id::SetLinearAdvance, Id::Comment, Id::EmptyLine,
                  Id::EchoMessage})
        run(state, id, {CommandParameter('X', 99.0f), CommandParameter('S', 1)});
    // X and S were given on purpose: a handler that used either, or a command without a handler
    // that did anything, would make the states differ.
    EXPECT_EQ(state, before);
}

// Begin commands describe what is about to be printed. They set thickness, area type and bed
// height, and each handler accepts its own set of letters and logs the others under its own name.
TEST(CommandFactory, AreaAnnouncements)
{
    LogCapture log;
    const Printer printer = printerWithHeads(1);
    State state(printer);
    CommandFactory factory;
    const std::unique_ptr<PrinterCommand> layer(factory.createLayerCommand(4, 1.0f, 0.25f, CommandFactory::Begin));
    // The layer handler accepts W without a message, while the object handler further down logs it
    // as unknown.
    layer->addParameter(CommandParameter('W', 0.4f));
    layer->applyOn(state);
    EXPECT_EQ(state.getAreaThickness(), 0.25f);
    EXPECT_EQ(state.getBedHeight(), 1.0f);
    // The layer's height goes to the bed height only; the head has not moved yet.
    EXPECT_EQ(state.actHeadState()->getPosition().z, 0.0f);
    const std::unique_ptr<PrinterCommand> area(factory.createAreaCommand("Infill", 1.2f, 0.2f, CommandFactory::Begin));
    area->applyOn(state);
    EXPECT_EQ(state.getAreaType(), "Infill");
    EXPECT_EQ(state.getBedHeight(), 1.2f);
    // NaN and the negative thickness leave Z and H out, so this command changes only the area
    // type. Its N is accepted without a message.
    const std::unique_ptr<PrinterCommand> object(factory.createObjectCommand("Boat", nan, -1.0f, 3, CommandFactory::Begin));
    object->applyOn(state);
    EXPECT_EQ(state.getAreaType(), "Boat");
    EXPECT_EQ(log.size(), 0u);

    run(state, Id::IslandBegin, {CommandParameter('\0', 7), CommandParameter('N', 1)});
    // The name given was the number 7, not text, and the area type becomes empty instead of
    // keeping "Boat".
    EXPECT_EQ(state.getAreaType(), "");
    EXPECT_TRUE(log.contains("Unrecognized Gcode parameter for beginIsland: N"));
    // From here on, each command carries a letter its handler does not know, and the name in the
    // message tells which handler ran.
    run(state, Id::ObjectBegin, {CommandParameter('W', 1.0f)});
    EXPECT_TRUE(log.contains("Assertion failed [false] : Unrecognized Gcode parameter for beginObject: W"));
    run(state, Id::AreaBegin, {CommandParameter('N', 1)});
    EXPECT_TRUE(log.contains("Assertion failed [false] : Unrecognized Gcode parameter for beginAreaType: N"));
    run(state, Id::SetThickness, {CommandParameter('H', 0.3f), CommandParameter('X', 1.0f)});
    EXPECT_EQ(state.getAreaThickness(), 0.3f);
    EXPECT_TRUE(log.contains("Assertion failed [false] : Unrecognized Gcode parameter for setThickness: X"));
    run(state, Id::LayerBegin, {CommandParameter('Q', 1.0f)});
    EXPECT_TRUE(log.contains("Assertion failed [false] : Unrecognized Gcode parameter for beginLayer: Q"));
}

// Commands read from a file may carry anything: no handler leaves a value that is not finite.
TEST(CommandFactory, BadParametersNeverReachTheState)
{
    LogCapture log;
    const Printer printer = printerWithHeads(2);
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<std::pair<Id, std::vector<CommandParameter>>> table = {
        {Id::LinearMove, {CommandParameter('X', "ten"), CommandParameter('F', "fast")}},
        {Id::LinearMove, {CommandParameter('X', inf), CommandParameter('E', -inf), CommandParameter('F', inf)}},
        {Id::RapidMove, {CommandParameter('Z', nan), CommandParameter('F', nan)}},
        {Id::LinearMove, {CommandParameter('F', 0)}},
        {Id::SetPosition, {CommandParameter('X', inf), CommandParameter('E', "zero")}},
        {Id::SetExtruderTemperature, {CommandParameter('S', inf)}},
        {Id::SetExtruderTemperature, {CommandParameter('S', 200), CommandParameter('T', 9)}},
        {Id::FanON, {CommandParameter('S', inf)}},
        {Id::FanON, {CommandParameter('S', nan)}},
        {Id::SetBedTemperature, {CommandParameter('S', nan)}},
        {Id::SetChamberTemperature, {CommandParameter('S', inf)}},
        {Id::SelectTool, {CommandParameter('\0', 2147483647)}},
        {Id::SelectTool, {CommandParameter('\0', -5), CommandParameter('S', -inf)}},
        {Id::LayerBegin, {CommandParameter('H', "thin"), CommandParameter('Z', inf)}},
        {Id::AreaBegin, {CommandParameter('H', nan)}},
        {Id::MoveToOrigin, {CommandParameter('X', "all")}},
    };
    State state(printer);
    // The rows share one state, so a bad value left by an earlier command would still be seen
    // after later ones. It starts with the finite, non-zero position and feed set here.
    state.move(glm::vec3(1.0f, 1.0f, 1.0f), 20.0f);
    for (const auto& [id, parameters] : table) {
        // The parameters are added one by one, because the table keeps them in vectors and run
        // takes an initializer list.
        const std::unique_ptr<PrinterCommand> made(command(id));
        for (const CommandParameter& parameter : parameters)
            made->addParameter(parameter);
        made->applyOn(state);
        EXPECT_TRUE(finite(state)) << std::to_string(id);
    }
    // Neither the huge tool number nor the temperature for head 9 may add heads, and the head
    // number -5 must leave head 0 active.
    EXPECT_EQ(state.headCount(), 2u);
    EXPECT_EQ(state.getActHeadIndex(), 0);
}

} // namespace
} // namespace tarn::slicer::test
