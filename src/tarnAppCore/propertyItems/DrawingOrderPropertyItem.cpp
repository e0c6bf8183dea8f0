/*
 * Keeps the tree model and the bound list of groups equal in both directions. Each handler
 * compares the two lists first and stops when they match. That comparison ends the round trip in
 * which one side's update triggers the other's handler.
 */
#include "tarnAppCore/propertyItems/DrawingOrderPropertyItem.h"

namespace tarn::app {

namespace {

bool sameGroups(const DynamicArray<slicer::DrawingGroup>& a, const DynamicArray<slicer::DrawingGroup>& b)
{
    if (a.size() != b.size())
        return false;
    // Position counts: the same groups in another order are unequal, which is how a drop is
    // noticed.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!(a[i] == b[i]))
            return false;
    return true;
}

} // namespace

DrawingOrderPropertyItem::DrawingOrderPropertyItem(QObject* parent)
    : PropertyItem(PropertyItemType::DrawingOrder, parent)
{
    connect(this, &PropertyItem::valueChanged, this, &DrawingOrderPropertyItem::onValueChanged);
    connect(&mModel, &QAbstractItemModel::dataChanged, this, &DrawingOrderPropertyItem::onModelChanged);
}

DrawingOrderPropertyItem::Groups DrawingOrderPropertyItem::boundGroups() const
{
    return valueBinding().sourceValue().as<Groups>();
}

void DrawingOrderPropertyItem::onValueChanged()
{
    if (sameGroups(mModel.areaDrawingGroups(), boundGroups()))
        return;
    mModel.initFromDrawingGroups(boundGroups());
}

void DrawingOrderPropertyItem::onModelChanged()
{
    const Groups groups = mModel.areaDrawingGroups();
    if (sameGroups(groups, boundGroups()))
        return;
    // A read-only order goes back to the bound one.
    if (refusesNewValue()) {
        mModel.initFromDrawingGroups(boundGroups());
        return;
    }
    // Written before the signal, because onValueChanged reads the bound list back and would
    // otherwise rebuild the tree from the old order.
    valueBinding().setSourceValue(groups);
    Q_EMIT valueChanged(QVariant());
}

} // namespace tarn::app
