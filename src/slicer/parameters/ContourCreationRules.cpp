#include "slicer/parameters/ContourCreationRules.h"

#include <atomic>
#include <typeinfo>

#include <nlohmann/json.hpp>

#include "core/DynamicArray.h"
#include "core/log.h"
#include "reflection/PropertyJson.h"
#include "reflection/ReflectionMessages.h"

namespace tarn::slicer {

namespace {

std::atomic<ContourCreationRulesMaker> installedMaker{nullptr};

// The rules of a set while no rule classes are installed: every rule in its stored form, read,
// copied and written back unchanged, in order. No rule publishes a property, so virtual paths
// resolve to nothing: reading one logs and gives an empty value, writing changes nothing (true),
// comparing gives true.
class StoredContourRules final : public ContourCreationRulesBody {
public:
    std::unique_ptr<ContourCreationRulesBody> clone() const override
    {
        return std::make_unique<StoredContourRules>(*this);
    }
    void assignFrom(const ContourCreationRulesBody& other) override
    {
        mRules = dynamic_cast<const StoredContourRules&>(other).mRules;
    }
    std::size_t size() const override { return mRules.size(); }
    nlohmann::json storedRule(std::size_t i) const override { return nlohmann::json::parse(mRules.at(i)); }

    heterogenous_value get(std::string_view path) const override
    {
        spdlog::warn("cannot get Property - Virtual ContourCreationRule Property not found: {}", path);
        return {};
    }
    bool set(std::string_view, const heterogenous_value&) override { return true; }
    bool setLeavesUnchanged(std::string_view, const heterogenous_value&) const override { return true; }
    bool equal(std::string_view, const heterogenous_value&) const override { return true; }
    std::list<std::string> flatten(const std::string&, bool) const override { return {}; }

    nlohmann::json toJson() const override
    {
        nlohmann::json array = nlohmann::json::array();
        for (const std::string& rule : mRules)
            array.push_back(nlohmann::json::parse(rule));
        return array;
    }
    void fromJson(const nlohmann::json& json) override
    {
        DynamicArray<std::string> read;
        detail::forEachJsonElement(json, [&](const nlohmann::json& rule) { read.push_back(rule.dump()); });
        mRules = std::move(read);
    }

    void appendStored(const nlohmann::json& rule) override { mRules.push_back(rule.dump()); }

private:
    DynamicArray<std::string> mRules;
};

std::unique_ptr<ContourCreationRulesBody> makeBody()
{
    if (const ContourCreationRulesMaker maker = installedMaker.load(std::memory_order_acquire))
        return maker();
    return std::make_unique<StoredContourRules>();
}

} // namespace

heterogenous_value ContourCreationRulesBody::getRule(std::string_view key, std::string_view, std::string_view path) const
{
    detail::throwMissingKey(key, path);
}

bool ContourCreationRulesBody::setLeavesUnchanged(std::string_view, const heterogenous_value&) const
{
    return false;
}

bool ContourCreationRulesBody::setRule(std::string_view key, std::string_view, const heterogenous_value&,
                                       std::string_view path)
{
    detail::throwMissingKey(key, path);
}

bool ContourCreationRulesBody::ruleEqual(std::string_view key, std::string_view, const heterogenous_value&,
                                         std::string_view path) const
{
    detail::throwMissingKey(key, path);
}

void installContourRuleSetMaker(ContourCreationRulesMaker maker)
{
    installedMaker.store(maker, std::memory_order_release);
}

template <typename T>
ContourCreationRules<T>::ContourCreationRules() : mBody(makeBody())
{
}

template <typename T>
void ContourCreationRules<T>::takeBodyOf(const ContourCreationRules& other)
{
    if (other.mHandedOut) {
        mBody = other.mBody->clone();
        mShared.store(false, std::memory_order_relaxed);
    } else {
        // A body of this set's own is kept for the next write: copying into it skips the rules it
        // has already (see ContourCreationRulesBody::assignFrom).
        if (mBody && !mShared.load(std::memory_order_relaxed))
            mSpare = std::move(mBody);
        mBody = other.mBody;
        mShared.store(true, std::memory_order_relaxed);
        // The other set keeps this body for reading only from now on.
        other.mShared.store(true, std::memory_order_relaxed);
    }
    mHandedOut = false;
}

template <typename T>
ContourCreationRules<T>::ContourCreationRules(const ContourCreationRules& other)
{
    takeBodyOf(other);
}

// The moved-from set keeps an empty body of the same kind, so that it stays usable.
template <typename T>
ContourCreationRules<T>::ContourCreationRules(ContourCreationRules&& other) noexcept
    : mShared(other.mShared.load(std::memory_order_relaxed)), mHandedOut(other.mHandedOut), mBody(std::move(other.mBody)),
      mSpare(std::move(other.mSpare))
{
    other.mBody = mBody->clone();
    other.mBody->fromJson(nlohmann::json());
    other.mShared.store(false, std::memory_order_relaxed);
    other.mHandedOut = false;
}

template <typename T>
ContourCreationRules<T>& ContourCreationRules<T>::operator=(const ContourCreationRules& other)
{
    if (this == &other || (mBody == other.mBody && !other.mHandedOut && !mHandedOut))
        return *this;
    if (mHandedOut) {
        // References to this set's body are out: the body stays and takes the other's rules.
        const ContourCreationRulesBody& own = *mBody;
        const ContourCreationRulesBody& given = *other.mBody;
        if (typeid(own) == typeid(given))
            mBody->assignFrom(given);
        else
            mBody = other.mBody->clone();
        return *this;
    }
    takeBodyOf(other);
    return *this;
}

template <typename T>
ContourCreationRules<T>& ContourCreationRules<T>::operator=(ContourCreationRules&& other) noexcept
{
    std::swap(mBody, other.mBody);
    const bool shared = mShared.load(std::memory_order_relaxed);
    mShared.store(other.mShared.load(std::memory_order_relaxed), std::memory_order_relaxed);
    other.mShared.store(shared, std::memory_order_relaxed);
    std::swap(mHandedOut, other.mHandedOut);
    std::swap(mSpare, other.mSpare);
    return *this;
}

template <typename T>
ContourCreationRulesBody& ContourCreationRules<T>::writable()
{
    if (mShared.load(std::memory_order_relaxed)) {
        const ContourCreationRulesBody& shared = *mBody;
        const ContourCreationRulesBody* spare = mSpare.get();
        if (spare != nullptr && typeid(*spare) == typeid(shared)) {
            mSpare->assignFrom(shared);
            mBody = std::move(mSpare);
        } else {
            mBody = mBody->clone();
        }
        mSpare.reset();
        mShared.store(false, std::memory_order_relaxed);
    }
    return *mBody;
}

template <typename T>
ContourCreationRulesBody& ContourCreationRules<T>::body()
{
    ContourCreationRulesBody& own = writable();
    mHandedOut = true;
    return own;
}

template <typename T>
ContourCreationRules<T>::~ContourCreationRules() = default;

template <typename T>
std::string ContourCreationRules<T>::storedRule(std::size_t i) const
{
    return mBody->storedRule(i).dump();
}

template <typename T>
void ContourCreationRules<T>::appendStored(const std::string& storedRule)
{
    writable().appendStored(nlohmann::json::parse(storedRule));
}

template <typename T>
bool ContourCreationRules<T>::wholeEqual(const heterogenous_value& value) const
{
    value.ref<ContourCreationRules>();
    detail::logNoEqualityOperator(typeid(ContourCreationRules).name());
    return false;
}

template class ContourCreationRules<float>;

} // namespace tarn::slicer
