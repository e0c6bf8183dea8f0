/*
 * Makes the pages of the start-up wizard and carries out its Finish. createStartupWizardPage
 * chooses the page class by type and applies the description's name, width and title. The
 * preferences page works on copies: activate loads the stored values into its four items, and
 * nothing goes back before onOKPressed. That method replaces the printers first and calls
 * storeGeneralSettings only if this succeeded. The outcome travels in mFailure, which okAccepted
 * reads, so each attempt has to start by clearing it.
 */
#include "tarnAppCore/settingsPages/StartupWizardPages.h"

#include <spdlog/spdlog.h>

#include "core/log.h"
#include "tarnAppCore/propertyItems/EditableTextPropertyItem.h"
#include "tarnAppCore/propertyItems/EnumChoicesPropertyItem.h"
#include "tarnAppCore/propertyItems/PropertyItemListModel.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settingsPages/GeneralSettingsPageModel.h"
#include "tarnAppCore/settingsPages/NewSettingPageModelBase.h"
#include "tarnAppCore/settingsPages/SettingsDataObject.h"
#include "tarnAppCore/settingsPages/SettingsWizard.h"
#include "tarnAppCore/settingsPages/StartupPrinterReplacement.h"
#include "tarnAppCore/settingsPages/WizardShowParams.h"

