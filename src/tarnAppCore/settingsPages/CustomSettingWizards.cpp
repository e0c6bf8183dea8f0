#include "tarnAppCore/settingsPages/CustomSettingWizards.h"

#include "core/log.h"
#include "tarnAppCore/settingsPages/FilamentWizardPages.h"
#include "tarnAppCore/settingsPages/PrinterWizardPages.h"
#include "tarnAppCore/settingsPages/SettingsWizard.h"

namespace tarn::app {

namespace {

WizardPageData customWizardPage(WizardPageType type, float width, const char* name, const char* title)
{
    WizardPageData page;
    page.pageType = type;
    page.widthMult = width;
    page.pageName = name;
    page.propertyItemListTitle = title;
    return page;
}

} // namespace

WizardPageModel* createCustomSettingWizardPage(SettingsWizard& wizard, const WizardPageData& description)
{
    AppSettings& settings = wizard.settings();
    WizardPageModel* page = nullptr;
    switch (description.pageType) {
    case WizardPageType_PrinterWizardPage2: page = new PrinterWizardPage2Model(wizard, wizard, settings); break;
    case WizardPageType_PrinterWizardBedPage: page = new PrinterWizardBedPageModel(wizard, wizard, settings); break;
    case WizardPageType_PrinterWizardHeadPage:
        page = new PrinterWizardHeadPageModel(wizard, wizard, settings, 0);
        break;
    case WizardPageType_PrinterWizardOverridesPage:
        page = new PrinterWizardOverridesPageModel(wizard, wizard, settings);
        break;
    case WizardPageType_FilamentWizardPage2: page = new FilamentWizardPage2Model(wizard, wizard, settings); break;
    case WizardPageType_FilamentWizardOverridesPage:
        page = new FilamentWizardOverridesPageModel(wizard, wizard, settings);
        break;
    default:
        log::error("Assertion failed [false] : Unhandled wizard page type: {}", static_cast<int>(description.pageType));
        return nullptr;
    }
    page->setPageName(QString::fromStdString(description.pageName));
    page->setWidthMult(description.widthMult);
    // A title in the description replaces the page's own.
    if (!description.propertyItemListTitle.empty())
        page->setPropertyItemListTitle(QString::fromStdString(description.propertyItemListTitle));
    if (auto* settingsPage = dynamic_cast<SettingsWizardPageModel*>(page))
        settingsPage->setUseNameValidation(description.useNameValidation);
    if (auto* overrides = dynamic_cast<OverridesWizardPageModel*>(page))
        overrides->setShowAddOverrideButton(description.showAddOverrideButton);
    return page;
}

WizardShowParams customSettingWizardParams(AppSettingType type)
{
    WizardShowParams params;
    switch (type) {
    case AppSettingType::Printer:
        params.title = "Add printer wizard";
        params.pages = {
            customWizardPage(WizardPageType_PrinterWizardPage1, 1.0f, "Source template", ""),
            customWizardPage(WizardPageType_PrinterWizardPage2, 1.35f, "Printer", ""),
            customWizardPage(WizardPageType_PrinterWizardBedPage, 1.35f, "Bed", ""),
            customWizardPage(WizardPageType_PrinterWizardHeadPage, 1.35f, "Head", ""),
            customWizardPage(WizardPageType_PrinterWizardOverridesPage, 1.35f, "Parameter Overrides",
                             "Printer overrides"),
        };
        break;
    case AppSettingType::Filament:
        params.title = "Add filament wizard";
        params.pages = {
            customWizardPage(WizardPageType_FilamentWizardPage1, 1.0f, "Source template", ""),
            customWizardPage(WizardPageType_FilamentWizardPage2, 1.0f, "Filament", ""),
            customWizardPage(WizardPageType_FilamentWizardOverridesPage, 1.35f, "Parameter Overrides",
                             "Filament overrides"),
        };
        break;
    default: break;
    }
    return params;
}

} // namespace tarn::app
