#pragma once

#include <string>

#include "core/DynamicArray.h"
#include "geometry/Path2D.h"
#include "slicer/contours/ContourOperator.h"
#include "slicer/driver/Area.h"
#include "slicer/driver/Contour.h"
#include "slicer/parameters/HeightRange.h"
#include "slicer/paths/PolyId.h"

namespace tarn::slicer {

template <typename T>
class Layer;
template <typename T>
class SeparateUnions;

// The working state on which a contour rule's program runs for one layer: the operand list and the
// stack of contours, the contours and areas the operators record, and what the rule produces (the
// target). Operators reach it through the accessors below; the rule copy, the dependency links and
// the storing into the layer belong to the contour rules that build evaluators.
//
// An operator aborts the evaluation with abort(): the operands go, the program stops after the
// running operator (and after any conditional or iterative operator around it) has returned, and
// what was recorded before stays. Aborting by flag keeps the running operators alive until they
// return.
template <typename T>
class ContourEvaluator {
public:
    // What an evaluator produces: the polygon id of its contours, the layer it works on and stores
    // into (not owned; the layer tree keeps it alive), and the thickness given to what it produces.
    struct ContourEvaluatorTarget {
        PolyId targetId;
        Layer<T>* layer = nullptr;
        HeightRange<T> thickness;
    };

    // A contour recorded for storing, with the generation value it is stored under.
    struct ResultContour {
        Contour<T> contour;
        T generation = T(0);
    };

    // The ring between two contours of one offset loop, holding the loop's tool paths (owned by
    // the area), with the polygon type name and the generation value it is stored under.
    struct ImplicitArea {
        Area<T> area;
        std::string typeName;
        T generation = T(0);
    };

    // An evaluator of the layer whose contours get the target id and the thickness.
    ContourEvaluator(Layer<T>* layer, const PolyId& targetId, const HeightRange<T>& thickness);
    ContourEvaluator(const ContourEvaluator&) = delete;
    ContourEvaluator& operator=(const ContourEvaluator&) = delete;
    ContourEvaluator(ContourEvaluator&&) noexcept = default;
    ContourEvaluator& operator=(ContourEvaluator&&) noexcept = default;
    ~ContourEvaluator() = default;

    const ContourEvaluatorTarget& target() const { return mTarget; }
    Layer<T>* layer() const { return mTarget.layer; }
    // The thickness of the contours the set operators make and of every recorded contour.
    const HeightRange<T>& contourThickness() const { return mTarget.thickness; }

    DynamicArray<Contour<T>>& operands() { return mOperands; }
    const DynamicArray<Contour<T>>& operands() const { return mOperands; }
    DynamicArray<Contour<T>>& stack() { return mStack; }
    const DynamicArray<Contour<T>>& stack() const { return mStack; }
    // Appends the contours to the end of the operand list, in their order.
    void appendOperands(DynamicArray<Contour<T>> contours);

    const DynamicArray<ResultContour>& resultContours() const { return mResults; }
    const DynamicArray<ImplicitArea>& implicitAreas() const { return mImplicitAreas; }
    // For storing the areas into the layer: they may be taken over (the entries stay, emptied).
    DynamicArray<ImplicitArea>& implicitAreas() { return mImplicitAreas; }

    // Records a copy of the contour (sharing its polygon) with the target thickness, under the
    // generation value.
    void addResultContour(const Contour<T>& contour, const T& generation);
    // Records the area outer minus inner (outer alone when inner has no usable polygon) with the
    // target thickness, holding the paths: each is filed under the contour polygon of the area's
    // tree that holds it, the innermost one holding the first of its points on the area's material,
    // else the contour around a hole it lies in, else the one whose outline passes nearest to its
    // first point (the root only in a tree without contours). The area takes the paths over, also
    // the ones it skips (null or empty paths are logged and freed).
    void addImplicitArea(const Contour<T>& outer, const Contour<T>& inner, DynamicArray<Path2D<T>*> paths,
                         const std::string& typeName, const T& generation);

    // The unions kept for the union operators of every evaluator of the stage (not owned; null
    // when the evaluator unites on its own).
    SeparateUnions<T>* separateUnions() const { return mSeparateUnions; }
    void shareSeparateUnions(SeparateUnions<T>* unions) { mSeparateUnions = unions; }

    // Ends the evaluation: every operand goes and no further operator runs.
    void abort();
    // Hands over everything the evaluation holds (operands, stack, recorded contours and areas) and
    // leaves it empty: once the results are stored, the caller frees them where it chooses (outside
    // a lock), and the intermediate polygons no one else shares go with them.
    ContourEvaluator takeWork();
    bool aborted() const { return mAborted; }

    // Runs the operators in order until the program ends or one of them aborts. Nothing runs
    // without a layer or with a target thickness that is not valid. A null entry is logged and
    // skipped. With needsFirstArea, when after the first operator the first operand has no usable
    // polygon, every operand goes and the run ends.
    void run(const ContourOperatorList<T>& program, bool needsFirstArea = false);

private:
    ContourEvaluatorTarget mTarget;
    DynamicArray<Contour<T>> mOperands;
    DynamicArray<Contour<T>> mStack;
    DynamicArray<ResultContour> mResults;
    DynamicArray<ImplicitArea> mImplicitAreas;
    SeparateUnions<T>* mSeparateUnions = nullptr;
    bool mAborted = false;
};

extern template class ContourEvaluator<float>;

} // namespace tarn::slicer
