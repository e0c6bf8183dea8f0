#pragma once

#include <QMetaObject>

#include "tarnAppCore/qmlModels/MenuItem.h"
#include "tarnAppCore/qmlModels/MenuType.h"

namespace tarn::app {

class MenuModel;
class PopupMenuModel;

// An entry that opens the window's one popup with the entries of its menu type, and optionally a
// right column of its own (a model it owns, regenerated at every opening).
class PopupMenuItem : public MenuItem {
    Q_OBJECT
    Q_PROPERTY(int panelHAlignment READ panelHAlignment CONSTANT)
    Q_PROPERTY(bool reserveButtonSpace READ reserveButtonSpace CONSTANT)

public:
    PopupMenuItem(QObject& parent, PopupMenuModel& popupMenuModel, MenuType menuType, MenuItemType type,
                  UIHorizontalAlignment panelHAlignment, bool reserveButtonSpace, MenuType rightColumnMenuType);
    ~PopupMenuItem() override;

    int panelHAlignment() const { return mPanelHAlignment; }
    bool reserveButtonSpace() const { return mReserveButtonSpace; }
    MenuType menuType() const { return mMenuType; }
    MenuModel* rightColumnModel() const { return mRightColumnModel; }
    PopupMenuModel& popupMenuModel() const { return mPopupMenuModel; }

    // Opens the popup under the control (clickPos its top-left corner, parentSize its width and
    // height) with freshly built entries; then emits clicked() when propagateClick is true.
    Q_INVOKABLE void click(QPointF clickPos, QPointF parentSize, bool propagateClick);
    Q_INVOKABLE void click(QPointF clickPos, QPointF parentSize);

    void onPopupMenuClosed();
    void onClosePopup();

private:
    void connectClosing(MenuModel& model);

    PopupMenuModel& mPopupMenuModel;
    MenuModel* mRightColumnModel = nullptr;
    MenuType mMenuType;
    UIHorizontalAlignment mPanelHAlignment;
    bool mReserveButtonSpace;
    QMetaObject::Connection mClosedConnection;
};

// A button with a main area (clicked()) and an arrow that opens its popup, aligned to the right of
// the button's left edge.
class SplitButtonMenuItem : public PopupMenuItem {
    Q_OBJECT

public:
    SplitButtonMenuItem(QObject& parent, PopupMenuModel& popupMenuModel, MenuType menuType,
                        MenuType rightColumnMenuType);

    // The main area: clicked() only.
    Q_INVOKABLE void click(QPointF clickPos);
    Q_INVOKABLE void click(QPointF clickPos, QPointF parentSize) { PopupMenuItem::click(clickPos, parentSize); }
    // The arrow: the popup, without clicked().
    Q_INVOKABLE void clickPopup(QPointF clickPos, QPointF parentSize);
};

} // namespace tarn::app
