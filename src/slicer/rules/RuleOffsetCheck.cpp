/*
 * Walks the operator program of a contour rule and tests each offset it finds, at any nesting
 * depth, against the smallest step and the largest reach. Too small a step throws, while too many
 * outward loops are cut in the operator itself, so the caller's rule is changed. A throw drops the
 * warnings gathered so far but leaves earlier cuts in place.
 */
#include "slicer/rules/RuleOffsetCheck.h"

#include <cmath>
#include <stdexcept>

#include <fmt/format.h>

#include "slicer/contours/ConditionalContourOperator.h"
#include "slicer/contours/IterativeContourOperator.h"
#include "slicer/contours/OffsetContourOperator.h"
#include "slicer/rules/ContourAddressers.h"
#include "slicer/rules/ContourCreationRule.h"

namespace tarn::slicer {

namespace {

struct OffsetCheck {
    const ContourCreationRule<float>& rule;
    float minStep;
    float reach;
    std::vector<std::string> warnings;

    void check(OffsetContourOperator<float>& offset)
    {
        const bool lines = !offset.areaType.empty();
        // A single plain offset has no step from loop to loop, so it may be as narrow as the rule
        // likes.
        if (offset.ew == 0.0f || offset.loopCount <= 0 || (!lines && offset.loopCount == 1))
            return;
        const float width = std::fabs(offset.ew);
        // Lines lie further apart the lower the density: a width of 0.4 at density 0.5 gives a
        // step of 0.8.
        const float step = lines ? width / offset.density : width;
        if (!std::isfinite(step) || !(offset.density > 0.0f))
            return; // the operator refuses it itself
        // The width needs its own test because a low density widens the step: width 0.01 at
        // density 0.1 steps by 0.1, which passes a minimum of 0.02 although the lines are too
        // thin.
        if (step < minStep || width < minStep)
            throw std::invalid_argument(fmt::format(
                "The contour rule \"{}\" offsets its loops by {:g} mm (width {:g} mm, density {:g}), less than "
                "{:g} mm, the smallest step this nozzle allows: correct the rule's values in the strategy",
                rule.typeName(), double(step), double(width), double(offset.density), double(minStep)));
        // Only a negative width, which goes outwards, is held against the reach.
        if (offset.ew < 0.0f && static_cast<double>(offset.loopCount) * step > reach) {
            const int fits = static_cast<int>(reach / step) + 1;
            warnings.push_back(fmt::format("The contour rule \"{}\" lays {} loops of {:g} mm outwards, more than "
                                           "fit on the printer's bed: only {} are laid",
                rule.typeName(), offset.loopCount, double(step), fits));
            // Set after the warning, which still quotes the rule's own count.
            offset.loopCount = fits;
        }
    }

    void walk(ContourOperator<float>* op)
    {
        // A null operator fails all three casts and is passed over, so an empty guarded operator
        // needs no test of its own.
        if (auto* offset = dynamic_cast<OffsetContourOperator<float>*>(op)) {
            check(*offset);
        } else if (auto* conditional = dynamic_cast<ConditionalContourOperator<float>*>(op)) {
            walk(conditional->guardedOperator.get());
        } else if (auto* iterative = dynamic_cast<IterativeContourOperator<float>*>(op)) {
            for (ContourOperator<float>* inner : iterative->iterativeOperation)
                walk(inner);
        }
    }
};

} // namespace

std::vector<std::string> checkRuleOffsets(ContourCreationRule<float>& rule, float minStep, float reach)
{
    OffsetCheck checker {rule, minStep, reach, {}};
    for (ContourOperator<float>* op : rule.operators)
        checker.walk(op);
    return std::move(checker.warnings);
}

} // namespace tarn::slicer
