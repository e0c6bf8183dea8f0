/*
 * Decides whether a slicer event meets a condition such as a layer, an area, an object, a
 * generation, a printing mode or a bound property, and gives conditions an equality and, for some,
 * a scope. A check reads the state out of the event argument; conditions that need FDM data first
 * cast the argument to its FDM class and throw std::bad_cast for another one. Composites own their
 * children and combine their answers. Two thread-local scopes, FixedConditions and
 * BindingConditionParameters, carry a key while they live; conditions keep looked-up indices or
 * answers under that key and reuse them as long as the key is the same. The keyed data must
 * therefore not change until a new key is taken.
 */
#include "slicer/overrides/SlicerEventConditions.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <typeinfo>

#include "core/Assert.h"
#include "core/log.h"
#include "reflection/PathText.h"
#include "reflection/PropertyAccess.h"
#include "reflection/TarnConstValue.h"
#include "slicer/driver/Slicer.h"

namespace tarn::slicer {

namespace {

template <typename T>
using FdmEventArg = SlicerEventArg<FdmPrinter<T>>;

// The slicer of the concrete FDM argument; std::bad_cast for any other argument.
template <typename T = float>
Slicer<FdmPrinter<T>>& slicerOf(const SlicerEventArgBase& arg)
{
    return *dynamic_cast<const FdmEventArg<T>&>(arg).slicer();
}

template <typename T = float>
const SlicerState<FdmPrinter<T>>& stateOf(const SlicerEventArgBase& arg)
{
    return slicerOf<T>(arg).state();
}

// Returns other as a C when both objects have exactly the same dynamic class, else null. Comparing
// typeid instead of using dynamic_cast keeps equality symmetric: a derived condition never equals
// one of its base class. C has to be the class that self is, or a base of it, for the static_cast
// to be valid.
template <typename C>
const C* sameClass(const EventCondition& self, const EventCondition& other)
{
    return typeid(self) == typeid(other) ? static_cast<const C*>(&other) : nullptr;
}

} // namespace

// Compares the class alone, which is enough for a condition without fields. A condition with
// fields needs its own override, or any two of its objects count as equal.
bool EventCondition::isEqual(const EventCondition& other) const
{
    return typeid(*this) == typeid(other);
}

bool TrueCondition::checkCondition(const SlicerEventArgBase&) const
{
    return true;
}

// Holds for each event, as TrueCondition does; what sets two of these apart is mScope, which
// isEqual compares.
bool ScopedCondition::checkCondition(const SlicerEventArgBase&) const
{
    return true;
}

bool ScopedCondition::isEqual(const EventCondition& other) const
{
    const auto* o = sameClass<ScopedCondition>(*this, other);
    return o != nullptr && o->mScope == mScope;
}

bool HeadCondition::checkCondition(const SlicerEventArgBase& arg) const
{
    return arg.state().actHeadIndex() == head;
}

bool HeadCondition::isEqual(const EventCondition& other) const
{
    const auto* o = sameClass<HeadCondition>(*this, other);
    return o != nullptr && o->head == head;
}

// Chooses between three readings of layerIndex. With a padding of 0 or more it is a repeating
// pattern: layerIndex 1 and padding 2 hold on layers 1, 4, 7, since i % 3 == 1. With a negative
// padding, a layerIndex of 0 or more names one layer and a negative one counts from the end.
bool LayerIndexEventCondition::checkCondition(const SlicerEventArgBase& arg) const
{
    const std::int64_t i = arg.state().layerIndex;
    if (layerIndexPadding >= 0) {
        // A remainder of a layer number is not negative, so a negative layerIndex cannot match a
        // pattern. An index above the padding, such as 3 with padding 2, never matches either.
        if (layerIndex < 0)
            return false;
        // In 64 bits: a padding of the largest int must not overflow.
        return i % (std::int64_t(layerIndexPadding) + 1) == layerIndex;
    }
    if (layerIndex >= 0)
        return i == layerIndex;
    // Counted from the end of the current layer sequence.
    auto& slicer = slicerOf(arg);
    // With 10 layers, layerIndex -1 gives 10 - 1 = 9, the last layer counted from 0. When the
    // length of the sequence is not known, the condition does not hold. This is the one branch
    // that needs the FDM argument.
    const auto length = slicer.layerSequenceLength(slicer.state().seqId);
    return length.has_value() && i == static_cast<std::int64_t>(*length) + layerIndex;
}

bool LayerIndexEventCondition::isEqual(const EventCondition& other) const
{
    const auto* o = sameClass<LayerIndexEventCondition>(*this, other);
    return o != nullptr && o->layerIndex == layerIndex && o->layerIndexPadding == layerIndexPadding;
}

// The lower bound is exclusive and the upper one inclusive: 2 and 5 hold on layers 3, 4 and 5. To
// include layer 0 the minimum has to be negative.
bool LayerIndexRangeEventCondition::checkCondition(const SlicerEventArgBase& arg) const
{
    const int i = arg.state().layerIndex;
    return minLayerIndex < i && i <= maxLayerIndex;
}

bool LayerIndexRangeEventCondition::isEqual(const EventCondition& other) const
{
    const auto* o = sameClass<LayerIndexRangeEventCondition>(*this, other);
    return o != nullptr && o->minLayerIndex == minLayerIndex && o->maxLayerIndex == maxLayerIndex;
}

// Asks whether the current layer's thickness range contains the fixed height; containment decides
// how the test is made. LayerEventRangeCondition asks the reverse, whether its own range contains
// the layer.
template <typename T>
bool LayerEventCondition<T>::checkCondition(const SlicerEventArgBase& arg) const
{
    return stateOf<T>(arg).layerThickness.contains(layerHeight, containment);
}

template <typename T>
bool LayerEventCondition<T>::isEqual(const EventCondition& other) const
{
    const auto* o = sameClass<LayerEventCondition>(*this, other);
    return o != nullptr && o->layerHeight == layerHeight && o->containment == containment;
}

template <typename T>
bool LayerEventRangeCondition<T>::checkCondition(const SlicerEventArgBase& arg) const
{
    return range.contains(stateOf<T>(arg).layerThickness, containment);
}

template <typename T>
bool LayerEventRangeCondition<T>::isEqual(const EventCondition& other) const
{
    const auto* o = sameClass<LayerEventRangeCondition>(*this, other);
    return o != nullptr && o->range.bottom == range.bottom && o->range.top == range.top
           && o->containment == containment;
}

// The range is open below and closed above, so adjoining ranges share no thickness: with 1 to 2
// and 2 to 3, a thickness of 2 belongs to the first alone.
template <typename T>
bool AreaThicknessCondition<T>::checkCondition(const SlicerEventArgBase& arg) const
{
    const T thickness = stateOf<T>(arg).areaThickness.thickness();
    return range.min < thickness && thickness <= range.max;
}

template <typename T>
bool AreaThicknessCondition<T>::isEqual(const EventCondition& other) const
{
    const auto* o = sameClass<AreaThicknessCondition>(*this, other);
    return o != nullptr && o->range.min == range.min && o->range.max == range.max;
}

// Holds when the current polygon's type is one of areaTypes. Under a FixedConditions key the
// indices of the names are kept in the condition, so that repeated checks compare integers instead
// of looking up strings. The check writes these members although it is const, so one condition
// object is to be checked by one thread at a time while a key is set.
bool AreaEventCondition::checkCondition(const SlicerEventArgBase& arg) const
{
    const int current = arg.state().polyId.typeIndex();
    if (const std::uint64_t key = FixedConditions::current(); key != 0) {
        // The cache is dropped on a new key or a different number of names. Nothing else is
        // compared, so the names must stay as they are while a key is in force.
        if (mTypeIndicesKey != key || mTypeIndices.size() != areaTypes.size()) {
            mTypeIndices.assign(areaTypes.size(), unlookedUp);
            mTypeIndicesKey = key;
        }
        for (std::size_t i = 0; i < mTypeIndices.size(); ++i) {
            // Looked up on first need: a match returns at once, and the names after it stay
            // unlookedUp until a later area gets that far.
            if (mTypeIndices[i] == unlookedUp)
                mTypeIndices[i] = PolyId::typeIdx(areaTypes[i]);
            if (mTypeIndices[i] == current)
                return true;
        }
        return false;
    }
    return std::any_of(areaTypes.begin(), areaTypes.end(),
                       [&](const std::string& type) { return PolyId::typeIdx(type) == current; });
}

bool AreaEventCondition::isEqual(const EventCondition& other) const
{
    const auto* o = sameClass<AreaEventCondition>(*this, other);
    return o != nullptr && o->areaTypes == areaTypes;
}

bool PrintingModeEventCondition::checkCondition(const SlicerEventArgBase& arg) const
{
    // No active printing mode means that the condition does not hold, whatever name it asks for.
    const PrintingMode<float>* mode = stateOf(arg).printer.actPrintingMode();
    return mode != nullptr && mode->name() == printingMode;
}

bool PrintingModeEventCondition::isEqual(const EventCondition& other) const
{
    const auto* o = sameClass<PrintingModeEventCondition>(*this, other);
    return o != nullptr && o->printingMode == printingMode;
}

template <typename T>
bool GenerationEventCondition<T>::checkCondition(const SlicerEventArgBase& arg) const
{
    return generation.generationValue == stateOf<T>(arg).generation;
}

template <typename T>
bool GenerationEventCondition<T>::isEqual(const EventCondition& other) const
{
    const auto* o = sameClass<GenerationEventCondition>(*this, other);
    return o != nullptr && o->generation.generationValue == generation.generationValue;
}

// Tests a half-open range, lower bound included and upper excluded: 2 to 5 holds for generations
// 2, 3 and 4. Address Min as the lower or Max as the upper bound leaves that side open.
template <typename T>
bool GenerationRangeEventCondition<T>::checkCondition(const SlicerEventArgBase& arg) const
{
    using Address = GenerationAddress<T>;
    const auto lowerType = minGeneration.addressType;
    const auto upperType = maxGeneration.addressType;
    // A missing bound, a range starting at Max or one ending at Min can never hold.
    if (lowerType == Address::None || lowerType == Address::Max || upperType == Address::None
        || upperType == Address::Min)
        return false;
    // The state is read only for a bound of type Value, so a range open on both sides holds
    // without looking at the argument. A bound of a type not handled here stays false.
    bool lower = lowerType == Address::Min;
    if (lowerType == Address::Value)
        lower = stateOf<T>(arg).generation >= minGeneration.generationValue;
    bool upper = upperType == Address::Max;
    if (upperType == Address::Value)
        upper = maxGeneration.generationValue > stateOf<T>(arg).generation;
    return lower && upper;
}

template <typename T>
bool GenerationRangeEventCondition<T>::isEqual(const EventCondition& other) const
{
    const auto* o = sameClass<GenerationRangeEventCondition>(*this, other);
    return o != nullptr && o->minGeneration.generationValue == minGeneration.generationValue
           && o->maxGeneration.generationValue == maxGeneration.generationValue;
}

bool ObjectEventCondition::checkCondition(const SlicerEventArgBase& arg) const
{
    return id.isSequenceAcceptable(arg.state().seqId);
}

// The order of the tests decides the scope when several operators are Exactly. A named role, one
// with a non-zero number, is the finest and goes first; then come index and strategy. An exact
// role of 0 counts only when neither of those is exact: with an exact strategy the scope is
// Strategy, and alone it is Role.
ConditionScope ObjectEventCondition::scope() const
{
    if (id.roleOp == AddresserId::Exactly && id.id.objectRole() != 0)
        return ConditionScope::Role;
    if (id.indexOp == AddresserId::Exactly)
        return ConditionScope::ObjectIndex;
    if (id.strategyOp == AddresserId::Exactly)
        return ConditionScope::Strategy;
    if (id.roleOp == AddresserId::Exactly)
        return ConditionScope::Role;
    // Reached when no operator is Exactly. Callers that cannot take the exception go through
    // safeScope.
    throw std::logic_error("No suitable ConditionScope found");
}

bool ObjectEventCondition::isEqual(const EventCondition& other) const
{
    const auto* o = sameClass<ObjectEventCondition>(*this, other);
    return o != nullptr && o->id == id;
}

ObjectEventCondition ObjectEventCondition::roleEventCondition(const std::string& role)
{
    // Only the role is filled in; the operators keep the values of a default-built condition.
    ObjectEventCondition condition;
    condition.id.id.setObjectRoleString(role);
    return condition;
}

ObjectEventCondition ObjectEventCondition::strategyEventCondition(const std::string& strategy)
{
    ObjectEventCondition condition;
    condition.id.id.setStrategyString(strategy);
    condition.id.strategyOp = AddresserId::Exactly;
    return condition;
}

ObjectEventCondition ObjectEventCondition::roleStrategyEventCondition(const std::string& role,
                                                                      const std::string& strategy)
{
    ObjectEventCondition condition = strategyEventCondition(strategy);
    condition.id.id.setObjectRoleString(role);
    return condition;
}

// Sets the role operator to Any explicitly, so that the strategy alone restricts the match;
// strategyEventCondition leaves that operator at its default.
ObjectEventCondition ObjectEventCondition::anyRoleStrategyEventCondition(const std::string& strategy)
{
    ObjectEventCondition condition = strategyEventCondition(strategy);
    condition.id.roleOp = AddresserId::Any;
    return condition;
}

ObjectEventCondition ObjectEventCondition::objectIndexCondition(int objectIndex)
{
    ObjectEventCondition condition;
    condition.id.id.setObjectIndex(objectIndex);
    condition.id.indexOp = AddresserId::Exactly;
    return condition;
}

// Takes ownership of each pointer through add(), which refuses nulls, so the composite may end up
// with fewer children than the list has entries.
CompositeEventCondition::CompositeEventCondition(const DynamicArray<EventCondition*>& conditions, LogicalOperator op)
    : mOperator(op)
{
    for (EventCondition* condition : conditions)
        add(condition);
}

CompositeEventCondition::CompositeEventCondition(std::initializer_list<EventCondition*> conditions, LogicalOperator op)
    : mOperator(op)
{
    for (EventCondition* condition : conditions)
        add(condition);
}

CompositeEventCondition& CompositeEventCondition::operator=(const CompositeEventCondition& other)
{
    if (this != &other) {
        // The copy is complete before the old children go, so an exception while copying leaves
        // this composite unchanged.
        Children copies = other.mChildren;
        mChildren = std::move(copies);
        mOperator = other.mOperator;
    }
    return *this;
}

// Asks the children in order and stops at the first that settles the result: a false one under
// And, a true one under Or.
bool CompositeEventCondition::checkCondition(const SlicerEventArgBase& arg) const
{
    // Without this test an empty And would fall through the loop and hold for each event.
    if (mChildren.empty())
        return false;
    for (const auto& child : mChildren) {
        const bool holds = child->checkCondition(arg);
        if (mOperator == And && !holds)
            return false;
        if (mOperator == Or && holds)
            return true;
    }
    // No child settled it: under And all of them held, under Or none did.
    return mOperator == And;
}

// The finest child decides, as the whole can only be judged once that child can: Head (1) with
// Area (7) gives Area. Without children the result is Always. An exception from a child's scope()
// passes through.
ConditionScope CompositeEventCondition::scope() const
{
    ConditionScope largest = ConditionScope::Always;
    for (const auto& child : mChildren)
        largest = std::max(largest, child->scope());
    return largest;
}

bool CompositeEventCondition::isEqual(const EventCondition& other) const
{
    const auto* o = sameClass<CompositeEventCondition>(*this, other);
    if (o == nullptr || o->mChildren.size() != mChildren.size())
        return false;
    return std::all_of(mChildren.begin(), mChildren.end(), [&](const OwningPtr<EventCondition>& mine) {
        return std::any_of(o->mChildren.begin(), o->mChildren.end(),
                           [&](const OwningPtr<EventCondition>& theirs) { return mine->isEqual(*theirs); });
    });
}

// Takes ownership of the condition. A null is refused, since the other methods call the children
// without testing them.
bool CompositeEventCondition::add(EventCondition* condition)
{
    if (!TARN_ASSERT(condition != nullptr, "A composite condition takes no null condition"))
        return false;
    mChildren.emplace_back(condition);
    return true;
}

// Takes ownership of a non-null condition in both outcomes: on a bad index it is deleted here, so
// the caller must not use or delete it after a false return. On success the former child is
// destroyed and pointers to it dangle.
bool CompositeEventCondition::replace(std::size_t index, EventCondition* condition)
{
    if (!TARN_ASSERT(condition != nullptr, "A composite condition takes no null condition"))
        return false;
    if (!TARN_ASSERT(index < mChildren.size(), "No child condition at " + std::to_string(index))) {
        delete condition;
        return false;
    }
    mChildren[index].reset(condition);
    return true;
}

bool CompositeEventCondition::remove(std::size_t index)
{
    if (!TARN_ASSERT(index < mChildren.size(), "No child condition at " + std::to_string(index)))
        return false;
    mChildren.erase(mChildren.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

// Visits the leaves of the tree depth first, in child order. Composites themselves are not passed
// to f. A null condition is no composite, so f receives the null and must cope with it.
void CompositeEventCondition::for_each(EventCondition* condition, const std::function<void(EventCondition*)>& f)
{
    if (auto* composite = dynamic_cast<CompositeEventCondition*>(condition)) {
        for (auto& child : composite->mChildren)
            for_each(child.get(), f);
        return;
    }
    f(condition);
}

void CompositeEventCondition::for_each(const EventCondition* condition,
                                       const std::function<void(const EventCondition*)>& f)
{
    if (const auto* composite = dynamic_cast<const CompositeEventCondition*>(condition)) {
        // The cast selects the const overload; with a plain EventCondition* the first argument
        // would favour the other overload, the second this one, and the call would be ambiguous.
        for (const auto& child : composite->mChildren)
            for_each(static_cast<const EventCondition*>(child.get()), f);
        return;
    }
    f(condition);
}

// Handles the paths that would replace children, so that no null gets in; other paths, such as a
// field of a child, go on to the generic setReflected.
bool CompositeEventCondition::setByPath(std::string_view path, const heterogenous_value& value)
{
    if (detail::nameMatches(path, "eventConditions")) {
        const detail::PathComponent component = detail::splitComponent(path);
        if (!component.hasSubscript && !component.hasDot) {
            // The whole list, as the conditions of a DynamicArray<EventCondition*> (the caller
            // keeps them) or as a list of owned conditions: either way the composite holds copies,
            // without nulls. A change is always reported.
            Children fresh;
            if (const auto* given = value.get<DynamicArray<EventCondition*>>()) {
                for (const EventCondition* condition : *given) {
                    if (TARN_ASSERT(condition != nullptr, "A composite condition takes no null condition"))
                        fresh.emplace_back(condition->clone());
                }
            } else {
                for (const auto& condition : value.ref<Children>()) {
                    if (TARN_ASSERT(condition, "A composite condition takes no null condition"))
                        fresh.push_back(condition);
                }
            }
            // Swapped in only when complete: the given pointers may be this composite's own
            // children, which have to live until they are cloned, and an exception on the way
            // leaves the old list in place.
            mChildren = std::move(fresh);
            return false;
        }
        if (component.hasSubscript && component.rest.empty()) {
            auto& child = mChildren[detail::positionIndex(mChildren, component.subscript, path)];
            if (component.hasDot) // "eventConditions[i].": the child's own class, written in place
                return detail::setValue(child, {}, value);
            // For the path "eventConditions[i]" only the null is caught here; a usable pointer
            // falls through to setReflected, which does the write.
            if (!TARN_ASSERT(value.as<EventCondition*>() != nullptr, "A composite condition takes no null condition"))
                return false;
        }
    }
    return detail::setReflected(*this, path, value);
}

BindingCondition& BindingCondition::operator=(const BindingCondition& other)
{
    if (this != &other) {
        // Copied before any member changes, so a failure while copying the value leaves the
        // condition as it was.
        OwningPtr<TarnValueBase> copy(other.value);
        path = other.path;
        value = std::move(copy);
        mMissingValue = other.mMissingValue;
        mBadPath = other.mBadPath;
        // The kept answer belongs to the old path and value. Key 0 is never looked up, so the next
        // check evaluates afresh.
        mAnswerKey = 0;
    }
    return *this;
}

// Compares the property named by path with the stored value. The text before the first dot picks
// the object and the rest is the property path in it: "state.layerIndex" reads layerIndex of the
// slicer's state. Inside a BindingConditionParameters scope, "actParameters" reads that scope's
// parameters in place of the slicer's own.
bool BindingCondition::checkCondition(const SlicerEventArgBase& arg) const
{
    const std::string_view text(path);
    const std::size_t dot = text.find('.');
    const std::string_view prefix = dot == std::string_view::npos ? text : text.substr(0, dot);
    const std::string_view rest = dot == std::string_view::npos ? text : text.substr(dot + 1);
    const SlicerParameters<float>* instead = BindingConditionParameters::current();
    const std::uint64_t key = instead != nullptr ? BindingConditionParameters::currentKey() : 0;
    // The answer found under this key still stands, as a key stands for one unchanged set of
    // parameters. State paths are not kept, because the state moves on while the parameters stay.
    if (key != 0 && key == mAnswerKey && prefix == "actParameters") {
        // Called for its cast alone: an argument of another class throws std::bad_cast here just
        // as it does without a kept answer.
        static_cast<void>(slicerOf(arg));
        return mAnswer;
    }
    const heterogenous_value compared = value ? value->value() : heterogenous_value();
    if (!compared.has_value()) {
        if (mMissingValue.first())
            reportAssertion("value != nullptr",
                            "The binding condition on \"" + path + "\" has no value to compare with; it never holds");
        return false;
    }
    auto& slicer = slicerOf(arg);
    if (prefix == "state")
        return propertyEqual(slicer.state(), rest, compared);
    if (prefix == "actParameters") {
        if (instead == nullptr)
            return propertyEqual(slicer.actualParameters(), rest, compared);
        const bool holds = propertyEqual(*instead, rest, compared);
        // Only a constant value allows the answer to be kept; another kind of value may yield
        // something else at the next check under the same key.
        if (key != 0 && dynamic_cast<const TarnConstValueBase*>(value.get()) != nullptr) {
            mAnswerKey = key;
            mAnswer = holds;
        }
        return holds;
    }
    // A stored path may name anything; the slice goes on without the override.
    if (mBadPath.first())
        reportAssertion("acceptable path", "The binding condition on \"" + path
                                               + "\" reads neither \"state\" nor \"actParameters\"; it never holds");
    return false;
}

bool BindingCondition::isEqual(const EventCondition& other) const
{
    const auto* o = sameClass<BindingCondition>(*this, other);
    if (o == nullptr)
        return false;
    if (auto* logger = spdlog::default_logger_raw())
        logger->warn("BindingCondition equality is not implemented well. (TarnValue == is missing)");
    return o->path == path && o->value.get() == value.get();
}

namespace {

// The key in force on this thread, 0 for none. Being thread-local, it leaves checks on other
// threads unaffected.
thread_local std::uint64_t fixedConditionsKey = 0;

} // namespace

// Puts the key in force until destruction, which brings back the previous one, so scopes nest.
// They have to end in reverse order on the thread that opened them. An inner scope with key 0
// turns the caching off for its duration.
FixedConditions::FixedConditions(std::uint64_t key) : mPrevious(fixedConditionsKey)
{
    fixedConditionsKey = key;
}

FixedConditions::~FixedConditions()
{
    fixedConditionsKey = mPrevious;
}

std::uint64_t FixedConditions::current()
{
    return fixedConditionsKey;
}

std::uint64_t FixedConditions::newKey()
{
    // Counting starts at 1 because 0 means no key. Relaxed order is enough: the keys have to be
    // distinct, and no other data is published through them.
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

namespace {

thread_local const SlicerParameters<float>* bindingConditionParameters = nullptr;
thread_local std::uint64_t bindingConditionParametersKey = 0;

} // namespace

// Keeps the address of the parameters, not a copy, so they must outlive this scope. With key 0
// they are still used, but no answer is kept; with another key they must not change while that key
// is in use.
BindingConditionParameters::BindingConditionParameters(const SlicerParameters<float>& parameters, std::uint64_t key)
    : mPrevious(bindingConditionParameters), mPreviousKey(bindingConditionParametersKey)
{
    bindingConditionParameters = &parameters;
    bindingConditionParametersKey = key;
}

BindingConditionParameters::~BindingConditionParameters()
{
    bindingConditionParameters = mPrevious;
    bindingConditionParametersKey = mPreviousKey;
}

std::uint64_t BindingConditionParameters::currentKey()
{
    return bindingConditionParametersKey;
}

const SlicerParameters<float>* BindingConditionParameters::current()
{
    return bindingConditionParameters;
}

// Gives the scope as a number without letting a std::exception out: a null condition, or one whose
// scope() throws, such as an object condition with no exact operator, yields unusableScope.
int safeScope(const EventCondition* condition)
{
    if (condition == nullptr)
        return unusableScope;
    try {
        return static_cast<int>(condition->scope());
    } catch (const std::exception&) {
        return unusableScope;
    }
}

// The member templates are defined in this source file, so other sources can link only against the
// types instantiated here; a further number type needs its own lines.
template class LayerEventCondition<float>;
template class LayerEventRangeCondition<float>;
template class AreaThicknessCondition<float>;
template class GenerationEventCondition<float>;
template class GenerationRangeEventCondition<float>;

} // namespace tarn::slicer
