/*
 * Follows property items into a list model and out again to pin who owns them. Items handed over
 * by assignConditionPropertyItems belong to the model until removeRow or clear gives them back;
 * destroy, or the end of the model, deletes those it still holds. The fixture's tests run under
 * Qt's model tester, so row changes must also keep Qt's model rules.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QPointer>
#include <QSignalSpy>

#include "tarnAppCore/propertyItems/BoolPropertyItem.h"
#include "tarnAppCore/propertyItems/ConditionItemListModel.h"

namespace tarn::app {
namespace {

class ConditionItemListModelTest : public ::testing::Test {
protected:
    // The items have no Qt parent, so their owner is whoever holds them: the test at first, then
    // the model once they are assigned.
    DynamicArray<PropertyItem*> makeItems(int count)
    {
        DynamicArray<PropertyItem*> items;
        for (int i = 0; i < count; ++i) {
            auto* item = new BoolPropertyItem(nullptr);
            item->setName(QStringLiteral("condition%1").arg(i));
            items.push_back(item);
        }
        return items;
    }

    ConditionItemListModel model{nullptr, "conditions"};
    // Declared after the model it watches, so it is built after it and destroyed before it. In
    // Fatal mode the first broken model rule ends the run.
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

// Rows come in order, each read by role name; any other role name answers "UNDEF"; the count
// follows every change.
TEST_F(ConditionItemListModelTest, RowsAreReadByRoleName)
{
    QSignalSpy counts(&model, &ConditionItemListModel::itemCountChanged);
    DynamicArray<PropertyItem*> none;
    model.assignConditionPropertyItems(none);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(counts.count(), 0) << "an empty list adds no rows";

    DynamicArray<PropertyItem*> items = makeItems(3);
    model.assignConditionPropertyItems(items);
    EXPECT_EQ(model.itemCount(), 3);
    // Three rows arrive with one signal, so the count is announced per assignment and not per row.
    EXPECT_EQ(counts.count(), 1);
    EXPECT_EQ(model.data(1, "propertyItemRole").value<PropertyItem*>(), items[1]);
    EXPECT_EQ(model.data(1, "nameRole").toString(), QStringLiteral("UNDEF"));
    EXPECT_FALSE(model.data(7, "propertyItemRole").isValid()) << "a row outside the list";
    // The model is read-only through setData: even the role it serves is refused.
    EXPECT_FALSE(model.setData(model.index(0, 0), true, ConditionItemListModel::PropertyItemRole));
    EXPECT_EQ(model.roleNames().size(), 1);
}

// removeRow and clear give the items back without deleting them; rows outside the list are
// refused; the model deletes what it still holds when it goes.
TEST_F(ConditionItemListModelTest, TakenItemsGoBackToTheCaller)
{
    DynamicArray<PropertyItem*> items = makeItems(3);
    model.assignConditionPropertyItems(items);
    // The cases share one model and run in order. Row 3 is one past the last of three rows; both
    // refused calls leave the list whole, so row 1 is still items[1] when it is removed.
    const struct {
        int row;
        bool removed;
    } cases[] = {{3, false}, {-1, false}, {1, true}};
    for (const auto& sample : cases) {
        SCOPED_TRACE(sample.row);
        EXPECT_EQ(model.removeRow(sample.row), sample.removed);
    }
    EXPECT_EQ(model.itemCount(), 2);
    EXPECT_EQ(model.findPropertyItem(items[1]), -1);
    // The item after the removed one moved up from row 2 to row 1.
    EXPECT_EQ(model.findPropertyItem(items[2]), 1);
    // Ownership is taken after the removal. An item owned here while the model still held it would
    // be deleted twice.
    std::unique_ptr<PropertyItem> removed(items[1]);

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.conditionItemChanged(1);
    ASSERT_EQ(changed.count(), 1);
    // The third argument of dataChanged is the list of changed roles.
    EXPECT_EQ(changed.front().at(2).value<QVector<int>>(), QVector<int>{ConditionItemListModel::PropertyItemRole});

    model.clear();
    EXPECT_EQ(model.itemCount(), 0);
    std::unique_ptr<PropertyItem> first(items[0]);
    std::unique_ptr<PropertyItem> last(items[2]);

    DynamicArray<PropertyItem*> kept = makeItems(2);
    // A QPointer turns null when its object is deleted, so it can be checked afterwards where a
    // plain pointer could not.
    QPointer<PropertyItem> watched = kept[0];
    model.assignConditionPropertyItems(kept);
    model.destroy();
    EXPECT_TRUE(watched.isNull()) << "destroy deletes the items";
    EXPECT_EQ(model.itemCount(), 0);
}

// Uses its own model instead of the fixture's, because that one lives until the test is over. The
// inner block ends the model first, so the check after it sees the result of the destructor.
TEST(ConditionItemListModel, DeletesTheItemsItHoldsWhenItGoes)
{
    auto* item = new BoolPropertyItem(nullptr);
    QPointer<PropertyItem> watched = item;
    {
        ConditionItemListModel model(nullptr, "conditions");
        DynamicArray<PropertyItem*> items;
        items.push_back(item);
        model.assignConditionPropertyItems(items);
    }
    EXPECT_TRUE(watched.isNull());
}

} // namespace
} // namespace tarn::app
