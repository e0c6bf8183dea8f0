#pragma once

#include <initializer_list>

#include <nlohmann/json_fwd.hpp>

namespace tarn::slicer {

// An int member of a stored structure: a member of the object itself, or, with elementMember set,
// that member of every element of the stored list under name (an array's elements, an object's
// values).
struct StoredInteger {
    const char* name;
    const char* elementMember = nullptr;
};

// The stored form to read in place of json: json itself when every listed integer fits an int,
// otherwise a copy in storage in which each number beyond the range of int is replaced by the
// nearest int (the largest or the smallest), with a warning naming the member.
const nlohmann::json& clampStoredIntegers(const nlohmann::json& json, std::initializer_list<StoredInteger> integers,
                                          nlohmann::json& storage);

} // namespace tarn::slicer
