#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

#include "tarnAppCore/propertyItems/BoolPropertyItem.h"
#include "tarnAppCore/tasks/GridItemList.h"

namespace tarn::app {
namespace {

void runDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A property cell deletes its item with itself; a text cell holds only its text.
TEST(GridItemList, APropertyCellDeletesItsItem)
{
    auto* item = new BoolPropertyItem(nullptr);
    QPointer<PropertyItem> watched = item;
    auto* cell = new GridItem(GridItemType::GridItemType_Property, QVariant::fromValue(static_cast<QObject*>(item)),
                              UIHAlign_Left);
    EXPECT_EQ(cell->propertyItem(), item);
    EXPECT_TRUE(cell->text().isEmpty());
    delete cell;
    EXPECT_TRUE(watched.isNull());

    GridItem text(GridItemType::GridItemType_Text, QStringLiteral("part.stl"), UIHAlign_Right);
    EXPECT_EQ(text.text(), QStringLiteral("part.stl"));
    EXPECT_EQ(text.propertyItem(), nullptr);
    EXPECT_EQ(text.hAlignment(), UIHAlign_Right);
}

// Cells lie row by row; destroying the list only schedules their deletion, which the event loop
// carries out, property items included.
TEST(GridItemList, DestroyingTheListDefersTheCellsDeletion)
{
    QPointer<GridItem> firstCell;
    QPointer<GridItem> fourthCell;
    QPointer<PropertyItem> item;
    {
        GridItemList grid(3, 0);
        firstCell = grid.addItem(QStringLiteral("a.stl"), UIHAlign_Left);
        grid.addItem(QStringLiteral("1 x 1 x 1"), UIHAlign_Center);
        auto* choice = new BoolPropertyItem(nullptr);
        item = choice;
        grid.addItem(choice, UIHAlign_Left);
        fourthCell = grid.addItem(QStringLiteral("b.stl"), UIHAlign_Left);
        ASSERT_EQ(grid.size(), 4);
        EXPECT_EQ(3 % grid.colCount(), 0) << "the fourth cell starts the second row";
        EXPECT_EQ(grid.at(2)->type(), static_cast<int>(GridItemType::GridItemType_Property));
        EXPECT_EQ(grid.at(3), fourthCell.data());
        // The popup's parameters hand the cells to QML as one iterable variant.
        const QVariant cells = QVariant::fromValue(grid.items());
        EXPECT_TRUE(cells.canConvert<QVariantList>());
        EXPECT_EQ(cells.value<QVariantList>().size(), 4);
    }
    EXPECT_FALSE(firstCell.isNull()) << "the cells survive until the event loop runs";
    EXPECT_FALSE(item.isNull());
    runDeferredDeletes();
    EXPECT_TRUE(firstCell.isNull());
    EXPECT_TRUE(fourthCell.isNull());
    EXPECT_TRUE(item.isNull());
}

// Cells added from a worker thread live on the QML thread, and so do their property items.
TEST(GridItemList, CellsAddedOnAWorkerMoveToTheQmlThread)
{
    GridItemList grid(2, 1);
    QThread* worker = QThread::create([&grid] {
        grid.addItem(QStringLiteral("worker.stl"), UIHAlign_Left);
        grid.addItem(new BoolPropertyItem(nullptr), UIHAlign_Left);
    });
    worker->start();
    ASSERT_TRUE(worker->wait(10000));
    delete worker;
    ASSERT_EQ(grid.size(), 2);
    QThread* qmlThread = QCoreApplication::instance()->thread();
    EXPECT_EQ(grid.at(0)->thread(), qmlThread);
    EXPECT_EQ(grid.at(1)->thread(), qmlThread);
    ASSERT_NE(grid.at(1)->propertyItem(), nullptr);
    EXPECT_EQ(grid.at(1)->propertyItem()->thread(), qmlThread);
    grid.destroyItems();
    runDeferredDeletes();
}

// An item deleted by someone else before its cell is not deleted a second time.
TEST(GridItemList, AnItemDeletedElsewhereIsNotDeletedAgain)
{
    auto* item = new BoolPropertyItem(nullptr);
    auto* cell = new GridItem(GridItemType::GridItemType_Property, QVariant::fromValue(static_cast<QObject*>(item)),
                              UIHAlign_Left);
    delete item;
    EXPECT_EQ(cell->propertyItem(), nullptr);
    delete cell;
}

} // namespace
} // namespace tarn::app
