// The right-hand side of a settings page: the items of the edited setting, built once and
// re-pointed at the selected setting, their post-edit, the overrides list and the reset from the
// factory templates.

#include <algorithm>

#include "core/log.h"
#include "slicer/machine/MachineComponent.h"
#include "tarnAppCore/overridesEditor/OverridesListModel.h"
#include "tarnAppCore/propertyItems/EditableTextPropertyItem.h"
#include "tarnAppCore/propertyItems/NumericPropertyItem.h"
#include "tarnAppCore/propertyItems/PropertyItemListModel.h"
#include "tarnAppCore/propertyItems/TextPropertyItem.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settingsPages/SettingsPageModel.h"

namespace tarn::app {

// Starts from five names excluded for each type and appends those of the page's own type, so a
// filament page gets seven: the five plus modelColor and actualMass. A type without a case keeps
// the five.
DynamicArray<std::string> SettingsPageModel::excludedNames() const
{
    DynamicArray<std::string> names{"modelMeshPath", "modelOffset", "texturePath", "productImage", "overrides"};
    switch (mType) {
    case AppSettingType::Extruder:
        for (const char* name : {"modelColor", "transmissionNominator", "transmissionDenominator",
                                   "compatibleMaterialList"})
            names.push_back(name);
        break;
    case AppSettingType::Bed:
        for (const char* name : {"modelColor", "form", "standByTemperature", "compatibileMaterialList"})
            names.push_back(name);
        break;
    case AppSettingType::Filament:
        for (const char* name : {"modelColor", "actualMass"})
            names.push_back(name);
        break;
    default:
        break;
    }
    return names;
}

// Runs in a fixed order: choose the setting, create its items, post-edit them, record the bound
// name, hand the items over. Post-editing deletes items and swaps pointers in the array, so it has
// to come before setItems gives the list model ownership.
void SettingsPageModel::initProperties(int overridesFlags)
{
    createOverridesModel(overridesFlags);
    std::string name;
    // On a page with a single set the name stays empty, and createProperties is called with that
    // empty name. An empty active name on a multi-set page is only logged; the page still gets its
    // name box.
    if (mCanHaveMultipleSets) {
        name = mSettings.actSetting(mType);
        if (name.empty())
            log::error("Assertion failed [!(mCanHaveMultipleSets && actSetting.empty())] : Invalid setting");
    }
    // An empty set (a first start without entries of the type) gets no items but the name box.
    DynamicArray<PropertyItem*> items;
    if (!mCanHaveMultipleSets || (!name.empty() && mSettings.hasSetting(mType, name)))
        items = createProperties(name, excludedNames());
    postEditCreatedProperties(items);
    // Has to be read before the next line moves the array away. With no items nothing is bound, so
    // the recorded name is empty even when the store named an active setting.
    mBoundSetting = items.empty() ? std::string() : name;
    setItems(std::move(items), name);
}

void SettingsPageModel::updateProperties(const std::string& settingName)
{
    updateBindings(settingName);
    if (mSettingNameItem != nullptr)
        mSettingNameItem->setValue(QString::fromStdString(settingName));
    // The list is cleared even when the setting has no overrides to offer; otherwise the rows of
    // the previously shown setting would remain.
    if (mOverridesListModel != nullptr) {
        mOverridesListModel->clear();
        if (slicer::SlicerOverrides* overrides = getSettingOverrides(settingName)) {
            const QString empty;
            mOverridesListModel->init(*overrides, &empty, &empty);
        }
    }
}

// The signal comes after the items are re-pointed. It carries no name: a reader gets
// editedSettingName, which follows the list selection and not the argument passed here.
void SettingsPageModel::updateItemsFromSetting(const std::string& name)
{
    updateProperties(name);
    Q_EMIT editedSettingNameChanged();
}

PropertyItem* SettingsPageModel::findPropertyItemByName(const QString& name) const
{
    return mPropertyItemListModel != nullptr ? mPropertyItemListModel->findPropertyItem(name) : nullptr;
}

// The result points into the store's own setting, so the caller must not delete it or keep it
// beyond that setting's life.
slicer::SlicerOverrides* SettingsPageModel::getSettingOverrides(const std::string& name) const
{
    // The lookups below hand back a setting and have no null result to test, so an empty or
    // unknown name is turned away first.
    if (name.empty() || !mSettings.hasSetting(mType, name))
        return nullptr;
    switch (mType) {
    case AppSettingType::Printer: return &mSettings.printers.getSettingByName(name).overrides();
    case AppSettingType::Extruder: return &mSettings.extruders.getSettingByName(name).overrides();
    case AppSettingType::Bed: return &mSettings.beds.getSettingByName(name).overrides();
    case AppSettingType::Filament: return &mSettings.filaments.getSettingByName(name).overrides();
    default: return nullptr;
    }
}

void SettingsPageModel::createOverridesModel(int flags)
{
    // Zero flags leave the present list as it is, shared or owned, and emit nothing.
    if (flags == 0)
        return;
    if (!mOverridesListModelShared)
        delete mOverridesListModel;
    // The new list belongs to the page. With the flag still set, a later replacement or
    // destroyOverridesModel would not delete it.
    mOverridesListModelShared = false;
    mOverridesListModel = new OverridesListModel(this, flags, mHost.overridesContext);
    Q_EMIT overridesListModelChanged();
}

void SettingsPageModel::setSharedOverridesListModel(OverridesListModel* model)
{
    if (!mOverridesListModelShared)
        delete mOverridesListModel;
    mOverridesListModel = model;
    // Passing null also ends sharing; the next delete then acts on a null pointer, which does
    // nothing.
    mOverridesListModelShared = model != nullptr;
    Q_EMIT overridesListModelChanged();
}

void SettingsPageModel::destroyOverridesModel()
{
    if (!mOverridesListModelShared)
        delete mOverridesListModel;
    mOverridesListModelShared = false;
    // Cleared before the signal, so a handler that reads the property does not meet the deleted
    // list.
    mOverridesListModel = nullptr;
    Q_EMIT overridesListModelChanged();
}

// Post-edit -----------------------------------------------------------------------------------------------

void SettingsPageModel::postEditCreatedProperties(DynamicArray<PropertyItem*>& items) const
{
    postEdit_removeComponentProperties(items);
    // The catalogue identifier and the instance name are the program's: they show as read-only
    // text like the identity texts.
    for (const char* name : {"productName", "manufacturer", "productUrl", "authorUrl", "description", "EAN",
                             "warnings", "material", "Id", "instanceId"})
        postEdit_convertItemToTextProperty(items, QString::fromLatin1(name));
    // The head count stays enabled: the printer page's selector is where a printer's heads are
    // added and removed.
    if (mType == AppSettingType::Printer)
        for (const char* name : {"xyStep", "zStep", "eStep"})
            postEdit_enableItem(items, QString::fromLatin1(name), false);
    if (mType == AppSettingType::Filament) {
        postEdit_convertItemToTextProperty(items, QStringLiteral("diameter"));
        postEdit_enableItem(items, QStringLiteral("originalMass"), false);
        postEdit_enableItem(items, QStringLiteral("compatibleNozzleDiameterRange"), false);
    }
}

// Drops the items whose name ends in a single coordinate: "size.x" is deleted, "size.xy" is kept.
// The survivors keep their order.
void SettingsPageModel::postEdit_removeComponentProperties(DynamicArray<PropertyItem*>& items)
{
    const auto isCoordinate = [](PropertyItem* item) {
        const QString name = item->name();
        return name.endsWith(QStringLiteral(".x")) || name.endsWith(QStringLiteral(".y")) ||
               name.endsWith(QStringLiteral(".z"));
    };
    DynamicArray<PropertyItem*> kept;
    for (PropertyItem* item : items) {
        if (isCoordinate(item))
            delete item;
        else
            kept.push_back(item);
    }
    items = std::move(kept);
}

void SettingsPageModel::postEdit_convertItemToTextProperty(DynamicArray<PropertyItem*>& items, const QString& name)
{
    // The loop variable is a reference to the array's slot, so the assignment below puts the text
    // item at the same position as the one it replaces.
    for (PropertyItem*& item : items) {
        if (item->name() != name)
            continue;
        // A decimal item keeps its type and is only made non-editable. The search then goes on,
        // whereas a conversion ends it at the first match.
        if (item->type() == PropertyItemType::Decimal) {
            if (auto* numeric = qobject_cast<NumericPropertyItem*>(item))
                numeric->setEditable(false);
            continue;
        }
        auto* text = new TextPropertyItem(nullptr);
        // Everything needed from the old item, its visibility included, must be taken before it is
        // deleted below.
        item->copyPresentationData(text);
        text->setVisible(item->visible());
        text->updateSourceFormatted();
        keepWithoutReset(*text);
        delete item;
        item = text;
        return;
    }
}

// Only the first item with that name is changed.
void SettingsPageModel::postEdit_enableItem(DynamicArray<PropertyItem*>& items, const QString& name, bool enabled)
{
    for (PropertyItem* item : items)
        if (item->name() == name) {
            item->setEnabled(enabled);
            return;
        }
}

// Reset ---------------------------------------------------------------------------------------------------

int SettingsPageModel::showResetSettingsDialog(const DynamicArray<std::string>& names)
{
    QString message = QStringLiteral("You are about to reset the following settings to factory defaults:<br><br>");
    // The message is marked up with line breaks, so names are escaped: "a<b" shows as typed
    // instead of being read as a tag.
    for (const std::string& name : names)
        message += QString::fromStdString(name).toHtmlEscaped() + QStringLiteral("<br>");
    message += QStringLiteral("<br>Do you want to reset the selected settings?");
    return showMessage(QStringLiteral("WARNING!"), message, {QStringLiteral("Yes"), QStringLiteral("No")});
}

void SettingsPageModel::resetSettingToDefault()
{
    const DynamicArray<std::string> names = getSelectedSettingNames();
    // Only button 0, "Yes", goes on; both "No" (1) and a dialog without a pressed button (-1)
    // leave the settings untouched.
    if (names.empty() || showResetSettingsDialog(names) != 0)
        return;
    for (const std::string& name : names) {
        log::info("Resetting setting: {}", name);
        std::string id;
        // The id is filled in by the call and serves the failure report. A setting without a
        // template is reported and skipped, and the remaining names are still reset.
        if (!resetFromTemplate(name, id)) {
            log::error("json is empty, setting: {}, id: {}", name, id);
            showMessage(QStringLiteral("WARNING!"),
                        QStringLiteral("No template for setting: ") + QString::fromStdString(name).toHtmlEscaped() +
                            QStringLiteral("<br>(id: ") + QString::fromStdString(id).toHtmlEscaped() +
                            QStringLiteral(")"),
                        {QStringLiteral("OK")});
            continue;
        }
        log::info("Resetting setting: {} {}", name, "... done");
    }
}

} // namespace tarn::app
