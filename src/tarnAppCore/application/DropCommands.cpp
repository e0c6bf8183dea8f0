// The window's drop area: a drag of files entering, moving, leaving and dropping goes to the drop
// handler; a move reaches the 3D view as a mouse move at the drag's position.

#include <QList>
#include <QUrl>
#include <QVariant>

#include "tarnAppCore/application/ApplicationView.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "tarnAppCore/handlers/DropHandler.h"

namespace tarn::app {

namespace {

// The URLs a drop area hands over (a list of URLs or of their texts); what is no URL is left out.
QList<QUrl> dragUrls(const QVariant& urls)
{
    QList<QUrl> list;
    if (urls.userType() == qMetaTypeId<QList<QUrl>>()) {
        for (const QUrl& url : urls.value<QList<QUrl>>())
            if (url.isValid())
                list.push_back(url);
        return list;
    }
    const QVariantList items = urls.toList();
    for (const QVariant& item : items) {
        const QUrl url = item.canConvert<QUrl>() ? item.toUrl() : QUrl(item.toString());
        if (url.isValid())
            list.push_back(url);
    }
    if (items.isEmpty() && urls.canConvert<QUrl>() && urls.toUrl().isValid())
        list.push_back(urls.toUrl());
    return list;
}

} // namespace

bool TarnApplication::onDropAreaEntered(const QVariant& urls)
{
    return onDropAreaEntered(urls, nullptr);
}

bool TarnApplication::onDropAreaEntered(const QVariant& urls, ProjectObject* dropTarget)
{
    return mDropHandler != nullptr && mDropHandler->handleDropAreaEntered(dragUrls(urls), dropTarget);
}

void TarnApplication::onDropAreaMoved(float x, float y)
{
    if (mView != nullptr)
        mView->sendMouseMoveEvent(x, y);
}

void TarnApplication::onDropAreaExited()
{
    onDropAreaExited(nullptr);
}

void TarnApplication::onDropAreaExited(ProjectObject* oldDropTarget)
{
    if (mDropHandler != nullptr)
        mDropHandler->handleDropAreaExited(oldDropTarget);
}

void TarnApplication::onDropAreaHandle()
{
    if (mDropHandler != nullptr)
        mDropHandler->handleDrop();
}

} // namespace tarn::app
