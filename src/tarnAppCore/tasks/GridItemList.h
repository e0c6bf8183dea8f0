#pragma once

#include <type_traits>

#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QVector>

#include "tarnAppCore/qmlModels/AppEnums.h"

namespace tarn::app {

class PropertyItem;

// One cell of a popup's grid: a rich text, or a property item the user edits in place. A property
// cell owns its item and deletes it with itself.
class GridItem : public QObject {
    Q_OBJECT
    Q_PROPERTY(int type READ type CONSTANT)
    Q_PROPERTY(int hAlignment READ hAlignment CONSTANT)
    Q_PROPERTY(QVariant data READ data NOTIFY dataChanged)
public:
    // data: the text (QString) of a text cell, the item (as a QObject*) of a property cell.
    GridItem(GridItemType type, const QVariant& data, UIHorizontalAlignment hAlignment);
    ~GridItem() override;

    int type() const { return static_cast<int>(mType); }
    int hAlignment() const { return static_cast<int>(mHAlignment); }
    QVariant data() const { return mData; }
    // The text of a text cell (empty for a property cell).
    QString text() const;
    // The item of a property cell, null for a text cell (or once the item is gone).
    template <typename Item = PropertyItem>
    Item* propertyItem() const
    {
        return static_cast<Item*>(mOwnedItem.data());
    }

Q_SIGNALS:
    void dataChanged(QVariant data);

private:
    GridItemType mType;
    UIHorizontalAlignment mHAlignment;
    QVariant mData;
    // The item a property cell owns; guarded, so that an item deleted elsewhere is not deleted again.
    QPointer<QObject> mOwnedItem;
};

// The grid a message popup shows under its message, filled row by row (cell i lies in column i
// modulo colCount). The list owns its cells; destroying it schedules their deletion on the event
// loop, so a caller reads the values chosen in property cells before it lets the list go. Cells
// added on another thread than the QML engine's move there, with their items.
class GridItemList {
public:
    GridItemList() = default;
    GridItemList(int colCount, int resizeAbleColumnIndex);
    GridItemList(const GridItemList&) = delete;
    GridItemList& operator=(const GridItemList&) = delete;
    ~GridItemList();

    int colCount() const { return mColCount; }
    void setColCount(int count) { mColCount = count; }
    // The one column that may shrink; every other keeps at least its natural width.
    int resizeAbleColumnIndex() const { return mResizeAbleColumnIndex; }
    void setResizeAbleColumnIndex(int index) { mResizeAbleColumnIndex = index; }
    const QVector<GridItem*>& items() const { return mItems; }
    int size() const { return mItems.size(); }
    GridItem* at(int index) const { return mItems.at(index); }

    // A property cell; the cell takes the item over (it must have no Qt parent). Any kind of
    // property item; a template, so that the cells need no more of the items than QObject.
    template <typename Item, std::enable_if_t<std::is_base_of_v<PropertyItem, Item>, int> = 0>
    GridItem* addItem(Item* item, UIHorizontalAlignment hAlignment)
    {
        return addPropertyCell(item, hAlignment);
    }
    GridItem* addItem(const QString& text, UIHorizontalAlignment hAlignment);
    // Schedules every cell for deletion and empties the list.
    void destroyItems();

private:
    GridItem* addPropertyCell(QObject* item, UIHorizontalAlignment hAlignment);
    GridItem* append(GridItem* cell);

    int mColCount = 1;
    int mResizeAbleColumnIndex = -1;
    QVector<GridItem*> mItems;
};

} // namespace tarn::app

Q_DECLARE_METATYPE(QVector<tarn::app::GridItem*>)
