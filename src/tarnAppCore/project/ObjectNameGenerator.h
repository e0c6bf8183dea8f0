#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "core/DynamicArray.h"

namespace tarn::app {

class ProjectObject;

// Keeps object names unique where the user sees them side by side, by appending or raising a
// number in the form " (n)", and builds the dotted name paths of an object. The names an object's
// name must not repeat are those of its ancestors below the nearest project and of its parent's
// other children; names compare byte for byte.
//
// A name is numbered when it ends with ")" and the last "(" with a blank before it is followed,
// up to that ")", by one or more decimal digits whose value fits a 32-bit signed integer; the part
// before the blank is its prefix. Any other name (also "Box ()" or "Box (99999999999)") is its own
// prefix without a number, so that " (1)" is appended to it.
class ObjectNameGenerator {
public:
    static constexpr std::uint64_t noNumber = std::numeric_limits<std::uint64_t>::max();
    // The largest number a numbered name holds.
    static constexpr std::uint64_t largestNumber = 2147483647;

    ObjectNameGenerator() = delete;

    // The prefix; the number is set to noNumber when the name is not numbered.
    static std::string breakNameIntoPrefixNumber(const std::string& name, std::uint64_t& number);
    // The prefix followed by " (" number + 1 (1 without a number) ")".
    static std::string generateName(const std::string& name);
    // The prefix followed by " (" number ")".
    static std::string numberedName(std::string_view prefix, std::uint64_t number);
    // The name when it is not in the list, else the first of its next names that is not.
    static std::string resolveNameIn(const DynamicArray<std::string>& names, const std::string& name);
    // The object's name resolved against its neighbourhood; the object is not renamed.
    static std::string resolveName(const ProjectObject& object);
    static bool collidesName(const ProjectObject& object, const std::string& name);
    static bool collidesName(const DynamicArray<ProjectObject*>& objects, const std::string& name);
    // The smallest postfix (none, " (1)", " (2)", ...) for which no given name followed by it is
    // the name of a neighbour of the object.
    static std::string resolvedPostfix(const ProjectObject& object, const DynamicArray<std::string>& names);
    // "Parent.Object" under a parent that is not a project, else the name alone.
    static std::string shortPath(const ProjectObject& object);
    // The names from the topmost ancestor down to the object, projects left out, joined by ".".
    static std::string fullPath(const ProjectObject& object);
};

} // namespace tarn::app
