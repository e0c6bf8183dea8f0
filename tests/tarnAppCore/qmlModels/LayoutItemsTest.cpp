#include <gtest/gtest.h>

#include <cmath>

#include <QQmlParserStatus>
#include <QSignalSpy>

#include "tarnAppCore/qmlModels/RoundTab.h"
#include "tarnAppCore/qmlModels/TarnColumn.h"

namespace tarn::app {
namespace {

QQuickItem* child(QQuickItem& parent, qreal implicitHeight)
{
    auto* item = new QQuickItem(&parent);
    item->setParentItem(&parent);
    item->setImplicitHeight(implicitHeight);
    item->setY(99);
    return item;
}

// A spacing changed before completion is announced but positions nothing; completion places the
// children.
TEST(TarnColumn, NothingIsPlacedBeforeCompletion)
{
    TarnColumn column;
    static_cast<QQmlParserStatus&>(column).classBegin();
    QQuickItem* first = child(column, 20);
    QQuickItem* second = child(column, 30);
    QSignalSpy spacing(&column, &TarnColumn::spacingChanged);
    column.setSpacing(5);
    EXPECT_EQ(spacing.count(), 1);
    column.setSpacing(5);
    EXPECT_EQ(spacing.count(), 1);
    EXPECT_EQ(second->y(), 99) << "the spacing positions nothing before completion";
    column.componentComplete();
    EXPECT_EQ(first->y(), 0);
    EXPECT_EQ(second->y(), 25);
    EXPECT_EQ(column.implicitHeight(), 55);
}

// A removed child no longer moves the column.
TEST(TarnColumn, ARemovedChildIsNoLongerWatched)
{
    TarnColumn column;
    static_cast<QQmlParserStatus&>(column).classBegin();
    QQuickItem* first = child(column, 20);
    column.componentComplete();
    EXPECT_EQ(column.implicitHeight(), 20);
    first->setParentItem(nullptr);
    EXPECT_EQ(column.implicitHeight(), 0);
    first->setImplicitHeight(80);
    EXPECT_EQ(column.implicitHeight(), 0);
    delete first;
}

// An unchanged radius announces nothing; a NaN radius counts as a change every time.
TEST(RoundTab, RadiusChangesAreAnnouncedWhenTheyDiffer)
{
    RoundTab tab;
    QSignalSpy radius(&tab, &RoundTab::radiusChanged);
    tab.setRadius(0);
    EXPECT_EQ(radius.count(), 0);
    tab.setRadius(5);
    EXPECT_EQ(tab.implicitWidth(), 20);
    EXPECT_EQ(tab.implicitHeight(), 10);
    tab.setRadius(std::nan(""));
    tab.setRadius(std::nan(""));
    EXPECT_EQ(radius.count(), 3);
    tab.componentComplete();
}

} // namespace
} // namespace tarn::app
