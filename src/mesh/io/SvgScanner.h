#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tarn {

// Reads the number lists of SVG attributes (path data, points, transforms, viewBox): numbers
// follow the SVG grammar (an optional sign, digits with an optional fraction, an optional
// exponent; ".5" and "-1-2" and "1.5.5" separate as in SVG), separated by white space and commas.
class SvgScanner {
public:
    // what names the attribute in error messages.
    SvgScanner(std::string_view text, std::string_view what) : mText(text), mWhat(what) {}

    void skipSeparators();
    void skipWhiteSpace();
    bool atEnd();
    // The next character after the separators, or 0 at the end.
    char peek();
    // Takes the next character (after the separators).
    char take();
    bool atNumber();
    // Throws "Invalid SVG data: ..." when no finite number follows.
    float number();
    // An arc flag: a single "0" or "1", which needs no separator after it.
    bool flag();
    // The letters at the current position (after the separators); empty when none.
    std::string_view word();
    // The number at the front of the text when one is there.
    std::optional<float> tryNumber();
    // The characters after the current position (units after a length).
    std::string_view rest() const { return mText.substr(mPosition); }

    [[noreturn]] void fail(const std::string& problem) const;

private:
    std::string_view mText;
    std::string_view mWhat;
    std::size_t mPosition = 0;
};

} // namespace tarn
