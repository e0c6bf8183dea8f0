/*
 * Serves the legend rows to Qt views as a flat list whose one role yields the row object itself.
 * setLegendType rebuilds the rows through the factory, and filterItems or keepItems can then thin
 * them out. Segment labels have to be set before the rebuild, since they are read while the rows
 * are made. The model deletes its rows when they are replaced or dropped and when it is destroyed.
 */
#include "tarnAppCore/gcodePreview/GCodeLegendModel.h"

#include "tarnAppCore/gcodePreview/GCodeLegendItem.h"

namespace tarn::app {

namespace {

bool isRowOf(const QModelIndex& index, std::size_t rows)
{
    return index.isValid() && !index.parent().isValid() && index.column() == 0 && index.row() >= 0
           && static_cast<std::size_t>(index.row()) < rows;
}

} // namespace

GCodeLegendModel::GCodeLegendModel(QObject& parent) : QAbstractListModel(&parent) {}

GCodeLegendModel::~GCodeLegendModel()
{
    GCodeLegendItemFactory::destroyItems(mItems);
}

void GCodeLegendModel::setLegendType(slicer::GCodeDataType type, float min, float max,
                                     const DynamicArray<glm::vec3>& colors)
{
    // The old rows are deleted inside the reset, as views may hold pointers to them from data().
    // The rebuild also undoes earlier filtering, so a filter has to be applied again afterwards.
    beginResetModel();
    GCodeLegendItemFactory::destroyItems(mItems);
    mItems = GCodeLegendItemFactory::createItems(type, *this, min, max, colors, mSegmentTypeLabels);
    endResetModel();
    setHeader(GCodeLegendItemFactory::createHeader(type));
}

void GCodeLegendModel::filterItems(const std::set<std::string>& names)
{
    if (names.empty())
        return;
    keepItems(names);
}

void GCodeLegendModel::keepItems(const std::set<std::string>& names)
{
    beginResetModel();
    GCodeLegendItemFactory::Items kept;
    // Dropped rows are deleted, not hidden, and come back only through setLegendType. Rows made
    // without a kind are matched by their label, so a head row stays if the set holds "T0", for
    // example.
    for (GCodeLegendItem* item : mItems) {
        if (names.count(item->name().toStdString()) != 0)
            kept.push_back(item);
        else
            delete item;
    }
    mItems = std::move(kept);
    endResetModel();
}

void GCodeLegendModel::setHeader(const QString& header)
{
    if (header == mHeader)
        return;
    mHeader = header;
    Q_EMIT headerChanged(header);
}

void GCodeLegendModel::setVisible(bool visible)
{
    if (visible == mVisible)
        return;
    mVisible = visible;
    Q_EMIT visibleChanged(visible);
}

int GCodeLegendModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(mItems.size());
}

QVariant GCodeLegendModel::data(const QModelIndex& index, int role) const
{
    if (role != ItemRole || !isRowOf(index, mItems.size()))
        return {};
    // The model keeps ownership; the pointer is good only until a reset deletes the row.
    return QVariant::fromValue(static_cast<QObject*>(mItems[static_cast<std::size_t>(index.row())]));
}

QHash<int, QByteArray> GCodeLegendModel::roleNames() const
{
    return {{ItemRole, QByteArrayLiteral("itemRole")}};
}

Qt::ItemFlags GCodeLegendModel::flags(const QModelIndex& index) const
{
    if (!isRowOf(index, mItems.size()))
        return Qt::NoItemFlags;
    return Qt::ItemIsEditable;
}

bool GCodeLegendModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!isRowOf(index, mItems.size()))
        return false;
    if (data(index, role) == value)
        return false;
    Q_EMIT dataChanged(index, index, {role});
    return true;
}

} // namespace tarn::app
