/*
 * These tests pin down the order in which names with numbers are sorted. Fixed pairs are compared
 * in both directions first; then a mixed list is sorted from two starting orders and the
 * comparison is held against the position of every pair. The comparison is handed to std::sort,
 * which needs a strict weak order to work at all.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tarnAppCore/project/ObjectNameOrder.h"

namespace tarn::test {
namespace {

using app::nameComesBefore;

// Numbers compare by their value wherever both names hold one at the same place; the rest by bytes.
TEST(ObjectNameOrder, NumbersCompareByTheirValue)
{
    struct Case {
        const char* before;
        const char* after;
    };
    // Digit runs have no size limit: the 20 digits of 99999999999999999999 already exceed 64 bits.
    // Leading zeros decide only between equal values, so "box (01)" comes before "box (1)", but
    // "box (1)" before "box (02)". Bytes compare as unsigned, which puts "\xc3\xa9" after "z".
    const Case cases[] = {
        {"box", "box (1)"},
        {"box (1)", "box (2)"},
        {"box (2)", "box (10)"},
        {"box (9)", "box (10)"},
        {"box (10)", "box (11)"},
        {"box (2) a", "box (10)"},
        {"box (99999999999999999999)", "box (100000000000000000000)"},
        {"Tray #2", "Tray #10"},
        {"2 parts", "10 parts"},
        {"box (01)", "box (1)"},
        {"box (1)", "box (02)"},
        {"Box", "box"},
        {"box (1)", "box 1"},
        {"box1", "boxa"},
        {"box", "boxa"},
        {"", "a"},
        {"z", "\xc3\xa9"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(nameComesBefore(c.before, c.after)) << c.before << " before " << c.after;
        EXPECT_FALSE(nameComesBefore(c.after, c.before)) << c.after << " not before " << c.before;
    }
    EXPECT_FALSE(nameComesBefore("box (2)", "box (2)"));
    EXPECT_FALSE(nameComesBefore("", ""));
}

// The order sorts any names: it is a strict order, the same however the names come, mixed runs
// of digits and letters too.
TEST(ObjectNameOrder, SortsMixedNamesAlikeFromEveryStart)
{
    std::vector<std::string> names{"box (2)", "box (10)", "box (10) a", "box (1)", "box", "box (01)", "box 3",
                                   "box (2) b", "a10b", "a9c", "a09b", "a", "10", "9", "09", "x (1) (10)",
                                   "x (1) (9)"};
    std::sort(names.begin(), names.end(), nameComesBefore);
    const std::vector<std::string> sorted = names;
    // The names all differ, so the comparison must agree with the positions exactly, and a name
    // never comes before itself.
    for (std::size_t a = 0; a < sorted.size(); ++a)
        for (std::size_t b = 0; b < sorted.size(); ++b) {
            EXPECT_EQ(nameComesBefore(sorted[a], sorted[b]), a < b) << sorted[a] << " and " << sorted[b];
        }
    std::reverse(names.begin(), names.end());
    std::sort(names.begin(), names.end(), nameComesBefore);
    EXPECT_EQ(names, sorted);
    // Three names starting with a digit and four starting with "a" come first, so the boxes begin
    // at 7. "box 3" falls just behind this slice, because '(' is a smaller byte than '3'.
    const std::vector<std::string> boxes(sorted.begin() + 7, sorted.begin() + 14);
    EXPECT_EQ(boxes,
              (std::vector<std::string>{"box", "box (01)", "box (1)", "box (2)", "box (2) b", "box (10)", "box (10) a"}));
}

} // namespace
} // namespace tarn::test
