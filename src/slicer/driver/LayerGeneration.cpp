#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "mesh/MeshGraph.h" // the layer sequences hold mesh pointers, which need the complete mesh type
#include "slicer/driver/SlicerImpl.h"

namespace tarn::slicer {

namespace {

// The meshes that one face-slicing work item cuts together, all filed into the object of the
// first one.
struct FaceSlicingGroup {
    int objectIndex = -1;
    DynamicArray<SliceMesh<float>*> meshes;
};

// Groups the face-sliced meshes of one strategy, in the order of their first mesh: a mesh sliced
// on its own (per-mesh slicing) joins the group of its object, the others the group of their
// head. Every group writes the sequences of its first mesh's object, so groups that would write
// the same object are merged: no sequence is ever written by two work items.
class FaceSlicingGroups {
public:
    void add(SliceMesh<float>* mesh, bool perMesh)
    {
        const std::pair<bool, int> key{perMesh, perMesh ? mesh->mObjectIndex : mesh->mHead};
        const auto found = mByKey.find(key);
        if (found != mByKey.end()) {
            mGroups[found->second].meshes.push_back(mesh);
            return;
        }
        // A new group writes the first mesh's object: an existing group writing it takes the mesh.
        for (std::size_t i = 0; i < mGroups.size(); ++i) {
            if (mGroups[i].objectIndex == mesh->mObjectIndex) {
                mByKey.emplace(key, i);
                mGroups[i].meshes.push_back(mesh);
                return;
            }
        }
        mByKey.emplace(key, mGroups.size());
        mGroups.push_back({mesh->mObjectIndex, {mesh}});
    }
    std::vector<FaceSlicingGroup>& groups() { return mGroups; }

private:
    std::map<std::pair<bool, int>, std::size_t> mByKey;
    std::vector<FaceSlicingGroup> mGroups;
};

} // namespace

// Layer generation, the first stage: the containers of the layer tree for every slice mesh, then
// three phases. Phase 1 face-slices the meshes in groups (per object with per-mesh slicing, per
// head otherwise) in three passes: each group plans its layers and cuts their chains in a work item
// that copies the slicer after the events of its first mesh (its sequence and head); the outlines
// of the chains are made in ranges of layers, so that the layers of one large group spread over
// all workers; each group then files its layers in order in a work item. Phase 2 cuts the meshes
// that skip face slicing (pillars) at the heights of their object's first sequence, one work item
// per object; phase 3 adds the explicit layers of the rules on this thread. The stage's progress:
// a third per phase.
template <typename Printer>
void SlicerImpl<Printer>::generateLayers()
{
    resetState();
    generateLayerSequences();

    // Phase 1: face slicing.
    const float strategyShare = mSliceMeshes.empty() ? 0.0f : 1.0f / (3.0f * static_cast<float>(mSliceMeshes.size()));
    // A plan per group, with its share of the progress.
    std::vector<std::pair<GroupLayerPlan, float>> plans;
    std::vector<std::pair<MeshGroup, SequenceId>> groups;
    for (auto& [strategy, meshes] : mSliceMeshes) {
        if (meshes.empty())
            continue;
        const float meshShare = strategyShare / static_cast<float>(meshes.size());
        FaceSlicingGroups grouping;
        for (SliceMesh<float>& mesh : meshes) {
            if (mesh.mSkipFaceSlicing) {
                advanceMinorProgress(meshShare);
                continue;
            }
            this->emitChangeSequence(mesh.seqId());
            this->emitChangeHead(this->mActualParameters.segmentParams.head);
            grouping.add(&mesh, this->mActualParameters.faceSlicerParams.perMeshSlice);
        }
        for (FaceSlicingGroup& group : grouping.groups()) {
            groups.emplace_back(group.meshes, group.meshes.front()->seqId());
            plans.emplace_back(GroupLayerPlan(), meshShare * static_cast<float>(group.meshes.size()));
        }
    }
    // A one-shot slice lets go of a mesh as soon as the face slicer of the only group that reads
    // it has read it.
    if (mReleaseMeshesAfterLayers) {
        std::vector<MeshGroup> grouped;
        grouped.reserve(groups.size());
        for (const auto& [meshes, sequence] : groups)
            grouped.push_back(meshes);
        std::vector<MeshGroup> released = meshesOnlyTheirGroupReads(mSliceMeshes, grouped);
        for (std::size_t i = 0; i < groups.size(); ++i)
            plans[i].first.releasedOnceRead = std::move(released[i]);
    }
    // The plans' addresses stay: the vector is not resized from here on.
    for (std::size_t i = 0; i < groups.size(); ++i) {
        this->emitChangeSequence(groups[i].second);
        this->emitChangeHead(this->mActualParameters.segmentParams.head);
        addSliceTask([this, meshes = groups[i].first, plan = &plans[i].first](Task* task) {
            planGroupLayers(*task, mLayers, meshes, *plan);
        });
    }
    waitForSliceTasks();
    std::size_t plannedLayers = 0;
    for (const auto& [plan, share] : plans)
        plannedLayers += plan.layers.size();
    const std::size_t rangeLength = std::max<std::size_t>(4, (plannedLayers + 4 * maxTaskCount() - 1) / (4 * maxTaskCount()));
    for (auto& [plan, share] : plans) {
        for (std::size_t begin = 0; begin < plan.layers.size(); begin += rangeLength) {
            addSliceTask([plan = &plan, begin, rangeLength](Task*) {
                outlineGroupLayers(*plan, begin, begin + rangeLength);
            });
        }
    }
    waitForSliceTasks();
    for (auto& [plan, share] : plans) {
        addSliceTask([this, plan = &plan, share = share](Task*) {
            fileGroupLayers(*plan);
            advanceMinorProgress(share);
        });
    }
    waitForSliceTasks();
    plans.clear();
    updateMinorProgress(1.0f / 3.0f);
    resetState();

    // Phase 2: the meshes that skip face slicing, at the heights of their object.
    const std::size_t strategies = mLayers.children().size();
    const float phaseShare = strategies == 0 ? 0.0f : 1.0f / (3.0f * static_cast<float>(strategies));
    for (StrategyObjectSequences<float>* strategy : mLayers.children()) {
        const float objectShare =
            strategy->children().empty() ? 0.0f : phaseShare / static_cast<float>(strategy->children().size());
        for (ObjectSequences<float>* object : strategy->children()) {
            this->emitChangeStrategy(SequenceId::strategyIdx(strategy->strategy()));
            this->emitChangeObject(object->objectIndex());
            const std::string firstRole = object->children().empty() ? std::string() : object->children().front()->objectRole();
            this->emitChangeRole(SequenceId::objectRoleIdx(firstRole));
            MeshGroup bounded;
            for (auto& [name, meshes] : mSliceMeshes) {
                for (SliceMesh<float>& mesh : meshes) {
                    if (mesh.mSkipFaceSlicing && mesh.mStrategy == strategy->strategy()
                        && mesh.mObjectIndex == object->objectIndex())
                        bounded.push_back(&mesh);
                }
            }
            if (bounded.empty() || object->children().empty()) {
                advanceMinorProgress(objectShare);
                continue;
            }
            LayerSequence<float>* reference = object->children().front();
            addSliceTask([this, bounded, reference, objectShare](Task* task) {
                generateBoundedLayers(*task, bounded, *reference);
                advanceMinorProgress(objectShare);
            });
        }
    }
    waitForSliceTasks();
    updateMinorProgress(2.0f / 3.0f);
    resetState();

    // Phase 3: the layers that rules ask for by their target.
    createExplicitLayers();
}

// The strategies, then the objects, then the role sequences of every slice mesh (skipped meshes
// included), created where missing, so that no work item has to create a container another one
// may read.
template <typename Printer>
void SlicerImpl<Printer>::generateLayerSequences()
{
    for (auto& [strategy, meshes] : mSliceMeshes)
        mLayers.findOrAppend(strategy);
    for (auto& [strategy, meshes] : mSliceMeshes) {
        for (const SliceMesh<float>& mesh : meshes)
            mLayers.findOrAppend(mesh.mStrategy).findOrAppend(mesh.mObjectIndex);
    }
    for (auto& [strategy, meshes] : mSliceMeshes) {
        for (const SliceMesh<float>& mesh : meshes)
            mLayers.findOrAppend(mesh.mStrategy).findOrAppend(mesh.mObjectIndex).findOrAppend(mesh.mRole);
    }
}

template void SlicerImpl<FdmPrinter<float>>::generateLayers();
template void SlicerImpl<FdmPrinter<float>>::generateLayerSequences();

} // namespace tarn::slicer
