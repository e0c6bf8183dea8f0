#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Container.h"
#include "reflection/HeterogenousValue.h"
#include "reflection/Property.h"
#include "reflection/ReflectionInstances.h"
#include "slicer/machine/FdmPrinter.h"
#include "slicer/overrides/SlicerOverrides.h"
#include "slicer/overrides/SlicerStateBase.h"
#include "slicer/parameters/SlicerParameters.h"

namespace tarn::slicer {

template <typename Printer>
class Slicer;

// The parameters of one strategy with its overrides. In a strategy setting it is data: the base
// parameters and the override list. Inside a slicer it keeps the slicer's live parameters equal to
// the saved base parameters plus every override whose condition holds at the current moment,
// coarse scopes first: on every change announcement it rebuilds them (slicerChanged).
//
// The slicer is not owned: the slicer embeds its handler and sets itself as its slicer. Overrides
// without a usable condition (none, or one without a scope) are kept but never applied.
template <typename Printer>
class SlicerParamsHandler : public IterableContainer<SlicerParamsHandler<Printer>, true, true> {
public:
    using Parameters = SlicerParameters<float>;

    SlicerParamsHandler() = default;
    SlicerParamsHandler(const SlicerParamsHandler&) = default;
    SlicerParamsHandler& operator=(const SlicerParamsHandler&) = default;
    ~SlicerParamsHandler() override = default;

    // Sets the slicer, then connectOverrides().
    void setSlicer(Slicer<Printer>* slicer);
    Slicer<Printer>* slicer() const { return mSlicer; }
    // Connects every binding of every override to the slicer (targets to its live parameters,
    // sources by their object type; to nothing without a slicer), then sorts by scope.
    void connectOverrides();
    // Appends a copy, connects its bindings and sorts: the new override comes last among its scope.
    void addOverride(const SlicerParamsOverride& override);
    // Connects one binding (added to an override the handler already holds).
    void connectOverrideBinding(TarnBinding& binding);
    // Duplicates the overrides of strategy from for strategy to, then connectOverrides().
    void duplicateStrategy(const std::string& from, const std::string& to);

    // Handing out the overrides for writing drops the records of the last passes and what the
    // handler has derived from the overrides.
    SlicerOverrides& overrides()
    {
        dropOverrideRecords();
        return mOverrides;
    }
    const SlicerOverrides& overrides() const { return mOverrides; }
    SlicerOverrides& container()
    {
        dropOverrideRecords();
        return mOverrides;
    }
    const SlicerOverrides& container() const { return mOverrides; }

    // Handing out the base parameters for writing drops the record of the last base pass (see
    // setReuseBaseWithinSlice): the next event rebuilds them.
    Parameters& baseParameters()
    {
        dropPassRecords();
        return mBaseParameters;
    }
    const Parameters& baseParameters() const { return mBaseParameters; }
    // Writes the base parameters as baseParameters() = parameters does, for a slice task that
    // starts another run from the slicer's current state, but keeps the records of the passes: the
    // next event whose base pass matches the recorded one takes the base parameters that pass
    // built back (with the fine passes recorded on them) instead of building them anew.
    void resumeWithBaseParameters(const Parameters& parameters)
    {
        mBaseParameters = parameters;
        mBaseDisplaced = true;
    }
    // The base parameters as they were when the slicer received the handler; events never change
    // them.
    const Parameters& savedBaseParameters() const { return mSavedBaseParameters; }
    void setSavedBaseParameters(const Parameters& parameters);

