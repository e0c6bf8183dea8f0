#include "slicer/printer/PrinterCommand.h"

#include "core/Assert.h"

namespace tarn::slicer {

// A move and its parameters fill one 80-byte block of the heap.
static_assert(sizeof(PrinterCommand) <= 80, "a slice holds millions of commands");

PrinterCommand::PrinterCommand(PrinterCommandId id, CommandHandler handler) : mId(id), mHandler(handler)
{
    TARN_ASSERT_TEXT(isKnownCategory(categoryOf(id)), "false", "Unknown PrinterCommandCategory");
}

PrinterCommand::PrinterCommand(PrinterCommandId id, CommandHandler handler, NodeTag) : PrinterCommand(id, handler)
{
    mIsNode = true;
}

PrinterCommand::PrinterCommand(const PrinterCommand& other)
    : mId(other.mId), mParameters(other.mParameters), mHandler(other.mHandler)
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
        mHandler = other.mHandler;
    }
    return *this;
}

PrinterCommand* PrinterCommand::clone() const
{
    return new PrinterCommand(*this);
}

void PrinterCommand::applyOn(FdmPrinterState<float>& state) const
{
    if (mHandler != nullptr)
        mHandler(state, mParameters);
}

FdmPrinterState<float> PrinterCommand::apply(const FdmPrinterState<float>& state) const
{
    FdmPrinterState<float> result(state);
    applyOn(result);
    return result;
}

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
