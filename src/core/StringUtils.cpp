/*
 * Free functions on strings: splitting, path parts, comparison, trimming, replacing, letter case,
 * brackets and checks of a text's form. They work on single bytes or code units and know nothing
 * of multi-byte characters. Functions that take a non-const reference edit the caller's string;
 * the others return a new value. The narrow and wide path functions share templates, and the
 * reduce family shares a character set that asks the regex library about each byte value once and
 * finds the runs itself.
 */
#include "core/StringUtils.h"

#include <array>
#include <cctype>
#include <cstring>
// GCC 12 reports a false -Wmaybe-uninitialized inside std::regex's automaton at -O1.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <regex>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#include "core/Assert.h"

namespace tarn {

namespace {

// A plain char may be signed, and a negative value is outside what the character functions of the
// C library accept and no index for a table.
unsigned char stringUtilsByte(char c)
{
    return static_cast<unsigned char>(c);
}

// The last "/"-separated component and the position of its extension (npos when it has none),
// by the rules of std::filesystem::path on POSIX.
template <typename String>
std::pair<String, std::size_t> stringUtilsSplitExtension(const String& path)
{
    const auto slash = path.find_last_of(typename String::value_type('/'));
    // A path ending in a slash has an empty last component, and so neither stem nor extension.
    String name = slash == String::npos ? path : path.substr(slash + 1);
    const String dot(1, typename String::value_type('.'));
    if (name.empty() || name == dot || name == dot + dot)
        return {name, String::npos};
    const auto position = name.rfind(dot[0]);
    // A leading dot belongs to the name: ".profile" has no extension, while "a.tar.gz" splits at
    // position 5 into "a.tar" and ".gz".
    if (position == String::npos || position == 0)
        return {name, String::npos};
    return {name, position};
}

// The dot is part of the result.
template <typename String>
String stringUtilsExtension(const String& path)
{
    const auto [name, position] = stringUtilsSplitExtension(path);
    return position == String::npos ? String() : name.substr(position);
}

template <typename String>
String stringUtilsStem(const String& path)
{
    const auto [name, position] = stringUtilsSplitExtension(path);
    // With npos as the length substr returns the whole name, so a name without an extension needs
    // no case of its own.
    return name.substr(0, position);
}

// Membership of bytes in a regular-expression bracket expression, asked of the regex library one
// byte value at a time. Runs are then found by hand: matching "[set]+" with std::regex recurses
// once per character and overflows the stack on long runs.
class StringUtilsCharSet {
public:
    // set is the inside of a bracket expression, not a plain list of characters: "a-z" is a range,
    // and a literal backslash or closing bracket has to be escaped. Text the regex library rejects
    // raises std::regex_error.
    StringUtilsCharSet(const std::string& set, const std::string& pattern)
        : mSingle("[" + set + "]")
    {
        // The pattern the caller stands for must be valid too; an invalid set throws here.
        static_cast<void>(std::regex(pattern));
    }

    bool contains(char c)
    {
        // Each answer is remembered, so a long text costs at most 256 regex matches.
        auto& known = mKnown[stringUtilsByte(c)];
        if (known == Unknown)
            known = std::regex_match(std::string(1, c), mSingle) ? Member : NotMember;
        return known == Member;
    }

private:
    // Unknown has to stay the zero value, because mKnown starts out zero-filled.
    enum State : unsigned char { Unknown, Member, NotMember };
    std::regex mSingle;
    std::array<State, 256> mKnown{};
};

bool stringUtilsIsWordChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool stringUtilsIsUrlPathChar(char c)
{
    // strchr also finds the terminating zero of its list, so a zero byte would count as a member
    // without the first test.
    return stringUtilsIsWordChar(c) || (c != '\0' && std::strchr("-@:%.+~#?&/=", c) != nullptr);
}

} // namespace

// Cuts the text at each separator. "a,,b" gives "a", "" and "b", or "a" and "b" with skipEmpty,
// which passes over the further separators after a piece. An empty text gives no pieces, and a
// separator at the very end adds no empty one.
std::vector<std::string> split(const std::string& text, char separator, bool skipEmpty)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start < text.size()) {
        // Without a further separator the piece runs to the end of the text, and start then lies
        // past it, which ends the loop.
        const auto end = std::min(text.find(separator, start), text.size());
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
        if (skipEmpty) {
            while (start < text.size() && text[start] == separator)
                ++start;
        }
    }
    return pieces;
}

