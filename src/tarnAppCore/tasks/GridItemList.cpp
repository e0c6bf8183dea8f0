#include "tarnAppCore/tasks/GridItemList.h"

#include <utility>

namespace tarn::app {

GridItem::GridItem(Kind kind, QString text, QStringList choices, int alignment, QObject* parent)
    : QObject(parent), mKind(kind), mText(std::move(text)), mChoices(std::move(choices)), mAlignment(alignment)
{
}

void GridItem::setCurrentIndex(int index)
{
    if (index < 0 || index >= mChoices.size() || index == mCurrentIndex)
        return;
    mCurrentIndex = index;
    Q_EMIT currentIndexChanged(index);
}

GridItemList::GridItemList(int colCount, int resizeAbleColumnIndex, QObject* parent)
    : QObject(parent), mColCount(colCount), mResizeAbleColumnIndex(resizeAbleColumnIndex)
{
}

QList<QObject*> GridItemList::cells() const
{
    QList<QObject*> cells;
    cells.reserve(mCells.size());
    for (GridItem* cell : mCells)
        cells << cell;
    return cells;
}

GridItem* GridItemList::addItem(const QString& text, int alignment)
{
    mCells << new GridItem(GridItem::Text, text, {}, alignment, this);
    return mCells.back();
}

GridItem* GridItemList::addChoice(const QStringList& choices, int alignment)
{
    mCells << new GridItem(GridItem::Choice, {}, choices, alignment, this);
    return mCells.back();
}

} // namespace tarn::app
