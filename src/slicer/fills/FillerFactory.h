#pragma once

#include "slicer/fills/FillerBase.h"
#include "slicer/parameters/FillParameters.h"

namespace tarn::slicer {

// Builds the filler of a fill type with its pattern generators. Every method returns a new
// filler owned by the caller.
class FillerFactory {
public:
    using Filler = FillerBase<float>;

    // The filler for the fill parameters and the extrusion width (mm): the type's generators, the
    // density, the offsets with the contour allowance, the base rotation and offset added to every
    // generator. "Web", "OnePerimeter" and "Loops" have no pattern: their filler lays nothing
    // (with a warning naming the type). Any other type without a filler ("None" and values
    // outside the list) throws std::range_error "unknown filltype: " and the type.
    static Filler* getFiller(const FillParameters<float>& parameters, const float& width);

    static Filler* Lines();
    static Filler* Diagonal();
    static Filler* Parallel();
    static Filler* SmartParallel();
    static Filler* ReinforcedParallel();
    static Filler* Grid();
    static Filler* Cross();
    static Filler* Triangles();
    static Filler* Hexagon();
    static Filler* TruncatedOctahedron();
    static Filler* ZigZag();
    static Filler* HoneyComb();
    static Filler* FastHoneyComb();
    static Filler* DoubleHoneyComb();
    static Filler* Circles(int arcPoints);
    static Filler* Spherical(int arcPoints);
    static Filler* Westvale();
    static Filler* Smart(int inclusionBehavior, const FillParameters<float>& parameters);
    static Filler* Gyroid();
    static Filler* Concentric(int inclusionBehavior);
    static Filler* Meander();
};

} // namespace tarn::slicer
