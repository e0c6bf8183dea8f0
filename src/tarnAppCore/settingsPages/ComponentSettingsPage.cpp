#include "tarnAppCore/settingsPages/ComponentSettingsPage.h"

#include "core/log.h"
#include "reflection/PropertyFlatten.h"
#include "slicer/machine/Bed.h"
#include "slicer/machine/ComponentTemplates.h"
#include "slicer/machine/Extruder.h"
#include "slicer/machine/Filament.h"
#include "tarnAppCore/dictionary/SlicerParameterDictionary.h"
#include "tarnAppCore/propertyItems/EditableTextPropertyItem.h"
#include "tarnAppCore/propertyItems/PropertyItem.h"
#include "tarnAppCore/propertyItems/PropertyItemListModel.h"
#include "tarnAppCore/propertyItems/TextPropertyItem.h"
#include "tarnAppCore/settings/AppSettings.h"

namespace tarn::app {

namespace {

template <typename T>
struct TemplateOf;
template <>
struct TemplateOf<slicer::Bed<float>> {
    static SettingSet<slicer::BedTemplate<float>>& set(AppSettings& settings) { return settings.bedTemplates; }
};
template <>
struct TemplateOf<slicer::Extruder<float>> {
    static SettingSet<slicer::ExtruderTemplate<float>>& set(AppSettings& settings) { return settings.extruderTemplates; }
};
template <>
struct TemplateOf<slicer::Filament<float>> {
    static SettingSet<slicer::FilamentTemplate<float>>& set(AppSettings& settings) { return settings.filamentTemplates; }
};

bool startsWithAny(const std::string& path, const DynamicArray<std::string>& prefixes)
{
    for (const std::string& prefix : prefixes)
        if (path.compare(0, prefix.size(), prefix) == 0)
            return true;
    return false;
}

} // namespace

template <typename T>
SettingsPage<T>::SettingsPage(SettingsPageHost host, AppSettings& settings, SlicerParameterDictionary& dictionary,
                              AppSettingType type, SettingSet<T>& set, bool hasWizard)
    : SettingsPageModel(std::move(host), settings, dictionary, type, true, false, hasWizard), mSettingSet(&set)
{
}

template <typename T>
SettingsPage<T>::~SettingsPage()
{
    mSettingSet = nullptr;
}

template <typename T>
DynamicArray<PropertyItem*> SettingsPage<T>::createProperties(const std::string& settingName,
                                                              const DynamicArray<std::string>& excludedNames)
{
    return createProperties(mSettingSet->getSettingByName(settingName), excludedNames);
}

template <typename T>
DynamicArray<PropertyItem*> SettingsPage<T>::createProperties(T& component,
                                                              const DynamicArray<std::string>& excludedNames)
{
    DynamicArray<PropertyItem*> items;
    for (const std::string& path : flattenProperties(component, std::string(), false)) {
        if (startsWithAny(path, excludedNames))
            continue;
        PropertyItem* item = dictionary().createPropertyItem(&component, path, std::string(), false);
        if (item == nullptr)
            continue;
        item->setCategory(QStringLiteral("Parameters"));
        items.push_back(item);
    }
    return items;
}

template <typename T>
void SettingsPage<T>::bindItems(T* component)
{
    for (PropertyItem* item : propertyItemListModel()->flattenedPropertyItems()) {
        if (auto* target = dynamic_cast<TarnValue<T>*>(item->valueBinding().target()))
            target->setObject(component);
        if (component == nullptr && dynamic_cast<TarnValue<T>*>(item->valueBinding().target()) != nullptr)
            continue;
        // A converted identity text shows the value as the dictionary formats it.
        if (item->type() == PropertyItemType::Text && qobject_cast<EditableTextPropertyItem*>(item) == nullptr)
            static_cast<TextPropertyItem*>(item)->updateSourceFormatted();
        else
            item->updateSourceValue(false);
    }
}

template <typename T>
void SettingsPage<T>::updateBindings(const std::string& settingName)
{
    if (!mSettingSet->hasSetting(settingName))
        return;
    T& component = mSettingSet->getSettingByName(settingName);
    // Items built while the set was empty come now, once the set holds an entry.
    if (boundSettingName().empty() && propertyItemListModel()->flattenedPropertyItems().size() <= 1) {
        DynamicArray<PropertyItem*> items = createProperties(component, excludedNames());
        postEditCreatedProperties(items);
        setItems(std::move(items), settingName);
    }
    bindItems(&component);
    setBoundSettingName(settingName);
}

template <typename T>
void SettingsPage<T>::unbindItems()
{
    bindItems(nullptr);
}

template <typename T>
bool SettingsPage<T>::resetFromTemplate(const std::string& name, std::string& id)
{
    if (!mSettingSet->hasSetting(name))
        return false;
    T& component = mSettingSet->getSettingByName(name);
    id = component.id();
    if (AppSettings::isWizardCreatedId(id))
        return false;
    auto& templates = TemplateOf<T>::set(settings());
    typename std::remove_reference_t<decltype(templates)>::Entry entry;
    if (!templates.getSettingEntryFromTemplateById(id, component.manufacturer(), component.productName(), entry))
        return false;
    // The template's values replace the entry's in place, so that the printers that hold it and
    // the items bound to it keep their object.
    const std::string instanceId = component.instanceId();
    component = static_cast<const T&>(entry.setting);
    component.setInstanceId(instanceId);
    settings().settingsAdded(type(), DynamicArray<std::string>{name});
    return true;
}

template class SettingsPage<slicer::Bed<float>>;
template class SettingsPage<slicer::Extruder<float>>;
template class SettingsPage<slicer::Filament<float>>;

} // namespace tarn::app