// Cuts at the first separator: "a.b.c" becomes "a" and "b.c". Without a separator the whole text
// is the first part.
std::pair<std::string, std::string> splitPath(const std::string& text, char separator)
{
    const auto position = text.find(separator);
    if (position == std::string::npos)
        return {text, std::string()};
    return {text.substr(0, position), text.substr(position + 1)};
}

// Cuts at the last separator: "a.b.c" becomes "a.b" and "c". Without a separator the whole text is
// the second part, the reverse of splitPath.
std::pair<std::string, std::string> splitPathBack(const std::string& text, char separator)
{
    const auto position = text.rfind(separator);
    if (position == std::string::npos)
        return {std::string(), text};
    return {text.substr(0, position), text.substr(position + 1)};
}

// A text without a dot gives an empty string here and in lastPart, where splitPath and
// splitPathBack would return the whole text in one of their halves.
std::string firstPart(const std::string& text)
{
    const auto position = text.find('.');
    return position == std::string::npos ? std::string() : text.substr(0, position);
}

std::string lastPart(const std::string& text)
{
    const auto position = text.rfind('.');
    return position == std::string::npos ? std::string() : text.substr(position + 1);
}

std::string filenameExtension(const std::string& path)
{
    return stringUtilsExtension(path);
}

std::wstring filenameExtension(const std::wstring& path)
{
    return stringUtilsExtension(path);
}

std::string filenameWithoutExtension(const std::string& path)
{
    return stringUtilsStem(path);
}

std::wstring filenameWithoutExtension(const std::wstring& path)
{
    return stringUtilsStem(path);
}

std::string getExtension(const std::string& path)
{
    return path.substr(path.rfind('.'));
}

// The result lacks the dot, and a path without a dot comes back whole rather than empty.
std::string getExtensionName(const std::string& path)
{
    const auto position = path.rfind('.');
    return position == std::string::npos ? path : path.substr(position + 1);
}

// Takes both slashes as separators, unlike the filenameExtension functions, which know only "/".
std::string getFilename(const std::string& path)
{
    const auto position = path.find_last_of("/\\");
    return position == std::string::npos ? path : path.substr(position + 1);
}

