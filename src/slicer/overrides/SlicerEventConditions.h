#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "core/Container.h"
#include "core/DynamicArray.h"
#include "reflection/HeterogenousValue.h"
#include "reflection/Inheritance.h"
#include "reflection/OwningPtr.h"
#include "reflection/Property.h"
#include "reflection/ReflectionInstances.h"
#include "reflection/ScalarRange.h"
#include "reflection/TarnValueBase.h"
#include "slicer/contours/AddresserId.h"
#include "slicer/contours/GenerationAddress.h"
#include "slicer/overrides/ConditionScope.h"
#include "slicer/overrides/ReportOnce.h"
#include "slicer/overrides/SlicerStateBase.h"
#include "slicer/parameters/HeightRange.h"

// The event conditions of parameter overrides: whether an override applies at the current moment
// of a slice. A condition answers from the slicer state of the announcing slicer (and, for a few
// kinds, from the slicer itself) and reports the scope by which overrides are ordered.
//
// Conditions are heap objects owned by exactly one holder (an override or a composite condition)
// and copied only deeply, through clone(). They do not change while a slicer tests them: each
// slicer, slice-task copies included, tests its own copies on its own thread. The kinds that need
// the concrete event argument of the FDM slicer (the layer heights, the area thickness, the
// generation, the printer, the layer tree) throw std::bad_cast for any other argument.
namespace tarn::slicer {

class EventCondition {
public:
    // Whether the override applies for this event.
    virtual bool checkCondition(const SlicerEventArgBase& arg) const = 0;
    virtual ~EventCondition() = default;
    // A new copy of the same class, owned by the caller.
    virtual EventCondition* clone() const = 0;
    virtual ConditionScope scope() const = 0;
    // The root's test: both objects are of the same class. Each class compares its fields too.
    virtual bool isEqual(const EventCondition& other) const;

    bool operator==(const EventCondition& other) const { return isEqual(other); }

protected:
    EventCondition() = default;
    EventCondition(const EventCondition&) = default;
    EventCondition& operator=(const EventCondition&) = default;
};

// Holds always; scope Always.
class TrueCondition : public EventCondition {
public:
    bool checkCondition(const SlicerEventArgBase& arg) const override;
    EventCondition* clone() const override { return new TrueCondition(*this); }
    ConditionScope scope() const override { return ConditionScope::Always; }

    TARN_PROPERTIES(TrueCondition)
};

// Holds always, with the scope it is given: combined with another condition in a composite it
// raises the composite to that scope (the overrides of machine components use MachineComponents).
class ScopedCondition : public EventCondition {
public:
    explicit ScopedCondition(ConditionScope scope = ConditionScope::ConditionScopeMax) : mScope(scope) {}

    bool checkCondition(const SlicerEventArgBase& arg) const override;
    EventCondition* clone() const override { return new ScopedCondition(*this); }
    ConditionScope scope() const override { return mScope; }
    bool isEqual(const EventCondition& other) const override;
    void setScope(ConditionScope scope) { mScope = scope; }

private:
    ConditionScope mScope;

public:
    TARN_PROPERTIES(ScopedCondition,
        TARN_PROP_NAMED("scope", mScope))
};

// Holds while the head is the active head of the simulated printer.
class HeadCondition : public EventCondition {
public:
    explicit HeadCondition(int headIndex = -1) : head(headIndex) {}

    bool checkCondition(const SlicerEventArgBase& arg) const override;
    EventCondition* clone() const override { return new HeadCondition(*this); }
    ConditionScope scope() const override { return ConditionScope::Head; }
    bool isEqual(const EventCondition& other) const override;

    int head;

    TARN_PROPERTIES(HeadCondition,
        TARN_PROP(head))
};

// Holds on layers by index within the current layer sequence:
// - padding >= 0: every (padding + 1)-th layer, starting at layerIndex (0, 1 holds on 0, 2, 4...);
// - padding < 0, layerIndex >= 0: that layer;
// - both negative: counted from the end of the current layer sequence (-1 the last layer).
class LayerIndexEventCondition : public EventCondition {
public:
    LayerIndexEventCondition() = default;
    LayerIndexEventCondition(int index, int padding) : layerIndex(index), layerIndexPadding(padding) {}

