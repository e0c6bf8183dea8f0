#pragma once

#include <cstddef>
#include <initializer_list>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/DynamicArray.h"
#include "slicer/parameters/ContourCreationRules.h"
#include "slicer/rules/ContourCreationRule.h"

namespace tarn::slicer {

// The contour creation rules of a parameter set (the body of its `contourCreationRules`), in list
// order, with the cache of their rule properties: one (rule key, rule property) entry per rule
// property of every rule, sorted by the property's name (bytes as unsigned characters). Through
// the cache the virtual path "<property name>" reads, writes, compares and lists the property in
// every rule that publishes it. The cache is rebuilt whenever rules are made in bulk (the list
// constructor, reading, updatePropertyCache) and copied with the rules. No lock: a rule set belongs
// to one thread at a time.
template <typename T>
class ContourRuleSet final : public ContourCreationRulesBody {
public:
    using Rule = ContourCreationRule<T>;
    using CacheEntry = std::pair<std::string, ContourRuleProperty>;

    ContourRuleSet() = default;
    ContourRuleSet(std::initializer_list<Rule> rules);

    // The body of a set's rules, which must have been made while the rule classes were installed.
    static ContourRuleSet& of(ContourCreationRules<T>& rules);
    static const ContourRuleSet& of(const ContourCreationRules<T>& rules);

    std::vector<Rule>& rules() { return mRules; }
    const std::vector<Rule>& rules() const { return mRules; }
    Rule& push_back(Rule rule)
    {
        mRules.push_back(std::move(rule));
        return mRules.back();
    }
    // The first rule with that key, or null.
    Rule* find(std::string_view key);
    const Rule* find(std::string_view key) const;
    const DynamicArray<CacheEntry>& propertyCache() const { return mCache; }
    void updatePropertyCache();

    std::unique_ptr<ContourCreationRulesBody> clone() const override;
    // Assigns the rules by position (the rule's assignment), adds copies of extra rules, removes
    // extra ones, copies the cache.
    void assignFrom(const ContourCreationRulesBody& other) override;
    std::size_t size() const override { return mRules.size(); }
    nlohmann::json storedRule(std::size_t i) const override;
    // The virtual path of a rule property (the read of the first rule that has it); unknown:
    // logged, empty.
    heterogenous_value get(std::string_view path) const override;
    // Writes every rule property of that name; true when all were equal already. An unknown name
    // logs an error naming it and changes nothing (true).
    bool set(std::string_view path, const heterogenous_value& value) override;
    // Compares the first rule property of that name; a name that no rule publishes is never equal.
    bool equal(std::string_view path, const heterogenous_value& value) const override;
    std::list<std::string> flatten(const std::string& prefix, bool leavesOnly) const override;
    // The rule of that key (found by a walk along the list): rest on the rule by its own path
    // access, the whole rule for an empty rest. std::out_of_range naming the path when no rule
    // has the key.
    heterogenous_value getRule(std::string_view key, std::string_view rest, std::string_view path) const override;
    bool setRule(std::string_view key, std::string_view rest, const heterogenous_value& value,
                 std::string_view path) override;
    bool ruleEqual(std::string_view key, std::string_view rest, const heterogenous_value& value,
                   std::string_view path) const override;
    nlohmann::json toJson() const override;
    // All or nothing: the rules are replaced, and the cache rebuilt, once every element has been
    // read.
    void fromJson(const nlohmann::json& json) override;
    // Reads a rule into a new one at the end and rebuilds the cache.
    void appendStored(const nlohmann::json& rule) override;

private:
    // The rule with that key; std::out_of_range naming the path when there is none.
    const Rule& ruleAt(std::string_view key, std::string_view path) const;
    // The cache entries of that exact name.
    std::pair<std::size_t, std::size_t> entries(std::string_view name) const;

    std::vector<Rule> mRules;
    DynamicArray<CacheEntry> mCache;
};

extern template class ContourRuleSet<float>;

} // namespace tarn::slicer
