#pragma once

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

namespace tarn::slicer {

// One lettered parameter of a printer command: a letter (NUL included) and a value that is an
// integer, a real or a text. Held in 12 bytes (a text lives on the heap and its address is kept
// unaligned beside the letter), because a slice holds millions of them.
class CommandParameter {
public:
    // The kinds of a value, in their fixed order.
    enum class Kind : std::uint8_t { Integer = 0, Real = 1, Text = 2 };

    // The integer 0.
    explicit CommandParameter(char letter = '\0') noexcept : mLetter(letter), mKind(Kind::Integer) { mValue.integer = 0; }
    CommandParameter(char letter, std::int32_t value) noexcept : mLetter(letter), mKind(Kind::Integer)
    {
        mValue.integer = value;
    }
    CommandParameter(char letter, float value) noexcept : mLetter(letter), mKind(Kind::Real) { mValue.real = value; }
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
    std::int32_t integer() const noexcept { return isInteger() ? mValue.integer : notGivenInteger; }
    float real() const noexcept { return isReal() ? mValue.real : std::numeric_limits<float>::quiet_NaN(); }
    const std::string& text() const noexcept;
    // The value as a number: an integer converted, a real as it is, a text as NaN.
    float number() const noexcept
    {
        return isReal() ? mValue.real
                        : (isInteger() ? static_cast<float>(mValue.integer) : std::numeric_limits<float>::quiet_NaN());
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
    std::string* textPointer() const noexcept
    {
        std::string* text;
        std::memcpy(&text, mValue.textAddress, sizeof text);
        return text;
    }
    void setTextPointer(std::string* text) noexcept { std::memcpy(mValue.textAddress, &text, sizeof text); }

    char mLetter;
    Kind mKind;
    // Four-byte aligned, so that letter, kind and value fill 12 bytes.
    union {
        std::int32_t integer;
        float real;
        unsigned char textAddress[sizeof(std::string*)];
    } mValue;
};

} // namespace tarn::slicer
