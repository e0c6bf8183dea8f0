#pragma once

#include "tarnAppCore/settingsPages/WizardShowParams.h"

namespace tarn::app {

// The three wizards the application launches.
WizardShowParams startupWizardParams();
WizardShowParams quickStartTutorialParams();
WizardShowParams strategyWizardParams();

} // namespace tarn::app
