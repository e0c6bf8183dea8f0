#pragma once

#include <string_view>

#include <nlohmann/json_fwd.hpp>

// The reports of the reflection walks, kept out of line so that the templates stay small.
namespace tarn::detail {

// Thrown as plain std::string objects.
[[noreturn]] void throwNoSubscripterOnRead(std::string_view path);
[[noreturn]] void throwNoSubscripterOnWrite(std::string_view path);
[[noreturn]] void throwNoFurtherProperties(std::string_view path);
[[noreturn]] void throwLeafWrite(const char* typeName);
// std::invalid_argument.
[[noreturn]] void throwLeafRead(std::string_view path, const char* typeName);
// std::out_of_range for a key that selects no element.
[[noreturn]] void throwMissingKey(std::string_view key, std::string_view path);
[[noreturn]] void throwMissingMapKey();
// std::out_of_range naming the path, for a position that selects no element.
[[noreturn]] void throwMissingPosition(std::ptrdiff_t position, std::size_t size, std::string_view path);

// Logged; the class names, given as run-time type names, appear in their readable (demangled) form.
void logPropertyNotFound(std::string_view path);
// A subscript of a lenient list that names no element.
void logMissingElement(std::string_view path);
// A stored element of a tagged list that is an empty object: it names no class and is skipped.
void logEmptyTaggedElement();
void logNoEqualityOperator(const char* typeName);
void logNonexistentVectorPath(std::string_view path);
void logNullInheritance(const char* baseName);
void logNoCastOnContainer(const char* baseName, const char* objectName);
void logNoCast(const char* baseName, const char* objectName);
void logNoInheritedFound(const char* objectName);

// JSON errors in the JSON library's own kinds and words.
[[noreturn]] void throwJsonTypeError(int id, std::string_view message, const nlohmann::json& value);
[[noreturn]] void throwJsonNotNumber(const nlohmann::json& value);
[[noreturn]] void throwJsonOperatorIndex(const nlohmann::json& value);
// Invalid-iterator error 207: the tag of a tagged object was asked of a value that is no object.
[[noreturn]] void throwJsonKeyOfNonObject(const nlohmann::json& value);
[[noreturn]] void throwJsonOutOfRange(std::string_view message, const nlohmann::json& value);

} // namespace tarn::detail
