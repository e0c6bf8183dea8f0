#include <gtest/gtest.h>

#include <string>

#include "LogCapture.h"
#include "core/Version.h"

namespace tarn {
namespace {

const char* const parseError = "Error when setting version from string. [param: ";

TEST(Version, ParsesDottedText)
{
    struct Case {
        std::string text;
        int major, minor, patch, build;
    };
    // Missing parts count as zero and a fifth is dropped. Numbers wrap instead of failing: major
    // keeps 8 bits, so 256 becomes 0, while the others keep 16, so 65537 becomes 1 and -1 becomes
    // 65535.
    const Case cases[] = {
        {"1.2.0.125", 1, 2, 0, 125},
        {"3.7", 3, 7, 0, 0},
        {"1.2.3.4.5", 1, 2, 3, 4},
        {"256.65536.65537.7", 0, 0, 1, 7},
        {" 2.+3.04a.-1", 2, 3, 4, 65535},
    };
    test::LogCapture log;
    for (const auto& c : cases) {
        Version version(c.text);
        EXPECT_TRUE(version.isValid()) << c.text;
        EXPECT_EQ(version.toString(), c.text);
        EXPECT_EQ(version.getMajor(), c.major) << c.text;
        EXPECT_EQ(version.getMinor(), c.minor) << c.text;
        EXPECT_EQ(version.getPatch(), c.patch) << c.text;
        EXPECT_EQ(version.getBuild(), c.build) << c.text;
    }
    EXPECT_EQ(log.count(parseError), 0);
    EXPECT_EQ(Version("1.2.0.125"), Version(1, 2, 0, 125));
    EXPECT_EQ(Version(1, 2, 0, 125).toString(), "1.2.0.125");
    EXPECT_TRUE(Version(0, 0, 0, 0).isValid());
}

TEST(Version, TextsThatDoNotParseGiveInvalidVersionsWithoutThrowing)
{
    const std::string texts[] = {"125", "1.", "", ".1", "1.x", "1.2.99999999999", "a.b.c.d"};
    test::LogCapture log;
    for (const auto& text : texts) {
        Version version(text);
        EXPECT_FALSE(version.isValid()) << text;
        EXPECT_EQ(version, Version(0, 0, 0, 0)) << text;
        EXPECT_TRUE(version.toString().empty()) << text;
    }
    EXPECT_EQ(log.count(parseError), 7);
    // "125", "1." and "" are reported with an empty parameter, so the bracket follows the prefix
    // at once.
    EXPECT_EQ(log.count(parseError + std::string("]")), 3); // the fewer-than-two-parts texts
    EXPECT_EQ(log.count(parseError + std::string("1.x]")), 1);

    Version version(1, 2, 3, 4);
    // The failed read also wipes the earlier 1.2.3.4.
    EXPECT_FALSE(version.fromString("7"));
    EXPECT_EQ(version, Version(0, 0, 0, 0));
    EXPECT_FALSE(Version().isValid());
}

TEST(Version, OrdersNumberByNumber)
{
    // Compared as text, "1.10" would sort before "1.9".
    EXPECT_GT(Version("1.10.0.0"), Version("1.9.9.9"));
    EXPECT_GT(Version("2.0.0.0"), Version(1, 65535, 65535, 65535));
    EXPECT_LT(Version("1.2"), Version("1.2.0.1"));
    EXPECT_LE(Version("1.2"), Version("1.2.0.0"));
    EXPECT_GE(Version("1.02.0.0"), Version("1.2.0.0"));
    EXPECT_EQ(Version("1.02.0.0"), Version("1.2.0.0"));
    EXPECT_NE(Version("1.2.0.1"), Version("1.2.0.0"));
}

} // namespace
} // namespace tarn
