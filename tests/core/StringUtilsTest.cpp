/*
 * Checks the text helpers by comparing their results with fixed values. Larger groups use tables:
 * a row holds an input and its expected results, and the loop prints the input on a mismatch, so a
 * new case is a new row. URL checking is instead compared with a regular expression that serves as
 * the reference. The tests share no state and can run in any order. Much of their weight lies on
 * odd input: empty text, missing separators, unbalanced brackets and very long runs.
 */
#include <gtest/gtest.h>

// GCC 12 reports a false -Wmaybe-uninitialized inside std::regex's automaton at -O1.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <regex>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#include <string>
#include <vector>

#include "core/StringUtils.h"

namespace tarn {
namespace {

using Pieces = std::vector<std::string>;

TEST(StringUtils, SplitKeepsOrSkipsEmptyPieces)
{
    struct Case {
        std::string text;
        Pieces keep;
        Pieces skip;
    };
    // A separator at the very end adds no empty piece: "a,,b," gives three pieces, not four.
    // Skipping still keeps an empty first piece, so ",,a,,b,," becomes "", "a", "b" while the
    // empties further on are dropped.
    const Case cases[] = {
        {"a,,b,", {"a", "", "b"}, {"a", "b"}},
        {"", {}, {}},
        {",", {""}, {""}},
        {",a", {"", "a"}, {"", "a"}},
        {",,a,,b,,", {"", "", "a", "", "b", ""}, {"", "a", "b"}},
        {"abc", {"abc"}, {"abc"}},
        {"1.2.0.125", {"1", "2", "0", "125"}, {"1", "2", "0", "125"}},
    };
    for (const auto& c : cases) {
        const char separator = c.text.find('.') != std::string::npos ? '.' : ',';
        EXPECT_EQ(split(c.text, separator, false), c.keep) << c.text;
        EXPECT_EQ(split(c.text, separator, true), c.skip) << c.text;
    }
}

TEST(StringUtils, SplitPathCutsAtFirstOrLastSeparator)
{
    using Pair = std::pair<std::string, std::string>;
    EXPECT_EQ(splitPath("a.b.c", '.'), Pair("a", "b.c"));
    EXPECT_EQ(splitPathBack("a.b.c", '.'), Pair("a.b", "c"));
    // Without a separator the whole text goes to the first half when cutting from the front and to
    // the second half when cutting from the back.
    EXPECT_EQ(splitPath("abc", '.'), Pair("abc", ""));
    EXPECT_EQ(splitPathBack("abc", '.'), Pair("", "abc"));
    EXPECT_EQ(firstPart("a.b.c"), "a");
    EXPECT_EQ(lastPart("a.b.c"), "c");
    // firstPart and lastPart do not share that fallback: a text without a dot gives an empty
    // result from both.
    EXPECT_EQ(firstPart("abc"), "");
    EXPECT_EQ(lastPart("abc"), "");
}

TEST(StringUtils, FileNameParts)
{
    struct Case {
        std::string path;
        std::string extension; // filenameExtension
        std::string stem;      // filenameWithoutExtension
        std::string nameWE;    // getFilenameWE
    };
    // A dot in a directory name starts no extension, and neither does the leading dot of a file
    // name, so ".hidden" is all stem. getFilenameWE is blunter and cuts the name at its last dot
    // wherever that stands: ".hidden" leaves "" and ".." leaves ".".
    const Case cases[] = {
        {"/home/user.d/model.stl", ".stl", "model", "model"},
        {"dir.v2/archive.tar.gz", ".gz", "archive.tar", "archive.tar"},
        {"/x/.hidden", "", ".hidden", ""},
        {"name.", ".", "name", "name"},
        {"dir.d/noext", "", "noext", "noext"},
        {"dir/..", "", "..", "."},
        {"dir/", "", "", ""},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(filenameExtension(c.path), c.extension) << c.path;
        EXPECT_EQ(filenameWithoutExtension(c.path), c.stem) << c.path;
        EXPECT_EQ(getFilenameWE(c.path), c.nameWE) << c.path;
        const std::wstring wide(c.path.begin(), c.path.end());
        EXPECT_EQ(filenameExtension(wide), std::wstring(c.extension.begin(), c.extension.end())) << c.path;
        EXPECT_EQ(filenameWithoutExtension(wide), std::wstring(c.stem.begin(), c.stem.end())) << c.path;
    }
    EXPECT_EQ(getFilenameWE("C:\\models\\part.v1.obj"), "part.v1");
    EXPECT_EQ(getFilename("C:\\models/part.obj"), "part.obj");
    EXPECT_EQ(getFilename("part.obj"), "part.obj");
    EXPECT_EQ(getExtension("a.b/file.3mf"), ".3mf");
    // A missing extension gets three different answers: filenameExtension returns "", getExtension
    // throws, and getExtensionName hands back the whole name.
    EXPECT_THROW(getExtension("noext"), std::out_of_range);
    EXPECT_EQ(getExtensionName("file.STL"), "STL");
    EXPECT_EQ(getExtensionName("noext"), "noext");
}

TEST(StringUtils, ComparisonAndSearch)
{
    EXPECT_TRUE(contains("abc", ""));
    EXPECT_TRUE(contains("abc", "bc"));
    EXPECT_FALSE(contains("abc", "BC"));
    EXPECT_TRUE(starts_with(std::string("abc"), ""));
    EXPECT_TRUE(starts_with(std::string("abc"), "ab"));
    EXPECT_FALSE(starts_with(std::string("ab"), "abc"));
    EXPECT_FALSE(starts_with(std::string("abc"), "B"));

    EXPECT_TRUE(equali("SOLID ", "solid ", 6));
    EXPECT_TRUE(equali("FACET normal", "facet", 5));
    // "solid" has five characters, so the sixth place holds its terminator, which does not match
    // the space.
    EXPECT_FALSE(equali("solid", "solid ", 6));
    EXPECT_TRUE(equali("x", "xyz", 0)); // at least one character is compared
    EXPECT_FALSE(equali("a", "b", 0));
    EXPECT_TRUE(equali("", ""));
    EXPECT_TRUE(equali("MiXeD", "mixed"));
    EXPECT_FALSE(equali("abc", "ab"));
    EXPECT_FALSE(equali("ab", "abc"));
    EXPECT_FALSE(equali(nullptr, "a"));
    const char* same = "Same";
    EXPECT_TRUE(equali(same, same));
    EXPECT_TRUE(equali(std::string("A\xC4"), std::string("a\xC4")));
}

TEST(StringUtils, TrimAndReduce)
{
    EXPECT_EQ(trim("  ", " "), "");
    // The second argument is a set of characters, not a word: x and y go from both ends in
    // whatever order they come.
    EXPECT_EQ(trim("xxabxyx", "xy"), "ab");
    EXPECT_EQ(trim(" a ", ""), " a ");
    std::string text = " \t a b \n";
    EXPECT_EQ(trim(text), "a b");
    EXPECT_EQ(text, "a b");
    std::string left = "  a ";
    EXPECT_EQ(left_trim(left), "a ");
    std::string right = "  a \t";
    EXPECT_EQ(right_trim(right), "  a");

    EXPECT_EQ(reduce_spaces("  a   b c  "), " a b c ");
    EXPECT_EQ(remove_leading_spaces("  \ta  "), "\ta  ");
    EXPECT_EQ(remove_trailing_spaces("  a\t  "), "  a\t");
    EXPECT_EQ(reduce_leading("//beds/x.json", "/", ""), "beds/x.json");
    EXPECT_EQ(reduce_trailing("dir//", "/", ""), "dir");
    // The second argument is the inside of a character class: "0-9" is a range and "\\s" means
    // whitespace. A run is replaced as a whole, so "22" gives one "#".
    EXPECT_EQ(reduce("a1b22c", "0-9", "#"), "a#b#c");
    EXPECT_EQ(reduce("a \t b", "\\s", "_"), "a_b");
    EXPECT_EQ(reduce_leading("abc", "x", "-"), "abc");
    EXPECT_THROW(reduce("abc", "a\\", ""), std::regex_error);

    // Long runs must not exhaust the stack.
    const std::string longRun = "a" + std::string(200000, ' ') + "b";
    EXPECT_EQ(reduce_spaces(longRun), "a b");
    EXPECT_EQ(remove_leading_spaces(longRun.substr(1)), std::string(1, 'b'));
}

TEST(StringUtils, EditingInPlace)
{
    std::string text = "aabb";
    // Removing the inner "ab" of "aabb" joins a new "ab", which must go too; a single pass would
    // leave it behind.
    erase_all(text, "ab");
    EXPECT_EQ(text, "");
    text = "abc";
    erase_all(text, "");
    EXPECT_EQ(text, "abc");

    text = "a-a-a";
    replace(text, "a", "b");
    EXPECT_EQ(text, "b-a-a");
    // An empty search text is found at position 0, so replace inserts at the front, whereas
    // replace_all below leaves the text alone.
    replace(text, "", ">");
    EXPECT_EQ(text, ">b-a-a");
    replace(text, "z", "y");
    EXPECT_EQ(text, ">b-a-a");

    text = "x.x.x";
    // The replacement contains the search text, so the search must go on behind what it inserted
    // or it would never finish.
    replace_all(text, "x", "xx");
    EXPECT_EQ(text, "xx.xx.xx");
    replace_all(text, "", "y");
    EXPECT_EQ(text, "xx.xx.xx");
    text = "$A$ and $A$";
    replace_all(text, "$A$", "file:///");
    EXPECT_EQ(text, "file:/// and file:///");

    EXPECT_EQ(to_upper("aBc1\xE4"), "ABC1\xE4");
    EXPECT_EQ(to_lower("AbC1"), "abc1");
}

TEST(StringUtils, Brackets)
{
    using Positions = std::pair<std::size_t, std::size_t>;
    const auto npos = std::string::npos;
    EXPECT_EQ(find_brackets("a[b[1]].c", '[', ']', 0), Positions(1, 6));
    EXPECT_EQ(find_brackets("a[b", '[', ']', 0), Positions(1, npos));
    EXPECT_EQ(find_brackets("abc", '[', ']', 0), Positions(npos, npos));
    EXPECT_EQ(find_brackets("a[1]b[2]", '[', ']', 4), Positions(5, 7));
    EXPECT_EQ(find_brackets("a[1]", '[', ']', 99), Positions(npos, npos));
    // A stray close before the first open shifts the depth: the first group is not closed.
    EXPECT_EQ(find_brackets("]a[b]c]", '[', ']', 0), Positions(npos, npos));
    // The stray close takes the depth to -1, and the bracket at 2 only brings it back to 0. The
    // one at 4 reaches depth 1 and counts as the opening, closed at 6.
    EXPECT_EQ(find_brackets("]x[a[b]c]d]", '[', ']', 0), Positions(4, 6));

    EXPECT_EQ(get_in_brackets("items[Gap.Area]", '[', ']'), "Gap.Area");
    EXPECT_EQ(get_in_brackets("vec<float<int>>", '<', '>'), "float<int>");
    EXPECT_EQ(get_in_brackets("a[open", '[', ']'), "open");
    EXPECT_EQ(get_in_brackets("plain", '[', ']', 3), "plain");
    EXPECT_EQ(get_in_brackets("[]", '[', ']'), "");
}

TEST(StringUtils, UrlsAndNumbers)
{
    const std::regex oracle(R"(((http|https)://)(www.)?[a-zA-Z0-9@:%._\+~#?&//=]{2,256}\.[a-z]{2,6}\b([-a-zA-Z0-9@:%._\+~#?&//=]*))");
    const std::string urls[] = {
        "http://example.com",
        "https://www.example.com/path?q=1&x=a-b",
        "https://example.com/a b",
        "ftp://example.com",
        "http://e.c",
        "http://example.COM",
        "http://example.comm1",
        "http://example.com.",
        "https://a.b.example.org/x/y#frag",
        "http://wwwXexample.com",
        "example.com",
        "http://ex ample.com",
        "http://example.company-x",
        "",
    };
    for (const auto& url : urls)
        EXPECT_EQ(isValidUrl(url), std::regex_match(url, oracle)) << url;
    // These lengths are kept away from the reference expression, since std::regex can recurse per
    // character and run out of stack. The second address fails for want of a dot and an ending.
    EXPECT_TRUE(isValidUrl("https://example.com/" + std::string(300000, 'a')));
    EXPECT_FALSE(isValidUrl("https://" + std::string(300000, 'a')));

    EXPECT_EQ(formattedUrl("http://x.org", "X"), "<a href=\"http://x.org\">X</a>");

    struct Case {
        std::string text;
        bool positive;
        bool integer;
    };
    const Case cases[] = {
        {"", true, true}, {"0123", true, true}, {"-", false, false}, {"-12", false, true},
        {"+12", false, false}, {"1.5", false, false}, {"--1", false, false}, {"12a", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_positive_integer(c.text), c.positive) << c.text;
        EXPECT_EQ(is_integer(c.text), c.integer) << c.text;
    }
}

TEST(StringUtils, EncryptDecryptIsSymmetric)
{
    const std::string key = "a key of many characters, longer than the text";
    // The explicit length keeps the zero byte inside: 4 + 1 + 6 characters. Without it the string
    // would end after "pass".
    const std::string text = std::string("pass\0phrase", 11);
    const auto scrambled = encryptDecrypt(text, key);
    EXPECT_EQ(scrambled.size(), text.size());
    EXPECT_NE(scrambled, text);
    EXPECT_EQ(encryptDecrypt(scrambled, key), text);
    EXPECT_EQ(encryptDecrypt("abcabc", "k"), encryptDecrypt("abc", "k") + encryptDecrypt("abc", "k"));
    EXPECT_EQ(encryptDecrypt("text", ""), "text");
}

} // namespace
} // namespace tarn
