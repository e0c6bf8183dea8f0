/*
 * Builds, copies and applies single printer commands. A constructor trades the handler for a
 * one-byte slot in a process-wide table that only grows, and applyOn trades the slot back for the
 * function and runs it on the state. Lookups in the table take no lock; only adding a handler
 * does. The node class reaches the tagged constructors, which mark a command as a node.
 */
#include "slicer/printer/PrinterCommand.h"

#include <atomic>
#include <cstddef>
#include <mutex>
#include <stdexcept>

#include "core/Assert.h"

namespace tarn::slicer {

// A move and its parameters fill one 48-byte block of the heap.
static_assert(sizeof(PrinterCommand) <= 48, "a slice holds millions of commands");

namespace {

// A slot number has to fit the one byte of mHandlerSlot, so the table cannot grow past 256 without
// widening that member.
constexpr std::size_t handlerSlotCount = 256;

// Slot i holds a handler once slotsInUse > i; a slot never changes once it holds one.
std::atomic<CommandHandler> handlerSlots[handlerSlotCount];
// Counts slot 0 as well, so it is also the next free slot: with 3 in use, the next handler goes to
// slot 3.
std::atomic<std::size_t> slotsInUse{1};
std::mutex handlerSlotsMutex;

// Returns 0 when the handler has no slot yet. Relaxed loads are enough because the caller got
// inUse through an acquire load or under the mutex, which makes the stores below it visible.
std::size_t findHandlerSlot(CommandHandler handler, std::size_t inUse) noexcept
{
    for (std::size_t slot = 1; slot < inUse; ++slot) {
        if (handlerSlots[slot].load(std::memory_order_relaxed) == handler)
            return slot;
    }
    return 0;
}

} // namespace

std::uint8_t PrinterCommand::slotOfHandler(CommandHandler handler)
{
    if (handler == nullptr)
        return 0;
    // Commands are mostly made in runs of one kind (the moves of a path).
    thread_local CommandHandler lastHandler = nullptr;
    thread_local std::uint8_t lastSlot = 0;
    // lastHandler starts as null, which has returned above, so an unfilled cache never matches. A
    // filled one cannot go stale, since slots do not change.
    if (handler == lastHandler)
        return lastSlot;
    if (const std::size_t slot = findHandlerSlot(handler, slotsInUse.load(std::memory_order_acquire))) {
        lastHandler = handler;
        lastSlot = static_cast<std::uint8_t>(slot);
        return lastSlot;
    }
    std::lock_guard lock(handlerSlotsMutex);
    const std::size_t inUse = slotsInUse.load(std::memory_order_relaxed);
    // Another thread may have added the same handler between the search above and the lock;
    // without this second search it would take two slots.
    if (const std::size_t slot = findHandlerSlot(handler, inUse))
        return static_cast<std::uint8_t>(slot);
    if (inUse == handlerSlotCount)
        throw std::length_error("Too many command handlers");
    handlerSlots[inUse].store(handler, std::memory_order_relaxed);
    // The count is raised after the handler is stored, with release order, so that a reader who
    // sees the new count also sees the handler.
    slotsInUse.store(inUse + 1, std::memory_order_release);
    return static_cast<std::uint8_t>(inUse);
}

CommandHandler PrinterCommand::handlerInSlot(std::uint8_t slot) noexcept
{
    return slot == 0 ? nullptr : handlerSlots[slot].load(std::memory_order_relaxed);
}

PrinterCommand::PrinterCommand(PrinterCommandId id, CommandHandler handler)
    : mId(id), mHandlerSlot(slotOfHandler(handler))
{
    TARN_ASSERT_TEXT(isKnownCategory(categoryOf(id)), "false", "Unknown PrinterCommandCategory");
}

PrinterCommand::PrinterCommand(PrinterCommandId id, CommandHandler handler, NodeTag) : PrinterCommand(id, handler)
{
    mIsNode = true;
}

// mIsNode keeps its default of false: the copy is no PrinterCommands object, and tree code casts
// to that class on the flag alone.
PrinterCommand::PrinterCommand(const PrinterCommand& other)
    : mId(other.mId), mParameters(other.mParameters), mHandlerSlot(other.mHandlerSlot)
{
}

PrinterCommand::PrinterCommand(const PrinterCommand& other, NodeTag) : PrinterCommand(other)
{
    mIsNode = true;
}

PrinterCommand& PrinterCommand::operator=(PrinterCommand&& other) noexcept
{
    if (this != &other) {
        mId = other.mId;
        mParameters = std::move(other.mParameters);
        mHandlerSlot = other.mHandlerSlot;
    }
    return *this;
}

PrinterCommand* PrinterCommand::clone() const
{
    return new PrinterCommand(*this);
}

void PrinterCommand::applyOn(FdmPrinterState<float>& state) const
{
    if (const CommandHandler handler = handlerInSlot(mHandlerSlot))
        handler(state, mParameters);
}

FdmPrinterState<float> PrinterCommand::apply(const FdmPrinterState<float>& state) const
{
    FdmPrinterState<float> result(state);
    // A virtual call, so a node applies its whole subtree to the copy.
    applyOn(result);
    return result;
}

// NaN is unequal even to itself, so callers have to test for a missing letter with std::isnan.
float PrinterCommand::getParameterFloat(char letter) const noexcept
{
    const CommandParameter* parameter = mParameters.find(letter);
    return parameter != nullptr ? parameter->real() : std::numeric_limits<float>::quiet_NaN();
}

std::int32_t PrinterCommand::getParameterInt(char letter) const noexcept
{
    const CommandParameter* parameter = mParameters.find(letter);
    return parameter != nullptr ? parameter->integer() : CommandParameter::notGivenInteger;
}

std::string PrinterCommand::getParameterString(char letter) const
{
    const CommandParameter* parameter = mParameters.find(letter);
    return parameter != nullptr ? parameter->text() : std::string();
}

} // namespace tarn::slicer
