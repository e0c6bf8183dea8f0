// What the strategy wizard's pages reach of the application: the strategy registry, the tooltip
// panel's handler and what an overrides list reads.

#include "tarnAppCore/application/TarnApplication.h"

#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/qmlModels/AppQmlModels.h"
#include "tarnAppCore/settingsPages/SettingsWizard.h"
#include "tarnAppCore/settingsPages/StrategyWizardHost.h"

namespace tarn::app {

void TarnApplication::installStrategyWizardHost()
{
    if (mSettingsWizard == nullptr)
        return;
    StrategyWizardHost host;
    host.strategies = mServices != nullptr ? &mServices->sequenceIdHandler() : nullptr;
    host.tooltips = mQmlModels != nullptr ? &mQmlModels->tooltipHandler() : nullptr;
    host.overridesContext.dictionary = mDictionary;
    host.overridesContext.bindingDataCache = mBindingDataCache;
    host.overridesContext.settings = mSettings;
    mSettingsWizard->setStrategyWizardHost(std::move(host));
}

} // namespace tarn::app
