#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include "core/Assert.h"
#include "core/Signal.h"
#include "core/log.h"
#include "reflection/TarnConstValue.h"
#include "reflection/TarnValue.h"
#include "reflection/TarnValueBase.h"
#include "slicer/machine/StaticScript.h"
#include "slicer/overrides/SlicerParamsHandler.h"
#include "slicer/overrides/SlicerState.h"
#include "slicer/parameters/HeightRange.h"
#include "slicer/parameters/SlicerParameters.h"
#include "slicer/parameters/SlicerValues.h"
#include "slicer/paths/PolyId.h"
#include "slicer/paths/SequenceId.h"
#include "slicer/printer/PrinterCommands.h"
#include "tarnAppCore/bindings/TarnBinding.h"

namespace tarn::slicer {

template <typename T>
class Layers;
template <typename T>
class Layer;

// Thrown by a slice that was cancelled, at the next start of a work item.
class SlicerCancelledException : public std::exception {
public:
    const char* what() const noexcept override { return "Slicer cancelled"; }
};

template <typename Printer>
class Slicer;

// The argument of every change signal: the announcing slicer (not owned; it outlives the
// announcement, which is made on the stack).
template <typename Printer>
class SlicerEventArg : public SlicerEventArgBase {
public:
    explicit SlicerEventArg(Slicer<Printer>* slicer) : mSlicer(slicer) {}

    const SlicerStateBase& state() const override { return mSlicer->state(); }
    Slicer<Printer>* slicer() const { return mSlicer; }

private:
    Slicer<Printer>* mSlicer;
};

// The argument of the parameters-changed signal: the slicer and the path of the live parameter
// that an override changed.
template <typename Printer>
struct SlicerParamsEventArgs {
    Slicer<Printer>* slicer = nullptr;
    std::string path;
};

// The object through which every part of the slicing engine sees the parameters and the position
// of the work: the live parameters (the only set the stages read), the slicer state, the embedded
// parameters handler with the base parameters and the overrides, the change signals and the
// warnings of a slice. Whenever the work moves on, the slicing code calls an emitChange
// operation; when the state changed, the matching signal fires and the handler re-applies the
// overrides whose conditions hold, so the live parameters always belong to the current position.
//
// The pipeline slicer, its slice tasks and the command generator derive from it; a plain Slicer
// has no pipeline (its pipeline operations do nothing, layers() throws). A slicer is used by one
// thread at a time. It is not copyable: it is the target of its handler's and its bindings'
// pointers.
template <typename Printer>
class Slicer {
public:
    using Parameters = SlicerParameters<float>;
    using State = SlicerState<Printer>;
    using Handler = SlicerParamsHandler<Printer>;
    using EventSignal = Signal<void(const SlicerEventArgBase&)>;
    using ParamsSignal = Signal<void(const SlicerParamsEventArgs<Printer>&)>;
    using ProgressCallback = std::function<void(const std::string&, float)>;

    Slicer()
    {
        for (EventSignal* signal : changeSignals())
            signal->template connect<&Handler::slicerChanged>(&mParamsHandler);
        mParamsHandler.setSlicer(this);
    }
    Slicer(const Slicer&) = delete;
    Slicer& operator=(const Slicer&) = delete;
    virtual ~Slicer() = default;

    virtual void setProgressCallback(ProgressCallback) {}
    virtual void slice(bool, bool) {}
    virtual void cancel() {}
    // The layer tree of the slice; a plain slicer has none (std::domain_error).
    virtual Layers<float>& layers() { throw std::domain_error(" do not instantiate this class"); }
    virtual void setMaxThreadCount() {}
    virtual void setThreadCount(std::uint64_t) {}
    // Fires the parameters-changed signal.
    virtual void paramsChanged(const SlicerParamsEventArgs<Printer>& args) { mParamsChanged(args); }
    // The number of layers of the layer sequence of that strategy name, object index and role name
    // in the layer tree, or nothing when the tree has no such sequence. A slicer with a layer tree
    // answers from it; a plain slicer has none (what layers() throws).
    virtual std::optional<std::size_t> layerSequenceLength(const SequenceId& sequence)
    {
        static_cast<void>(sequence);
        static_cast<void>(layers());
        return std::nullopt;
    }

    // Receives a strategy's handler: its base parameters and overrides (deep copies), the saved
    // base parameters become a copy of the base parameters, and the overrides are connected to this
    // slicer. The live parameters change with the next event.
    void setParams(const Handler& handler)
    {
        mParamsHandler = handler;
        mParamsHandler.setSavedBaseParameters(mParamsHandler.baseParameters());
        mParamsHandler.setSlicer(this);
    }

