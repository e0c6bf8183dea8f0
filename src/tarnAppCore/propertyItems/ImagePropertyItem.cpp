/*
 * Joins the choice of an image to a value binding whose source is the item's own row, so a new row
 * is stored first, then pushed to the target, then announced. The list model keeps a selected row
 * of its own: selectedItemData answers from that one, value() from the item's.
 */
#include "tarnAppCore/propertyItems/ImagePropertyItem.h"

namespace tarn::app {

ImagePropertyItem::ImagePropertyItem(QObject* parent)
    : PropertyItem(PropertyItemType::Image, parent), mListModel(new ImageListModel(this))
{
    // The base's constructor ran the base's initial source; this item reads its own row.
    initBindingSource();
}

void ImagePropertyItem::initBindingSource()
{
    valueBinding().setSource<int>(&mSelectedRow, std::string());
}

void ImagePropertyItem::setImagesPath(const QString& path)
{
    mListModel->init(path);
}

const ImageListModel::Entry* ImagePropertyItem::selectedItemData() const
{
    return mListModel->selectedItemData();
}

QVariant ImagePropertyItem::value() const
{
    return QVariant(mSelectedRow);
}

QVariant ImagePropertyItem::defaultValue() const
{
    return QVariant(mDefaultRow);
}

void ImagePropertyItem::setValue(const QVariant& value)
{
    bool converts = false;
    int row = value.toInt(&converts);
    // A value that does not convert, such as "abc", counts as row 0.
    if (!converts)
        row = 0;
    if (row == mSelectedRow || refusesNewValue())
        return;
    // updateTarget must come after the store, as the binding's source is this very field.
    mSelectedRow = row;
    valueBinding().updateTarget();
    Q_EMIT valueChanged(QVariant(row));
}

void ImagePropertyItem::setDefaultValue(const QVariant& value)
{
    mDefaultRow = value.toInt();
}

} // namespace tarn::app
