#pragma once

#include <cstdint>
#include <string>

#include "slicer/printer/CommandParameters.h"
#include "slicer/printer/FdmPrinterState.h"
#include "slicer/printer/PrinterCommandId.h"

namespace tarn::slicer {

// What applying a command does to the simulated printer: a plain function of the state and the
// command's parameters; null for commands that leave the state alone.
using CommandHandler = void (*)(FdmPrinterState<float>& state, const CommandParameters& parameters);

// One printer command: an identifier, its lettered parameters and the handler that applies it to
// the simulated printer. Leaves of the command tree are plain commands; nodes are PrinterCommands.
class PrinterCommand {
public:
    // A command of an identifier whose category is none of the eight is logged and still made.
    explicit PrinterCommand(PrinterCommandId id, CommandHandler handler = nullptr);
    // A plain command with the other's identifier, parameters and handler (a node copied this way
    // gives a leaf; clone() copies a node whole).
    PrinterCommand(const PrinterCommand& other);
    // Takes over identifier, parameters and handler; a node stays a node.
    PrinterCommand& operator=(PrinterCommand&& other) noexcept;
    PrinterCommand& operator=(const PrinterCommand&) = delete;
    virtual ~PrinterCommand() = default;

    // A new copy: the same identifier, parameters and handler; owned by the caller.
    virtual PrinterCommand* clone() const;
    // Runs the handler on the state; nothing without one.
    virtual void applyOn(FdmPrinterState<float>& state) const;
    // A copy of the state with this command applied; the argument stays as it was.
    FdmPrinterState<float> apply(const FdmPrinterState<float>& state) const;

    PrinterCommandId getId() const noexcept { return mId; }
    PrinterCommandCategory getCategory() const noexcept { return categoryOf(mId); }
    std::int32_t getCommandNum() const noexcept { return commandNumberOf(mId); }
    // "G1", "M104", "T0"; ";" for comments, nodes and markers; empty for an empty line.
    std::string getCode() const { return commandCodeText(mId); }
    CommandHandler getHandler() const noexcept { return handlerInSlot(mHandlerSlot); }
    // Whether the command is a node of the tree (a PrinterCommands); set by the node class only.
    bool isNode() const noexcept { return mIsNode; }

    CommandParameters& getParameters() noexcept { return mParameters; }
    const CommandParameters& getParameters() const noexcept { return mParameters; }
    // The first parameter with the letter; std::out_of_range ("no such code") when none has it.
    const CommandParameter& getParameter(char letter) const { return mParameters.get(letter); }
    CommandParameter& getParameter(char letter) { return mParameters.get(letter); }
    bool containsParameter(char letter) const noexcept { return mParameters.contains(letter); }
    void addParameter(const CommandParameter& parameter) { mParameters.push_back(parameter); }
    void addParameter(CommandParameter&& parameter) { mParameters.push_back(std::move(parameter)); }
    bool tryRemoveParameter(char letter) { return mParameters.tryRemove(letter); }
    void clearParameters() { mParameters.clear(); }
    // The typed value of the first parameter with the letter; a missing letter and another kind
    // read as absent: NaN, 2147483647, the empty text.
    float getParameterFloat(char letter) const noexcept;
    std::int32_t getParameterInt(char letter) const noexcept;
    std::string getParameterString(char letter) const;

protected:
    struct NodeTag {};
    PrinterCommand(PrinterCommandId id, CommandHandler handler, NodeTag);
    PrinterCommand(const PrinterCommand& other, NodeTag);

private:
    // Commands keep their handler as a slot of a process-wide table of the handlers ever given to
    // a command (slot 0 is none), so that a move and its parameters fill 48 bytes. The table holds
    // at most 255 handlers; a command given one more throws std::length_error.
    static std::uint8_t slotOfHandler(CommandHandler handler);
    static CommandHandler handlerInSlot(std::uint8_t slot) noexcept;

    PrinterCommandId mId;
    // The members below follow the parameter list without padding.
    [[no_unique_address]] CommandParameters mParameters;
    bool mIsNode = false;
    std::uint8_t mHandlerSlot = 0;
};

} // namespace tarn::slicer
