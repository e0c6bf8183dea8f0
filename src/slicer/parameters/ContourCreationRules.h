#pragma once

#include <atomic>
#include <cstddef>
#include <list>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "reflection/HeterogenousValue.h"
#include "reflection/Property.h"

namespace tarn::slicer {

// What a parameter set needs of its contour creation rules. The rule classes (operators, targets,
// published rule properties) belong to the contour rules of the slicing engine, which build on
// this library: they implement this interface (ContourRuleSet in slicer/rules) and install a
// maker for it at start-up (installContourRuleSetMaker). Until then a set keeps its rules in their
// stored form (see StoredContourRules in the source file).
class ContourCreationRulesBody {
public:
    virtual ~ContourCreationRulesBody() = default;

    virtual std::unique_ptr<ContourCreationRulesBody> clone() const = 0;
    // Assigns the other body's rules (the same class; otherwise it is replaced by a clone).
    virtual void assignFrom(const ContourCreationRulesBody& other) = 0;

    virtual std::size_t size() const = 0;
    // The stored form of rule i, in list order.
    virtual nlohmann::json storedRule(std::size_t i) const = 0;

    // The path below "contourCreationRules" as the set's property hands it over: empty for the
    // whole set, "[key]..." for one rule, a rule property's name for its virtual path.
    virtual heterogenous_value get(std::string_view path) const = 0;
    virtual bool set(std::string_view path, const heterogenous_value& value) = 0;
    virtual bool equal(std::string_view path, const heterogenous_value& value) const = 0;
    // Whether set(path, value) would leave the rules exactly as they are, bit for bit (and return
    // true); false whenever that cannot be told without writing. A set whose body is shared asks
    // first, so that a write of the values the rules hold already needs no copy of its own.
    virtual bool setLeavesUnchanged(std::string_view path, const heterogenous_value& value) const;
    virtual std::list<std::string> flatten(const std::string& prefix, bool leavesOnly) const = 0;

    // One rule, the first whose key equals the subscript text ("contourCreationRules[key]"): rest
    // is read, written or compared inside that rule, the rule itself when rest is empty (read as a
    // copy, written by copy assignment). No rule of that key: std::out_of_range naming the path.
    // Rules kept in their stored form have no path access: every key is missing.
    virtual heterogenous_value getRule(std::string_view key, std::string_view rest, std::string_view path) const;
    virtual bool setRule(std::string_view key, std::string_view rest, const heterogenous_value& value,
                         std::string_view path);
    virtual bool ruleEqual(std::string_view key, std::string_view rest, const heterogenous_value& value,
                           std::string_view path) const;

    virtual nlohmann::json toJson() const = 0;
    // Replaces the rules by the stored list's elements.
    virtual void fromJson(const nlohmann::json& json) = 0;
    // Appends a rule read from its stored form.
    virtual void appendStored(const nlohmann::json& rule) = 0;
};

using ContourCreationRulesMaker = std::unique_ptr<ContourCreationRulesBody> (*)();

// Installs the maker of the rule bodies of every set made afterwards; null goes back to the stored
// form. Called at start-up, before parameter sets are made.
void installContourRuleSetMaker(ContourCreationRulesMaker maker);

// The contour creation rules of a parameter set: a value around the body that the installed
// maker makes. Copies share the body until one of them is written (through a path, by reading, by
// appending, or through the non-const body()), which then takes a copy of its own (into the body
// it had of its own before, when it kept one): a slice copies whole parameter sets for every work
// item and event, and most never change their rules. A set that has handed out its body for
// writing gives every later copy a body of its own, and keeps its body when assigned, since it
// may still be written and read through that reference.
template <typename T>
class ContourCreationRules {
public:
    ContourCreationRules();
    ContourCreationRules(const ContourCreationRules& other);
    ContourCreationRules(ContourCreationRules&& other) noexcept;
    ContourCreationRules& operator=(const ContourCreationRules& other);
    ContourCreationRules& operator=(ContourCreationRules&& other) noexcept;
    ~ContourCreationRules();

