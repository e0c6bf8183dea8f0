#include "slicer/rules/ContourRuleSet.h"

#include <algorithm>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "core/log.h"
#include "reflection/Reflection.h"
#include "reflection/PropertyJson.h"
#include "reflection/ReflectionMessages.h"
#include "slicer/contours/ProgramHolderReflection.h"

namespace tarn::slicer {

namespace {

bool nameLess(std::string_view a, std::string_view b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
}

} // namespace

template <typename T>
ContourRuleSet<T>::ContourRuleSet(std::initializer_list<Rule> rules) : mRules(rules)
{
    updatePropertyCache();
}

template <typename T>
ContourRuleSet<T>& ContourRuleSet<T>::of(ContourCreationRules<T>& rules)
{
    auto* body = dynamic_cast<ContourRuleSet*>(&rules.body());
    if (body == nullptr)
        throw std::logic_error("The contour rule classes were not installed when the rule set was made");
    return *body;
}

template <typename T>
const ContourRuleSet<T>& ContourRuleSet<T>::of(const ContourCreationRules<T>& rules)
{
    return of(const_cast<ContourCreationRules<T>&>(rules));
}

template <typename T>
typename ContourRuleSet<T>::Rule* ContourRuleSet<T>::find(std::string_view key)
{
    for (Rule& rule : mRules) {
        if (rule.key() == key)
            return &rule;
    }
    return nullptr;
}

template <typename T>
const typename ContourRuleSet<T>::Rule* ContourRuleSet<T>::find(std::string_view key) const
{
    return const_cast<ContourRuleSet*>(this)->find(key);
}

template <typename T>
void ContourRuleSet<T>::updatePropertyCache()
{
    mCache.clear();
    for (Rule& rule : mRules) {
        rule.completeKey();
        for (const ContourRuleProperty& property : rule.ruleProperties)
            mCache.push_back(CacheEntry(rule.key(), property));
    }
    std::sort(mCache.begin(), mCache.end(),
              [](const CacheEntry& a, const CacheEntry& b) { return nameLess(a.second.name, b.second.name); });
}

template <typename T>
std::pair<std::size_t, std::size_t> ContourRuleSet<T>::entries(std::string_view name) const
{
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
    const std::size_t common = std::min(mRules.size(), source.mRules.size());
    for (std::size_t i = 0; i < common; ++i)
        mRules[i] = source.mRules[i];
    if (mRules.size() > source.mRules.size())
        mRules.erase(mRules.begin() + static_cast<std::ptrdiff_t>(common), mRules.end());
    for (std::size_t i = common; i < source.mRules.size(); ++i)
        mRules.push_back(source.mRules[i]);
    mCache = source.mCache;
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
        if (const Rule* rule = find(mCache[first].first))
            return tarn::getProperty(*rule, mCache[first].second.shortPath());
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
    bool unchanged = true;
    for (std::size_t i = first; i < last; ++i) {
        if (Rule* rule = find(mCache[i].first)) {
            if (!tarn::setProperty(*rule, mCache[i].second.shortPath(), value))
                unchanged = false;
        }
    }
    return unchanged;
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
    for (const CacheEntry& entry : mCache)
        paths.push_back(prefix.empty() ? entry.second.name : prefix + "." + entry.second.name);
    return paths;
}

template <typename T>
const typename ContourRuleSet<T>::Rule& ContourRuleSet<T>::ruleAt(std::string_view key, std::string_view path) const
{
    const Rule* rule = find(key);
    if (rule == nullptr)
        tarn::detail::throwMissingKey(key, path);
    return *rule;
}

template <typename T>
heterogenous_value ContourRuleSet<T>::getRule(std::string_view key, std::string_view rest, std::string_view path) const
{
    return tarn::getProperty(ruleAt(key, path), rest);
}

template <typename T>
bool ContourRuleSet<T>::setRule(std::string_view key, std::string_view rest, const heterogenous_value& value,
                                std::string_view path)
{
    Rule& rule = const_cast<Rule&>(ruleAt(key, path));
    if (!rest.empty())
        return tarn::setProperty(rule, rest, value);
    rule = value.ref<Rule>();
    return false;
}

template <typename T>
bool ContourRuleSet<T>::ruleEqual(std::string_view key, std::string_view rest, const heterogenous_value& value,
                                  std::string_view path) const
{
    return tarn::propertyEqual(ruleAt(key, path), rest, value);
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
    std::vector<Rule> read;
    tarn::detail::forEachJsonElement(json, [&](const nlohmann::json& element) {
        Rule rule;
        fillPropertiesFromJson(rule, element);
        read.push_back(std::move(rule));
    });
    mRules = std::move(read);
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

template class ContourRuleSet<float>;

} // namespace tarn::slicer
