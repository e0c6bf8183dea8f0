#include "tarnAppCore/application/TarnApplication.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/qmlModels/AppQmlModels.h"
#include "tarnAppCore/qmlModels/ObjectContextModels.h"
#include "tarnAppCore/qmlModels/TreeViewModel.h"

namespace tarn::app {

void TarnApplication::createObjectContextModels()
{
    ContextMenuModel::Hooks hooks;
    hooks.fitSelectionToScreen = [this] { onFitSelectionToScreen(); };
    hooks.setActiveFocus = [this] { setActiveFocus(); };
    hooks.startRenaming = [this](ProjectObject& object) {
        if (TreeViewModel* tree = mQmlModels != nullptr ? mQmlModels->treeViewModel() : nullptr)
            tree->activateRenaming(object);
    };
    mQmlModels->createObjectContextModels(*mServices, std::move(hooks));
    if (TreeViewModel* tree = mQmlModels->treeViewModel())
        tree->setContextMenuOpener([this](ProjectObject& object, QPointF position) {
            if (ObjectContextModels* models = mQmlModels != nullptr ? mQmlModels->objectContextModels() : nullptr)
                models->contextMenu().openContextMenu(object, position);
        });
    StrategiesComboTabModel& tabs = mQmlModels->objectContextModels()->strategyTabs();
    connect(this, &TarnApplication::projectCreated, &tabs, [&tabs] { tabs.onProjectCreated(); });
    connect(this, &TarnApplication::projectLoaded, &tabs, [&tabs] { tabs.onProjectLoaded(); });
}

} // namespace tarn::app
