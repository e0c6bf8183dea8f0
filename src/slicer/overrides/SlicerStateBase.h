#pragma once

#include <climits>

#include "reflection/Property.h"
#include "slicer/paths/PolyId.h"
#include "slicer/paths/SequenceId.h"

namespace tarn::slicer {

// Where a slice currently is, as far as it does not depend on the printer model: the strategy,
// object and role being sliced, the index of the current layer within its layer sequence and the
// polygon id of the current area. Every slicer owns one state (of the derived class for its
// printer) and changes it only through its change announcements.
class SlicerStateBase {
public:
    // No layer.
    static constexpr int noLayer = INT_MAX;

    virtual ~SlicerStateBase() = default;
    // Back to "nowhere": no layer, no strategy, object or role (-1, empty names), the default
    // polygon id. Derived states reset their own fields after calling this.
    virtual void reset() = 0;
    virtual void changeHead(int head) = 0;
    // The index of the active head of the simulated printer.
    virtual int actHeadIndex() const = 0;

    SequenceId seqId;
    int layerIndex = noLayer;
    PolyId polyId;

    TARN_PROPERTIES(SlicerStateBase,
        TARN_PROP(layerIndex),
        TARN_PROP(seqId),
        TARN_PROP(polyId))

protected:
    SlicerStateBase() = default;
    SlicerStateBase(const SlicerStateBase&) = default;
    SlicerStateBase& operator=(const SlicerStateBase&) = default;
};

inline void SlicerStateBase::reset()
{
    seqId = SequenceId();
    layerIndex = noLayer;
    polyId = PolyId();
}

// The argument of every slicer change announcement: it gives the state of the announcing slicer.
// The concrete argument of a slicer for a printer model also gives the slicer itself.
class SlicerEventArgBase {
public:
    virtual ~SlicerEventArgBase() = default;
    virtual const SlicerStateBase& state() const = 0;

protected:
    SlicerEventArgBase() = default;
    SlicerEventArgBase(const SlicerEventArgBase&) = default;
    SlicerEventArgBase& operator=(const SlicerEventArgBase&) = default;
};

} // namespace tarn::slicer
