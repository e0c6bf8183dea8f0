// The quick start guide's pages over a small item tree standing in for the main window: what each
// page switches the window to, the highlight that follows its items, and the side panel's width.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QQuickItem>
#include <QSignalSpy>

#include "tarnAppCore/defaults/SlicerDefaultSetup.h"
#include "tarnAppCore/dictionary/SlicerParameterDictionary.h"
#include "tarnAppCore/propertyItems/PropertyItemListModel.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settings/SlicerSettingParams.h"
#include "tarnAppCore/settingsPages/QuickStartHost.h"
#include "tarnAppCore/settingsPages/QuickStartPageFactory.h"
#include "tarnAppCore/settingsPages/QuickStartPageMetadataAssignment.h"
#include "tarnAppCore/settingsPages/QuickStartPageModel.h"
#include "tarnAppCore/settingsPages/SettingsWizard.h"
#include "tarnAppCore/project/ProjectObject.h"

namespace tarn::test {
namespace {

using app::QuickStartPageModel;
using app::WizardPageType;

app::SlicerParameterDictionary& quickStartDictionary()
{
    static app::SlicerParameterDictionary* shared = [] {
        auto* result = new app::SlicerParameterDictionary;
        static app::SlicerSettingParams strategy;
        app::SlicerDefaultSetup().apply(strategy.paramsHandler);
        result->init(strategy.paramsHandler.baseParameters());
        return result;
    }();
    return *shared;
}

// A stand-in window: named items under one root, and a host that records what the pages ask.
class QuickStartPagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mRoot = std::make_unique<QQuickItem>();
        mRoot->setSize(QSizeF(1280, 800));
        mSplitView = addItem("prepareSplitView", QRectF(0, 0, 1280, 800));
        mSplitView->setProperty("pageWidth", 420.0);
        mWizard = std::make_unique<app::SettingsWizard>(nullptr, mSettings, quickStartDictionary());
        app::QuickStartHost host;
        host.stopActiveTool = [this] { mCalls.push_back("stop"); };
        host.setActivePage = [this](app::PageType::Type page) { mCalls.push_back("page " + std::to_string(page)); };
        host.setRibbonPositionAtObject = [this](const QString& name) {
            mCalls.push_back("ribbon " + name.toStdString());
        };
        host.setToolItemActive = [this](const QString& name, bool on) {
            mCalls.push_back("tool " + name.toStdString() + (on ? " on" : " off"));
        };
        host.selectStrategyTab = [this](const QString& name) { mCalls.push_back("tab " + name.toStdString()); };
        host.findQmlItem = [this](const QString& name, QQuickItem* root) { return find(name, root ? root : mRoot.get()); };
        mWizard->setQuickStartHost(std::move(host));
    }

    QQuickItem* addItem(const char* name, const QRectF& rect, QQuickItem* parent = nullptr)
    {
        auto* item = new QQuickItem(parent != nullptr ? parent : mRoot.get());
        item->setObjectName(QString::fromLatin1(name));
        item->setPosition(rect.topLeft());
        item->setSize(rect.size());
        return item;
    }

    static QQuickItem* find(const QString& name, QQuickItem* item)
    {
        if (item->objectName() == name)
            return item;
        for (QQuickItem* child : item->childItems())
            if (QQuickItem* found = find(name, child))
                return found;
        return nullptr;
    }

    std::unique_ptr<QuickStartPageModel> page(WizardPageType type)
    {
        return std::unique_ptr<QuickStartPageModel>(app::QuickStartPageFactory::createPage(type, *mWizard, *mWizard));
    }

    static std::vector<QRectF> rects(const QuickStartPageModel& page)
    {
        return {page.highlightRects().begin(), page.highlightRects().end()};
    }

    // Lets the tracking passes run until the highlight stands still.
    static void settle()
    {
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
    }

    app::AppSettings mSettings;
    std::unique_ptr<QQuickItem> mRoot;
    QQuickItem* mSplitView = nullptr;
    std::unique_ptr<app::SettingsWizard> mWizard;
    std::vector<std::string> mCalls;
};

struct TourPageCase {
    WizardPageType type;
    const char* title;
    std::vector<std::string> highlighted;
    int page;
    int backPage;
    std::string ribbon;
    std::string tool;
    std::string tab;
    bool panelOpen;
};

