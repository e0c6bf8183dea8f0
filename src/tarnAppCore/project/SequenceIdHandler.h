#pragma once

#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include <glm/vec3.hpp>
#include <QString>
#include <glm/vec4.hpp>
#include <nlohmann/json_fwd.hpp>

#include "core/DynamicArray.h"
#include "core/Signal.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/strategies/SequenceIdEntry.h"
#include "tarnAppCore/strategies/StrategyRegistry.h"

namespace tarn::app {

class ApplicationServices;
class ProjectBase;
class SlicerSettingParams;

namespace SequenceId {

// Which list of the registry: the object colours, the strategies or the roles.
enum class SettingType : int {
    ObjectColor = 0,
    Strategy = 1,
    Role = 2,
};

// The factory object colours, in the order of the factory colour entries.
extern const DynamicArray<glm::vec3> OBJECT_COLORS;
// The strategy colours: seven for the fixed names, then the pool for every other name.
extern const DynamicArray<glm::vec3> STRATEGY_COLORS;

} // namespace SequenceId

// The registry of the three vocabularies that project objects refer to by name: the slicing
// strategies, the object roles and the object colours, each entry with its display name and
// colour, whether it is built in, and for strategies the way they are edited; and the current
// strategy. It is the registry every slice job reads (StrategyRegistry). Lists keep insertion
// order; lookups by name answer the first match. Its changes are announced through the signals
// below, after its state has changed. GUI thread only.
struct StrategyListState;

class SequenceIdHandler : public StrategyRegistry {
public:
    using Entry = SequenceId::Entry;
    using Entries = DynamicArray<Entry>;
    using EntryType = SequenceId::EntryType;
    using StrategyType = SequenceId::StrategyType;

    // "Easy", "Smart", "Expert", "Default", "Draft", "Fine", "Vase": their count is the first
    // index of the free strategy colours.
    static const DynamicArray<std::string> FactoryStrategies;
    // "Easy", the strategy of objects that have none.
    static const std::string DefaultStrategy;

    // Current strategy "Easy", the factory strategies, roles and object colours.
    explicit SequenceIdHandler(ApplicationServices& application);
    SequenceIdHandler(const SequenceIdHandler&) = delete;
    SequenceIdHandler& operator=(const SequenceIdHandler&) = delete;
    ~SequenceIdHandler() override = default;

    // Current strategy back to "Easy" (unannounced), custom object colours removed, the three
    // list signals emitted.
    void clear();
    // Keeps the factory entries in their order and appends the defaults.
    static void restoreDefaultEntries(Entries& entries, const Entries& defaults);

    // Null (with a failed check logged) when the name is taken.
    Entry* addStrategy(const std::string& name, EntryType type, StrategyType strategyType);
    Entry* addRole(const std::string& name, EntryType type);
    Entry* addObjectColor(const std::string& name, const glm::vec3& color, EntryType type);
    void removeStrategy(const std::string& name);
    void removeRole(const std::string& name);
    void removeObjectColor(const std::string& name);
    // Replaces the roles by custom entries of these names.
    void setDiscoveredRoles(const DynamicArray<std::string>& names);

    // Renames a custom strategy in the list, in the objects of every page project and in the
    // overrides of the strategy setting that slices use; false (a factory entry or an unknown name
    // logged) when refused.
    bool renameStrategy(const std::string& oldName, const std::string& newName);
    // Moves the objects of every page project from the strategy to "Easy", removes its overrides
    // and its entry. "Easy" itself is refused with a logged error.
    void eraseStrategy(const std::string& name);
    // Adds a custom copy of the strategy behind it (never among the factory entries); as an expert
    // copy it takes over the source's parameters as overrides of the new name.
    void duplicateStrategy(const std::string& sourceName, const std::string& newName, bool asExpert);
    // Rebuilds the strategy list from a strategy setting: the factory strategies, the setting's
    // easy and smart strategies and the strategies its overrides name, each name once.
    void discoverStrategies(SlicerSettingParams& setting);

    // The list, the current strategy, the strategy setting that slices use and the objects'
    // strategies, copied; and all of it back as it was (announced as a new list, the objects
    // painted, the setting's views told through the services' strategySettingRestored).
    StrategyListState strategyListState() const;
    void restoreStrategyListState(const StrategyListState& state);
    // Runs the edit of the strategy list as one undo step of that name when it returns true.
    bool recordListEdit(const QString& name, const std::function<bool()>& edit);

    const std::string& currentStrategy() const { return mCurrentStrategy; }
    // An empty name makes "Easy" current; announced when it changes.
    void setCurrentStrategy(const std::string& name);

