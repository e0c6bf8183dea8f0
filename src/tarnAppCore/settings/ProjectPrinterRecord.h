#pragma once

#include <cstddef>
#include <string>

namespace tarn::app {

// The longest printer name a project document may hold, in bytes of UTF-8: the bound of the
// names the program takes from outside (AppFileUtils::MaxFileNameBytes). A file that names a
// longer one is refused; a save leaves such a name out.
inline constexpr std::size_t MaxProjectPrinterNameBytes = 255;

// The printer a project was saved for, as its document names it: the name of the user's printer
// entry and the catalogue identity of the printer (that of the template it was made from), by which
// the program finds the printer where no printer of that name is installed.
struct ProjectPrinterRecord {
    std::string name;
    std::string id;
    std::string manufacturer;
    std::string productName;

    bool empty() const { return name.empty(); }
    bool operator==(const ProjectPrinterRecord&) const = default;
};

} // namespace tarn::app
