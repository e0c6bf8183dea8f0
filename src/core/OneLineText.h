#pragma once

#include <string>
#include <string_view>

// Texts that go into one line of a line-based file (a G-code comment, a marker's name): a line
// break inside would end the line early and turn the rest of the text into lines of their own.
namespace tarn {

// The C0 control characters (line breaks, tabs, zero bytes and the rest below 0x20) and DEL.
inline bool isControlCharacter(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

// The text with every control character replaced by a blank.
inline std::string oneLineText(std::string_view text)
{
    std::string line(text);
    for (char& c : line) {
        if (isControlCharacter(c))
            c = ' ';
    }
    return line;
}

} // namespace tarn
