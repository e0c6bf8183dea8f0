#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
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
//
// Content stamps. Every slicer event copies whole parameter sets, rules included, mostly from a
// set whose rules have not changed since the last copy. So that such a copy costs next to
// nothing, every rule carries a stamp, and so does the cache: a number that stands for its
// content. Two rules (or caches) with the same stamp are equal; assignFrom skips a rule whose
// stamp is already the source's. A stamp is new (never used before, from one process-wide
// counter) wherever content is made or changed: building, reading, every write through a path,
// every copy that was not exact (see keptOperatorCount). An exact copy takes over the source's
// stamp.
//
// Writes that do not pass through this class cannot renew a stamp, so the set stops trusting its
// stamps for good once it has handed out a way to such writes ("exposed"): the non-const
// rules(), find() and push_back(), and a read that gives live operator pointers (a program read
// as a whole). An exposed set copies every rule as before, as the target and as the source of a
// copy; a copy of it is not exposed and gets new stamps. Sets moved into parameters keep their
// state, since moving hands over this body.
template <typename T>
class ContourRuleSet final : public ContourCreationRulesBody {
public:
    using Rule = ContourCreationRule<T>;
    using CacheEntry = std::pair<std::string, ContourRuleProperty>;

    ContourRuleSet() = default;
    ContourRuleSet(std::initializer_list<Rule> rules);
    // A copy of the rules and cache with the same stamps; new stamps when other is exposed.
    ContourRuleSet(const ContourRuleSet& other);
    ContourRuleSet& operator=(const ContourRuleSet& other)
    {
        assignFrom(other);
        return *this;
    }
    ~ContourRuleSet() override = default;

    // The body of a set's rules, which must have been made while the rule classes were installed.
    static ContourRuleSet& of(ContourCreationRules<T>& rules);
    static const ContourRuleSet& of(const ContourCreationRules<T>& rules);

    // The non-const accessors expose the set (see above).
    std::vector<Rule>& rules()
    {
        expose();
        return mRules;
    }
    const std::vector<Rule>& rules() const { return mRules; }
    Rule& push_back(Rule rule)
    {
        expose();
        mRules.push_back(std::move(rule));
        mStamps.push_back(newStamp());
        return mRules.back();
    }
    // The first rule with that key, or null.
    Rule* find(std::string_view key);
    const Rule* find(std::string_view key) const;
    const DynamicArray<CacheEntry>& propertyCache() const { return mCache; }
    // Completes every rule's key and rebuilds the cache (after rules were changed in place).
    void updatePropertyCache();

    // Whether the set has handed out a way to change its rules unseen (see above).
    bool exposed() const { return mExposed.load(std::memory_order_relaxed); }

    std::unique_ptr<ContourCreationRulesBody> clone() const override;
    // Assigns the rules by position (the rule's assignment), adds copies of extra rules, removes
    // extra ones, copies the cache. A rule or cache whose stamp equals the source's is left as it
    // is (neither set exposed): it equals the source's already.
    void assignFrom(const ContourCreationRulesBody& other) override;
    std::size_t size() const override { return mRules.size(); }
    nlohmann::json storedRule(std::size_t i) const override;
    // The virtual path of a rule property (the read of the first rule that has it); unknown:
    // logged, empty.
    heterogenous_value get(std::string_view path) const override;
    // Writes every rule property of that name; true when all were equal already. An unknown name
    // logs an error naming it and changes nothing (true).
    bool set(std::string_view path, const heterogenous_value& value) override;
    // Whether every rule property of that name holds the value already: bit for bit for floating
    // point numbers (0 and -0 are equal, yet a write changes one into the other), by equality for
    // switches, whole numbers, texts and the summary operation; false for other kinds of values and
    // for a name that no rule publishes (whose write is logged).
    bool setLeavesUnchanged(std::string_view path, const heterogenous_value& value) const override;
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
    // A stamp used nowhere else.
    static std::uint64_t newStamp();
    void expose() const { mExposed.store(true, std::memory_order_relaxed); }
    // Gives the rules added since the stamps were last kept (through rules()) new stamps.
    void syncStamps();
    // Exposes the set when a read hands out live operators.
    void exposeIfLive(const heterogenous_value& value) const;
    // The position of the first rule with that key, or the rule count.
    std::size_t indexOf(std::string_view key) const;
    // The position of the rule with that key; std::out_of_range naming the path when there is none.
    std::size_t indexAt(std::string_view key, std::string_view path) const;
    // The cache entries of that exact name.
    std::pair<std::size_t, std::size_t> entries(std::string_view name) const;

    std::vector<Rule> mRules;
    // The stamp of every rule, in list order.
    std::vector<std::uint64_t> mStamps;
    DynamicArray<CacheEntry> mCache;
    std::uint64_t mCacheStamp = newStamp();
    // Read and set from const reads on other threads as well.
    mutable std::atomic<bool> mExposed{false};
};

extern template class ContourRuleSet<float>;

} // namespace tarn::slicer
