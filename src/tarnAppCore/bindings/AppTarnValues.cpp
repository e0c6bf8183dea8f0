/*
 * Values that are worked out from a slicer's current parameters and state each time they are read,
 * and that refuse to be set. A read first goes through connectedSlicer, which throws when the
 * value is not connected; isValid asks the same question without throwing. Bad numbers, in
 * contrast, do not throw: they are logged and replaced, by 0 loops, by the printer's limit or by a
 * speed of 0.
 */
#include "tarnAppCore/bindings/AppTarnValues.h"

#include <climits>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "core/Assert.h"
#include "core/log.h"
#include "reflection/PropertyAccess.h"
#include "slicer/driver/Slicer.h"

namespace tarn::app {

namespace {

// The slicer the value's handler belongs to; a clear error when the value is not connected.
const FdmSlicer& connectedSlicer(const FdmHandler* handler, const std::string& path)
{
    // The handler has to be checked first, since the next test calls a method on it.
    if (handler == nullptr)
        throw std::logic_error("The computed value " + path + " is read before it is connected to a slicer's handler");
    if (handler->slicer() == nullptr)
        throw std::logic_error("The computed value " + path + " is connected to a handler that belongs to no slicer");
    return *handler->slicer();
}

[[noreturn]] void refuseValue()
{
    // Being noreturn, this lets the bool setters that call it end without a return statement.
    throw std::logic_error("Cannot set value to a computed value");
}

[[noreturn]] void refusePath()
{
    throw std::logic_error("Cannot set path to a computed value");
}

bool connected(const FdmHandler* handler)
{
    // The same two conditions as in connectedSlicer, so a true isValid means that a read gets past
    // that check.
    return handler != nullptr && handler->slicer() != nullptr;
}

} // namespace

bool ComputedValue::setValue(const heterogenous_value&)
{
    refuseValue();
}

void ComputedValue::setPath(const std::string&)
{
    refusePath();
}

bool ComputedValue::isValid() const
{
    return connected(mObject);
}

bool ComputedLinearValue::setValue(const heterogenous_value&)
{
    refuseValue();
}

void ComputedLinearValue::setPath(const std::string&)
{
    refusePath();
}

bool ComputedLinearValue::isValid() const
{
    return connected(mObject);
}

std::optional<int> ComputedLoopCount::loopsFor(float wall, float perimeter, float loop)
{
    // Written as a negated comparison so that a NaN loop width is refused along with zero and
    // negative ones.
    if (!(loop > 0.0f) || !std::isfinite(loop) || !std::isfinite(perimeter) || !std::isfinite(wall))
        return std::nullopt;
    // Rounded up, so the loops cover at least the wall left beside the perimeter: a wall of 1.75
    // with both widths at 0.5 leaves 1.25, which is 2.5 loops and becomes 3.
    const float loops = std::ceil((wall - perimeter) / loop);
    // A wall no thicker than the perimeter needs no loops; this is a valid 0, unlike the nullopt
    // above.
    if (!(loops > 0.0f))
        return 0;
    // As a float INT_MAX rounds up to 2147483648, which no int can hold, so the comparison must
    // include equality. An infinite quotient ends here too.
    if (loops >= static_cast<float>(INT_MAX))
        return INT_MAX;
    return static_cast<int>(loops);
}

heterogenous_value ComputedLoopCount::value() const
{
    const FdmSlicer& slicer = connectedSlicer(mObject, mPath);
    const auto& parameters = slicer.actualParameters();
    const float perimeter = getProperty(parameters, "contourCreationRules.Perimeter.ew").as<float>();
    const float loop = getProperty(parameters, "contourCreationRules.Loop.ew").as<float>();
    const std::optional<int> loops = loopsFor(wallThickness, perimeter, loop);
    if (!loops) {
        if (mBadWidth.first())
            log::error("The loop count of {} cannot be computed from the wall thickness {}, the perimeter width {} and "
                       "the loop width {}; 0 loops are used",
                       mPath, wallThickness, perimeter, loop);
        return heterogenous_value(0);
    }
    return heterogenous_value(*loops);
}

heterogenous_value ComputedSpeedValue::value() const
{
    const FdmSlicer& slicer = connectedSlicer(mObject, mPath);
    const auto& state = slicer.state();
    const slicer::Head<float>* head = state.printerState.actHead();
    // A missing head throws, unlike a head with an unusable speed, which falls back to the
    // printer's limit.
    if (head == nullptr)
        throw std::logic_error("The computed value " + mPath + " needs an active head, and the printer has none");
    const bool draw = mLimit == Limit::DrawSpeed;
    const auto& segment = slicer.actualParameters().segmentParams;
    // For the draw speed only the size of the width counts; for the other limit its sign is passed
    // on to the head.
    const float width = draw ? std::fabs(segment.ew) : segment.ew;
    const float limit = draw ? state.printer.xyDrawSpeed : state.printer.xyMaxSpeed;
    const float thickness = state.areaThickness.thickness();
    // NaN stands for no limit from the head: every comparison with it is false, so limitedSpeed
    // then takes the printer's limit.
    float speed = std::numeric_limits<float>::quiet_NaN();
    // A bead without cross-section (a pass that only moves the nozzle over the area, as ironing
    // does) pushes no filament: the head sets no limit of its own, and that is no fault.
    if (width == 0.0f || thickness == 0.0f)
        return heterogenous_value(limitedSpeed(speed, limit));
    // A speed of 0, an infinite one and a domain_error all end the same way, with speed at NaN. In
    // the last case the throw comes before the assignment, so the starting NaN is kept.
    try {
        speed = head->maxSpeed(width, thickness, segment.temperature);
        if (speed == 0.0f || std::isinf(speed)) {
            if (mDegenerate.first())
                log::error("The computed value {} got the head speed {} (a nozzle without cross-section?); the "
                           "printer's limit is used",
                           mPath, speed);
            speed = std::numeric_limits<float>::quiet_NaN();
        }
    } catch (const std::domain_error& error) {
        if (mDegenerate.first())
            log::error("The computed value {} cannot use the head's speed ({}); the printer's limit is used", mPath,
                       error.what());
    }
    return heterogenous_value(limitedSpeed(speed, limit));
}

float ComputedSpeedValue::limitedSpeed(float speed, float limit) const
{
    // The smaller of the two is taken before factor and offset apply, so the result may exceed the
    // limit. With a limit of 120, a factor of 0.5 and an offset of 10, a speed of 80 gives 50 and
    // a NaN speed gives 70. The operands must keep this order: limit < speed ? limit : speed would
    // let the NaN through.
    const float result = (speed < limit ? speed : limit) * mFactor + mOffset;
    if (!std::isfinite(result)) {
        if (mDegenerate.first())
            log::error("The computed value {} is not a finite number ({}); 0 is used", mPath, result);
        return 0.0f;
    }
    return result;
}

} // namespace tarn::app

namespace tarn {

// Explicit instantiations have to stand in a namespace that encloses the template, hence outside
// app. They generate the members of both base templates for FdmHandler in this translation unit.
template class TarnValue<app::FdmHandler>;
template class TarnLinearValue<app::FdmHandler, float>;

} // namespace tarn
