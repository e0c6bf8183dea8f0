#pragma once

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

namespace tarn::slicer {

// One lettered parameter of a printer command: a letter (NUL included) and a value that is an
// integer, a real or a text. Held in 8 bytes without alignment, because a slice holds millions of
// them: the letter, the kind and six bytes of value (a number in the first four; a text lives on the
// heap and its address, which a process's heap hands out below 2^48, takes all six).
class CommandParameter {
public:
    // The kinds of a value, in their fixed order.
    enum class Kind : std::uint8_t { Integer = 0, Real = 1, Text = 2 };

    // The integer 0.
    explicit CommandParameter(char letter = '\0') noexcept : mLetter(letter), mKind(Kind::Integer) { storeNumber(0); }
    CommandParameter(char letter, std::int32_t value) noexcept : mLetter(letter), mKind(Kind::Integer)
    {
        storeNumber(value);
    }
    CommandParameter(char letter, float value) noexcept : mLetter(letter), mKind(Kind::Real) { storeNumber(value); }
    // A double is stored as the float it rounds to.
    CommandParameter(char letter, double value) noexcept : CommandParameter(letter, static_cast<float>(value)) {}
    CommandParameter(char letter, const char* text) : CommandParameter(letter, std::string(text ? text : "")) {}
    CommandParameter(char letter, std::string text);
    CommandParameter(const CommandParameter& other);
    CommandParameter(CommandParameter&& other) noexcept;
    CommandParameter& operator=(const CommandParameter& other);
    CommandParameter& operator=(CommandParameter&& other) noexcept;
    ~CommandParameter() { releaseText(); }

    char letter() const noexcept { return mLetter; }
    Kind kind() const noexcept { return mKind; }
    bool isInteger() const noexcept { return mKind == Kind::Integer; }
    bool isReal() const noexcept { return mKind == Kind::Real; }
    bool isText() const noexcept { return mKind == Kind::Text; }

    // The value of its own kind; the other kinds read as absent: 2147483647, NaN, the empty text.
    std::int32_t integer() const noexcept { return isInteger() ? storedNumber<std::int32_t>() : notGivenInteger; }
    float real() const noexcept { return isReal() ? storedNumber<float>() : std::numeric_limits<float>::quiet_NaN(); }
    const std::string& text() const noexcept;
    // The value as a number: an integer converted, a real as it is, a text as NaN.
    float number() const noexcept
    {
        return isReal() ? storedNumber<float>()
                        : (isInteger() ? static_cast<float>(storedNumber<std::int32_t>())
                                       : std::numeric_limits<float>::quiet_NaN());
    }

    void setInteger(std::int32_t value) noexcept;
    void setReal(float value) noexcept;
    void setText(std::string text);

    // The letter as a one-character text (empty for NUL) put into the format at every "%s"; "%%"
    // gives "%". Nothing else of the format is interpreted, so any text is safe as a format.
    std::string toString(const char* format) const;

    // The integer that stands for a value not given.
    static constexpr std::int32_t notGivenInteger = std::numeric_limits<std::int32_t>::max();

private:
    void releaseText() noexcept;
    // An integer or a real in the first four bytes of the value.
    template <typename Number>
    Number storedNumber() const noexcept
    {
        static_assert(sizeof(Number) == 4);
        Number number;
        std::memcpy(&number, mValue, sizeof number);
        return number;
    }
    template <typename Number>
    void storeNumber(Number number) noexcept
    {
        static_assert(sizeof(Number) == 4);
        std::memcpy(mValue, &number, sizeof number);
    }
    std::string* textPointer() const noexcept
    {
        std::uint64_t address = 0;
        for (std::size_t i = 0; i < sizeof mValue; ++i)
            address |= std::uint64_t{mValue[i]} << (8 * i);
        return reinterpret_cast<std::string*>(static_cast<std::uintptr_t>(address));
    }
    // Takes the text over; one whose address does not fit the six bytes is deleted and
    // std::bad_alloc thrown (the kind and value stay as they were).
    void setTextPointer(std::string* text);

    char mLetter;
    Kind mKind;
    unsigned char mValue[6];
};

} // namespace tarn::slicer
