/*
 * Shows the overrides of the printer that PrinterWizardPage2Model owns and stores that printer
 * when OK is pressed. activate() binds the list to the printer's overrides and remembers the
 * template item it did so for. releaseOverrides() undoes both, and PrinterWizardPage2Model calls
 * it before it copies another template over the printer. onOKPressed() works on the pointers
 * activate() left, so it does nothing before an activation has set them. It has the printer page
 * check the name, marks the component ids, stores everything in one call and then makes the stored
 * printer the active one.
 */
#include <stdexcept>

#include "core/log.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settingsPages/NewSettingPageModelBase.h"
#include "tarnAppCore/settingsPages/PrinterWizardPages.h"
#include "tarnAppCore/settingsPages/SettingsDataObject.h"
#include "tarnAppCore/settingsPages/SettingsWizard.h"

namespace tarn::app {

namespace {

// The parameter-override list of a wizard: open categories, printing-mode conditions, no priority
// warnings.
constexpr int PrinterWizardOverridesFlags =
    Overrides::NoPriorityWarnings | Overrides::OpenCategories | Overrides::PrintingModeConditions;

// Adds the suffix at most once: an id that isWizardCreatedId() recognizes stays as it is.
void markWizardCreated(slicer::MachineComponent& component)
{
    if (!AppSettings::isWizardCreatedId(component.id()))
        component.setId(component.id() + AppSettings::WizardInstanceIDPostfix);
}

} // namespace

PrinterWizardOverridesPageModel::PrinterWizardOverridesPageModel(QObject& parent, SettingsWizard& wizard,
                                                                 AppSettings& settings)
    : OverridesWizardPageModel(&parent, wizard, settings, AppSettingType::Printer,
                               WizardPageType_PrinterWizardOverridesPage)
{
    createOverridesListModel(PrinterWizardOverridesFlags);
    setPropertyItemListTitle(QStringLiteral("Printer overrides"));
    Q_EMIT propertyItemListModelChanged();
}

PrinterWizardOverridesPageModel::~PrinterWizardOverridesPageModel()
{
    // The overrides list lets go of the printer's overrides before the printer page goes.
    if (overridesListModel() != nullptr)
        overridesListModel()->clear();
}

void PrinterWizardOverridesPageModel::activate()
{
    NewSettingPageModelBase* templates = templatePage(WizardPageType_PrinterWizardPage1);
    if (templates == nullptr) {
        log::error("Assertion failed [page1] : Previous wizard page not found: 'PrinterWizardPage1'");
        return;
    }
    auto* printerPage = findPage<PrinterWizardPage2Model>(WizardPageType_PrinterWizardPage2);
    if (printerPage == nullptr) {
        log::error("Assertion failed [page2] : Previous wizard page not found: 'PrinterWizardPage2'");
        return;
    }
    TreeDataObjectBase* selected = templates->selectedListItem();
    if (selected == nullptr) {
        log::error("Assertion failed [selectedListItem] : No selected list item");
        return;
    }
    TreeDataObjectBase* previous = mLastTemplateItem;
    mLastTemplateItem = selected;
    mEditedPrinterPtr = printerPage->editedPrinter();
    if (mEditedPrinterPtr == nullptr) {
        log::error("Assertion failed [mEditedPrinterPtr] : No edited printer");
        return;
    }
    setRefusalText(QString());
    // With the same template item the list keeps its content and state. After releaseOverrides()
    // the remembered item is null, so this test fails and the list is filled again even when the
    // user ends up on the earlier template.
    if (selected == previous)
        return;
    const QString empty;
    overridesListModel()->clear();
    overridesListModel()->init(mEditedPrinterPtr->overrides(), &empty, &empty);
}

void PrinterWizardOverridesPageModel::releaseOverrides()
{
    overridesListModel()->clear();
    // Besides forcing a new init() on the next activation, this makes onOKPressed() return early
    // until then.
    mLastTemplateItem = nullptr;
}

void PrinterWizardOverridesPageModel::onOKPressed()
{
    if (mLastTemplateItem == nullptr || mEditedPrinterPtr == nullptr)
        return;
    auto* printerPage = findPage<PrinterWizardPage2Model>(WizardPageType_PrinterWizardPage2);
    if (printerPage == nullptr) {
        log::error("Assertion failed [page2] : Previous wizard page not found: 'PrinterWizardPage2'");
        return;
    }
    const QString name = printerPage->settingName();
    // The page of the name field holds the name's validator.
    if (!printerPage->nameAccepted(name)) {
        // A refused name ends the attempt before any id has changed, so there is nothing to take
        // back here.
        setRefusalText(printerPage->refusalReason(name));
        return;
    }
    // Everything is stored by one call, which stores nothing when it fails: the marks are taken
    // back then, so that the user may try again.
    DynamicArray<slicer::MachineComponent*> marked{mEditedPrinterPtr, &mEditedPrinterPtr->bed};
    for (auto& head : mEditedPrinterPtr->heads)
        marked.push_back(&head.extruder);
    // ids[i] holds the id that marked[i] had before marking, so both arrays must keep the same
    // order and length. A printer with two heads gives four entries: the printer, the bed and two
    // extruders. The pointers reach into the heads array, which must not be resized before
    // unmark() has had its chance to run.
    DynamicArray<std::string> ids;
    for (slicer::MachineComponent* component : marked) {
        ids.push_back(component->id());
        markWizardCreated(*component);
    }
    const auto unmark = [&marked, &ids] {
        for (std::size_t i = 0; i < marked.size(); ++i)
            marked[i]->setId(ids[i]);
    };
    std::string stored;
    try {
        stored = appSettings().addPrinterAndComponents(*mEditedPrinterPtr, name.toStdString());
    } catch (const std::exception& error) {
        unmark();
        setRefusalText(QStringLiteral("The printer cannot be stored: %1").arg(QString::fromUtf8(error.what())));
        return;
    }
    // An empty name is the second way a failure shows, without an exception, and it is undone in
    // the same way.
    if (stored.empty()) {
        unmark();
        setRefusalText(QStringLiteral("The printer cannot be stored under the name \"%1\".").arg(name));
        return;
    }
    setRefusalText(QString());
    // Selects the printer by the name the store returned, not by the typed one. The marked ids
    // stay on the printer after a success.
    appSettings().setActSetting(AppSettingType::Printer, stored, true);
}

} // namespace tarn::app
