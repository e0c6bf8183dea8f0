#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "core/DynamicArray.h"

// Operations on JSON trees with a dotted path syntax. A path is made of segments separated by ".":
// a member name, "*" (every child) or a name with a subscript, name[subscript]. Arrays are
// transparent to the lookups, and so are key/value pairs (objects of exactly the members "key" and
// "value", the form of keyed lists). Lookups answer pointers into the tree given.
//
// Documents come from outside (packs, projects, older settings). Walking the members of an array or
// a scalar where an object is needed fails with the JSON library's error (nlohmann::json::exception);
// the path lookups throw it as JsonPathError, which names the path. Nothing reads out of bounds.
namespace tarn::app::JsonUtils {

using JsonPointers = DynamicArray<nlohmann::json*>;

// A lookup that failed on the document's shape; still a nlohmann::json::exception, with the path in
// its text.
class JsonPathError : public nlohmann::json::exception {
public:
    JsonPathError(const std::string& path, const nlohmann::json::exception& cause);
};

// Moves the member oldKey of an object to newKey (replacing what newKey held); nothing when there is
// no oldKey or the two are the same.
void renameKey(nlohmann::json& document, const std::string& oldKey, const std::string& newKey);
// Whether the value is a key/value pair: an object of exactly the members "key" and "value".
bool hasKeyValue(const nlohmann::json& value);
// Whether the value is an object holding the key.
bool hasField(const nlohmann::json& document, const std::string& key);
// In an array, removes the first element whose "key" is the text key (other elements stay as they
// are); in an object, the member key; anything else is left alone.
void removeElem(nlohmann::json& document, const std::string& key);
// Removes the key from an object; anything else is left alone.
void removeField(nlohmann::json& document, const std::string& key);

// The container holding node (by identity), searched from root; for a value held by a key/value
// pair it is the container of the pair. Null when node is root or not in it.
nlohmann::json* findParentRecursive(nlohmann::json& root, const nlohmann::json& node);
// The child a subscript selects: the value of a pair keyed so, the first item of an element named
// so (an object's first member, an array's element 0 named "0", a text, number or boolean named by
// the empty text), else the container's member of that name, or, for an array and a subscript of
// digits only, the element at that index. Null when nothing matches or the container is neither an
// object nor an array: a list of texts or numbers is looked up by index like any other list.
nlohmann::json* getMappedElement(nlohmann::json& container, const std::string& subscript);
// Appends what one plain segment selects: the member of that name or, for "*", every child;
// arrays apply it to each element, pairs to their value.
void getPropertyRecursive(nlohmann::json& value, const std::string& name, JsonPointers& out);
// Appends what the path selects, in document order; an empty path selects the value itself. A
// subscript that selects nothing is logged as a warning.
void getJsonObjectRecursive(nlohmann::json& value, const std::string& path, JsonPointers& out);
// What the path selects, with arrays replaced by their elements and pairs among them by their values.
JsonPointers findObjectsAtPath(nlohmann::json& value, const std::string& path);

// Merges the child into its base, the child's values winning: keys of both holding objects merge
// recursively; a child array merges position by position (objects at a position present in both
// merge, other child elements replace, positions beyond the base's length are appended, and the base's
// positions beyond the child's length go); any other child value replaces the base's (a child
// array or object meeting a base value of another kind replaces it whole). Keys only the base has
// stay. A null child changes nothing; an array or scalar child throws the JSON library's error.
void mergeJsonObjectIntoRecursive(const nlohmann::json& child, nlohmann::json& base);
// Each member of source replaces or adds the target's member of that key; nested values are not
// merged.
void mergeJsonObjectInto(const nlohmann::json& source, nlohmann::json& target);
// A copy of b with the members of a laid over it.
nlohmann::json mergeJsonObjects(const nlohmann::json& a, const nlohmann::json& b);

// The reverse: removes from child every value equal to the base's, so that merging the result into
// the base gives the child back. Objects strip recursively and go when they become empty (or are
// null or an empty array); arrays of different content strip position by position where both
// elements are objects; values of another kind than the base's stay. A child that is not an object
// is left alone; an array or scalar base throws the JSON library's error.
void stripJsonObjectFromRecursive(const nlohmann::json& base, nlohmann::json& child);

} // namespace tarn::app::JsonUtils
