#pragma once

#include <memory>

#include "tarnAppCore/qmlModels/ComboDataProviders.h"
#include "tarnAppCore/qmlModels/ContextMenuComboModel.h"
#include "tarnAppCore/qmlModels/ContextMenuModel.h"
#include "tarnAppCore/qmlModels/StrategiesComboTabModel.h"

namespace tarn::app {

class AppQmlModels;
class ApplicationServices;

// The models that act on the selected objects' strategy, role, colour and head: the prepare
// page's strategy strip, the object context menu and its four combos with their providers. They
// are published on construction and cleared before they go, the combos before their providers.
class ObjectContextModels {
public:
    ObjectContextModels(QObject& application, ApplicationServices& services, AppQmlModels& publisher,
                        ContextMenuModel::Hooks hooks);
    ~ObjectContextModels();
    ObjectContextModels(const ObjectContextModels&) = delete;
    ObjectContextModels& operator=(const ObjectContextModels&) = delete;

    StrategiesComboTabModel& strategyTabs() const { return *mStrategyTabs; }
    ContextMenuModel& contextMenu() const { return *mContextMenu; }
    ContextMenuComboModel& colorCombo() const { return *mColorCombo; }
    ContextMenuComboModel& strategyCombo() const { return *mStrategyCombo; }
    ContextMenuComboModel& roleCombo() const { return *mRoleCombo; }
    ContextMenuComboModel& headCombo() const { return *mHeadCombo; }

private:
    AppQmlModels& mPublisher;
    std::unique_ptr<StrategiesComboTabModel> mStrategyTabs;
    std::unique_ptr<ContextMenuModel> mContextMenu;
    std::unique_ptr<ObjectColorsComboDataProvider> mColorProvider;
    std::unique_ptr<SlicingStrategiesComboDataProvider> mStrategyProvider;
    std::unique_ptr<SlicingRolesComboDataProvider> mRoleProvider;
    std::unique_ptr<PrinterHeadComboDataProvider> mHeadProvider;
    std::unique_ptr<ContextMenuComboModel> mColorCombo;
    std::unique_ptr<ContextMenuComboModel> mStrategyCombo;
    std::unique_ptr<ContextMenuComboModel> mRoleCombo;
    std::unique_ptr<ContextMenuComboModel> mHeadCombo;
};

} // namespace tarn::app