    bool checkCondition(const SlicerEventArgBase& arg) const override;
    EventCondition* clone() const override { return new LayerIndexEventCondition(*this); }
    ConditionScope scope() const override { return ConditionScope::Layer; }
    bool isEqual(const EventCondition& other) const override;

    int layerIndex = INT_MIN;
    int layerIndexPadding = -1;

    TARN_PROPERTIES(LayerIndexEventCondition,
        TARN_PROP(layerIndex),
        TARN_PROP(layerIndexPadding))
};

// Holds for layer indices above the minimum and up to the maximum.
class LayerIndexRangeEventCondition : public EventCondition {
public:
    LayerIndexRangeEventCondition() = default;
    LayerIndexRangeEventCondition(int minimum, int maximum) : minLayerIndex(minimum), maxLayerIndex(maximum) {}

    bool checkCondition(const SlicerEventArgBase& arg) const override;
    EventCondition* clone() const override { return new LayerIndexRangeEventCondition(*this); }
    ConditionScope scope() const override { return ConditionScope::Layer; }
    bool isEqual(const EventCondition& other) const override;

    int minLayerIndex = -1;
    int maxLayerIndex = INT_MAX;

    TARN_PROPERTIES(LayerIndexRangeEventCondition,
        TARN_PROP(minLayerIndex),
        TARN_PROP(maxLayerIndex))
};

// Holds on the layer that contains the height: strictly inside, or on an end the containment
// includes (bit 1 the bottom, bit 2 the top).
template <typename T>
class LayerEventCondition : public EventCondition {
public:
    using ContainmentType = typename HeightRange<T>::ContainmentType;

    LayerEventCondition() = default;
    LayerEventCondition(T height, ContainmentType type) : layerHeight(height), containment(type) {}

    bool checkCondition(const SlicerEventArgBase& arg) const override;
    EventCondition* clone() const override { return new LayerEventCondition(*this); }
    ConditionScope scope() const override { return ConditionScope::Layer; }
    bool isEqual(const EventCondition& other) const override;

    T layerHeight = T(0);
    ContainmentType containment = HeightRange<T>::TopIncluded;

    TARN_PROPERTIES(LayerEventCondition,
        TARN_PROP(layerHeight),
        TARN_PROP(containment))
};

// Holds on layers inside the height range; the partial bits ask for an overlap only (see
// HeightRange::contains).
template <typename T>
class LayerEventRangeCondition : public EventCondition {
public:
    using ContainmentType = typename HeightRange<T>::ContainmentType;

    LayerEventRangeCondition() = default;
    LayerEventRangeCondition(const HeightRange<T>& heights, ContainmentType type) : range(heights), containment(type) {}

    bool checkCondition(const SlicerEventArgBase& arg) const override;
    EventCondition* clone() const override { return new LayerEventRangeCondition(*this); }
    ConditionScope scope() const override { return ConditionScope::Layer; }
    bool isEqual(const EventCondition& other) const override;

    HeightRange<T> range;
    ContainmentType containment = HeightRange<T>::TopIncluded;

    TARN_PROPERTIES(LayerEventRangeCondition,
        TARN_PROP(range),
        TARN_PROP(containment))
};

// Holds for areas whose thickness lies above range.min and up to range.max.
template <typename T>
class AreaThicknessCondition : public EventCondition {
public:
    bool checkCondition(const SlicerEventArgBase& arg) const override;
    EventCondition* clone() const override { return new AreaThicknessCondition(*this); }
    ConditionScope scope() const override { return ConditionScope::Area; }
    bool isEqual(const EventCondition& other) const override;

    ScalarRange<T> range{T(0), std::numeric_limits<T>::max()};

    TARN_PROPERTIES(AreaThicknessCondition,
        TARN_PROP(range))
};

// Holds while the current area's polygon type is one of the names. Looking a name up registers it
// in the shared type table.
class AreaEventCondition : public EventCondition {
public:
    AreaEventCondition() = default;
    explicit AreaEventCondition(const std::string& areaType) { areaTypes.push_back(areaType); }
    AreaEventCondition(std::initializer_list<std::string> types)
    {
        for (const auto& type : types)
            areaTypes.push_back(type);
    }

    bool checkCondition(const SlicerEventArgBase& arg) const override;
    EventCondition* clone() const override { return new AreaEventCondition(*this); }
    ConditionScope scope() const override { return ConditionScope::Area; }
    bool isEqual(const EventCondition& other) const override;

