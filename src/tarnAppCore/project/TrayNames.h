#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tarn::app {

class ProjectBase;
class ProjectObject;

// The names that the models on a project's trays show, counted: every object of the page that
// holds the trays but the trays, also the references taken off the trays, whose rows show their
// names. The trays' models are one name space. A design object's name shows there on its
// references, and a copy made on the trays shows a name of its own, which no other model may show.
class TrayNames {
public:
    explicit TrayNames(const ProjectBase& trayPage);

    bool shown(const std::string& name) const { return mCounts.count(name) != 0; }
    // Whether a model other than the object shows the name.
    bool shownByAnotherThan(const ProjectObject& object, const std::string& name) const;
    // Whether a copy made on the trays shows the name that is neither the object nor one of its
    // copies.
    bool shownByACopyOfAnotherThan(const ProjectObject& object, const std::string& name) const;
    // The object, whose name was the old one, was renamed. A design object's new name comes onto
    // the trays with its references; its old one may still show there, and is kept.
    void renamed(const ProjectObject& object, const std::string& oldName);
    // The first name of the prefix, from the number on, that no model other than the object shows.
    std::string firstFreeName(const ProjectObject& object, const std::string& prefix, std::uint64_t number) const;

    // Whether the object is a copy made on the trays.
    static bool isCopy(const ProjectObject& object);

private:
    bool counted(const ProjectObject& object) const;

    const ProjectBase& mPage;
    std::unordered_map<std::string, std::size_t> mCounts;
    // For each name the copies show, the design objects of those copies, once per copy.
    std::unordered_map<std::string, std::vector<const ProjectObject*>> mCopiesOf;
};

// Every copy on the trays whose name another model shows (a model that is no copy, or a copy
// before it in walk order) takes the first number of its name that no model shows. The renames,
// old and new name, in walk order.
std::vector<std::pair<std::string, std::string>> giveCopiesNamesOfTheirOwn(ProjectBase& trayPage);
// The same for the copies that show the name of the reference.
void giveCopiesOtherNamesThan(ProjectBase& trayPage, const ProjectObject& reference);
// Whether the object is a model on the trays and another model there shows the name.
bool anotherModelOnTheTraysShows(const ProjectObject& object, const std::string& name);

} // namespace tarn::app
