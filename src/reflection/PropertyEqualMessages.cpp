/*
 * Reports failed comparisons by path: an unknown name is only logged, while a path that goes too
 * deep throws.
 */
#include <string>

#include <fmt/format.h>

#include "core/Assert.h"
#include "reflection/PropertyEqual.h"
#include "reflection/TypeName.h"

namespace tarn::detail {

void logPropertyNotFoundForEqual(std::string_view path, const char* typeName)
{
    reportAssertion("propFound", fmt::format("Property not found for propertyEqual: {} in {}", path, demangle(typeName)));
}

void throwNoProperties()
{
    // Thrown as the bare C string, as callers catch it.
    throw "This object has no properties";
}

void throwNoFurtherPropertiesForEqual(std::string_view path)
{
    // A std::string is thrown, so a handler for std::exception or const char* misses it.
    throw std::string(path) + " has no further properties: " + std::string(path);
}

// For a member without subscripts, "a[0].b" ends here, while "a[0]" is compared as "a".
void throwNoSubscripterForEqual(std::string_view path)
{
    throw std::string(path) + " has no subscripter at all. " + std::string(path);
}

} // namespace tarn::detail