    // While a slice runs, the overrides, their conditions and their constant sources stay as they
    // are, and most events meet the same coarse-scoped overrides with the same inputs again: with
    // reuse on, an event whose base pass would apply the same overrides (in the same order) and
    // whose sources outside the set being built give the same values as the last event's keeps the
    // base parameters that pass built instead of building them anew (the live parameters are
    // rebuilt from them as always). Off by default; the slicer turns it on for the time of a slice.
    // Copies of the handler take the switch but not the record; a binding source that reads
    // something whose value cannot be compared makes every event rebuild.
    void setReuseBaseWithinSlice(bool reuse);
    bool reusesBaseWithinSlice() const { return mReuseBase; }
    // How many events kept the base parameters of the last base pass (for tests and profiles).
    std::uint64_t reusedBasePasses() const { return mReusedBasePasses; }
    // With reuse on, the fine pass is recorded too: while the base parameters stay those of one
    // base pass, an event whose fine-scoped overrides that apply (in the same order) and whose
    // sources outside the live set give the same values as a recorded pass's takes the live
    // parameters that pass built and reports the same changes, in the same order, after them. Only
    // where no one can tell: no fine-scoped condition reads the live parameters where a
    // fine-scoped write may reach or compares with a value that is not constant, and nothing is
    // connected to the slicer's parameters-changed signal (so that no
    // receiver reads the live parameters while a pass is under way; an override of the slicer's
    // paramsChanged receives the same reports, in the same order, once the live parameters are
    // complete). How many events took a recorded fine pass (for tests and profiles):
    std::uint64_t reusedFinePasses() const { return mReusedFinePasses; }

    // The answer to the slicer's change signals: rebuilds the base and the live parameters for the
    // event's moment and reports every live parameter that a fine-scoped override changed through
    // the slicer's paramsChanged. std::logic_error "No proper slicer set to this
    // SlicerParamsHandler" without a slicer, "Not configured slicer" for another slicer's event,
    // std::bad_cast for an argument of another kind.
    void slicerChanged(const SlicerEventArgBase& arg);

private:
    // Drops the records of the base and fine passes (built on the base parameters).
    void dropPassRecords()
    {
        mLastBasePass.clear();
        mFinePasses.clear();
        mBaseDisplaced = false;
    }
    // Drops the records and what the handler has derived from the overrides alone: their scopes
    // and whether the fine-scoped conditions read fixed values. A slice task receives new base
    // parameters for every run and keeps those.
    void dropOverrideRecords()
    {
        dropPassRecords();
        mFineConditionsKnown = false;
        mScopedOverrides.list.clear();
    }
    // The overrides in list order with their scopes (see scopedOverrides).
    struct ScopedOverride {
        const SlicerParamsOverride* entry;
        int scope;
    };
    // With reuse on, the scope of every override is asked once per slice (the conditions stay as
    // they are meanwhile) instead of at every event.
    const std::vector<ScopedOverride>& scopedOverrides();
    // Applies the bindings of the override to a parameter set, the sources of object type
    // "ActualParameters" reading that set meanwhile.
    void applyToBase(const SlicerParamsOverride& override);
    // The base pass of one event: rebuilds the base parameters or, with reuse on and the same
    // overrides and inputs as the last pass, keeps them. True when it kept them.
    bool buildBase(const SlicerEventArgBase& arg);
    // The fine pass of one event on the live parameters, reporting every change.
    void applyFine(const SlicerEventArgBase& arg, Parameters& live);
    // The fine pass through the records (see reusedFinePasses); false when this event cannot use
    // them (nothing done then).
    bool applyFineRecorded(const SlicerEventArgBase& arg, Parameters& live);
    // Whether the fine-scoped conditions read only the event, the state and the live parameters
    // where no fine-scoped write reaches (binding conditions comparing with a constant).
    bool fineConditionsReadFixedValues();
    // Lists the sources of the given fine-scoped overrides that read something besides the live
    // parameters being built and the base parameters; false when a source reads what cannot be
    // told apart or what may follow the live parameters (a value of the handler).
    bool findFineOutsideSources(const std::vector<const SlicerParamsOverride*>& applied,
                                std::vector<const TarnValueBase*>& sources) const;
    // Lists the sources of the held overrides that read something besides the set being built;
    // false when a source reads what cannot be told apart (then the pass is not recorded).
    bool findOutsideSources(std::vector<const TarnValueBase*>& sources) const;

