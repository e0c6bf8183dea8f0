#include "tarnAppCore/qmlModels/MenuItemModelWrapper.h"

#include "tarnAppCore/qmlModels/MenuModel.h"

namespace tarn::app {

MenuItemModelWrapper::MenuItemModelWrapper(QObject& parent, MenuModel& model)
    : MenuItem(parent, MenuItemType::MenuItem_ModelWrapper), mMenuModel(&model), mOwnedModel(&model)
{
    model.setParent(this);
}

MenuItemModelWrapper::~MenuItemModelWrapper()
{
    // Deleted before the QObject base would, so the model's items go while the wrapper stands.
    delete mOwnedModel;
}

QVariant MenuItemModelWrapper::menuModelVar() const
{
    return QVariant::fromValue(static_cast<QObject*>(mMenuModel));
}

void MenuItemModelWrapper::setMenuModel(MenuModel* model)
{
    if (model == mMenuModel)
        return;
    mMenuModel = model;
    Q_EMIT menuModelChanged(menuModelVar());
}

} // namespace tarn::app
