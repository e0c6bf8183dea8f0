#pragma once

#include "tarnAppCore/settings/AppSettingType.h"
#include "tarnAppCore/settingsPages/WizardShowParams.h"

namespace tarn::app {

class SettingsWizard;
class WizardPageModel;

// The printer and filament wizards, which make a new printer or filament from a template with
// every field editable: the page models of their pages after the template list (null, logged,
// for another page type), and what the settings pages' "Start wizard" command shows (no pages for
// a type without such a wizard).
WizardPageModel* createCustomSettingWizardPage(SettingsWizard& wizard, const WizardPageData& description);
WizardShowParams customSettingWizardParams(AppSettingType type);

} // namespace tarn::app
