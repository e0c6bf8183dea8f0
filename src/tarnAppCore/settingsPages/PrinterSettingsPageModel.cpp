#include "tarnAppCore/settingsPages/PrinterSettingsPageModel.h"

#include <set>

#include "core/log.h"
#include "slicer/machine/ComponentTemplates.h"
#include "slicer/machine/PrintingMode.h"
#include "slicer/overrides/SlicerEventConditions.h"
#include "slicer/overrides/SlicerOverrides.h"
#include "slicer/overrides/SlicerParamsOverride.h"
#include "tarnAppCore/dictionary/SlicerParameterDictionary.h"
#include "tarnAppCore/overridesEditor/OverridesListModel.h"
#include "tarnAppCore/propertyItems/ChoicesPropertyItem.h"
#include "tarnAppCore/propertyItems/EditableTextPropertyItem.h"
#include "tarnAppCore/propertyItems/PropertyItemListModel.h"
#include "tarnAppCore/propertyItems/TextPropertyItem.h"
#include "tarnAppCore/settings/AppSettings.h"

namespace tarn::app {

namespace {

constexpr const char* PrinterFieldKeys[] = {
    "productName", "manufacturer", "productUrl", "authorUrl", "description", "EAN", "warnings", "modelColor",
    "buildVolume.size", "buildVolume.offset", "bedOffset", "bedCalibrationOffset", "jerk", "xyMaxSpeed",
    "zMaxSpeed", "eMaxSpeed", "xyDrawSpeed", "xyAcceleration", "zAcceleration", "eAcceleration", "xyStep", "zStep",
    "eStep", "xyMicroStep", "zMicroStep", "eMicroStep", "optimalXYangle", "heatedChamberPresent",
    "heatedChamberTemperatureRange",
};

const QString ParametersCategory = QStringLiteral("Parameters");
const char* const PageNoModesText = "No modes";

// The mode names that the printing-mode conditions of the override name, in visiting order.
DynamicArray<std::string> modeNamesOf(const slicer::EventCondition* condition)
{
    DynamicArray<std::string> names;
    slicer::CompositeEventCondition::for_each<slicer::PrintingModeEventCondition>(
        condition, [&names](const slicer::PrintingModeEventCondition* mode) { names.push_back(mode->printingMode); });
    return names;
}

} // namespace

PrinterSettingsPageModel::PrinterSettingsPageModel(SettingsPageHost host, AppSettings& settings,
                                                   SlicerParameterDictionary& dictionary)
    : SettingsPageModel(std::move(host), settings, dictionary, AppSettingType::Printer, true, true, true)
{
    connect(this, &PrinterSettingsPageModel::addPrinterQueued, this, &PrinterSettingsPageModel::onAddPrinterQueued,
            Qt::QueuedConnection);
    connect(this, &PrinterSettingsPageModel::addBedQueued, this, &PrinterSettingsPageModel::onAddBedQueued,
            Qt::QueuedConnection);
    connect(this, &PrinterSettingsPageModel::addExtruderQueued, this,
            &PrinterSettingsPageModel::onAddExtruderQueued, Qt::QueuedConnection);
    connect(this, &PrinterSettingsPageModel::addFilamentQueued, this,
            &PrinterSettingsPageModel::onAddFilamentQueued, Qt::QueuedConnection);
}

PrinterSettingsPageModel::~PrinterSettingsPageModel()
{
    disconnect(this, &PrinterSettingsPageModel::addPrinterQueued, this, nullptr);
    disconnect(this, &PrinterSettingsPageModel::addBedQueued, this, nullptr);
    disconnect(this, &PrinterSettingsPageModel::addExtruderQueued, this, nullptr);
    disconnect(this, &PrinterSettingsPageModel::addFilamentQueued, this, nullptr);
    disconnect(mModesSync);
    // The items stay with the list model, which the base deletes; none of them may call back here.
    for (ChoicesPropertyItem* selector : {mPrintingModeSelector, mBedSelector, mHeadCountSelector})
        if (selector != nullptr)
            disconnect(selector, nullptr, this, nullptr);
    for (ChoicesPropertyItem* selector : mExtruderSelectors)
        disconnect(selector, nullptr, this, nullptr);
    for (ChoicesPropertyItem* selector : mFilamentSelectors)
        disconnect(selector, nullptr, this, nullptr);
    mPrintingModeSelector = mBedSelector = mHeadCountSelector = nullptr;
    mExtruderSelectors.clear();
    mFilamentSelectors.clear();
    mHeadCache.clear();
    // The head items outlive this member only inside the base's destructor, which reads none.
    releaseHeadItems();
}

PrinterSettingsPageModel::Printer* PrinterSettingsPageModel::printerByName(const std::string& name) const
{
    if (name.empty() || !settings().printers.hasSetting(name))
        return nullptr;
    return &settings().printers.getSettingByName(name);
}

bool PrinterSettingsPageModel::isShown(const Printer& printer) const
{
    return printerByName(mPrinterName) == &printer;
}

std::string PrinterSettingsPageModel::storedNameOf(const Printer& printer) const
{
    for (const auto& [name, entry] : settings().printers.container())
        if (&entry.setting == &printer)
            return name;
    return {};
}

void PrinterSettingsPageModel::reevaluatePriorities() const
{
    if (OverridesListModel* overrides = overridesListModel())
        overrides->evaluateOverridePriorities();
}

// Building ------------------------------------------------------------------------------------------------

DynamicArray<PropertyItem*> PrinterSettingsPageModel::createProperties(const std::string& name,
                                                                       const DynamicArray<std::string>&)
{
    Printer* printer = printerByName(name);
    if (printer == nullptr) {
        mPrinterName.clear();
        return {};
    }
    mPrinterName = name;
    DynamicArray<PropertyItem*> items = createPrinterProperties(*printer);

    mPrintingModeSelector = createPrintingModeSelector(*printer);
    items.push_back(mPrintingModeSelector);
    connect(mPrintingModeSelector, &PropertyItem::valueChanged, this,
            &PrinterSettingsPageModel::onPrintingModeComboValueChanged);

    mBedSelector = createBedSelector(*printer, true);
    ++mShowing;
    setCurrentBedComboIndex(mBedSelector, printer->bed.instanceId());
    --mShowing;
    connect(mBedSelector, &ChoicesPropertyItem::addChoice, this, &PrinterSettingsPageModel::onAddBed);
    items.push_back(mBedSelector);
    connect(mBedSelector, &PropertyItem::valueChanged, this, &PrinterSettingsPageModel::onBedComboValueChanged);

    mHeadCountSelector = createHeadCountSelector(*printer);
    items.push_back(mHeadCountSelector);
    connect(mHeadCountSelector, &PropertyItem::valueChanged, this,
            &PrinterSettingsPageModel::onPrinterHeadCountChanged);

    for (PropertyItem* item : createHeadProperties())
        items.push_back(item);
    return items;
}

DynamicArray<PropertyItem*> PrinterSettingsPageModel::createPrinterProperties(Printer& printer) const
{
    DynamicArray<PropertyItem*> items;
    for (const char* key : PrinterFieldKeys) {
        PropertyItem* item = dictionary().createPropertyItem(&printer, key, std::string(), false);
        if (item == nullptr)
            continue;
        item->setCategory(ParametersCategory);
        items.push_back(item);
    }
    return items;
}

ChoicesPropertyItem* PrinterSettingsPageModel::createPrintingModeSelector(Printer& printer) const
{
    auto* selector = new ChoicesPropertyItem(nullptr, UIComboBoxType::ComboBoxType_TextOnly, false);
    selector->setName(QStringLiteral("ActivePrintingMode"));
    selector->setViewName(QStringLiteral("Printing mode"));
    selector->setToolTip(QStringLiteral("Select printing mode"));
    selector->setDefaultValue(0);
    ++mShowing;
    updatePrintingModeOptions(selector, printer);
    --mShowing;
    selector->setCategory(ParametersCategory);
    return selector;
}

void PrinterSettingsPageModel::updatePrintingModeOptions(ChoicesPropertyItem* selector, Printer& printer) const
{
    if (selector == nullptr)
        return;
    DynamicArray<std::string> texts;
    for (const slicer::PrintingMode<float>* mode : printer.modes.items)
        if (mode != nullptr)
            texts.push_back(mode->name());
    const bool hasModes = !texts.empty();
    selector->setEnabled(hasModes);
    if (!hasModes)
        texts.push_back(PageNoModesText);
    selector->setEnumStrings(texts);
    if (!hasModes) {
        selector->setCurrentIndex(0);
        selector->setDefaultValue(0);
        return;
    }
    // A stored name that names no mode selects the first one without writing it back.
    const bool known = printer.actPrintingMode() != nullptr;
    selector->setCurrentText(known ? printer.actMode : texts.front());
    selector->setDefaultValue(selector->value());
}

ChoicesPropertyItem* PrinterSettingsPageModel::createBedSelector(Printer&, bool canAddChoice) const
{
    auto* selector = new ChoicesPropertyItem(nullptr, UIComboBoxType::ComboBoxType_TextOnly, canAddChoice);
    selector->setName(QStringLiteral("ActBed"));
    selector->setViewName(QStringLiteral("Bed"));
    selector->setToolTip(QStringLiteral("Bed"));
    selector->setDefaultValue(-1);
    selector->setEnumData(settings().createEnumData(AppSettingType::Bed));
    selector->setCategory(ParametersCategory);
    return selector;
}

void PrinterSettingsPageModel::setCurrentBedComboIndex(ChoicesPropertyItem* selector, const std::string& bedName) const
{
    if (selector == nullptr || selector->enumListModel()->rowCount() == 0)
        return;
    selector->setCurrentText(bedName);
    if (selector->defaultValue().toInt() == -1)
        selector->setDefaultValue(selector->currentIndex());
}

// Showing a printer ---------------------------------------------------------------------------------------

void PrinterSettingsPageModel::updateBindings(const std::string& name)
{
    Printer* printer = printerByName(name);
    if (printer == nullptr)
        return;
    // Items built while the set was empty come now, once the set holds a printer.
    if (boundSettingName().empty() && mPrintingModeSelector == nullptr) {
        DynamicArray<PropertyItem*> items = createProperties(name, excludedNames());
        postEditCreatedProperties(items);
        setItems(std::move(items), name);
    }
    bindPrinterItems(printer);
    setBoundSettingName(name);
}

void PrinterSettingsPageModel::unbindItems()
{
    releaseHeadItems();
    bindPrinterItems(nullptr);
}

void PrinterSettingsPageModel::bindPrinterItems(Printer* printer)
{
    for (PropertyItem* item : propertyItemListModel()->flattenedPropertyItems()) {
        auto* target = dynamic_cast<TarnValue<Printer>*>(item->valueBinding().target());
        if (target == nullptr)
            continue;
        target->setObject(printer);
        if (printer == nullptr)
            continue;
        if (item->type() == PropertyItemType::Text && qobject_cast<EditableTextPropertyItem*>(item) == nullptr)
            static_cast<TextPropertyItem*>(item)->updateSourceFormatted();
        else
            item->updateSourceValue(false);
    }
}

void PrinterSettingsPageModel::updateProperties(const std::string& name)
{
    disconnect(mModesSync);
    SettingsPageModel::updateProperties(name);
    Printer* printer = printerByName(name);
    if (printer == nullptr)
        return;
    if (OverridesListModel* overrides = overridesListModel())
        mModesSync = connect(overrides, &OverridesListModel::overrideChanged, this,
                             &PrinterSettingsPageModel::synchronizePrintingModes);
    mUsedModeNames = usedModeNames();
    mPrinterName = name;
    ++mShowing;
    updatePrintingModeOptions(mPrintingModeSelector, *printer);
    // A stored name that names no mode stays: only the user's choice changes it.
    if (printer->actPrintingMode() != nullptr)
        setActivePrintingMode(*printer, printer->actMode);
    setCurrentBedComboIndex(mBedSelector, printer->bed.instanceId());
    setCurrentHeadCountComboIndex(mHeadCountSelector, *printer);
    --mShowing;
    showHeads(printer);
}

void PrinterSettingsPageModel::onActiveSettingChanged(const std::string& name)
{
    mHeadCache.clear();
    if (Printer* printer = printerByName(name))
        activePrinterChanged(*printer);
}

bool PrinterSettingsPageModel::resetFromTemplate(const std::string& name, std::string& id)
{
    Printer* printer = printerByName(name);
    if (printer == nullptr)
        return false;
    id = printer->id();
    if (AppSettings::isWizardCreatedId(id))
        return false;
    SettingSet<AppSettings::PrinterTemplate>::Entry entry;
    if (!settings().printerTemplates.getSettingEntryFromTemplateById(id, printer->manufacturer(),
                                                                     printer->productName(), entry))
        return false;
    // The template's printer replaces the heads: nothing may point into them any more.
    releaseHeadItems();
    bindPrinterItems(nullptr);
    const std::string instanceId = printer->instanceId();
    *printer = static_cast<const Printer&>(entry.setting);
    printer->setInstanceId(instanceId);
    settings().updatePrinter(*printer);
    mHeadCache.clear();
    settings().settingsAdded(AppSettingType::Printer, DynamicArray<std::string>{name});
    if (name == mPrinterName)
        updateProperties(name);
    return true;
}

// Store notices -------------------------------------------------------------------------------------------

void PrinterSettingsPageModel::onSettings_settingsAdded(AppSettingType type, const DynamicArray<std::string>& names)
{
    switch (type) {
    case AppSettingType::Printer:
        SettingsPageModel::onSettings_settingsAdded(type, names);
        if (mPrinterName.empty() && !names.empty())
            setSelectedItem(names.front());
        break;
    case AppSettingType::Extruder: onSettings_extruderSettingSetChanged(); break;
    case AppSettingType::Bed: onSettings_bedSettingSetChanged(); break;
    case AppSettingType::Filament: onSettings_filamentSettingSetChanged(); break;
    default: break;
    }
}

void PrinterSettingsPageModel::onSettings_settingRemoved(AppSettingType type, const std::string& name)
{
    switch (type) {
    case AppSettingType::Printer:
        // The printer is gone already: its heads too.
        if (name == mPrinterName) {
            releaseHeadItems();
            mPrinterName.clear();
        }
        SettingsPageModel::onSettings_settingRemoved(type, name);
        break;
    case AppSettingType::Extruder: onSettings_extruderSettingSetChanged(); break;
    case AppSettingType::Bed: onSettings_bedSettingSetChanged(); break;
    case AppSettingType::Filament: onSettings_filamentSettingSetChanged(); break;
    default: break;
    }
}

void PrinterSettingsPageModel::onSettings_settingRenamed(AppSettingType type, const std::string& oldName,
                                                         const std::string& newName)
{
    switch (type) {
    case AppSettingType::Printer:
        if (oldName == mPrinterName)
            mPrinterName = newName;
        SettingsPageModel::onSettings_settingRenamed(type, oldName, newName);
        break;
    case AppSettingType::Extruder: onSettings_extruderSettingSetChanged(); break;
    case AppSettingType::Bed: onSettings_bedSettingSetChanged(); break;
    case AppSettingType::Filament: onSettings_filamentSettingSetChanged(); break;
    default: break;
    }
}

void PrinterSettingsPageModel::onSettings_actSettingChanged(AppSettingType type, const std::string& name)
{
    switch (type) {
    case AppSettingType::Printer: SettingsPageModel::onSettings_actSettingChanged(type, name); break;
    case AppSettingType::Extruder: onSettings_extruderSettingSetChanged(); break;
    case AppSettingType::Bed: onSettings_bedSettingSetChanged(); break;
    case AppSettingType::Filament: onSettings_filamentSettingSetChanged(); break;
    default: break;
    }
}

void PrinterSettingsPageModel::onSettings_bedSettingSetChanged()
{
    if (mBedSelector == nullptr)
        return;
    const DynamicArray<EnumInternalData> entries = settings().createEnumData(AppSettingType::Bed);
    if (entries.empty())
        return;
    ++mShowing;
    mBedSelector->setEnumData(entries);
    mBedSelector->setDefaultValue(mBedSelector->currentIndex());
    if (Printer* printer = printerByName(mPrinterName))
        mBedSelector->setCurrentText(printer->bed.instanceId());
    --mShowing;
}

// Printing mode -------------------------------------------------------------------------------------------

void PrinterSettingsPageModel::setActivePrintingMode(Printer& printer, const std::string& modeName) const
{
    printer.actMode = modeName == PageNoModesText ? std::string() : modeName;
    if (isShown(printer) && mPrintingModeSelector != nullptr) {
        ++mShowing;
        mPrintingModeSelector->setCurrentText(modeName.empty() ? std::string(PageNoModesText) : modeName);
        --mShowing;
    }
    activePrintingModeChanged(printer, modeName);
}

void PrinterSettingsPageModel::onPrintingModeComboValueChanged(QVariant) const
{
    if (mShowing > 0)
        return;
    if (Printer* printer = printerByName(mPrinterName))
        setActivePrintingMode(*printer, mPrintingModeSelector->currentText().toStdString());
    reevaluatePriorities();
}

void PrinterSettingsPageModel::synchronizePrintingModes(slicer::SlicerParamsOverride* changed)
{
    Printer* printer = printerByName(mPrinterName);
    if (printer == nullptr)
        return;
    std::string changedName;
    if (changed != nullptr)
        for (const std::string& name : modeNamesOf(changed->condition()))
            changedName = name;
    const std::set<std::string> used = usedModeNames();
    std::set<std::string> present;
    for (const slicer::PrintingMode<float>* mode : printer->modes.items)
        if (mode != nullptr)
            present.insert(mode->name());
    DynamicArray<std::string> added;
    for (const std::string& name : used)
        if (present.count(name) == 0)
            added.push_back(name);
    // A mode goes only with the last override that named it: the names the change took away. The
    // modes no override ever named (those that came with the printer) stay.
    DynamicArray<std::string> removed;
    for (const std::string& name : mUsedModeNames)
        if (used.count(name) == 0 && present.count(name) != 0)
            removed.push_back(name);
    mUsedModeNames = used;

    if (added.size() == 1 && added.front() == changedName && removed.empty()) {
        printer->modes.add(new slicer::PrintingMode<float>(changedName));
    } else if (added.size() == 1 && added.front() == changedName && removed.size() == 1) {
        const auto found = printer->modes.find(removed.front());
        if (found != printer->modes.items.end() && *found != nullptr)
            (*found)->setName(changedName);
        if (printer->actMode == removed.front())
            printer->actMode = changedName;
    } else if (added.empty() && removed.empty()) {
        return;
    } else if (added.empty()) {
        for (const std::string& name : removed) {
            const auto found = printer->modes.find(name);
            if (found != printer->modes.items.end())
                printer->modes.remove(found);
        }
    }
    updatePrintingModeOptions(mPrintingModeSelector, *printer);
    if (printer->actPrintingMode() != nullptr) {
        activePrintingModeChanged(*printer, printer->actMode);
    } else {
        const slicer::PrintingMode<float>* first = printer->modes.items.empty() ? nullptr : printer->modes.items.front();
        setActivePrintingMode(*printer, first != nullptr ? first->name() : std::string());
    }
}

std::set<std::string> PrinterSettingsPageModel::usedModeNames() const
{
    std::set<std::string> used;
    if (OverridesListModel* overrides = overridesListModel(); overrides != nullptr && overrides->overrides() != nullptr)
        for (const slicer::SlicerParamsOverride& entry : *overrides->overrides())
            for (const std::string& name : modeNamesOf(entry.condition()))
                used.insert(name);
    return used;
}

// Bed -----------------------------------------------------------------------------------------------------

void PrinterSettingsPageModel::setActiveBed(Printer& printer, const std::string& bedName) const
{
    const SettingSet<AppSettings::Bed>& beds = settings().beds;
    std::string name = bedName;
    if (!beds.hasSetting(name)) {
        const DynamicArray<std::string> names = beds.settingNames();
        if (names.empty())
            return;
        name = names.front();
    }
    const AppSettings::Bed& source = beds.getSettingByName(name);
    const std::string instanceId = source.instanceId().empty() ? name : source.instanceId();
    if (printer.bed.instanceId() == instanceId)
        return;
    const std::string stored = storedNameOf(printer);
    if (stored.empty() || !settings().setPrinterBed(stored, name)) {
        printer.bed = source;
        printer.bed.setInstanceId(instanceId);
    }
    if (isShown(printer) && mBedSelector != nullptr) {
        ++mShowing;
        mBedSelector->setCurrentText(name);
        --mShowing;
    }
    printerBedChanged(printer, name);
}

void PrinterSettingsPageModel::onBedComboValueChanged(QVariant) const
{
    if (mShowing > 0)
        return;
    if (Printer* printer = printerByName(mPrinterName))
        setActiveBed(*printer, mBedSelector->currentText().toStdString());
    reevaluatePriorities();
}

// Adding --------------------------------------------------------------------------------------------------

void PrinterSettingsPageModel::onAddPrinter()
{
    Q_EMIT addPrinterQueued();
}

void PrinterSettingsPageModel::onAddBed()
{
    Q_EMIT addBedQueued();
}

void PrinterSettingsPageModel::onAddExtruder(int headIndex)
{
    Q_EMIT addExtruderQueued(headIndex);
}

void PrinterSettingsPageModel::onAddFilament(int headIndex)
{
    Q_EMIT addFilamentQueued(headIndex);
}

void PrinterSettingsPageModel::runAddWizard(AppSettingType type,
                                            const std::function<void(Printer&, const std::string&)>& after)
{
    if (!mAddSettingWizard) {
        log::info("No add-setting wizard for {} settings is connected", AppSettings::settingTypeName(type));
        return;
    }
    const std::string before = settings().actSetting(type);
    mAddSettingWizard(type);
    const std::string now = settings().actSetting(type);
    if (!after || now == before || !settings().printers.hasActSetting())
        return;
    after(settings().printers.getActSetting(), now);
}

void PrinterSettingsPageModel::onAddPrinterQueued()
{
    runAddWizard(AppSettingType::Printer, nullptr);
}

void PrinterSettingsPageModel::onAddBedQueued()
{
    runAddWizard(AppSettingType::Bed, [this](Printer& printer, const std::string& name) { setActiveBed(printer, name); });
}

void PrinterSettingsPageModel::onAddExtruderQueued(int headIndex)
{
    runAddWizard(AppSettingType::Extruder, [this, headIndex](Printer& printer, const std::string& name) {
        setHeadExtruder(printer, headIndex, name);
    });
}

void PrinterSettingsPageModel::onAddFilamentQueued(int headIndex)
{
    runAddWizard(AppSettingType::Filament, [this, headIndex](Printer& printer, const std::string& name) {
        setHeadFilament(printer, headIndex, name);
    });
}

} // namespace tarn::app