namespace tarn::app {

namespace {

// A float as it is, another variant converted, 0 for one that does not convert.
float scaleOf(const QVariant& value)
{
    // A text "1.25" gives 1.25 by conversion, while a text that is no number clears the flag and
    // gives 0.
    if (value.userType() == QMetaType::Float)
        return value.toFloat();
    bool converted = false;
    const float scale = value.toFloat(&converted);
    return converted ? scale : 0.0f;
}

} // namespace

// The text is read as UTF-8 by the constructor below, so characters beyond ASCII have to be stored
// in that encoding.
const char* const StartupWelcomePageModel::WelcomeText =
    "<h1 style=\"color: #92278f; text-align: center;\">Welcome!</h1>\n\t\t"
    "<h2 style=\"text-align: center; color: #92278f; line-height: 200%;\">Thank you for using Marlow Pro!</h2>\n\t\t"
    "<p style=\"text-align: center; color: #2d2f30; line-height: 50%;\">As a first step, we need to set up a printer "
    "and adjust some settings.</p>\n\t\t"
    "<p style=\"color: #8a8f92; text-align: center;\">(You may skip this dialog by pressing 'Skip')</p>";

StartupWelcomePageModel::StartupWelcomePageModel(QObject& parent, SettingsWizard& wizard)
    : HtmlPageModel(parent, wizard, WizardPageType_StartupWelcome, QString::fromUtf8(WelcomeText))
{
}

StartupUISettingsPageModel::StartupUISettingsPageModel(QObject& parent, SettingsWizard& wizard, AppSettings& settings)
    : SettingsWizardPageModel(&parent, wizard, settings, AppSettingType::General, WizardPageType_StartupUISettings)
{
    GeneralSettings& general = settings.generalSettings;
    // The items come from the factories of the general settings page, so a change to one of those
    // factories shows here as well. The members only remember the items for activate and
    // storeGeneralSettings.
    mUseHQGCodeShadersItem = GeneralSettingsPageModel::createUseHQGCodeShadersProperty(general);
    mUIScaleItem = GeneralSettingsPageModel::createUIScaleProperty(general);
    mCameraControlModeItem = GeneralSettingsPageModel::createCameraControlModeProperty(general);
    mStartOnPrepareItem = GeneralSettingsPageModel::createStartOnPrepareProperty(general);
    PropertyItemListModel* list = propertyItemListModel();
    list->setId(ListModelId);
    list->setNotifyItemHover(true);
    list->createItems({mUseHQGCodeShadersItem, mUIScaleItem, mCameraControlModeItem, mStartOnPrepareItem}, false, false);
    Q_EMIT propertyItemListModelChanged();
}

void StartupUISettingsPageModel::activate()
{
    // A failure left from an earlier Finish would keep okAccepted false after the user came back
    // to this page.
    setFailure(QString());
    const GeneralSettings& general = appSettings().generalSettings;
    mUseHQGCodeShadersItem->setValue(QVariant(general.useHQGCodeShaders()));
    // The cast relies on the factory making an enum choice item. Such an item is set by its list
    // entry, not by the number, so the stored mode is first looked up among the entries.
    auto* camera = static_cast<EnumChoicesPropertyItem*>(mCameraControlModeItem);
    camera->setValue(camera->enumListModel()->itemByValue(static_cast<int>(general.cameraControlMode())));
    mUIScaleItem->setValue(QVariant(general.uiScale()));
    mStartOnPrepareItem->setValue(QVariant(general.startOnPrepare()));
}

void StartupUISettingsPageModel::setFailure(const QString& failure)
{
    // Listeners are told only of a real change, so clearing an already empty failure is silent.
    if (mFailure == failure)
        return;
    mFailure = failure;
    Q_EMIT failureChanged();
}

void StartupUISettingsPageModel::onOKPressed()
{
    setFailure(QString());
    // The machine set first: when it cannot be replaced, the preferences stay as they were too.
    if (auto* add = dynamic_cast<NewSettingPageModelBase*>(wizard().findPageByType(WizardPageType_AddPrinter))) {
        // With nothing selected the template name stays empty. replaceUserPrinters refuses that,
        // the refusal becomes the failure shown, and the method returns before a preference is
        // stored. A wizard without an add-printer page skips this block and stores the preferences
        // only.
        const SettingsDataObject* chosen = add->selectedListItem();
        const std::string templateName = chosen != nullptr ? chosen->name() : std::string();
        const std::string name = add->nameEdit() != nullptr ? add->nameEdit()->text().toStdString() : std::string();
        const StartupPrinterReplacement replaced = replaceUserPrinters(appSettings(), templateName, name);
        if (!replaced.succeeded()) {
            spdlog::warn("The start-up wizard changed nothing: {}", replaced.failure.toStdString());
            setFailure(replaced.failure);
            return;
        }
    }
    storeGeneralSettings();
}

void StartupUISettingsPageModel::storeGeneralSettings()
{
    // All four values are read before the first setter runs, so whatever a setter sets off cannot
    // change what the later ones store.
    const bool shaders = mUseHQGCodeShadersItem->value().toBool();
    const bool startOnPrepare = mStartOnPrepareItem->value().toBool();
    const CameraControlMode camera =
        static_cast<EnumChoicesPropertyItem*>(mCameraControlModeItem)->valueAsEnum<CameraControlMode>();
    const float scale = scaleOf(mUIScaleItem->value());
    GeneralSettings& general = appSettings().generalSettings;
    general.setUseHQGCodeShaders(shaders);
    general.setCameraControlMode(camera);
    general.setUIScale(scale);
    general.setStartOnPrepare(startOnPrepare);
}

WizardPageModel* createStartupWizardPage(const WizardPageData& description, SettingsWizard& wizard)
{
    // The wizard is passed twice, once as the QObject parent that will delete the page and once as
    // the wizard the page works with.
    WizardPageModel* page = nullptr;
    switch (description.pageType) {
    case WizardPageType_StartupWelcome: page = new StartupWelcomePageModel(wizard, wizard); break;
    case WizardPageType_StartupUISettings:
        page = new StartupUISettingsPageModel(wizard, wizard, wizard.settings());
        break;
    case WizardPageType_Html: page = new HtmlPageModel(wizard, wizard); break;
    // Leaving here keeps the shared set-up below free of a null page.
    default: return nullptr;
    }
    page->setPageName(QString::fromStdString(description.pageName));
    page->setWidthMult(description.widthMult);
    page->setPropertyItemListTitle(QString::fromStdString(description.propertyItemListTitle));
    return page;
}

} // namespace tarn::app
