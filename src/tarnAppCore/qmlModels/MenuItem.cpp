/*
 * Stores what a menu entry shows and tells the view about it through change signals. Each setter
 * returns early on an equal value, so a repeated set causes no work in bindings, and stores before
 * it signals, so a slot that reads the property back gets the new value.
 */
#include "tarnAppCore/qmlModels/MenuItem.h"

namespace tarn::app {

MenuItem::MenuItem(QObject& parent, MenuItemType type) : QObject(&parent), mType(type) {}

void MenuItem::setViewName(const QString& viewName)
{
    if (viewName == mViewName)
        return;
    mViewName = viewName;
    Q_EMIT viewNameChanged(viewName);
}

void MenuItem::setIcon(const QString& icon)
{
    if (icon == mIcon)
        return;
    mIcon = icon;
    Q_EMIT iconChanged(icon);
}

void MenuItem::setTooltip(const QString& tooltip)
{
    if (tooltip == mTooltip)
        return;
    mTooltip = tooltip;
    Q_EMIT tooltipChanged(tooltip);
}

void MenuItem::setEnabled(bool enabled)
{
    if (enabled == mEnabled)
        return;
    mEnabled = enabled;
    Q_EMIT enabledChanged(enabled);
}

void MenuItem::setVisible(bool visible)
{
    if (visible == mVisible)
        return;
    mVisible = visible;
    Q_EMIT visibleChanged(visible);
}

void MenuItem::setIconVisible(bool visible)
{
    if (visible == mIconVisible)
        return;
    mIconVisible = visible;
    Q_EMIT iconVisibleChanged(visible);
}

void MenuItem::setHasOpenedPopupMenu(bool opened)
{
    if (opened == mHasOpenedPopupMenu)
        return;
    mHasOpenedPopupMenu = opened;
    Q_EMIT hasOpenedPopupMenuChanged(opened);
}

// The position is unused here, and clicked() goes out whatever enabled() and visible() say.
void MenuItem::click(QPointF)
{
    Q_EMIT clicked();
}

} // namespace tarn::app
