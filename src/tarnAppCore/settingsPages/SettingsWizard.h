#pragma once

#include <functional>

#include <QList>
#include <QString>
#include <QVariant>

#include "core/DynamicArray.h"
#include "tarnAppCore/overridesEditor/OverridesListModel.h"
#include "tarnAppCore/settings/AppSettingType.h"
#include "tarnAppCore/settingsPages/QuickStartHost.h"
#include "tarnAppCore/settingsPages/StrategyWizardHost.h"
#include "tarnAppCore/settingsPages/WizardShowParams.h"
#include "tarnAppCore/tasks/ModalPopupBase.h"

namespace tarn::app {

class AppSettings;
class EditableTextPropertyItem;
class SettingsPageModel;
class SlicerParameterDictionary;
class WizardPageModel;

// The one multi-page modal popup: show() makes one page model per page description, shows them
// one at a time, hands the Back, Next, OK and Cancel buttons to the active page and deletes the
// pages once the popup has gone. It answers 0 after OK or Finish and -1 after a cancel. Pages
// change the store only on OK. GUI thread; show() runs a nested event loop.
class SettingsWizard : public ModalPopupBase {
    Q_OBJECT
    Q_PROPERTY(bool showTitlesRow READ showTitlesRow NOTIFY showTitlesRowChanged)
    Q_PROPERTY(bool useDimming READ useDimming NOTIFY useDimmingChanged)
    Q_PROPERTY(int activePageIndex READ activePageIndex NOTIFY activePageIndexChanged)
    Q_PROPERTY(int wizardType READ wizardType NOTIFY wizardTypeChanged)
    Q_PROPERTY(int wizardHeightMode READ wizardHeightMode NOTIFY wizardHeightModeChanged)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(QString cancelButtonText READ cancelButtonText NOTIFY cancelButtonTextChanged)
    Q_PROPERTY(QList<QVariant> data READ data NOTIFY dataChanged)
    Q_PROPERTY(QVariant activePage READ activePage NOTIFY activePageChanged)

public:
    using ShowParams = WizardShowParams;

    SettingsWizard(QObject* parent, AppSettings& settings, SlicerParameterDictionary& dictionary);
    ~SettingsWizard() override;

    // Shows the pages; 0 after OK or Finish, -1 when cancelled (or when no page could be made).
    int show(const ShowParams& params);

    bool showTitlesRow() const { return mShowTitlesRow; }
    bool useDimming() const { return mUseDimming; }
    int activePageIndex() const { return mActivePageIndex; }
    int wizardType() const { return static_cast<int>(mWizardType); }
    int wizardHeightMode() const { return static_cast<int>(mWizardHeightMode); }
    const QString& title() const { return mTitle; }
    const QString& cancelButtonText() const { return mCancelButtonText; }
    const QList<QVariant>& data() const { return mData; }
    QVariant activePage() const;
    const DynamicArray<WizardPageModel*>& pages() const { return mPages; }

    // Takes the pages (owned from now on) in place of the current ones.
    void setPages(DynamicArray<WizardPageModel*> pages);
    void clearPages();
    void setData(const QList<QVariant>& data);
    void setActivePage(int index, bool force);
    void setWindowTitle(const QString& title);

    WizardPageModel* findPageByType(WizardPageType type) const;
    int numPagesOfType(WizardPageType type) const;
    int firstIndexOfPageType(WizardPageType type) const;
    int lastIndexOfPageType(WizardPageType type) const;
    void removePagesOfType(WizardPageType type, bool updateData);
    // Both ends included.
    void removePages(std::size_t startIndex, std::size_t endIndex, bool updateData);
    void insertPages(std::size_t index, const DynamicArray<WizardPageData>& pages, bool updateData);

    // The page of the description, or null for a type this build has no page for (logged).
    WizardPageModel* createPageModel(const WizardPageData& page);
    // A single-line name field that asks its validator before it takes a text; the caller's list
    // takes it over.
    EditableTextPropertyItem* createNameEdit(const QString& name, const QString& viewName) const;

    Q_INVOKABLE void onOKPressed();
    Q_INVOKABLE void onBackPressed();
    Q_INVOKABLE void onNextPressed();
    Q_INVOKABLE void onCancelPressed();

    AppSettings& settings() const { return mSettings; }
    SlicerParameterDictionary& dictionary() const { return mDictionary; }
    // What the quick start guide's pages reach of the main window.
    void setQuickStartHost(QuickStartHost host) { mQuickStartHost = std::move(host); }
    const QuickStartHost& quickStartHost() const { return mQuickStartHost; }
    // What the strategy wizard's pages reach of the application.
    void setStrategyWizardHost(StrategyWizardHost host) { mStrategyWizardHost = std::move(host); }
    const StrategyWizardHost& strategyWizardHost() const { return mStrategyWizardHost; }

    // The settings dialog's pages, whose item builders the printer and filament wizards use, and
    // what their overrides lists read of the application.
    void setSettingsPages(std::function<SettingsPageModel*(AppSettingType)> pages) { mSettingsPages = std::move(pages); }
    SettingsPageModel* settingsPage(AppSettingType type) const { return mSettingsPages ? mSettingsPages(type) : nullptr; }
    void setOverridesContext(const OverridesEditorContext& context) { mOverridesContext = context; }
    const OverridesEditorContext& overridesContext() const { return mOverridesContext; }

Q_SIGNALS:
    void showTitlesRowChanged(bool show);
    void useDimmingChanged(bool use);
    void activePageIndexChanged(int index);
    void wizardTypeChanged(int type);
    void wizardHeightModeChanged(int mode);
    void titleChanged(QString title);
    void cancelButtonTextChanged(QString text);
    void dataChanged();
    void activePageChanged(QVariant activePage);

protected:
    void beforeShowing(const QString& title, const QString& message, const void* params) override;
    void afterClosing() override;

private:
    void updateData();
    WizardPageModel* activePageModel() const;

    AppSettings& mSettings;
    SlicerParameterDictionary& mDictionary;
    DynamicArray<WizardPageModel*> mPages;
    // Made by show() for the popup it opens.
    DynamicArray<WizardPageModel*> mPreparedPages;
    QList<QVariant> mData;
    int mActivePageIndex = -1;
    WizardType mWizardType = WizardType_Settings;
    WizardHeightMode mWizardHeightMode = WizardHeightMode_Fix;
    bool mShowTitlesRow = true;
    bool mUseDimming = true;
    bool mBusy = false;
    QString mTitle;
    QString mCancelButtonText;
    std::function<SettingsPageModel*(AppSettingType)> mSettingsPages;
    OverridesEditorContext mOverridesContext;
    QuickStartHost mQuickStartHost;
    StrategyWizardHost mStrategyWizardHost;
};

} // namespace tarn::app
