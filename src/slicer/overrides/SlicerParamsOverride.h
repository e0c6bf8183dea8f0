#pragma once

#include <cstddef>
#include <initializer_list>
#include <list>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "core/Container.h"
#include "core/DynamicArray.h"
#include "core/Identifiable.h"
#include "reflection/HeterogenousValue.h"
#include "reflection/OwningPtr.h"
#include "reflection/Property.h"
#include "reflection/ReflectionInstances.h"
#include "slicer/overrides/SlicerEventConditions.h"
#include "tarnAppCore/bindings/BindingList.h"
#include "tarnAppCore/bindings/TarnBinding.h"

namespace tarn::slicer {

// A binding switched off in the overrides editor: kept beside the override's bindings, never among
// them, so that no slice applies it, with the position it had there for when it is switched on
// again.
struct SwitchedOffBinding {
    std::size_t position = 0;
    TarnBinding binding;
};

// In the order they were switched off. A list, so that editor items may refer to its elements.
using SwitchedOffBindings = std::list<SwitchedOffBinding>;

// One parameter override: a condition that says when it applies, the bindings that say which
// parameter takes which value while it does, and a protected mark for the overrides editor. It
// owns its condition (setting a new one destroys the old) and its bindings. The uid identifies it
// while the program runs and is never stored: constructors and the stored-form reader draw a new
// one, copies keep their source's. The bindings switched off in the editor go with the override
// (copies, moves, the stored form) and are never applied.
class SlicerParamsOverride : public Identifiable, public IterableContainer<SlicerParamsOverride, true, true> {
public:
    // No condition, no bindings (the override the stored-form reader fills).
    SlicerParamsOverride() = default;
    // A TrueCondition and a copy of the bindings.
    explicit SlicerParamsOverride(const BindingList& bindings);
    // A clone of the condition and copies of the bindings.
    SlicerParamsOverride(const EventCondition& condition, const BindingList& bindings);
    SlicerParamsOverride(const EventCondition& condition, const DynamicArray<TarnBinding>& bindings);
    SlicerParamsOverride(const EventCondition& condition, std::initializer_list<TarnBinding> bindings,
                         bool isProtected = false);
    // Same uid; the condition cloned, the bindings copied.
    SlicerParamsOverride(const SlicerParamsOverride& other) = default;
    // Same uid; the bindings (with the switched-off ones) taken over, the condition cloned (the
    // source keeps its own).
    SlicerParamsOverride(SlicerParamsOverride&& other);
    // Same uid; builds the copies first, so a failing clone leaves this override as it was.
    SlicerParamsOverride& operator=(const SlicerParamsOverride& other);
    // Same uid; condition and bindings taken over, the other is left without either.
    SlicerParamsOverride& operator=(SlicerParamsOverride&& other) noexcept;
    ~SlicerParamsOverride() override = default;

    EventCondition* condition() { return mCondition.get(); }
    const EventCondition* condition() const { return mCondition.get(); }
    bool hasCondition() const { return static_cast<bool>(mCondition); }
    // A clone of the condition takes the place of the current one (which may be the argument).
    void setCondition(const EventCondition& condition);
    // Takes the condition over and destroys the current one, unless it is the very same object. A
    // caller that put the current condition inside the new one (a composite wrapping it) must
    // release it first (releaseCondition), or it would be destroyed.
    void setCondition(EventCondition* condition);
    // Hands the condition over to the caller; the override then has none.
    EventCondition* releaseCondition() { return mCondition.release(); }
    void clearCondition() { mCondition.reset(); }

    BindingList& bindings() { return mBindings; }
    const BindingList& bindings() const { return mBindings; }
    BindingList& container() { return mBindings; }
    const BindingList& container() const { return mBindings; }
    // Removes the first binding with that target path; false when none has it.
    bool erase(const std::string& targetPath);
    // Removes every binding that is not valid (a value missing, or one that cannot be read where
    // it is connected) and returns them in their order; the valid ones keep theirs.
    BindingList cleanUpInvalids();

    bool isProtected() const { return mProtected; }
    void setProtected(bool isProtected) { mProtected = isProtected; }

    // The bindings switched off in the editor; no slice reads them.
    SwitchedOffBindings& switchedOffBindings() { return mSwitchedOff; }
    const SwitchedOffBindings& switchedOffBindings() const { return mSwitchedOff; }

    // The stored form: the properties below, and the switched-off bindings under
    // "SwitchedOffBindings" ([{"Position": n, "Binding": {...}}, ...]) only when there are any, so
    // that an override without them is stored as it always was. A reader that does not know the key
    // ignores it. A switched-off entry that cannot be read is logged and left out; the override
    // still loads.
    void adjustStoredForm(nlohmann::json& json) const;
    void readStoredForm(const nlohmann::json& json);

    // The scope the override is ordered and applied by (see safeScope).
    int scopeKey() const { return safeScope(mCondition.get()); }

    // Path comparison: the generic walk, except that a subscript on "Condition" or "Protected" is
    // refused also when nothing follows it.
    friend bool propertyEqual(const SlicerParamsOverride& override, std::string_view path,
                              const heterogenous_value& value)
    {
        return override.equalByPath(path, value);
    }

private:
    bool equalByPath(std::string_view path, const heterogenous_value& value) const;

    OwningPtr<EventCondition> mCondition;
    BindingList mBindings;
    bool mProtected = false;
    SwitchedOffBindings mSwitchedOff;

public:
    TARN_PROPERTIES(SlicerParamsOverride,
        TARN_PROP_NAMED("Condition", mCondition),
        TARN_PROP_NAMED("Bindings", mBindings),
        TARN_PROP_NAMED("Protected", mProtected))
};

} // namespace tarn::slicer

TARN_EXTERN_REFLECTION(tarn::slicer::SlicerParamsOverride)
