#pragma once

#include <list>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "reflection/HeterogenousValue.h"

// Declarations of the reflection entry points, for headers that only name them, and a macro that
// compiles them once per reflected type: declare them extern next to the type
// (TARN_EXTERN_REFLECTION(Type)) and instantiate them in one source file that includes
// reflection/Reflection.h (TARN_INSTANTIATE_REFLECTION(Type)). Users of the type then do not
// compile the walks again. Both are used at global namespace scope.
namespace tarn {

// Reads the property that the path reaches from the object: a copy of it, typed exactly as the
// member is declared (an object behind a pointer as its actual class); empty when no property
// has the path's name. Path: names joined by ".", each optionally followed by a subscript in
// square brackets (a position, negative from the end, or a key); the empty path is the object.
template <typename T>
heterogenous_value getProperty(const T& object, std::string_view path);

// Writes the value at the path. Returns true when the stored value already equalled the new one
// (nothing changed), false when it changed, when equality cannot be decided for the type, or when
// the path was not found. The value must hold exactly the property's type (std::bad_any_cast
// otherwise); a failed write leaves the object unchanged.
template <typename T>
bool setProperty(T& object, std::string_view path, const heterogenous_value& value);

// Whether the value at the path inside the object equals the given value. The value must hold
// exactly the compared type (std::bad_any_cast otherwise). A composite class descends into the
// property the path's first name selects; a name that no property has logs a failed check and
// gives false. Pointers compare by identity; a list or map property that takes subscripts, named
// without one, is never equal (one declared without subscript compares as a whole value). A path
// that goes on below a plain value throws a text: the C string (const char*) "This object has no
// properties" at a leaf or past a pointer; the std::string "<path> has no further properties:
// <path>" past a value, list or map member, and "<path> has no subscripter at all. <path>" past a
// subscript on a member that takes none.
template <typename T>
bool propertyEqual(const T& object, std::string_view path, const heterogenous_value& value);

// The property paths of an object in depth-first order, each prefixed with prefix (joined by a
// "."). With leavesOnly a property that has paths inside it is represented by those only, and list
// elements are not listed by themselves. List elements are subscripted by position, keyed-list
// elements and map entries by key; the positions and keys are those of the object's current
// content.
template <typename T>
std::list<std::string> flattenProperties(const T& object, std::string prefix = {}, bool leavesOnly = false);

// The JSON form of an object: a reflected class is an object of its properties (keys in ascending
// order), or null when it has none; other types take the form of a member of their type. A class
// with adjustStoredForm(nlohmann::json&) const has it called on its object last.
template <typename T>
nlohmann::json createPropertiesJson(const T& object);

// Reads a JSON value into an existing object: keys that name no property are ignored, properties
// without a key keep their values, and the class's deserialized() runs after its properties. A
// member whose value fails to read keeps its old value (a list or map is replaced only once all its
// elements have been read); the failure propagates as the JSON library's exception. A class with
// readStoredForm(const nlohmann::json&) reads the JSON itself instead.
template <typename T>
void fillPropertiesFromJson(T& object, const nlohmann::json& json);

} // namespace tarn

#define TARN_REFLECTION_INSTANCES(Spec, ...)                                                                    \
    namespace tarn {                                                                                            \
    Spec template heterogenous_value getProperty<__VA_ARGS__>(const __VA_ARGS__&, std::string_view);            \
    Spec template bool setProperty<__VA_ARGS__>(__VA_ARGS__&, std::string_view, const heterogenous_value&);     \
    Spec template bool propertyEqual<__VA_ARGS__>(const __VA_ARGS__&, std::string_view,                          \
                                                  const heterogenous_value&);                                   \
    Spec template std::list<std::string> flattenProperties<__VA_ARGS__>(const __VA_ARGS__&, std::string, bool); \
    Spec template nlohmann::json createPropertiesJson<__VA_ARGS__>(const __VA_ARGS__&);                         \
    Spec template void fillPropertiesFromJson<__VA_ARGS__>(__VA_ARGS__&, const nlohmann::json&);                \
    }

#define TARN_EXTERN_REFLECTION(...) TARN_REFLECTION_INSTANCES(extern, __VA_ARGS__)
#define TARN_INSTANTIATE_REFLECTION(...) TARN_REFLECTION_INSTANCES(, __VA_ARGS__)