    // The change announcements. Each returns true when it changed the state (and then, unless
    // said otherwise, fired its signal) and false when the state already held the value; floats
    // compare exactly and NaN always counts as a change.
    //
    // The layer index (unless it is SlicerStateBase::noLayer) and the layer's height range (unless
    // its top lies below its bottom).
    bool emitChangeLayer(const HeightRange<float>& range, int index)
    {
        if (mState.layerIndex == index && mState.layerThickness == range)
            return false;
        if (index != SlicerStateBase::noLayer)
            mState.layerIndex = index;
        if (range.top >= range.bottom)
            mState.layerThickness = range;
        fire(mLayerChanged);
        return true;
    }
    // The area's polygon id and height range; the simulated printer takes its thickness (NaN for
    // an inverted range). A change of the role alone fires nothing.
    bool emitChangeArea(const PolyId& polyId, const HeightRange<float>& range)
    {
        const bool sameType = mState.polyId.typeIndex() == polyId.typeIndex();
        const bool sameRange = mState.areaThickness == range;
        if (sameType && mState.polyId.role() == polyId.role() && sameRange)
            return false;
        mState.polyId = polyId;
        mState.areaThickness = range;
        mState.printerState.setAreaThickness(range.bottom <= range.top ? range.top - range.bottom
                                                                       : std::numeric_limits<float>::quiet_NaN());
        if (!sameType || !sameRange)
            fire(mAreaChanged);
        return true;
    }
    // The layer's index, range and sequence id, all three at once (defined with the layer tree).
    bool emitChangeLayer(const Layer<float>& layer);
    // A part of the sequence id; the strategy and the role take their names from the shared tables.
    bool emitChangeStrategy(int strategy)
    {
        return changeSequencePart(strategy, &SequenceId::strategy, &SequenceId::setStrategy, mStrategyChanged);
    }
    bool emitChangeRole(int role)
    {
        return changeSequencePart(role, &SequenceId::objectRole, &SequenceId::setObjectRole, mRoleChanged);
    }
    bool emitChangeObject(int objectIndex)
    {
        return changeSequencePart(objectIndex, &SequenceId::objectIndex, &SequenceId::setObjectIndex, mObjectChanged);
    }
    // The whole sequence id; fires the role signal.
    bool emitChangeSequence(const SequenceId& sequence)
    {
        if (mState.seqId == sequence)
            return false;
        mState.seqId = sequence;
        fire(mRoleChanged);
        return true;
    }
    bool emitChangeGeneration(float generation)
    {
        if (mState.generation == generation)
            return false;
        mState.generation = generation;
        fire(mGenerationChanged);
        return true;
    }
    // Makes the head active. A negative index activates head 0 when no head is active and changes
    // nothing otherwise; an index beyond the printer's heads uses the last head and records a
    // warning. A printer without heads changes nothing (logged).
    bool emitChangeHead(int head)
    {
        const int count = static_cast<int>(mState.printer.headCount());
        if (head < 0) {
            if (mState.printerState.getActHeadIndex() >= 0)
                return false;
            head = 0;
        } else if (head >= count) {
            if (!TARN_ASSERT(count > 0, "A head change on a printer without heads is ignored"))
                return false;
            addWarning("There is a setting trying to use head #" + std::to_string(head)
                       + " which does not exist for current printer. " + "Using head #" + std::to_string(count - 1)
                       + " instead.");
            head = count - 1;
        }
        if (mState.printerState.getActHeadIndex() == head)
            return false;
        mState.printerState.changeHead(head);
        fire(mHeadChanged);
        return true;
    }

    // Counts the warning text (a new text starts at 1).
    void addWarning(const std::string& message) { ++mWarnings[message]; }

