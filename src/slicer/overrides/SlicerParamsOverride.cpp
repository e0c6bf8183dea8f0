/*
 * Keeps an override's condition, bindings and switched-off bindings together through construction,
 * copying, moving and editing. Conditions given by reference are cloned, while the pointer form of
 * setCondition takes over the object itself. Both moves empty the source's two lists, but only
 * move assignment takes its condition too. erase and cleanUpInvalids work on the active bindings
 * and leave the switched-off ones alone.
 */
#include "slicer/overrides/SlicerParamsOverride.h"

#include <utility>

#include "reflection/PathText.h"
#include "reflection/PropertyEqual.h"

namespace tarn::slicer {

SlicerParamsOverride::SlicerParamsOverride(const BindingList& bindings)
    : mCondition(new TrueCondition()), mBindings(bindings)
{
}

SlicerParamsOverride::SlicerParamsOverride(const EventCondition& condition, const BindingList& bindings)
    : mCondition(condition.clone()), mBindings(bindings)
{
}

SlicerParamsOverride::SlicerParamsOverride(const EventCondition& condition, const DynamicArray<TarnBinding>& bindings)
    : mCondition(condition.clone())
{
    // Appended without a check for duplicates, so two bindings with one target path both stay, in
    // the given order.
    for (const TarnBinding& binding : bindings)
        mBindings.items.push_back(binding);
}

SlicerParamsOverride::SlicerParamsOverride(const EventCondition& condition, std::initializer_list<TarnBinding> bindings,
                                           bool isProtected)
    : mCondition(condition.clone()), mProtected(isProtected)
{
    for (const TarnBinding& binding : bindings)
        mBindings.items.push_back(binding);
}

// The condition is cloned before the lists are moved, so a clone that throws leaves the source's
// bindings in place. A source without a condition gives an override without one.
SlicerParamsOverride::SlicerParamsOverride(SlicerParamsOverride&& other)
    : Identifiable(other),
      IterableContainer<SlicerParamsOverride, true, true>(),
      mCondition(other.mCondition ? other.mCondition->clone() : nullptr),
      mBindings(std::move(other.mBindings)),
      mProtected(other.mProtected),
      mSwitchedOff(std::move(other.mSwitchedOff))
{
    other.mBindings.items.clear();
    other.mSwitchedOff.clear();
}

SlicerParamsOverride& SlicerParamsOverride::operator=(const SlicerParamsOverride& other)
{
    if (this != &other) {
        OwningPtr<EventCondition> condition(other.mCondition);
        BindingList bindings(other.mBindings);
        SwitchedOffBindings switchedOff(other.mSwitchedOff);
        setUID(other.uid());
        mProtected = other.mProtected;
        mCondition = std::move(condition);
        mBindings = std::move(bindings);
        mSwitchedOff = std::move(switchedOff);
    }
    return *this;
}

SlicerParamsOverride& SlicerParamsOverride::operator=(SlicerParamsOverride&& other) noexcept
{
    // Without this test, a self-move would reach the clears below and lose the override's own
    // bindings.
    if (this != &other) {
        setUID(other.uid());
        mProtected = other.mProtected;
        mCondition = std::move(other.mCondition);
        mBindings = std::move(other.mBindings);
        mSwitchedOff = std::move(other.mSwitchedOff);
        other.mBindings.items.clear();
        other.mSwitchedOff.clear();
    }
    return *this;
}

void SlicerParamsOverride::setCondition(const EventCondition& condition)
{
    // The clone is made before reset destroys the current condition, which is why the argument may
    // be that condition.
    mCondition.reset(condition.clone());
}

void SlicerParamsOverride::setCondition(EventCondition* condition)
{
    mCondition.reset(condition);
}

bool SlicerParamsOverride::erase(const std::string& targetPath)
{
    const auto found = mBindings.find(targetPath);
    if (found == mBindings.items.end())
        return false;
    mBindings.items.erase(found);
    return true;
}

BindingList SlicerParamsOverride::cleanUpInvalids()
{
    BindingList removed;
    auto& items = mBindings.items;
    // The iterator advances only past valid bindings, since erase already returns the next one.
    // With A valid, B and C invalid and D valid, B and C are returned and A and D stay.
    for (auto it = items.begin(); it != items.end();) {
        if (it->isValid()) {
            ++it;
            continue;
        }
        removed.items.push_back(*it);
        it = items.erase(it);
    }
    return removed;
}

bool SlicerParamsOverride::equalByPath(std::string_view path, const heterogenous_value& value) const
{
    // Checked ahead of the generic walk, so a path such as Condition[0] is refused here.
    // "Bindings" is not in the list, and its subscripts go on to the walk.
    for (const std::string_view name : {std::string_view("Condition"), std::string_view("Protected")}) {
        if (detail::nameMatches(path, name) && detail::splitComponent(path).hasSubscript)
            detail::throwNoSubscripterForEqual(path);
    }
    return detail::equalReflected(*this, path, value);
}

} // namespace tarn::slicer