    // The overrides the last base pass applied and the outside values its sources read. Copies
    // start empty: the record belongs to the base parameters of this handler.
    struct BasePassRecord {
        BasePassRecord() = default;
        BasePassRecord(const BasePassRecord&) {}
        BasePassRecord& operator=(const BasePassRecord&)
        {
            clear();
            return *this;
        }
        void clear()
        {
            valid = false;
            applied.clear();
            outside.clear();
            inputs.clear();
            parametersKey = 0;
        }
        bool valid = false;
        // The BindingConditionParameters key of the base parameters this pass built (0: none).
        std::uint64_t parametersKey = 0;
        std::vector<const SlicerParamsOverride*> applied;
        // The sources that read outside the set being built, and what they read.
        std::vector<const TarnValueBase*> outside;
        std::vector<heterogenous_value> inputs;
        // The base parameters the pass built, for an event after resumeWithBaseParameters (kept
        // while the record is valid).
        std::unique_ptr<Parameters> built;
    };

    // One recorded fine pass: the fine-scoped overrides it applied, the outside values their
    // sources read, the bindings whose writes reported a change (in order), and the live
    // parameters it built.
    struct FinePassRecord {
        std::vector<const SlicerParamsOverride*> applied;
        std::vector<const TarnValueBase*> outside;
        std::vector<heterogenous_value> inputs;
        std::vector<const TarnBinding*> reports;
        std::unique_ptr<Parameters> live;
        std::uint64_t lastUse = 0;
    };
    // The recorded fine passes on the current base parameters. Copies start empty.
    struct FinePassRecords {
        FinePassRecords() = default;
        FinePassRecords(const FinePassRecords&) {}
        FinePassRecords& operator=(const FinePassRecords&)
        {
            clear();
            return *this;
        }
        void clear() { entries.clear(); }
        std::vector<FinePassRecord> entries;
        std::uint64_t clock = 0;
    };

    Parameters mSavedBaseParameters;
    Parameters mBaseParameters;
    SlicerOverrides mOverrides;
    Slicer<Printer>* mSlicer = nullptr;
    bool mReuseBase = false;
    std::uint64_t mReusedBasePasses = 0;
    BasePassRecord mLastBasePass;
    // The base parameters were written (resumeWithBaseParameters) since the last base pass built
    // them: a kept pass copies them back from its record.
    bool mBaseDisplaced = false;
    // This event's held overrides and inputs (kept to reuse their room).
    BasePassRecord mCurrentBasePass;
    FinePassRecords mFinePasses;
    std::uint64_t mReusedFinePasses = 0;
    // Whether fineConditionsReadFixedValues has looked at the current overrides, and its answer.
    bool mFineConditionsKnown = false;
    bool mFineConditionsFixed = false;
    // This event's fine-scoped overrides and inputs (kept to reuse their room).
    std::vector<const SlicerParamsOverride*> mFineApplied;
    std::vector<heterogenous_value> mFineInputs;
    // Copies start empty: the entries point into this handler's overrides. The conditions are
    // asked under a FixedConditions key of their own for as long as the list stands.
    struct ScopedOverrides {
        ScopedOverrides() = default;
        ScopedOverrides(const ScopedOverrides&) {}
        ScopedOverrides& operator=(const ScopedOverrides&)
        {
            list.clear();
            return *this;
        }
        std::vector<ScopedOverride> list;
        std::uint64_t conditionsKey = 0;
    };
    ScopedOverrides mScopedOverrides;

public:
    TARN_PROPERTIES(SlicerParamsHandler,
        TARN_PROP_NAMED("BaseParameters", mBaseParameters),
        TARN_PROP_NAMED_FLAGS("Overrides", mOverrides, WholeValueProperty))
};

extern template class SlicerParamsHandler<FdmPrinter<float>>;

} // namespace tarn::slicer

TARN_EXTERN_REFLECTION(tarn::slicer::SlicerParamsHandler<tarn::slicer::FdmPrinter<float>>)
