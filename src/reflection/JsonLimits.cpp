#include "reflection/JsonLimits.h"

#include <cstddef>
#include <iterator>
#include <vector>

#include <nlohmann/json.hpp>

namespace tarn {

namespace {

// The text's characters for the JSON library's parser. A type of this file's own gives the parser
// an instantiation of its own, compiled with this library's options: with the plain character
// pointer the linker may keep the copy of any other object that parses from one (an unoptimised
// test's, in the sanitizer build).
struct DocumentCharacter {
    using iterator_category = std::forward_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    const char* at = nullptr;

    reference operator*() const { return *at; }
    DocumentCharacter& operator++()
    {
        ++at;
        return *this;
    }
    DocumentCharacter operator++(int)
    {
        DocumentCharacter before = *this;
        ++at;
        return before;
    }
    bool operator==(const DocumentCharacter& other) const = default;
};

struct Nesting {
    std::size_t deepest = 0;
    // The byte at which the nesting passed the limit; 0 when it did not.
    std::size_t passedAt = 0;
};

Nesting measureNesting(std::string_view text, std::size_t limit)
{
    Nesting nesting;
    std::size_t depth = 0;
    bool inString = false;
    bool escaped = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
        case '"':
            inString = true;
            break;
        case '[':
        case '{':
            if (++depth > nesting.deepest) {
                nesting.deepest = depth;
                if (depth > limit) {
                    nesting.passedAt = i + 1;
                    return nesting;
                }
            }
            break;
        case ']':
        case '}':
            if (depth > 0)
                --depth;
            break;
        default:
            break;
        }
    }
    return nesting;
}

// Drops the bytes of a UTF-8 sequence that the cut left incomplete.
void cutToCharacter(std::string& text, std::size_t size)
{
    if (text.size() <= size)
        return;
    // Back over continuation bytes to the start of the sequence the cut falls into.
    std::size_t end = size;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    text.resize(end);
}

std::string scalarText(const nlohmann::json& value, std::size_t maxChars)
{
    if (value.is_string()) {
        const std::string& held = value.get_ref<const std::string&>();
        if (held.size() > maxChars) {
            std::string start = held.substr(0, maxChars + 4);
            return nlohmann::json(std::move(start)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        }
    }
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace

std::size_t jsonNestingDepth(std::string_view text, std::size_t limit)
{
    return measureNesting(text, limit).deepest;
}

nlohmann::json parseJsonDocument(std::string_view text, std::size_t maxDepth)
{
    const Nesting nesting = measureNesting(text, maxDepth);
    if (nesting.passedAt != 0)
        throw nlohmann::json::parse_error::create(
            101, nesting.passedAt, "the document nests deeper than " + std::to_string(maxDepth) + " levels", nullptr);
    return nlohmann::json::parse(DocumentCharacter{text.data()}, DocumentCharacter{text.data() + text.size()});
}

std::string jsonExcerpt(const nlohmann::json& value, std::size_t maxChars)
{
    struct Frame {
        const nlohmann::json* container;
        nlohmann::json::const_iterator next;
        bool first = true;
    };
    std::string out;
    std::vector<Frame> open;
    const auto enter = [&](const nlohmann::json& element) {
        if (element.is_object() || element.is_array()) {
            out += element.is_object() ? '{' : '[';
            open.push_back(Frame{&element, element.begin()});
        } else {
            out += scalarText(element, maxChars);
        }
    };
    enter(value);
    while (!open.empty() && out.size() <= maxChars) {
        Frame& frame = open.back();
        if (frame.next == frame.container->end()) {
            out += frame.container->is_object() ? '}' : ']';
            open.pop_back();
            continue;
        }
        if (!frame.first)
            out += ',';
        frame.first = false;
        if (frame.container->is_object())
            out += scalarText(nlohmann::json(frame.next.key()), maxChars) + ':';
        const nlohmann::json& element = *frame.next;
        ++frame.next;
        enter(element);
    }
    if (out.size() > maxChars || !open.empty()) {
        cutToCharacter(out, maxChars);
        out += "...";
    }
    return out;
}

} // namespace tarn
