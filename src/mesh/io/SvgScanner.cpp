/*
 * Splits attribute text into numbers, flags, letters and single characters, moving one shared
 * position forward. The token readers skip separators first, even when they only look, so the
 * position then stands on the token itself. Failures throw with that position.
 */
#include "mesh/io/SvgScanner.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace tarn {

namespace {

bool scannerIsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool scannerIsDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

void SvgScanner::skipWhiteSpace()
{
    while (mPosition < mText.size() && scannerIsSpace(mText[mPosition]))
        ++mPosition;
}

void SvgScanner::skipSeparators()
{
    while (mPosition < mText.size() && (scannerIsSpace(mText[mPosition]) || mText[mPosition] == ','))
        ++mPosition;
}

bool SvgScanner::atEnd()
{
    skipSeparators();
    return mPosition >= mText.size();
}

char SvgScanner::peek()
{
    skipSeparators();
    return mPosition < mText.size() ? mText[mPosition] : '\0';
}

// At the end it returns '\0' without moving, so a caller expecting "(" sees a mismatch.
char SvgScanner::take()
{
    const char c = peek();
    if (c != '\0')
        ++mPosition;
    return c;
}

bool SvgScanner::atNumber()
{
    const char c = peek();
    if (scannerIsDigit(c) || c == '.')
        return true;
    // A sign counts only with a digit or point after it. peek() has already skipped separators, so
    // mPosition is the sign's index.
    if ((c == '+' || c == '-') && mPosition + 1 < mText.size()) {
        const char next = mText[mPosition + 1];
        return scannerIsDigit(next) || next == '.';
    }
    return false;
}

std::string_view SvgScanner::word()
{
    skipSeparators();
    const std::size_t start = mPosition;
    while (mPosition < mText.size()
           && ((mText[mPosition] >= 'a' && mText[mPosition] <= 'z') || (mText[mPosition] >= 'A' && mText[mPosition] <= 'Z')))
        ++mPosition;
    return mText.substr(start, mPosition - start);
}

std::optional<float> SvgScanner::tryNumber()
{
    if (!atNumber())
        return std::nullopt;
    std::size_t start = mPosition;
    // std::from_chars accepts a minus but no leading plus.
    if (mText[start] == '+')
        ++start;
    float value = 0.0f;
    const char* first = mText.data() + start;
    const char* last = mText.data() + mText.size();
    // Stops at the first character that cannot continue the number, so "1.5.5" yields 1.5, then
    // .5. A value beyond the float range, such as "1e99", sets error.
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
    if (error != std::errc() || !std::isfinite(value))
        return std::nullopt;
    mPosition = static_cast<std::size_t>(end - mText.data());
    return value;
}

float SvgScanner::number()
{
    const std::optional<float> value = tryNumber();
    if (!value)
        fail("a number was expected");
    return *value;
}

bool SvgScanner::flag()
{
    const char c = peek();
    if (c != '0' && c != '1')
        fail("an arc flag (0 or 1) was expected");
    // Takes exactly one character, so "01" reads as two flags, false then true.
    ++mPosition;
    return c == '1';
}

void SvgScanner::fail(const std::string& problem) const
{
    // Quotes at most 80 characters, which keeps messages short for long path data.
    throw std::runtime_error("Invalid SVG data: " + problem + " at position " + std::to_string(mPosition) + " of "
                             + std::string(mWhat) + " \"" + std::string(mText.substr(0, 80)) + "\"");
}

} // namespace tarn
