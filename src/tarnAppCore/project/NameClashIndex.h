#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "tarnAppCore/project/TrayNames.h"

namespace tarn::app {

class ProjectBase;
class ProjectObject;

// The names around the parents of a subtree that was attached, for naming its members in walk
// order (children before their parent) as ObjectNameGenerator::resolveName names them one by one:
// those of each parent's children and of the parent and its ancestors below the project (the
// name generator's neighbourhood). The names around a parent are counted once and follow every
// rename, and a resolved name continues from where the last one with the same prefix stopped, so
// a subtree of many siblings of one name is named in time in proportion to its size.
//
// The walk order matters: a member's rename changes only the names around its parent, and the
// members below it were named before it.
//
// With the page that holds the project's trays, the names the trays show count too: a copy made on
// the trays clashes with every other model there, any other object with the copies of other design
// objects, and a resolved name takes a number that no model on the trays shows.
class NameClashIndex {
public:
    explicit NameClashIndex(const ProjectBase* trayPage = nullptr) : mTrayPage(trayPage) {}

    // Contours held by a contour container keep the names their container gives them; a
    // reference shows the name of the design object it stands for. Its manual copies are named
    // like any object, so that no two copies beside it share a name.
    bool keepsItsName(const ProjectObject& member);
    // Whether the member's name repeats a name of its neighbourhood.
    bool clashes(const ProjectObject& member);
    // The name resolveName gives the member now; the member is not renamed.
    std::string resolvedName(const ProjectObject& member);
    // Tells the index that the member, whose name was the old one, was renamed.
    void renamed(const ProjectObject& member, const std::string& oldName);

private:
    // The names around one parent, with what resolving them has learnt: for each prefix, runs of
    // numbers known to be taken (a number leads past its run), valid as long as no name leaves.
    struct Neighbourhood {
        std::unordered_map<std::string, std::size_t> children;
        std::unordered_set<std::string> ancestors;
        std::unordered_map<std::string, std::unordered_map<std::uint64_t, std::uint64_t>> takenRuns;
        bool holdsContainer = false;

        bool has(const std::string& name) const;
        // Names the trays show are taken too when they are given.
        std::string resolve(const std::string& name, const TrayNames* trays);
    };

    Neighbourhood& neighbourhoodOf(const ProjectObject& parent);
    // The names on the trays, counted at the first need; null without a page of trays.
    TrayNames* trayNames();

    const ProjectBase* mTrayPage;
    std::optional<TrayNames> mTrayNames;
    std::unordered_map<const ProjectObject*, Neighbourhood> mNeighbourhoods;
};

} // namespace tarn::app
