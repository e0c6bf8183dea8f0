#include "slicer/overrides/SlicerParamsHandler.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "reflection/PathText.h"
#include "reflection/TarnConstValue.h"
#include "reflection/TarnLinearValue.h"
#include "reflection/TarnValue.h"

#include "slicer/driver/Slicer.h"

namespace tarn::slicer {

namespace {

constexpr int lastBaseScope = static_cast<int>(ConditionScope::MachineComponents);
// How many fine passes are kept per base: about one for each kind of area and generation an event
// sits in.
constexpr std::size_t maxFinePassRecords = 16;

// Whether two values read by binding sources are the same value of the same plain type, bit for
// bit (so that writing either gives the same parameters). Values of other types never compare
// equal: the pass that reads them is built anew.
bool sameBaseInput(const heterogenous_value& a, const heterogenous_value& b)
{
    if (!a.has_value() || !b.has_value())
        return a.has_value() == b.has_value();
    // Each type is asked for by a cast, which finds the held type without comparing type names;
    // the values read are floats nearly always.
    const auto sameBits = [&](const auto* x) {
        const auto* y = b.get<std::remove_cvref_t<decltype(*x)>>();
        return y != nullptr && std::memcmp(x, y, sizeof(*x)) == 0;
    };
    if (const float* x = a.get<float>())
        return sameBits(x);
    if (const double* x = a.get<double>())
        return sameBits(x);
    if (const int* x = a.get<int>())
        return sameBits(x);
    if (const bool* x = a.get<bool>()) {
        const bool* y = b.get<bool>();
        return y != nullptr && *x == *y;
    }
    if (const std::string* x = a.get<std::string>()) {
        const std::string* y = b.get<std::string>();
        return y != nullptr && *x == *y;
    }
    return false;
}

// Whether two sources of the state read the same value: both plain path values, or both linear
// ones mapping by the same factor and offset (bit for bit), of the same object and path. The
// records compare what the first of them reads (the default strategy reads the nozzle of the
// active head for many parameters).
template <typename State>
bool readAlike(const TarnValueBase& a, const TarnValueBase& b)
{
    if (typeid(a) != typeid(b))
        return false;
    if (typeid(a) == typeid(TarnLinearValue<State, float>)) {
        const auto& x = static_cast<const TarnLinearValue<State, float>&>(a);
        const auto& y = static_cast<const TarnLinearValue<State, float>&>(b);
        const float xf = x.factor(), yf = y.factor(), xo = x.offset(), yo = y.offset();
        return x.object() == y.object() && std::memcmp(&xf, &yf, sizeof(float)) == 0
               && std::memcmp(&xo, &yo, sizeof(float)) == 0 && x.path() == y.path();
    }
    if (typeid(a) == typeid(TarnValue<State>)) {
        const auto& x = static_cast<const TarnValue<State>&>(a);
        const auto& y = static_cast<const TarnValue<State>&>(b);
        return x.object() == y.object() && x.path() == y.path();
    }
    return false;
}

// Appends a source of the state unless one listed reads the same value.
template <typename State>
void addStateSource(std::vector<const TarnValueBase*>& sources, const TarnValueBase* source)
{
    const auto alike = [&](const TarnValueBase* listed) { return readAlike<State>(*listed, *source); };
    if (std::none_of(sources.begin(), sources.end(), alike))
        sources.push_back(source);
}

// Whether a leaf condition is of a class that decides by the event's state, the printer state
// and the layer tree alone: not by either parameter set (as the binding condition may) and not a
// class unknown here.
bool readsEventAlone(const EventCondition* leaf)
{
    if (leaf == nullptr)
        return true;
    const std::type_info& type = typeid(*leaf);
    return type == typeid(TrueCondition) || type == typeid(ScopedCondition) || type == typeid(HeadCondition)
           || type == typeid(LayerIndexEventCondition) || type == typeid(LayerIndexRangeEventCondition)
           || type == typeid(LayerEventCondition<float>) || type == typeid(LayerEventRangeCondition<float>)
           || type == typeid(AreaThicknessCondition<float>) || type == typeid(AreaEventCondition)
           || type == typeid(PrintingModeEventCondition) || type == typeid(GenerationEventCondition<float>)
           || type == typeid(GenerationRangeEventCondition<float>) || type == typeid(ObjectEventCondition);
}

// Whether a leaf condition is a binding condition that compares with a constant and reads the
// live parameters where no fine-scoped write reaches: during the fine pass it reads there what the
// base parameters hold.
bool readsUnwrittenParameters(const EventCondition* leaf, const std::vector<std::string>& written)
{
    if (typeid(*leaf) != typeid(BindingCondition))
        return false;
    const auto& binding = static_cast<const BindingCondition&>(*leaf);
    if (dynamic_cast<const TarnConstValueBase*>(binding.value.get()) == nullptr)
        return false;
    const std::string_view path(binding.path);
    constexpr std::string_view live = "actParameters.";
    if (path.compare(0, live.size(), live) != 0)
        return false;
    const std::string_view read = path.substr(live.size());
    for (const std::string& target : written) {
        if (detail::pathsMayOverlap(read, target))
            return false;
    }
    return true;
}

} // namespace

template <typename Printer>
void SlicerParamsHandler<Printer>::setSlicer(Slicer<Printer>* slicer)
{
    mSlicer = slicer;
    dropOverrideRecords();
    connectOverrides();
}

template <typename Printer>
void SlicerParamsHandler<Printer>::connectOverrides()
{
    dropOverrideRecords();
    for (SlicerParamsOverride& entry : mOverrides) {
        for (TarnBinding& binding : entry.bindings())
            Slicer<Printer>::connectTarnBinding(mSlicer, binding);
    }
    mOverrides.sortByScope();
}

template <typename Printer>
void SlicerParamsHandler<Printer>::addOverride(const SlicerParamsOverride& entry)
{
    dropOverrideRecords();
    mOverrides.push_back(entry);
    for (TarnBinding& binding : mOverrides.back().bindings())
        Slicer<Printer>::connectTarnBinding(mSlicer, binding);
    mOverrides.sortByScope();
}

template <typename Printer>
void SlicerParamsHandler<Printer>::connectOverrideBinding(TarnBinding& binding)
{
    dropOverrideRecords();
    Slicer<Printer>::connectTarnBinding(mSlicer, binding);
}

template <typename Printer>
void SlicerParamsHandler<Printer>::duplicateStrategy(const std::string& from, const std::string& to)
{
    mOverrides.duplicateStrategy(from, to);
    connectOverrides();
}

template <typename Printer>
void SlicerParamsHandler<Printer>::setSavedBaseParameters(const Parameters& parameters)
{
    mSavedBaseParameters = parameters;
    dropPassRecords();
}

template <typename Printer>
void SlicerParamsHandler<Printer>::setReuseBaseWithinSlice(bool reuse)
{
    mReuseBase = reuse;
    dropOverrideRecords();
}

template <typename Printer>
bool SlicerParamsHandler<Printer>::findOutsideSources(std::vector<const TarnValueBase*>& sources) const
{
    using State = typename Slicer<Printer>::State;
    for (const SlicerParamsOverride* entry : mCurrentBasePass.applied) {
        for (const TarnBinding& binding : entry->bindings()) {
            const TarnValueBase* source = binding.source();
            // Nothing is written without either side; a constant stays as it is during a slice.
            if (source == nullptr || binding.target() == nullptr || dynamic_cast<const TarnConstValueBase*>(source) != nullptr)
                continue;
            if (const auto* parameters = dynamic_cast<const TarnValue<Parameters>*>(source)) {
                // "ActualParameters" reads the set being built during the pass (applyToBase), and so
                // does "BaseParameters" of this handler: the earlier writes of the same pass decide
                // what they read.
                if (parameters->objectType() != "ActualParameters" && parameters->object() != &mBaseParameters)
                    sources.push_back(source);
                continue;
            }
            if (dynamic_cast<const TarnValue<State>*>(source) != nullptr) {
                addStateSource<State>(sources, source);
                continue;
            }
            if (const auto* handler = dynamic_cast<const TarnValue<SlicerParamsHandler>*>(source)) {
                // The handler's base parameters are the set being built; its other values (the
                // computed ones read the live parameters and the state, which the pass leaves alone)
                // are read as they stand.
                if (handler->object() != this || handler->path().rfind("BaseParameters", 0) != 0)
                    sources.push_back(source);
                continue;
            }
            return false;
        }
    }
    return true;
}

template <typename Printer>
bool SlicerParamsHandler<Printer>::buildBase(const SlicerEventArgBase& arg)
{
    if (!mReuseBase) {
        dropPassRecords();
        mBaseParameters = mSavedBaseParameters;
        for (const SlicerParamsOverride& entry : mOverrides) {
            if (entry.scopeKey() > lastBaseScope)
                break;
            if (entry.condition()->checkCondition(arg))
                applyToBase(entry);
        }
        return false;
    }
    // The conditions read the state and the live parameters, which the pass does not change: they
    // are asked first, in list order.
    BasePassRecord& current = mCurrentBasePass;
    current.clear();
    {
        const std::vector<ScopedOverride>& scopedList = scopedOverrides();
        const FixedConditions fixed(mScopedOverrides.conditionsKey);
        for (const ScopedOverride& scoped : scopedList) {
            if (scoped.scope > lastBaseScope)
                break;
            if (scoped.entry->condition()->checkCondition(arg))
                current.applied.push_back(scoped.entry);
        }
    }
    // The same overrides have the same sources: only their values are read again.
    BasePassRecord& last = mLastBasePass;
    const bool sameOverrides = last.valid && current.applied == last.applied;
    if (sameOverrides)
        current.outside = last.outside;
    current.valid = sameOverrides || findOutsideSources(current.outside);
    if (current.valid) {
        current.inputs.reserve(current.outside.size());
        for (const TarnValueBase* source : current.outside)
            current.inputs.push_back(source->value());
    }
    if (sameOverrides) {
        bool same = true;
        for (std::size_t i = 0; same && i < current.inputs.size(); ++i)
            same = sameBaseInput(current.inputs[i], last.inputs[i]);
        if (same && (!mBaseDisplaced || last.built)) {
            if (mBaseDisplaced)
                mBaseParameters = *last.built;
            mBaseDisplaced = false;
            ++mReusedBasePasses;
            return true;
        }
    }
    // The recorded fine passes were built on the base parameters about to be replaced.
    last.clear();
    mFinePasses.clear();
    mBaseDisplaced = false;
    mBaseParameters = mSavedBaseParameters;
    for (const SlicerParamsOverride* entry : current.applied)
        applyToBase(*entry);
    if (current.valid) {
        std::swap(last.applied, current.applied);
        std::swap(last.outside, current.outside);
        std::swap(last.inputs, current.inputs);
        if (last.built)
            *last.built = mBaseParameters;
        else
            last.built = std::make_unique<Parameters>(mBaseParameters);
        last.valid = true;
        last.parametersKey = FixedConditions::newKey();
    }
    return false;
}

template <typename Printer>
const std::vector<typename SlicerParamsHandler<Printer>::ScopedOverride>& SlicerParamsHandler<Printer>::scopedOverrides()
{
    std::vector<ScopedOverride>& list = mScopedOverrides.list;
    if (list.empty()) {
        for (const SlicerParamsOverride& entry : mOverrides)
            list.push_back({&entry, entry.scopeKey()});
        mScopedOverrides.conditionsKey = FixedConditions::newKey();
    }
    return list;
}

template <typename Printer>
void SlicerParamsHandler<Printer>::applyToBase(const SlicerParamsOverride& entry)
{
    for (const TarnBinding& binding : entry.bindings()) {
        // A source that reads the live parameters reads the set being built instead: the live
        // parameters still hold the previous event's values.
        auto* source = dynamic_cast<TarnValue<Parameters>*>(binding.source());
        if (source == nullptr || source->objectType() != "ActualParameters") {
            binding.updateCustomTarget(mBaseParameters);
            continue;
        }
        struct Restore {
            TarnValue<Parameters>* value;
            Parameters* object;
            ~Restore() { value->setObject(object); }
        } restore{source, source->object()};
        source->setObject(&mBaseParameters);
        binding.updateCustomTarget(mBaseParameters);
    }
}

template <typename Printer>
void SlicerParamsHandler<Printer>::slicerChanged(const SlicerEventArgBase& arg)
{
    const auto& event = dynamic_cast<const SlicerEventArg<Printer>&>(arg);
    if (mSlicer == nullptr)
        throw std::logic_error("No proper slicer set to this SlicerParamsHandler");
    if (event.slicer() != mSlicer)
        throw std::logic_error("Not configured slicer");
    Parameters& live = mSlicer->actualParameters();
    const SequenceId& sequence = event.state().seqId;
    if (sequence.strategy() < 0 || sequence.objectIndex() < 0 || sequence.objectRole() < 0) {
        // No override applies. The records stay: a layer run starts from such a state before it
        // moves to its layer, and the next event whose base pass is the recorded one takes the base
        // parameters that pass built back (with the fine passes recorded on them).
        live = mSavedBaseParameters;
        mBaseParameters = mSavedBaseParameters;
        mBaseDisplaced = true;
        return;
    }

    // First pass, on the base parameters: the coarse scopes, up to the machine components.
    const bool keptBase = buildBase(arg);
    // Second pass, on the live parameters; every change is reported.
    if (keptBase && applyFineRecorded(arg, live))
        return;
    live = mBaseParameters;
    applyFine(arg, live);
}

template <typename Printer>
void SlicerParamsHandler<Printer>::applyFine(const SlicerEventArgBase& arg, Parameters& live)
{
    for (const SlicerParamsOverride& entry : mOverrides) {
        const int scope = entry.scopeKey();
        if (scope <= lastBaseScope || scope == unusableScope || !entry.condition()->checkCondition(arg))
            continue;
        for (const TarnBinding& binding : entry.bindings()) {
            if (!binding.updateCustomTarget(live))
                mSlicer->paramsChanged(SlicerParamsEventArgs<Printer>{mSlicer, binding.targetPath()});
        }
    }
}

template <typename Printer>
bool SlicerParamsHandler<Printer>::fineConditionsReadFixedValues()
{
    if (mFineConditionsKnown)
        return mFineConditionsFixed;
    // What the fine-scoped writes may reach.
    std::vector<std::string> written;
    for (const SlicerParamsOverride& entry : mOverrides) {
        const int scope = entry.scopeKey();
        if (scope <= lastBaseScope || scope == unusableScope)
            continue;
        for (const TarnBinding& binding : entry.bindings()) {
            if (binding.target() != nullptr)
                written.push_back(binding.target()->path());
        }
    }
    bool readsNone = true;
    for (const SlicerParamsOverride& entry : mOverrides) {
        const int scope = entry.scopeKey();
        if (scope <= lastBaseScope || scope == unusableScope)
            continue;
        CompositeEventCondition::for_each(
            entry.condition(), std::function<void(const EventCondition*)>([&](const EventCondition* leaf) {
                readsNone = readsNone && (readsEventAlone(leaf) || readsUnwrittenParameters(leaf, written));
            }));
        if (!readsNone)
            break;
    }
    mFineConditionsKnown = true;
    mFineConditionsFixed = readsNone;
    return readsNone;
}

template <typename Printer>
bool SlicerParamsHandler<Printer>::findFineOutsideSources(const std::vector<const SlicerParamsOverride*>& applied,
                                                          std::vector<const TarnValueBase*>& sources) const
{
    using State = typename Slicer<Printer>::State;
    const Parameters* live = &mSlicer->actualParameters();
    for (const SlicerParamsOverride* entry : applied) {
        for (const TarnBinding& binding : entry->bindings()) {
            const TarnValueBase* source = binding.source();
            if (source == nullptr || binding.target() == nullptr || dynamic_cast<const TarnConstValueBase*>(source) != nullptr)
                continue;
            if (const auto* parameters = dynamic_cast<const TarnValue<Parameters>*>(source)) {
                // The live parameters hold what the base and the earlier writes of the pass made
                // them; the base parameters are those the record was built on.
                if (parameters->object() != live && parameters->object() != &mBaseParameters)
                    sources.push_back(source);
                continue;
            }
            if (dynamic_cast<const TarnValue<State>*>(source) != nullptr) {
                // The pass writes only the live parameters: the state reads the same during it.
                addStateSource<State>(sources, source);
                continue;
            }
            if (const auto* handler = dynamic_cast<const TarnValue<SlicerParamsHandler>*>(source)) {
                // The base parameters are fixed for the record; the handler's other values may
                // read the live parameters in the middle of the pass.
                if (handler->object() == this && detail::nameMatches(handler->path(), "BaseParameters"))
                    continue;
                return false;
            }
            return false;
        }
    }
    return true;
}

template <typename Printer>
bool SlicerParamsHandler<Printer>::applyFineRecorded(const SlicerEventArgBase& arg, Parameters& live)
{
    if (!mReuseBase || !mSlicer->paramsChangedSignal().empty() || !fineConditionsReadFixedValues())
        return false;
    // The conditions are asked before the writes. They read the event and the state, which the
    // pass leaves alone, and the live parameters only where no fine-scoped write reaches: there
    // the live parameters hold the base's values throughout the pass, so the binding conditions
    // read the base parameters in their place. A condition that throws leaves the event to the
    // plain pass, which meets the same error where it always did.
    std::vector<const SlicerParamsOverride*>& applied = mFineApplied;
    applied.clear();
    {
        // The base parameters stay as the last base pass built them while it is kept.
        const BindingConditionParameters readBase(mBaseParameters, mLastBasePass.parametersKey);
        const std::vector<ScopedOverride>& scopedList = scopedOverrides();
        const FixedConditions fixed(mScopedOverrides.conditionsKey);
        try {
            for (const ScopedOverride& scoped : scopedList) {
                const int scope = scoped.scope;
                if (scope <= lastBaseScope || scope == unusableScope || !scoped.entry->condition()->checkCondition(arg))
                    continue;
                applied.push_back(scoped.entry);
            }
        } catch (...) {
            return false;
        }
    }
    FinePassRecords& records = mFinePasses;
    FinePassRecord* record = nullptr;
    for (FinePassRecord& candidate : records.entries) {
        if (candidate.applied == applied) {
            record = &candidate;
            break;
        }
    }
    std::vector<heterogenous_value>& inputs = mFineInputs;
    inputs.clear();
    if (record != nullptr) {
        inputs.reserve(record->outside.size());
        for (const TarnValueBase* source : record->outside)
            inputs.push_back(source->value());
        bool same = true;
        for (std::size_t i = 0; same && i < inputs.size(); ++i)
            same = sameBaseInput(inputs[i], record->inputs[i]);
        if (same) {
            record->lastUse = ++records.clock;
            ++mReusedFinePasses;
            live = *record->live;
            for (const TarnBinding* binding : record->reports)
                mSlicer->paramsChanged(SlicerParamsEventArgs<Printer>{mSlicer, binding->targetPath()});
            return true;
        }
    }
    // A pass whose sources read what cannot be compared is made from the conditions' answers
    // above (asking them again would give the same) and not recorded.
    std::vector<const TarnValueBase*> outside;
    bool recordable = true;
    if (record != nullptr) {
        outside = record->outside;
    } else if (!findFineOutsideSources(applied, outside)) {
        recordable = false;
    } else {
        inputs.reserve(outside.size());
        for (const TarnValueBase* source : outside)
            inputs.push_back(source->value());
    }
    // The pass itself, as applyFine makes it, with the changes it reports noted.
    std::vector<const TarnBinding*> reports;
    live = mBaseParameters;
    for (const SlicerParamsOverride* entry : applied) {
        for (const TarnBinding& binding : entry->bindings()) {
            if (!binding.updateCustomTarget(live)) {
                reports.push_back(&binding);
                mSlicer->paramsChanged(SlicerParamsEventArgs<Printer>{mSlicer, binding.targetPath()});
            }
        }
    }
    if (!recordable)
        return true;
    if (record == nullptr) {
        if (records.entries.size() < maxFinePassRecords) {
            record = &records.entries.emplace_back();
        } else {
            record = &*std::min_element(records.entries.begin(), records.entries.end(),
                                        [](const FinePassRecord& a, const FinePassRecord& b) { return a.lastUse < b.lastUse; });
        }
        record->applied = applied;
        record->outside = std::move(outside);
    }
    record->inputs = inputs;
    record->reports = std::move(reports);
    if (record->live)
        *record->live = live;
    else
        record->live = std::make_unique<Parameters>(live);
    record->lastUse = ++records.clock;
    return true;
}

template class SlicerParamsHandler<FdmPrinter<float>>;

} // namespace tarn::slicer
