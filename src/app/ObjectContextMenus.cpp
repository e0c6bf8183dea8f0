#include "app/TarnApplication.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/qmlModels/AppQmlModels.h"
#include "tarnAppCore/qmlModels/ObjectContextModels.h"

namespace tarn::app {

void TarnApplication::createObjectContextModels()
{
    ContextMenuModel::Hooks hooks;
    hooks.fitSelectionToScreen = [this] { onFitSelectionToScreen(); };
    hooks.setActiveFocus = [this] { setActiveFocus(); };
    mQmlModels->createObjectContextModels(*mServices, std::move(hooks));
    StrategiesComboTabModel& tabs = mQmlModels->objectContextModels()->strategyTabs();
    connect(this, &TarnApplication::projectCreated, &tabs, [&tabs] { tabs.onProjectCreated(); });
    connect(this, &TarnApplication::projectLoaded, &tabs, [&tabs] { tabs.onProjectLoaded(); });
}

} // namespace tarn::app
