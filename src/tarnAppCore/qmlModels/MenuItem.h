#pragma once

#include <QObject>
#include <QPointF>
#include <QString>

#include "tarnAppCore/qmlModels/AppEnums.h"

namespace tarn::app {

// One entry of a menu bar, popup, title bar or ribbon, as QML reads it through a menu model's
// itemRole. The entry knows nothing of what it does: whoever builds it connects clicked() (or the
// checked change of a checkable entry) to its operation. Owned by its QObject parent, the menu
// model that lists it. Every setter stores and signals only on change. GUI thread only.
class MenuItem : public QObject {
    Q_OBJECT
    Q_PROPERTY(int type READ typeValue CONSTANT)
    Q_PROPERTY(QString viewName READ viewName NOTIFY viewNameChanged)
    Q_PROPERTY(QString icon READ icon NOTIFY iconChanged)
    Q_PROPERTY(QString tooltip READ tooltip NOTIFY tooltipChanged)
    Q_PROPERTY(bool visible READ visible NOTIFY visibleChanged)
    Q_PROPERTY(bool iconVisible READ iconVisible NOTIFY iconVisibleChanged)
    Q_PROPERTY(bool hasOpenedPopupMenu READ hasOpenedPopupMenu NOTIFY hasOpenedPopupMenuChanged)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(bool colorizeEnabled READ colorizeEnabled CONSTANT)

public:
    MenuItem(QObject& parent, MenuItemType type);

    MenuItemType type() const { return mType; }
    int typeValue() const { return static_cast<int>(mType); }
    const QString& viewName() const { return mViewName; }
    const QString& icon() const { return mIcon; }
    const QString& tooltip() const { return mTooltip; }
    bool enabled() const { return mEnabled; }
    bool visible() const { return mVisible; }
    bool iconVisible() const { return mIconVisible; }
    bool colorizeEnabled() const { return mColorizeEnabled; }
    bool hasOpenedPopupMenu() const { return mHasOpenedPopupMenu; }
    // Whether a click on the entry inside a popup closes that popup (true unless told otherwise).
    bool closesPopupOnClick() const { return mClosesPopupOnClick; }

    void setViewName(const QString& viewName);
    void setIcon(const QString& icon);
    void setTooltip(const QString& tooltip);
    void setEnabled(bool enabled);
    void setVisible(bool visible);
    void setHidden(bool hidden) { setVisible(!hidden); }
    void setIconVisible(bool visible);
    void setHasOpenedPopupMenu(bool opened);
    void setColorizeEnabled(bool colorize) { mColorizeEnabled = colorize; }
    void setClosesPopupOnClick(bool closes) { mClosesPopupOnClick = closes; }

    // Emits clicked(); clickPos is the control's top-left corner in the 3D view's coordinates.
    Q_INVOKABLE void click(QPointF clickPos);

Q_SIGNALS:
    void viewNameChanged(QString viewName);
    void iconChanged(QString icon);
    void tooltipChanged(QString tooltip);
    void visibleChanged(bool visible);
    void iconVisibleChanged(bool visible);
    void enabledChanged(bool enabled);
    void clicked();
    void hasOpenedPopupMenuChanged(bool hasOpenedPopupMenu);

private:
    MenuItemType mType;
    QString mViewName;
    QString mIcon;
    QString mTooltip;
    bool mEnabled = true;
    bool mVisible = true;
    bool mIconVisible = true;
    bool mColorizeEnabled = true;
    bool mHasOpenedPopupMenu = false;
    bool mClosesPopupOnClick = true;
};

} // namespace tarn::app