    DynamicArray<std::string> areaTypes;

private:
    // The positions of areaTypes in the type table as far as they were looked up, kept for the
    // calls under the same FixedConditions key (unlookedUp for those not looked up yet).
    static constexpr int unlookedUp = INT_MIN;
    mutable std::vector<int> mTypeIndices;
    mutable std::uint64_t mTypeIndicesKey = 0;

public:
    TARN_PROPERTIES(AreaEventCondition,
        TARN_PROP(areaTypes))
};

// Holds while the printer's active printing mode has this name; never on a printer without an
// active mode.
class PrintingModeEventCondition : public EventCondition {
public:
    PrintingModeEventCondition() = default;
    explicit PrintingModeEventCondition(const std::string& mode) : printingMode(mode) {}

    bool checkCondition(const SlicerEventArgBase& arg) const override;
    EventCondition* clone() const override { return new PrintingModeEventCondition(*this); }
    ConditionScope scope() const override { return ConditionScope::Always; }
    bool isEqual(const EventCondition& other) const override;

    std::string printingMode;

    TARN_PROPERTIES(PrintingModeEventCondition,
        TARN_PROP(printingMode))
};

// Holds while the current generation equals the address's value (its type is not consulted).
template <typename T>
class GenerationEventCondition : public EventCondition {
public:
    GenerationEventCondition() = default;
    explicit GenerationEventCondition(const GenerationAddress<T>& address) : generation(address) {}

    bool checkCondition(const SlicerEventArgBase& arg) const override;
    EventCondition* clone() const override { return new GenerationEventCondition(*this); }
    ConditionScope scope() const override { return ConditionScope::Generation; }
    bool isEqual(const EventCondition& other) const override;

    GenerationAddress<T> generation;

    TARN_PROPERTIES(GenerationEventCondition,
        TARN_PROP(generation))
};

// Holds for generations from the minimum (included) to the maximum (excluded); Min and Max stand
// for open ends.
template <typename T>
class GenerationRangeEventCondition : public EventCondition {
public:
    GenerationRangeEventCondition() = default;
    GenerationRangeEventCondition(const GenerationAddress<T>& minimum, const GenerationAddress<T>& maximum)
        : minGeneration(minimum), maxGeneration(maximum)
    {
    }

    bool checkCondition(const SlicerEventArgBase& arg) const override;
    EventCondition* clone() const override { return new GenerationRangeEventCondition(*this); }
    ConditionScope scope() const override { return ConditionScope::Generation; }
    bool isEqual(const EventCondition& other) const override;

    GenerationAddress<T> minGeneration{T(0), GenerationAddress<T>::Min};
    GenerationAddress<T> maxGeneration{T(0), GenerationAddress<T>::Max};

    TARN_PROPERTIES(GenerationRangeEventCondition,
        TARN_PROP(minGeneration),
        TARN_PROP(maxGeneration))
};

// Holds for the strategies, objects and roles its addresser id accepts; it ties an override to a
// strategy, an object or a role.
class ObjectEventCondition : public EventCondition {
public:
    ObjectEventCondition() = default;
    explicit ObjectEventCondition(const AddresserId& addresser) : id(addresser) {}
    // Exactly the given parts of the sequence id (those that are not -1).
    explicit ObjectEventCondition(const SequenceId& sequence) : id(sequence) {}

    bool checkCondition(const SlicerEventArgBase& arg) const override;
    EventCondition* clone() const override { return new ObjectEventCondition(*this); }
    // Role for a role other than the first registered one (Contour), else ObjectIndex, Strategy or
    // Role by the first Exactly operator; std::logic_error "No suitable ConditionScope found" when
    // no operator is Exactly.
    ConditionScope scope() const override;
    bool isEqual(const EventCondition& other) const override;

    bool isStrategyCondition() const { return id.strategyOp != AddresserId::Any; }
    bool isRoleCondition() const { return id.roleOp != AddresserId::Any; }
    bool isObjectIdxCondition() const { return id.indexOp != AddresserId::Any; }

    // Every strategy and object, the given role (the empty name: the role -1).
    static ObjectEventCondition roleEventCondition(const std::string& role);
    // The given strategy, role Contour.
    static ObjectEventCondition strategyEventCondition(const std::string& strategy);
    static ObjectEventCondition roleStrategyEventCondition(const std::string& role, const std::string& strategy);
    // The given strategy, every role.
    static ObjectEventCondition anyRoleStrategyEventCondition(const std::string& strategy);
    // The given object, role Contour.
    static ObjectEventCondition objectIndexCondition(int objectIndex);

