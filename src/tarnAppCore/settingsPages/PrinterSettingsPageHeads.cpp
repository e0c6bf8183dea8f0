// The heads of the printer page: the head-count selector and what a new count does to the
// printer's heads (with the cache that brings removed heads back), the eight head categories with
// their extruder and filament selectors and geometry items, and the head component choices.

#include <algorithm>
#include <cmath>

#include "core/log.h"
#include "reflection/TarnValue.h"
#include "tarnAppCore/dictionary/SlicerParameterDictionary.h"
#include "tarnAppCore/propertyItems/CategoryPropertyItem.h"
#include "tarnAppCore/propertyItems/ChoicesPropertyItem.h"
#include "tarnAppCore/propertyItems/PropertyItemListModel.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settingsPages/HeadItemKeys.h"
#include "tarnAppCore/settingsPages/HeldComponentChoice.h"
#include "tarnAppCore/settingsPages/PrinterSettingsPageModel.h"

namespace tarn::app {

namespace {

QString pageHeadCategory(int position)
{
    return QStringLiteral("Head#%1").arg(position);
}

// The entry's instance id as a printer holding a copy of it carries it.
template <typename T>
std::string heldIdOf(const SettingSet<T>& set, const std::string& name)
{
    const T& source = set.getSettingByName(name);
    return source.instanceId().empty() ? name : source.instanceId();
}

// A colour component from 0 to 1 as 0 to 255; -1 outside that range (or not a number).
int colourByte(float component)
{
    const float scaled = component * 255.0f;
    if (!std::isfinite(scaled) || scaled < 0.0f || scaled > 255.0f)
        return -1;
    return static_cast<int>(scaled);
}

} // namespace

QColor filamentColour(const slicer::Filament<float>& filament)
{
    const int red = colourByte(filament.color.r);
    const int green = colourByte(filament.color.g);
    const int blue = colourByte(filament.color.b);
    if (red < 0 || green < 0 || blue < 0)
        return QColor();
    return QColor(red, green, blue);
}

// Head count --------------------------------------------------------------------------------------------

ChoicesPropertyItem* PrinterSettingsPageModel::createHeadCountSelector(Printer& printer) const
{
    auto* selector = new ChoicesPropertyItem(nullptr, UIComboBoxType::ComboBoxType_TextOnly, false);
    selector->setEnumData(EnumListModel::createEnumDataNumberRange(1, HeadPositions));
    selector->setCategory(QStringLiteral("Printer"));
    selector->setName(QStringLiteral("HeadCount"));
    selector->setViewName(QStringLiteral("Head count"));
    selector->setToolTip(QStringLiteral("Head count"));
    ++mShowing;
    setCurrentHeadCountComboIndex(selector, printer);
    --mShowing;
    return selector;
}

void PrinterSettingsPageModel::setCurrentHeadCountComboIndex(ChoicesPropertyItem* selector,
                                                             const Printer& printer) const
{
    if (selector == nullptr)
        return;
    selector->setValue(QVariant(static_cast<int>(printer.heads.size())));
    selector->setDefaultValue(selector->value());
}

void PrinterSettingsPageModel::onPrinterHeadCountChanged(QVariant value)
{
    if (mShowing > 0)
        return;
    Printer* printer = printerByName(mPrinterName);
    if (printer == nullptr)
        return;
    const int count = value.toInt();
    if (count < 1 || count > HeadPositions)
        return;
    // The head items must not point into a list that is about to change.
    releaseHeadItems();
    if (mHeadCache.empty())
        mHeadCache = printer->heads;
    const std::size_t old = printer->heads.size();
    const auto n = static_cast<std::size_t>(count);
    if (n < old) {
        if (mHeadCache.size() < old)
            mHeadCache.resize(old);
        for (std::size_t i = n; i < old; ++i)
            mHeadCache[i] = printer->heads[i];
    }
    printer->heads.resize(n);
    if (n > old) {
        if (mHeadCache.size() < n) {
            const Head last = mHeadCache.empty() ? Head() : mHeadCache.back();
            mHeadCache.resize(n, last);
        }
        for (std::size_t i = old; i < n; ++i)
            printer->heads[i] = mHeadCache[i];
    }
    setSelectedItem(mPrinterName);
    printerHeadCountChanged(*printer);
}

// Head categories --------------------------------------------------------------------------------------

DynamicArray<PropertyItem*> PrinterSettingsPageModel::createHeadProperties()
{
    mExtruderSelectors.clear();
    mFilamentSelectors.clear();
    if (!mIdleHead)
        mIdleHead = std::make_unique<Head>();
    DynamicArray<PropertyItem*> items;
    const DynamicArray<EnumInternalData> filaments = filamentSelectorOptions();
    for (int position = 1; position <= HeadPositions; ++position) {
        const int headIndex = position - 1;
        ChoicesPropertyItem* extruder = createExtruderSelector(headIndex, false, true);
        connect(extruder, &PropertyItem::valueChanged, this, &PrinterSettingsPageModel::onHeadExtruderComboChanged);
        connect(extruder, &ChoicesPropertyItem::addChoice, this, [this, headIndex] { onAddExtruder(headIndex); });

        auto* filament = new ChoicesPropertyItem(nullptr, UIComboBoxType::ComboBoxType_TextAndColor, true);
        filament->setName(QStringLiteral("Head#%1_actFilament").arg(position));
        filament->setViewName(QStringLiteral("Filament"));
        filament->setToolTip(QStringLiteral("Filament"));
        filament->setDefaultValue(-1);
        filament->setEnumData(filaments);
        connect(filament, &PropertyItem::valueChanged, this, &PrinterSettingsPageModel::onHeadFilamentComboChanged);
        connect(filament, &ChoicesPropertyItem::addChoice, this, [this, headIndex] { onAddFilament(headIndex); });

        DynamicArray<PropertyItem*> position_items{extruder, filament};
        for (PropertyItem* item : createHeadItems(*mIdleHead))
            position_items.push_back(item);
        for (PropertyItem* item : position_items) {
            item->setCategory(pageHeadCategory(position));
            items.push_back(item);
        }
        mExtruderSelectors.push_back(extruder);
        mFilamentSelectors.push_back(filament);
    }
    return items;
}

ChoicesPropertyItem* PrinterSettingsPageModel::createExtruderSelector(int headIndex, bool fromTemplates,
                                                                      bool canAddChoice) const
{
    auto* selector = new ChoicesPropertyItem(nullptr, UIComboBoxType::ComboBoxType_TextOnly, canAddChoice);
    selector->setDefaultValue(-1);
    DynamicArray<EnumInternalData> entries = fromTemplates ? AppSettings::createEnumData(settings().extruderTemplates)
                                                           : settings().createEnumData(AppSettingType::Extruder);
    selector->setEnumData(entries);
    selector->setName(QStringLiteral("Head#%1_actExtruder").arg(headIndex + 1));
    selector->setViewName(QStringLiteral("Extruder"));
    selector->setToolTip(QStringLiteral("Extruder"));
    return selector;
}

void PrinterSettingsPageModel::setCurrentExtruderComboIndex(ChoicesPropertyItem* selector,
                                                            const std::string& extruderName) const
{
    if (selector == nullptr || selector->enumListModel()->rowCount() == 0)
        return;
    selector->setCurrentText(extruderName);
    selector->setDefaultValue(selector->currentIndex());
}

DynamicArray<EnumInternalData> PrinterSettingsPageModel::filamentSelectorOptions() const
{
    DynamicArray<EnumInternalData> entries = settings().createEnumData(AppSettingType::Filament);
    const SettingSet<AppSettings::Filament>& filaments = settings().filaments;
    for (EnumInternalData& entry : entries) {
        const std::string name = entry.viewName.toStdString();
        if (filaments.hasSetting(name))
            entry.color = filamentColour(filaments.getSettingByName(name));
    }
    return entries;
}

DynamicArray<PropertyItem*> PrinterSettingsPageModel::createHeadItems(Head& head) const
{
    DynamicArray<PropertyItem*> items;
    for (const HeadItemKey& key : HeadItemKeys)
        if (PropertyItem* item = dictionary().createPropertyItem(&head, key.key, key.path, false))
            items.push_back(item);
    return items;
}

// Showing the heads ------------------------------------------------------------------------------------

void PrinterSettingsPageModel::bindHeadItems(int position, Head& head)
{
    auto* category = dynamic_cast<CategoryPropertyItem*>(
        propertyItemListModel()->findCategory(pageHeadCategory(position) + QStringLiteral("_category")));
    if (category == nullptr)
        return;
    for (PropertyItem* item : category->items()) {
        bool known = false;
        for (const HeadItemKey& key : HeadItemKeys)
            known = known || item->name() == QLatin1String(key.key);
        auto* target = dynamic_cast<TarnValue<Head>*>(item->valueBinding().target());
        if (!known || target == nullptr)
            continue;
        target->setObject(&head);
        item->updateSourceValue(false);
    }
}

void PrinterSettingsPageModel::releaseHeadItems()
{
    if (!mIdleHead || propertyItemListModel() == nullptr)
        return;
    for (int position = 1; position <= HeadPositions; ++position)
        bindHeadItems(position, *mIdleHead);
}

void PrinterSettingsPageModel::showHeads(Printer* printer)
{
    const std::size_t count = printer != nullptr ? printer->heads.size() : 0;
    for (int position = 1; position <= HeadPositions; ++position) {
        const auto index = static_cast<std::size_t>(position - 1);
        const bool visible = index < count;
        if (auto* category = dynamic_cast<CategoryPropertyItem*>(
                propertyItemListModel()->findCategory(pageHeadCategory(position) + QStringLiteral("_category")))) {
            category->setVisible(visible);
            if (visible && !category->isOpen())
                category->setOpen(true);
        }
        if (!visible) {
            if (mIdleHead)
                bindHeadItems(position, *mIdleHead);
            continue;
        }
        Head& head = printer->heads[index];
        bindHeadItems(position, head);
        ++mShowing;
        if (index < mExtruderSelectors.size())
            setCurrentExtruderComboIndex(mExtruderSelectors[index], head.extruder.instanceId());
        if (index < mFilamentSelectors.size() && mFilamentSelectors[index]->enumListModel()->rowCount() > 0)
            showHeldComponent(*mFilamentSelectors[index], head.filament.instanceId());
        --mShowing;
    }
}

// Head choices -----------------------------------------------------------------------------------------

void PrinterSettingsPageModel::onHeadExtruderComboChanged(QVariant value) const
{
    if (mShowing > 0)
        return;
    if (Printer* printer = printerByName(mPrinterName)) {
        const auto found = std::find(mExtruderSelectors.begin(), mExtruderSelectors.end(), sender());
        if (found != mExtruderSelectors.end()) {
            const EnumInternalData* entry = (*found)->enumListModel()->itemByIndex(value.toInt());
            if (entry != nullptr)
                setHeadExtruder(*printer, static_cast<int>(found - mExtruderSelectors.begin()),
                                entry->viewName.toStdString());
        }
    }
    reevaluatePriorities();
}

void PrinterSettingsPageModel::onHeadFilamentComboChanged(QVariant value) const
{
    if (mShowing > 0)
        return;
    if (Printer* printer = printerByName(mPrinterName)) {
        const auto found = std::find(mFilamentSelectors.begin(), mFilamentSelectors.end(), sender());
        if (found != mFilamentSelectors.end()) {
            const EnumInternalData* entry = (*found)->enumListModel()->itemByIndex(value.toInt());
            if (entry != nullptr)
                setHeadFilament(*printer, static_cast<int>(found - mFilamentSelectors.begin()),
                                entry->viewName.toStdString());
        }
    }
    reevaluatePriorities();
}

template <typename Set, typename Component, typename Store>
void PrinterSettingsPageModel::setHeadComponent(const Set& set, Printer& printer, int headIndex, std::string name,
                                                Component Head::*component, Store store,
                                                const DynamicArray<ChoicesPropertyItem*>& selectors,
                                                Signal<void(const Printer&, const std::string&, int)>& changed) const
{
    if (!set.hasSetting(name)) {
        const DynamicArray<std::string> names = set.settingNames();
        if (names.empty())
            return;
        name = names.front();
    }
    if (headIndex < 0 || static_cast<std::size_t>(headIndex) >= printer.heads.size())
        return;
    Component& held = printer.heads[static_cast<std::size_t>(headIndex)].*component;
    const std::string instanceId = heldIdOf(set, name);
    if (held.instanceId() == instanceId)
        return;
    const std::string stored = storedNameOf(printer);
    if (stored.empty() || !store(stored, headIndex, name)) {
        held = set.getSettingByName(name);
        held.setInstanceId(instanceId);
    }
    if (isShown(printer) && static_cast<std::size_t>(headIndex) < selectors.size()) {
        ++mShowing;
        selectors[static_cast<std::size_t>(headIndex)]->setCurrentText(name);
        --mShowing;
    }
    changed(printer, name, headIndex);
}

void PrinterSettingsPageModel::setHeadExtruder(Printer& printer, int headIndex, const std::string& extruderName) const
{
    setHeadComponent(
        settings().extruders, printer, headIndex, extruderName, &Head::extruder,
        [this](const std::string& stored, int head, const std::string& name) {
            return settings().setPrinterExtruder(stored, head, name);
        },
        mExtruderSelectors, headExtruderChanged);
}

void PrinterSettingsPageModel::setHeadFilament(Printer& printer, int headIndex, const std::string& filamentName) const
{
    setHeadComponent(
        settings().filaments, printer, headIndex, filamentName, &Head::filament,
        [this](const std::string& stored, int head, const std::string& name) {
            return settings().setPrinterFilament(stored, head, name);
        },
        mFilamentSelectors, headFilamentChanged);
}

// Refreshes ---------------------------------------------------------------------------------------------

void PrinterSettingsPageModel::onSettings_extruderSettingSetChanged()
{
    const DynamicArray<EnumInternalData> entries = settings().createEnumData(AppSettingType::Extruder);
    if (entries.empty())
        return;
    Printer* printer = printerByName(mPrinterName);
    ++mShowing;
    for (std::size_t i = 0; i < mExtruderSelectors.size(); ++i) {
        mExtruderSelectors[i]->setEnumData(entries);
        if (printer != nullptr && i < printer->heads.size())
            setCurrentExtruderComboIndex(mExtruderSelectors[i], printer->heads[i].extruder.instanceId());
    }
    --mShowing;
}

void PrinterSettingsPageModel::onSettings_filamentSettingSetChanged()
{
    const DynamicArray<EnumInternalData> entries = filamentSelectorOptions();
    if (entries.empty())
        return;
    Printer* printer = printerByName(mPrinterName);
    ++mShowing;
    for (std::size_t i = 0; i < mFilamentSelectors.size(); ++i) {
        mFilamentSelectors[i]->setEnumData(entries);
        if (printer != nullptr && i < printer->heads.size())
            showHeldComponent(*mFilamentSelectors[i], printer->heads[i].filament.instanceId());
    }
    --mShowing;
}

} // namespace tarn::app
