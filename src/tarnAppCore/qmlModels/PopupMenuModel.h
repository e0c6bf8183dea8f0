#pragma once

#include <QPointF>
#include <QVariant>

#include "tarnAppCore/qmlModels/AppEnums.h"
#include "tarnAppCore/qmlModels/MenuModel.h"

namespace tarn::app {

// The window's one popup panel: the entries of the button that opened it, where it stands, how it
// is aligned to that point and an optional right column (a model of the button's, not owned).
// Every popup button refills it when it opens. GUI thread only.
class PopupMenuModel : public MenuModel {
    Q_OBJECT
    Q_PROPERTY(bool visible READ visible NOTIFY visibleChanged)
    Q_PROPERTY(bool reserveButtonSpace READ reserveButtonSpace NOTIFY reserveButtonSpaceChanged)
    Q_PROPERTY(QPointF position READ position NOTIFY positionChanged)
    Q_PROPERTY(int panelHAlignment READ panelHAlignment NOTIFY panelHAlignmentChanged)
    Q_PROPERTY(QVariant rightColumnModel READ rightColumnModelVar NOTIFY rightColumnModelChanged)

public:
    explicit PopupMenuModel(QObject* parent, MenuType menuType = MenuType_None);

    bool visible() const { return mVisible; }
    bool reserveButtonSpace() const { return mReserveButtonSpace; }
    QPointF position() const { return mPosition; }
    int panelHAlignment() const { return mPanelHAlignment; }
    MenuModel* rightColumnModel() const { return mRightColumnModel; }
    QVariant rightColumnModelVar() const;

    void setVisible(bool visible);
    void setReserveButtonSpace(bool reserve);
    void setRightColumnModel(MenuModel* model);
    // Both are stored and both signals sent when either differs (the position compared fuzzily).
    void setPosition(QPointF position, UIHorizontalAlignment alignment);

    // The view's report that the popup closed (a click outside, Escape, an entry): hides it, lets
    // password fields forget their text and emits popupMenuClosed().
    Q_INVOKABLE void onPopupMenuClosed();

Q_SIGNALS:
    void visibleChanged(bool visible);
    void reserveButtonSpaceChanged(bool reserve);
    void positionChanged(QPointF position);
    void panelHAlignmentChanged(int panelHAlignment);
    void rightColumnModelChanged();
    void popupMenuClosed();

private:
    MenuModel* mRightColumnModel = nullptr;
    QPointF mPosition{0, 0};
    UIHorizontalAlignment mPanelHAlignment = UIHAlign_Left;
    bool mVisible = false;
    bool mReserveButtonSpace = true;
};

} // namespace tarn::app