std::string getFilenameWE(const std::string& path)
{
    const auto separator = path.find_last_of("/\\");
    const std::size_t start = separator == std::string::npos ? 0 : separator + 1;
    const auto dot = path.rfind('.');
    // A dot in front of the file name belongs to a directory: in "a.b/c" the dot is at 1 and the
    // name starts at 4, so the result is "c". A name that starts with its only dot gives an empty
    // string here, unlike filenameWithoutExtension.
    if (dot != std::string::npos && dot >= start)
        return path.substr(start, dot - start);
    return path.substr(start);
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Compares without regard to case. Two null pointers are equal, and a null pointer differs from
// every text, even an empty one.
bool equali(const char* a, const char* b)
{
    if (a == b)
        return true;
    if (!a || !b)
        return false;
    // If b is shorter, its terminating zero differs from the character in a, so the loop returns
    // before reading past b.
    for (; *a; ++a, ++b) {
        if (std::tolower(stringUtilsByte(*a)) != std::tolower(stringUtilsByte(*b)))
            return false;
    }
    return *b == '\0';
}

bool equali(const char* a, const char* b, std::size_t count)
{
    if (a == b)
        return true;
    if (!a || !b)
        return false;
    std::size_t i = 0;
    do {
        if (std::tolower(stringUtilsByte(a[i])) != std::tolower(stringUtilsByte(b[i])))
            return false;
        // Both texts end here, so count may be larger than their lengths.
        if (a[i] == '\0')
            return true;
        ++i;
    } while (i < count);
    return true;
}

// Goes through C strings, so the comparison ends at the first zero byte inside a text.
bool equali(const std::string& a, const std::string& b)
{
    return equali(a.c_str(), b.c_str());
}

// set lists literal characters here, not a bracket expression as in the reduce functions. Trimming
// "x" from "xxabx" finds 2 and 3 as the outer positions and returns the 2 characters "ab".
std::string trim(const std::string& text, const std::string& set)
{
    const auto first = text.find_first_not_of(set);
    if (first == std::string::npos)
        return std::string();
    const auto last = text.find_last_not_of(set);
    return text.substr(first, last - first + 1);
}

std::string& left_trim(std::string& text)
{
    std::size_t count = 0;
    while (count < text.size() && std::isspace(stringUtilsByte(text[count])))
        ++count;
    // The run is counted first and erased at once, so the rest of the text moves only one time.
    text.erase(0, count);
    return text;
}

std::string& right_trim(std::string& text)
{
    std::size_t size = text.size();
    while (size > 0 && std::isspace(stringUtilsByte(text[size - 1])))
        --size;
    text.erase(size);
    return text;
}

std::string& trim(std::string& text)
{
    // The right end goes first, which leaves fewer characters to move when the left end is erased.
    return left_trim(right_trim(text));
}

bool stripUtf8ByteOrderMark(std::string& text)
{
    // compare takes what is there when the text has fewer than three bytes, so short and empty
    // texts simply differ.
    if (text.compare(0, 3, "\xEF\xBB\xBF") != 0)
        return false;
    text.erase(0, 3);
    return true;
}

// Puts one fill in place of the whole run of set members at the front: "  ab" with a blank as set
// and "_" as fill gives "_ab". A text without such a run comes back unchanged, without a fill.
std::string reduce_leading(const std::string& text, const std::string& set, const std::string& fill)
{
    StringUtilsCharSet members(set, "^[" + set + "]+");
    std::size_t end = 0;
    while (end < text.size() && members.contains(text[end]))
        ++end;
    return end == 0 ? text : fill + text.substr(end);
}

// The counterpart for the end of the text: "ab  " becomes "ab_". A text made up only of members
// becomes just the fill.
std::string reduce_trailing(const std::string& text, const std::string& set, const std::string& fill)
{
    StringUtilsCharSet members(set, "[" + set + "]+$");
    std::size_t start = text.size();
    while (start > 0 && members.contains(text[start - 1]))
        --start;
    return start == text.size() ? text : text.substr(0, start) + fill;
}

std::string reduce(const std::string& text, const std::string& set, const std::string& fill)
{
    StringUtilsCharSet members(set, "[" + set + "]+");
    std::string result;
    result.reserve(text.size());
    bool inRun = false;
    for (char c : text) {
        if (members.contains(c)) {
            // The fill is written when a run begins and not again until another character has
            // ended it: "a  b c" becomes "a_b_c" for blanks and "_".
            if (!inRun)
                result += fill;
            inRun = true;
        } else {
            result += c;
            inRun = false;
        }
    }
    return result;
}

// Only blanks are removed; tabs and line breaks stay, unlike with left_trim.
std::string remove_leading_spaces(const std::string& text)
{
    return reduce_leading(text, " ", "");
}

std::string remove_trailing_spaces(const std::string& text)
{
    return reduce_trailing(text, " ", "");
}

std::string reduce_spaces(const std::string& text)
{
    return reduce(text, " ", " ");
}

void erase_all(std::string& text, const std::string& part)
{
    // An empty part is found at position 0 again and again, so the loop would never end.
    if (part.empty())
        return;
    // Each search starts from the front because an erasure can join a new occurrence: erasing "ab"
    // from "aabb" leaves "ab", which is then erased as well.
    for (auto position = text.find(part); position != std::string::npos; position = text.find(part))
        text.erase(position, part.size());
}

// Changes the first occurrence only; replace_all changes each one.
void replace(std::string& text, const std::string& from, const std::string& to)
{
    const auto position = text.find(from);
    if (position != std::string::npos)
        text.replace(position, from.size(), to);
}

void replace_all(std::string& text, const std::string& from, const std::string& to)
{
    if (from.empty())
        return;
    // The search goes on behind the inserted text, so replacing "a" by "aa" turns "aba" into
    // "aabaa" and ends, although the new text contains the old.
    for (auto position = text.find(from); position != std::string::npos;
         position = text.find(from, position + to.size())) {
        text.replace(position, from.size(), to);
    }
}

std::string to_upper(const std::string& text)
{
    std::string result(text);
    for (char& c : result)
        c = static_cast<char>(std::toupper(stringUtilsByte(c)));
    return result;
}

std::string to_lower(const std::string& text)
{
    std::string result(text);
    for (char& c : result)
        c = static_cast<char>(std::tolower(stringUtilsByte(c)));
    return result;
}

// Finds the outermost pair from start on by counting depth: in "a(b(c)d)e" it returns 1 and 7, not
// the inner pair. The second position is npos when the bracket is not closed, and both are npos
// when there is no opening one.
std::pair<std::size_t, std::size_t> find_brackets(std::string_view text, char open, char close,
                                                  std::size_t start)
{
    long long depth = 0;
    std::size_t opening = std::string::npos;
    for (std::size_t i = start; i < text.size(); ++i) {
        if (text[i] == open) {
            if (depth == 0)
                opening = i;
            ++depth;
        } else if (text[i] == close) {
            if (depth == 1)
                return {opening, i};
            --depth;
        }
    }
    return {opening, std::string::npos};
}

// Returns what lies inside the outermost pair: "f(x(y))" gives "x(y)". An unclosed bracket gives
// the rest of the text, "f(x" thus "x", and a text without brackets comes back whole.
std::string get_in_brackets(const std::string& text, char open, char close, std::size_t start)
{
    const auto [opening, closing] = find_brackets(text, open, close, start);
    if (opening == std::string::npos)
        return text;
    if (closing == std::string::npos)
        return text.substr(opening + 1);
    return text.substr(opening + 1, closing - opening - 1);
}

bool isValidUrl(const std::string& text)
{
    // The whole text must match
    //   ((http|https)://)(www.)?[a-zA-Z0-9@:%._\+~#?&//=]{2,256}\.[a-z]{2,6}\b([-a-zA-Z0-9@:%._\+~#?&//=]*)
    // The trailing path group is checked by hand, and the regex library only matches the bounded
    // head in front of it (at most 275 characters): a whole-text match recurses once per
    // character and overflows the stack on long texts.
    static const std::regex head(R"(((http|https)://)(www.)?[a-zA-Z0-9@:%._\+~#?&//=]{2,256}\.[a-z]{2,6})");
    constexpr std::size_t longestHead = 8 + 4 + 256 + 1 + 6;

    // From pathStart on the text holds only characters allowed in the trailing path, so a head may
    // end there or later, but not before.
    std::size_t pathStart = text.size();
    while (pathStart > 0 && stringUtilsIsUrlPathChar(text[pathStart - 1]))
        --pathStart;

    const std::size_t lastEnd = std::min(text.size(), longestHead);
    // Starts at 1 or later because the loop looks at the character before end; an empty text never
    // enters it.
    for (std::size_t end = std::max<std::size_t>(pathStart, 1); end <= lastEnd; ++end) {
        // The head ends in a top-level domain of 2 to 6 lower-case letters after a "." and, for
        // the word boundary, is followed by the end or a character that is not a word character.
        if (text[end - 1] < 'a' || text[end - 1] > 'z')
            continue;
        if (end < text.size() && stringUtilsIsWordChar(text[end]))
            continue;
        if (std::regex_match(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(end), head))
            return true;
    }
    return false;
}

std::string formattedUrl(const std::string& url, const std::string& label)
{
    return "<a href=\"" + url + "\">" + label + "</a>";
}

// Tests for digits only: zero passes, a sign does not, and the size of the number is not checked,
// so the text may still be too long for an integer type.
bool is_positive_integer(const std::string& text)
{
    for (char c : text) {
        if (!std::isdigit(stringUtilsByte(c)))
            return false;
    }
    return true;
}

bool is_integer(const std::string& text)
{
    // A lone "-" has to be refused here, because the digit test finds nothing wrong with the empty
    // rest.
    if (!text.empty() && text[0] == '-')
        return text.size() > 1 && is_positive_integer(text.substr(1));
    return is_positive_integer(text);
}

// Combines each byte with the repeating key by exclusive or, so a second call with the same key
// restores the text: "c" with key "a" gives the byte 2, and that with "a" gives "c" again. A byte
// equal to its key byte becomes zero, so the result must be handled by its size, not as a C
// string.
std::string encryptDecrypt(std::string text, std::string key)
{
    // An empty key would make the remainder below a division by zero; the text is returned
    // unchanged instead.
    if (!TARN_ASSERT(!key.empty(), "encryptDecrypt needs a key"))
        return text;
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char>(text[i] ^ key[i % key.size()]);
    return text;
}

} // namespace tarn
