#pragma once

#include <algorithm>
#include <list>
#include <string>
#include <typeinfo>
#include <vector>

#include <nlohmann/json.hpp>

#include "../../reflection/LogCapture.h"
#include "../../reflection/Thrown.h"
#include "mesh/AABBox3.h"
#include "reflection/Reflection.h"
#include "slicer/overrides/SlicerParamsOverride.h"

namespace tarn::test {

using Json = nlohmann::json;
using Paths = std::vector<std::string>;

inline Paths asVector(const std::list<std::string>& paths)
{
    return Paths(paths.begin(), paths.end());
}

template <typename T>
Paths flatten(const T& object, const std::string& prefix = {}, bool leavesOnly = false)
{
    return asVector(flattenProperties(object, prefix, leavesOnly));
}

// An override conditioned on a printing mode, without bindings.
inline slicer::SlicerParamsOverride modeOverride(const std::string& mode, bool isProtected = false)
{
    return slicer::SlicerParamsOverride(slicer::PrintingModeEventCondition(mode), {}, isProtected);
}

// The stored form of an override as compact text.
inline std::string storedText(const slicer::SlicerParamsOverride& override)
{
    return createPropertiesJson(override).dump();
}

// The what() of the JSON library's exception thrown by reading json into the object, or "".
template <typename T>
std::string readError(T& object, const Json& json)
{
    return thrownWhat([&] { fillPropertiesFromJson(object, json); });
}

// A copy of the object read back from its own stored form.
template <typename T>
T roundTrip(const T& object, T fresh = T())
{
    fillPropertiesFromJson(fresh, createPropertiesJson(object));
    return fresh;
}

// The warning names the class in its readable form.
inline std::string noEqualityWarning(const char* typeName)
{
    const std::string name = demangle(typeName);
    return "No equality operator provided for this type: " + name + " and " + name
           + "  Using default change. Please implement it.";
}

inline AABBox3T<float> box(glm::vec3 min, glm::vec3 max)
{
    return {min, max};
}

inline bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

} // namespace tarn::test
