/*
 * Edits the wizard's working copy of a printer and keeps the wizard's head pages in step with its
 * heads. activate() copies a newly chosen template over it and sets the head count item, whose
 * change signal runs onHeadCountChanged() to add or remove pages; updateProperties() then settles
 * the name. Other pages hold raw pointers into this printer. Replacing it therefore takes
 * releaseOverrides() first, and both replacing it and resizing its heads take rebindHeadPages()
 * afterwards. The code here keeps at least one head in the printer, which onHeadCountChanged()
 * relies on when it duplicates the last one.
 */
#include "core/log.h"
#include "slicer/machine/ComponentTemplates.h"
#include "tarnAppCore/propertyItems/BoolPropertyItem.h"
#include "tarnAppCore/propertyItems/ChoicesPropertyItem.h"
#include "tarnAppCore/propertyItems/EditableTextPropertyItem.h"
#include "tarnAppCore/propertyItems/PropertyItemListModel.h"
#include "tarnAppCore/propertyItems/SettingNameValidator.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settingsPages/NewSettingPageModelBase.h"
#include "tarnAppCore/settingsPages/PrinterSettingsPageModel.h"
#include "tarnAppCore/settingsPages/PrinterWizardPages.h"
#include "tarnAppCore/settingsPages/SettingsPageModel.h"
#include "tarnAppCore/settingsPages/SettingsDataObject.h"
#include "tarnAppCore/settingsPages/SettingsWizard.h"

