#pragma once

#include <string>

#include "core/DynamicArray.h"
#include "tarnAppCore/qmlModels/AppEnums.h"

namespace tarn::app {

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

} // namespace tarn::app
