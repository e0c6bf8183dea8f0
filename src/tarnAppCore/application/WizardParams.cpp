/*
 * Each function fills a fresh WizardShowParams and returns it by value; nothing is shown from
 * here. The pages come from wizardPage and are appended in the order in which they stand in the
 * list, so reordering the push_back calls reorders the wizard's pages.
 */
#include "tarnAppCore/application/WizardParams.h"

namespace tarn::app {

namespace {

WizardPageData wizardPage(WizardPageType type, const char* name, float widthMult, bool nameValidation,
                          bool addOverride)
{
    // Fields not set here keep the defaults of WizardPageData.
    WizardPageData page;
    page.pageType = type;
    page.pageName = name;
    page.widthMult = widthMult;
    page.useNameValidation = nameValidation;
    page.showAddOverrideButton = addOverride;
    return page;
}

} // namespace

WizardShowParams startupWizardParams()
{
    WizardShowParams params;
    params.title = "Startup wizard";
    params.cancelButtonText = "Skip";
    params.showTitlesRow = true;
    params.useDimming = true;
    params.wizardType = WizardType_Settings;
    params.wizardHeightMode = WizardHeightMode_Fix;
    params.pages.push_back(wizardPage(WizardPageType_StartupWelcome, "Welcome", 1.0f, true, true));
    // The printer made on the first start needs no name check: nothing can clash with it yet.
    params.pages.push_back(wizardPage(WizardPageType_AddPrinter, "Add printer", 1.0f, false, true));
    params.pages.push_back(wizardPage(WizardPageType_StartupUISettings, "UI settings", 1.0f, true, true));
    return params;
}

WizardShowParams quickStartTutorialParams()
{
    WizardShowParams params;
    // The cancel button's text is left at its default here and in the strategy wizard; only the
    // startup wizard replaces it.
    params.title = "Quick Start Tutorial";
    params.showTitlesRow = false;
    params.useDimming = false;
    params.wizardType = WizardType_QuickStart;
    params.wizardHeightMode = WizardHeightMode_Fix;
    // One page for each enum value from the first to the last, both included. This relies on the
    // tutorial's page types being consecutive and in display order: a type inserted between the
    // two ends gets its page without a change here.
    for (int type = WizardPageType_QuickStartPageOpen; type <= WizardPageType_QuickStartExportGcode; ++type)
        params.pages.push_back(wizardPage(static_cast<WizardPageType>(type), "", 1.0f, true, true));
    return params;
}

WizardShowParams strategyWizardParams()
{
    WizardShowParams params;
    params.title = "Strategy wizard";
    params.showTitlesRow = true;
    params.useDimming = true;
    params.wizardType = WizardType_Settings;
    // The other two wizards use the Fix mode.
    params.wizardHeightMode = WizardHeightMode_Fill;
    params.pages.push_back(wizardPage(WizardPageType_StrategyWizardPage1, "Features", 1.0f, true, false));
    // The one page with a width multiplier below 1, and the only one of this wizard with the
    // override button.
    params.pages.push_back(wizardPage(WizardPageType_StrategyWizardPage2, "Expression Configuration", 0.6f, true, true));
    params.pages.push_back(wizardPage(WizardPageType_StrategyWizardPage3, "Expression Tweaking", 1.0f, true, false));
    return params;
}

} // namespace tarn::app
