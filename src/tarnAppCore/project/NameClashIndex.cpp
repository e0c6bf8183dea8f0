#include "tarnAppCore/project/NameClashIndex.h"

#include <vector>

#include "tarnAppCore/project/ObjectNameGenerator.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/project/ProjectObjectReference.h"

namespace tarn::app {

namespace {

// The prefix of the name, and its number (0 when it has none).
std::string prefixOf(const std::string& name, std::uint64_t& number)
{
    std::string prefix = ObjectNameGenerator::breakNameIntoPrefixNumber(name, number);
    if (number == ObjectNameGenerator::noNumber)
        number = 0;
    return prefix;
}

} // namespace

bool NameClashIndex::keepsItsName(const ProjectObject& member)
{
    if (member.objectType() == ProjectObjectType::Reference && member.referredObject() != nullptr) {
        const auto* reference = dynamic_cast<const ProjectObjectReference*>(&member);
        return reference == nullptr || !reference->isManualCopy();
    }
    if (member.objectType() != ProjectObjectType::Contour)
        return false;
    const ProjectObject* up = member.parent();
    if (up == nullptr)
        return false;
    return up->objectType() == ProjectObjectType::ContourContainer || neighbourhoodOf(*up).holdsContainer;
}

bool NameClashIndex::clashes(const ProjectObject& member)
{
    const ProjectObject* up = member.parent();
    if (up == nullptr)
        return false;
    const Neighbourhood& around = neighbourhoodOf(*up);
    const std::string& name = member.name();
    if (member.objectType() != ProjectObjectType::Project && around.ancestors.count(name) != 0)
        return true;
    // The member is one of the counted children itself.
    const auto sibling = around.children.find(name);
    if (sibling != around.children.end() && sibling->second > 1)
        return true;
    if (member.objectType() == ProjectObjectType::Project)
        return false;
    TrayNames* trays = trayNames();
    if (trays == nullptr)
        return false;
    // A copy's name is its own on every tray; no model takes the name a copy of another shows.
    return TrayNames::isCopy(member) ? trays->shownByAnotherThan(member, name)
                                     : trays->shownByACopyOfAnotherThan(member, name);
}

TrayNames* NameClashIndex::trayNames()
{
    if (mTrayPage == nullptr)
        return nullptr;
    if (!mTrayNames)
        mTrayNames.emplace(*mTrayPage);
    return &*mTrayNames;
}

std::string NameClashIndex::resolvedName(const ProjectObject& member)
{
    const ProjectObject* up = member.parent();
    // A project's neighbourhood is its siblings alone; projects are few.
    if (up == nullptr || member.objectType() == ProjectObjectType::Project)
        return ObjectNameGenerator::resolveName(member);
    if (!clashes(member))
        return member.name();
    // The member's own name never is one of the names tried after it.
    return neighbourhoodOf(*up).resolve(member.name(), trayNames());
}

void NameClashIndex::renamed(const ProjectObject& member, const std::string& oldName)
{
    const ProjectObject* up = member.parent();
    if (up == nullptr)
        return;
    Neighbourhood& around = neighbourhoodOf(*up);
    const auto old = around.children.find(oldName);
    if (old != around.children.end() && --old->second == 0) {
        around.children.erase(old);
        // A name that left may be free again: what was learnt of its prefix is forgotten.
        if (around.ancestors.count(oldName) == 0) {
            std::uint64_t number = 0;
            around.takenRuns.erase(prefixOf(oldName, number));
        }
    }
    ++around.children[member.name()];
    if (mTrayNames)
        mTrayNames->renamed(member, oldName);
}

bool NameClashIndex::Neighbourhood::has(const std::string& name) const
{
    return children.count(name) != 0 || ancestors.count(name) != 0;
}

std::string NameClashIndex::Neighbourhood::resolve(const std::string& name, const TrayNames* trays)
{
    // The first free name among the prefix with the numbers after the name's own, as the
    // generator walks them; the runs of taken numbers passed are linked to it. A name the trays
    // show stays taken while the index lives: the trays' names only grow by its renames.
    const auto taken = [&](const std::string& candidate) {
        return has(candidate) || (trays != nullptr && trays->shown(candidate));
    };
    std::uint64_t number = 0;
    const std::string prefix = prefixOf(name, number);
    auto& runs = takenRuns[prefix];
    std::uint64_t candidate = number + 1;
    std::vector<std::uint64_t> passed;
    while (candidate <= ObjectNameGenerator::largestNumber
           && taken(ObjectNameGenerator::numberedName(prefix, candidate))) {
        passed.push_back(candidate);
        const auto run = runs.find(candidate);
        candidate = run != runs.end() ? run->second : candidate + 1;
    }
    for (const std::uint64_t taken : passed)
        runs[taken] = candidate;
    if (candidate <= ObjectNameGenerator::largestNumber)
        return ObjectNameGenerator::numberedName(prefix, candidate);
    // Past the numbered range the next names grow a new suffix; walk them one by one.
    std::string current = ObjectNameGenerator::numberedName(prefix, ObjectNameGenerator::largestNumber + 1);
    while (taken(current))
        current = ObjectNameGenerator::generateName(current);
    return current;
}

NameClashIndex::Neighbourhood& NameClashIndex::neighbourhoodOf(const ProjectObject& parent)
{
    const auto [found, added] = mNeighbourhoods.try_emplace(&parent);
    Neighbourhood& around = found->second;
    if (!added)
        return around;
    parent.for_each_child([&](ProjectObject* child) {
        ++around.children[child->name()];
        around.holdsContainer = around.holdsContainer || child->objectType() == ProjectObjectType::ContourContainer;
    });
    for (const ProjectObject* up = &parent; up != nullptr && up->objectType() != ProjectObjectType::Project;
         up = up->parent())
        around.ancestors.insert(up->name());
    return around;
}

} // namespace tarn::app
