/*
 * Holds the state of the shared popup and signals a property only when its value changes.
 * onPopupMenuClosed is the full way to close: setVisible(false) alone neither clears passwords nor
 * tells the popup buttons.
 */
#include "tarnAppCore/qmlModels/PopupMenuModel.h"

#include "tarnAppCore/qmlModels/MenuInputFieldItem.h"

namespace tarn::app {

namespace {

void forgetPasswords(const MenuModel& model)
{
    // The entries outlive the closing, so without this a typed password would stay in its field.
    for (MenuItem* item : model.items())
        if (auto* field = qobject_cast<MenuInputFieldItem*>(item); field != nullptr && field->isPasswordField())
            field->setText(QString());
}

} // namespace

PopupMenuModel::PopupMenuModel(QObject* parent, MenuType menuType) : MenuModel(parent, menuType)
{
    // The base is constructed without a popup, so this model registers itself as its own.
    setPopupMenuModel(*this);
}

QVariant PopupMenuModel::rightColumnModelVar() const
{
    return QVariant::fromValue(static_cast<QObject*>(mRightColumnModel));
}

void PopupMenuModel::setVisible(bool visible)
{
    if (visible == mVisible)
        return;
    mVisible = visible;
    Q_EMIT visibleChanged(visible);
}

void PopupMenuModel::setReserveButtonSpace(bool reserve)
{
    if (reserve == mReserveButtonSpace)
        return;
    mReserveButtonSpace = reserve;
    Q_EMIT reserveButtonSpaceChanged(reserve);
}

void PopupMenuModel::setRightColumnModel(MenuModel* model)
{
    if (model == mRightColumnModel)
        return;
    mRightColumnModel = model;
    Q_EMIT rightColumnModelChanged();
}

void PopupMenuModel::setPosition(QPointF position, UIHorizontalAlignment alignment)
{
    if (position == mPosition && alignment == mPanelHAlignment)
        return;
    mPosition = position;
    mPanelHAlignment = alignment;
    // Both values are stored before either signal, so a handler that reads the other one gets the
    // new pair.
    Q_EMIT panelHAlignmentChanged(alignment);
    Q_EMIT positionChanged(position);
}

void PopupMenuModel::onPopupMenuClosed()
{
    // Only the visibility change depends on the popup being shown; the clearing and
    // popupMenuClosed() follow in either case.
    if (mVisible) {
        mVisible = false;
        Q_EMIT visibleChanged(false);
    }
    forgetPasswords(*this);
    if (mRightColumnModel != nullptr)
        forgetPasswords(*mRightColumnModel);
    Q_EMIT popupMenuClosed();
}

} // namespace tarn::app
