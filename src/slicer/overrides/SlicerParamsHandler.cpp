#include "slicer/overrides/SlicerParamsHandler.h"

#include <stdexcept>

#include "slicer/driver/Slicer.h"

namespace tarn::slicer {

namespace {

constexpr int lastBaseScope = static_cast<int>(ConditionScope::MachineComponents);

} // namespace

template <typename Printer>
void SlicerParamsHandler<Printer>::setSlicer(Slicer<Printer>* slicer)
{
    mSlicer = slicer;
    connectOverrides();
}

template <typename Printer>
void SlicerParamsHandler<Printer>::connectOverrides()
{
    for (SlicerParamsOverride& entry : mOverrides) {
        for (TarnBinding& binding : entry.bindings())
            Slicer<Printer>::connectTarnBinding(mSlicer, binding);
    }
    mOverrides.sortByScope();
}

template <typename Printer>
void SlicerParamsHandler<Printer>::addOverride(const SlicerParamsOverride& entry)
{
    mOverrides.push_back(entry);
    for (TarnBinding& binding : mOverrides.back().bindings())
        Slicer<Printer>::connectTarnBinding(mSlicer, binding);
    mOverrides.sortByScope();
}

template <typename Printer>
void SlicerParamsHandler<Printer>::connectOverrideBinding(TarnBinding& binding)
{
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
        live = mSavedBaseParameters;
        mBaseParameters = mSavedBaseParameters;
        return;
    }

    // First pass, on the base parameters: the coarse scopes, up to the machine components.
    mBaseParameters = mSavedBaseParameters;
    for (const SlicerParamsOverride& entry : mOverrides) {
        if (entry.scopeKey() > lastBaseScope)
            break;
        if (entry.condition()->checkCondition(arg))
            applyToBase(entry);
    }
    live = mBaseParameters;

    // Second pass, on the live parameters; every change is reported.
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

template class SlicerParamsHandler<FdmPrinter<float>>;

} // namespace tarn::slicer
