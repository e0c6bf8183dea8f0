// What the quick start guide's pages reach of the main window: its page, the ribbon, tools and
// strategy tabs, the project tree, the object context menu and the window's QML items.

#include <algorithm>

#include <QQuickItem>

#include "tarnAppCore/application/ApplicationView.h"
#include "tarnAppCore/application/TarnApplication.h"

#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/qmlModels/AppQmlModels.h"
#include "tarnAppCore/qmlModels/ObjectContextModels.h"
#include "tarnAppCore/qmlModels/PageNavModel.h"
#include "tarnAppCore/qmlModels/RibbonModel.h"
#include "tarnAppCore/settingsPages/QuickStartHost.h"
#include "tarnAppCore/settingsPages/SettingsWizard.h"

namespace tarn::app {

namespace {

// Scrolls the nearest flickable around the item so that the item is in sight.
void scrollIntoView(QQuickItem* item)
{
    if (item == nullptr)
        return;
    for (QQuickItem* parent = item->parentItem(); parent != nullptr; parent = parent->parentItem()) {
        if (!parent->inherits("QQuickFlickable"))
            continue;
        auto* content = parent->property("contentItem").value<QQuickItem*>();
        if (content == nullptr)
            return;
        const QRectF rect = item->mapRectToItem(content, item->boundingRect());
        const auto scroll = [&](const char* position, const char* extent, qreal size, qreal start, qreal end) {
            const qreal current = parent->property(position).toReal();
            const qreal maximum = std::max<qreal>(0.0, parent->property(extent).toReal() - size);
            qreal target = current;
            if (start < current)
                target = start;
            else if (end > current + size)
                target = end - size;
            target = std::clamp<qreal>(target, 0.0, maximum);
            if (!qFuzzyCompare(target + 1.0, current + 1.0))
                parent->setProperty(position, target);
        };
        scroll("contentX", "contentWidth", parent->width(), rect.left(), rect.right());
        scroll("contentY", "contentHeight", parent->height(), rect.top(), rect.bottom());
        return;
    }
}

// The first shown item of that object name under the item (itself included), or null. Hidden
// items (the slice button on the Design page, the other pages' ribbons) are passed over: the
// tour explains what the user sees.
QQuickItem* findShownItem(const QString& name, QQuickItem* item)
{
    if (item == nullptr || !item->isVisible())
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = findShownItem(name, child))
            return found;
    return nullptr;
}

} // namespace

void TarnApplication::installQuickStartHost()
{
    if (mSettingsWizard == nullptr)
        return;
    QuickStartHost host;
    host.stopActiveTool = [this] { stopActiveTool(false); };
    host.setActivePage = [this](PageType::Type page) { setActivePage(page); };
    host.findQmlItem = [this](const QString& name, QQuickItem* root) -> QQuickItem* {
        if (root == nullptr && mView != nullptr)
            root = mView->contentItem();
        return findShownItem(name, root);
    };
    host.setRibbonPositionAtObject = [this](const QString& name) {
        if (mView != nullptr)
            scrollIntoView(findShownItem(name, mView->contentItem()));
    };
    host.setTreeViewPositionAtObject = [this](const QString& name) {
        if (mView != nullptr)
            scrollIntoView(findShownItem(name, mView->contentItem()));
    };
    host.setToolItemActive = [this](const QString& tool, bool active) {
        if (mQmlModels == nullptr)
            return;
        const int page = activePage();
        if (page < 0 || page >= PageType::NumPageTypes)
            return;
        if (RibbonModel* ribbon = mQmlModels->pageNavModel().ribbon(PageType::Type(page)))
            ribbon->setToolItemActive(tool, active);
    };
    host.selectStrategyTab = [this](const QString& tab) {
        if (ObjectContextModels* models = mQmlModels != nullptr ? mQmlModels->objectContextModels() : nullptr)
            models->strategyTabs().setActiveItemByName(tab);
    };
    host.openContextMenu = [this](ProjectObject& object, const QPointF& point) {
        if (ObjectContextModels* models = mQmlModels != nullptr ? mQmlModels->objectContextModels() : nullptr)
            models->contextMenu().openContextMenu(object, point);
    };
    host.closeContextMenu = [this] {
        if (ObjectContextModels* models = mQmlModels != nullptr ? mQmlModels->objectContextModels() : nullptr)
            models->contextMenu().closeContextMenu();
    };
    host.prepareProject = [this]() -> PrepareProject* {
        return mServices != nullptr ? &mServices->prepareProject() : nullptr;
    };
    mSettingsWizard->setQuickStartHost(std::move(host));
}

} // namespace tarn::app
