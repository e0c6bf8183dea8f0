#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "slicer/driver/FaceSlicer.h"
#include "slicer/driver/LayerTree.h"

namespace tarn::slicer {

// The layers of one group of face-sliced meshes between the passes of layer generation: planned
// (ranges and the chains of their cuts) on one thread, outlined in ranges of layers on any threads,
// then filed into the object's sequences in order.
struct GroupLayerPlan {
    // One cut of a layer: the type its contours are filed under, and either the chains of the cut
    // (then their outlines) or, for a bottom cut that the top of the layer below gives, nothing.
    struct Cut {
        const char* type = "";
        bool bottomFromBelow = false;
        bool keepOpenPaths = false;
        bool outermostOnly = false;
        std::vector<FaceSlicer<float>::SlicePath> chains;
        // A middle cut with flat tops in its plane: the outlines of those tops and of the flat
        // bottoms beside them (where another solid starts on a top), as closed chains; the outlines
        // then keep what ends there apart from what goes on.
        std::vector<FaceSlicer<float>::SlicePath> flatTops;
        std::vector<FaceSlicer<float>::SlicePath> flatBottoms;
        std::map<std::string, FaceSlicerElement<float>> outlines;
        // By role, the whole section of an outline that keeps parts apart (filed beside it under the
        // inner role of the cut's type).
        std::map<std::string, std::shared_ptr<Polygon2D<float>>> wholeSections;
    };
    struct Layer {
        HeightRange<float> range;
        std::vector<Cut> cuts;
    };

    // The object the layers are filed into; null when the group has nothing to slice.
    ObjectSequences<float>* object = nullptr;
    // The records whose meshes the group lets go of once its face slicer has read them (a one-shot
    // slice, meshes no other record reads).
    DynamicArray<SliceMesh<float>*> releasedOnceRead;
    std::vector<Layer> layers;
};

} // namespace tarn::slicer
