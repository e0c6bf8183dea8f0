/*
 * Fills a combo list from the object colours of the sequence id registry and writes choices back
 * to that registry. The rows are built from the registry's entries at one moment, so the list is
 * rebuilt after a colour is added. Applying a colour goes through recordObjectLookChange(),
 * whereas adding one does not.
 */
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/SequenceIdHandler.h"
#include "tarnAppCore/qmlModels/ComboDataProviders.h"

namespace tarn::app {

ObjectColorsComboDataProvider::ObjectColorsComboDataProvider(ApplicationServices& services)
    : ComboModelDataProvider(services)
{
    ObjectColorsComboDataProvider::regenerateItems();
}

void ObjectColorsComboDataProvider::regenerateItems()
{
    startItems();
    for (const SequenceId::Entry& entry : services().sequenceIdHandler().objectColors())
        append(new ContextMenuComboItem(entry.type == SequenceId::EntryType::Factory ? ContextMenuComboItem::ItemFactory
                                                                                     : ContextMenuComboItem::ItemUser,
                                        entry.viewName, entry.name, entryColor(entry.color),
                                        UIProjectObjectIconType::Icon_none));
    // Comes after the loop, so the entry for a new colour is the last row, also when the registry
    // has no colours.
    append(new ContextMenuComboItem(ContextMenuComboItem::ItemAddNew, "Add color..", "", QColor(0, 0, 0, 0),
                                    UIProjectObjectIconType::Icon_none));
    finishItems();
}

ContextMenuComboItem* ObjectColorsComboDataProvider::selectedItemForProjectObjects(const ProjectObjectSet& objects)
{
    return itemForValues(objects, [](const ProjectObject& object) { return object.colorSetting(); });
}

void ObjectColorsComboDataProvider::apply(const ProjectObjectSet& objects, const std::string& settingName)
{
    SequenceIdHandler& registry = services().sequenceIdHandler();
    // The change is passed in as a callable, so the helper decides when it runs relative to its
    // own recording.
    recordObjectLookChange(services(), ObjectLookUndoOperation::Field::ColorSetting, objects,
                           QStringLiteral("Object(s) color change"),
                           [&] { registry.applyObjectColor(objects, settingName); });
}

void ObjectColorsComboDataProvider::addItem(float red, float green, float blue)
{
    SequenceIdHandler& registry = services().sequenceIdHandler();
    // With two custom colours present, the new one is named New color#3; factory colours do not
    // count.
    const int users = registry.numEntriesByType(SequenceId::SettingType::ObjectColor, SequenceId::EntryType::Custom);
    const std::string name = "New color#" + std::to_string(users + 1);
    if (registry.addObjectColor(name, glm::vec3(red, green, blue), SequenceId::EntryType::Custom) == nullptr)
        return;
    regenerateItems();
}

} // namespace tarn::app
