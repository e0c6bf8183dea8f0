#pragma once

#include <string>

namespace tarn::app {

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
