#include "slicer/overrides/SlicerOverrides.h"

#include <functional>
#include <list>
#include <string>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "core/log.h"
#include "reflection/PropertyJson.h"
#include "reflection/TarnValueInheritance.h"

namespace tarn::slicer {

namespace {

// Calls f with every object condition of the tree that compares the strategy Exactly.
template <typename Condition, typename F>
void forEachStrategyCondition(Condition* condition, F&& f)
{
    using Object = std::conditional_t<std::is_const_v<Condition>, const ObjectEventCondition, ObjectEventCondition>;
    CompositeEventCondition::for_each<ObjectEventCondition>(condition, std::function<void(Object*)>([&](Object* object) {
        if (object->id.strategyOp == AddresserId::Exactly)
            f(object);
    }));
}

bool belongsToStrategyIndex(const SlicerParamsOverride& entry, int strategy)
{
    bool belongs = false;
    forEachStrategyCondition(entry.condition(), [&](const ObjectEventCondition* object) {
        belongs = belongs || object->id.id.strategy() == strategy;
    });
    return belongs;
}

// Whether the condition, or a direct child of it when it is a composite, is an object condition
// that names the strategy.
bool namesStrategyAtTop(const EventCondition* condition, int strategy)
{
    const auto names = [&](const EventCondition* candidate) {
        const auto* object = dynamic_cast<const ObjectEventCondition*>(candidate);
        return object != nullptr && object->id.strategyOp == AddresserId::Exactly && object->id.id.strategy() == strategy;
    };
    if (const auto* composite = dynamic_cast<const CompositeEventCondition*>(condition)) {
        for (const auto& child : composite->container()) {
            if (names(child.get()))
                return true;
        }
        return false;
    }
    return names(condition);
}

// The binding targets of an override, for messages.
std::string describeTargets(const SlicerParamsOverride& entry)
{
    std::string text;
    for (const TarnBinding& binding : entry.bindings()) {
        if (!text.empty())
            text += ", ";
        text += binding.target() != nullptr ? binding.target()->path() : std::string("(no target)");
    }
    return text.empty() ? std::string("(no bindings)") : text;
}

} // namespace

bool SlicerOverrides::belongsToStrategy(const SlicerParamsOverride& entry, const std::string& name)
{
    return belongsToStrategyIndex(entry, SequenceId::strategyIdx(name));
}

bool SlicerOverrides::belongsToAnyStrategy(const SlicerParamsOverride& entry)
{
    bool belongs = false;
    forEachStrategyCondition(entry.condition(), [&](const ObjectEventCondition*) { belongs = true; });
    return belongs;
}

bool SlicerOverrides::compareScopePriority(const SlicerParamsOverride& a, const SlicerParamsOverride& b)
{
    return a.scopeKey() < b.scopeKey();
}

void SlicerOverrides::sortByScope()
{
    container().sort(&SlicerOverrides::compareScopePriority);
}

void SlicerOverrides::eraseStrategy(const std::string& name)
{
    const int strategy = SequenceId::strategyIdx(name);
    container().remove_if([&](const SlicerParamsOverride& entry) { return belongsToStrategyIndex(entry, strategy); });
}

void SlicerOverrides::eraseNonStrategy()
{
    container().remove_if([](const SlicerParamsOverride& entry) { return !belongsToAnyStrategy(entry); });
}

void SlicerOverrides::duplicateStrategy(const std::string& from, const std::string& to)
{
    const int strategy = SequenceId::strategyIdx(from);
    std::list<SlicerParamsOverride> copies;
    for (const SlicerParamsOverride& entry : container()) {
        if (!namesStrategyAtTop(entry.condition(), strategy))
            continue;
        SlicerParamsOverride& copy = copies.emplace_back(entry);
        copy.setNewUID();
        EventCondition* condition = copy.condition();
        if (auto* object = dynamic_cast<ObjectEventCondition*>(condition)) {
            object->id.id.setStrategyString(to);
        } else if (auto* composite = dynamic_cast<CompositeEventCondition*>(condition)) {
            for (const auto& child : composite->container()) {
                if (auto* childObject = dynamic_cast<ObjectEventCondition*>(child.get()))
                    childObject->id.id.setStrategyString(to);
            }
        }
    }
    container().splice(container().end(), copies);
}

void SlicerOverrides::renameStrategy(const std::string& from, const std::string& to)
{
    SequenceId::renameStrategyName(from, to);
    const int strategy = SequenceId::strategyIdx(to);
    for (SlicerParamsOverride& entry : container()) {
        forEachStrategyCondition(entry.condition(), [&](ObjectEventCondition* object) {
            if (object->id.id.strategy() == strategy)
                object->id.id.setStrategy(strategy);
        });
    }
}

std::set<std::string> SlicerOverrides::strategies() const
{
    std::set<std::string> names;
    for (const SlicerParamsOverride& entry : container()) {
        forEachStrategyCondition(entry.condition(), [&](const ObjectEventCondition* object) {
            names.insert(object->id.id.strategyString());
        });
    }
    return names;
}

DynamicArray<SlicerParamsOverride*> SlicerOverrides::overridesByStrategy(const std::string& name)
{
    const int strategy = SequenceId::strategyIdx(name);
    DynamicArray<SlicerParamsOverride*> found;
    for (SlicerParamsOverride& entry : container()) {
        forEachStrategyCondition(entry.condition(), [&](const ObjectEventCondition* object) {
            if (object->id.id.strategy() == strategy)
                found.push_back(&entry);
        });
    }
    return found;
}

SlicerOverrides::iterator SlicerOverrides::find_id(std::uint32_t uid)
{
    auto it = container().begin();
    while (it != container().end() && it->uid() != uid)
        ++it;
    return it;
}

SlicerOverrides::const_iterator SlicerOverrides::find_id(std::uint32_t uid) const
{
    auto it = container().begin();
    while (it != container().end() && it->uid() != uid)
        ++it;
    return it;
}

SlicerOverrides::iterator SlicerOverrides::remove_id(std::uint32_t uid)
{
    const auto found = find_id(uid);
    return found == container().end() ? found : container().erase(found);
}

nlohmann::json createPropertiesJson(const SlicerOverrides& overrides)
{
    nlohmann::json array = nlohmann::json::array();
    for (const SlicerParamsOverride& entry : overrides)
        array.push_back(createPropertiesJson(entry));
    return array;
}

void fillPropertiesFromJson(SlicerOverrides& overrides, const nlohmann::json& json)
{
    overrides.clear();
    std::size_t position = 0;
    detail::forEachJsonElement(json, [&](const nlohmann::json& element) {
        SlicerParamsOverride entry;
        fillPropertiesFromJson(entry, element);
        const std::size_t index = position++;
        if (!entry.hasCondition()) {
            log::error("The stored override {} (binding targets: {}) has no condition it can be applied by; it is left out",
                       index, describeTargets(entry));
            return;
        }
        if (entry.scopeKey() == unusableScope) {
            log::error("The condition of the stored override {} (binding targets: {}) gives no scope (an object "
                       "condition that compares nothing Exactly); the override is left out",
                       index, describeTargets(entry));
            return;
        }
        for (const TarnBinding& binding : entry.bindings()) {
            if (dynamic_cast<const TarnValueInheritance*>(binding.source()) != nullptr) {
                log::error("The stored override {} (binding targets: {}) binds a value of a kind this program does "
                           "not know; that binding writes nothing",
                           index, describeTargets(entry));
            }
        }
        overrides.push_back(std::move(entry));
    });
}

} // namespace tarn::slicer
