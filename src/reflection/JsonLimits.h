#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

// Bounds on JSON that comes from outside (settings archives and packs, projects, imported
// profiles). The JSON library parses without recursion, but copying, comparing and writing a value
// recurse once per level of nesting: a small file nested tens of thousands of levels deep would end
// the program on its first copy. Such documents are refused before they are parsed, and messages
// about a rejected value quote only the beginning of its text.
namespace tarn {

// How deep the arrays and objects of a document may nest: several times the depth of any document
// the program writes (a strategy with overrides, bindings and constant parameter sets stays below
// 40 levels).
inline constexpr std::size_t MaxJsonDepth = 256;

// The deepest nesting of arrays and objects in the text, counted outside strings; counting stops
// once it passes limit (the result is then limit + 1). Text that is not JSON is counted as far as
// it goes.
std::size_t jsonNestingDepth(std::string_view text, std::size_t limit = MaxJsonDepth);

// Parses a whole document (a leading UTF-8 byte-order mark is skipped). A document nested deeper
// than maxDepth is refused with the JSON library's parse error (id 101) before anything is parsed;
// malformed text throws the library's own parse errors.
nlohmann::json parseJsonDocument(std::string_view text, std::size_t maxDepth = MaxJsonDepth);

// The beginning of the value's compact text, at most about maxChars characters, with "..." where
// it was cut. Never walks more of the value than it prints, so any depth is safe.
std::string jsonExcerpt(const nlohmann::json& value, std::size_t maxChars = 80);

} // namespace tarn
