// The bed page and the head pages of the printer wizard.
#include <algorithm>

#include "core/log.h"
#include "slicer/machine/ComponentTemplates.h"
#include "tarnAppCore/dictionary/SlicerParameterDictionary.h"
#include "tarnAppCore/propertyItems/ChoicesPropertyItem.h"
#include "tarnAppCore/propertyItems/EnumListModel.h"
#include "tarnAppCore/propertyItems/PropertyItemListModel.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settingsPages/ComponentSettingsPage.h"
#include "tarnAppCore/settingsPages/HeadItemKeys.h"
#include "tarnAppCore/settingsPages/NewSettingPageModelBase.h"
#include "tarnAppCore/settingsPages/PrinterSettingsPageModel.h"
#include "tarnAppCore/settingsPages/PrinterWizardPages.h"
#include "tarnAppCore/settingsPages/SettingsDataObject.h"
#include "tarnAppCore/settingsPages/SettingsWizard.h"

namespace tarn::app {

namespace {

using Bed = slicer::Bed<float>;
using Extruder = slicer::Extruder<float>;
using Head = slicer::Head<float>;

// Names handed to the bed settings page as exclusions when the bed items are built, so the wizard
// makes no items for them.
const DynamicArray<std::string> WizardBedExcluded{"overrides", "modelMeshPath", "modelOffset", "texturePath",
                                                  "productImage", "form", "standByTemperature",
                                                  "compatibileMaterialList"};
const DynamicArray<std::string> WizardExtruderExcluded{"overrides", "modelMeshPath", "modelOffset", "texturePath",
                                                       "productImage", "transmissionNominator",
                                                       "transmissionDenominator", "compatibleMaterialList"};

// "Generic" when the templates hold it, else the first visible template of the maker's own.
template <typename T>
std::string defaultTemplateName(const SettingSet<T>& templates)
{
    // The function-local static is built on the first call. The result is returned by value, so it
    // stays valid when the template set changes later.
    static const std::string generic = "Generic";
    return templates.hasSetting(generic) ? generic : templates.firstVisibleTarnSettingName();
}

// Points every item bound into a T at the object.
template <typename T>
void pointItemsAt(const DynamicArray<PropertyItem*>& items, T* object)
{
    // The cast filters by the bound type, so a mixed list can be passed: an item whose target is
    // null or wraps another type keeps its present binding. Only the pointer is stored in the
    // target, so the object must outlive the binding or be replaced by another call.
    for (PropertyItem* item : items)
        if (auto* target = dynamic_cast<TarnValue<T>*>(item->valueBinding().target()))
            target->setObject(object);
}

// The printer page of the wizard and its printer; logs what is missing.
PrinterWizardPage2Model* printerPageOf(const EditingWizardPageModel& page, const char* notFound)
{
    // Page 1 is only checked for presence here; the activate() methods ask it for the template
    // choice afterwards. The printer itself comes from page 2, so either page missing yields null
    // and the caller stops.
    if (page.templatePage(WizardPageType_PrinterWizardPage1) == nullptr) {
        log::error("Assertion failed [page1] : {}'PrinterWizardPage1'", notFound);
        return nullptr;
    }
    auto* printerPage = page.findPage<PrinterWizardPage2Model>(WizardPageType_PrinterWizardPage2);
    if (printerPage == nullptr) {
        log::error("Assertion failed [page2] : {}'PrinterWizardPage2'", notFound);
        return nullptr;
    }
    return printerPage;
}

// The pages edit a setting that does not exist yet: there is no default to go back to.
void keepItemsWithoutReset(const DynamicArray<PropertyItem*>& items)
{
    for (PropertyItem* item : items)
        SettingsPageModel::keepWithoutReset(*item);
}

// A null item is accepted, so the result of a lookup by name can be passed in directly.
void setProductName(PropertyItem* item, const QString& name)
{
    if (item != nullptr)
        item->setValue(name);
}

} // namespace

// Bed page ------------------------------------------------------------------------------------------

PrinterWizardBedPageModel::PrinterWizardBedPageModel(QObject& parent, SettingsWizard& wizard, AppSettings& settings)
    : EditingWizardPageModel(&parent, wizard, settings, AppSettingType::Printer, WizardPageType_PrinterWizardBedPage),
      mIdleBed(std::make_unique<Bed>())
{
    propertyItemListModel()->setId("PrinterWizardPage3");
    setPropertyItemListTitle(QStringLiteral("Bed properties"));
    // The bed items need an object to refer to before there is an edited printer. This placeholder
    // starts as a copy of the active bed template, or stays default-constructed when the active
    // name is not in the set.
    if (settings.bedTemplates.hasSetting(settings.bedTemplates.getActSettingName()))
        *mIdleBed = settings.bedTemplates.getActSetting();

    DynamicArray<PropertyItem*> items;
    mBedCombo = new ChoicesPropertyItem(nullptr, UIComboBoxType::ComboBoxType_TextOnly, false);
    mBedCombo->setName(QStringLiteral("BedCombo"));
    mBedCombo->setViewName(QStringLiteral("Bed"));
    mBedCombo->setToolTip(QStringLiteral("Bed"));
    mBedCombo->setCategory(QStringLiteral("Bed template"));
    mBedCombo->setEnumData(AppSettings::createEnumData(settings.bedTemplates));
    mBedCombo->setCurrentIndex(-1);
    // Connected after the index was set to -1, so filling the combo does not run the slot during
    // construction.
    connect(mBedCombo, &PropertyItem::valueChanged, this, &PrinterWizardBedPageModel::onBedComboValueChanged);
    items.push_back(mBedCombo);
    // These items are bound to the placeholder bed, and activate() later points them at the
    // printer's bed. Without the bed settings page the list holds just the combo.
    if (auto* bedPage = dynamic_cast<SettingsPage<Bed>*>(wizard.settingsPage(AppSettingType::Bed)))
        for (PropertyItem* item : bedPage->createProperties(*mIdleBed, WizardBedExcluded))
            items.push_back(item);
    else
        log::error("Assertion failed [bedPage] : The bed settings page is missing");
    // Must come before the list is used further: it takes items out of the list, and only the
    // remaining ones may be marked and handed to the list model.
    SettingsPageModel::postEdit_removeComponentProperties(items);
    keepItemsWithoutReset(items);
    propertyItemListModel()->createItems(items, false, false);
    Q_EMIT propertyItemListModelChanged();
}

PrinterWizardBedPageModel::~PrinterWizardBedPageModel()
{
    // The combo is silenced first, so that destroying the items cannot call a slot of a page being
    // torn down. The items are destroyed in the body because mIdleBed, which they may still refer
    // to, is a member and lives until the body has ended.
    disconnect(mBedCombo, nullptr, this, nullptr);
    propertyItemListModel()->destroyItems();
}

void PrinterWizardBedPageModel::bindItems(Bed* bed)
{
    pointItemsAt<Bed>(propertyItemListModel()->flattenedPropertyItems(), bed);
}

void PrinterWizardBedPageModel::activate()
{
    PrinterWizardPage2Model* printerPage = printerPageOf(*this, "Page not found: ");
    if (printerPage == nullptr)
        return;
    // Stored before the template choice is examined, because the combo slot copies into this
    // printer and does nothing while the pointer is null.
    mEditedPrinterPtr = printerPage->editedPrinter();
    if (mEditedPrinterPtr == nullptr) {
        log::error("Assertion failed [mEditedPrinterPtr] : No edited printer");
        return;
    }
    const TemplateChoice choice = takeTemplateChoice(WizardPageType_PrinterWizardPage1, "PrinterWizardPage1");
    if (choice == TemplateChoice::None)
        return;
    // Only a changed choice rebinds the items and selects the default bed. Coming back to the page
    // with the choice unchanged keeps the binding and the bed picked earlier, and just reloads the
    // shown values.
    const bool changed = choice == TemplateChoice::Changed;
    if (changed) {
        // Binding precedes the combo choice: the slot copies the template into the printer's bed
        // and then reloads the items, which must already read from that bed.
        bindItems(&mEditedPrinterPtr->bed);
        // The choice is made again, so that the bed shown is the bed the printer holds.
        mBedCombo->setCurrentIndex(-1);
        if (auto* printerSettings = dynamic_cast<PrinterSettingsPageModel*>(wizard().settingsPage(AppSettingType::Printer)))
            printerSettings->setCurrentBedComboIndex(mBedCombo, defaultTemplateName(appSettings().bedTemplates));
        else
            mBedCombo->setCurrentText(defaultTemplateName(appSettings().bedTemplates));
    }
    // Has to follow the combo choice, since copying a template replaces the whole bed, and the
    // product name set in here would be overwritten.
    updateProperties(changed);
}

void PrinterWizardBedPageModel::onBedComboValueChanged(QVariant)
{
    if (mEditedPrinterPtr == nullptr)
        return;
    const std::string name = mBedCombo->currentText().toStdString();
    // Only the Bed part of the stored setting is copied. Assigning into the existing member keeps
    // its address, so the items bound to it stay valid. A name not in the templates leaves the bed
    // as it was.
    if (appSettings().bedTemplates.hasSetting(name))
        mEditedPrinterPtr->bed = static_cast<const Bed&>(appSettings().bedTemplates.getSettingByName(name));
    propertyItemListModel()->updateSourceValues();
}

void PrinterWizardBedPageModel::updateProperties(bool)
{
    propertyItemListModel()->updateSourceValues();
    // The name is derived after the reload, so it replaces the one that came with the template: a
    // printer page product name of "X" gives "X Bed".
    if (auto* printerPage = findPage<PrinterWizardPage2Model>(WizardPageType_PrinterWizardPage2))
        setProductName(getProperty(QStringLiteral("productName")), printerPage->productName() + QStringLiteral(" Bed"));
}

// Head page -----------------------------------------------------------------------------------------

PrinterWizardHeadPageModel::PrinterWizardHeadPageModel(QObject& parent, SettingsWizard& wizard, AppSettings& settings,
                                                       int headIndex)
    : EditingWizardPageModel(&parent, wizard, settings, AppSettingType::Printer, WizardPageType_PrinterWizardHeadPage),
      mHeadIndex(headIndex), mIdleHead(std::make_unique<Head>())
{
    propertyItemListModel()->setId("PrinterWizardHeadPage");
    // Only the extruder of the placeholder head comes from a template; its other fields keep their
    // default-constructed values.
    if (settings.extruderTemplates.hasSetting(settings.extruderTemplates.getActSettingName()))
        mIdleHead->extruder = settings.extruderTemplates.getActSetting();

    DynamicArray<PropertyItem*> items;
    // Keys for which the dictionary creates no item are skipped. The created ones are also kept in
    // mHeadItems, because they are bound to the Head while the extruder items are bound to its
    // extruder, and bindTo() must treat the two groups apart.
    for (const HeadItemKey& key : HeadItemKeys)
        if (PropertyItem* item = wizard.dictionary().createPropertyItem(mIdleHead.get(), key.key, key.path, false)) {
            item->setCategory(QStringLiteral("Parameters"));
            mHeadItems.push_back(item);
            items.push_back(item);
        }
    auto* printerSettings = dynamic_cast<PrinterSettingsPageModel*>(wizard.settingsPage(AppSettingType::Printer));
    if (printerSettings != nullptr)
        mExtruderSelector = printerSettings->createExtruderSelector(mHeadIndex, true, false);
    else {
        log::error("Assertion failed [printerPage] : The printer settings page is missing");
        mExtruderSelector = new ChoicesPropertyItem(nullptr, UIComboBoxType::ComboBoxType_TextOnly, false);
        mExtruderSelector->setEnumData(AppSettings::createEnumData(settings.extruderTemplates));
    }
    mExtruderSelector->setViewName(QStringLiteral("Extruder template"));
    mExtruderSelector->setToolTip(QStringLiteral("Extruder template"));
    mExtruderSelector->setCategory(QStringLiteral("Extruder"));
    mExtruderSelector->setCurrentIndex(-1);
    connect(mExtruderSelector, &PropertyItem::valueChanged, this,
            &PrinterWizardHeadPageModel::onHeadExtruderComboChanged);
    items.push_back(mExtruderSelector);
    if (auto* extruderPage = dynamic_cast<SettingsPage<Extruder>*>(wizard.settingsPage(AppSettingType::Extruder))) {
        for (PropertyItem* item : extruderPage->createProperties(mIdleHead->extruder, WizardExtruderExcluded)) {
            item->setCategory(QStringLiteral("Extruder"));
            items.push_back(item);
        }
    } else {
        log::error("Assertion failed [extruderPage] : The extruder settings page is missing");
    }
    SettingsPageModel::postEdit_removeComponentProperties(items);
    // Sorts out the extruder items by exclusion: what is left in the list and is neither the
    // selector nor a head item. Entries of mHeadItems already removed from the list are only
    // compared as pointers here, not dereferenced.
    for (PropertyItem* item : items)
        if (item != mExtruderSelector && std::find(mHeadItems.begin(), mHeadItems.end(), item) == mHeadItems.end())
            mExtruderItems.push_back(item);
    // The head items of vector components went with the list.
    DynamicArray<PropertyItem*> kept;
    // For example, if four head items were created and one was removed from the list, three remain
    // in mHeadItems. Keeping the fourth would make bindTo() touch an item the page no longer
    // shows.
    for (PropertyItem* item : mHeadItems)
        if (std::find(items.begin(), items.end(), item) != items.end())
            kept.push_back(item);
    mHeadItems = std::move(kept);
    keepItemsWithoutReset(items);
    propertyItemListModel()->createItems(items, false, false);
    Q_EMIT propertyItemListModelChanged();
}

PrinterWizardHeadPageModel::~PrinterWizardHeadPageModel()
{
    disconnect(mExtruderSelector, nullptr, this, nullptr);
    propertyItemListModel()->destroyItems();
}

// Points the items at this page's head, or at the placeholder when the printer is null or has no
// such head. With two heads, index 1 gets the printer's second head, while index 2 gets the
// placeholder and clears mEditedPrinterPtr, which stops the selector slot from writing. The items
// hold a pointer into heads, so they must be bound again before that head goes away.
void PrinterWizardHeadPageModel::bindTo(slicer::FdmPrinter<float>* printer)
{
    const bool held = printer != nullptr && mHeadIndex >= 0 && std::size_t(mHeadIndex) < printer->heads.size();
    Head* head = held ? &printer->heads[std::size_t(mHeadIndex)] : mIdleHead.get();
    pointItemsAt<Head>(mHeadItems, head);
    pointItemsAt<Extruder>(mExtruderItems, &head->extruder);
    if (!held)
        mEditedPrinterPtr = nullptr;
}

void PrinterWizardHeadPageModel::activate()
{
    PrinterWizardPage2Model* printerPage = printerPageOf(*this, "Page not found: ");
    if (printerPage == nullptr)
        return;
    mEditedPrinterPtr = printerPage->editedPrinter();
    if (mEditedPrinterPtr == nullptr) {
        log::error("Assertion failed [mEditedPrinterPtr] : No edited printer");
        return;
    }
    const TemplateChoice choice = takeTemplateChoice(WizardPageType_PrinterWizardPage1, "PrinterWizardPage1");
    if (choice == TemplateChoice::None)
        return;
    const bool changed = choice == TemplateChoice::Changed;
    // The index counts from zero and the title from one: index 0 shows "Head#1 properties".
    setPropertyItemListTitle(QStringLiteral("Head#%1 properties").arg(mHeadIndex + 1));
    // Done on each activation that gets this far, even with an unchanged choice, so the items
    // follow the head the printer holds now. If the printer has no head at this index, the pointer
    // is null afterwards: the selector is still set below, but its slot returns at once and the
    // placeholder's values are shown.
    bindTo(mEditedPrinterPtr);
    if (changed) {
        const std::string name = defaultTemplateName(appSettings().extruderTemplates);
        mExtruderSelector->setCurrentIndex(-1);
        if (auto* printerSettings = dynamic_cast<PrinterSettingsPageModel*>(wizard().settingsPage(AppSettingType::Printer)))
            printerSettings->setCurrentExtruderComboIndex(mExtruderSelector, name);
        else
            mExtruderSelector->setCurrentText(name);
    }
    updateProperties(true);
}

void PrinterWizardHeadPageModel::onHeadExtruderComboChanged(QVariant)
{
    // The bounds are checked again because the slot can run after the printer's head count has
    // changed since the last binding.
    if (mEditedPrinterPtr == nullptr || mHeadIndex < 0 || std::size_t(mHeadIndex) >= mEditedPrinterPtr->heads.size())
        return;
    const std::string name = mExtruderSelector->currentText().toStdString();
    // Only the head's extruder is replaced, in place, so the head's own fields keep their values
    // and the bound items stay valid. An unknown name changes nothing, but the items are reloaded
    // all the same.
    if (appSettings().extruderTemplates.hasSetting(name))
        mEditedPrinterPtr->heads[std::size_t(mHeadIndex)].extruder =
            static_cast<const Extruder&>(appSettings().extruderTemplates.getSettingByName(name));
    propertyItemListModel()->updateSourceValues();
}

void PrinterWizardHeadPageModel::updateProperties(bool)
{
    propertyItemListModel()->updateSourceValues();
    auto* printerPage = findPage<PrinterWizardPage2Model>(WizardPageType_PrinterWizardPage2);
    if (printerPage == nullptr)
        return;
    // Searching the extruder items alone keeps a head item of the same name from being taken. The
    // first match is set, so a product name of "X" becomes "X Extruder".
    for (PropertyItem* item : mExtruderItems)
        if (item->name() == QStringLiteral("productName")) {
            setProductName(item, printerPage->productName() + QStringLiteral(" Extruder"));
            break;
        }
}

} // namespace tarn::app
