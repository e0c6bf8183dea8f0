#include "tarnAppCore/defaults/ContourKindBuilding.h"

#include <utility>

#include "slicer/rules/ContourRuleSet.h"
#include "slicer/rules/ContourRulesRegistration.h"

namespace tarn::app::kinds {

AddresserId idFor(AddresserId::Op strategyOp, AddresserId::Op indexOp, AddresserId::Op roleOp,
                  const std::string& role)
{
    AddresserId id;
    id.id = slicer::SequenceId(std::string(), -1, role);
    id.strategyOp = strategyOp;
    id.indexOp = indexOp;
    id.roleOp = roleOp;
    return id;
}

AddresserId roleId(const std::string& role)
{
    return idFor(AddresserId::Any, AddresserId::Any, AddresserId::Exactly, role);
}

slicer::OffsetContourOperator<float>* offsetBy(float width)
{
    return new slicer::OffsetContourOperator<float>(width, false, "", 1, 0, 0.0f, 1.0f);
}

Rules ruleList(std::vector<Rule> rules)
{
    // A rule list holds rule objects only once the rule classes are installed; the factory can be
    // called before start-up has done it (generators, tests), so it makes sure (once per process).
    slicer::registerContourRules();
    Rules list;
    auto& set = slicer::ContourRuleSet<float>::of(list);
    for (Rule& rule : rules)
        set.push_back(std::move(rule));
    set.updatePropertyCache();
    return list;
}

void appendRules(slicer::ContourCreationRules<float>& target, const Rules& rules)
{
    auto& into = slicer::ContourRuleSet<float>::of(target);
    for (const Rule& rule : slicer::ContourRuleSet<float>::of(rules).rules())
        into.push_back(rule);
}

} // namespace tarn::app::kinds
