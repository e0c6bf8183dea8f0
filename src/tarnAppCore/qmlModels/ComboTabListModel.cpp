#include "tarnAppCore/qmlModels/ComboTabListModel.h"

#include <algorithm>

#include "core/Assert.h"
#include "tarnAppCore/qmlModels/ComboTabModel.h"

namespace tarn::app {

ComboTabListModel::ComboTabListModel(QObject* parent) : QObject(parent) {}

QVariant ComboTabListModel::comboTabModelVariant() const
{
    return QVariant::fromValue(static_cast<QObject*>(mComboTabModel.data()));
}

void ComboTabListModel::setComboTabModel(const QVariant& model)
{
    auto* next = qobject_cast<ComboTabModel*>(model.value<QObject*>());
    if (next == mComboTabModel.data())
        return;
    QObject::disconnect(mDataConnection);
    QObject::disconnect(mChosenConnection);
    mComboTabModel = next;
    if (next != nullptr) {
        mDataConnection = connect(next, &ComboTabModel::dataChanged, this, [this] { onComboTabModelDataChanged(); });
        mChosenConnection = connect(next, &ComboTabModel::selectedTabNameChanged, this, [this] { queueShowChosenTab(); });
    }
}

void ComboTabListModel::queueShowChosenTab()
{
    if (mShowQueued)
        return;
    mShowQueued = true;
    QMetaObject::invokeMethod(this, [this] { showChosenTab(); }, Qt::QueuedConnection);
}

void ComboTabListModel::showChosenTab()
{
    mShowQueued = false;
    ComboTabModel* model = mComboTabModel.data();
    if (model == nullptr)
        return;
    const int chosen = model->selectedTabIndex();
    if (chosen < 0)
        return;
    if (std::find(mHiddenTabIndices.begin(), mHiddenTabIndices.end(), static_cast<unsigned long>(chosen))
        != mHiddenTabIndices.end())
        model->bringTabIntoView(chosen);
}

void ComboTabListModel::setVisible(bool visible)
{
    if (mVisible == visible)
        return;
    mVisible = visible;
    Q_EMIT visibleChanged();
}

void ComboTabListModel::clear()
{
    mHiddenTabIndices.clear();
    mData.clear();
    Q_EMIT dataChanged();
    mListedTabs.clear();
}

void ComboTabListModel::onComboTabModelDataChanged()
{
    clear();
}

void ComboTabListModel::setComboTabItems(const DynamicArray<ComboTabItem*>& tabs)
{
    mListedTabs = tabs;
    QList<QVariant> list;
    for (ComboTabItem* tab : tabs)
        list.append(QVariant::fromValue(static_cast<QObject*>(tab)));
    if (list == mData)
        return;
    mData = list;
    Q_EMIT dataChanged();
}

void ComboTabListModel::onTabVisibleChanged(int tabIndex, bool visible)
{
    if (tabIndex < 0)
        return;
    const auto index = static_cast<unsigned long>(tabIndex);
    const auto found = std::find(mHiddenTabIndices.begin(), mHiddenTabIndices.end(), index);
    if (visible && found != mHiddenTabIndices.end())
        mHiddenTabIndices.erase(found);
    else if (!visible && found == mHiddenTabIndices.end())
        mHiddenTabIndices.push_back(index);
    std::sort(mHiddenTabIndices.begin(), mHiddenTabIndices.end());
    if (ComboTabModel* model = mComboTabModel.data()) {
        DynamicArray<ComboTabItem*> listed;
        for (unsigned long hidden : mHiddenTabIndices)
            if (ComboTabItem* tab = model->tabByIndex(static_cast<int>(hidden)))
                listed.push_back(tab);
        setComboTabItems(listed);
    }
    if (!visible)
        queueShowChosenTab();
}

void ComboTabListModel::show(QPointF popupPos)
{
    if (mVisible)
        return;
    mVisible = true;
    mPosition = popupPos;
    Q_EMIT positionChanged();
    Q_EMIT visibleChanged();
}

void ComboTabListModel::onPopupClosed()
{
    setVisible(false);
}

void ComboTabListModel::onItemClicked(int itemIndex)
{
    if (itemIndex < 0 || static_cast<std::size_t>(itemIndex) >= mListedTabs.size())
        return;
    setVisible(false);
    ComboTabModel* model = mComboTabModel.data();
    if (!TARN_ASSERT_TEXT(model != nullptr, "false", "ComboTabModel not set"))
        return;
    // The listed tab's index now (the strip may have changed since the list was made).
    const int index = model->indexOfTab(mListedTabs[static_cast<std::size_t>(itemIndex)]);
    if (index >= 0)
        model->onTabClickedInList(index);
}

} // namespace tarn::app
