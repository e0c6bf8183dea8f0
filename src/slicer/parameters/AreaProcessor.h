#pragma once

#include <string_view>

#include "reflection/EnumNames.h"
#include "reflection/HeterogenousValue.h"
#include "reflection/Inheritance.h"
#include "reflection/Property.h"

namespace tarn::slicer {

template <typename T>
class Area;
template <typename T>
class Polygon2D;

// The base of the processors that rework the paths of an area (gaps, wipes, leads, start points,
// cuts, modulation). The processor classes and their work on an area belong to the area
// processing; this base carries what the area generation parameters' processor list needs of
// every processor: destruction through the base, copies through clone(), and the timing, the first
// reflected property of every processor.
template <typename T>
class AreaProcessor {
public:
    // The stage of a slice at which a processor runs; OnContours is never run.
    enum class ProcessorTiming : int {
        OnContours = 0,
        BeforePathFinding = 1,
        AfterPathFinding = 2,
    };

    TARN_ENUM_NAMES_IN_CLASS(ProcessorTiming,
        {ProcessorTiming::OnContours, "OnContours"},
        {ProcessorTiming::BeforePathFinding, "BeforePathFinding"},
        {ProcessorTiming::AfterPathFinding, "AfterPathFinding"})

    virtual ~AreaProcessor() = default;

    // Hands every contour polygon of the area's tree (outer contours and islands inside holes, in
    // depth-first pre-order; holes and a non-contour root are passed over) to the per-polygon
    // operation. Defined with the processors (the area processing library).
    void processArea(Area<T>& area) const;
    // The processor's work on the paths the area stores for one of its contour polygons.
    virtual void processArea(Area<T>& area, Polygon2D<T>& polygon) const = 0;

    // A new copy of the processor as its own class, owned by the caller.
    virtual AreaProcessor* clone() const = 0;
    // Whether a call reads what an earlier call of the slice left behind, so that the calls must
    // come in the slice's order on one thread. Decided by the timing and the fields that
    // mayMakeReadEarlierCalls names.
    virtual bool readsEarlierCalls() const { return false; }
    // Whether writing the value into a processor's field of this name may make it read what
    // earlier calls left after path finding: a timing of that stage, an entry processor's weight of
    // the previous start other than 0, a cut processor's running scope (or a value of another kind
    // in any of these).
    static bool mayMakeReadEarlierCalls(std::string_view field, const heterogenous_value& value)
    {
        if (field == "timing") {
            const auto* timing = value.get<ProcessorTiming>();
            return timing == nullptr || *timing == ProcessorTiming::AfterPathFinding;
        }
        if (field == "prevWeight") {
            const auto* weight = value.get<T>();
            return weight == nullptr || *weight != T(0);
        }
        if (field == "areaTypeScope") {
            const auto* scope = value.get<bool>();
            return scope == nullptr || *scope;
        }
        return false;
    }

    ProcessorTiming timing;

    TARN_PROPERTIES(AreaProcessor,
        TARN_PROP(timing))

protected:
    explicit AreaProcessor(ProcessorTiming initialTiming) : timing(initialTiming) {}
    AreaProcessor(const AreaProcessor&) = default;
    AreaProcessor& operator=(const AreaProcessor&) = default;
};

// Installs the registered processor classes in their lookup order (a class before the classes it
// derives from), each with its type tag, the class name without namespace and template argument:
//
//     static const auto table = buildInheritanceTable<AreaProcessor<float>>(std::make_tuple(
//         inheritedType<CutAreaProcessor<float>>("CutAreaProcessor"), ...));
//     installAreaProcessorTypes(&table);
//
// The area processing installs its table at start-up (see InstalledInheritance).
void installAreaProcessorTypes(const InheritanceTable<AreaProcessor<float>>* table);

} // namespace tarn::slicer

TARN_DECLARE_INHERITANCE(tarn::slicer::AreaProcessor<float>)
