#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

namespace tarn::app::JsonUtils {

// Whether the value is an object holding the key.
bool hasField(const nlohmann::json& document, const std::string& key);
// Removes the key from an object; anything else is left alone.
void removeField(nlohmann::json& document, const std::string& key);

// Merges the child into its base, the child's values winning: keys of both holding objects merge
// recursively; a child array merges position by position (objects at a position present in both
// merge, other child elements replace, positions beyond the base's length are appended, and the base's
// positions beyond the child's length go); any other child value replaces the base's (a child
// array or object meeting a base value of another kind replaces it whole). Keys only the base has
// stay. A child that is not an object changes nothing.
void mergeJsonObjectIntoRecursive(const nlohmann::json& child, nlohmann::json& base);

// The reverse: removes from child every value equal to the base's, so that merging the result into
// the base gives the child back. Objects strip recursively and go when they become empty (or are
// null or an empty array); arrays of different content strip position by position where both
// elements are objects; values of another kind than the base's stay.
void stripJsonObjectFromRecursive(const nlohmann::json& base, nlohmann::json& child);

} // namespace tarn::app::JsonUtils
