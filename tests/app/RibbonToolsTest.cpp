#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include "app/AppTestSupport.h"
#include "app/QTarnApplication.h"
#include "core/log.h"
#include "tarnAppCore/application/RecentFilesModel.h"
#include "app/RibbonTestTools.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "tarnAppCore/propertyItems/PropertyItemListModel.h"
#include "tarnAppCore/qmlModels/AppQmlModels.h"
#include "tarnAppCore/qmlModels/MenuItemModelWrapper.h"
#include "tarnAppCore/qmlModels/Page.h"
#include "tarnAppCore/qmlModels/PageNavModel.h"
#include "tarnAppCore/qmlModels/PopupMenuModel.h"
#include "tarnAppCore/qmlModels/RibbonEntries.h"
#include "tarnAppCore/qmlModels/RibbonGroupModel.h"
#include "tarnAppCore/qmlModels/RibbonModel.h"
#include "tarnAppCore/qmlModels/RibbonToolButton.h"
#include "tarnAppCore/settings/GeneralSettings.h"
#include "tarnAppCore/tools/Axes.h"

namespace tarn::app {
namespace {

// A test that read the log with its own logger leaves none behind: the next one makes it again.
void keepLogging()
{
    if (spdlog::default_logger_raw() == nullptr) {
        const char* argv[] = {"tarn_app_tests"};
        log::init(1, argv);
    }
}


// A ribbon of test tools on a page of its own, with the application the tools need.
class RibbonTools : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        test::prepareProgram();
        app = new TarnApplication(test::testApplication());
        app->newProject("Default Project");
    }
    static void TearDownTestSuite()
    {
        delete app;
        app = nullptr;
    }

    RibbonTools()
    {
        keepLogging();
        installTestRibbon(*app, ribbon, page, QStringLiteral("Design"), popup, calls);
        ribbon.setActive(true);
        calls.clear();
    }

    RibbonToolButton* button(const char* name) const { return ribbon.findToolButtonByToolItemName(QString::fromLatin1(name)); }

    static TarnApplication* app;
    QObject page;
    PopupMenuModel popup{nullptr};
    RibbonModel ribbon{page, popup, PageType::Design, nullptr};
    ToolCalls calls;
};

TarnApplication* RibbonTools::app = nullptr;

using Calls = std::vector<std::string>;

