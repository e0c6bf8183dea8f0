/*
 * Builds page models from the descriptions in a show request, owns them in mPages and mirrors them
 * as QObject variants in mData for QML. On the GUI thread show() makes the pages first and parks
 * them in mPreparedPages; beforeShowing() moves them into mPages and activates page 0, and
 * afterClosing() deletes them. The button handlers let pages react first, then move the index or
 * set the return code, with mBusy dropping presses that arrive meanwhile. List edits that take
 * pages away empty mData beforehand when asked to update, so that QML lets go of the pointers.
 */
#include "tarnAppCore/settingsPages/SettingsWizard.h"

#include <QThread>

#include "core/log.h"
#include "tarnAppCore/propertyItems/EditableTextPropertyItem.h"
#include "tarnAppCore/settings/SettingsLoaderSupport.h"
#include "tarnAppCore/settingsPages/CustomSettingWizards.h"
#include "tarnAppCore/settingsPages/NewSettingInstancePages.h"
#include "tarnAppCore/settingsPages/NewSettingPageModelBase.h"
#include "tarnAppCore/settingsPages/StartupWizardPages.h"
#include "tarnAppCore/settingsPages/QuickStartPageFactory.h"
#include "tarnAppCore/settingsPages/QuickStartPageModel.h"
#include "tarnAppCore/settingsPages/StrategyWizardPage1Model.h"
#include "tarnAppCore/settingsPages/StrategyWizardPage2Model.h"
#include "tarnAppCore/settingsPages/StrategyWizardPage3Model.h"
#include "tarnAppCore/settingsPages/WizardPageModel.h"