    std::size_t size() const { return mBody->size(); }
    bool empty() const { return mBody->size() == 0; }
    // The stored form of rule i as compact JSON text, in list order.
    std::string storedRule(std::size_t i) const;

    // Appends a rule given in its stored form (JSON text).
    void appendStored(const std::string& storedRule);

    // The rules (never null); the contour rules cast it to their own class. The non-const one
    // gives the set a body of its own first and marks it as handed out.
    ContourCreationRulesBody& body();
    const ContourCreationRulesBody& body() const { return *mBody; }
    // Whether another set holds the same body (for tests and measurements).
    bool sharesBodyWith(const ContourCreationRules& other) const { return mBody == other.mBody; }

    // The rule set's own path access, listing and JSON form, found by argument-dependent lookup
    // from every walk of the reflection.
    friend heterogenous_value getProperty(const ContourCreationRules& rules, std::string_view path)
    {
        if (path.empty())
            return heterogenous_value(rules);
        return rules.mBody->get(path);
    }
    friend bool setProperty(ContourCreationRules& rules, std::string_view path, const heterogenous_value& value)
    {
        if (path.empty()) {
            rules = value.ref<ContourCreationRules>();
            return false;
        }
        // Most writes during a slice find the value there already (an override's constant on every
        // event): a shared body stays shared for them.
        if (rules.mShared.load(std::memory_order_relaxed) && rules.mBody->setLeavesUnchanged(path, value))
            return true;
        return rules.writable().set(path, value);
    }
    friend bool propertyEqual(const ContourCreationRules& rules, std::string_view path, const heterogenous_value& value)
    {
        if (path.empty())
            return rules.wholeEqual(value);
        return rules.mBody->equal(path, value);
    }
    // "contourCreationRules[key]" + "." + rest: the rule with that key (see getRule).
    friend heterogenous_value getSubscripted(const ContourCreationRules& rules, std::string_view key,
                                             std::string_view rest, std::string_view path)
    {
        return rules.mBody->getRule(key, rest, path);
    }
    friend bool setSubscripted(ContourCreationRules& rules, std::string_view key, std::string_view rest,
                               const heterogenous_value& value, std::string_view path)
    {
        return rules.writable().setRule(key, rest, value, path);
    }
    friend bool subscriptedEqual(const ContourCreationRules& rules, std::string_view key, std::string_view rest,
                                 const heterogenous_value& value, std::string_view path)
    {
        return rules.mBody->ruleEqual(key, rest, value, path);
    }
    friend std::list<std::string> flattenOwnProperties(const ContourCreationRules& rules, const std::string& prefix,
                                                      bool leavesOnly)
    {
        return rules.mBody->flatten(prefix, leavesOnly);
    }
    // An array of the rules' objects in list order. The JSON type is deduced from the body, which is
    // compiled only where the rules are written, so that includers need no more than json_fwd.hpp.
    friend auto createPropertiesJson(const ContourCreationRules& rules) { return rules.mBody->toJson(); }
    // Replaces the rules by the elements of the stored list (an array's elements in order, an
    // object's values in key order, nothing for null, any other value as one element).
    friend void fillPropertiesFromJson(ContourCreationRules& rules, const nlohmann::json& json)
    {
        rules.writable().fromJson(json);
    }

    TARN_PROPERTIES(ContourCreationRules)

private:
    bool wholeEqual(const heterogenous_value& value) const;
    // The body for a write that ends within the call: a copy of its own first when it is shared.
    ContourCreationRulesBody& writable();
    // Takes the other set's body: shared, unless the other set has handed its body out.
    void takeBodyOf(const ContourCreationRules& other);

    // The body may be held by other sets (it was shared once): it is not written in place. Set by
    // whichever thread copies from this set, possibly several at once.
    mutable std::atomic<bool> mShared{false};
    // A writable reference to the body was handed out (body()): copies get bodies of their own.
    bool mHandedOut = false;
    std::shared_ptr<ContourCreationRulesBody> mBody;
    // The body this set had of its own before it took a shared one, for its next write.
    std::shared_ptr<ContourCreationRulesBody> mSpare;
};

extern template class ContourCreationRules<float>;

} // namespace tarn::slicer
