/*
 * Turns a tray snapshot into the record lists the slicer works on, one list per strategy. build
 * runs three passes over the same lists: printed objects and support parts first, then modifiers,
 * then pillars, where the later passes add records for those they find already there. Contour,
 * modifier and pillar records borrow the snapshot's meshes, while support parts own the shells
 * split off for them. handOverOwnedMeshes later passes that ownership to copies of the records,
 * matching them by strategy and position, so neither list may be reordered in between.
 */
#include "tarnAppCore/trays/TraySliceInput.h"

#include "core/log.h"
#include "mesh/MeshDecomposer.h"
#include "mesh/MeshGraph.h"

namespace tarn::app {

namespace {

using Record = slicer::SliceMesh<float>;
using Records = DynamicArray<Record>;
using SliceMeshes = TraySliceInput::SliceMeshes;

constexpr const char* contourRole = "Contour";
constexpr const char* supportRole = "Support";
constexpr const char* pillarRole = "Pillar";
constexpr const char* modifierRole = "Modifier";

bool objectKind(ProjectObjectType kind)
{
    return matchesKinds(kind, ProjectObjectType::Reference | ProjectObjectType::Object);
}

// One owning record per connected shell of a copy of the mesh, numbered on from the list's size;
// the decomposer turns inside-out shells outward.
void appendSupportParts(Records& list, const TrayObjectSnapshot& object, const std::string& strategy)
{
    // The snapshot's mesh is shared and const, so the decomposer works on a copy of its own.
    slicer::GraphMesh copy(*object.mesh);
    MeshDecomposer<float> decomposer(&copy);
    decomposer.decompose();
    for (auto& part : decomposer.container()) {
        if (!part)
            continue;
        // Read anew for each shell, as the list grows: with two records present, the next shells
        // get 3, 4 and so on.
        const int index = static_cast<int>(list.size()) + 1;
        Record record(part.get(), object.placement, strategy, index, supportRole, object.head, true);
        // The record was built as the owner of the shell, so the part has to let go or the mesh
        // would be freed twice.
        part.release();
        list.push_back(std::move(record));
    }
}

// Whether the object can reach pass 1 at all.
bool takenForItsFaces(const TraySnapshot& snapshot, const TrayObjectSnapshot& object)
{
    // A printer with two heads has a highest head of 1, so an object with head 2 is dropped while
    // one with the default head of -1 passes.
    return object.head <= snapshot.maxHead() && object.mesh && object.visible && !object.removed;
}

// Pass 1: printed objects, support parts and the pillars for pass 3.
void addPrintedObjects(const TraySnapshot& snapshot, SliceMeshes& meshes, std::vector<const TrayObjectSnapshot*>& pillars)
{
    for (const TrayObjectSnapshot& object : snapshot.objects()) {
        if (!takenForItsFaces(snapshot, object))
            continue;
        const std::string& strategy = object.strategy.empty() ? snapshot.currentStrategy() : object.strategy;
        if (object.kind == ProjectObjectType::SupportVolume) {
            // An unexpected role is only logged; the object still goes in as support.
            if (object.role != supportRole)
                log::error("Not support role for supportobject");
            appendSupportParts(meshes[strategy], object, strategy);
            continue;
        }
        if (!objectKind(object.kind))
            continue;
        if (object.role == pillarRole) {
            // Points into the snapshot's object list, which does not change and which the input
            // keeps alive during all passes.
            pillars.push_back(&object);
        } else if (object.role == contourRole) {
            Records& list = meshes[strategy];
            // The index comes from the list's size, not from a counter: three objects with a "Top
            // Trim" in the middle get 1, 0 and 3.
            const int index = object.name.find("Top Trim") != std::string::npos ? 0 : static_cast<int>(list.size()) + 1;
            list.emplace_back(object.mesh.get(), object.placement, strategy, index, object.role, object.head, false);
        } else if (object.role == supportRole) {
            appendSupportParts(meshes[strategy], object, strategy);
        }
    }
}

// Pass 2: every modifier applies to each printed object of its strategy, hidden or not.
void addModifiers(const TraySnapshot& snapshot, SliceMeshes& meshes)
{
    for (const TrayObjectSnapshot& object : snapshot.objects()) {
        if (object.head > snapshot.maxHead() || !object.mesh || object.removed)
            continue;
        if (object.role != modifierRole || !objectKind(object.kind))
            continue;
        Records& list = meshes[object.strategy];
        // Taken before the loop adds to the same list. With two printed objects and two modifiers
        // the list grows from 2 to 4 to 6, since the second modifier passes over the records of
        // the first.
        const std::size_t printed = list.size();
        for (std::size_t i = 0; i < printed; ++i) {
            if (list[i].mRole != contourRole)
                continue;
            // Copied out before the list grows, so that the new record does not depend on where
            // the old one lies.
            const std::string strategy = list[i].mStrategy;
            const int index = list[i].mObjectIndex;
            Record& modifier =
                list.emplace_back(object.mesh.get(), object.placement, strategy, index, object.role, object.head, false);
            modifier.mSkipFaceSlicing = true;
        }
    }
}

// Pass 3: every printed object and support part carries every pillar, cut at its own heights.
void addPillars(const std::vector<const TrayObjectSnapshot*>& pillars, SliceMeshes& meshes)
{
    if (pillars.empty())
        return;
    for (auto& [name, list] : meshes) {
        // This count must be fixed beforehand: pillar records are not modifiers, so the loop would
        // otherwise treat each new one as another carrier and not end. Two carriers and three
        // pillars add six records.
        const std::size_t carriers = list.size();
        for (std::size_t i = 0; i < carriers; ++i) {
            if (list[i].mRole == modifierRole)
                continue;
            const std::string strategy = list[i].mStrategy;
            const int index = list[i].mObjectIndex;
            for (const TrayObjectSnapshot* pillar : pillars) {
                Record& record =
                    list.emplace_back(pillar->mesh.get(), pillar->placement, strategy, index, pillar->role, -1, false);
                record.mSkipFaceSlicing = true;
            }
        }
    }
}

} // namespace

bool TraySliceInput::printsAnything() const
{
    // Looks at the built records, so a support object that yielded no shell does not count.
    for (const auto& strategy : meshes)
        for (const Record& record : strategy.second)
            if (!record.mSkipFaceSlicing)
                return true;
    return false;
}

std::vector<std::string> TraySliceInput::printedObjectNames() const
{
    std::vector<std::string> names;
    if (!snapshot)
        return names;
    for (const TrayObjectSnapshot& object : snapshot->objects()) {
        // The same test and roles as in pass 1, so a change there has to be repeated here. A
        // support object gives one name, however many shells it has.
        if (!takenForItsFaces(*snapshot, object))
            continue;
        const bool part = objectKind(object.kind) && (object.role == contourRole || object.role == supportRole);
        if (object.kind == ProjectObjectType::SupportVolume || part)
            names.push_back(object.name);
    }
    return names;
}

TraySliceInput TraySliceInput::build(std::shared_ptr<const TraySnapshot> snapshot)
{
    TraySliceInput input;
    input.snapshot = std::move(snapshot);
    // Without a snapshot the input stays empty, and printsAnything returns false.
    if (!input.snapshot)
        return input;
    std::vector<const TrayObjectSnapshot*> pillars;
    // This pass has to run first, because the other two attach their records to those it has put
    // in the lists.
    addPrintedObjects(*input.snapshot, input.meshes, pillars);
    addModifiers(*input.snapshot, input.meshes);
    addPillars(pillars, input.meshes);
    return input;
}

void TraySliceInput::handOverOwnedMeshes(SliceMeshes& copies)
{
    for (auto& [strategy, records] : meshes) {
        const auto found = copies.find(strategy);
        if (found == copies.end())
            continue;
        DynamicArray<slicer::SliceMesh<float>>& taken = found->second;
        // Stops at the shorter list, so records beyond the copies keep their parts.
        for (std::size_t i = 0; i < records.size() && i < taken.size(); ++i) {
            slicer::SliceMesh<float>& record = records[i];
            // Skips borrowed meshes and parts already handed over, so a second call with the same
            // copies changes nothing.
            if (!record.mOwnsMesh || taken[i].mMesh != record.mMesh || taken[i].mOwnsMesh)
                continue;
            // Both flags change together, leaving one owner to free the mesh. The record here
            // still points to it, but the mesh now lasts only as long as the copy keeps it.
            taken[i].mOwnsMesh = true;
            record.mOwnsMesh = false;
        }
    }
}

} // namespace tarn::app
