/*
 * Checks the list model behind the choice items: filling it, reading entries by role, and finding
 * them by row, value or name. Each init with a Qt parent replaces the whole list in one reset.
 * Hidden entries stay in the rows but are left out of itemCount and visibleItemIndex, so a row and
 * a visible position can differ.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include "tarnAppCore/propertyItems/EnumListModel.h"

namespace tarn::app {
namespace {

// Builds entries whose value is ten times their row, so that a mix-up of row and value shows: row
// 1 has the value 10.
DynamicArray<EnumInternalData> entries(std::initializer_list<std::pair<const char*, bool>> names)
{
    DynamicArray<EnumInternalData> list;
    int row = 0;
    for (const auto& [name, hidden] : names) {
        EnumInternalData entry;
        entry.index = row;
        // The increment sits in this line, so the index above it must be set first.
        entry.value = 10 * row++;
        entry.hidden = hidden;
        entry.viewName = QString::fromUtf8(name);
        list.push_back(entry);
    }
    return list;
}

// The model keeps Qt's model rules through its resets; its roles and invokable data by name.
TEST(EnumListModel, RowsRolesAndResetsUnderTheModelTester)
{
    // The model takes entries when it has a Qt parent, as AnOrphanModelIgnoresInit shows. The
    // owner also deletes it, after the tester, which is declared later, has gone.
    QObject owner;
    auto* model = new EnumListModel(&owner);
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);

    model->init(DynamicArray<std::string>{"Direct", "Smooth"});
    EXPECT_EQ(resets.count(), 1);
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->itemByIndex(1)->index, 1);
    // Entries made from plain texts get their row as value and opaque black as colour.
    EXPECT_EQ(model->itemByIndex(1)->value, 1);
    EXPECT_EQ(model->itemByIndex(1)->color, QColor(0, 0, 0, 255));
    EXPECT_EQ(model->data(0), QVariant(QStringLiteral("Direct"))) << "displayRole by default";
    EXPECT_FALSE(model->data(0, "noSuchRole").isValid());
    EXPECT_FALSE(model->data(2).isValid());

    model->init(entries({{"a", false}, {"b", true}, {"c", false}, {"d", true}}));
    EXPECT_EQ(resets.count(), 2);
    const QModelIndex second = model->index(1, 0);
    EXPECT_EQ(model->data(second, EnumListModel::DisplayRole), QVariant(QStringLiteral("b")));
    EXPECT_EQ(model->data(second, EnumListModel::ValueRole), QVariant(10));
    EXPECT_EQ(model->data(second, EnumListModel::HiddenRole), QVariant(true));
    EXPECT_EQ(model->data(second, EnumListModel::ColorRole), QVariant(QColor(0, 0, 0)));
    // The model answers to its own roles, which lie above Qt::UserRole (256); Qt's built-in
    // display role yields nothing.
    EXPECT_FALSE(model->data(second, Qt::DisplayRole).isValid());
    EXPECT_EQ(model->data(1, "valueRole"), QVariant(10));
    EXPECT_EQ(model->roleNames().value(257), "displayRole");
    EXPECT_EQ(model->roleNames().value(260), "colorRole");

    EXPECT_FALSE(model->setData(second, QVariant(QStringLiteral("z")), EnumListModel::DisplayRole));
    EXPECT_EQ(model->data(1), QVariant(QStringLiteral("b")));

    // Counts the visible entries, "a" and "c"; the list still has four rows.
    EXPECT_EQ(model->itemCount(), 2);
    // The expected number is how many visible entries stand before the index: 1 for index 2, where
    // "a" precedes, and 2 for index 3, where "a" and "c" do. Index -1 gives 0, and indices past
    // the end give the full count of 2. The array starts at index -1, hence the shift by one.
    const int visible[] = {0, 0, 1, 1, 2, 2, 2};
    for (int index = -1; index <= 5; ++index)
        EXPECT_EQ(model->visibleItemIndex(index), visible[index + 1]) << index;

    EXPECT_EQ(model->itemByValue(20)->viewName, "c");
    // The value 5 lies between the values of rows 0 and 1; the lookup wants an exact match and
    // takes no neighbour.
    EXPECT_EQ(model->itemByValue(5), nullptr);
    EXPECT_EQ(model->itemByViewName("d")->index, 3);
    // Names are matched with regard to case.
    EXPECT_EQ(model->itemByViewName("D"), nullptr);
    EXPECT_EQ(model->itemByIndex(-1), nullptr);
    EXPECT_EQ(model->itemByIndex(4), nullptr);
}

// Without a Qt parent the model takes no entries.
TEST(EnumListModel, AnOrphanModelIgnoresInit)
{
    EnumListModel model(nullptr);
    model.init(DynamicArray<std::string>{"x"});
    EXPECT_EQ(model.rowCount(), 0);
}

// Number ranges; with nothing hidden every position is its own visible position.
TEST(EnumListModel, NumberRanges)
{
    // Both ends belong to the range: 1 to 4 gives four entries, with rows from 0 and values from
    // 1.
    const DynamicArray<EnumInternalData> range = EnumListModel::createEnumDataNumberRange(1, 4);
    ASSERT_EQ(range.size(), 4u);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(range[k].index, k);
        EXPECT_EQ(range[k].value, k + 1);
        EXPECT_EQ(range[k].viewName, QString::number(k + 1));
        EXPECT_FALSE(range[k].hidden);
    }
    // An end below the start gives an empty list, while equal ends, as in the next line, give one
    // entry.
    EXPECT_TRUE(EnumListModel::createEnumDataNumberRange(5, 4).empty());
    EXPECT_EQ(EnumListModel::createEnumDataNumberRange(-1, -1)[0].viewName, "-1");
    QObject owner;
    auto* model = new EnumListModel(&owner);
    model->init(range);
    // Runs one past the last row: index 4 has all four entries before it.
    for (int n = 0; n <= 4; ++n)
        EXPECT_EQ(model->visibleItemIndex(n), n);
    EXPECT_EQ(model->itemCount(), model->rowCount());
}

} // namespace
} // namespace tarn::app
