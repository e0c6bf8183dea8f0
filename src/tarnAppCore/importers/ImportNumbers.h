#pragma once

#include <stdexcept>
#include <string>

namespace tarn::app::importers {

// The largest float: a machine limit that does not limit.
inline constexpr float noLimit = 3.4028235e38f;
// Head counts beyond this are no printer.
inline constexpr int maxHeads = 64;

// A profile that an importer refuses: the text names the file, the profile and the key or column.
// The import goes on with the next profile.
class ImportRefusal : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The leading number of a profile value, independent of the process locale: leading white space is
// skipped, the longest leading number is taken and the rest ignored ("200,100" gives 200). Text
// without a leading number, a number beyond the float range and "nan" or "inf" throw ImportRefusal
// naming what (the key or column the text came from).
float parseNumber(const std::string& text, const std::string& what);
// The same as an integer (base 10).
int parseInteger(const std::string& text, const std::string& what);

// A text made safe as one folder or file name of an act path: path separators, control characters
// and a leading dot become "_", and the empty text "_". Profile files name the folders that the
// templates are written into; none of them may reach outside the templates folder.
std::string safePathPart(const std::string& text);

} // namespace tarn::app::importers
