/*
 * Splits a name into prefix and number, and finds the first following name that a list or an
 * object's neighbourhood does not hold. splitNumbered() alone decides what counts as numbered, and
 * the other functions build on its answer. resolveName() and resolveNameIn() gather views of the
 * names and share resolveIn(), which marks the used numbers in one pass instead of trying the
 * candidates in turn. Nothing here renames an object; the results are returned to the caller.
 */
#include "tarnAppCore/project/ObjectNameGenerator.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "tarnAppCore/project/ProjectObject.h"

namespace tarn::app {

namespace {

// The number of a numbered name and the length of its prefix; false when it is not numbered.
bool splitNumbered(std::string_view name, std::size_t& prefixLength, std::uint64_t& number)
{
    if (name.size() < 2 || name.back() != ')')
        return false;
    std::size_t open = std::string_view::npos;
    // Searching from the end makes the last bracket count: "Box (2) (3)" has the prefix "Box (2)"
    // and the number 3. Stopping at 1 keeps the look at the character before within the name.
    for (std::size_t j = name.size() - 1; j >= 1; --j) {
        if (name[j] == '(' && name[j - 1] == ' ') {
            open = j;
            break;
        }
    }
    if (open == std::string_view::npos)
        return false;
    // For "Box (12)" the size is 8 and the bracket is at 4, so two characters from 5 on are taken:
    // "12". The prefix length is then 3, without the blank.
    const std::string_view digits = name.substr(open + 1, name.size() - open - 2);
    if (digits.empty())
        return false;
    std::uint64_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + std::uint64_t(c - '0');
        // Checked after every digit, so the value stays far below the 64-bit limit however long
        // the run of digits is.
        if (value > ObjectNameGenerator::largestNumber)
            return false;
    }
    prefixLength = open - 1;
    number = value;
    return true;
}

} // namespace

std::string ObjectNameGenerator::numberedName(std::string_view prefix, std::uint64_t number)
{
    std::string result(prefix);
    result += " (";
    result += std::to_string(number);
    result += ')';
    return result;
}

