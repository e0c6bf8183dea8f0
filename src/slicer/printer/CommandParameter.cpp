#include "slicer/printer/CommandParameter.h"

#include <utility>

namespace tarn::slicer {

namespace {

const std::string& emptyText()
{
    static const std::string empty;
    return empty;
}

} // namespace

CommandParameter::CommandParameter(char letter, std::string text) : mLetter(letter), mKind(Kind::Text)
{
    setTextPointer(new std::string(std::move(text)));
}

CommandParameter::CommandParameter(const CommandParameter& other) : mLetter(other.mLetter), mKind(other.mKind)
{
    if (other.isText())
        setTextPointer(new std::string(*other.textPointer()));
    else
        mValue = other.mValue;
}

CommandParameter::CommandParameter(CommandParameter&& other) noexcept
    : mLetter(other.mLetter), mKind(other.mKind), mValue(other.mValue)
{
    // The source keeps a valid value of its own: the integer 0.
    other.mKind = Kind::Integer;
    other.mValue.integer = 0;
}

CommandParameter& CommandParameter::operator=(const CommandParameter& other)
{
    if (this != &other) {
        CommandParameter copy(other);
        *this = std::move(copy);
    }
    return *this;
}

CommandParameter& CommandParameter::operator=(CommandParameter&& other) noexcept
{
    if (this != &other) {
        releaseText();
        mLetter = other.mLetter;
        mKind = other.mKind;
        mValue = other.mValue;
        other.mKind = Kind::Integer;
        other.mValue.integer = 0;
    }
    return *this;
}

void CommandParameter::releaseText() noexcept
{
    if (isText()) {
        delete textPointer();
        mKind = Kind::Integer;
        mValue.integer = 0;
    }
}

const std::string& CommandParameter::text() const noexcept
{
    return isText() ? *textPointer() : emptyText();
}

void CommandParameter::setInteger(std::int32_t value) noexcept
{
    releaseText();
    mKind = Kind::Integer;
    mValue.integer = value;
}

void CommandParameter::setReal(float value) noexcept
{
    releaseText();
    mKind = Kind::Real;
    mValue.real = value;
}

void CommandParameter::setText(std::string text)
{
    if (isText()) {
        *textPointer() = std::move(text);
        return;
    }
    setTextPointer(new std::string(std::move(text)));
    mKind = Kind::Text;
}

std::string CommandParameter::toString(const char* format) const
{
    std::string result;
    if (format == nullptr)
        return result;
    for (const char* c = format; *c != '\0'; ++c) {
        if (c[0] == '%' && c[1] == 's') {
            if (mLetter != '\0')
                result.push_back(mLetter);
            ++c;
        } else if (c[0] == '%' && c[1] == '%') {
            result.push_back('%');
            ++c;
        } else {
            result.push_back(*c);
        }
    }
    return result;
}

} // namespace tarn::slicer
