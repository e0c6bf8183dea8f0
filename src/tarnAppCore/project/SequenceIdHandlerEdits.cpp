/*
 * Edits the strategy list together with what depends on its names: the objects of the three page
 * projects and the overrides of the strategy setting that slices use. Each change to the overrides
 * is followed by connectOverrides. recordListEdit makes such an edit undoable by taking
 * strategyListState before and after it, and restoreStrategyListState puts one of these snapshots
 * back. The order of steps matters throughout, because applying a strategy looks up its colour in
 * the list as it is then.
 */
#include <algorithm>
#include <set>

#include "core/Assert.h"
#include "core/log.h"
#include "slicer/paths/SequenceId.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/GCodeProject.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectHandler.h"
#include "tarnAppCore/project/SequenceIdHandler.h"
#include "tarnAppCore/project/StrategyListUndoOperation.h"
#include "tarnAppCore/project/UndoEngine.h"
#include "tarnAppCore/settings/SlicerSettingParams.h"

namespace tarn::app {

SlicerSettingParams* SequenceIdHandler::workingStrategy() const
{
    return mApplication.workingStrategy();
}

std::vector<ProjectObject*> SequenceIdHandler::pageObjects() const
{
    // Collected into a separate list, so callers change objects only after the walks over the
    // pages have ended. The pointers are not guarded: use them at once and do not keep them.
    std::vector<ProjectObject*> objects;
    const ProjectBase* pages[] = {&mApplication.designProject(), &mApplication.prepareProject(),
                                  &mApplication.gcodeProject()};
    for (const ProjectBase* page : pages)
        page->for_each([&](ProjectObject* object) { objects.push_back(object); });
    return objects;
}

bool SequenceIdHandler::renameStrategy(const std::string& oldName, const std::string& newName)
{
    // A taken name is refused without a log entry, and that includes renaming a strategy to its
    // own name.
    if (strategyByName(newName) != nullptr)
        return false;
    const int index = strategyIndex(oldName);
    if (index < 0) {
        reportAssertion("false", "Cannot find strategy by name: " + oldName);
        return false;
    }
    Entry& entry = mStrategies[static_cast<std::size_t>(index)];
    if (entry.type == EntryType::Factory) {
        reportAssertion("false", "'Factory' item is not renamable: " + entry.name);
        return false;
    }
    // Only the names change; colour, type and position stay. The entry needs its new name before
    // applyStrategyOnObjects runs below, or its objects would count as unregistered and turn red.
    entry.name = newName;
    entry.viewName = newName;
    // Objects of the pages that are not on screen keep their strategy too.
    for (ProjectObject* object : pageObjects())
        if (object->strategy() == oldName)
            object->setStrategy(newName);
    const DynamicArray<std::string> slicerNames = slicer::SequenceId::strategyNames();
    SlicerSettingParams* strategy = workingStrategy();
    // The overrides are renamed only if the slicer lists the old name. Otherwise the warning is
    // logged and the rename of the entry and its objects still counts as done.
    if (std::find(slicerNames.begin(), slicerNames.end(), oldName) == slicerNames.end()) {
        spdlog::warn("Strategy does not exist in Slicer: {}", oldName);
    } else if (strategy != nullptr) {
        strategy->paramsHandler.overrides().renameStrategy(oldName, newName);
        strategy->paramsHandler.connectOverrides();
    }
    strategyRenamed(oldName, mStrategies[static_cast<std::size_t>(index)]);
    // The objects already carry the new name, so this only repaints those whose colour differs
    // from the entry's.
    applyStrategyOnObjects(newName, newName);
    return true;
}

void SequenceIdHandler::eraseStrategy(const std::string& name)
{
    // Every erase moves its objects to "Easy": "Easy" itself has nowhere to go.
    if (name == DefaultStrategy) {
        reportAssertion("name != DefaultStrategy", "The default strategy cannot be erased: " + name);
        return;
    }
    if (mCurrentStrategy == name)
        mCurrentStrategy = DefaultStrategy;
    // Objects leave first, then the overrides go and the entry last, so strategyRemoved is sent
    // when no page object uses the name. Objects holding a name that is not in the list are moved
    // as well; removeStrategy then does nothing.
    applyStrategyOnObjects(name, DefaultStrategy);
    if (SlicerSettingParams* strategy = workingStrategy()) {
        strategy->paramsHandler.overrides().eraseStrategy(name);
        strategy->paramsHandler.connectOverrides();
    }
    removeStrategy(name);
}

void SequenceIdHandler::duplicateStrategy(const std::string& sourceName, const std::string& newName, bool asExpert)
{
    const int index = strategyIndex(sourceName);
    if (index < 0) {
        reportAssertion("false", "Cannot find strategy: " + sourceName);
        return;
    }
    // Taken by value, because the insertion below can move the source entry.
    const StrategyType sourceType = mStrategies[static_cast<std::size_t>(index)].strategyType;
    const StrategyType copyType = asExpert ? StrategyType::Expert : sourceType;
    const Entry copy{newName, newName, getStrategyColor(newName), EntryType::Custom, copyType};
    // With two factory entries followed by A and B, a copy of the first factory entry goes to
    // max(2, 1) = 2, in front of A, and a copy of A at index 2 goes to max(2, 3) = 3, right behind
    // it.
    const std::size_t position =
        std::max(static_cast<std::size_t>(numEntriesByType(mStrategies, EntryType::Factory)),
                 static_cast<std::size_t>(index) + 1);
    mStrategies.insert(mStrategies.begin() + static_cast<std::ptrdiff_t>(std::min(position, mStrategies.size())),
                       copy);
    // An easy or smart copy that keeps its type leaves the overrides alone. For an expert copy, an
    // expert source has its overrides duplicated, while an easy or smart source is converted by
    // the application.
    if (copyType == StrategyType::Expert) {
        if (sourceType == StrategyType::Expert) {
            if (SlicerSettingParams* strategy = workingStrategy()) {
                strategy->paramsHandler.overrides().duplicateStrategy(sourceName, newName);
                strategy->paramsHandler.connectOverrides();
            }
        } else {
            mApplication.convertStrategy(sourceName, newName, sourceType);
        }
    }
    // Page objects that already hold this name, until now unregistered, take the new entry's
    // colour.
    applyStrategyOnObjects(newName, newName);
    // The source is looked up again because the insertion may have moved it. Listeners can tell a
    // copy by this pointer; addStrategy passes null.
    strategyAdded(copy, strategyByName(sourceName));
}

void SequenceIdHandler::discoverStrategies(SlicerSettingParams& setting)
{
    // Read before the list is cleared, so a setting without override strategies leaves the
    // registry untouched.
    const std::set<std::string> named = setting.paramsHandler.overrides().strategies();
    if (named.empty()) {
        reportAssertion("false", "No strategies");
        return;
    }
    mStrategies.clear();
    createFactoryStrategies();
    // Each name once, as addStrategy keeps it: a name the overrides share with an easy, a smart or
    // a factory strategy keeps the entry it has.
    const auto append = [&](const std::string& name, StrategyType type) {
        // The first list to name a strategy decides its type. With easy strategies {"Fast"} and
        // overrides for "Easy", "Fast" and "Strong", the result is Smart, Easy, Fast as easy and
        // Strong as expert.
        if (strategyByName(name) != nullptr)
            return;
        // Taken before the push, so entries added in a row get different pool colours: in that
        // example slot 7 for "Fast" and slot 8 for "Strong".
        const glm::vec3 color = getStrategyColor(name);
        mStrategies.push_back(Entry{name, name, color, EntryType::Custom, type});
    };
    for (const std::string& name : setting.easyStrategies())
        append(name, StrategyType::Easy);
    for (const std::string& name : setting.smartStrategies())
        append(name, StrategyType::Smart);
    for (const std::string& name : named)
        append(name, StrategyType::Expert);
    // A current strategy the setting lacks would be given to the models added next, which would
    // then print the factory values: the default strategy takes its place.
    const bool currentGone = strategyByName(mCurrentStrategy) == nullptr;
    if (currentGone) {
        log::info("The current strategy \"{}\" is not one of the setting's: \"{}\" is current", mCurrentStrategy,
                  DefaultStrategy);
        // Replaced before strategiesChanged is sent, so its listeners find a current strategy that
        // is in the list; the factory entries just created include "Easy".
        mCurrentStrategy = DefaultStrategy;
    }
    strategiesChanged(mStrategies);
    if (currentGone)
        currentStrategyChanged(mCurrentStrategy);
}

StrategyListState SequenceIdHandler::strategyListState() const
{
    StrategyListState state;
    state.strategies = mStrategies;
    state.current = mCurrentStrategy;
    if (const SlicerSettingParams* strategy = workingStrategy())
        state.setting = std::make_shared<const SlicerSettingParams>(*strategy);
    // Objects without a strategy are not recorded, so a restore leaves them as they are. The guard
    // lets the snapshot outlive an object, which the restore then skips.
    for (ProjectObject* object : pageObjects())
        if (!object->strategy().empty())
            state.objects.emplace_back(ProjectObjectGuard(object), object->strategy());
    return state;
}

void SequenceIdHandler::restoreStrategyListState(const StrategyListState& state)
{
    // The setting comes back first, so listeners of the list signal already read the restored
    // values. A snapshot taken without a setting leaves the present one alone.
    if (SlicerSettingParams* strategy = workingStrategy(); strategy != nullptr && state.setting)
        *strategy = *state.setting;
    // The list has to be back before the objects, since applyStrategy takes their colours from it.
    mStrategies = state.strategies;
    strategiesChanged(mStrategies);
    for (const auto& [guard, name] : state.objects)
        if (ProjectObject* object = guard.get(); object != nullptr && object->strategy() != name)
            applyStrategy(*object, name);
    setCurrentStrategy(state.current);
    mApplication.strategySettingRestored();
}

bool SequenceIdHandler::recordListEdit(const QString& name, const std::function<bool()>& edit)
{
    // The snapshot has to precede the edit. Nothing is rolled back when the edit returns false, so
    // an edit should do that only if it changed nothing.
    StrategyListState before = strategyListState();
    if (!edit())
        return false;
    UndoOperationGroup* group = mApplication.undoEngine().pendingOperationGroup(name, name);
    group->push_back(new StrategyListUndoOperation(*this, name, std::move(before), strategyListState()));
    return true;
}

} // namespace tarn::app
