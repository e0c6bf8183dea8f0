/*
 * Keeps three lists of named entries, for strategies, roles and object colours, fills them with
 * the factory entries and answers lookups by name, index and type. A change goes into the list
 * first and is signalled afterwards, so a listener that reads the registry finds the new state.
 * Strategy names are kept unique by addStrategy, while roles and object colours are appended
 * unchecked. A new strategy takes its colour from getStrategyColor, which looks at the colours the
 * list holds at that moment and so has to run before the entry is added.
 */
#include "tarnAppCore/project/SequenceIdHandler.h"

#include <algorithm>
#include <iterator>
#include <unordered_set>

#include "core/Assert.h"
#include "core/log.h"
#include "tarnAppCore/files/ColorUtils.h"

namespace tarn::app {

namespace SequenceId {

// Paired by index with factoryColorNames: "Default" takes the first colour and "White" the
// seventh, {1, 1, 1}. createFactoryColors loops over this list's size, so a colour added here
// needs a name there, or the name array is read past its end.
const DynamicArray<glm::vec3> OBJECT_COLORS = {
    {0.33f, 1.0f, 1.0f}, {0.33f, 1.0f, 0.5f}, {1.0f, 0.66f, 0.0f}, {1.0f, 0.66f, 1.0f},
    {1.0f, 1.0f, 0.5f},  {0.0f, 1.0f, 1.0f},  {1.0f, 1.0f, 1.0f},
};

// Slots 0 to 6 belong to fixedColorNames by index; slots 7 to 11 are the pool of five. At least
// one pool colour has to remain, because getStrategyColor reads slot 7 without a check when there
// are no strategies.
const DynamicArray<glm::vec3> STRATEGY_COLORS = {
    {0.6f, 0.9f, 0.6f}, {0.6f, 0.6f, 0.9f}, {0.2f, 0.2f, 0.2f}, {1.0f, 1.0f, 1.0f},
    {0.9f, 0.3f, 0.6f}, {0.6f, 0.9f, 0.3f}, {0.6f, 0.3f, 0.9f}, {0.3f, 0.9f, 0.6f},
    {0.9f, 0.6f, 0.3f}, {0.0f, 0.5f, 1.0f}, {1.0f, 0.0f, 0.5f}, {0.5f, 1.0f, 0.0f},
};

} // namespace SequenceId

// This order is not the colour order, which starts with "Smart". Colours are matched through
// fixedColorNames, and getStrategyColor takes only the count from here.
const DynamicArray<std::string> SequenceIdHandler::FactoryStrategies = {"Easy",  "Smart", "Expert", "Default",
                                                                        "Draft", "Fine",  "Vase"};
const std::string SequenceIdHandler::DefaultStrategy = "Easy";

namespace {

// The names that own the first seven strategy colours, in colour order.
const char* const fixedColorNames[] = {"Smart", "Easy", "Expert", "Default", "Draft", "Fine", "Vase"};

const char* const factoryColorNames[] = {"Default", "Green", "Orange", "Magenta", "Yellow", "Aqua", "White"};

// List is deduced as const or not, so removeNamed gets an iterator it can erase with and
// entryByName one that only reads. The search is linear and the comparison exact, including case.
template <typename List>
auto findByName(List& entries, const std::string& name)
{
    return std::find_if(entries.begin(), entries.end(), [&](const auto& entry) { return entry.name == name; });
}

// Removes the first entry of the name and announces a copy of it; nothing for an unknown name.
void removeNamed(SequenceIdHandler::Entries& entries, const std::string& name,
                 Signal<void(SequenceIdHandler::Entry)>& removed)
{
    auto found = findByName(entries, name);
    if (found == entries.end())
        return;
    // Copied before the erase, which ends the life of the found element; listeners then receive
    // the entry when the list no longer has it.
    const SequenceIdHandler::Entry entry = *found;
    entries.erase(found);
    removed(entry);
}

} // namespace

// The create functions only append, so they rely on lists that are empty. Here they are;
// discoverStrategies clears the strategies before it calls createFactoryStrategies again.
SequenceIdHandler::SequenceIdHandler(ApplicationServices& application)
    : mApplication(application), mCurrentStrategy(DefaultStrategy)
{
    createFactoryStrategies();
    createFactoryRoles();
    createFactoryColors();
    emitListsChanged();
}

void SequenceIdHandler::createFactoryStrategies()
{
    // The two colours repeat slots 0 and 1 of STRATEGY_COLORS, which getStrategyColor answers for
    // these names. Change them together, or the same strategy gets two colours depending on how
    // its entry was made.
    mStrategies.push_back(Entry{"Smart", "Smart", {0.6f, 0.9f, 0.6f}, EntryType::Factory, StrategyType::Smart});
    mStrategies.push_back(Entry{"Easy", "Easy", {0.6f, 0.6f, 0.9f}, EntryType::Factory, StrategyType::Easy});
}

void SequenceIdHandler::createFactoryRoles()
{
    const glm::vec3 black(0.0f);
    // The entry is found as "Contour"; "Perimeter" is only its display name, and roleByName does
    // not look at that.
    mRoles.push_back(Entry{"Contour", "Perimeter", black, EntryType::Factory, StrategyType::Expert});
    mRoles.push_back(Entry{"Modifier", "Modifier", black, EntryType::Factory, StrategyType::Expert});
    mRoles.push_back(Entry{"Support", "Support", black, EntryType::Factory, StrategyType::Expert});
    mRoles.push_back(Entry{"Pillar", "Pillar", black, EntryType::Factory, StrategyType::Expert});
}

void SequenceIdHandler::createFactoryColors()
{
    for (std::size_t i = 0; i < SequenceId::OBJECT_COLORS.size(); ++i)
        mObjectColors.push_back(Entry{factoryColorNames[i], factoryColorNames[i], SequenceId::OBJECT_COLORS[i],
                                      EntryType::Factory, StrategyType::Expert});
}

void SequenceIdHandler::emitListsChanged()
{
    strategiesChanged(mStrategies);
    rolesChanged(mRoles);
    objectColorsChanged(mObjectColors);
}

void SequenceIdHandler::clear()
{
    mCurrentStrategy = DefaultStrategy;
    // Only the object colours lose their custom entries. Strategies and roles stay as they are and
    // are merely announced again.
    restoreDefaultEntries(mObjectColors, {});
    emitListsChanged();
}

void SequenceIdHandler::restoreDefaultEntries(Entries& entries, const Entries& defaults)
{
    // Collected aside because both inputs are read until the end. Names are not compared: a
    // default named like a kept factory entry lands behind it, and lookups by name go on answering
    // the factory entry.
    Entries kept;
    for (const Entry& entry : entries)
        if (entry.type == EntryType::Factory)
            kept.push_back(entry);
    for (const Entry& entry : defaults)
        kept.push_back(entry);
    entries = std::move(kept);
}

SequenceIdHandler::Entry* SequenceIdHandler::addStrategy(const std::string& name, EntryType type,
                                                         StrategyType strategyType)
{
    if (strategyByName(name) != nullptr) {
        reportAssertion("false", "Strategy already in collection: " + name);
        return nullptr;
    }
    // Asked before the entry is added, so that the list shows only the colours held by other
    // strategies.
    const glm::vec3 color = getStrategyColor(name);
    mStrategies.push_back(Entry{name, name, color, type, strategyType});
    strategyAdded(mStrategies.back(), nullptr);
    // Points into the list, so use it before the list changes again: growth, removal or a rebuild
    // may leave it dangling.
    return &mStrategies.back();
}

// A name already present is added a second time; lookups and removeRole then meet the older entry
// first.
SequenceIdHandler::Entry* SequenceIdHandler::addRole(const std::string& name, EntryType type)
{
    mRoles.push_back(Entry{name, name, glm::vec3(0.0f), type, StrategyType::Expert});
    roleAdded(mRoles.back());
    return &mRoles.back();
}

SequenceIdHandler::Entry* SequenceIdHandler::addObjectColor(const std::string& name, const glm::vec3& color,
                                                            EntryType type)
{
    mObjectColors.push_back(Entry{name, name, color, type, StrategyType::Expert});
    objectColorAdded(mObjectColors.back());
    return &mObjectColors.back();
}

void SequenceIdHandler::removeStrategy(const std::string& name)
{
    removeNamed(mStrategies, name, strategyRemoved);
}

void SequenceIdHandler::removeRole(const std::string& name)
{
    removeNamed(mRoles, name, roleRemoved);
}

void SequenceIdHandler::removeObjectColor(const std::string& name)
{
    removeNamed(mObjectColors, name, objectColorRemoved);
}

// Factory roles go too, and repeated names stay repeated. Objects are not touched here, but a
// later applyRole clears a role that is missing from the new list.
void SequenceIdHandler::setDiscoveredRoles(const DynamicArray<std::string>& names)
{
    Entries roles;
    for (const std::string& name : names)
        roles.push_back(Entry{name, name, glm::vec3(0.0f), EntryType::Custom, StrategyType::Expert});
    mRoles = std::move(roles);
    rolesChanged(mRoles);
}

// The name is not looked up in the list, so an unregistered one becomes current as given.
void SequenceIdHandler::setCurrentStrategy(const std::string& name)
{
    if (name == mCurrentStrategy)
        return;
    mCurrentStrategy = name.empty() ? DefaultStrategy : name;
    currentStrategyChanged(mCurrentStrategy);
}

// The result points into the list passed in, which has to outlive it. Pass strategyList() rather
// than the temporary copy that strategies() returns.
const SequenceIdHandler::Entry* SequenceIdHandler::entryByName(const Entries& entries, const std::string& name)
{
    auto found = findByName(entries, name);
    return found == entries.end() ? nullptr : &*found;
}

const SequenceIdHandler::Entry* SequenceIdHandler::strategyByIndex(unsigned index) const
{
    // One comparison covers both ends: the -1 of a failed strategyIndex turns into a huge unsigned
    // value and answers null.
    return index < mStrategies.size() ? &mStrategies[index] : nullptr;
}

const SequenceIdHandler::Entry* SequenceIdHandler::roleByIndex(unsigned index) const
{
    return index < mRoles.size() ? &mRoles[index] : nullptr;
}

const SequenceIdHandler::Entry* SequenceIdHandler::objectColorByIndex(unsigned index) const
{
    return index < mObjectColors.size() ? &mObjectColors[index] : nullptr;
}

int SequenceIdHandler::indexByName(const Entries& entries, const std::string& name)
{
    auto found = findByName(entries, name);
    return found == entries.end() ? -1 : static_cast<int>(found - entries.begin());
}

int SequenceIdHandler::numEntriesByType(const Entries& entries, EntryType type)
{
    return static_cast<int>(
        std::count_if(entries.begin(), entries.end(), [&](const Entry& entry) { return entry.type == type; }));
}

int SequenceIdHandler::numEntriesByType(SequenceId::SettingType list, EntryType type) const
{
    switch (list) {
    case SequenceId::SettingType::ObjectColor:
        return numEntriesByType(mObjectColors, type);
    case SequenceId::SettingType::Strategy:
        return numEntriesByType(mStrategies, type);
    case SequenceId::SettingType::Role:
        return numEntriesByType(mRoles, type);
    }
    // Reached only by a value outside the three enumerators, such as one cast from an int.
    return 0;
}

SequenceIdHandler::Entries SequenceIdHandler::strategiesByType(StrategyType type) const
{
    Entries result;
    std::unordered_set<std::string> seen;
    // The type is tested first, so an entry of another type does not enter the seen names and
    // cannot hide a later match.
    for (const Entry& entry : mStrategies)
        if (entry.strategyType == type && seen.insert(entry.name).second)
            result.push_back(entry);
    return result;
}

DynamicArray<std::string> SequenceIdHandler::entryNames(const Entries& entries)
{
    DynamicArray<std::string> names;
    for (const Entry& entry : entries)
        names.push_back(entry.name);
    return names;
}

// "Draft" is at index 4 of the fixed names and gets {0.9, 0.3, 0.6} even if another strategy holds
// that colour. Any other name gets the first unused pool colour, starting with {0.3, 0.9, 0.6}.
// Asking reserves nothing: two calls without an addition between them give the same pool colour.
glm::vec3 SequenceIdHandler::getStrategyColor(const std::string& name) const
{
    for (std::size_t i = 0; i < std::size(fixedColorNames); ++i)
        if (name == fixedColorNames[i])
            return SequenceId::STRATEGY_COLORS[i];
    const std::size_t firstFree = FactoryStrategies.size();
    if (mStrategies.empty())
        return SequenceId::STRATEGY_COLORS[firstFree];
    for (std::size_t i = firstFree; i < SequenceId::STRATEGY_COLORS.size(); ++i) {
        const glm::vec3& candidate = SequenceId::STRATEGY_COLORS[i];
        // Exact float comparison is enough for entries whose colour was copied from this table.
        // Removing a strategy makes its pool colour available again.
        const bool used = std::any_of(mStrategies.begin(), mStrategies.end(),
                                      [&](const Entry& entry) { return entry.color == candidate; });
        if (!used)
            return candidate;
    }
    spdlog::warn("Maximum strategy colors exceeded. Generating random color.");
    return ColorUtils::randomColor(true, static_cast<unsigned>(mStrategies.size()));
}

} // namespace tarn::app
