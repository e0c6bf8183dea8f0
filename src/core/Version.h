#pragma once

#include <compare>
#include <cstdint>
#include <string>

namespace tarn {

// A four-part version number (8-bit major, 16-bit minor, patch and build), made from numbers or
// parsed from dotted text. It keeps the text it came from and orders number by number; the valid
// flag and the text take no part in comparisons.
class Version {
public:
    Version() = default;
    Version(std::uint8_t major, std::uint16_t minor, std::uint16_t patch, std::uint16_t build);
    // Never throws: a text that does not parse logs an error and gives an invalid version.
    explicit Version(const std::string& text);

    // Parses "major.minor[.patch[.build]]" (further parts are ignored); each part is read as a
    // decimal int (leading blanks and a sign allowed, stopping at the first non-digit) and kept
    // in the field's width. Fewer than two parts, or a part without digits or beyond the int
    // range, log "Error when setting version from string. [param: ...]" and leave the version
    // invalid, with an empty text and all numbers 0. Returns the valid flag.
    bool fromString(const std::string& text);
    // Valid when the stored text has at least two characters; logs the error otherwise.
    bool validate();

    std::uint8_t getMajor() const { return mMajor; }
    std::uint16_t getMinor() const { return mMinor; }
    std::uint16_t getPatch() const { return mPatch; }
    std::uint16_t getBuild() const { return mBuild; }
    bool isValid() const { return mValid; }
    const std::string& toString() const { return mText; }

    bool operator==(const Version& other) const;
    std::strong_ordering operator<=>(const Version& other) const;

private:
    std::uint8_t mMajor = 0;
    std::uint16_t mMinor = 0;
    std::uint16_t mPatch = 0;
    std::uint16_t mBuild = 0;
    bool mValid = false;
    std::string mText;
};

} // namespace tarn
