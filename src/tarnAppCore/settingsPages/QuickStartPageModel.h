#pragma once

#include <string>
#include <vector>

#include <QMetaObject>
#include <QRectF>
#include <QVariant>
#include <QVariantList>

#include "core/DynamicArray.h"
#include "tarnAppCore/project/PageType.h"
#include "tarnAppCore/settingsPages/WizardPageModel.h"

class QQuickItem;

namespace tarn::app {

struct QuickStartHost;

// One page of the quick start guide: a short HTML text and, while it is the active page, the state
// of the main window the text talks about (its page, a ribbon group, a tool, a strategy tab, the
// side panel open or closed) with the QML items it explains highlighted. The highlight follows the
// items while they move: it measures them once per pass of the event loop and publishes their
// scene rectangles until they stand still. An item destroyed meanwhile leaves the highlight with
// its rectangle. GUI thread.
class QuickStartPageModel : public WizardPageModel {
    Q_OBJECT
    Q_PROPERTY(QString text READ text CONSTANT)
    Q_PROPERTY(QVariantList highlightRects READ highlightRectsVariant NOTIFY highlightRectsChanged)

public:
    // The object name and the width property of the main window's side panel.
    static constexpr const char* SplitViewItemName = "prepareSplitView";
    static constexpr const char* SplitViewWidthProperty = "pageWidth";

    QuickStartPageModel(QObject& parent, SettingsWizard& wizard, WizardPageType type, const std::string& title,
                        const std::string& textId);
    ~QuickStartPageModel() override;

    // The heading of the title followed by the tooltip text of the id (or the provider's text for a
    // missing one).
    void loadPageText(const std::string& title, const std::string& textId);
    const QString& text() const { return mText; }

    void setHiliteItemNames(std::vector<std::string> names) { mHiliteItemNames = std::move(names); }
    void setSelectedPage(PageType::Type page) { mSelectedPage = page; }
    void setSelectedPrevPage(PageType::Type page) { mSelectedPrevPage = page; }
    void setSelectedRibbon(const std::string& ribbon) { mSelectedRibbon = ribbon; }
    void setSelectedTool(const std::string& tool) { mSelectedTool = tool; }
    void setSelectedTab(const std::string& tab) { mSelectedTab = tab; }
    void setSplitviewVisible(bool visible) { mSplitviewVisible = visible; }

    const std::vector<std::string>& hiliteItemNames() const { return mHiliteItemNames; }
    int selectedPage() const { return mSelectedPage; }
    int selectedPrevPage() const { return mSelectedPrevPage; }
    const std::string& selectedRibbon() const { return mSelectedRibbon; }
    const std::string& selectedTool() const { return mSelectedTool; }
    const std::string& selectedTab() const { return mSelectedTab; }
    bool splitviewVisible() const { return mSplitviewVisible; }

    // The steps of the activation.
    void selectPage() const;
    void selectPrevPage() const;
    void setActivePage(int page) const;
    void selectRibbon() const;
    void selectTool() const;
    void selectTab() const;
    void selectSplitviewState();
    void openSplitView() const;
    void closeSplitView();
    void resetSplitView() const;
    void highlightItems();

    // Highlighting: null entries are dropped (logged).
    void setHighlightItems(const DynamicArray<QQuickItem*>& items);
    void clearHighlightItems();
    const DynamicArray<QRectF>& highlightRects() const { return mHighlightRects; }
    QVariantList highlightRectsVariant() const;
    const DynamicArray<QQuickItem*>& trackedItems() const { return mTrackedItems; }
    // The item of that object name under the root (the window's content item for null), or null.
    QQuickItem* qmlItem(const QString& name, QQuickItem* root) const;

    void activate() override;
    void onNextPressed() override;
    void onBackPressed() override;
    void onCancelPressed() override;
    // Finish ends the tour as a dismissal does: every page of the tour cleans up, last first.
    void onOKPressed() override;
    // Stops the active tool, clears the highlight and rearms the first measurement.
    virtual void cleanUpOnDeactivate();
    // What a page adds to the activation, before the window's page is switched.
    virtual void onActivated();

Q_SIGNALS:
    void highlightRectsChanged();
    void trackItems();

protected:
    const QuickStartHost& host() const;
    void processEvents() const;

private:
    void onTrackItems();
    void onTrackedItemDestroyed(QObject* object);
    void publishRects();
    void stopTracking();
    QQuickItem* splitView() const;

    QString mText;
    int mSelectedPage = -1;
    int mSelectedPrevPage = -1;
    QVariant mSavedSplitViewWidth;
    QVariant mOpenSplitViewWidth = QVariant(500.0);
    DynamicArray<QRectF> mHighlightRects;
    DynamicArray<QRectF> mTrackedRects;
    DynamicArray<QQuickItem*> mTrackedItems;
    DynamicArray<QMetaObject::Connection> mDestroyedConnections;
    QMetaObject::Connection mTrackConnection;
    bool mFirstTrack = true;
    std::vector<std::string> mHiliteItemNames;
    std::string mSelectedTab;
    std::string mSelectedRibbon;
    std::string mSelectedTool;
    bool mSplitviewVisible = false;
};

} // namespace tarn::app
