/*
 * Offers the registry's strategies as combo items, with extra rows for names that only the
 * selected objects know. Choosing an item hands its strategy to the registry together with the
 * objects, which makes it current and applies it in one call. The rows are rebuilt on construction
 * and after a strategy was added.
 */
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/ProjectBase.h"
#include "tarnAppCore/project/SequenceIdHandler.h"
#include "tarnAppCore/qmlModels/ComboDataProviders.h"

namespace tarn::app {

SlicingStrategiesComboDataProvider::SlicingStrategiesComboDataProvider(ApplicationServices& services)
    : ComboModelDataProvider(services)
{
    SlicingStrategiesComboDataProvider::regenerateItems();
}

void SlicingStrategiesComboDataProvider::regenerateItems()
{
    startItems();
    const SequenceIdHandler& registry = services().sequenceIdHandler();
    for (const SequenceId::Entry& entry : registry.strategyList())
        append(new ContextMenuComboItem(entry.type == SequenceId::EntryType::Factory ? ContextMenuComboItem::ItemFactory
                                                                                     : ContextMenuComboItem::ItemUser,
                                        entry.viewName, entry.name, entryColor(entry.color),
                                        UIProjectObjectIconType::Icon_none));
    // A strategy that selected objects still name but the registry no longer has.
    if (const ProjectBase* project = services().project())
        for (const ProjectObject* object : project->selection(AllKinds)) {
            const std::string& name = object->strategy();
            // The item lookup keeps a name from being listed twice: three selected objects with
            // the same missing strategy give one row. Objects without a strategy add none.
            if (name.empty() || itemBySettingName(QString::fromStdString(name)) != nullptr
                || registry.strategyByName(name) != nullptr)
                continue;
            // The suffix is only in the displayed text; the item keeps the bare name, so it still
            // corresponds to what the object's strategy() returns.
            append(new ContextMenuComboItem(ContextMenuComboItem::ItemUser, name + " (unavailable)", name,
                                            displayColor(object->colors().currentColor),
                                            UIProjectObjectIconType::Icon_none, false));
        }
    finishItems();
}

ContextMenuComboItem* SlicingStrategiesComboDataProvider::selectedItemForProjectObjects(const ProjectObjectSet& objects)
{
    return itemForValues(objects, [](const ProjectObject& object) { return object.strategy(); });
}

void SlicingStrategiesComboDataProvider::apply(const ProjectObjectSet& objects, const std::string& settingName)
{
    services().sequenceIdHandler().setCurrentStrategyAndApply(settingName, objects);
}

void SlicingStrategiesComboDataProvider::addItem(float, float, float)
{
    SequenceIdHandler& registry = services().sequenceIdHandler();
    // With two custom strategies present the new one is named Custom#3; it starts in expert mode.
    const int users = registry.numEntriesByType(SequenceId::SettingType::Strategy, SequenceId::EntryType::Custom);
    if (registry.addStrategy("Custom#" + std::to_string(users + 1), SequenceId::EntryType::Custom,
                             SequenceId::StrategyType::Expert)
        == nullptr)
        return;
    regenerateItems();
}

} // namespace tarn::app
