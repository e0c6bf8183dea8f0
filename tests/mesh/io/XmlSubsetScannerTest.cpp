#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "mesh/io/XmlSubsetScanner.h"

namespace tarn {
namespace {

// Writes every event as text: "<name a=v>" and "</name>".
class EventLog : public XmlSubsetHandler {
public:
    bool startElement(std::string_view name, const XmlSubsetAttribute* attributes, std::size_t count) override
    {
        text += "<" + std::string(name);
        for (std::size_t i = 0; i < count; ++i)
            text += " " + std::string(attributes[i].name) + "=" + std::string(attributes[i].value);
        text += ">";
        return name != "refuse";
    }
    bool endElement(std::string_view name) override
    {
        text += "</" + std::string(name) + ">";
        return true;
    }
    std::string text;
};

// The document scanned in two chunks cut at `cut` (the caller keeps what was not consumed, as a
// reader of a stream does); nullopt when refused.
std::optional<std::string> scanInTwo(std::string_view document, std::size_t cut)
{
    EventLog log;
    XmlSubsetScanner scanner(log);
    const std::size_t used = scanner.scan(document.substr(0, cut), false);
    if (used == XmlSubsetScanner::refused)
        return std::nullopt;
    if (used > cut)
        return "consumed more than it was given";
    if (scanner.scan(document.substr(used), true) == XmlSubsetScanner::refused || !scanner.finished())
        return std::nullopt;
    return log.text;
}

// A chunk may end anywhere (inside a name, a value, the declaration or the byte order mark): the
// events are those of the whole document read at once.
TEST(XmlSubsetScannerTest, ChunksCutAnywhereGiveTheEventsOfTheWhole)
{
    const std::string document = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a x=\"1\" y='a>b'>\r\n"
                                 "\t<b/><c  z = \"\" ></c ></a>\n";
    const std::string expected = "<a x=1 y=a>b><b></b><c z=></c></a>";
    for (std::size_t cut = 0; cut <= document.size(); ++cut)
        EXPECT_EQ(scanInTwo(document, cut), expected) << "cut at " << cut;
}

// Runs of whitespace, name and value characters of every length up to 40, with every byte value
// at every place in them, and chunks cut inside them: a run ends exactly where its first byte
// outside the run's class stands, wherever that falls against 16-byte blocks and the chunk's end.
TEST(XmlSubsetScannerTest, RunsEndAtTheirFirstByteOfAnotherClass)
{
    const auto isSpace = [](unsigned char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; };
    const auto isName = [](unsigned char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == ':'
               || c == '-' || c == '.';
    };
    const auto isValue = [](unsigned char c) { return c >= 0x20 && c < 0x7F && c != '<' && c != '&' && c != '"'; };
    struct Document {
        std::string text;
        std::optional<std::string> events;
    };
    int checked = 0;
    for (int byte = 0; byte < 256; ++byte) {
        const std::string b(1, static_cast<char>(byte));
        for (std::size_t before = 0; before <= 40; before += 1) {
            const std::size_t after = 3 + before % 17;
            const std::string value = std::string(before, 'v') + b + std::string(after, 'v');
            const std::string name = "a" + std::string(before, 'n') + b + std::string(after, 'n');
            const std::string space = std::string(before, '\t') + b + std::string(after, ' ');
            const Document documents[] = {
                {"<e x=\"" + value + "\"/>",
                 isValue(static_cast<unsigned char>(byte)) ? std::optional("<e x=" + value + "></e>") : std::nullopt},
                {"<e " + name + "=\"1\"/>",
                 isName(static_cast<unsigned char>(byte)) ? std::optional("<e " + name + "=1></e>") : std::nullopt},
                {"<e>" + space + "</e>",
                 isSpace(static_cast<unsigned char>(byte)) ? std::optional<std::string>("<e></e>") : std::nullopt},
            };
            for (const Document& document : documents) {
                for (const std::size_t cut : {document.text.size(), before + 2, before + 6, before + 9}) {
                    ASSERT_EQ(scanInTwo(document.text, std::min(cut, document.text.size())), document.events)
                        << "byte " << byte << " after " << before << " cut at " << cut << ": " << document.text;
                    ++checked;
                }
            }
        }
    }
    EXPECT_EQ(checked, 256 * 41 * 3 * 4);
}

TEST(XmlSubsetScannerTest, WhatIsOutsideTheSubsetIsRefused)
{
    const char* const refusedDocuments[] = {
        "",                                     // no root element
        "<a>",                                  // left open
        "<a></b>",                              // end tag not matching
        "<a/><b/>",                             // two roots
        "<a/>text",                             // text after the root
        "<a>text</a>",                          // text inside
        "<!-- c --><a/>",                       // comment
        "<!DOCTYPE a><a/>",                     // document type
        "<a><![CDATA[x]]></a>",                 // CDATA
        "<a/><?pi?>",                           // processing instruction after the start
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>", // another encoding
        "<?xml version=\"1.0\" other=\"1\"?><a/>",             // unknown declaration
        "<a x=\"&amp;\"/>",                     // reference
        "<a x=\"<\"/>",                         // markup in a value
        "<a x=\"\xC3\xA9\"/>",                  // outside ASCII
        "<a x=\"\t\"/>",                        // control character in a value
        "<a x=\"1\"x=\"2\"/>",                  // no space between attributes
        "<a x=\"1\" x=\"2\"/>",                 // repeated attribute
        "<a x/>",                               // attribute without value
        "<a x=1/>",                             // value without quotes
        "<a x=\"1/>",                           // value not closed
        "<1a/>",                                // not a name
        "<a / >",                               // broken empty-element tag
        "<refuse/>",                            // the handler's refusal
    };
    for (const char* document : refusedDocuments) {
        EventLog log;
        XmlSubsetScanner scanner(log);
        EXPECT_EQ(scanner.scan(document, true), XmlSubsetScanner::refused) << document;
    }
}

TEST(XmlSubsetScannerTest, DepthAndAttributeCountAreBounded)
{
    std::string deep;
    for (std::size_t i = 0; i <= XmlSubsetScanner::maxDepth; ++i)
        deep += "<a>";
    std::string many = "<a";
    for (std::size_t i = 0; i <= XmlSubsetScanner::maxAttributes; ++i)
        many += " x" + std::to_string(i) + "=\"\"";
    many += "/>";
    for (const std::string& document : {deep, many}) {
        EventLog log;
        XmlSubsetScanner scanner(log);
        EXPECT_EQ(scanner.scan(document, false), XmlSubsetScanner::refused) << document;
    }
}

} // namespace
} // namespace tarn
