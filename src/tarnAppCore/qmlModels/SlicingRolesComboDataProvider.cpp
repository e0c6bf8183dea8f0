/*
 * Lists the registry's roles as combo items and assigns a picked role to a set of objects. The
 * list is rebuilt from the registry on construction and after a role was added. A picked role
 * reaches the registry through the undo recorder.
 */
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/SequenceIdHandler.h"
#include "tarnAppCore/qmlModels/ComboDataProviders.h"

namespace tarn::app {

namespace {

// Matches the role's internal name exactly, upper and lower case included; a role named otherwise,
// such as one made by addItem(), gets no icon.
UIProjectObjectIconType roleIcon(const std::string& role)
{
    if (role == "Contour")
        return UIProjectObjectIconType::Icon_rolePerimeter;
    if (role == "Modifier")
        return UIProjectObjectIconType::Icon_roleModifier;
    if (role == "Support")
        return UIProjectObjectIconType::Icon_roleSupport;
    if (role == "Pillar")
        return UIProjectObjectIconType::Icon_rolePillar;
    return UIProjectObjectIconType::Icon_none;
}

} // namespace

SlicingRolesComboDataProvider::SlicingRolesComboDataProvider(ApplicationServices& services)
    : ComboModelDataProvider(services)
{
    SlicingRolesComboDataProvider::regenerateItems();
}

void SlicingRolesComboDataProvider::regenerateItems()
{
    startItems();
    for (const SequenceId::Entry& entry : services().sequenceIdHandler().roles())
        append(new ContextMenuComboItem(entry.type == SequenceId::EntryType::Factory ? ContextMenuComboItem::ItemFactory
                                                                                     : ContextMenuComboItem::ItemUser,
                                        entry.viewName, entry.name, QColor(0, 0, 0, 0), roleIcon(entry.name)));
    finishItems();
}

ContextMenuComboItem* SlicingRolesComboDataProvider::selectedItemForProjectObjects(const ProjectObjectSet& objects)
{
    return itemForValues(objects, [](const ProjectObject& object) { return object.role(); });
}

void SlicingRolesComboDataProvider::apply(const ProjectObjectSet& objects, const std::string& settingName)
{
    SequenceIdHandler& registry = services().sequenceIdHandler();
    // The role is applied inside the callback so that the recorder can enclose the change; a
    // direct applyRole() would bypass the undo record.
    recordObjectLookChange(services(), ObjectLookUndoOperation::Field::Role, objects,
                           QStringLiteral("Object(s) role change"), [&] { registry.applyRole(objects, settingName); });
}

void SlicingRolesComboDataProvider::addItem(float, float, float)
{
    SequenceIdHandler& registry = services().sequenceIdHandler();
    // The number is the count of custom roles plus one: with two of them the name is New role#3. A
    // null result means nothing was added, and the list stays as it is.
    const int users = registry.numEntriesByType(SequenceId::SettingType::Role, SequenceId::EntryType::Custom);
    if (registry.addRole("New role#" + std::to_string(users + 1), SequenceId::EntryType::Custom) == nullptr)
        return;
    regenerateItems();
}

} // namespace tarn::app