namespace {

// "Box (2)" gives "Box (3)" and "Box" gives "Box (1)". After "Box (2147483647)" comes "Box
// (2147483648)", which no longer reads as numbered, so the one after it is "Box (2147483648) (1)".
std::string nextName(std::string_view name)
{
    std::size_t prefixLength = 0;
    std::uint64_t number = 0;
    if (splitNumbered(name, prefixLength, number))
        return ObjectNameGenerator::numberedName(name.substr(0, prefixLength), number + 1);
    return ObjectNameGenerator::numberedName(name, 1);
}

using NameViews = std::vector<std::string_view>;

bool contains(const NameViews& names, std::string_view name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The views point into the given list, which must outlive them and stay unchanged meanwhile.
NameViews viewsOf(const DynamicArray<std::string>& names)
{
    return NameViews(names.begin(), names.end());
}

// The names of the object's neighbourhood, viewing the objects' own strings.
NameViews neighbourNames(const ProjectObject& object)
{
    NameViews names;
    const DynamicArray<ProjectObject*> neighbours = ProjectObject::pathToParentProjectAndSiblings(&object, false);
    names.reserve(neighbours.size());
    for (ProjectObject* neighbour : neighbours)
        names.emplace_back(neighbour->name());
    return names;
}

std::string resolveIn(const NameViews& names, const std::string& name)
{
    if (!contains(names, name))
        return name;
    // The next names of a name are its prefix with the numbers after its own, one by one, until
    // the number leaves the numbered range; the first of them that is free is wanted. The numbers
    // the list already uses with that prefix are collected in one pass.
    std::size_t prefixLength = name.size();
    std::uint64_t number = 0;
    if (!splitNumbered(name, prefixLength, number))
        number = 0;
    const std::string_view prefix = std::string_view(name).substr(0, prefixLength);
    // One slot more than there are names: even if every name takes a different slot, one stays
    // free, so the search below always finds it. Slot 0 stands for the number right after the
    // name's own.
    std::vector<bool> taken(names.size() + 1, false);
    for (std::string_view other : names) {
        std::size_t otherPrefix = 0;
        std::uint64_t otherNumber = 0;
        // A numbered name is at least four characters longer than its prefix: the blank, two
        // brackets and a digit. This also keeps the index used for the leading zero inside the
        // name.
        if (other.size() <= prefix.size() + 3 || other.substr(0, prefix.size()) != prefix)
            continue;
        if (!splitNumbered(other, otherPrefix, otherNumber) || otherPrefix != prefix.size() || otherNumber <= number)
            continue;
        // Only the written form that generateName produces can collide ("Box (08)" does not).
        if (other[prefix.size() + 2] == '0')
            continue;
        // Cannot wrap below zero, because numbers up to the name's own were passed over. Numbers
        // beyond the last slot are ignored, as a smaller free one exists.
        const std::uint64_t slot = otherNumber - number - 1;
        if (slot < taken.size())
            taken[slot] = true;
    }
    std::uint64_t slot = 0;
    while (slot < taken.size() && taken[slot])
        ++slot;
    // With "Box (2)", "Box (3)" and "Box (5)" in the list, resolving "Box (2)" marks slots 0 and
    // 2; slot 1 is free and gives 2 + 1 + 1, so "Box (4)".
    const std::uint64_t candidate = number + 1 + slot;
    if (candidate <= ObjectNameGenerator::largestNumber)
        return ObjectNameGenerator::numberedName(prefix, candidate);
    // Past the numbered range the next names grow a new suffix; walk them one by one.
    std::string current = ObjectNameGenerator::numberedName(prefix, ObjectNameGenerator::largestNumber + 1);
    // Ends because the list is finite and each step gives a name not tried before.
    while (contains(names, current))
        current = nextName(current);
    return current;
}

} // namespace

std::string ObjectNameGenerator::breakNameIntoPrefixNumber(const std::string& name, std::uint64_t& number)
{
    // Set first, so that a name without a number is told apart from "Box (0)", whose number is 0.
    number = noNumber;
    std::size_t prefixLength = 0;
    std::uint64_t value = 0;
    if (!splitNumbered(name, prefixLength, value))
        return name;
    number = value;
    return name.substr(0, prefixLength);
}

std::string ObjectNameGenerator::generateName(const std::string& name)
{
    return nextName(name);
}

std::string ObjectNameGenerator::resolveNameIn(const DynamicArray<std::string>& names, const std::string& name)
{
    return resolveIn(viewsOf(names), name);
}

std::string ObjectNameGenerator::resolveName(const ProjectObject& object)
{
    return resolveIn(neighbourNames(object), object.name());
}

bool ObjectNameGenerator::collidesName(const ProjectObject& object, const std::string& name)
{
    return contains(neighbourNames(object), name);
}

bool ObjectNameGenerator::collidesName(const DynamicArray<ProjectObject*>& objects, const std::string& name)
{
    // Null entries in the list are passed over.
    return std::any_of(objects.begin(), objects.end(),
                       [&](const ProjectObject* object) { return object != nullptr && object->name() == name; });
}

std::string ObjectNameGenerator::resolvedPostfix(const ProjectObject& object, const DynamicArray<std::string>& names)
{
    const NameViews neighbours = neighbourNames(object);
    if (neighbours.empty() || names.empty())
        return {};
    const std::unordered_set<std::string_view> existing(neighbours.begin(), neighbours.end());
    std::string postfix;
    // The counter runs one ahead of the postfix under test: the first pass tries the bare names.
    // With neighbours "A" and "B (1)" and the names "A" and "B", the bare "A" clashes, then "B
    // (1)" does, and " (2)" is returned for both.
    for (std::uint64_t counter = 1;; ++counter) {
        const bool clash = std::any_of(names.begin(), names.end(),
                                       [&](const std::string& name) { return existing.count(name + postfix) != 0; });
        if (!clash)
            return postfix;
        postfix = " (" + std::to_string(counter) + ")";
    }
}

std::string ObjectNameGenerator::shortPath(const ProjectObject& object)
{
    const ProjectObject* up = object.parent();
    if (up != nullptr && up->objectType() != ProjectObjectType::Project)
        return up->name() + "." + object.name();
    return object.name();
}

std::string ObjectNameGenerator::fullPath(const ProjectObject& object)
{
    std::string path;
    const std::vector<ProjectObject*> chain = object.pathToRoot(true);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        // Projects are left out wherever they stand in the chain, so an object in a nested project
        // still gets the names above that project.
        if ((*it)->objectType() == ProjectObjectType::Project)
            continue;
        if (!path.empty())
            path += '.';
        path += (*it)->name();
    }
    return path;
}

} // namespace tarn::app
