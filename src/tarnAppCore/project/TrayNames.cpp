/*
 * Counts the names that the models of a tray page show and gives manual copies new names where
 * they clash with another model. A TrayNames is a snapshot taken in one walk over the page and
 * does not follow later changes by itself, so a setName() has to be followed by renamed() before
 * the next query. The free functions build such a snapshot when they need one: two collect the
 * clashing copies first and then rename them one after the other, the third only asks.
 */
#include "tarnAppCore/project/TrayNames.h"

#include <algorithm>
#include <unordered_set>

#include "tarnAppCore/project/ObjectNameGenerator.h"
#include "tarnAppCore/project/ProjectBase.h"
#include "tarnAppCore/project/ProjectObjectReference.h"

namespace tarn::app {

namespace {

// Every object of the page but the trays shows its name on a row, also a model taken off its tray.
bool showsARow(const ProjectObject& object)
{
    return object.objectType() != ProjectObjectType::Printer;
}

// Removes a single entry, since the list holds the design object once per copy and its other
// copies may still show the name. An unknown name or design object changes nothing.
void forget(std::unordered_map<std::string, std::vector<const ProjectObject*>>& copies, const std::string& name,
            const ProjectObject* designObject)
{
    const auto found = copies.find(name);
    if (found == copies.end())
        return;
    auto& objects = found->second;
    const auto one = std::find(objects.begin(), objects.end(), designObject);
    if (one != objects.end())
        objects.erase(one);
    if (objects.empty())
        copies.erase(found);
}

} // namespace

TrayNames::TrayNames(const ProjectBase& trayPage) : mPage(trayPage)
{
    trayPage.for_each([&](ProjectObject* object) {
        if (!showsARow(*object))
            return;
        ++mCounts[object->name()];
        if (isCopy(*object))
            mCopiesOf[object->name()].push_back(object->referredObject());
    });
}

bool TrayNames::isCopy(const ProjectObject& object)
{
    if (object.objectType() != ProjectObjectType::Reference)
        return false;
    const auto* reference = dynamic_cast<const ProjectObjectReference*>(&object);
    return reference != nullptr && reference->isManualCopy();
}

// Matches the filter of the constructor's walk: only an object that added to mCounts may be
// subtracted from it.
bool TrayNames::counted(const ProjectObject& object) const
{
    return showsARow(object) && object.parentProject() == &mPage;
}

bool TrayNames::shownByAnotherThan(const ProjectObject& object, const std::string& name) const
{
    // The object's own entry must not count against it: with one model named "A", that model gets
    // 1 > 1, false, and another object asking for "A" gets 1 > 0, true.
    const std::size_t own = counted(object) && object.name() == name ? 1 : 0;
    const auto found = mCounts.find(name);
    return found != mCounts.end() && found->second > own;
}

bool TrayNames::shownByACopyOfAnotherThan(const ProjectObject& object, const std::string& name) const
{
    const auto found = mCopiesOf.find(name);
    if (found == mCopiesOf.end())
        return false;
    // Copies of one design object do not count as others to each other or to it. With the entries
    // {X, X} a copy of X gets false, with {X, Y} it gets true.
    const ProjectObject* designObject = isCopy(object) ? object.referredObject() : &object;
    return std::any_of(found->second.begin(), found->second.end(),
                       [&](const ProjectObject* other) { return other != designObject; });
}

// Expects the object to carry its new name already; the old one is known only from the argument.
void TrayNames::renamed(const ProjectObject& object, const std::string& oldName)
{
    if (counted(object)) {
        const auto old = mCounts.find(oldName);
        // A name that falls to zero is erased because shown() tests only whether the key exists.
        if (old != mCounts.end() && --old->second == 0)
            mCounts.erase(old);
        if (isCopy(object)) {
            forget(mCopiesOf, oldName, object.referredObject());
            mCopiesOf[object.name()].push_back(object.referredObject());
        }
    }
    // Runs for objects outside the count too, so a design object's new name is taken as shown from
    // here on.
    ++mCounts[object.name()];
}

std::string TrayNames::firstFreeName(const ProjectObject& object, const std::string& prefix, std::uint64_t number) const
{
    // Skipped entirely when the number is already past the largest one, as for a copy that carries
    // the largest number itself.
    for (; number <= ObjectNameGenerator::largestNumber; ++number) {
        std::string candidate = ObjectNameGenerator::numberedName(prefix, number);
        if (!shownByAnotherThan(object, candidate))
            return candidate;
    }
    // Past the numbered range the next names grow a new suffix; walk them one by one.
    std::string current = ObjectNameGenerator::numberedName(prefix, ObjectNameGenerator::largestNumber + 1);
    while (shownByAnotherThan(object, current))
        current = ObjectNameGenerator::generateName(current);
    return current;
}

namespace {

// The copy's next name that no model shows: its prefix with the numbers after its own.
std::string nextFreeName(const TrayNames& names, const ProjectObject& copy)
{
    std::uint64_t number = 0;
    const std::string prefix = ObjectNameGenerator::breakNameIntoPrefixNumber(copy.name(), number);
    // A name without a number starts at 1, one numbered 4 at 5; lower numbers are not tried even
    // when they are free.
    return names.firstFreeName(copy, prefix, number == ObjectNameGenerator::noNumber ? 1 : number + 1);
}

void rename(TrayNames& names, ProjectObject& copy)
{
    const std::string oldName = copy.name();
    copy.setName(nextFreeName(names, copy));
    // Keeps the snapshot current, so that the next copy renamed with it cannot be given the same
    // name.
    names.renamed(copy, oldName);
}

} // namespace

std::vector<std::pair<std::string, std::string>> giveCopiesNamesOfTheirOwn(ProjectBase& trayPage)
{
    std::vector<ProjectObject*> copies;
    std::unordered_set<std::string> notCopies;
    // The names of all non-copies are needed before any copy is judged, as a non-copy may come
    // later in the walk than the copy it clashes with. Renaming also waits until the walk is over.
    trayPage.for_each([&](ProjectObject* object) {
        if (!showsARow(*object))
            return;
        if (TrayNames::isCopy(*object))
            copies.push_back(object);
        else
            notCopies.insert(object->name());
    });
    std::vector<std::pair<std::string, std::string>> renames;
    if (copies.empty())
        return renames;
    TrayNames names(trayPage);
    std::unordered_set<std::string> seen;
    for (ProjectObject* copy : copies) {
        // A copy keeps its name if no non-copy shows it and it is the first copy with it. Three
        // copies named "A" leave the first alone and rename two; with a non-copy "A" all three are
        // renamed.
        if (notCopies.count(copy->name()) == 0 && seen.insert(copy->name()).second)
            continue;
        const std::string oldName = copy->name();
        rename(names, *copy);
        seen.insert(copy->name());
        renames.emplace_back(oldName, copy->name());
    }
    return renames;
}

void giveCopiesOtherNamesThan(ProjectBase& trayPage, const ProjectObject& reference)
{
    std::vector<ProjectObject*> copies;
    trayPage.for_each([&](ProjectObject* object) {
        // The reference itself is left out and keeps its name, even if it is a copy.
        if (object != &reference && object->name() == reference.name() && showsARow(*object)
            && TrayNames::isCopy(*object))
            copies.push_back(object);
    });
    if (copies.empty())
        return;
    TrayNames names(trayPage);
    for (ProjectObject* copy : copies)
        rename(names, *copy);
}

bool anotherModelOnTheTraysShows(const ProjectObject& object, const std::string& name)
{
    if (object.objectType() != ProjectObjectType::Reference)
        return false;
    const ProjectBase* page = object.parentProject();
    // Only a page that is its own tray page qualifies. Each call that gets this far walks the
    // whole page to count the names anew.
    return page != nullptr && page->trayPage() == page && TrayNames(*page).shownByAnotherThan(object, name);
}

} // namespace tarn::app
