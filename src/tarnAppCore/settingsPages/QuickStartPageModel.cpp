/*
 * Brings the main window into the state a tour page describes and marks the QML items it explains.
 * Activation sets side panel, ribbon, tool and tab, runs the page's own hook, switches the page
 * and then looks the items up by name. Their rectangles are measured through a signal the object
 * queues to itself, until two successive measurements agree. The tracked items, their rectangles
 * and their destroyed connections are parallel lists that share an index and must change together.
 * Next, Back and Cancel run the virtual clean-up first, and Cancel also puts the panel width back.
 */
#include "tarnAppCore/settingsPages/QuickStartPageModel.h"

#include <QCoreApplication>
#include <QQuickItem>

#include "core/log.h"
#include "tarnAppCore/qmlModels/WikiResourceProvider.h"
#include "tarnAppCore/settingsPages/QuickStartHost.h"
#include "tarnAppCore/settingsPages/SettingsWizard.h"

namespace tarn::app {

namespace {

// qFuzzyCompare is relative to the smaller value, so a coordinate of exactly 0 matches only
// another exact 0. A rectangle that has just moved off 0 therefore counts as changed.
bool sameRect(const QRectF& a, const QRectF& b)
{
    return qFuzzyCompare(a.x(), b.x()) && qFuzzyCompare(a.y(), b.y()) && qFuzzyCompare(a.width(), b.width())
           && qFuzzyCompare(a.height(), b.height());
}

} // namespace

QuickStartPageModel::QuickStartPageModel(QObject& parent, SettingsWizard& wizard, WizardPageType type,
                                         const std::string& title, const std::string& textId)
    : WizardPageModel(&parent, wizard, type)
{
    loadPageText(title, textId);
}

QuickStartPageModel::~QuickStartPageModel()
{
    clearHighlightItems();
}

void QuickStartPageModel::loadPageText(const std::string& title, const std::string& textId)
{
    const std::string heading = "<h1 class=\"firstHeading\">" + title + "</h1>";
    mText = QString::fromStdString(
        WikiResourceProvider::instance().getTooltipByIdWithPreText(textId, heading, WikiResourceProvider::EmptyStyle));
}

const QuickStartHost& QuickStartPageModel::host() const
{
    return wizard().quickStartHost();
}

void QuickStartPageModel::processEvents() const
{
    QCoreApplication::processEvents();
}

// Activation ---------------------------------------------------------------------------------------

void QuickStartPageModel::activate()
{
    if (host().stopActiveTool)
        host().stopActiveTool();
    // Cleared before the steps that process events, so no old item is followed while the window
    // changes.
    clearHighlightItems();
    selectSplitviewState();
    selectRibbon();
    selectTool();
    selectTab();
    onActivated();
    selectPage();
    // The names are looked up after the page switch and its event processing, so that items which
    // appear with the page can be found.
    highlightItems();
}

void QuickStartPageModel::onActivated() {}

void QuickStartPageModel::selectPage() const
{
    if (mSelectedPage != -1)
        setActivePage(mSelectedPage);
    processEvents();
}

void QuickStartPageModel::selectPrevPage() const
{
    if (mSelectedPrevPage != -1)
        setActivePage(mSelectedPrevPage);
    processEvents();
}

void QuickStartPageModel::setActivePage(int page) const
{
    if (host().setActivePage)
        host().setActivePage(PageType::Type(page));
}

void QuickStartPageModel::selectRibbon() const
{
    if (!mSelectedRibbon.empty() && host().setRibbonPositionAtObject)
        host().setRibbonPositionAtObject(QString::fromStdString(mSelectedRibbon));
}

void QuickStartPageModel::selectTool() const
{
    if (!mSelectedTool.empty() && host().setToolItemActive)
        host().setToolItemActive(QString::fromStdString(mSelectedTool), true);
}

void QuickStartPageModel::selectTab() const
{
    if (!mSelectedTab.empty() && host().selectStrategyTab)
        host().selectStrategyTab(QString::fromStdString(mSelectedTab));
}

void QuickStartPageModel::highlightItems()
{
    DynamicArray<QQuickItem*> items;
    // A name that finds nothing gives null here; setHighlightItems logs and drops it.
    for (const std::string& name : mHiliteItemNames)
        items.push_back(qmlItem(QString::fromStdString(name), nullptr));
    setHighlightItems(items);
}

QQuickItem* QuickStartPageModel::qmlItem(const QString& name, QQuickItem* root) const
{
    return host().findQmlItem ? host().findQmlItem(name, root) : nullptr;
}

// Side panel -----------------------------------------------------------------------------------------

QQuickItem* QuickStartPageModel::splitView() const
{
    return qmlItem(QString::fromLatin1(SplitViewItemName), nullptr);
}

void QuickStartPageModel::selectSplitviewState()
{
    if (mSplitviewVisible)
        openSplitView();
    else
        closeSplitView();
}

void QuickStartPageModel::openSplitView() const
{
    if (mOpenSplitViewWidth.isValid())
        if (QQuickItem* item = splitView())
            item->setProperty(SplitViewWidthProperty, mOpenSplitViewWidth);
    processEvents();
}

void QuickStartPageModel::closeSplitView()
{
    if (QQuickItem* item = splitView()) {
        // Saved on the first close only: with a width of 320, a second close would read 0 and lose
        // it.
        if (!mSavedSplitViewWidth.isValid())
            mSavedSplitViewWidth = item->property(SplitViewWidthProperty);
        item->setProperty(SplitViewWidthProperty, QVariant(0.0));
    }
    processEvents();
}

void QuickStartPageModel::resetSplitView() const
{
    // An invalid value means that this page saved no width, as when it only opened the panel.
    if (!mSavedSplitViewWidth.isValid())
        return;
    if (QQuickItem* item = splitView())
        item->setProperty(SplitViewWidthProperty, mSavedSplitViewWidth);
}

// Leaving the page -------------------------------------------------------------------------------------

void QuickStartPageModel::cleanUpOnDeactivate()
{
    if (host().stopActiveTool)
        host().stopActiveTool();
    clearHighlightItems();
    mFirstTrack = true;
}

void QuickStartPageModel::onNextPressed()
{
    cleanUpOnDeactivate();
}

void QuickStartPageModel::onBackPressed()
{
    cleanUpOnDeactivate();
    selectPrevPage();
}

void QuickStartPageModel::onCancelPressed()
{
    cleanUpOnDeactivate();
    resetSplitView();
}

void QuickStartPageModel::onOKPressed()
{
    const DynamicArray<WizardPageModel*>& pages = wizard().pages();
    // Last first, so the earliest page that saved a width writes last: if the first page saved 320
    // and a later one 500, the panel gets 500 and then 320.
    for (std::size_t i = pages.size(); i > 0; --i)
        if (auto* page = qobject_cast<QuickStartPageModel*>(pages[i - 1]))
            page->onCancelPressed();
}

// Highlighting -----------------------------------------------------------------------------------------

void QuickStartPageModel::clearHighlightItems()
{
    setHighlightItems({});
}

void QuickStartPageModel::setHighlightItems(const DynamicArray<QQuickItem*>& items)
{
    DynamicArray<QQuickItem*> kept;
    for (QQuickItem* item : items) {
        if (item == nullptr)
            log::error("Invalid highlighted qml item");
        else
            kept.push_back(item);
    }
    // A leftover connection would run onTrackItems twice for each signal.
    stopTracking();
    if (!kept.empty())
        mTrackConnection = connect(this, &QuickStartPageModel::trackItems, this, &QuickStartPageModel::onTrackItems,
                                   Qt::QueuedConnection);
    for (const QMetaObject::Connection& connection : mDestroyedConnections)
        disconnect(connection);
    mDestroyedConnections.clear();
    mTrackedItems = kept;
    for (QQuickItem* item : mTrackedItems)
        mDestroyedConnections.push_back(
            connect(item, &QObject::destroyed, this, &QuickStartPageModel::onTrackedItemDestroyed));
    mHighlightRects.clear();
    mTrackedRects.clear();
    // Emitted with an empty list, so the old marks vanish before the new items have been measured.
    Q_EMIT highlightRectsChanged();
    // Starting from empty rectangles makes the first measurement of a visible item count as a
    // change, which starts the tracking. Without items nothing changes, and the empty result is
    // published at once.
    for (std::size_t i = 0; i < mTrackedItems.size(); ++i)
        mTrackedRects.push_back(QRectF(0, 0, 0, 0));
    onTrackItems();
}

void QuickStartPageModel::stopTracking()
{
    if (mTrackConnection)
        disconnect(mTrackConnection);
    mTrackConnection = {};
}

void QuickStartPageModel::publishRects()
{
    mHighlightRects = mTrackedRects;
    Q_EMIT highlightRectsChanged();
}

// One measuring pass. A change queues the next pass; a pass without a change ends the tracking and
// publishes the final rectangles. With mFirstTrack set, an item measured at x 10, then 20, then 20
// is first withheld, then published, then published again as final.
void QuickStartPageModel::onTrackItems()
{
    // A pass queued before the highlight was cleared finds nothing left to follow.
    if (!mTrackConnection && !mTrackedItems.empty())
        return;
    if (mTrackedRects.size() != mTrackedItems.size())
        mTrackedRects.resize(mTrackedItems.size(), QRectF(0, 0, 0, 0));
    bool changed = false;
    for (std::size_t i = 0; i < mTrackedItems.size(); ++i) {
        QQuickItem* item = mTrackedItems[i];
        const QRectF rect = item->mapRectToScene(item->boundingRect());
        if (!sameRect(rect, mTrackedRects[i])) {
            mTrackedRects[i] = rect;
            changed = true;
        }
    }
    if (changed) {
        if (!mFirstTrack)
            publishRects();
        mFirstTrack = false;
        // Delivered through the event loop, so the items can move between two measurements.
        Q_EMIT trackItems();
        return;
    }
    stopTracking();
    publishRects();
}

void QuickStartPageModel::onTrackedItemDestroyed(QObject* object)
{
    // The item and its rectangle leave together, so the other rectangles keep their items.
    bool removed = false;
    // Backwards, so that erasing an entry does not shift those still to be visited; an item listed
    // twice loses both entries.
    for (std::size_t i = mTrackedItems.size(); i > 0; --i) {
        // The signal comes from the QObject destructor, when the QQuickItem part is already gone,
        // so only the address is compared.
        if (static_cast<QObject*>(mTrackedItems[i - 1]) != object)
            continue;
        mTrackedItems.erase(mTrackedItems.begin() + std::ptrdiff_t(i - 1));
        mDestroyedConnections.erase(mDestroyedConnections.begin() + std::ptrdiff_t(i - 1));
        if (i - 1 < mTrackedRects.size())
            mTrackedRects.erase(mTrackedRects.begin() + std::ptrdiff_t(i - 1));
        // The published list is still empty before the first publication, hence the check.
        if (i - 1 < mHighlightRects.size())
            mHighlightRects.erase(mHighlightRects.begin() + std::ptrdiff_t(i - 1));
        removed = true;
    }
    if (!removed)
        return;
    if (mTrackedItems.empty())
        stopTracking();
    Q_EMIT highlightRectsChanged();
}

QVariantList QuickStartPageModel::highlightRectsVariant() const
{
    QVariantList rects;
    for (const QRectF& rect : mHighlightRects)
        rects.push_back(rect);
    return rects;
}

} // namespace tarn::app
