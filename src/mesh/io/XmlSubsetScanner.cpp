#include "mesh/io/XmlSubsetScanner.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace tarn {

namespace {

// Character classes of the subset, one table lookup per character.
enum CharClass : unsigned char {
    spaceClass = 1,     // whitespace between tokens
    nameStartClass = 2, // may start a name
    nameClass = 4,      // may continue a name
    valueClass = 8,     // taken as written in a value: printable ASCII without markup or references
};

constexpr std::array<unsigned char, 256> charClasses = [] {
    std::array<unsigned char, 256> table{};
    for (int c = 0x20; c < 0x7F; ++c)
        table[static_cast<std::size_t>(c)] |= valueClass;
    table['<'] &= static_cast<unsigned char>(~valueClass);
    table['&'] &= static_cast<unsigned char>(~valueClass);
    for (const char c : {' ', '\n', '\t', '\r'})
        table[static_cast<unsigned char>(c)] |= spaceClass;
    for (int c = 'a'; c <= 'z'; ++c)
        table[static_cast<std::size_t>(c)] |= nameStartClass | nameClass;
    for (int c = 'A'; c <= 'Z'; ++c)
        table[static_cast<std::size_t>(c)] |= nameStartClass | nameClass;
    for (const char c : {'_', ':'})
        table[static_cast<unsigned char>(c)] |= nameStartClass | nameClass;
    for (int c = '0'; c <= '9'; ++c)
        table[static_cast<std::size_t>(c)] |= nameClass;
    for (const char c : {'-', '.'})
        table[static_cast<unsigned char>(c)] |= nameClass;
    return table;
}();

bool hasClass(char c, CharClass wanted)
{
    return (charClasses[static_cast<unsigned char>(c)] & wanted) != 0;
}

bool xmlSpace(char c)
{
    return hasClass(c, spaceClass);
}

const char* skipSpace(const char* at, const char* end)
{
    while (at < end && xmlSpace(*at))
        ++at;
    return at;
}

// The name at `at`: empty when none starts there; `at` moves past it. Inlined: it runs for every
// element and attribute of a document.
[[gnu::always_inline]] inline std::string_view scanName(const char*& at, const char* end)
{
    const char* start = at;
    if (at == end || !hasClass(*at, nameStartClass))
        return {};
    ++at;
    while (at < end && hasClass(*at, nameClass))
        ++at;
    return {start, static_cast<std::size_t>(at - start)};
}

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

} // namespace

std::size_t XmlSubsetScanner::scan(std::string_view text, bool last)
{
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* at = begin;
    if (mPhase == Phase::start) {
        // The byte order mark and the declaration are read whole or not at all: until they are,
        // nothing is consumed and the caller hands the same bytes over again with more.
        if (text.size() < 5 && !last)
            return 0;
        constexpr std::string_view bom = "\xEF\xBB\xBF";
        if (text.starts_with(bom))
            at += bom.size();
        if (end - at >= 2 && at[0] == '<' && at[1] == '?') {
            const Token token = declaration(at, end);
            if (token == Token::refused || (token == Token::incomplete && last))
                return refused;
            if (token == Token::incomplete)
                return 0;
        }
        mPhase = Phase::prolog;
    }
    for (;;) {
        at = skipSpace(at, end);
        const char* const tokenStart = at;
        if (at == end)
            return last && mPhase != Phase::after ? refused : static_cast<std::size_t>(at - begin);
        // Text that is not whitespace, or anything after the root element.
        if (*at != '<' || mPhase == Phase::after)
            return refused;
        const Token token = tag(at, end);
        if (token == Token::refused)
            return refused;
        if (token == Token::incomplete)
            return last ? refused : static_cast<std::size_t>(tokenStart - begin);
    }
}

