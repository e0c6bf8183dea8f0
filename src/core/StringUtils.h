#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

// String and file-name helpers over narrow strings, byte by byte with the C library's character
// classes. They hold no state and are reentrant.
namespace tarn {

// Splitting ----------------------------------------------------------------------------------

// skipEmpty false: the pieces a line reader with the separator as line end produces (empty pieces
// kept, nothing after a final separator). skipEmpty true: runs of separators count as one and a
// trailing run yields nothing, but a leading separator still yields one empty first piece.
// An empty text gives no piece either way.
std::vector<std::string> split(const std::string& text, char separator, bool skipEmpty = false);
// Cut at the first separator: (before, after); without one (text, "").
std::pair<std::string, std::string> splitPath(const std::string& text, char separator);
// Cut at the last separator: (before, after); without one ("", text).
std::pair<std::string, std::string> splitPathBack(const std::string& text, char separator);
// The text before the first "."; empty when there is none.
std::string firstPart(const std::string& text);
// The text after the last "."; empty when there is none.
std::string lastPart(const std::string& text);

// File names ---------------------------------------------------------------------------------

// Extension (dot included) and stem of the last "/"-separated component, by the rules of
// std::filesystem::path: no extension for "", ".", ".." or a name whose only dot leads.
std::string filenameExtension(const std::string& path);
std::wstring filenameExtension(const std::wstring& path);
std::string filenameWithoutExtension(const std::string& path);
std::wstring filenameWithoutExtension(const std::wstring& path);
// From the last "." of the whole text, dot included; std::out_of_range without a ".".
std::string getExtension(const std::string& path);
// The text after the last "." of the whole text; the whole text without a ".".
std::string getExtensionName(const std::string& path);
// The text after the last "/" or "\\"; the whole text without either.
std::string getFilename(const std::string& path);
// The file name (as getFilename) without the part from its last ".".
std::string getFilenameWE(const std::string& path);

// Searching and comparing --------------------------------------------------------------------

bool contains(const std::string& text, const std::string& part);

template <typename String>
bool starts_with(const String& text, const std::type_identity_t<String>& prefix)
{
    return prefix.size() <= text.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// Case-insensitive equality of C strings (a null pointer equals only another null pointer).
bool equali(const char* a, const char* b);
// The same over at most count characters (at least one), stopping where the first string ends.
bool equali(const char* a, const char* b, std::size_t count);
bool equali(const std::string& a, const std::string& b);

// Trimming and reducing ----------------------------------------------------------------------

// Removes a UTF-8 byte-order mark (EF BB BF) from the start of the text; true when there was one.
bool stripUtf8ByteOrderMark(std::string& text);

// The text without leading and trailing characters that occur in the set.
std::string trim(const std::string& text, const std::string& set);
// In place: leading, trailing, or both kinds of isspace characters removed.
std::string& left_trim(std::string& text);
std::string& right_trim(std::string& text);
std::string& trim(std::string& text);

// Replace the leading run, the trailing run, or every run of characters of the set by the fill.
// The set is the body of a regular-expression bracket expression ("a-z", "\\s" and "^ " work);
// a set that makes the pattern invalid throws std::regex_error.
std::string reduce_leading(const std::string& text, const std::string& set, const std::string& fill);
std::string reduce_trailing(const std::string& text, const std::string& set, const std::string& fill);
std::string reduce(const std::string& text, const std::string& set, const std::string& fill);
std::string remove_leading_spaces(const std::string& text);
std::string remove_trailing_spaces(const std::string& text);
std::string reduce_spaces(const std::string& text);

// Editing in place ---------------------------------------------------------------------------

// Erases occurrences of the part, searching again from the start after each erasure, so that
// occurrences formed by an erasure go too. An empty part changes nothing.
void erase_all(std::string& text, const std::string& part);
// Replaces the first occurrence (an empty from occurs at the front).
void replace(std::string& text, const std::string& from, const std::string& to);
// Replaces every occurrence left to right, never inside inserted text. An empty from changes
// nothing.
void replace_all(std::string& text, const std::string& from, const std::string& to);

std::string to_upper(const std::string& text);
std::string to_lower(const std::string& text);

// Brackets -----------------------------------------------------------------------------------

// Scans from start for the first group opened at depth 0 and returns the position of its opening
// character and of its matching close, each npos where not found. A stray close before the first
// open shifts the depth of everything after it.
std::pair<std::size_t, std::size_t> find_brackets(std::string_view text, char open, char close,
                                                  std::size_t start = 0);
// The text strictly inside that group; to the end without a matching close; the whole text
// without an opening character.
std::string get_in_brackets(const std::string& text, char open, char close, std::size_t start = 0);

// URLs and numbers ---------------------------------------------------------------------------

// True when the whole text is an http or https URL with a host and a 2 to 6 letter top-level
// domain.
bool isValidUrl(const std::string& text);
// <a href="url">label</a>, nothing escaped.
std::string formattedUrl(const std::string& url, const std::string& label);
// Every character a decimal digit (true for the empty text).
bool is_positive_integer(const std::string& text);
// As is_positive_integer, with an optional leading minus sign followed by at least one character.
bool is_integer(const std::string& text);

// Scrambling ---------------------------------------------------------------------------------

// Each byte exclusive-or'ed with the key byte at the same position modulo the key length; applying
// it twice with one key gives the text back. An empty key leaves the text unchanged (and is
// reported as a failed check).
std::string encryptDecrypt(std::string text, std::string key);

} // namespace tarn
