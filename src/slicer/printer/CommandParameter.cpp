/*
 * Manages the value of a parameter, above all the heap text whose address is packed into the six
 * value bytes. The kind tells whether those bytes hold an address, so each change of value must
 * keep the two in step. A text has exactly one owning parameter: copies duplicate it, moves hand
 * over the address and leave the source a number.
 */
#include "slicer/printer/CommandParameter.h"

#include <cstdint>
#include <new>
#include <utility>

namespace tarn::slicer {

namespace {

// Lets text() return a reference for numbers too; the static string outlives every parameter.
const std::string& emptyText()
{
    static const std::string empty;
    return empty;
}

} // namespace

void CommandParameter::setTextPointer(std::string* text)
{
    // The low byte goes first, matching how textPointer() puts the address together: 0x123456 is
    // stored as 56 34 12 00 00 00.
    const auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(text));
    if (address >> (8 * sizeof mValue) != 0) {
        delete text;
        throw std::bad_alloc();
    }
    for (std::size_t i = 0; i < sizeof mValue; ++i)
        mValue[i] = static_cast<unsigned char>(address >> (8 * i));
}

CommandParameter::CommandParameter(char letter, std::string text) : mLetter(letter), mKind(Kind::Text)
{
    setTextPointer(new std::string(std::move(text)));
}

CommandParameter::CommandParameter(const CommandParameter& other) : mLetter(other.mLetter), mKind(other.mKind)
{
    if (other.isText())
        setTextPointer(new std::string(*other.textPointer()));
    else
        std::memcpy(mValue, other.mValue, sizeof mValue);
}

CommandParameter::CommandParameter(CommandParameter&& other) noexcept : mLetter(other.mLetter), mKind(other.mKind)
{
    std::memcpy(mValue, other.mValue, sizeof mValue);
    // The source keeps a valid value of its own: the integer 0.
    other.mKind = Kind::Integer;
    other.storeNumber(0);
}

CommandParameter& CommandParameter::operator=(const CommandParameter& other)
{
    // The copy is made before anything here changes, so a failed allocation leaves the old value
    // intact.
    if (this != &other) {
        CommandParameter copy(other);
        *this = std::move(copy);
    }
    return *this;
}

CommandParameter& CommandParameter::operator=(CommandParameter&& other) noexcept
{
    if (this != &other) {
        // The old text must go before its address is overwritten, or nothing could free it.
        releaseText();
        mLetter = other.mLetter;
        mKind = other.mKind;
        std::memcpy(mValue, other.mValue, sizeof mValue);
        other.mKind = Kind::Integer;
        other.storeNumber(0);
    }
    return *this;
}

void CommandParameter::releaseText() noexcept
{
    // Falling back to the integer 0 makes a second call harmless.
    if (isText()) {
        delete textPointer();
        mKind = Kind::Integer;
        storeNumber(0);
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
    storeNumber(value);
}

void CommandParameter::setReal(float value) noexcept
{
    releaseText();
    mKind = Kind::Real;
    storeNumber(value);
}

void CommandParameter::setText(std::string text)
{
    if (isText()) {
        *textPointer() = std::move(text);
        return;
    }
    // The kind changes last: if the allocation throws, the parameter is still the number it was.
    setTextPointer(new std::string(std::move(text)));
    mKind = Kind::Text;
}

std::string CommandParameter::toString(const char* format) const
{
    std::string result;
    if (format == nullptr)
        return result;
    // Looking one character ahead stays within the format, since the last character is followed by
    // the NUL. For the letter X, "%s=%%" gives "X=%", and a lone "%" is copied.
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
