#pragma once

#include <functional>

#include <QPointF>
#include <QString>

#include "tarnAppCore/project/PageType.h"

class QQuickItem;

namespace tarn::app {

class PrepareProject;
class ProjectObject;

// What the pages of the quick start guide reach of the main window: its page, ribbon, tools,
// strategy tabs, project tree, context menu and QML items. Every callback may be empty (a tour
// without a window then only shows its texts).
struct QuickStartHost {
    // Stops the active tool without applying it.
    std::function<void()> stopActiveTool;
    std::function<void(PageType::Type)> setActivePage;
    // Scrolls the ribbon so that the entry of that object name is in sight.
    std::function<void(const QString&)> setRibbonPositionAtObject;
    // Switches the tool of that name on (or off) in the ribbon of the page shown now.
    std::function<void(const QString&, bool)> setToolItemActive;
    // Selects the strategy tab of that name.
    std::function<void(const QString&)> selectStrategyTab;
    // The first item of that object name under the root (the window's content item for null).
    std::function<QQuickItem*(const QString&, QQuickItem*)> findQmlItem;
    // Scrolls the project tree so that the row of that object name is in sight.
    std::function<void(const QString&)> setTreeViewPositionAtObject;
    std::function<void(ProjectObject&, const QPointF&)> openContextMenu;
    std::function<void()> closeContextMenu;
    // The Prepare page's project (null: the metadata page changes nothing).
    std::function<PrepareProject*()> prepareProject;
};

} // namespace tarn::app