namespace tarn::app {

namespace {

// Builds a switch that is on and that the user cannot change: value and default are both true and
// the item is disabled.
PropertyItem* interfaceItem(const char* name, const char* viewName)
{
    auto* item = new BoolPropertyItem(nullptr);
    item->setName(QString::fromLatin1(name));
    item->setViewName(QString::fromLatin1(viewName));
    item->setCategory(QStringLiteral("Printer Interfaces"));
    item->initBindingSource();
    item->setDefaultValue(true);
    item->setValue(true);
    item->setEnabled(false);
    return item;
}

} // namespace

PrinterWizardPage2Model::PrinterWizardPage2Model(QObject& parent, SettingsWizard& wizard, AppSettings& settings)
    : EditingWizardPageModel(&parent, wizard, settings, AppSettingType::Printer, WizardPageType_PrinterWizardPage2),
      mEditedPrinter(std::make_unique<Printer>(std::size_t(1)))
{
    setNameValidator(new SettingNameValidator(*this, settings, AppSettingType::Printer));
    propertyItemListModel()->setId("PrinterWizardPage2");
    setPropertyItemListTitle(QStringLiteral("Printer properties"));
    // Without the printer settings page this page is still built, but with fewer items: the head
    // count selector and the printer's own properties are left out, while the name and the
    // interface items remain. Lookups of "HeadCount" can therefore yield null.
    auto* printerPage = dynamic_cast<PrinterSettingsPageModel*>(wizard.settingsPage(AppSettingType::Printer));
    if (printerPage == nullptr)
        log::error("Assertion failed [printerPage] : The printer settings page is missing");

    DynamicArray<PropertyItem*> items;
    if (printerPage != nullptr) {
        ChoicesPropertyItem* heads = printerPage->createHeadCountSelector(*mEditedPrinter);
        heads->setCategory(QStringLiteral("Head count"));
        connect(heads, &PropertyItem::valueChanged, this, &PrinterWizardPage2Model::onHeadCountChanged);
        items.push_back(heads);
    }
    EditableTextPropertyItem* name =
        wizard.createNameEdit(QStringLiteral("NameEdit"), QStringLiteral("Printer instance name"));
    name->setToolTip(QStringLiteral("Name of the created setting instance"));
    name->setCategory(QStringLiteral("Parameters"));
    // The direct connection runs onValidateName() inside the emit, so its verdict is there when
    // the emitting item goes on.
    connect(name, &EditableTextPropertyItem::validateRequest, this, &PrinterWizardPage2Model::onValidateName,
            Qt::DirectConnection);
    items.push_back(name);
    if (printerPage != nullptr)
        for (PropertyItem* item : printerPage->createPrinterProperties(*mEditedPrinter))
            items.push_back(item);
    mInterfaceItems.push_back(interfaceItem("PrinterInterface_file", "File"));
    mInterfaceItems.push_back(interfaceItem("PrinterInterface_serial", "Serial port"));
    for (PropertyItem* item : mInterfaceItems)
        items.push_back(item);
    // The page edits a setting that does not exist yet: there is no default to go back to.
    for (PropertyItem* item : items)
        SettingsPageModel::keepWithoutReset(*item);
    propertyItemListModel()->createItems(items, false, false);
    Q_EMIT propertyItemListModelChanged();
}

PrinterWizardPage2Model::~PrinterWizardPage2Model()
{
    // The items go before the printer they are bound to.
    if (PropertyItem* heads = getProperty(QStringLiteral("HeadCount")))
        disconnect(heads, nullptr, this, nullptr);
    // With the head count item disconnected, nothing it emits while it is destroyed can reach
    // onHeadCountChanged() and change the wizard's pages.
    propertyItemListModel()->destroyItems();
}

// The result points into the template store and is not owned by the caller. It is null without a
// template page, without a selection, or when no stored template has the name of the selected
// node, so callers have to test it.
const PrinterWizardPage2Model::Printer* PrinterWizardPage2Model::selectedTemplate() const
{
    NewSettingPageModelBase* templates = templatePage(WizardPageType_PrinterWizardPage1);
    SettingsDataObject* node = templates != nullptr ? templates->selectedListItem() : nullptr;
    if (node == nullptr || !appSettings().printerTemplates.hasSetting(node->name()))
        return nullptr;
    return &appSettings().printerTemplates.getSettingByName(node->name());
}

void PrinterWizardPage2Model::activate()
{
    const TemplateChoice choice = takeTemplateChoice(WizardPageType_PrinterWizardPage1, "PrinterWizardPage1");
    if (choice == TemplateChoice::None)
        return;
    const bool changed = choice == TemplateChoice::Changed;
    if (changed) {
        if (const Printer* chosen = selectedTemplate()) {
            // The overrides list must not show overrides that the copy replaces.
            if (auto* overrides =
                    findPage<PrinterWizardOverridesPageModel>(WizardPageType_PrinterWizardOverridesPage))
                overrides->releaseOverrides();
            *mEditedPrinter = *chosen;
            // A template without heads still yields one head, because onHeadCountChanged() ignores
            // a count below 1 and its call of back() needs an element.
            if (mEditedPrinter->heads.empty())
                mEditedPrinter->heads.resize(1);
        }
        // The copy may have moved the heads. The count item below does not cover this: when the
        // template has as many heads as there are head pages, onHeadCountChanged() returns before
        // its own rebind.
        rebindHeadPages();
        if (PropertyItem* heads = getProperty(QStringLiteral("HeadCount"))) {
            const QVariant count(static_cast<int>(mEditedPrinter->heads.size()));
            // With one head page and a template of three heads, setting 3 makes
            // onHeadCountChanged() insert two pages. The printer already has its three heads by
            // then, so none is added to it.
            heads->setValue(count);
            heads->setDefaultValue(count);
        }
    }
    updateProperties(changed);
}

// Chooses the text of the name field. A changed template starts from that template's product name,
// an unchanged one from what the field holds. A name that nameAccepted() refuses goes through
// freeName(), and an empty one is first replaced by the template's name.
void PrinterWizardPage2Model::updateProperties(bool templateChanged)
{
    NewSettingPageModelBase* templates = templatePage(WizardPageType_PrinterWizardPage1);
    if (templates == nullptr || templates->selectedListItem() == nullptr) {
        log::error("Assertion failed [selectedListItem] : No selected list item");
        return;
    }
    PropertyItem* nameEdit = getProperty(QStringLiteral("NameEdit"));
    // Read before updateSourceValues() and written back at the end, so the refresh in between does
    // not decide the name.
    QString name = nameEdit != nullptr ? nameEdit->value().toString() : QString();
    propertyItemListModel()->updateSourceValues();
    const Printer* chosen = selectedTemplate();
    const QString templateName = chosen != nullptr ? QString::fromStdString(chosen->productName()) : QString();
    if (templateChanged)
        name = templateName;
    if (!nameAccepted(name)) {
        if (name.isEmpty())
            name = templateName;
        name = freeName(name);
    }
    if (nameEdit != nullptr)
        nameEdit->setValue(name);
    setRefusalText(QString());
}

QString PrinterWizardPage2Model::productName() const
{
    PropertyItem* item = getProperty(QStringLiteral("productName"));
    if (item == nullptr) {
        log::error("Assertion failed [productName] : 'productName' item not found.");
        return {};
    }
    return item->value().toString();
}

QString PrinterWizardPage2Model::settingName() const
{
    PropertyItem* item = getProperty(QStringLiteral("NameEdit"));
    return item != nullptr ? item->value().toString() : QString();
}

// Brings the head pages and the printer's heads to the count in the item; the signal's argument is
// ignored. Pages change first, then the heads, then the bindings. A count below 1, or one equal to
// the number of head pages, changes nothing.
void PrinterWizardPage2Model::onHeadCountChanged(QVariant)
{
    PropertyItem* heads = getProperty(QStringLiteral("HeadCount"));
    if (heads == nullptr)
        return;
    const int n = heads->value().toInt();
    const int p = wizard().numPagesOfType(WizardPageType_PrinterWizardHeadPage);
    if (n == p || n < 1)
        return;
    if (n < p) {
        // The last p - n head pages go, which takes for granted that the head pages are
        // consecutive. With four of them at indices 3 to 6 and n = 2, last is 6 and the range runs
        // from 6 - 2 + 1 = 5 to 6.
        const int last = wizard().lastIndexOfPageType(WizardPageType_PrinterWizardHeadPage);
        // The removed pages let go of the heads that go with them.
        for (int i = last - (p - n) + 1; i <= last; ++i)
            if (auto* page = dynamic_cast<PrinterWizardHeadPageModel*>(wizard().pages()[std::size_t(i)]))
                page->bindTo(nullptr);
        wizard().removePages(std::size_t(last - (p - n) + 1), std::size_t(last), true);
    } else {
        // New pages take the width factor of the first head page, or 1 when there is none.
        float width = 1.0f;
        if (WizardPageModel* first = wizard().findPageByType(WizardPageType_PrinterWizardHeadPage))
            width = first->widthMult();
        DynamicArray<WizardPageData> added;
        for (int i = p; i < n; ++i) {
            WizardPageData page;
            page.pageType = WizardPageType_PrinterWizardHeadPage;
            page.widthMult = width;
            added.push_back(page);
        }
        const int bed = wizard().firstIndexOfPageType(WizardPageType_PrinterWizardBedPage);
        // The new pages go right behind the bed page and so in front of the existing head pages:
        // with the bed at index 2 they start at 3. Without a bed page they go to the front of the
        // wizard.
        wizard().insertPages(bed < 0 ? 0 : std::size_t(bed + 1), added, true);
        // As the new pages stand before the old ones, the head pages are numbered afresh in wizard
        // order. With one old page and n = 3, the old page becomes "Head#3" with index 2, and the
        // rebind at the end gives it the third head.
        int position = 0;
        for (WizardPageModel* page : wizard().pages())
            if (auto* head = dynamic_cast<PrinterWizardHeadPageModel*>(page)) {
                head->setPageName(QStringLiteral("Head#%1").arg(position + 1));
                head->setHeadIndex(position++);
            }
    }
    auto& printerHeads = mEditedPrinter->heads;
    const auto wanted = static_cast<std::size_t>(n);
    if (printerHeads.size() > wanted) {
        printerHeads.resize(wanted);
    } else {
        const Printer* chosen = nullptr;
        if (auto* node = qobject_cast<SettingsDataObject*>(lastTemplateItem()))
            if (appSettings().printerTemplates.hasSetting(node->name()))
                chosen = &appSettings().printerTemplates.getSettingByName(node->name());
        // A missing head comes from the same position of the template, or repeats the printer's
        // last head when the template has none there. Going from one head to four with a two-head
        // template, k = 1 takes the template's second head, and k = 2 and k = 3 repeat it.
        for (std::size_t k = printerHeads.size(); k < wanted; ++k) {
            // Copied out first, because the source can be the last element of the very array that
            // push_back() is about to grow.
            const slicer::Head<float> copy =
                chosen != nullptr && chosen->heads.size() > k ? chosen->heads[k] : printerHeads.back();
            printerHeads.push_back(copy);
        }
    }
    // Has to come last: resize() and push_back() may move the heads in memory, and bindTo() picks
    // the head by the page's index, which must be final by now.
    rebindHeadPages();
}

void PrinterWizardPage2Model::rebindHeadPages() const
{
    for (WizardPageModel* page : wizard().pages())
        if (auto* head = dynamic_cast<PrinterWizardHeadPageModel*>(page))
            head->bindTo(mEditedPrinter.get());
}

} // namespace tarn::app