    // Points a binding source at the object of this slicer that its object type names: a path
    // value into the parameters with "BaseParameters" at the handler's base parameters, with
    // "ActualParameters" at the live parameters; one into the state with "State" at the state; one
    // into the handler (the computed values among them) with "Handler" at the handler. Constants
    // stay alone; anything else is logged and left as it was. Without a slicer, an accepted value
    // is pointed at nothing.
    static void connectTarnValue(Slicer* slicer, TarnValueBase& value)
    {
        if (dynamic_cast<TarnConstValueBase*>(&value) != nullptr)
            return;
        if (auto* parameters = dynamic_cast<TarnValue<Parameters>*>(&value)) {
            if (parameters->objectType() == "BaseParameters")
                parameters->setObject(slicer != nullptr ? &slicer->mParamsHandler.baseParameters() : nullptr);
            else if (parameters->objectType() == "ActualParameters")
                parameters->setObject(slicer != nullptr ? &slicer->mActualParameters : nullptr);
            else
                log::error("Not allowed Source SlicerParameters object {}", parameters->objectType());
            return;
        }
        if (auto* state = dynamic_cast<TarnValue<State>*>(&value)) {
            if (state->objectType() == "State")
                state->setObject(slicer != nullptr ? &slicer->mState : nullptr);
            else
                log::error("Not allowed Source State object {}", state->objectType());
            return;
        }
        if (auto* handler = dynamic_cast<TarnValue<Handler>*>(&value)) {
            if (handler->objectType() == "Handler")
                handler->setObject(slicer != nullptr ? &slicer->mParamsHandler : nullptr);
            else
                log::error("Not allowed Source Handler object {}", handler->objectType());
            return;
        }
        if (auto* logger = spdlog::default_logger_raw())
            logger->warn("Unrecognized PropertyBinding {}", typeid(value).name());
    }
    void connectTarnValue(TarnValueBase& value) { connectTarnValue(this, value); }

    // Points the binding's target (a path value into the parameters) at the live parameters of the
    // slicer (at nothing without one) and connects its source; a binding without a source is
    // logged and its source stays unconnected.
    static void connectTarnBinding(Slicer* slicer, TarnBinding& binding)
    {
        if (auto* target = dynamic_cast<TarnValue<Parameters>*>(binding.target()))
            target->setObject(slicer != nullptr ? &slicer->mActualParameters : nullptr);
        if (binding.source() == nullptr) {
            reportAssertion("bindingSource != nullptr", "null source value in slicer parameter binging to: "
                                                            + (binding.target() ? binding.target()->path() : std::string()));
            return;
        }
        connectTarnValue(slicer, *binding.source());
    }
    void connectTarnBinding(TarnBinding& binding) { connectTarnBinding(this, binding); }

    // The commands of one of the printer's scripts at the current position: the script is reset,
    // its placeholders are expanded against the slicer state (or the given one, for a head change),
    // then the parameters handler, then the live parameters, in that order of precedence, and the
    // text is read as G-code into a ScriptNode (StaticScript::parse, in tarn_slicer_gcode). Only
    // the script's working state changes; errors of the expansion reach the caller.
    PrinterCommands applyScript(StaticScript& script) const { return applyScript(script, mState); }
    PrinterCommands applyScript(StaticScript& script, const State& state) const
    {
        script.reset();
        script.process(state);
        script.process(mParamsHandler);
        script.process(mActualParameters);
        return script.parse();
    }

    Parameters& actualParameters() { return mActualParameters; }
    const Parameters& actualParameters() const { return mActualParameters; }
    State& state() { return mState; }
    const State& state() const { return mState; }
    Handler& paramsHandler() { return mParamsHandler; }
    const Handler& paramsHandler() const { return mParamsHandler; }
    const std::map<std::string, std::uint64_t>& warnings() const { return mWarnings; }
    void clearWarnings() { mWarnings.clear(); }

    ParamsSignal& paramsChangedSignal() { return mParamsChanged; }
    EventSignal& headChanged() { return mHeadChanged; }
    EventSignal& strategyChanged() { return mStrategyChanged; }
    EventSignal& roleChanged() { return mRoleChanged; }
    EventSignal& objectChanged() { return mObjectChanged; }
    EventSignal& layerChanged() { return mLayerChanged; }
    EventSignal& areaChanged() { return mAreaChanged; }
    EventSignal& generationChanged() { return mGenerationChanged; }

protected:
    void fire(EventSignal& signal)
    {
        const SlicerEventArg<Printer> arg(this);
        signal(arg);
    }

    ParamsSignal mParamsChanged;
    EventSignal mHeadChanged;
    EventSignal mStrategyChanged;
    EventSignal mRoleChanged;
    EventSignal mObjectChanged;
    EventSignal mLayerChanged;
    EventSignal mAreaChanged;
    EventSignal mGenerationChanged;
    Parameters mActualParameters;
    State mState;
    Handler mParamsHandler;
    std::map<std::string, std::uint64_t> mWarnings;

private:
    bool changeSequencePart(int value, int (SequenceId::*get)() const, void (SequenceId::*set)(int), EventSignal& signal)
    {
        if ((mState.seqId.*get)() == value)
            return false;
        (mState.seqId.*set)(value);
        fire(signal);
        return true;
    }

    std::array<EventSignal*, 7> changeSignals()
    {
        return {&mHeadChanged, &mStrategyChanged, &mRoleChanged, &mObjectChanged,
                &mLayerChanged, &mAreaChanged, &mGenerationChanged};
    }
};

} // namespace tarn::slicer
