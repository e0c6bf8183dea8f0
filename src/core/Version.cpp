/*
 * Turns version text into four numbers and back, and orders versions by those numbers. Both
 * constructors and fromString end in validate, which judges the stored text alone, so the text
 * must be set before it runs. Comparisons look only at the numbers.
 */
#include "core/Version.h"

#include <stdexcept>
#include <tuple>
#include <vector>

#include "core/StringUtils.h"
#include "core/log.h"

namespace tarn {

namespace {

const char* const versionParseError = "Error when setting version from string. [param: {}]";

} // namespace

Version::Version(std::uint8_t major, std::uint16_t minor, std::uint16_t patch, std::uint16_t build)
    : mMajor(major), mMinor(minor), mPatch(patch), mBuild(build)
{
    // to_string promotes the 8-bit major to int, so 7 is written as "7", not as a character.
    mText = std::to_string(mMajor) + "." + std::to_string(mMinor) + "." + std::to_string(mPatch) + "."
            + std::to_string(mBuild);
    validate();
}

Version::Version(const std::string& text)
{
    fromString(text);
}

bool Version::fromString(const std::string& text)
{
    // Empty pieces are kept, so "1..3" reaches stoi with an empty minor and fails, while "1."
    // gives one piece and counts as too short.
    const std::vector<std::string> parts = split(text, '.', false);
    if (parts.size() < 2) {
        *this = Version();
        return validate();
    }
    try {
        const auto major = static_cast<std::uint8_t>(std::stoi(parts[0]));
        const auto minor = static_cast<std::uint16_t>(std::stoi(parts[1]));
        const auto patch = parts.size() > 2 ? static_cast<std::uint16_t>(std::stoi(parts[2])) : std::uint16_t(0);
        // Pieces after the fourth are ignored.
        const auto build = parts.size() > 3 ? static_cast<std::uint16_t>(std::stoi(parts[3])) : std::uint16_t(0);
        mMajor = major;
        mMinor = minor;
        mPatch = patch;
        mBuild = build;
    } catch (const std::logic_error&) {
        // std::invalid_argument (no digits) or std::out_of_range (beyond int).
        log::error(fmt::runtime(versionParseError), text);
        *this = Version();
        return false;
    }
    // The text stays as given: "1.2" is not expanded, yet equals 1.2.0.0.
    mText = text;
    return validate();
}

bool Version::validate()
{
    mValid = mText.size() > 1;
    if (!mValid)
        log::error(fmt::runtime(versionParseError), mText);
    return mValid;
}

bool Version::operator==(const Version& other) const
{
    return std::tie(mMajor, mMinor, mPatch, mBuild) == std::tie(other.mMajor, other.mMinor, other.mPatch, other.mBuild);
}

std::strong_ordering Version::operator<=>(const Version& other) const
{
    return std::tie(mMajor, mMinor, mPatch, mBuild) <=> std::tie(other.mMajor, other.mMinor, other.mPatch, other.mBuild);
}

} // namespace tarn
