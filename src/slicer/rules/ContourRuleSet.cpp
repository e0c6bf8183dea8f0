/*
 * Reads, writes, copies and serialises a list of contour rules, and lets one published property
 * name reach each rule that publishes it. Path access by name goes through a sorted cache:
 * entries() finds the matching range, the rule key in an entry leads by indexOf() to the rule, and
 * the reflection functions follow the entry's short path inside it. Changes made here renew a
 * rule's stamp, and assignFrom() uses the stamps to skip rules that already match. Stamps are
 * matched to rules by position, so syncStamps() must run before code indexes them, because callers
 * can add or remove rules through rules().
 */
#include "slicer/rules/ContourRuleSet.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include <nlohmann/json.hpp>

#include "core/log.h"
#include "reflection/Reflection.h"
#include "reflection/PropertyJson.h"
#include "reflection/ReflectionMessages.h"
#include "slicer/contours/ContourOperatorList.h"
#include "slicer/contours/ProgramHolderReflection.h"

namespace tarn::slicer {

namespace {

bool nameLess(std::string_view a, std::string_view b)
{
    // The character traits compare characters as unsigned char, a block at a time.
    return a.compare(b) < 0;
}

// Whether a write of the value that the target calls equal leaves the target as it was: true for
// switches, whole numbers and texts (values are written only into members of exactly their type).
// Not for floats: an equal float may differ (0 and -0).
bool equalityIsIdentity(const heterogenous_value& value)
{
    const std::type_info& type = value.type();
    return type == typeid(bool) || type == typeid(int) || type == typeid(std::string);
}

// The kinds of values whose writes setLeavesUnchanged tells apart: those whose equality is
// identity, the summary operation, and floating point numbers (compared bit for bit).
bool comparableBits(const heterogenous_value& value)
{
    // The kinds accepted here must be the ones sameBits() can compare, since its last line takes
    // whatever is left to be a summary operation.
    return equalityIsIdentity(value) || value.holds<ContourSummaryOperation>() || value.holds<float>()
           || value.holds<double>();
}

// Whether a value read from a rule is the same as one of the kinds above, bit for bit.
bool sameBits(const heterogenous_value& held, const heterogenous_value& value)
{
    // The type check comes first because the ref calls below read both values as the type of the
    // second one.
    if (held.type() != value.type())
        return false;
    if (value.holds<float>()) {
        const float a = held.ref<float>(), b = value.ref<float>();
        // Comparing bytes tells 0.0f from -0.0f, which == calls equal, and finds a NaN the same as
        // itself when the bits match, which == never does.
        return std::memcmp(&a, &b, sizeof a) == 0;
    }
    if (value.holds<double>()) {
        const double a = held.ref<double>(), b = value.ref<double>();
        return std::memcmp(&a, &b, sizeof a) == 0;
    }
    if (value.holds<bool>())
        return held.ref<bool>() == value.ref<bool>();
    if (value.holds<int>())
        return held.ref<int>() == value.ref<int>();
    if (value.holds<std::string>())
        return held.ref<std::string>() == value.ref<std::string>();
    return held.ref<ContourSummaryOperation>() == value.ref<ContourSummaryOperation>();
}

constexpr const char* notInstalled = "The contour rule classes were not installed when the rule set was made";

} // namespace

template <typename T>
std::uint64_t ContourRuleSet<T>::newStamp()
{
    static std::atomic<std::uint64_t> next{1};
    // Relaxed order is enough: the atomic add alone makes the numbers distinct, and no other data
    // is published through the counter. Counting starts at 1, so the 0 used as a filler elsewhere
    // is never a real stamp.
    return next.fetch_add(1, std::memory_order_relaxed);
}

template <typename T>
ContourRuleSet<T>::ContourRuleSet(std::initializer_list<Rule> rules) : mRules(rules)
{
    updatePropertyCache();
}

template <typename T>
ContourRuleSet<T>::ContourRuleSet(const ContourRuleSet& other)
    : ContourCreationRulesBody(other), mRules(other.mRules), mStamps(other.mStamps), mCache(other.mCache),
      mCacheStamp(other.mCacheStamp)
{
    // The rules of an exposed source may have changed without a new stamp, so its numbers can't
    // vouch for this copy. The exposed flag is left out of the initialiser list, so the copy
    // starts unexposed either way.
    if (other.exposed()) {
        mStamps.assign(mRules.size(), 0);
        for (std::uint64_t& stamp : mStamps)
            stamp = newStamp();
        mCacheStamp = newStamp();
    }
}

template <typename T>
void ContourRuleSet<T>::syncStamps()
{
    // Stamps already held are kept. With 3 stamps and 5 rules, positions 3 and 4 get new ones;
    // with 5 stamps and 3 rules the last two are dropped.
    const std::size_t known = std::min(mStamps.size(), mRules.size());
    mStamps.resize(mRules.size());
    for (std::size_t i = known; i < mStamps.size(); ++i)
        mStamps[i] = newStamp();
}

template <typename T>
void ContourRuleSet<T>::exposeIfLive(const heterogenous_value& value) const
{
    // Both types give the receiver pointers to operators that still belong to a rule, through
    // which it could change them without passing set() or setRule().
    if (value.type() == typeid(ContourOperatorList<T>) || value.type() == typeid(ContourOperator<T>*))
        expose();
}

template <typename T>
ContourRuleSet<T>& ContourRuleSet<T>::of(ContourCreationRules<T>& rules)
{
    auto* body = dynamic_cast<ContourRuleSet*>(&rules.body());
    if (body == nullptr)
        throw std::logic_error(notInstalled);
    return *body;
}

template <typename T>
const ContourRuleSet<T>& ContourRuleSet<T>::of(const ContourCreationRules<T>& rules)
{
    const auto* body = dynamic_cast<const ContourRuleSet*>(&rules.body());
    if (body == nullptr)
        throw std::logic_error(notInstalled);
    return *body;
}

template <typename T>
std::size_t ContourRuleSet<T>::indexOf(std::string_view key) const
{
    // The walk stops at the first match, so with duplicate keys the later rule can't be reached by
    // key. A result equal to the rule count means not found, and callers must test for it before
    // indexing.
    std::size_t i = 0;
    while (i < mRules.size() && mRules[i].key() != key)
        ++i;
    return i;
}

template <typename T>
typename ContourRuleSet<T>::Rule* ContourRuleSet<T>::find(std::string_view key)
{
    // The set is exposed even when the key turns out to be missing. Methods of this class that
    // write use indexOf() instead, which leaves the stamps usable.
    expose();
    const std::size_t i = indexOf(key);
    return i < mRules.size() ? &mRules[i] : nullptr;
}

template <typename T>
const typename ContourRuleSet<T>::Rule* ContourRuleSet<T>::find(std::string_view key) const
{
    const std::size_t i = indexOf(key);
    return i < mRules.size() ? &mRules[i] : nullptr;
}

template <typename T>
void ContourRuleSet<T>::updatePropertyCache()
{
    syncStamps();
    mCache.clear();
    for (std::size_t i = 0; i < mRules.size(); ++i) {
        Rule& rule = mRules[i];
        // Completing an empty key changes the rule's content, so the test has to come before
        // completeKey(). The cache entries are made after it, so that they carry the key indexOf()
        // will look for.
        if (rule.key().empty())
            mStamps[i] = newStamp();
        rule.completeKey();
        for (const ContourRuleProperty& property : rule.ruleProperties)
            mCache.push_back(CacheEntry(rule.key(), property));
    }
    // The order must be the one entries() searches by; with another comparison its binary search
    // would miss names.
    std::sort(mCache.begin(), mCache.end(),
              [](const CacheEntry& a, const CacheEntry& b) { return nameLess(a.second.name, b.second.name); });
    mCacheStamp = newStamp();
}

template <typename T>
std::pair<std::size_t, std::size_t> ContourRuleSet<T>::entries(std::string_view name) const
{
    // Gives a half-open range of positions. For cached names A.x, B.y, B.y, C.z, the name B.y
    // gives {1, 3}, and B.z gives {3, 3}, an empty range at the place where it would stand.
    const auto first = std::lower_bound(mCache.begin(), mCache.end(), name, [](const CacheEntry& entry, std::string_view n) {
        return nameLess(entry.second.name, n);
    });
    auto last = first;
    while (last != mCache.end() && last->second.name == name)
        ++last;
    return {static_cast<std::size_t>(first - mCache.begin()), static_cast<std::size_t>(last - mCache.begin())};
}

template <typename T>
std::unique_ptr<ContourCreationRulesBody> ContourRuleSet<T>::clone() const
{
    return std::make_unique<ContourRuleSet>(*this);
}

template <typename T>
void ContourRuleSet<T>::assignFrom(const ContourCreationRulesBody& other)
{
    const auto& source = dynamic_cast<const ContourRuleSet&>(other);
    if (&source == this)
        return;
    syncStamps();
    const bool sourceTrusted = !source.exposed();
    // Rules can be skipped only if neither side is exposed. An exposed target with an unexposed
    // source still copies each rule, yet takes over the source's stamps.
    const bool trusted = sourceTrusted && !exposed();
    // An exact copy takes the source's stamp; anything else gets a new one.
    const auto copiedStamp = [&](std::size_t i, std::uint64_t keptBefore) {
        return sourceTrusted && i < source.mStamps.size() && keptOperatorCount() == keptBefore ? source.mStamps[i]
                                                                                              : newStamp();
    };
    const std::size_t common = std::min(mRules.size(), source.mRules.size());
    // Example with neither set exposed: target stamps {5, 9}, source stamps {5, 6, 7}. Position 0
    // is skipped, position 1 is assigned and takes 6 if the assignment was exact, and position 2
    // is appended below with 7.
    for (std::size_t i = 0; i < common; ++i) {
        if (trusted && mStamps[i] == source.mStamps[i])
            continue;
        // The count is read before the assignment so that copiedStamp() can see whether it moved.
        // If it did, the rule differs from its source and must not share the stamp.
        const std::uint64_t keptBefore = keptOperatorCount();
        mRules[i] = source.mRules[i];
        mStamps[i] = copiedStamp(i, keptBefore);
    }
    if (mRules.size() > source.mRules.size()) {
        mRules.erase(mRules.begin() + static_cast<std::ptrdiff_t>(common), mRules.end());
        mStamps.resize(common);
    }
    for (std::size_t i = common; i < source.mRules.size(); ++i) {
        // A copy clones every operator (null ones stay null): always exact.
        mRules.push_back(source.mRules[i]);
        mStamps.push_back(copiedStamp(i, keptOperatorCount()));
    }
    if (!trusted || mCacheStamp != source.mCacheStamp) {
        mCache = source.mCache;
        mCacheStamp = sourceTrusted ? source.mCacheStamp : newStamp();
    }
}

template <typename T>
nlohmann::json ContourRuleSet<T>::storedRule(std::size_t i) const
{
    return createPropertiesJson(mRules.at(i));
}

template <typename T>
heterogenous_value ContourRuleSet<T>::get(std::string_view path) const
{
    const auto [first, last] = entries(path);
    if (first != last) {
        // In a const method this picks the const find(), so reading a plain value doesn't expose
        // the set. If the cached key no longer matches a rule, control falls through to the
        // warning and an empty value.
        if (const Rule* rule = find(mCache[first].first)) {
            heterogenous_value value = tarn::getProperty(*rule, mCache[first].second.shortPath());
            exposeIfLive(value);
            return value;
        }
    }
    spdlog::warn("cannot get Property - Virtual ContourCreationRule Property not found: {}", path);
    return {};
}

template <typename T>
bool ContourRuleSet<T>::set(std::string_view path, const heterogenous_value& value)
{
    const auto [first, last] = entries(path);
    if (first == last) {
        log::error("cannot set Property - Virtual ContourCreationRule Property not found: {}", path);
        return true;
    }
    syncStamps();
    // A write that finds the value there already keeps the rule's stamp, but only for values whose
    // equality is identity (switches such as a kind's enabled flag, written on every event).
    const bool exactEquality = equalityIsIdentity(value);
    bool unchanged = true;
    for (std::size_t i = first; i < last; ++i) {
        const std::size_t index = indexOf(mCache[i].first);
        if (index == mRules.size())
            continue;
        const std::uint64_t stamp = mStamps[index];
        // The new stamp is set before the write, so a write that throws halfway can't leave
        // changed content under the old number. With stamp 12, writing true over true puts 12
        // back; writing an equal float keeps the new stamp.
        mStamps[index] = newStamp();
        if (!tarn::setProperty(mRules[index], mCache[i].second.shortPath(), value))
            unchanged = false;
        else if (exactEquality)
            mStamps[index] = stamp;
    }
    return unchanged;
}

template <typename T>
bool ContourRuleSet<T>::setLeavesUnchanged(std::string_view path, const heterogenous_value& value) const
{
    const auto [first, last] = entries(path);
    // False is the cautious answer: it only says that the value can't be shown to be there
    // already.
    if (first == last || !comparableBits(value))
        return false;
    // A path the read cannot follow is left to the write, which meets it as it always did.
    try {
        for (std::size_t i = first; i < last; ++i) {
            const std::size_t index = indexOf(mCache[i].first);
            // An entry whose rule is gone is passed over, as set() does, so it doesn't count as a
            // difference.
            if (index == mRules.size())
                continue;
            if (!sameBits(tarn::getProperty(mRules[index], mCache[i].second.shortPath()), value))
                return false;
        }
    } catch (...) {
        return false;
    }
    return true;
}

template <typename T>
bool ContourRuleSet<T>::equal(std::string_view path, const heterogenous_value& value) const
{
    const auto [first, last] = entries(path);
    if (first == last)
        return false;
    const Rule* rule = find(mCache[first].first);
    return rule != nullptr && tarn::propertyEqual(*rule, mCache[first].second.shortPath(), value);
}

template <typename T>
std::list<std::string> ContourRuleSet<T>::flatten(const std::string& prefix, bool leavesOnly) const
{
    std::list<std::string> paths;
    for (const Rule& rule : mRules) {
        const std::string rulePath = prefix + "[" + rule.key() + "]";
        if (!leavesOnly)
            paths.push_back(rulePath);
        paths.splice(paths.end(), tarn::flattenProperties(rule, rulePath, leavesOnly));
    }
    // Published names follow the real paths, once per cache entry, so a name shared by two rules
    // is listed twice. With the prefix contourCreationRules, Perimeter.ew becomes
    // contourCreationRules.Perimeter.ew.
    for (const CacheEntry& entry : mCache)
        paths.push_back(prefix.empty() ? entry.second.name : prefix + "." + entry.second.name);
    return paths;
}

template <typename T>
std::size_t ContourRuleSet<T>::indexAt(std::string_view key, std::string_view path) const
{
    const std::size_t index = indexOf(key);
    if (index == mRules.size())
        tarn::detail::throwMissingKey(key, path);
    return index;
}

template <typename T>
heterogenous_value ContourRuleSet<T>::getRule(std::string_view key, std::string_view rest, std::string_view path) const
{
    heterogenous_value value = tarn::getProperty(mRules[indexAt(key, path)], rest);
    exposeIfLive(value);
    return value;
}

template <typename T>
bool ContourRuleSet<T>::setRule(std::string_view key, std::string_view rest, const heterogenous_value& value,
                                std::string_view path)
{
    // The lookup runs first, so a missing key throws before a stamp has changed.
    const std::size_t index = indexAt(key, path);
    syncStamps();
    mStamps[index] = newStamp();
    Rule& rule = mRules[index];
    if (!rest.empty())
        return tarn::setProperty(rule, rest, value);
    // Replacing the whole rule compares nothing, so the result is false, meaning not known to be
    // equal, even if the new rule matches the old.
    rule = value.ref<Rule>();
    return false;
}

template <typename T>
bool ContourRuleSet<T>::ruleEqual(std::string_view key, std::string_view rest, const heterogenous_value& value,
                                  std::string_view path) const
{
    return tarn::propertyEqual(mRules[indexAt(key, path)], rest, value);
}

template <typename T>
nlohmann::json ContourRuleSet<T>::toJson() const
{
    nlohmann::json array = nlohmann::json::array();
    for (const Rule& rule : mRules)
        array.push_back(createPropertiesJson(rule));
    return array;
}

template <typename T>
void ContourRuleSet<T>::fromJson(const nlohmann::json& json)
{
    // Rules are read into a local list, so an element that throws leaves the current rules, stamps
    // and cache as they were.
    std::vector<Rule> read;
    tarn::detail::forEachJsonElement(json, [&](const nlohmann::json& element) {
        Rule rule;
        fillPropertiesFromJson(rule, element);
        read.push_back(std::move(rule));
    });
    mRules = std::move(read);
    // Without this, syncStamps() would keep the old stamps by position and the new rules would
    // pass for the former ones.
    mStamps.clear();
    updatePropertyCache();
}

template <typename T>
void ContourRuleSet<T>::appendStored(const nlohmann::json& json)
{
    Rule rule;
    fillPropertiesFromJson(rule, json);
    mRules.push_back(std::move(rule));
    updatePropertyCache();
}

// The member definitions live in this source file, so this line provides the float code that the
// header's extern template declaration refers to.
template class ContourRuleSet<float>;

} // namespace tarn::slicer
