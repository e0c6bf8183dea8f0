#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include "tarnAppCore/qmlModels/MenuCheckboxItem.h"
#include "tarnAppCore/qmlModels/MenuGroupModel.h"
#include "tarnAppCore/qmlModels/MenuInputFieldItem.h"
#include "tarnAppCore/qmlModels/MenuItem.h"
#include "tarnAppCore/qmlModels/MenuItemModelWrapper.h"
#include "tarnAppCore/qmlModels/MenuModel.h"
#include "tarnAppCore/qmlModels/PopupMenuItem.h"
#include "tarnAppCore/qmlModels/PopupMenuModel.h"

namespace tarn::app {
namespace {

// A generator that fills the popup types with a few plain entries (two for the load popup, one
// for the recent files) and counts its calls; every other type stays empty.
struct Generator {
    int calls = 0;
    Generator()
    {
        MenuModel::setItemGenerator([this](MenuType type, QObject& parent, PopupMenuModel&) {
            ++calls;
            DynamicArray<MenuItem*> items;
            const int count = type == MenuType_LoadPopup ? 2 : type == MenuType_RecentDocumentsPopup ? 1 : 0;
            for (int i = 0; i < count; ++i) {
                auto* item = new MenuItem(parent, MenuItemType::MenuItem_HorizontalButton);
                item->setViewName(QStringLiteral("entry %1").arg(i));
                items.push_back(item);
            }
            return items;
        });
    }
    ~Generator() { MenuModel::setItemGenerator({}); }
};

TEST(MenuItems, SettersSignalOnlyOnChange)
{
    QObject owner;
    MenuItem item(owner, MenuItemType::MenuItem_HorizontalButton);
    QSignalSpy visible(&item, &MenuItem::visibleChanged);
    item.setHidden(true);
    item.setHidden(true);
    ASSERT_EQ(visible.count(), 1);
    EXPECT_FALSE(visible.at(0).at(0).toBool());
    QSignalSpy name(&item, &MenuItem::viewNameChanged);
    item.setViewName(QStringLiteral("Open"));
    item.setViewName(QStringLiteral("Open"));
    EXPECT_EQ(name.count(), 1);
    QSignalSpy clicked(&item, &MenuItem::clicked);
    item.click(QPointF(3, 4));
    EXPECT_EQ(clicked.count(), 1);
}

// A check box toggles both ways; a radio item (not uncheckable) stays checked and is silent; a
// tool button (uncheckable) is cleared by a second click. A click reaches the toggle too.
TEST(MenuItems, TogglingFollowsUncheckable)
{
    QObject owner;
    struct Case {
        bool uncheckable;
        bool checkedAfterSecondClick;
    } cases[] = {{true, false}, {false, true}};
    for (const Case& c : cases) {
        MenuCheckboxItem item(owner, MenuItemType::MenuItem_Checkbox, c.uncheckable);
        QSignalSpy changes(&item, &MenuCheckboxItem::checkedChanged);
        item.toggleChecked();
        EXPECT_TRUE(item.checked());
        item.click(QPointF());
        EXPECT_EQ(item.checked(), c.checkedAfterSecondClick) << c.uncheckable;
        EXPECT_EQ(changes.count(), c.uncheckable ? 2 : 1) << c.uncheckable;
    }
}

TEST(MenuModels, AMenuRegeneratesThroughTheGeneratorAndPassesTheModelTester)
{
    Generator generator;
    PopupMenuModel popup(nullptr);
    QObject owner;
    MenuModel menu(owner, popup, MenuType_LoadPopup);
    QAbstractItemModelTester tester(&menu, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy resets(&menu, &QAbstractItemModel::modelReset);
    menu.createItems(MenuType_LoadPopup);
    ASSERT_EQ(menu.rowCount(), 2);
    const QModelIndex first = menu.index(0, 0);
    auto* item = qobject_cast<MenuItem*>(menu.data(first, MenuModel::ItemRole).value<QObject*>());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->parent(), &menu);
    EXPECT_EQ(menu.data(first, MenuModel::ItemTypeRole).toInt(), 3);
    EXPECT_FALSE(menu.data(first, Qt::DisplayRole).isValid());
    EXPECT_FALSE(menu.data(menu.index(2, 0), MenuModel::ItemRole).isValid());
    EXPECT_EQ(menu.flags(first), Qt::ItemIsEditable);
    EXPECT_EQ(menu.roleNames().value(257), QByteArray("itemRole"));
    EXPECT_EQ(menu.roleNames().value(258), QByteArray("itemTypeRole"));

    // The argument decides the entries; a type the generator leaves empty still resets.
    QPointer<MenuItem> old(item);
    menu.createItems(MenuType_AboutPopup);
    EXPECT_EQ(menu.rowCount(), 0);
    EXPECT_TRUE(old.isNull()) << "regenerating deletes the old entries";
    EXPECT_EQ(resets.count(), 2);

    // setData stores nothing: equal data is refused, other data announced for that one role.
    menu.createItems(MenuType_LoadPopup);
    QSignalSpy changed(&menu, &QAbstractItemModel::dataChanged);
    const QModelIndex row = menu.index(1, 0);
    EXPECT_FALSE(menu.setData(row, menu.data(row, MenuModel::ItemTypeRole), MenuModel::ItemTypeRole));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(menu.setData(row, QVariant(42), MenuModel::ItemTypeRole));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(2).value<QVector<int>>(), QVector<int>{MenuModel::ItemTypeRole});
    EXPECT_EQ(menu.data(row, MenuModel::ItemTypeRole).toInt(), 3);
}

// The anchor of a popup: right of the button for a left-aligned panel, at its left edge for a
// right-aligned one, always under it; a button without a right column clears the one left over.
TEST(MenuModels, APopupButtonAnchorsAndRefillsThePopup)
{
    Generator generator;
    QObject owner;
    PopupMenuModel popup(nullptr);
    QAbstractItemModelTester tester(&popup, QAbstractItemModelTester::FailureReportingMode::Fatal);
    PopupMenuItem left(owner, popup, MenuType_LoadPopup, MenuItemType::MenuItem_HorizontalButton, UIHAlign_Left, false,
                       MenuType_RecentDocumentsPopup);
    PopupMenuItem right(owner, popup, MenuType_LoadPopup, MenuItemType::MenuItem_HorizontalButton, UIHAlign_Right, true,
                        MenuType_None);
    QSignalSpy leftClicked(&left, &MenuItem::clicked);

    left.click(QPointF(100, 40), QPointF(32, 30));
    EXPECT_EQ(popup.position(), QPointF(132, 70));
    EXPECT_EQ(popup.panelHAlignment(), UIHAlign_Left);
    EXPECT_TRUE(popup.visible());
    EXPECT_FALSE(popup.reserveButtonSpace());
    EXPECT_TRUE(left.hasOpenedPopupMenu());
    EXPECT_EQ(popup.rowCount(), 2);
    ASSERT_NE(popup.rightColumnModel(), nullptr);
    EXPECT_EQ(popup.rightColumnModel()->rowCount(), 1);
    EXPECT_EQ(leftClicked.count(), 1);

    // An entry's click closes the popup at once (before any queued operation).
    QSignalSpy closed(&popup, &PopupMenuModel::popupMenuClosed);
    popup.items().front()->click(QPointF());
    EXPECT_FALSE(popup.visible());
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(left.hasOpenedPopupMenu());

    right.click(QPointF(100, 40), QPointF(32, 30));
    EXPECT_EQ(popup.position(), QPointF(100, 70));
    EXPECT_EQ(popup.rightColumnModel(), nullptr) << "the right column of the other button is gone";
    EXPECT_TRUE(popup.reserveButtonSpace());
    popup.onPopupMenuClosed();
    popup.onPopupMenuClosed();
    EXPECT_EQ(closed.count(), 3) << "closing is announced every time";
}

TEST(MenuModels, SetPositionSignalsBothWhenEitherChanges)
{
    PopupMenuModel popup(nullptr);
    popup.setPosition(QPointF(10, 20), UIHAlign_Right);
    QSignalSpy positions(&popup, &PopupMenuModel::positionChanged);
    QSignalSpy alignments(&popup, &PopupMenuModel::panelHAlignmentChanged);
    popup.setPosition(QPointF(10, 20), UIHAlign_Right);
    EXPECT_EQ(positions.count() + alignments.count(), 0);
    popup.setPosition(QPointF(10, 20), UIHAlign_Left);
    EXPECT_EQ(positions.count(), 1);
    EXPECT_EQ(alignments.count(), 1);
}

// A split button's arrow opens the popup without clicked(); its main area only clicks.
TEST(MenuModels, TheSplitButtonsArrowOpensWithoutClicking)
{
    Generator generator;
    QObject owner;
    PopupMenuModel popup(nullptr);
    SplitButtonMenuItem split(owner, popup, MenuType_LoadPopup, MenuType_None);
    QSignalSpy clicked(&split, &MenuItem::clicked);
    split.clickPopup(QPointF(50, 0), QPointF(52, 36));
    EXPECT_TRUE(popup.visible());
    EXPECT_EQ(popup.position(), QPointF(50, 36));
    EXPECT_EQ(clicked.count(), 0);
    popup.onPopupMenuClosed();
    const int generated = generator.calls;
    split.click(QPointF(50, 0));
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_FALSE(popup.visible());
    EXPECT_EQ(generator.calls, generated);
}

// A password field forgets its text when its popup closes; a plain field keeps it.
TEST(MenuModels, APasswordFieldKeepsNoTextAfterThePopupCloses)
{
    PopupMenuModel popup(nullptr);
    DynamicArray<MenuItem*> items;
    auto* password = new MenuInputFieldItem(popup);
    password->setIsPasswordField(true);
    auto* user = new MenuInputFieldItem(popup);
    items.push_back(password);
    items.push_back(user);
    popup.setItems(std::move(items));
    password->setText(QStringLiteral("s3cret"));
    user->setText(QStringLiteral("maker"));
    popup.setVisible(true);
    popup.onPopupMenuClosed();
    EXPECT_TRUE(password->text().isEmpty());
    EXPECT_EQ(user->text(), QStringLiteral("maker"));
}

MenuRadioButtonItem* radio(MenuModel& owner, DynamicArray<MenuItem*>& items)
{
    auto* item = new MenuRadioButtonItem(owner, MenuItemType::MenuItem_RadioButton, false);
    items.push_back(item);
    return item;
}

// Radio entries of one type are exclusive in their group and in the nested ribbon groups (type 10)
// of an outer group; a check box and nested groups of another type are untouched; only the group
// that holds the entry announces its row.
TEST(MenuModels, RadioExclusivityReachesIntoNestedRibbonGroups)
{
    PopupMenuModel popup(nullptr);
    QObject owner;
    MenuGroupModel outer(owner, popup, MenuType_Ribbon);
    QAbstractItemModelTester tester(&outer, QAbstractItemModelTester::FailureReportingMode::Fatal);
    auto* inner = new MenuGroupModel(owner, popup, MenuType_RibbonGroup);
    auto* checkboxGroup = new MenuGroupModel(owner, popup, MenuType_RibbonCheckboxGroup);

    DynamicArray<MenuItem*> innerItems;
    MenuRadioButtonItem* innerA = radio(*inner, innerItems);
    MenuRadioButtonItem* innerB = radio(*inner, innerItems);
    auto* box = new MenuCheckboxItem(*inner, MenuItemType::MenuItem_Checkbox, true);
    innerItems.push_back(box);
    inner->setItems(std::move(innerItems));
    DynamicArray<MenuItem*> otherItems;
    MenuRadioButtonItem* untouched = radio(*checkboxGroup, otherItems);
    checkboxGroup->setItems(std::move(otherItems));

    DynamicArray<MenuItem*> outerItems;
    MenuRadioButtonItem* outerA = radio(outer, outerItems);
    outerItems.push_back(new MenuItemModelWrapper(outer, *inner));
    outerItems.push_back(new MenuItemModelWrapper(outer, *checkboxGroup));
    outer.setItems(std::move(outerItems));

    for (MenuRadioButtonItem* item : {innerA, innerB, outerA})
        item->setGroupMenuModel(outer);
    untouched->setGroupMenuModel(*checkboxGroup);
    untouched->setChecked(true);
    box->setChecked(true);
    outerA->setChecked(true);

    QSignalSpy outerRows(&outer, &MenuGroupModel::checkedRadioButtonChanged);
    QSignalSpy innerRows(inner, &MenuGroupModel::checkedRadioButtonChanged);
    innerB->toggleChecked();
    EXPECT_FALSE(outerA->checked());
    EXPECT_FALSE(innerA->checked());
    EXPECT_TRUE(innerB->checked());
    EXPECT_TRUE(box->checked()) << "entries of another type are untouched";
    EXPECT_TRUE(untouched->checked()) << "a check-box group is no ribbon group";
    EXPECT_EQ(outerRows.count(), 0);
    ASSERT_EQ(innerRows.count(), 1);
    EXPECT_EQ(innerRows.at(0).at(0).toInt(), 1);

    // A row past the end, a row that is checked already or that holds no radio item: nothing.
    QSignalSpy changes(innerB, &MenuCheckboxItem::checkedChanged);
    outer.setCheckedRadioButton(7);
    outer.setCheckedRadioButton(1);
    inner->setCheckedRadioButton(1);
    EXPECT_EQ(changes.count(), 0);
    outer.setCheckedRadioButton(0);
    EXPECT_TRUE(outerA->checked());
    EXPECT_FALSE(innerB->checked());
}

// A radio item that is checked when it joins a group reports itself, so the group starts sound.
TEST(MenuModels, ACheckedItemReportsItselfWhenItJoinsAGroup)
{
    PopupMenuModel popup(nullptr);
    QObject owner;
    MenuGroupModel group(owner, popup, MenuType_RibbonGroup);
    DynamicArray<MenuItem*> items;
    MenuRadioButtonItem* first = radio(group, items);
    MenuRadioButtonItem* second = radio(group, items);
    group.setItems(std::move(items));
    first->setGroupMenuModel(group);
    first->setChecked(true);
    second->setChecked(true);
    second->setGroupMenuModel(group);
    EXPECT_FALSE(first->checked());
    EXPECT_TRUE(second->checked());
}

} // namespace
} // namespace tarn::app