TEST_F(RibbonTools, TheRibbonAndItsGroupsPassTheModelTester)
{
    QAbstractItemModelTester ribbonTester(&ribbon, QAbstractItemModelTester::FailureReportingMode::Fatal);
    RibbonGroupModel* tools = ribbon.ribbonGroupModelByCategory(QStringLiteral("Tools"));
    RibbonGroupModel* view = ribbon.ribbonGroupModelByCategory(QStringLiteral("View"));
    ASSERT_NE(tools, nullptr);
    ASSERT_NE(view, nullptr);
    QAbstractItemModelTester groupTester(tools, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(ribbon.rowCount(), 2);
    EXPECT_EQ(tools->rowCount(), 3);
    EXPECT_EQ(view->rowCount(), 2);
    EXPECT_EQ(tools->menuType(), MenuType_RibbonGroup);
    EXPECT_FALSE(tools->containsOnlyCheckboxes());
    EXPECT_TRUE(tools->containsCheckboxes());
    EXPECT_EQ(view->menuType(), MenuType_RibbonCheckboxGroup) << "its first entry is a check box";
    EXPECT_TRUE(view->containsOnlyCheckboxes());
    EXPECT_EQ(view->modelIndex(), 1);
    EXPECT_EQ(ribbon.data(ribbon.index(0, 0), 258).toInt(), 26);
    EXPECT_EQ(tools->data(tools->index(0, 0), 258).toInt(), 25);
    EXPECT_EQ(ribbon.categoryMenuModel(QStringLiteral("View")), view);
    EXPECT_EQ(ribbon.itemsByCategory(QStringLiteral("Tools")).size(), 3u);
    EXPECT_EQ(ribbon.findToolByToolName(QStringLiteral("Design.OnceTool")), button("Once")->tool());
    EXPECT_EQ(ribbon.findToolByToolName(QStringLiteral("Design.Once")), nullptr);
    EXPECT_NE(ribbon.findItemByName(QStringLiteral("Grid")), nullptr);
    EXPECT_EQ(ribbon.findItemByName(QStringLiteral("grid")), nullptr);
    // Entries of another category stay with the caller.
    QObject other;
    RibbonGroupModel empty(other, popup);
    DynamicArray<MenuItem*> none;
    empty.setItems(none, QStringLiteral("Nothing"));
    EXPECT_EQ(empty.menuType(), MenuType_RibbonGroup);
}

// Clicks check one tool, then another: the first ends with Dismiss (2) before the second starts;
// a second click on the active tool ends it with Dismiss; the panel and name follow.
TEST_F(RibbonTools, ClickingToolButtonsKeepsOneToolActive)
{
    QSignalSpy names(&ribbon, &RibbonModel::activeToolNameChanged);
    RibbonToolButton* panel = button("Panel");
    RibbonToolButton* other = button("Other");
    panel->toggleChecked();
    EXPECT_EQ(calls.calls, (Calls{"Panel on", "Panel subscribe"}));
    EXPECT_EQ(ribbon.activeToolName(), QStringLiteral("Panel"));
    EXPECT_EQ(ribbon.activeToolPropertiesModel().value<QObject*>(), panel->toolPropertiesModel());
    EXPECT_EQ(panel->toolPropertiesModel()->objectName(), QStringLiteral("Design.PanelTool"));
    calls.clear();
    other->toggleChecked();
    EXPECT_EQ(calls.calls, (Calls{"Panel unsubscribe", "Panel off 2", "Other on", "Other subscribe"}));
    EXPECT_FALSE(panel->checked());
    EXPECT_FALSE(panel->active());
    EXPECT_TRUE(other->checked());
    calls.clear();
    other->toggleChecked();
    EXPECT_EQ(calls.calls, (Calls{"Other unsubscribe", "Other off 2"}));
    EXPECT_EQ(ribbon.findCurrentActiveToolItem(), nullptr);
    EXPECT_EQ(ribbon.activeToolPropertiesModel(), QVariant(0));
    EXPECT_EQ(names.last().at(0).toString(), QString());
}

// setActive changes nothing when the state is already the asked one; a deactivation runs the
// unsubscription and then onDeactivated with the mode, once.
TEST_F(RibbonTools, SetActiveCallsTheToolOnlyOnAChange)
{
    RibbonToolButton* panel = button("Panel");
    panel->setActive(false, ToolApplyMode::Cancel);
    EXPECT_TRUE(calls.calls.empty());
    panel->setActive(true, ToolApplyMode::Apply);
    calls.clear();
    panel->setActive(true, ToolApplyMode::Apply);
    EXPECT_TRUE(calls.calls.empty());
    panel->setActive(false, ToolApplyMode::Cancel);
    EXPECT_EQ(calls.calls, (Calls{"Panel unsubscribe", "Panel off 1"}));
    EXPECT_FALSE(panel->checked());
    // Activated by setActive while another runs: the other is unchecked through the group.
    button("Other")->setActive(true, ToolApplyMode::Apply);
    calls.clear();
    panel->setActive(true, ToolApplyMode::Apply);
    EXPECT_EQ(calls.calls, (Calls{"Panel on", "Panel subscribe", "Other unsubscribe", "Other off 2"}));
    EXPECT_FALSE(button("Other")->active());
}

// The event tool runs once per press, ends itself with Apply, is left unsubscribed, unchecked
// and inactive, and is never published as the active tool; a tool that was active ends first.
TEST_F(RibbonTools, TheEventToolRunsOnceAndLeavesItsButtonUnchecked)
{
    QSignalSpy published(&ribbon, &RibbonModel::activeToolPropertiesModelChanged);
    RibbonToolButton* once = button("Once");
    button("Panel")->toggleChecked();
    calls.clear();
    published.clear();
    once->toggleChecked();
    EXPECT_EQ(calls.count("Once event"), 1);
    EXPECT_EQ(calls.calls.front(), "Panel unsubscribe");
    EXPECT_EQ(calls.calls.back(), "Once unsubscribe") << "a self-ending tool ends unsubscribed";
    EXPECT_EQ(calls.count("Once subscribe"), 0) << "and is never subscribed after it ended";
    EXPECT_FALSE(once->checked());
    EXPECT_FALSE(once->active());
    EXPECT_EQ(ribbon.findCurrentActiveToolItem(), nullptr);
    for (const QList<QVariant>& announcement : published)
        EXPECT_EQ(announcement.at(0), QVariant(0)) << "never published as active";
    once->toggleChecked();
    EXPECT_EQ(calls.count("Once event"), 2);
    // The name path runs it as well.
    ribbon.setToolItemActive(QStringLiteral("Once"), true);
    EXPECT_EQ(calls.count("Once event"), 3);
    EXPECT_FALSE(once->checked());
}

// Selecting by name ends the active tool with Apply (0) and starts the named one; the same name
// again, or any name on an inactive ribbon, changes nothing. Enter applies (0), Escape cancels
// (1), leaving the page dismisses (2).
TEST_F(RibbonTools, TheNamePathAndTheKeysEndToolsWithTheirModes)
{
    ribbon.setToolItemActive(QStringLiteral("Panel"), true);
    ribbon.setToolItemActive(QStringLiteral("Panel"), true);
    EXPECT_EQ(calls.calls, (Calls{"Panel on", "Panel subscribe"}));
    calls.clear();
    ribbon.setToolItemActive(QStringLiteral("Other"), true);
    EXPECT_EQ(calls.calls, (Calls{"Panel unsubscribe", "Panel off 0", "Other on", "Other subscribe"}));
    calls.clear();
    ribbon.OnKey_ApplyActiveTool();
    EXPECT_EQ(calls.calls, (Calls{"Other unsubscribe", "Other off 0"}));
    calls.clear();
    ribbon.OnKey_CancelActiveTool();
    EXPECT_TRUE(calls.calls.empty()) << "Escape without an active tool";
    ribbon.setToolItemActive(QStringLiteral("Panel"), true);
    calls.clear();
    ribbon.OnKey_CancelActiveTool();
    EXPECT_EQ(calls.calls, (Calls{"Panel unsubscribe", "Panel off 1"}));
    ribbon.setToolItemActive(QStringLiteral("Panel"), true);
    calls.clear();
    ribbon.setActive(false);
    EXPECT_EQ(calls.calls, (Calls{"Panel unsubscribe", "Panel off 2"}));
    calls.clear();
    ribbon.setToolItemActive(QStringLiteral("Other"), true);
    ribbon.stopActiveTool(ToolApplyMode::Apply);
    EXPECT_TRUE(calls.calls.empty()) << "an inactive ribbon does nothing";
    EXPECT_EQ(ribbon.activeToolPropertiesModel(), QVariant(0));
}

// The inactive ribbon publishes no tool even while a button of it is still marked active.
TEST_F(RibbonTools, AnInactiveRibbonPublishesNoTool)
{
    RibbonToolButton* panel = button("Panel");
    panel->setToolActive(true, ToolApplyMode::Apply);
    ribbon.setActive(false);
    panel->setToolActive(true, ToolApplyMode::Apply);
    EXPECT_EQ(ribbon.activeToolPropertiesModel(), QVariant(0));
    EXPECT_TRUE(ribbon.activeToolName().isEmpty());
    EXPECT_EQ(RibbonToolButton(page).toolPropertiesModelVariant(), QVariant(0));
}

// Group, Ungroup and Delete follow the selection only while the ribbon's page is shown.
TEST_F(RibbonTools, SelectionChangesEnableToolsOnlyOnTheActivePage)
{
    DynamicArray<MenuItem*> entries;
    entries.push_back(makeToolButton(*app, page, QStringLiteral("Design"), QStringLiteral("Delete"),
                                     QStringLiteral("Edit"), calls, true, {}));
    auto* model = new RibbonGroupModel(page, popup);
    model->setItems(entries, QStringLiteral("Edit"));
    DynamicArray<MenuItemModelWrapper*> groups;
    groups.push_back(new MenuItemModelWrapper(page, *model));
    ribbon.setGroups(std::move(groups));
    RibbonToolButton* remove = button("Delete");
    ribbon.onDeletableChanged(false);
    EXPECT_FALSE(remove->enabled());
    ribbon.setActive(false);
    ribbon.onDeletableChanged(true);
    EXPECT_FALSE(remove->enabled()) << "ignored while the page is not shown";
}

// Pinned and checked states are stored per entry and come back; a key of the wrong type costs
// that key only, with a warning.
TEST_F(RibbonTools, PinnedAndCheckedStatesSurviveAndWrongTypesCostOneKey)
{
    GeneralSettings::Items& items = app->generalSettings().items();
    auto* grid = static_cast<RibbonCheckbox*>(ribbon.findItemByName(QStringLiteral("Grid")));
    grid->setChecked(true);
    button("Other")->ribbonItem().setPinned(false);
    ribbon.storeSettings();
    EXPECT_EQ(std::get<bool>(items.at("Ribbon.Design.Grid.checked")), true);
    EXPECT_EQ(std::get<bool>(items.at("Ribbon.Design.Other.pinned")), false);
    EXPECT_EQ(std::get<bool>(items.at("Ribbon.Design.Panel.pinned")), true);
    EXPECT_EQ(items.count("Ribbon.Design.Panel.checked"), 0u) << "tool buttons keep only their pin";
    EXPECT_EQ(items.count("Ribbon.Design.Help.checked"), 0u);

    grid->setChecked(false);
    button("Other")->ribbonItem().setPinned(true);
    items["Ribbon.Design.Panel.pinned"] = std::string("no");
    items["Ribbon.Design.Help.pinned"] = false;
    test::AllLinesLog log;
    ribbon.updateFromSettings();
    EXPECT_TRUE(grid->checked());
    EXPECT_FALSE(button("Other")->ribbonItem().pinned());
    EXPECT_TRUE(button("Panel")->ribbonItem().pinned()) << "the wrong type keeps the state";
    EXPECT_FALSE(ribbon.findItemByName(QStringLiteral("Help")) == nullptr);
    EXPECT_FALSE(ribbonItemOf(ribbon.findItemByName(QStringLiteral("Help")))->pinned());
    EXPECT_EQ(log.count("Ribbon.Design.Panel.pinned"), 1);
    for (const char* key : {"Ribbon.Design.Grid.checked", "Ribbon.Design.Other.pinned", "Ribbon.Design.Panel.pinned",
                            "Ribbon.Design.Help.pinned", "Ribbon.Design.Once.pinned", "Ribbon.Design.Grid.pinned"})
        items.erase(key);
}

// A damaged document: wrong-typed ribbon and recent-file keys and a recent-files count of two
// billion load at once with one warning per key, and the other values stay.
TEST_F(RibbonTools, ADamagedSettingsDocumentCostsOnlyItsBadKeys)
{
    GeneralSettings::Items& items = app->generalSettings().items();
    items["RecentFiles.files.count"] = 2000000000;
    items["RecentFiles.files.0.path"] = 17;
    items["Ribbon.Design.Grid.checked"] = 3.5f;
    items["Ribbon.Design.Panel.pinned"] = false;
    test::AllLinesLog log;
    SettingsUser::updateAll();
    EXPECT_EQ(log.count("RecentFiles.files.count"), 0) << "the count key holds an int";
    EXPECT_EQ(log.count("2000000000"), 1) << "the count is read as at most 15, with one warning";
    EXPECT_EQ(log.count("RecentFiles.files.0.path"), 1);
    EXPECT_EQ(log.count("Ribbon.Design.Grid.checked"), 1);
    EXPECT_FALSE(button("Panel")->ribbonItem().pinned()) << "the good key is taken";
    EXPECT_TRUE(app->recentFiles().items().empty());
    for (const char* key : {"RecentFiles.files.count", "RecentFiles.files.0.path", "Ribbon.Design.Grid.checked",
                            "Ribbon.Design.Panel.pinned"})
        items.erase(key);
}

TEST(ToolAxes, TheDirectionOfAnAxisSetIsTheUnitSum)
{
    struct Case {
        Axes axes;
        glm::vec3 direction;
    } cases[] = {
        {Axes::X, {1, 0, 0}},
        {Axes::X | Axes::Y, {0.70710677f, 0.70710677f, 0}},
        {Axes::X | Axes::Z, {0.70710677f, 0, 0.70710677f}},
        {Axes::X | Axes::Y | Axes::Z, {0.57735026f, 0.57735026f, 0.57735026f}},
        {Axes::None, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        const glm::vec3 got = toVector3(c.axes);
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(got[i], c.direction[i]) << static_cast<int>(c.axes);
    }
}

} // namespace
} // namespace tarn::app
