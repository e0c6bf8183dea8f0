#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "slicer/printer/PrinterCommand.h"
#include "slicer/printer/PrinterCommands.h"

namespace tarn::slicer {

// The catalogue of command semantics: the handler of every identifier that changes the simulated
// printer, and the makers of the commands the rest of the system emits. Every command made here is
// allocated for the caller, who owns it. A factory belongs to one producer (the command generator,
// the G-code reader, layer detection) and one thread.
//
// The handlers never throw for bad parameters, with one exception (a tool change without its NUL
// parameter, std::out_of_range): unrecognised letters and out-of-range values are logged and
// skipped. Values that are not finite (a text where a number belongs reads as NaN) never reach
// the state.
class CommandFactory {
public:
    // The forms of a node command.
    enum NodeCommandType { Node = 0, Begin = 1, End = 2 };

    CommandFactory();

    // The table's handler of the identifier; an identifier without one is entered with none.
    CommandHandler handlerOf(PrinterCommandId id);
    // The number of identifiers in the table.
    std::size_t handlerCount() const { return mHandlers.size(); }

    PrinterCommand* createCommand(PrinterCommandId id);
    PrinterCommands* createNodeCommand(PrinterCommandId id);
    // The node (a PrinterCommands), begin marker or end marker of the kind (kindOrId & 0xFFF, so
    // 5 and 0x50005 alike), with '@' holding the name of its identifier. Another type throws
    // std::invalid_argument ("Unrecognized NodeCommandType").
    PrinterCommand* createNodeCommand(std::int32_t kindOrId, NodeCommandType type);
    PrinterCommand* createNodeCommand(PrinterCommandId id, NodeCommandType type)
    {
        return createNodeCommand(static_cast<std::int32_t>(id), type);
    }
    // Layer marker or node: N unless 2147483647, Z unless NaN, H when >= 0.
    PrinterCommand* createLayerCommand(std::int32_t number, float z, float thickness, NodeCommandType type);
    // Object marker or node: NUL the name, N unless 2147483647, Z unless NaN, H when >= 0.
    PrinterCommand* createObjectCommand(const std::string& name, float z, float thickness, std::int32_t number,
                                        NodeCommandType type);
    // Area marker or node: NUL the area type, Z unless NaN, H when >= 0.
    PrinterCommand* createAreaCommand(const std::string& name, float z, float thickness, NodeCommandType type);
    // G1 with X, Y, Z, E where not NaN and F (speed in millimetres per second, times 60).
    PrinterCommand* createLinearMoveCommand(float x, float y, float z, float e, float speed);
    // G0 with X, Y, Z where not NaN and F (the speed capped at 10000, times 60).
    PrinterCommand* createRapidMoveCommand(float x, float y, float z, float speed);
    // G28 with X, Y and Z (the integer 0) for the axes to home.
    PrinterCommand* createMoveToOriginCommand(bool x, bool y, bool z);
    PrinterCommand* createCommentCommand(const std::string& text);
    // An unreadable line: '@' "Invalid", NUL its text.
    PrinterCommand* createInvalidCommand(const std::string& text);
    // The tool change to the head (clamped into 0 to 255, logged).
    PrinterCommand* createSelectToolheadCommand(int head);

    // Completes the parameters of a head change: X and Y the active head's park position, Z the
    // active head state's height, each only where missing.
    static void fillHeadChangeParams(const FdmPrinterState<float>& state, CommandParameters& parameters);

    // The handlers of the table.
    static void rapidMove(FdmPrinterState<float>& state, const CommandParameters& parameters);
    static void linearMove(FdmPrinterState<float>& state, const CommandParameters& parameters);
    static void clockWiseArc(FdmPrinterState<float>& state, const CommandParameters& parameters);
    static void cClockWiseArc(FdmPrinterState<float>& state, const CommandParameters& parameters);
    static void dwell(FdmPrinterState<float>& state, const CommandParameters& parameters);
    static void directStepperMove(FdmPrinterState<float>& state, const CommandParameters& parameters);
    static void retract(FdmPrinterState<float>& state, const CommandParameters& parameters);
    static void unRetract(FdmPrinterState<float>& state, const CommandParameters& parameters);
    static void cleanTool(FdmPrinterState<float>& state, const CommandParameters& parameters);
    static void setUnitsToInches(FdmPrinterState<float>& state, const CommandParameters& parameters);
    static void setUnitsToMillimeters(FdmPrinterState<float>& state, const CommandParameters& parameters);
    static void moveToOrigin(FdmPrinterState<float>& state, const CommandParameters& parameters);
    static void setAbsolutePositioning(FdmPrinterState<float>& state, const CommandParameters& parameters);
    static void setRelativePositioning(FdmPrinterState<float>& state, const CommandParameters& parameters);
    static void setPosition(FdmPrinterState<float>& state, const CommandParameters& parameters);
    static void pauseKestrel(FdmPrinterState<float>& state, const CommandParameters& parameters);
    static void stopUnconditional(FdmPrinterState<float>& state, const CommandParameters& parameters);
    static void setExtruderToAbsoluteMode(FdmPrinterState<float>& state, const CommandParameters& parameters);
    static void setExtruderToRelativeMode(FdmPrinterState<float>& state, const CommandParameters& parameters);
    static void setExtruderTemperature(FdmPrinterState<float>& state, const CommandParameters& parameters);
    static void setExtruderTemperatureAndWait(FdmPrinterState<float>& state, const CommandParameters& parameters);
    static void fanON(FdmPrinterState<float>& state, const CommandParameters& parameters);
    static void fanOFF(FdmPrinterState<float>& state, const CommandParameters& parameters);
    static void displayMessage(FdmPrinterState<float>& state, const CommandParameters& parameters);
    static void setBedTemperature(FdmPrinterState<float>& state, const CommandParameters& parameters);
    static void setBedTemperatureAndWait(FdmPrinterState<float>& state, const CommandParameters& parameters);
    static void setChamberTemperature(FdmPrinterState<float>& state, const CommandParameters& parameters);
    static void setChamberTemperatureAndWait(FdmPrinterState<float>& state, const CommandParameters& parameters);
    static void setLinearAdvance(FdmPrinterState<float>& state, const CommandParameters& parameters);
    static void selectTool(FdmPrinterState<float>& state, const CommandParameters& parameters);
    static void comment(FdmPrinterState<float>& state, const CommandParameters& parameters);
    static void beginLayer(FdmPrinterState<float>& state, const CommandParameters& parameters);
    static void beginObject(FdmPrinterState<float>& state, const CommandParameters& parameters);
    static void beginIsland(FdmPrinterState<float>& state, const CommandParameters& parameters);
    static void beginAreaType(FdmPrinterState<float>& state, const CommandParameters& parameters);
    static void setThickness(FdmPrinterState<float>& state, const CommandParameters& parameters);
    static void empty(FdmPrinterState<float>& state, const CommandParameters& parameters);

private:
    std::unordered_map<PrinterCommandId, CommandHandler> mHandlers;
};

} // namespace tarn::slicer
