/*
 * Opens the shared popup with this entry's menu and closes it when one of its closing entries is
 * clicked. click() sets up the popup, builds the entries and only then connects them, because
 * every opening builds them anew. A closing click travels through onClosePopup to the popup, whose
 * popupMenuClosed signal comes back to onPopupMenuClosed and clears the opened flag.
 */
#include "tarnAppCore/qmlModels/PopupMenuItem.h"

#include "tarnAppCore/qmlModels/MenuModel.h"
#include "tarnAppCore/qmlModels/PopupMenuModel.h"

namespace tarn::app {

PopupMenuItem::PopupMenuItem(QObject& parent, PopupMenuModel& popupMenuModel, MenuType menuType, MenuItemType type,
                             UIHorizontalAlignment panelHAlignment, bool reserveButtonSpace,
                             MenuType rightColumnMenuType)
    : MenuItem(parent, type), mPopupMenuModel(popupMenuModel), mMenuType(menuType), mPanelHAlignment(panelHAlignment),
      mReserveButtonSpace(reserveButtonSpace)
{
    if (rightColumnMenuType != MenuType_None)
        mRightColumnModel = new MenuModel(*this, popupMenuModel, rightColumnMenuType);
    mClosedConnection =
        connect(&popupMenuModel, &PopupMenuModel::popupMenuClosed, this, &PopupMenuItem::onPopupMenuClosed);
}

PopupMenuItem::~PopupMenuItem()
{
    // Cut first, so that the popup cannot call back into an item that is being destroyed.
    disconnect(mClosedConnection);
    // The shared popup must not keep showing a column that goes now.
    if (mRightColumnModel != nullptr && mPopupMenuModel.rightColumnModel() == mRightColumnModel)
        mPopupMenuModel.setRightColumnModel(nullptr);
    delete mRightColumnModel;
}

void PopupMenuItem::click(QPointF clickPos, QPointF parentSize)
{
    click(clickPos, parentSize, true);
}

void PopupMenuItem::click(QPointF clickPos, QPointF parentSize, bool propagateClick)
{
    setHasOpenedPopupMenu(true);
    mPopupMenuModel.setVisible(true);
    mPopupMenuModel.setReserveButtonSpace(mReserveButtonSpace);
    // With clickPos (100, 40) and parentSize (80, 24), left alignment places the popup at (180,
    // 64) and any other alignment at (100, 64).
    const double x = mPanelHAlignment == UIHAlign_Left ? clickPos.x() + parentSize.x() : clickPos.x();
    const double y = clickPos.y() + parentSize.y();
    mPopupMenuModel.setPosition(QPointF(static_cast<float>(x), static_cast<float>(y)), mPanelHAlignment);
    mPopupMenuModel.createItems(mMenuType);
    if (mRightColumnModel != nullptr)
        mRightColumnModel->createItems(mRightColumnModel->menuType());
    // Passed on even when null, which removes the column that another button may have left in the
    // popup.
    mPopupMenuModel.setRightColumnModel(mRightColumnModel);
    connectClosing(mPopupMenuModel);
    if (mRightColumnModel != nullptr)
        connectClosing(*mRightColumnModel);
    if (propagateClick)
        Q_EMIT clicked();
}

void PopupMenuItem::connectClosing(MenuModel& model)
{
    for (MenuItem* entry : model.items())
        if (entry->closesPopupOnClick())
            connect(entry, &MenuItem::clicked, this, &PopupMenuItem::onClosePopup, Qt::DirectConnection);
}

void PopupMenuItem::onPopupMenuClosed()
{
    // Each popup entry hears this signal, not just the one that opened the popup; for the others
    // the flag is set to false again.
    setHasOpenedPopupMenu(false);
}

void PopupMenuItem::onClosePopup()
{
    mPopupMenuModel.onPopupMenuClosed();
}

SplitButtonMenuItem::SplitButtonMenuItem(QObject& parent, PopupMenuModel& popupMenuModel, MenuType menuType,
                                         MenuType rightColumnMenuType)
    : PopupMenuItem(parent, popupMenuModel, menuType, MenuItemType::MenuItem_SplitButton, UIHAlign_Right, true,
                    rightColumnMenuType)
{
}

void SplitButtonMenuItem::click(QPointF)
{
    Q_EMIT clicked();
}

void SplitButtonMenuItem::clickPopup(QPointF clickPos, QPointF parentSize)
{
    PopupMenuItem::click(clickPos, parentSize, false);
}

} // namespace tarn::app