    AddresserId id;

    TARN_PROPERTIES(ObjectEventCondition,
        TARN_PROP(id))
};

// Combines conditions with And or Or. It owns its children and never holds a null one; copies
// clone them. Only the children are stored and reached by path ("eventConditions"): a composite
// read from a stored form combines with And.
class CompositeEventCondition : public EventCondition, public IterableContainer<CompositeEventCondition, true, true> {
public:
    enum LogicalOperator : int {
        And = 0,
        Or = 1,
    };
    using Children = DynamicArray<OwningPtr<EventCondition>>;

    CompositeEventCondition() = default;
    // Take the conditions over (null entries are dropped, logged).
    explicit CompositeEventCondition(const DynamicArray<EventCondition*>& conditions, LogicalOperator op = And);
    CompositeEventCondition(std::initializer_list<EventCondition*> conditions, LogicalOperator op = And);
    CompositeEventCondition(const CompositeEventCondition& other) = default;
    CompositeEventCondition(CompositeEventCondition&& other) noexcept = default;
    // Clones the other's children before the own ones are released.
    CompositeEventCondition& operator=(const CompositeEventCondition& other);
    CompositeEventCondition& operator=(CompositeEventCondition&& other) noexcept = default;
    ~CompositeEventCondition() override = default;

    // False without children; otherwise every child (And) or one child (Or), tested in order and
    // stopping as soon as the answer is known.
    bool checkCondition(const SlicerEventArgBase& arg) const override;
    EventCondition* clone() const override { return new CompositeEventCondition(*this); }
    // The largest scope of the children; Always without children.
    ConditionScope scope() const override;
    // Same class, as many children, and each child equal to some child of the other (operators
    // are not compared).
    bool isEqual(const EventCondition& other) const override;

    LogicalOperator logicalOperator() const { return mOperator; }
    void setLogicalOperator(LogicalOperator op) { mOperator = op; }

    // The children, read only: they are changed through add, replace, remove and clear, which keep
    // them non-null.
    const Children& container() const { return mChildren; }
    // Takes the condition over; a null one is refused (logged, false).
    bool add(EventCondition* condition);
    void add(const EventCondition& condition) { mChildren.emplace_back(condition.clone()); }
    // Takes the condition over and puts it in place of child i (destroying the child unless it is
    // the very same); false for a null condition or a position outside the list (logged; the
    // condition is destroyed).
    bool replace(std::size_t index, EventCondition* condition);
    // Destroys child i; false for a position outside the list.
    bool remove(std::size_t index);
    void clear() { mChildren.clear(); }

    // Calls f with every leaf of the tree, depth first in child order (also with a null condition).
    static void for_each(EventCondition* condition, const std::function<void(EventCondition*)>& f);
    static void for_each(const EventCondition* condition, const std::function<void(const EventCondition*)>& f);
    // Calls f with every leaf of class C; nothing for null.
    template <typename C>
    static void for_each(EventCondition* condition, const std::function<void(C*)>& f)
    {
        for_each(condition, [&](EventCondition* leaf) {
            if (auto* typed = dynamic_cast<C*>(leaf))
                f(typed);
        });
    }
    template <typename C>
    static void for_each(const EventCondition* condition, const std::function<void(const C*)>& f)
    {
        for_each(condition, [&](const EventCondition* leaf) {
            if (const auto* typed = dynamic_cast<const C*>(leaf))
                f(typed);
        });
    }

    // Path access: the generic walk (a written condition is copied in; the caller keeps what it
    // passed), except that the child list may also be written whole as a DynamicArray of
    // EventCondition pointers, and that no path write leaves a null child.
    friend bool setProperty(CompositeEventCondition& composite, std::string_view path, const heterogenous_value& value)
    {
        return composite.setByPath(path, value);
    }

private:
    bool setByPath(std::string_view path, const heterogenous_value& value);

