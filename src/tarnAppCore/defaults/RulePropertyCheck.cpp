/*
 * Reduces the property check of a whole rule list to one count: 0 means that no rule failed, which
 * is also the result for an empty list.
 */
#include "tarnAppCore/defaults/RulePropertyCheck.h"

#include "core/log.h"
#include "slicer/rules/ContourRuleSet.h"

namespace tarn::app {

int reportRulePropertyErrors(const slicer::ContourCreationRules<float>& rules)
{
    int faulty = 0;
    for (const slicer::ContourCreationRule<float>& rule : slicer::ContourRuleSet<float>::of(rules).rules()) {
        if (!rule.checkProperties()) {
            log::error("RuleProperty error");
            ++faulty;
        }
    }
    return faulty;
}

} // namespace tarn::app
