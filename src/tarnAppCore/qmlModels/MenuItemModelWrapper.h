#pragma once

#include <QVariant>

#include "tarnAppCore/qmlModels/MenuItem.h"

namespace tarn::app {

class MenuModel;

// An entry that carries a whole menu model (a ribbon group). The wrapper owns the model it is built
// with: it becomes the model's QObject parent and deletes it.
class MenuItemModelWrapper : public MenuItem {
    Q_OBJECT
    Q_PROPERTY(QVariant menuModel READ menuModelVar NOTIFY menuModelChanged)

public:
    MenuItemModelWrapper(QObject& parent, MenuModel& model);
    ~MenuItemModelWrapper() override;

    MenuModel* menuModel() const { return mMenuModel; }
    Q_INVOKABLE QVariant menuModelVar() const;
    // Replaces the pointer; the old model is not deleted here.
    void setMenuModel(MenuModel* model);

Q_SIGNALS:
    void menuModelChanged(QVariant menuModel);

private:
    MenuModel* mMenuModel;
    MenuModel* mOwnedModel;
};

} // namespace tarn::app
