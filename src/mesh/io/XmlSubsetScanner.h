#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tarn {

// One attribute of a start tag: its qualified name and its value exactly as written (values with
// references are refused, so nothing needs decoding).
struct XmlSubsetAttribute {
    std::string_view name;
    std::string_view value;
};

// Whether two names are the same, compared in place: element and attribute names are a few
// letters long, and a general memory compare costs more than the letters.
inline bool sameXmlName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

// Receives the elements the scanner reads. The views are valid during the call only. Returning
// false refuses the document.
class XmlSubsetHandler {
public:
    virtual ~XmlSubsetHandler() = default;
    virtual bool startElement(std::string_view name, const XmlSubsetAttribute* attributes, std::size_t count) = 0;
    virtual bool endElement(std::string_view name) = 0;
};

// A strict reader of the plain XML that machine-written documents use: UTF-8 (an optional byte
// order mark and XML declaration), elements with attributes in single or double quotes, and
// whitespace between elements. Everything else is refused rather than interpreted: comments,
// processing instructions after the start, DOCTYPE, CDATA, character or entity references,
// non-whitespace text, bytes outside printable ASCII in names and values, more than
// maxAttributes attributes or maxDepth open elements. A refusal is the caller's cue to read the
// document with a full parser, so that every document this scanner accepts reads the same through
// both. The text arrives in chunks: scan takes whatever has arrived and says how much of it formed
// whole tokens; the caller keeps the rest and hands it over again with what follows.
class XmlSubsetScanner {
public:
    static constexpr std::size_t refused = static_cast<std::size_t>(-1);
    static constexpr std::size_t maxAttributes = 16;
    static constexpr std::size_t maxDepth = 32;

    explicit XmlSubsetScanner(XmlSubsetHandler& handler) : mHandler(handler) {}

    // Reads the whole tokens at the front of text and returns how many bytes they took, or
    // `refused`. With last, text is the end of the document: a token cut off there, an element
    // left open or no root element at all refuses it.
    std::size_t scan(std::string_view text, bool last);

    // The root element has been closed.
    bool finished() const { return mPhase == Phase::after; }

private:
    enum class Phase { start, prolog, inside, after };
    enum class Token { complete, incomplete, refused };

    Token tag(const char*& at, const char* end);
    Token declaration(const char*& at, const char* end);
    Token endTag(const char*& at, const char* end);

    XmlSubsetHandler& mHandler;
    Phase mPhase = Phase::start;
    std::vector<std::string> mOpen;
    std::array<XmlSubsetAttribute, maxAttributes> mAttributes{};
};

} // namespace tarn