XmlSubsetScanner::Token XmlSubsetScanner::declaration(const char*& at, const char* end)
{
    // <?xml version="1.0" encoding="UTF-8" standalone="yes"?>: only the encoding matters.
    const std::string_view rest(at, static_cast<std::size_t>(end - at));
    const std::size_t close = rest.find("?>");
    if (close == std::string_view::npos)
        return rest.size() > 4096 ? Token::refused : Token::incomplete;
    const std::string_view body = rest.substr(2, close - 2);
    if (body.size() < 4 || body.substr(0, 3) != "xml" || !xmlSpace(body[3]))
        return Token::refused;
    const char* p = body.data() + 3;
    const char* const bodyEnd = body.data() + body.size();
    for (;;) {
        p = skipSpace(p, bodyEnd);
        if (p == bodyEnd)
            break;
        const std::string_view name = scanName(p, bodyEnd);
        p = skipSpace(p, bodyEnd);
        if (name.empty() || p == bodyEnd || *p != '=')
            return Token::refused;
        p = skipSpace(p + 1, bodyEnd);
        if (p == bodyEnd || (*p != '"' && *p != '\''))
            return Token::refused;
        const char* valueEnd = static_cast<const char*>(std::memchr(p + 1, *p, static_cast<std::size_t>(bodyEnd - p - 1)));
        if (valueEnd == nullptr)
            return Token::refused;
        const std::string_view value(p + 1, static_cast<std::size_t>(valueEnd - p - 1));
        if (name == "encoding" && !equalsIgnoringCase(value, "utf-8"))
            return Token::refused;
        if (name != "version" && name != "encoding" && name != "standalone")
            return Token::refused;
        p = valueEnd + 1;
    }
    at += close + 2;
    return Token::complete;
}

XmlSubsetScanner::Token XmlSubsetScanner::endTag(const char*& at, const char* end)
{
    const char* p = at + 2;
    const std::string_view name = scanName(p, end);
    p = skipSpace(p, end);
    if (p == end)
        return Token::incomplete;
    if (name.empty() || *p != '>' || mOpen.empty() || mOpen.back() != name)
        return Token::refused;
    if (!mHandler.endElement(name))
        return Token::refused;
    mOpen.pop_back();
    if (mOpen.empty())
        mPhase = Phase::after;
    at = p + 1;
    return Token::complete;
}

XmlSubsetScanner::Token XmlSubsetScanner::tag(const char*& at, const char* end)
{
    if (end - at < 2)
        return Token::incomplete;
    if (at[1] == '/')
        return endTag(at, end);
    const char* p = at + 1;
    // Comments, declarations, CDATA and processing instructions are outside the subset.
    const std::string_view name = scanName(p, end);
    if (name.empty())
        return p == end ? Token::incomplete : Token::refused;
    std::size_t count = 0;
    bool selfClosing = false;
    for (;;) {
        const char* const beforeSpace = p;
        p = skipSpace(p, end);
        if (p == end)
            return Token::incomplete;
        if (*p == '>') {
            ++p;
            break;
        }
        if (*p == '/') {
            if (p + 1 == end)
                return Token::incomplete;
            if (p[1] != '>')
                return Token::refused;
            p += 2;
            selfClosing = true;
            break;
        }
        // Attributes are separated from the name and from each other by whitespace.
        if (p == beforeSpace || count == maxAttributes)
            return Token::refused;
        const std::string_view attribute = scanName(p, end);
        if (attribute.empty())
            return p == end ? Token::incomplete : Token::refused;
        p = skipSpace(p, end);
        if (p == end)
            return Token::incomplete;
        if (*p != '=')
            return Token::refused;
        p = skipSpace(p + 1, end);
        if (p == end)
            return Token::incomplete;
        const char quote = *p;
        if (quote != '"' && quote != '\'')
            return Token::refused;
        const char* const valueStart = ++p;
        // Values are short (numbers, names): a loop over them beats a search call.
        while (p < end && *p != quote) {
            if (!hasClass(*p, valueClass))
                return Token::refused;
            ++p;
        }
        if (p == end)
            return Token::incomplete;
        const std::string_view value(valueStart, static_cast<std::size_t>(p - valueStart));
        ++p;
        for (std::size_t i = 0; i < count; ++i) {
            if (sameXmlName(mAttributes[i].name, attribute))
                return Token::refused;
        }
        mAttributes[count++] = {attribute, value};
    }
    if (mPhase == Phase::after || (mPhase == Phase::inside && mOpen.empty()))
        return Token::refused;
    if (!selfClosing && mOpen.size() == maxDepth)
        return Token::refused;
    if (!mHandler.startElement(name, mAttributes.data(), count))
        return Token::refused;
    if (selfClosing) {
        if (!mHandler.endElement(name))
            return Token::refused;
        if (mOpen.empty())
            mPhase = Phase::after;
    } else {
        mOpen.emplace_back(name);
        mPhase = Phase::inside;
    }
    at = p;
    return Token::complete;
}

} // namespace tarn
