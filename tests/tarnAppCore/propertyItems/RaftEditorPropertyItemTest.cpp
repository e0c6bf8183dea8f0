#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QPointer>
#include <QSignalSpy>

#include "tarnAppCore/propertyItems/EnumChoicesPropertyItem.h"
#include "tarnAppCore/propertyItems/RaftEditorPropertyItem.h"

namespace tarn::app {
namespace {

// The table has three columns of four rows, headed "Extrusion Width", "Speed", "Speed" and
// "Layer n"; a cell reads as its item; outside the table, and for Qt's own roles, nothing.
TEST(RaftEditorPropertyItem, TheTableHasItsHeadersAndCells)
{
    RaftEditorPropertyItem raft(nullptr);
    RaftEditorTableViewModel& table = *raft.raftEditorTableViewModel();
    QAbstractItemModelTester tester(&table, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(raft.type(), PropertyItemType::RaftEditor);
    EXPECT_EQ(table.columnCount(), 3);
    EXPECT_EQ(table.rowCount(), 4);
    const struct {
        int section;
        Qt::Orientation orientation;
        QString header;
    } headers[] = {{0, Qt::Horizontal, "Extrusion Width"},
                   {1, Qt::Horizontal, "Speed"},
                   {2, Qt::Horizontal, "Speed"},
                   {3, Qt::Vertical, "Layer 3"}};
    for (const auto& sample : headers) {
        SCOPED_TRACE(sample.header.toStdString());
        EXPECT_EQ(table.headerData(sample.section, sample.orientation, Qt::DisplayRole).toString(), sample.header);
    }
    auto* cell = table.data(table.index(3, 2), RaftEditorTableViewModel::TableItemRole).value<PropertyItem*>();
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->type(), PropertyItemType::EnumChoices);
    EXPECT_EQ(cell->viewName(), "row: 3, col: 2");
    EXPECT_EQ(static_cast<EnumChoicesPropertyItem*>(cell)->comboType(),
              static_cast<int>(UIComboBoxType::ComboBoxType_TextOnly));
    EXPECT_EQ(table.data(table.index(0, 0), RaftEditorTableViewModel::TableItemRole).value<PropertyItem*>()->type(),
              PropertyItemType::Decimal);
    EXPECT_FALSE(table.data(QModelIndex(), RaftEditorTableViewModel::TableItemRole).isValid());
    EXPECT_FALSE(table.data(table.index(0, 0), Qt::DisplayRole).isValid());
    EXPECT_FALSE(table.setData(table.index(0, 0), 1.0, RaftEditorTableViewModel::TableItemRole));
    EXPECT_EQ(table.roleNames().value(RaftEditorTableViewModel::TableItemRole), QByteArray("tableItemRole"));
}

// The table is the item's value and the cells' defaults its default: an edited cell allows a
// reset, and the reset (also a bulk one, as pages do for every item) restores every cell's default.
TEST(RaftEditorPropertyItem, AResetRestoresTheDefaultTable)
{
    RaftEditorPropertyItem raft(nullptr);
    RaftEditorTableViewModel& table = *raft.raftEditorTableViewModel();
    auto* width = table.data(table.index(1, 0), RaftEditorTableViewModel::TableItemRole).value<PropertyItem*>();
    auto* speed = table.data(table.index(2, 1), RaftEditorTableViewModel::TableItemRole).value<PropertyItem*>();
    QSignalSpy changes(&raft, &PropertyItem::valueChanged);
    width->setValue(0.8);
    speed->setValue(35.0);
    EXPECT_EQ(changes.count(), 2);
    EXPECT_TRUE(raft.resetAllowed());

    raft.resetValue();
    EXPECT_FLOAT_EQ(width->value().toFloat(), 0.0f);
    EXPECT_FLOAT_EQ(speed->value().toFloat(), 0.0f);
    EXPECT_FALSE(raft.resetAllowed());
    EXPECT_EQ(changes.count(), 3) << "the reset is announced once";
    raft.resetValue();
    EXPECT_EQ(changes.count(), 3);
}

// The cells go with the item.
TEST(RaftEditorPropertyItem, TheCellsGoWithTheItem)
{
    QPointer<PropertyItem> cell;
    {
        QObject owner;
        auto* raft = new RaftEditorPropertyItem(&owner);
        RaftEditorTableViewModel& table = *raft->raftEditorTableViewModel();
        cell = table.data(table.index(0, 1), RaftEditorTableViewModel::TableItemRole).value<PropertyItem*>();
        ASSERT_FALSE(cell.isNull());
        delete raft;
        EXPECT_TRUE(cell.isNull());
    }
}

} // namespace
} // namespace tarn::app
