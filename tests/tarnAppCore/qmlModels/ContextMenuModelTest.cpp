/*
 * Opens a context menu model on project objects and checks which rows it shows, which of them are
 * enabled and what triggering them does. The fixture wires the menu to four combo models and
 * replaces the view's callbacks with counters, so a command can be observed without a window. A
 * test picks the active page, sets the selection where it matters, calls openContextMenu with a
 * target and then reads or triggers rows. The page decides the rows, while target and selection
 * decide what is enabled, so these must be set before the menu is opened.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QAbstractItemModelTester>
#include <QObject>
#include <QSignalSpy>

#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/project/SequenceIdHandler.h"
#include "tarnAppCore/qmlModels/ComboDataProviders.h"
#include "tarnAppCore/qmlModels/ContextMenuComboModel.h"
#include "tarnAppCore/qmlModels/ContextMenuModel.h"

namespace tarn::app {
namespace {

class ContextMenu : public ::testing::Test {
protected:
    ContextMenu()
    {
        // The menu gets plain pointers to fixture members. The combos are declared before the
        // menu, so they are destroyed after it.
        menu.setComboModels(&colorCombo, &strategyCombo, &roleCombo, &headCombo);
        ContextMenuModel::Hooks hooks;
        hooks.fitSelectionToScreen = [this] { ++fits; };
        hooks.setActiveFocus = [this] { ++focused; };
        // The hook stores the address of the object it is given, so a test can check which object
        // was to be renamed and not only that the hook ran.
        hooks.startRenaming = [this](ProjectObject& object) { renamed.push_back(&object); };
        menu.setHooks(std::move(hooks));
    }

    ProjectObject* addObject(ProjectObject& parentObject, const std::string& name, ProjectObjectType type)
    {
        auto* object = new ProjectObject();
        object->setName(name);
        object->setObjectType(type);
        // The new object is handed over to the project tree here; the fixture itself never deletes
        // it.
        object->setParent(&parentObject);
        return object;
    }

    // Gives one flag per action, in the order asked for. The found item is dereferenced unchecked,
    // so use it just for actions that have a row on the current page.
    std::vector<bool> enabledOf(const std::vector<ContextMenuActionType>& actions) const
    {
        std::vector<bool> result;
        for (ContextMenuActionType action : actions)
            result.push_back(menu.findItemByActionType(action)->enabled());
        return result;
    }

    // The declaration order matters: the providers take the services and the combos take their
    // provider by reference, so each must exist before the member that uses it.
    QObject parent;
    ApplicationServices services;
    ObjectColorsComboDataProvider colors{services};
    SlicingStrategiesComboDataProvider strategies{services};
    SlicingRolesComboDataProvider roles{services};
    PrinterHeadComboDataProvider heads{services};
    ContextMenuComboModel colorCombo{parent, services, colors};
    ContextMenuComboModel strategyCombo{parent, services, strategies};
    ContextMenuComboModel roleCombo{parent, services, roles};
    ContextMenuComboModel headCombo{parent, services, heads};
    ContextMenuModel menu{parent, services};
    int fits = 0;
    int focused = 0;
    std::vector<ProjectObject*> renamed;
};

// The rows by page: the commands and separators, then the colour combo on the design page and
// the strategy, role and head combos on the prepare page.
TEST_F(ContextMenu, TheRowsFollowThePage)
{
    QAbstractItemModelTester tester(&menu, QAbstractItemModelTester::FailureReportingMode::Fatal);
    struct Case {
        PageType::Type page;
        std::vector<std::string> last;
        int rows;
    };
    // Eleven rows are common to the three pages. The design page adds one combo (12), the prepare
    // page three (14), and the G-code page ends with the separator that precedes them.
    const std::vector<Case> cases = {
        {PageType::Design, {"Separator", "Color"}, 12},
        {PageType::Prepare, {"Strategy", "Role", "Head"}, 14},
        {PageType::GCode, {"Fit to screen", "Separator"}, 11},
    };
    for (const Case& c : cases) {
        services.setActivePage(c.page);
        ProjectObject* target = services.project();
        // The same menu is reopened for each page, so the tester also watches the row count change
        // from 12 to 14 to 11.
        menu.openContextMenu(*target, QPointF(10, 20));
        ASSERT_EQ(menu.rowCount(), c.rows) << c.page;
        // Compares the tail of the list: with 12 rows and two expected texts, i = 0 reads item 10
        // and i = 1 reads item 11.
        for (std::size_t i = 0; i < c.last.size(); ++i)
            EXPECT_EQ(menu.items()[menu.items().size() - c.last.size() + i]->text().toStdString(), c.last[i]);
        // An item's own index has to agree with its place in the list after each reopening.
        for (int row = 0; row < menu.rowCount(); ++row)
            EXPECT_EQ(menu.items()[static_cast<std::size_t>(row)]->index().row(), row);
        EXPECT_EQ(menu.data(menu.index(0), ContextMenuModel::TypeRole).toInt(), 0);
        // Row c.rows is one past the last, and asking for it must give an invalid QVariant.
        EXPECT_FALSE(menu.data(menu.index(c.rows), ContextMenuModel::TypeRole).isValid());
    }
    EXPECT_EQ(menu.position(), QPointF(10, 20));
    EXPECT_TRUE(menu.showContextMenu());
}

TEST_F(ContextMenu, EnablingFollowsTheTargetAndTheSelection)
{
    services.setActivePage(PageType::Design);
    DesignProject& design = services.designProject();
    const std::vector<ContextMenuActionType> actions = {
        ContextMenuActionType::ContextMenuActionType_Rename, ContextMenuActionType::ContextMenuActionType_FitToScreen,
        ContextMenuActionType::ContextMenuActionType_Delete, ContextMenuActionType::ContextMenuActionType_Copy};

    // The project root alone: nothing to rename, to fit or to colour.
    design.deselectAll();
    menu.openContextMenu(design, QPointF());
    EXPECT_EQ(enabledOf(actions), (std::vector<bool>{false, false, false, false}));
    EXPECT_FALSE(menu.findItemByItemType(ContextMenuItemType::ObjectColorComboBox)->enabled());

    ProjectObject* object = addObject(design, "Cube", ProjectObjectType::Object);
    ProjectObject* contour = addObject(*object, "Line", ProjectObjectType::Contour);
    // Selection and target are set together, as enabling depends on both.
    design.setSelectedObject(contour);
    menu.openContextMenu(*contour, QPointF());
    EXPECT_FALSE(menu.findItemByItemType(ContextMenuItemType::ObjectColorComboBox)->enabled())
        << "a contour alone has no colour";
    design.setSelectedObject(object);
    menu.openContextMenu(*object, QPointF());
    EXPECT_TRUE(menu.findItemByItemType(ContextMenuItemType::ObjectColorComboBox)->enabled());
    EXPECT_EQ(enabledOf(actions), (std::vector<bool>{true, true, true, true}));
    object->setVisible(false);
    // Reopened after hiding the object, because the test relies on the enabled state only as it is
    // when the menu opens.
    menu.openContextMenu(*object, QPointF());
    EXPECT_FALSE(menu.findItemByActionType(ContextMenuActionType::ContextMenuActionType_FitToScreen)->enabled());
}

TEST_F(ContextMenu, CommandsRunAndCloseWhileSeparatorsDoNothing)
{
    services.setActivePage(PageType::Design);
    DesignProject& design = services.designProject();
    ProjectObject* a = addObject(design, "A", ProjectObjectType::Object);
    ProjectObject* b = addObject(design, "B", ProjectObjectType::Object);
    (void)b;
    design.setSelectedObject(a);
    QSignalSpy shown(&menu, &ContextMenuModel::showContextMenuChanged);

    menu.openContextMenu(*a, QPointF());
    // Row 2 is a separator.
    menu.triggerItem(2);
    EXPECT_TRUE(menu.showContextMenu()) << "a separator keeps the menu open";
    // The nearest indices outside the list on either side are ignored and leave the menu open.
    menu.triggerItem(-1);
    menu.triggerItem(menu.rowCount());
    EXPECT_TRUE(menu.showContextMenu());

    // Finds a command's row by its action, so the test doesn't depend on row numbers. A missing
    // command gives -1, which triggerItem ignores, and the expectations that follow then fail.
    const auto rowOf = [this](ContextMenuActionType action) {
        for (std::size_t i = 0; i < menu.items().size(); ++i)
            if (menu.items()[i]->actionType() == action)
                return static_cast<int>(i);
        return -1;
    };
    menu.triggerItem(rowOf(ContextMenuActionType::ContextMenuActionType_FitToScreen));
    EXPECT_EQ(fits, 1);
    EXPECT_FALSE(menu.showContextMenu());
    // Stands in for the view reporting that the menu has closed. After it the target is null and
    // the focus hook has run at least once.
    menu.onContextMenuClosed();
    EXPECT_EQ(menu.target(), nullptr);
    EXPECT_GE(focused, 1);
    menu.triggerItem(0);
    EXPECT_EQ(fits, 1) << "a closed menu has no target and runs nothing";

    menu.openContextMenu(*a, QPointF());
    menu.triggerItem(rowOf(ContextMenuActionType::ContextMenuActionType_Rename));
    EXPECT_EQ(renamed, std::vector<ProjectObject*>{a});

    // The flattened object counts are compared as more or fewer, not as exact numbers, so the test
    // holds however many objects one paste adds.
    const std::size_t before = design.flatten().size();
    menu.openContextMenu(*a, QPointF());
    menu.triggerItem(rowOf(ContextMenuActionType::ContextMenuActionType_Copy));
    // Copy closed the menu, so it is opened again; with something copied, Paste is now enabled.
    menu.openContextMenu(*a, QPointF());
    EXPECT_TRUE(menu.findItemByActionType(ContextMenuActionType::ContextMenuActionType_Paste)->enabled());
    menu.triggerItem(rowOf(ContextMenuActionType::ContextMenuActionType_Paste));
    const std::size_t pasted = design.flatten().size();
    EXPECT_GT(pasted, before);
    // Selects A explicitly, so that Delete doesn't depend on what the paste left selected.
    design.setSelectedObject(a);
    menu.openContextMenu(*a, QPointF());
    menu.triggerItem(rowOf(ContextMenuActionType::ContextMenuActionType_Delete));
    EXPECT_LT(design.flatten().size(), pasted);
    EXPECT_FALSE(menu.showContextMenu());
}

} // namespace
} // namespace tarn::app