TEST_F(QuickStartPagesTest, EveryTourPageCarriesItsTitleItemsAndWindowState)
{
    using W = WizardPageType;
    const std::vector<TourPageCase> cases = {
        {W::WizardPageType_QuickStartPageOpen, "Open Files", {"appMenu.openButton", "Design.ImportModelTool"}, 0, -1,
         "", "", "", false},
        // The prepare page, whose SLICE button the page shows.
        {W::WizardPageType_QuickStartPageNavigation, "Page Navigation", {"pageNavigator", "sliceButton"}, 1, 0, "",
         "", "", false},
        {W::WizardPageType_QuickStartPageArrangement, "Model Arrangement", {"ribbon.Transformation", "ribbon.Printer"},
         1, -1, "ribbon.Transformation", "", "", false},
        {W::WizardPageType_QuickStartPageSupport, "Support Structures", {"toolPanel", "Prepare.AreaSupportTool"}, -1, -1,
         "ribbon.Support", "AreaSupport", "", false},
        {W::WizardPageType_QuickStartPageMetadataAssignment, "Model Metadata Assignment",
         {"contextMenu.Strategy", "contextMenu.Role", "contextMenu.Head"}, -1, -1, "", "", "", false},
        {W::WizardPageType_QuickStartPagePrinterConfigurator, "Printer Configurator Panel", {"printerConfigurator"}, -1,
         -1, "", "", "", true},
        {W::WizardPageType_QuickStartPageSmartStrategy, "Smart Strategy",
         {"strategyComboTab.Smart", "strategyPanelLoader"}, -1, -1, "", "", "Smart", true},
        {W::WizardPageType_QuickStartPageEasyStrategy, "Easy Strategy",
         {"strategyComboTab.Easy", "strategyPanelLoader"}, -1, -1, "", "", "Easy", true},
        {W::WizardPageType_QuickStartPageExpertStrategies, "Expert Strategies",
         {"strategyComboTab.Default", "strategyPanelLoader"}, -1, -1, "", "", "Default", true},
        {W::WizardPageType_QuickStartPageSlice, "Slice!", {"sliceButton"}, -1, -1, "", "", "", true},
        // The G-code page's own export button: there is no SLICE button on it.
        {W::WizardPageType_QuickStartExportGcode, "GCode", {"gcodeExportButton", "appMenu.saveButton"}, 2, 1, "", "",
         "", false},
    };
    for (const TourPageCase& c : cases) {
        SCOPED_TRACE(c.title);
        auto made = page(c.type);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->pageTypeInt(), int(c.type));
        EXPECT_TRUE(made->text().contains(QStringLiteral("<h1 class=\"firstHeading\">") + QString::fromLatin1(c.title)
                                          + QStringLiteral("</h1>")))
            << made->text().toStdString();
        EXPECT_EQ(made->hiliteItemNames(), c.highlighted);
        EXPECT_EQ(made->selectedPage(), c.page);
        EXPECT_EQ(made->selectedPrevPage(), c.backPage);
        EXPECT_EQ(made->selectedRibbon(), c.ribbon);
        EXPECT_EQ(made->selectedTool(), c.tool);
        EXPECT_EQ(made->selectedTab(), c.tab);
        EXPECT_EQ(made->splitviewVisible(), c.panelOpen);
        EXPECT_EQ(c.type == W::WizardPageType_QuickStartPageMetadataAssignment,
                  dynamic_cast<app::QuickStartPageMetadataAssignment*>(made.get()) != nullptr);
        QAbstractItemModelTester tester(made->propertyItemListModel(),
                                        QAbstractItemModelTester::FailureReportingMode::Fatal);
    }
    // Types outside the tour make no page, neither from the factory nor through the wizard.
    for (WizardPageType other : {W::WizardPageType_QuickStartPage_FIRST, W::WizardPageType_Html,
                                 W::WizardPageType_StartupWelcome})
        EXPECT_EQ(page(other), nullptr) << other;
}

