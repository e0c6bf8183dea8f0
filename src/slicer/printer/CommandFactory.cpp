/*
 * Builds printer commands and pairs each with the handler that will run it. General commands look
 * their handler up by id in a table filled by the constructor, while the two move commands name
 * theirs directly. Optional values are marked as absent by NaN, a reserved integer or a negative
 * thickness, and then add no parameter. Commands are returned as raw pointers that the caller has
 * to delete; while parameters are added, a unique_ptr holds the command in case something throws.
 */
#include "slicer/printer/CommandFactory.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>

#include "core/Assert.h"
#include "slicer/printer/FeedRates.h"

namespace tarn::slicer {

namespace {

// NaN is the mark for absent because 0 and negative numbers are valid coordinates.
bool givenPositionally(float value)
{
    return !std::isnan(value);
}

} // namespace

CommandFactory::CommandFactory()
{
    using Id = PrinterCommandId;
    mHandlers.max_load_factor(1.0f);
    // The node form and the begin form of a layer share one handler, so a layer starts the same
    // way whichever form is used.
    mHandlers = {
        {Id::RapidMove, &rapidMove},
        {Id::LinearMove, &linearMove},
        {Id::ClockWiseArc, &clockWiseArc},
        {Id::CClockWiseArc, &cClockWiseArc},
        {Id::Dwell, &dwell},
        {Id::DirectStepperMove, &directStepperMove},
        {Id::Retract, &retract},
        {Id::UnRetract, &unRetract},
        {Id::CleanTool, &cleanTool},
        {Id::SetUnitsToInches, &setUnitsToInches},
        {Id::SetUnitsToMillimeters, &setUnitsToMillimeters},
        {Id::MoveToOrigin, &moveToOrigin},
        {Id::SetAbsolutePositioning, &setAbsolutePositioning},
        {Id::SetRelativePositioning, &setRelativePositioning},
        {Id::SetPosition, &setPosition},
        {Id::PauseKestrel, &pauseKestrel},
        {Id::StopUnconditional, &stopUnconditional},
        {Id::SetExtruderToAbsoluteMode, &setExtruderToAbsoluteMode},
        {Id::SetExtruderToRelativeMode, &setExtruderToRelativeMode},
        {Id::SetExtruderTemperature, &setExtruderTemperature},
        {Id::SetExtruderTemperatureAndWait, &setExtruderTemperatureAndWait},
        {Id::FanON, &fanON},
        {Id::FanOFF, &fanOFF},
        {Id::DisplayMessage, &displayMessage},
        {Id::SetBedTemperature, &setBedTemperature},
        {Id::SetBedTemperatureAndWait, &setBedTemperatureAndWait},
        {Id::SetChamberTemperature, &setChamberTemperature},
        {Id::SetChamberTemperatureAndWait, &setChamberTemperatureAndWait},
        {Id::SetLinearAdvance, &setLinearAdvance},
        {Id::SelectTool, &selectTool},
        {Id::Comment, &comment},
        {Id::LayerNode, &beginLayer},
        {Id::LayerBegin, &beginLayer},
        {Id::ObjectBegin, &beginObject},
        {Id::IslandBegin, &beginIsland},
        {Id::AreaBegin, &beginAreaType},
        {Id::SetThickness, &setThickness},
        {Id::EmptyLine, &empty},
    };
    mHandlers.max_load_factor(1.0f);
}

CommandHandler CommandFactory::handlerOf(PrinterCommandId id)
{
    // operator[] adds an empty handler for an id that is not in the table, such as Invalid. A
    // lookup can therefore change the table, and a command may be created without a handler to
    // run.
    return mHandlers[id];
}

PrinterCommand* CommandFactory::createCommand(PrinterCommandId id)
{
    return new PrinterCommand(id, handlerOf(id));
}

PrinterCommands* CommandFactory::createNodeCommand(PrinterCommandId id)
{
    return new PrinterCommands(id, handlerOf(id));
}

PrinterCommand* CommandFactory::createNodeCommand(std::int32_t kindOrId, NodeCommandType type)
{
    // Accepts a bare kind or a full command id, because only the low 12 bits are kept: 3 and
    // 0x2003 both give kind 3. The category is then set from type.
    const std::int32_t kind = kindOrId & 0xFFF;
    std::unique_ptr<PrinterCommand> command;
    switch (type) {
    case Node:
        // Only this case builds a PrinterCommands object, through the overload with one argument;
        // Begin and End give plain commands.
        command.reset(createNodeCommand(commandId(PrinterCommandCategory::Node, kind)));
        break;
    case Begin:
        command.reset(createCommand(commandId(PrinterCommandCategory::NodeBegin, kind)));
        break;
    case End:
        command.reset(createCommand(commandId(PrinterCommandCategory::NodeEnd, kind)));
        break;
    default:
        throw std::invalid_argument("Unrecognized NodeCommandType");
    }
    // The full id goes in as text and as the first parameter; the layer, object and area methods
    // append theirs after it.
    command->addParameter(CommandParameter('@', std::to_string(command->getId())));
    return command.release();
}

namespace {

// The heading of a layer, object or area command: N unless 2147483647, Z unless NaN, H when >= 0.
void addHeading(PrinterCommand* command, std::int32_t number, float z, float thickness)
{
    // The tests differ because 0 is a real value for all three. Number 3, z 0.6 and thickness 0.2
    // give N3 Z0.6 H0.2; a thickness of -1 or NaN leaves H out, while 0 gives H0.
    if (number != CommandParameter::notGivenInteger)
        command->addParameter(CommandParameter('N', number));
    if (givenPositionally(z))
        command->addParameter(CommandParameter('Z', z));
    if (thickness >= 0.0f)
        command->addParameter(CommandParameter('H', thickness));
}

} // namespace

PrinterCommand* CommandFactory::createLayerCommand(std::int32_t number, float z, float thickness, NodeCommandType type)
{
    std::unique_ptr<PrinterCommand> command(createNodeCommand(static_cast<std::int32_t>(NodeKind::Layer), type));
    addHeading(command.get(), number, z, thickness);
    return command.release();
}

PrinterCommand* CommandFactory::createObjectCommand(const std::string& name, float z, float thickness,
                                                    std::int32_t number, NodeCommandType type)
{
    std::unique_ptr<PrinterCommand> command(createNodeCommand(static_cast<std::int32_t>(NodeKind::Object), type));
    // The key '\0' stands for a parameter without a letter. The name is added before the heading,
    // so it follows '@' directly.
    command->addParameter(CommandParameter('\0', name));
    addHeading(command.get(), number, z, thickness);
    return command.release();
}

PrinterCommand* CommandFactory::createAreaCommand(const std::string& name, float z, float thickness,
                                                  NodeCommandType type)
{
    std::unique_ptr<PrinterCommand> command(createNodeCommand(static_cast<std::int32_t>(NodeKind::Area), type));
    command->addParameter(CommandParameter('\0', name));
    // Areas have no number, so the reserved integer is passed and N is left out.
    addHeading(command.get(), CommandParameter::notGivenInteger, z, thickness);
    return command.release();
}

// The handler named here must stay the same as the LinearMove entry in the constructor's table, or
// moves made here would behave differently from those made by createCommand().
PrinterCommand* CommandFactory::createLinearMoveCommand(float x, float y, float z, float e, float speed)
{
    // The table's handler, without the lookup: a slice makes millions of moves.
    std::unique_ptr<PrinterCommand> command(new PrinterCommand(PrinterCommandId::LinearMove, &linearMove));
    // Parameters are appended in the order X, Y, Z, E, F. With x, y and e given, room for three is
    // reserved and the vector does not grow while it is filled.
    CommandParameters& parameters = command->getParameters();
    // The exact size: a slice holds millions of moves.
    parameters.reserve(static_cast<std::size_t>(givenPositionally(x)) + givenPositionally(y) + givenPositionally(z)
                       + givenPositionally(e) + givenPositionally(speed));
    if (givenPositionally(x))
        parameters.emplace_back('X', x);
    if (givenPositionally(y))
        parameters.emplace_back('Y', y);
    if (givenPositionally(z))
        parameters.emplace_back('Z', z);
    if (givenPositionally(e))
        parameters.emplace_back('E', e);
    if (givenPositionally(speed))
        parameters.emplace_back('F', speedToFeed(speed));
    return command.release();
}

// Like the linear move it names its handler directly, so the table's RapidMove entry has to match.
// It takes no extrusion.
PrinterCommand* CommandFactory::createRapidMoveCommand(float x, float y, float z, float speed)
{
    std::unique_ptr<PrinterCommand> command(new PrinterCommand(PrinterCommandId::RapidMove, &rapidMove));
    CommandParameters& parameters = command->getParameters();
    parameters.reserve(static_cast<std::size_t>(givenPositionally(x)) + givenPositionally(y) + givenPositionally(z)
                       + givenPositionally(speed));
    if (givenPositionally(x))
        parameters.emplace_back('X', x);
    if (givenPositionally(y))
        parameters.emplace_back('Y', y);
    if (givenPositionally(z))
        parameters.emplace_back('Z', z);
    if (givenPositionally(speed)) {
        // Speeds above 10000 are cut before scaling: 150 becomes F 9000, and 20000 becomes 600000.
        // The value -unlimitedSpeed is a marker, so it is passed on as it is; multiplied by 60 it
        // could no longer be recognized.
        const float capped = std::min(speed, 10000.0f);
        parameters.emplace_back('F', capped == -unlimitedSpeed ? capped : capped * 60.0f);
    }
    return command.release();
}

PrinterCommand* CommandFactory::createMoveToOriginCommand(bool x, bool y, bool z)
{
    std::unique_ptr<PrinterCommand> command(createCommand(PrinterCommandId::MoveToOrigin));
    // The 0 only marks the axis as named. With all three flags false the command has no
    // parameters.
    if (x)
        command->addParameter(CommandParameter('X', 0));
    if (y)
        command->addParameter(CommandParameter('Y', 0));
    if (z)
        command->addParameter(CommandParameter('Z', 0));
    return command.release();
}

PrinterCommand* CommandFactory::createCommentCommand(const std::string& text)
{
    std::unique_ptr<PrinterCommand> command(createCommand(PrinterCommandId::Comment));
    command->addParameter(CommandParameter('\0', text));
    return command.release();
}

PrinterCommand* CommandFactory::createInvalidCommand(const std::string& text)
{
    // Invalid has no table entry, so this command gets an empty handler; it just carries the text
    // along, after an '@' parameter that labels it.
    std::unique_ptr<PrinterCommand> command(createCommand(PrinterCommandId::Invalid));
    command->addParameter(CommandParameter('@', "Invalid"));
    command->addParameter(CommandParameter('\0', text));
    return command.release();
}

PrinterCommand* CommandFactory::createSelectToolheadCommand(int head)
{
    // A failed assertion does not stop here, so the number is forced into range: -1 becomes 0 and
    // 300 becomes 255.
    if (!TARN_ASSERT_TEXT(head >= 0 && head <= 255, "head >= 0 && head <= 255", ""))
        head = std::clamp(head, 0, 255);
    std::unique_ptr<PrinterCommand> command(createCommand(PrinterCommandId::SelectTool));
    command->addParameter(CommandParameter('\0', static_cast<std::int32_t>(head)));
    return command.release();
}

// Adds only what the caller has not given, so explicit coordinates win: with X present, only Y and
// Z can be added. X and Y come from the active head's park position and are left out when there is
// no active head.
void CommandFactory::fillHeadChangeParams(const FdmPrinterState<float>& state, CommandParameters& parameters)
{
    if (const Head<float>* head = state.actHead()) {
        if (!parameters.contains('X'))
            parameters.emplace_back('X', head->parkPosition.x);
        if (!parameters.contains('Y'))
            parameters.emplace_back('Y', head->parkPosition.y);
    }
    // Z is the height the head state has now rather than a park height, so the change itself asks
    // for no vertical move. It does not depend on the X and Y step above.
    if (const HeadState<float>* headState = state.actHeadState(); headState != nullptr && !parameters.contains('Z'))
        parameters.emplace_back('Z', headState->getPosition().z);
}

} // namespace tarn::slicer