namespace tarn::app {

// Both objects are kept by reference and handed on to pages, so they must outlive the wizard.
SettingsWizard::SettingsWizard(QObject* parent, AppSettings& settings, SlicerParameterDictionary& dictionary)
    : ModalPopupBase(parent), mSettings(settings), mDictionary(dictionary)
{
}

SettingsWizard::~SettingsWizard()
{
    // The variants hold raw page pointers, so they go before the pages do. No signal is raised
    // here, unlike in clearPages().
    mData.clear();
    // Pages were given a reference to the wizard, so they are deleted here, while its members
    // still exist.
    for (WizardPageModel* page : mPages)
        delete page;
    mPages.clear();
    for (WizardPageModel* page : mPreparedPages)
        delete page;
    mPreparedPages.clear();
}

int SettingsWizard::show(const ShowParams& params)
{
    // On the GUI thread the pages are made before anything shows: a wizard of which this build can
    // make no page is not shown at all. (A worker's request has them made when the popup opens.)
    if (QThread::currentThread() != thread())
        return ModalPopupBase::show(QString(), QString(), &params);
    // Types without a page give null and are skipped, so the list can be shorter than
    // params.pages.
    DynamicArray<WizardPageModel*> pages;
    for (const WizardPageData& description : params.pages)
        if (WizardPageModel* page = createPageModel(description))
            pages.push_back(page);
    if (pages.empty()) {
        log::error("The wizard \"{}\" has no page that this build can show: it is not shown", params.title);
        return -1;
    }
    // beforeShowing() receives nothing but the request, so the finished pages reach it through
    // this member.
    mPreparedPages = std::move(pages);
    // The address of params travels through the base class as a void pointer and is cast back in
    // beforeShowing(), so the request must stay alive until this call returns.
    const int code = ModalPopupBase::show(QString(), QString(), &params);
    // Pages of a popup that never opened (another one held the popup too long).
    for (WizardPageModel* page : mPreparedPages)
        delete page;
    // Empties the list of deleted pointers; otherwise the next popup would take them for prepared
    // pages.
    mPreparedPages.clear();
    return code;
}

void SettingsWizard::beforeShowing(const QString&, const QString&, const void* params)
{
    // The cast is unchecked: the pointer must come from show(), which passes a ShowParams. The two
    // strings are ignored because show() leaves them empty; the title comes from the request.
    const auto& request = *static_cast<const ShowParams*>(params);
    // The pages change owner here, so show() finds nothing left to delete afterwards. An empty
    // list means that the request came from another thread and its pages are made now.
    DynamicArray<WizardPageModel*> pages = std::move(mPreparedPages);
    mPreparedPages.clear();
    if (pages.empty())
        for (const WizardPageData& description : request.pages)
            if (WizardPageModel* page = createPageModel(description))
                pages.push_back(page);
    // The kind of wizard first, then its pages: QML never sees the pages of one kind of wizard
    // with the kind of another (a guide's highlight reading a settings page).
    if (mWizardType != request.wizardType) {
        mWizardType = request.wizardType;
        Q_EMIT wizardTypeChanged(wizardType());
    }
    if (mShowTitlesRow != request.showTitlesRow) {
        mShowTitlesRow = request.showTitlesRow;
        Q_EMIT showTitlesRowChanged(mShowTitlesRow);
    }
    if (mUseDimming != request.useDimming) {
        mUseDimming = request.useDimming;
        Q_EMIT useDimmingChanged(mUseDimming);
    }
    if (mWizardHeightMode != request.wizardHeightMode) {
        mWizardHeightMode = request.wizardHeightMode;
        Q_EMIT wizardHeightModeChanged(wizardHeightMode());
    }
    // From here mPages owns the pages; pages left from before are deleted inside the call.
    setPages(std::move(pages));
    // With no pages this does nothing and the index stays at -1, the value setPages() gave it.
    setActivePage(0, true);
    setWindowTitle(QString::fromStdString(request.title));
    const QString cancel = QString::fromStdString(request.cancelText());
    if (mCancelButtonText != cancel) {
        mCancelButtonText = cancel;
        Q_EMIT cancelButtonTextChanged(mCancelButtonText);
    }
    // Nothing to show: the question ends as soon as it is asked.
    if (mPages.empty())
        QMetaObject::invokeMethod(this, [this] { setReturnCode(-1); }, Qt::QueuedConnection);
}

void SettingsWizard::afterClosing()
{
    // Must come before the index is reset only in the sense that both are needed: the pages go,
    // and -1 then makes activePageModel() answer null. The index changes without a signal, since
    // the next show announces page 0 in setActivePage().
    clearPages();
    mActivePageIndex = -1;
    // Without a signal, so that the next show announces its text again.
    mCancelButtonText.clear();
}

QVariant SettingsWizard::activePage() const
{
    // With no active page the variant is invalid, which QML reads as undefined rather than as a
    // null object.
    WizardPageModel* page = activePageModel();
    return page != nullptr ? QVariant::fromValue<QObject*>(page) : QVariant();
}

WizardPageModel* SettingsWizard::activePageModel() const
{
    // The index can lie past the end after pages were removed without an update, so both bounds
    // are tested. With three pages, index 3 gives null.
    if (mActivePageIndex < 0 || mActivePageIndex >= int(mPages.size()))
        return nullptr;
    return mPages[std::size_t(mActivePageIndex)];
}

void SettingsWizard::setPages(DynamicArray<WizardPageModel*> pages)
{
    // Reset before clearPages(), whose dataChanged signal can make QML read activePage: it then
    // finds none instead of a page about to be deleted.
    mActivePageIndex = -1;
    clearPages();
    mPages = std::move(pages);
    updateData();
}

void SettingsWizard::clearPages()
{
    // QML drops the pages before they are deleted. The deletion is immediate, unlike the
    // deleteLater() of the remove methods, so a page whose handler is still running must not be
    // cleared this way.
    setData({});
    for (WizardPageModel* page : mPages)
        delete page;
    mPages.clear();
}

void SettingsWizard::updateData()
{
    QList<QVariant> data;
    for (WizardPageModel* page : mPages)
        data.push_back(QVariant::fromValue<QObject*>(page));
    setData(data);
}

void SettingsWizard::setData(const QList<QVariant>& data)
{
    // An equal list raises no signal, so repeated calls with an empty list cost nothing.
    if (mData == data)
        return;
    mData = data;
    Q_EMIT dataChanged();
}

void SettingsWizard::setActivePage(int index, bool force)
{
    // An index outside the list is ignored, so going back from page 0, which asks for -1, changes
    // nothing. Force repeats the activation for an unchanged index, which list edits need because
    // the same number can then mean another page.
    if (index < 0 || index >= int(mPages.size()) || (index == mActivePageIndex && !force))
        return;
    mActivePageIndex = index;
    WizardPageModel* page = mPages[std::size_t(index)];
    // The page is activated before the signals, so listeners that read it find it already
    // prepared.
    page->activate();
    Q_EMIT activePageIndexChanged(mActivePageIndex);
    Q_EMIT activePageChanged(QVariant::fromValue<QObject*>(page));
}

void SettingsWizard::setWindowTitle(const QString& title)
{
    if (mTitle == title)
        return;
    mTitle = title;
    Q_EMIT titleChanged(mTitle);
}

WizardPageModel* SettingsWizard::findPageByType(WizardPageType type) const
{
    // With several pages of the type, the first one wins.
    for (WizardPageModel* page : mPages)
        if (page->pageType() == type)
            return page;
    return nullptr;
}

int SettingsWizard::numPagesOfType(WizardPageType type) const
{
    int count = 0;
    for (WizardPageModel* page : mPages)
        count += page->pageType() == type ? 1 : 0;
    return count;
}

int SettingsWizard::firstIndexOfPageType(WizardPageType type) const
{
    for (std::size_t i = 0; i < mPages.size(); ++i)
        if (mPages[i]->pageType() == type)
            return int(i);
    return -1;
}

int SettingsWizard::lastIndexOfPageType(WizardPageType type) const
{
    // Counts down with i one above the tested index, because an unsigned index could not drop
    // below zero to end the loop. Three pages are tested as 2, 1, 0; an empty list skips the loop.
    for (std::size_t i = mPages.size(); i > 0; --i)
        if (mPages[i - 1]->pageType() == type)
            return int(i - 1);
    return -1;
}

void SettingsWizard::removePagesOfType(WizardPageType type, bool updateDataNow)
{
    // Remembered by pointer, since positions shift once pages are taken out.
    WizardPageModel* active = activePageModel();
    const int first = firstIndexOfPageType(type);
    if (first < 0)
        return;
    DynamicArray<WizardPageModel*> kept;
    for (WizardPageModel* page : mPages) {
        if (page->pageType() == type) {
            // Only the first match has an effect; later calls find the list already empty.
            if (updateDataNow)
                setData({});
            // The page may be the one whose button handler asked for the removal, so it is deleted
            // only once control is back in the event loop.
            page->deleteLater();
        } else {
            kept.push_back(page);
        }
    }
    mPages = std::move(kept);
    // Without an update mData and the active index stay as they were, and the caller has to bring
    // them in line.
    if (!updateDataNow)
        return;
    updateData();
    // Pages before the first removed one keep their positions, so an active page there needs
    // nothing. Otherwise the active page is looked up again; if it was removed, the page before
    // the gap takes over. From A, B, B, C with C active, removing B leaves A, C and index 1; with
    // a B active the index becomes 0.
    if (active != nullptr && mActivePageIndex >= first) {
        int index = std::max(0, first - 1);
        for (std::size_t i = 0; i < mPages.size(); ++i)
            if (mPages[i] == active)
                index = int(i);
        setActivePage(index, true);
    }
}

void SettingsWizard::removePages(std::size_t startIndex, std::size_t endIndex, bool updateDataNow)
{
    // Both ends are included, so endIndex must be below the size; an empty list fails here for
    // every range.
    if (endIndex >= mPages.size() || endIndex < startIndex) {
        log::error("Assertion failed [false] : Invalid page index. startIndex: {}, endIndex: {}, numPages: {}",
                   startIndex, endIndex, mPages.size());
        return;
    }
    if (updateDataNow)
        setData({});
    for (std::size_t i = startIndex; i <= endIndex; ++i)
        mPages[i]->deleteLater();
    // erase() excludes its end, hence the extra 1 for the included endIndex.
    mPages.erase(mPages.begin() + std::ptrdiff_t(startIndex), mPages.begin() + std::ptrdiff_t(endIndex) + 1);
    if (!updateDataNow)
        return;
    updateData();
    if (mActivePageIndex >= int(startIndex)) {
        // An active page behind the range moves down by its length; one inside it gives way to the
        // page before the range. Removing 1 to 2 with page 4 active gives 4 - 2 = 2, with page 2
        // active it gives 0.
        const int removed = int(endIndex - startIndex + 1);
        const int index = mActivePageIndex > int(endIndex) ? mActivePageIndex - removed
                                                           : std::max(0, int(startIndex) - 1);
        setActivePage(index, true);
    }
}

void SettingsWizard::insertPages(std::size_t index, const DynamicArray<WizardPageData>& pages, bool updateDataNow)
{
    if (pages.empty())
        return;
    // An index equal to the size is valid and appends.
    if (index > mPages.size()) {
        log::error("Assertion failed [false] : Invalid page index. index: {}, numPages: {}", index, mPages.size());
        return;
    }
    // Counts the pages really made, so a skipped description leaves no gap and the others keep
    // their order.
    int inserted = 0;
    for (const WizardPageData& description : pages)
        if (WizardPageModel* page = createPageModel(description))
            mPages.insert(mPages.begin() + std::ptrdiff_t(index) + inserted++, page);
    if (!updateDataNow)
        return;
    updateData();
    // The active page keeps its place on screen although its index grows: with page 2 active, two
    // pages inserted at 1 make it 4. Insertion behind the active page leaves the index alone.
    if (mActivePageIndex >= int(index))
        setActivePage(mActivePageIndex + inserted, true);
}

namespace {

// The page (null passes through) with the description's name and width factor.
WizardPageModel* describedPage(WizardPageModel* page, const WizardPageData& description)
{
    if (page == nullptr)
        return nullptr;
    page->setPageName(QString::fromStdString(description.pageName));
    page->setWidthMult(description.widthMult);
    page->setPropertyItemListTitle(QString::fromStdString(description.propertyItemListTitle));
    return page;
}

} // namespace

WizardPageModel* SettingsWizard::createPageModel(const WizardPageData& description)
{
    // Set only by the cases that offer a list of templates; they share the setup after the switch,
    // while the other cases return their page directly.
    NewSettingPageModelBase* templates = nullptr;
    QString listName;
    QString defaultName;
    switch (description.pageType) {
    case WizardPageType_AddPrinter:
        templates = new NewPrinterInstancePageModel(this, *this, mSettings);
        listName = QStringLiteral("Printer templates");
        defaultName = QString::fromLatin1(settings::DefaultPrinterTemplateName);
        break;
    case WizardPageType_AddBed:
        templates = new NewBedInstancePageModel(this, *this, mSettings);
        listName = QStringLiteral("Bed templates");
        defaultName = QString::fromLatin1(settings::DefaultBedTemplateName);
        break;
    case WizardPageType_AddExtruder:
        templates = new NewExtruderInstancePageModel(this, *this, mSettings);
        listName = QStringLiteral("Extruder templates");
        defaultName = QString::fromLatin1(settings::DefaultExtruderTemplateName);
        break;
    case WizardPageType_AddFilament:
        templates = new NewFilamentInstancePageModel(this, *this, mSettings);
        listName = QStringLiteral("Filament templates");
        defaultName = QString::fromLatin1(settings::DefaultFilamentTemplateName);
        break;
    case WizardPageType_PrinterWizardPage1:
        // The first page of this wizard uses the common base class, told apart by setting type and
        // page type, where the Add pages have classes of their own.
        templates = new NewSettingPageModelBase(this, *this, mSettings, AppSettingType::Printer, description.pageType);
        listName = QStringLiteral("Printer templates");
        defaultName = QString::fromLatin1(settings::DefaultPrinterTemplateName);
        break;
    case WizardPageType_FilamentWizardPage1:
        templates = new NewSettingPageModelBase(this, *this, mSettings, AppSettingType::Filament, description.pageType);
        listName = QStringLiteral("Filament templates");
        defaultName = QString::fromLatin1(settings::DefaultFilamentTemplateName);
        break;
    case WizardPageType_PrinterWizardPage2:
    case WizardPageType_PrinterWizardBedPage:
    case WizardPageType_PrinterWizardHeadPage:
    case WizardPageType_PrinterWizardOverridesPage:
    case WizardPageType_FilamentWizardPage2:
    case WizardPageType_FilamentWizardOverridesPage:
        // The helper receives the whole description, since the setup below is not reached from
        // here.
        return createCustomSettingWizardPage(*this, description);
    case WizardPageType_StartupWelcome:
    case WizardPageType_StartupUISettings:
    case WizardPageType_Html:
        return createStartupWizardPage(description, *this);
    case WizardPageType_StrategyWizardPage1:
        return describedPage(new StrategyWizardPage1Model(*this, *this), description);
    case WizardPageType_StrategyWizardPage2:
        return describedPage(new StrategyWizardPage2Model(*this, *this), description);
    case WizardPageType_StrategyWizardPage3:
        return describedPage(new StrategyWizardPage3Model(*this, *this), description);
    case WizardPageType_QuickStartPageOpen:
    case WizardPageType_QuickStartPageNavigation:
    case WizardPageType_QuickStartPageArrangement:
    case WizardPageType_QuickStartPageSupport:
    case WizardPageType_QuickStartPageMetadataAssignment:
    case WizardPageType_QuickStartPagePrinterConfigurator:
    case WizardPageType_QuickStartPageSmartStrategy:
    case WizardPageType_QuickStartPageEasyStrategy:
    case WizardPageType_QuickStartPageExpertStrategies:
    case WizardPageType_QuickStartPageSlice:
    case WizardPageType_QuickStartExportGcode:
        return describedPage(QuickStartPageFactory::createPage(description.pageType, *this, *this), description);
    default:
        // The null is part of the contract: the callers in this class leave such a page out and
        // carry on.
        log::error("Assertion failed [false] : Unhandled wizard page type: {}", static_cast<int>(description.pageType));
        return nullptr;
    }
    templates->setListName(listName);
    templates->setDefaultSelection(defaultName);
    templates->setPageName(QString::fromStdString(description.pageName));
    templates->setWidthMult(description.widthMult);
    templates->setPropertyItemListTitle(QString::fromStdString(description.propertyItemListTitle));
    // Name validation is passed on only for template pages here; describedPage() does not hand it
    // over.
    templates->setUseNameValidation(description.useNameValidation);
    return templates;
}

EditableTextPropertyItem* SettingsWizard::createNameEdit(const QString& name, const QString& viewName) const
{
    auto* edit = new EditableTextPropertyItem(nullptr);
    edit->setName(name);
    edit->setViewName(viewName);
    edit->setMultiline(false);
    edit->setNeedsValidation(true);
    edit->initBinding<std::string>();
    return edit;
}

void SettingsWizard::onOKPressed()
{
    WizardPageModel* page = activePageModel();
    if (page == nullptr || mBusy)
        return;
    // If the page's handler runs an event loop, for instance for a question, further button
    // presses are dropped until it returns.
    mBusy = true;
    page->onOKPressed();
    // The page can refuse, and the wizard then stays open on it.
    const bool accepted = page->okAccepted();
    mBusy = false;
    if (accepted)
        setReturnCode(0);
}

void SettingsWizard::onBackPressed()
{
    WizardPageModel* page = activePageModel();
    if (page == nullptr || mBusy)
        return;
    mBusy = true;
    page->onBackPressed();
    // The index is read after the page's handler, so pages it added or removed are already
    // counted.
    setActivePage(mActivePageIndex - 1, false);
    mBusy = false;
}

void SettingsWizard::onNextPressed()
{
    WizardPageModel* page = activePageModel();
    if (page == nullptr || mBusy)
        return;
    mBusy = true;
    page->onNextPressed();
    // The handler above may have inserted the pages that follow, so the end of the list is judged
    // only now. On the last page nothing moves; closing is left to onOKPressed().
    if (mActivePageIndex < int(mPages.size()) - 1)
        setActivePage(mActivePageIndex + 1, false);
    mBusy = false;
}

void SettingsWizard::onCancelPressed()
{
    if (mBusy)
        return;
    mBusy = true;
    // Every page is told, last to first, including those never activated. The count is taken at
    // the start, so a handler must not shrink the list.
    for (std::size_t i = mPages.size(); i > 0; --i)
        mPages[i - 1]->onCancelPressed();
    setReturnCode(-1);
    mBusy = false;
}

} // namespace tarn::app
