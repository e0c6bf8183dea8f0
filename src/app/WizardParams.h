#pragma once

#include <string>

#include "core/DynamicArray.h"

namespace tarn::app {

// The page models the settings wizard makes.
enum WizardPageType : int {
    WizardPageType_AddPrinter = 0,
    WizardPageType_StrategyWizardPage1 = 12,
    WizardPageType_StrategyWizardPage2 = 13,
    WizardPageType_StrategyWizardPage3 = 14,
    WizardPageType_StartupWelcome = 15,
    WizardPageType_StartupUISettings = 16,
    WizardPageType_QuickStartPageOpen = 19,
    WizardPageType_QuickStartPageNavigation = 20,
    WizardPageType_QuickStartPageArrangement = 21,
    WizardPageType_QuickStartPageSupport = 22,
    WizardPageType_QuickStartPageMetadataAssignment = 23,
    WizardPageType_QuickStartPagePrinterConfigurator = 24,
    WizardPageType_QuickStartPageSmartStrategy = 25,
    WizardPageType_QuickStartPageEasyStrategy = 26,
    WizardPageType_QuickStartPageExpertStrategies = 27,
    WizardPageType_QuickStartPageSlice = 28,
    WizardPageType_QuickStartExportGcode = 29,
};

enum WizardType : int { WizardType_Settings = 0, WizardType_QuickStart = 1 };
enum WizardHeightMode : int { WizardHeightMode_Fix = 0, WizardHeightMode_Fill = 1 };

// One page of a wizard.
struct WizardPageData {
    WizardPageType pageType = WizardPageType_AddPrinter;
    float widthMult = 1.0f;
    std::string pageName;
    std::string propertyItemListTitle;
    // Validate the name of a setting the page creates.
    bool useNameValidation = true;
    // Offer the button that adds an override (override pages).
    bool showAddOverrideButton = true;
};

// What the settings wizard is shown with.
struct WizardShowParams {
    bool showTitlesRow = true;
    bool useDimming = true;
    WizardType wizardType = WizardType_Settings;
    WizardHeightMode wizardHeightMode = WizardHeightMode_Fix;
    std::string title;
    // Empty: the wizard shows "Cancel".
    std::string cancelButtonText;
    DynamicArray<WizardPageData> pages;

    // The text the wizard's cancel button shows.
    std::string cancelText() const { return cancelButtonText.empty() ? std::string("Cancel") : cancelButtonText; }
};

// The three wizards the application launches.
WizardShowParams startupWizardParams();
WizardShowParams quickStartTutorialParams();
WizardShowParams strategyWizardParams();

} // namespace tarn::app