TEST_F(QuickStartPagesTest, ActivationAndBackSwitchTheWindowInOrder)
{
    struct Case {
        WizardPageType type;
        std::vector<std::string> activation;
        std::vector<std::string> back;
    };
    using W = WizardPageType;
    const std::vector<Case> cases = {
        {W::WizardPageType_QuickStartPageOpen, {"stop", "page 0"}, {"stop"}},
        // The ribbon is scrolled on the page shown before the switch to Prepare; Back stays on Prepare,
        // the page of the page before.
        {W::WizardPageType_QuickStartPageArrangement, {"stop", "ribbon ribbon.Transformation", "page 1"}, {"stop"}},
        {W::WizardPageType_QuickStartPageNavigation, {"stop", "page 1"}, {"stop", "page 0"}},
        // The tool is switched on in the page shown now (Prepare, from the page before).
        {W::WizardPageType_QuickStartPageSupport, {"stop", "ribbon ribbon.Support", "tool AreaSupport on"}, {"stop"}},
        {W::WizardPageType_QuickStartPageEasyStrategy, {"stop", "tab Easy"}, {"stop"}},
        {W::WizardPageType_QuickStartExportGcode, {"stop", "page 2"}, {"stop", "page 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        auto made = page(c.type);
        mCalls.clear();
        made->activate();
        EXPECT_EQ(mCalls, c.activation);
        mCalls.clear();
        made->onBackPressed();
        EXPECT_EQ(mCalls, c.back);
        mCalls.clear();
        made->onNextPressed();
        EXPECT_EQ(mCalls, std::vector<std::string>{"stop"});
    }
}

TEST_F(QuickStartPagesTest, TheHighlightFollowsItsItemsAndSkipsMissingNames)
{
    QQuickItem* menu = addItem("appMenu.openButton", QRectF(10, 5, 40, 20));
    QQuickItem* panel = addItem("panel", QRectF(100, 100, 300, 400));
    QQuickItem* tool = addItem("Design.ImportModelTool", QRectF(20, 30, 32, 32), panel);
    auto made = page(WizardPageType::WizardPageType_QuickStartPageOpen);
    made->activate();
    // The first measurement is not published; the next pass, finding the items still, publishes.
    EXPECT_TRUE(made->highlightRects().empty());
    settle();
    EXPECT_EQ(rects(*made), (std::vector<QRectF>{QRectF(10, 5, 40, 20), QRectF(120, 130, 32, 32)}));

    // A moving item is followed: the next tracking run publishes where it went.
    panel->setPosition(QPointF(200, 100));
    made->highlightItems();
    settle();
    EXPECT_EQ(rects(*made), (std::vector<QRectF>{QRectF(10, 5, 40, 20), QRectF(220, 130, 32, 32)}));

    // A name no item has is dropped; the others stay highlighted.
    made->setHiliteItemNames({"noSuchItem", "appMenu.openButton"});
    made->highlightItems();
    settle();
    EXPECT_EQ(rects(*made), std::vector<QRectF>{QRectF(10, 5, 40, 20)});
    EXPECT_EQ(made->trackedItems().size(), 1u);

    // Leaving the page clears the highlight and rearms the first measurement.
    made->onNextPressed();
    EXPECT_TRUE(made->highlightRects().empty());
    EXPECT_TRUE(made->trackedItems().empty());
    made->activate();
    EXPECT_TRUE(made->highlightRects().empty());
    settle();
    EXPECT_EQ(rects(*made), std::vector<QRectF>{menu->mapRectToScene(menu->boundingRect())});
    (void)tool;
}

TEST_F(QuickStartPagesTest, ADestroyedItemTakesItsRectangleWithIt)
{
    addItem("gcodeExportButton", QRectF(1100, 700, 150, 60));
    auto* save = addItem("appMenu.saveButton", QRectF(10, 5, 40, 20));
    auto made = page(WizardPageType::WizardPageType_QuickStartExportGcode);
    made->activate();
    settle();
    ASSERT_EQ(made->highlightRects().size(), 2u);

    // The first item goes: the second keeps its own rectangle (no shift onto the gone one's).
    QSignalSpy changed(made.get(), &QuickStartPageModel::highlightRectsChanged);
    delete find(QStringLiteral("gcodeExportButton"), mRoot.get());
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(rects(*made), std::vector<QRectF>{QRectF(10, 5, 40, 20)});
    ASSERT_EQ(made->trackedItems().size(), 1u);
    EXPECT_EQ(made->trackedItems()[0], save);

    // A move after that is followed for the remaining item only.
    save->setPosition(QPointF(20, 8));
    made->highlightItems();
    settle();
    EXPECT_EQ(rects(*made), std::vector<QRectF>{QRectF(20, 8, 40, 20)});

    // The last one going leaves nothing highlighted, also while a pass is still queued.
    made->highlightItems();
    delete save;
    settle();
    EXPECT_TRUE(made->highlightRects().empty());
    EXPECT_TRUE(made->trackedItems().empty());
}

TEST_F(QuickStartPagesTest, TheSidePanelWidthFromBeforeTheTourComesBackOnCancel)
{
    auto closing = page(WizardPageType::WizardPageType_QuickStartPageOpen);
    auto opening = page(WizardPageType::WizardPageType_QuickStartPageSmartStrategy);
    closing->activate();
    EXPECT_DOUBLE_EQ(mSplitView->property("pageWidth").toDouble(), 0.0);
    opening->activate();
    EXPECT_DOUBLE_EQ(mSplitView->property("pageWidth").toDouble(), 500.0);
    // Closed again: the width saved first (from before the tour) is kept.
    closing->activate();
    EXPECT_DOUBLE_EQ(mSplitView->property("pageWidth").toDouble(), 0.0);
    // Dismissed: every page cleans up from the last to the first; a page that never closed the
    // panel has nothing to restore.
    opening->onCancelPressed();
    EXPECT_DOUBLE_EQ(mSplitView->property("pageWidth").toDouble(), 0.0);
    closing->onCancelPressed();
    EXPECT_DOUBLE_EQ(mSplitView->property("pageWidth").toDouble(), 420.0);

    // Finish on the last page of a tour cleans up every page the same way.
    DynamicArray<app::WizardPageModel*> tour;
    for (WizardPageType type : {WizardPageType::WizardPageType_QuickStartPageOpen,
                                WizardPageType::WizardPageType_QuickStartPageSlice})
        tour.push_back(page(type).release());
    mWizard->setPages(std::move(tour));
    mWizard->setActivePage(0, true);
    mWizard->onNextPressed();
    EXPECT_DOUBLE_EQ(mSplitView->property("pageWidth").toDouble(), 500.0);
    mWizard->onOKPressed();
    EXPECT_DOUBLE_EQ(mSplitView->property("pageWidth").toDouble(), 420.0);
    mWizard->clearPages();

    // Without the panel item nothing is touched and nothing fails.
    delete mSplitView;
    mSplitView = nullptr;
    auto alone = page(WizardPageType::WizardPageType_QuickStartPageSlice);
    alone->activate();
    alone->onCancelPressed();
}

TEST_F(QuickStartPagesTest, TheWizardMakesTheElevenTourPagesAndTheMetadataPageWithoutTrayChangesNothing)
{
    DynamicArray<app::WizardPageModel*> pages;
    for (int type = WizardPageType::WizardPageType_QuickStartPageOpen;
         type <= WizardPageType::WizardPageType_QuickStartExportGcode; ++type) {
        app::WizardPageData description;
        description.pageType = WizardPageType(type);
        pages.push_back(mWizard->createPageModel(description));
        ASSERT_NE(pages.back(), nullptr) << type;
    }
    mWizard->setPages(std::move(pages));
    EXPECT_EQ(mWizard->pages().size(), 11u);
    // The metadata page without a prepare project: no object, no failure, and leaving is clean.
    const int metadata = mWizard->firstIndexOfPageType(WizardPageType::WizardPageType_QuickStartPageMetadataAssignment);
    mWizard->setActivePage(metadata, true);
    auto* assignment = dynamic_cast<app::QuickStartPageMetadataAssignment*>(mWizard->pages()[std::size_t(metadata)]);
    ASSERT_NE(assignment, nullptr);
    EXPECT_EQ(assignment->createdObject(), nullptr);
    mWizard->onNextPressed();
    EXPECT_EQ(mWizard->activePageIndex(), metadata + 1);

    std::unique_ptr<app::ProjectObject> object(app::QuickStartPageMetadataAssignment::createObject());
    EXPECT_EQ(object->name(), "New Model");
    EXPECT_EQ(object->role(), "Contour");
    EXPECT_EQ(object->strategy(), "Easy");
    EXPECT_EQ(object->parent(), nullptr);
}

} // namespace
} // namespace tarn::test
