#include <gtest/gtest.h>

#include <QModelIndex>
#include <QSignalSpy>

#include "reflection/TarnConstValue.h"
#include "tarnAppCore/propertyItems/DrawingOrderPropertyItem.h"

namespace tarn::app {
namespace {

using slicer::DrawingGroup;
using Groups = DynamicArray<DrawingGroup>;

Groups sample()
{
    Groups groups;
    groups.push_back(DrawingGroup{"Perimeter"});
    groups.push_back(DrawingGroup{"Loop", "Skirt"});
    groups.push_back(DrawingGroup{"Brim"});
    return groups;
}

bool same(const Groups& a, const Groups& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!(a[i] == b[i]))
            return false;
    return true;
}

// A changed value rebuilds the tree; a value equal to the tree's groups leaves it alone.
TEST(DrawingOrderPropertyItem, TheTreeFollowsTheValue)
{
    DrawingOrderPropertyItem item(nullptr);
    EXPECT_EQ(item.type(), PropertyItemType::DrawingOrder);
    EXPECT_TRUE(item.valueBinding().sourceValue().as<Groups>().empty());
    DrawingOrderTreeViewModel& model = *item.drawingOrderTreeViewModel();
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

    item.valueBinding().setTarget(TarnConstValue<Groups>(sample()));
    item.updateSourceValue(false);
    EXPECT_TRUE(same(model.areaDrawingGroups(), sample()));
    const int rebuilt = resets.count();
    EXPECT_GE(rebuilt, 1);

    item.emitValueChanged();
    EXPECT_EQ(resets.count(), rebuilt) << "an equal value does not rebuild the tree";
}

// A drop that changes the order writes the new list into the bound parameter once, announced with
// an invalid variant; the announcement does not come back into the tree.
TEST(DrawingOrderPropertyItem, ADropWritesTheNewOrderThrough)
{
    DrawingOrderPropertyItem item(nullptr);
    item.valueBinding().setTarget(TarnConstValue<Groups>(sample()));
    item.updateSourceValue(false);
    DrawingOrderTreeViewModel& model = *item.drawingOrderTreeViewModel();
    QSignalSpy changes(&item, &PropertyItem::valueChanged);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

    // "Brim" (row 4) before "Perimeter" (row 0).
    ASSERT_TRUE(model.dropBefore(0, model.nodeAt(4)));
    ASSERT_EQ(changes.count(), 1);
    EXPECT_FALSE(changes.front().at(0).isValid());
    EXPECT_EQ(resets.count(), 0);
    Groups expected;
    expected.push_back(DrawingGroup{"Brim"});
    expected.push_back(DrawingGroup{"Perimeter"});
    expected.push_back(DrawingGroup{"Loop", "Skirt"});
    EXPECT_TRUE(same(item.valueBinding().targetValue().as<Groups>(), expected));
    EXPECT_TRUE(same(item.valueBinding().sourceValue().as<Groups>(), expected));

    // A drop that changes nothing writes nothing.
    model.init();
    EXPECT_EQ(changes.count(), 1);
}

} // namespace
} // namespace tarn::app
