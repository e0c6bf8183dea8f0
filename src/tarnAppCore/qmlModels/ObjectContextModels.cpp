/*
 * Builds the models behind the object context menu, publishes them to QML under fixed names and
 * takes them down again. The combos are built on the providers, and the context menu gets pointers
 * to the combos, so construction goes providers, combos, then setComboModels(). Publishing comes
 * last, when the models are wired and the strategy tabs have their first list. The destructor
 * first withdraws the names and then deletes the objects.
 */
#include "tarnAppCore/qmlModels/ObjectContextModels.h"

#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/SequenceIdHandler.h"
#include "tarnAppCore/qmlModels/AppQmlModels.h"

namespace tarn::app {

ObjectContextModels::ObjectContextModels(QObject& application, ApplicationServices& services,
                                         AppQmlModels& publisher, ContextMenuModel::Hooks hooks)
    : mPublisher(publisher)
{
    // The QML owns none of them: they are made without a parent and deleted here.
    mStrategyTabs = std::make_unique<StrategiesComboTabModel>(application, services.sequenceIdHandler(), services, true);
    // The constructor asks for a parent, but a kept parent would delete the model as well if it
    // were destroyed first; detaching leaves the unique_ptr as the sole owner.
    mStrategyTabs->setParent(nullptr);
    mContextMenu = std::make_unique<ContextMenuModel>(application, services);
    mContextMenu->setParent(nullptr);
    mContextMenu->setHooks(std::move(hooks));
    mColorProvider = std::make_unique<ObjectColorsComboDataProvider>(services);
    mStrategyProvider = std::make_unique<SlicingStrategiesComboDataProvider>(services);
    mRoleProvider = std::make_unique<SlicingRolesComboDataProvider>(services);
    mHeadProvider = std::make_unique<PrinterHeadComboDataProvider>(services);
    const auto combo = [&](ComboModelDataProvider& provider) {
        auto model = std::make_unique<ContextMenuComboModel>(application, services, provider);
        model->setParent(nullptr);
        return model;
    };
    mColorCombo = combo(*mColorProvider);
    mStrategyCombo = combo(*mStrategyProvider);
    mRoleCombo = combo(*mRoleProvider);
    mHeadCombo = combo(*mHeadProvider);
    mColorCombo->setUseColorDialog(true);
    mContextMenu->setComboModels(mColorCombo.get(), mStrategyCombo.get(), mRoleCombo.get(), mHeadCombo.get());
    // The first list is the registry's as it is now; later ones come with its notifications.
    mStrategyTabs->onStrategiesChanged(services.sequenceIdHandler().strategyList());

    mPublisher.publish(QStringLiteral("slicerComboTabModel"), mStrategyTabs.get());
    mPublisher.publish(QStringLiteral("contextMenuModel"), mContextMenu.get());
    mPublisher.publish(QStringLiteral("objectColorComboModel"), mColorCombo.get());
    mPublisher.publish(QStringLiteral("slicingStrategyComboModel"), mStrategyCombo.get());
    mPublisher.publish(QStringLiteral("slicingRoleComboModel"), mRoleCombo.get());
    mPublisher.publish(QStringLiteral("printerHeadComboModel"), mHeadCombo.get());
}

ObjectContextModels::~ObjectContextModels()
{
    // The names are cleared while the models still exist, so none of them is left published after
    // its model is deleted.
    for (const char* name : {"printerHeadComboModel", "slicingRoleComboModel", "slicingStrategyComboModel",
                             "objectColorComboModel", "contextMenuModel", "slicerComboTabModel"})
        mPublisher.clear(QString::fromLatin1(name));
    // Explicit resets fix the order independently of how the members are declared: each combo goes
    // before the provider it was built with.
    mHeadCombo.reset();
    mRoleCombo.reset();
    mStrategyCombo.reset();
    mColorCombo.reset();
    mColorProvider.reset();
    mStrategyProvider.reset();
    mRoleProvider.reset();
    mHeadProvider.reset();
    mContextMenu.reset();
    mStrategyTabs.reset();
}

} // namespace tarn::app
