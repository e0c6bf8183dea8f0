/*
 * Builds the messages for failed property paths and JSON reads, then either throws or logs. Path
 * failures are thrown as a plain std::string or as a standard exception, JSON failures as the JSON
 * library's own exceptions. The logging functions throw nothing themselves and leave it to the
 * caller to skip the element or report failure. Type names arrive as typeid gives them, and
 * several of the loggers demangle them first.
 */
#include "reflection/ReflectionMessages.h"

#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "core/Assert.h"
#include "core/log.h"
#include "reflection/TypeName.h"

namespace tarn::detail {

// The thrown object is a std::string, which a handler for std::exception does not catch. It holds
// a copy of the path, so the viewed text may be gone by the time it is caught.
void throwNoSubscripterOnRead(std::string_view path)
{
    throw std::string(path) + " has no Subscripter ";
}

void throwNoSubscripterOnWrite(std::string_view path)
{
    throw std::string(path) + " has no subscripter at all. " + std::string(path);
}

void throwNoFurtherProperties(std::string_view path)
{
    throw std::string(path) + " has no further properties nor inheritance: " + std::string(path);
}

void throwLeafWrite(const char* typeName)
{
    throw std::string("This object has no properties ") + typeName;
}

// Unlike throwLeafWrite, which throws a std::string, this throws a standard exception; code that
// handles both needs two handlers.
void throwLeafRead(std::string_view path, const char* typeName)
{
    throw std::invalid_argument("This object has no properties:" + std::string(path) + " " + typeName);
}

void throwMissingKey(std::string_view key, std::string_view path)
{
    throw std::out_of_range("No element with key \"" + std::string(key) + "\" in path: " + std::string(path));
}

// Same exception type as throwMissingKey, so one handler covers both, but this message names
// neither key nor path.
void throwMissingMapKey()
{
    throw std::out_of_range("map::at:  key not found");
}

// The position is signed and printed as given: -4 with size 3 reads "Position -4 has no element
// (size 3)".
void throwMissingPosition(std::ptrdiff_t position, std::size_t size, std::string_view path)
{
    throw std::out_of_range("Position " + std::to_string(position) + " has no element (size " + std::to_string(size)
                            + ") in path: " + std::string(path));
}

void logMissingElement(std::string_view path)
{
    log::error("No element is named by the subscript of the path: {}", path);
}

void logEmptyTaggedElement()
{
    log::error("A stored element without a type tag (an empty object) is skipped");
}

void logPropertyNotFound(std::string_view path)
{
    reportAssertion("propFound", "Property not found: " + std::string(path));
}

void logNoEqualityOperator(const char* typeName)
{
    // spdlog returns null here when the default logger has been removed; the warning is then
    // dropped.
    if (auto* logger = spdlog::default_logger_raw()) {
        const std::string name = demangle(typeName);
        logger->warn("No equality operator provided for this type: {} and {}  Using default change. Please implement it.",
                     name, name);
    }
}

void logNonexistentVectorPath(std::string_view path)
{
    log::error("Nonexistent path in V3: " + std::string(path));
}

// Only the base's name can be reported, since a null pointer has no object to ask for its actual
// class.
void logNullInheritance(const char* baseName)
{
    log::error("inheritance can't be resolved on nullptr {}", demangle(baseName));
}

void logNoCastOnContainer(const char* baseName, const char* objectName)
{
    log::error("Base class has inheritance tuple but no cast suceeded on container ptr {} to {}", demangle(baseName),
               demangle(objectName));
}

void logNoCast(const char* baseName, const char* objectName)
{
    log::error("Base class has inheritance tuple but no cast suceeded on {} to {}", demangle(baseName), demangle(objectName));
}

// pointerToJson passes the object's actual class, not the declared base, so the warning names the
// class that lacks an entry.
void logNoInheritedFound(const char* objectName)
{
    if (auto* logger = spdlog::default_logger_raw())
        logger->warn("No inherited found for: {}", demangle(objectName));
}

void throwJsonTypeError(int id, std::string_view message, const nlohmann::json& value)
{
    // The value's address serves only to build the message, so the value need not outlive the
    // throw.
    throw nlohmann::detail::type_error::create(id, std::string(message), &value);
}

// Must never return: readFloat, readDouble and readInteger rely on it to stop before they convert.
// A text value gives "type must be number, but is string".
void throwJsonNotNumber(const nlohmann::json& value)
{
    throwJsonTypeError(302, std::string("type must be number, but is ") + value.type_name(), value);
}

// Raised when a vector or a map entry is read from anything but an object.
void throwJsonOperatorIndex(const nlohmann::json& value)
{
    throwJsonTypeError(305, std::string("cannot use operator[] with a string argument with ") + value.type_name(),
                       value);
}

// This is an invalid_iterator, not a type_error; a handler for nlohmann::json::exception catches
// both.
void throwJsonKeyOfNonObject(const nlohmann::json& value)
{
    throw nlohmann::detail::invalid_iterator::create(207, "cannot use key() for non-object iterators", &value);
}

// readInteger ends with this call and has no return after it, so it must always throw. Reading 300
// into an 8-bit unsigned member ends here.
void throwJsonOutOfRange(std::string_view message, const nlohmann::json& value)
{
    throw nlohmann::detail::out_of_range::create(406, std::string(message), &value);
}

} // namespace tarn::detail