    // The strategy entries in registry order (a copy, as every slice job takes it).
    DynamicArray<Entry> strategies() const override { return mStrategies; }
    const Entries& strategyList() const { return mStrategies; }
    const Entries& roles() const { return mRoles; }
    const Entries& objectColors() const { return mObjectColors; }
    const Entry* strategyByName(const std::string& name) const { return entryByName(mStrategies, name); }
    const Entry* roleByName(const std::string& name) const { return entryByName(mRoles, name); }
    const Entry* objectColorByName(const std::string& name) const { return entryByName(mObjectColors, name); }
    static const Entry* entryByName(const Entries& entries, const std::string& name);
    const Entry* strategyByIndex(unsigned index) const;
    const Entry* roleByIndex(unsigned index) const;
    const Entry* objectColorByIndex(unsigned index) const;
    int strategyIndex(const std::string& name) const { return indexByName(mStrategies, name); }
    int roleIndex(const std::string& name) const { return indexByName(mRoles, name); }
    int objectColorIndex(const std::string& name) const { return indexByName(mObjectColors, name); }
    static int indexByName(const Entries& entries, const std::string& name);
    static int numEntriesByType(const Entries& entries, EntryType type);
    int numEntriesByType(SequenceId::SettingType list, EntryType type) const;
    // Copies of the strategies of the type, in list order, the first of each name only.
    Entries strategiesByType(StrategyType type) const;
    static DynamicArray<std::string> entryNames(const Entries& entries);
    // The colour a strategy of this name receives: its fixed colour, else the first pool colour no
    // strategy holds, else a random bright colour.
    glm::vec3 getStrategyColor(const std::string& name) const;

    // Stores the strategy in each object and, when strategy colours are shown, paints it; an
    // unregistered name is stored and painted red. Announces the changed objects once.
    void applyStrategy(const ProjectObjectSet& objects, const std::string& name);
    void applyStrategy(ProjectObject& object, const std::string& name);
    // Stores the role, or clears it when the role is not registered.
    void applyRole(const ProjectObjectSet& objects, const std::string& name);
    void applyRole(ProjectObject& object, const std::string& name);
    // Stores the colour setting and, when design colours are shown, paints it; an unregistered
    // name changes nothing.
    void applyObjectColor(const ProjectObjectSet& objects, const std::string& name);
    void applyObjectColor(ProjectObject& object, const std::string& name);
    // Stores the head and, when head colours are shown, paints it; objects on a tray have the
    // tray refresh their look in every mode.
    void applyHead(const ProjectObjectSet& objects, int head);
    void applyHead(ProjectObject& object, int head);
    // The colour of the head on the active printer (head 0's for -1), red for a head it lacks.
    glm::vec4 objectHeadColorByHead(int head) const;
    // Apply the object's own stored value again (phantoms are skipped).
    void reApplyStrategy(ProjectObject& object);
    void reApplyRole(ProjectObject& object);
    void reApplyObjectColor(ProjectObject& object);
    void reApplyHead(ProjectObject& object);
    // The same on every project object below the project, children before their parents.
    void reApplyStrategy(const ProjectBase& project);
    void reApplyRole(const ProjectBase& project);
    void reApplyObjectColor(const ProjectBase& project);
    void reApplyHead(const ProjectBase& project);
    // Gives every object of the page projects that has the strategy from the strategy to (no undo).
    void applyStrategyOnObjects(const std::string& from, const std::string& to);
    // Makes the strategy current and applies it to the objects as one undoable step (recorded
    // only when an object changes strategy).
    void setCurrentStrategyAndApply(const std::string& name, const ProjectObjectSet& objects);
    // The strategies of the active project's selected objects and their subtrees ("Easy" for
    // none), and their non-empty roles.
    std::unordered_set<std::string> strategiesFromProjectSelection() const;
    std::unordered_set<std::string> rolesFromProjectSelection() const;

    // The JSON form: "Strategies", "Roles" (without colours) and "ObjectColors".
    nlohmann::json serializeToJson() const;
    static nlohmann::json serializeEntriesToJson(const Entries& entries, bool withColor);
    // Replaces the three lists, then announces them. A value of another form throws the JSON
    // library's error and leaves the registry as it was. The factory role "Contour" is shown as
    // "Perimeter" again.
    void deserializeFromJson(const nlohmann::json& json);
    // One list; strategies and roles, written without colours, take getStrategyColor of their
    // name. Elements named "Expert" are dropped.
    Entries deserializeEntriesFromJson(const nlohmann::json& array) const;

    Signal<void(const Entries&)> strategiesChanged;
    Signal<void(Entry, const Entry*)> strategyAdded;
    Signal<void(Entry)> strategyRemoved;
    Signal<void(const std::string&, Entry)> strategyRenamed;
    Signal<void(const Entries&)> rolesChanged;
    Signal<void(Entry)> roleAdded;
    Signal<void(Entry)> roleRemoved;
    Signal<void(const Entries&)> objectColorsChanged;
    Signal<void(Entry)> objectColorAdded;
    Signal<void(Entry)> objectColorRemoved;
    Signal<void(const ProjectObjectSet&, const std::string&)> objectsStrategyChanged;
    Signal<void(const ProjectObjectSet&, const std::string&)> objectsRoleChanged;
    Signal<void(const ProjectObjectSet&, const std::string&)> objectsColorChanged;
    Signal<void(const ProjectObjectSet&, int)> objectsHeadChanged;
    Signal<void(const std::string&)> currentStrategyChanged;

private:
    void createFactoryStrategies();
    void createFactoryRoles();
    void createFactoryColors();
    void emitListsChanged();
    // Every project object of the design, prepare and G-code projects, children before parents.
    std::vector<ProjectObject*> pageObjects() const;
    // The strategy setting that slices use, null when there is none.
    SlicerSettingParams* workingStrategy() const;

    ApplicationServices& mApplication;
    std::string mCurrentStrategy;
    Entries mStrategies;
    Entries mRoles;
    Entries mObjectColors;
};

} // namespace tarn::app
