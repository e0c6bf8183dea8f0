#pragma once

#include <string>

namespace tarn::app {

// The pages of the main window, in order. Each shows the page project of the same number: the
// values equal the project types of the design, prepare and G-code projects.
class PageType {
public:
    enum Type : int {
        Design = 0,
        Prepare = 1,
        GCode = 2,
    };
    static constexpr int NumPageTypes = 3;

    PageType() = delete;

    // A project type below 3 (tested unsigned, so the root project's -1 is not) as a page; any
    // other logs at error level and gives Design.
    static Type convert_ProjectType_to_PageType(int projectType);
    // A page below 3 as a project type; any other logs at error level and gives 0.
    static int convert_PageType_to_ProjectType(Type pageType);
    // "Design", "Prepare" or "GCode", the names settings keys use; any other value logs at error
    // level and gives an empty text.
    static std::string convert_PageType_to_String(Type pageType);
};

} // namespace tarn::app
