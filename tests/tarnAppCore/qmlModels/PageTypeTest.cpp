#include <gtest/gtest.h>

#include "tarnAppCore/qmlModels/LogLines.h"
#include "tarnAppCore/project/PageType.h"

namespace tarn::app {
namespace {

struct ProjectTypeCase {
    int projectType;
    PageType::Type page;
    bool logged;
};

// Project types below 3 are pages as they are; the root project's -1 (tested unsigned) and 3 log
// the assertion and give Design.
TEST(PageType, ProjectTypesConvertToPagesBelowThree)
{
    for (const ProjectTypeCase& c : {ProjectTypeCase{0, PageType::Design, false}, {1, PageType::Prepare, false},
                                     {2, PageType::GCode, false}, {-1, PageType::Design, true},
                                     {3, PageType::Design, true}, {256, PageType::Design, true}}) {
        test::LogLines log;
        EXPECT_EQ(PageType::convert_ProjectType_to_PageType(c.projectType), c.page) << c.projectType;
        const std::vector<std::string> lines = log.lines();
        if (c.logged)
            EXPECT_EQ(lines, (std::vector<std::string>{
                                 "error: Assertion failed [iProjectType < NumPageTypes] : Error while converting enum."}))
                << c.projectType;
        else
            EXPECT_TRUE(lines.empty()) << c.projectType;
    }
}

// Pages below 3 (a signed test) are project types as they are; 3 and above log and give 0.
TEST(PageType, PagesConvertToProjectTypesBelowThree)
{
    EXPECT_EQ(PageType::convert_PageType_to_ProjectType(PageType::Prepare), 1);
    EXPECT_EQ(PageType::convert_PageType_to_ProjectType(PageType::GCode), 2);
    test::LogLines log;
    EXPECT_EQ(PageType::convert_PageType_to_ProjectType(static_cast<PageType::Type>(3)), 0);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "error: Assertion failed [iPageType < iMaxProjectType] : Error while converting enum."}));
}

// The names of the settings keys; any other value logs its number and gives an empty name.
TEST(PageType, PagesHaveTheNamesOfTheSettingsKeys)
{
    EXPECT_EQ(PageType::convert_PageType_to_String(PageType::Design), "Design");
    EXPECT_EQ(PageType::convert_PageType_to_String(PageType::Prepare), "Prepare");
    EXPECT_EQ(PageType::convert_PageType_to_String(PageType::GCode), "GCode");
    test::LogLines log;
    EXPECT_EQ(PageType::convert_PageType_to_String(static_cast<PageType::Type>(7)), "");
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"error: Assertion failed [false] : Unhandled PageType: 7"}));
}

} // namespace
} // namespace tarn::app