    Children mChildren;
    LogicalOperator mOperator = And;

public:
    TARN_PROPERTIES(CompositeEventCondition,
        TARN_PROP_NAMED("eventConditions", mChildren))
};

// Holds while the property at the path equals the value: "state." followed by a path into the
// slicer state, or "actParameters." followed by a path into the live parameters. It owns its
// value. A condition without a value, or whose value gives nothing to compare (the placeholder of
// an unknown stored value, an unbound path value), never holds, and so does one whose path starts
// with anything else; each is logged once per stored condition (its copies share the report). The
// stored form keeps both as they were read.
class BindingCondition : public EventCondition {
public:
    BindingCondition() = default;
    // Takes the value over.
    BindingCondition(const std::string& watchedPath, TarnValueBase* comparedValue)
        : path(watchedPath), value(comparedValue)
    {
    }
    BindingCondition(const BindingCondition& other) = default;
    BindingCondition& operator=(const BindingCondition& other);

    bool checkCondition(const SlicerEventArgBase& arg) const override;
    EventCondition* clone() const override { return new BindingCondition(*this); }
    ConditionScope scope() const override { return ConditionScope::Binding; }
    // Same path and the very same value object (logged as a warning each time).
    bool isEqual(const EventCondition& other) const override;

    std::string path;
    OwningPtr<TarnValueBase> value;

private:
    ReportOnce mMissingValue;
    ReportOnce mBadPath;
    // The last answer on the parameters of a BindingConditionParameters key, and that key (0: none).
    mutable std::uint64_t mAnswerKey = 0;
    mutable bool mAnswer = false;

public:
    TARN_PROPERTIES(BindingCondition,
        TARN_PROP(path),
        TARN_PROP(value))
};

extern template class LayerEventCondition<float>;
extern template class LayerEventRangeCondition<float>;
extern template class AreaThicknessCondition<float>;
extern template class GenerationEventCondition<float>;
extern template class GenerationRangeEventCondition<float>;

// The scope of a condition for ordering and applying overrides: unusableScope when there is no
// condition or its scope cannot be computed, so that such an override sorts last and is never
// applied instead of making every sort and slice throw.
inline constexpr int unusableScope = static_cast<int>(ConditionScope::ConditionScopeMax) + 1;
int safeScope(const EventCondition* condition);

// While one lives, the conditions asked on its thread keep what they look up in the process-wide
// name tables (the positions of area types) from one call to the next under the same key: the
// parameters handler opens one, with a key of its own, for each set of overrides it holds while
// a slice runs (their conditions do not change meanwhile, and the tables only append names). The
// lookups happen in the same order as without it, each the first time it is needed, so the tables
// receive the same names in the same order. They nest; without one nothing is kept.
class FixedConditions {
public:
    explicit FixedConditions(std::uint64_t key);
    FixedConditions(const FixedConditions&) = delete;
    FixedConditions& operator=(const FixedConditions&) = delete;
    ~FixedConditions();

    // The key of the innermost one on this thread, 0 without any.
    static std::uint64_t current();
    // A key used nowhere else (never 0).
    static std::uint64_t newKey();

private:
    std::uint64_t mPrevious;
};

template <typename T>
struct SlicerParameters;

// While one lives, the binding conditions asked on its thread read their "actParameters" paths in
// the given parameter set instead of the event slicer's live parameters (the parameters handler
// has the conditions of a recorded fine pass read the base parameters so). They nest. A key other
// than 0 (see FixedConditions::newKey) promises that the set stays as it is for as long as that
// key is used: a binding condition that compares such a set with a constant answers the same
// under the same key without reading the set again.
class BindingConditionParameters {
public:
    explicit BindingConditionParameters(const SlicerParameters<float>& parameters, std::uint64_t key = 0);
    BindingConditionParameters(const BindingConditionParameters&) = delete;
    BindingConditionParameters& operator=(const BindingConditionParameters&) = delete;
    ~BindingConditionParameters();

    // The set of the innermost one on this thread, null without any.
    static const SlicerParameters<float>* current();
    // Its key; 0 without any.
    static std::uint64_t currentKey();

private:
    const SlicerParameters<float>* mPrevious;
    std::uint64_t mPreviousKey;
};

} // namespace tarn::slicer

namespace tarn {

// A condition property lists its own path before the condition's paths, also when only leaves are
// asked for.
template <>
inline constexpr bool alwaysFlattenHolderPath<slicer::EventCondition> = true;

} // namespace tarn

TARN_DECLARE_INHERITANCE(tarn::slicer::EventCondition)
