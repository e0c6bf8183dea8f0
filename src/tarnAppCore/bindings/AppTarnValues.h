#pragma once

#include <optional>
#include <string>

#include "reflection/TarnLinearValue.h"
#include "reflection/TarnValue.h"
#include "slicer/machine/FdmPrinter.h"
#include "slicer/overrides/ReportOnce.h"
#include "slicer/overrides/SlicerParamsHandler.h"

namespace tarn::slicer {
template <typename Printer>
class Slicer;
} // namespace tarn::slicer

// The computed values: binding sources whose number is derived from the slicer's current
// parameters and state (the loops that fill a wall, the largest speed the active head allows for
// the current bead). Their object is the parameters handler of a slicer, which the slicer connects
// by the object type "Handler"; they read the slicer that handler belongs to. They cannot be
// written, and their path only names them.
namespace tarn::app {

using FdmHandler = slicer::SlicerParamsHandler<slicer::FdmPrinter<float>>;
using FdmSlicer = slicer::Slicer<slicer::FdmPrinter<float>>;

// The base of the computed values over the handler.
class ComputedValue : public TarnValue<FdmHandler> {
public:
    ComputedValue() : ComputedValue(std::string()) {}

    // std::logic_error "Cannot set value to a computed value".
    bool setValue(const heterogenous_value& value) override;
    // std::logic_error "Cannot set path to a computed value".
    void setPath(const std::string& path) override;
    // Whether the value is connected to a handler that belongs to a slicer (it can be read).
    bool isValid() const override;
    TarnValueBase* clone() const override { return new ComputedValue(*this); }

    TARN_PROPERTIES_WITH_BASE(ComputedValue, TarnValue<FdmHandler>)

protected:
    explicit ComputedValue(const std::string& path) : TarnValue<FdmHandler>(nullptr, path, "Handler") {}
};

using HandlerLinearValue = TarnLinearValue<FdmHandler, float>;

// The base of the computed values mapped by a factor and an offset.
class ComputedLinearValue : public HandlerLinearValue {
public:
    explicit ComputedLinearValue(float factor = 1.0f, float offset = 0.0f)
        : ComputedLinearValue(std::string(), factor, offset)
    {
    }

    bool setValue(const heterogenous_value& value) override;
    void setPath(const std::string& path) override;
    bool isValid() const override;
    TarnValueBase* clone() const override { return new ComputedLinearValue(*this); }

    TARN_PROPERTIES_WITH_BASE(ComputedLinearValue, HandlerLinearValue)

protected:
    ComputedLinearValue(const std::string& path, float factor, float offset)
        : HandlerLinearValue(nullptr, path, "Handler", factor, offset)
    {
    }
};

// ceil((wallThickness - perimeter width) / loop width) as an int: the loops of the loop rule that,
// with the perimeter, fill a wall. Never negative; a loop width that is not positive gives 0
// (logged once).
class ComputedLoopCount : public ComputedValue {
public:
    explicit ComputedLoopCount(float wall = 0.4f) : ComputedValue("computed.loopCount"), wallThickness(wall) {}

    heterogenous_value value() const override;
    TarnValueBase* clone() const override { return new ComputedLoopCount(*this); }

    // The loop count for the widths, in single precision, never below 0; nothing when the loop
    // width is not positive or a number is not finite.
    static std::optional<int> loopsFor(float wallThickness, float perimeterWidth, float loopWidth);

    float wallThickness;

private:
    slicer::ReportOnce mBadWidth;

public:
    TARN_PROPERTIES_WITH_BASE(ComputedLoopCount, ComputedValue,
        TARN_PROP(wallThickness))
};

// The largest drawing speed of the active head for the current bead (width "segmentParams.ew", the
// area's thickness, temperature "segmentParams.temperature"), limited by a speed of the printer,
// times factor plus offset. A bead without cross-section (a zero width or thickness, which rules
// make on purpose, as ironing's passes) sets no head limit: the printer's limit, unreported. A head
// that cannot give a speed for a real bead (a nozzle or filament without cross-section) falls back
// on the printer's limit too, reported once for the value and its copies; a head speed that is no
// number (an inverted area range) gives the limit. A result that is not finite gives 0, reported:
// no NaN or infinity reaches a parameter.
class ComputedSpeedValue : public ComputedLinearValue {
public:
    enum class Limit { MaxSpeed, DrawSpeed };

    heterogenous_value value() const override;

    TARN_PROPERTIES_WITH_BASE(ComputedSpeedValue, ComputedLinearValue)

protected:
    ComputedSpeedValue(const std::string& path, Limit limit, float factor, float offset)
        : ComputedLinearValue(path, factor, offset), mLimit(limit)
    {
    }

private:
    // The head's speed (no number: none) limited by the printer's, times factor plus offset; 0
    // (reported) when that is not finite.
    float limitedSpeed(float speed, float limit) const;

    Limit mLimit;
    slicer::ReportOnce mDegenerate;
};

// With the bead width as stored, limited by the printer's xyMaxSpeed.
class ComputedMaxSpeedValue : public ComputedSpeedValue {
public:
    explicit ComputedMaxSpeedValue(float factor = 1.0f, float offset = 0.0f)
        : ComputedSpeedValue("computed.maxSpeed", Limit::MaxSpeed, factor, offset)
    {
    }

    TarnValueBase* clone() const override { return new ComputedMaxSpeedValue(*this); }

    TARN_PROPERTIES_WITH_BASE(ComputedMaxSpeedValue, ComputedSpeedValue)
};

// With the absolute bead width, limited by the printer's xyDrawSpeed.
class ComputedDrawSpeedValue : public ComputedSpeedValue {
public:
    explicit ComputedDrawSpeedValue(float factor = 1.0f, float offset = 0.0f)
        : ComputedSpeedValue("computed.drawSpeed", Limit::DrawSpeed, factor, offset)
    {
    }

    TarnValueBase* clone() const override { return new ComputedDrawSpeedValue(*this); }

    TARN_PROPERTIES_WITH_BASE(ComputedDrawSpeedValue, ComputedSpeedValue)
};

} // namespace tarn::app

namespace tarn {

extern template class TarnValue<app::FdmHandler>;
extern template class TarnLinearValue<app::FdmHandler, float>;

} // namespace tarn
