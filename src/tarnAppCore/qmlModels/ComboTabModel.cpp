#include "tarnAppCore/qmlModels/ComboTabModel.h"

#include <algorithm>

namespace tarn::app {

ComboTabModel::ComboTabModel(QObject* parent) : QObject(parent) {}

ComboTabModel::~ComboTabModel()
{
    for (ComboTabItem* tab : mTabs)
        delete tab;
    mTabs.clear();
}

void ComboTabModel::setDeleteEnabled(bool enabled)
{
    if (mDeleteEnabled == enabled)
        return;
    mDeleteEnabled = enabled;
    Q_EMIT deleteEnabledChanged(enabled);
}

void ComboTabModel::setInitialized(bool initialized)
{
    mInitialized = initialized;
    Q_EMIT initializedChanged(initialized);
}

void ComboTabModel::setItems(const DynamicArray<ComboTabItem*>& tabs)
{
    clear();
    mTabs = tabs;
    updateDataList();
}

ComboTabItem* ComboTabModel::tabByIndex(int index) const
{
    if (index < 0 || index >= tabCount())
        return nullptr;
    return mTabs[static_cast<std::size_t>(index)];
}

ComboTabItem* ComboTabModel::findTabByName(const QString& name) const
{
    return tabByIndex(findTabIndexByName(name));
}

int ComboTabModel::findTabIndexByName(const QString& name) const
{
    for (std::size_t i = 0; i < mTabs.size(); ++i)
        if (mTabs[i]->name() == name)
            return static_cast<int>(i);
    return -1;
}

int ComboTabModel::indexOfTab(const ComboTabItem* tab) const
{
    for (std::size_t i = 0; i < mTabs.size(); ++i)
        if (mTabs[i] == tab)
            return static_cast<int>(i);
    return -1;
}

int ComboTabModel::selectedTabIndex() const
{
    for (std::size_t i = 0; i < mTabs.size(); ++i)
        if (mTabs[i]->selected())
            return static_cast<int>(i);
    return -1;
}

DynamicArray<ComboTabItem*> ComboTabModel::selectedItems() const
{
    DynamicArray<ComboTabItem*> selected;
    for (ComboTabItem* tab : mTabs)
        if (tab->selected())
            selected.push_back(tab);
    return selected;
}

QString ComboTabModel::selectedTabName() const
{
    const ComboTabItem* tab = tabByIndex(selectedTabIndex());
    return tab != nullptr ? tab->name() : QString();
}

int ComboTabModel::selectedTabTypeInt() const
{
    const ComboTabItem* tab = tabByIndex(selectedTabIndex());
    return tab != nullptr ? tab->type() : -1;
}

void ComboTabModel::setActiveItem(const QString& viewName)
{
    for (std::size_t i = 0; i < mTabs.size(); ++i)
        if (mTabs[i]->viewName() == viewName) {
            onTabClicked(static_cast<int>(i), false);
            return;
        }
}

void ComboTabModel::setActiveItemByName(const QString& name)
{
    const int index = findTabIndexByName(name);
    if (index >= 0)
        onTabClicked(index, false);
}

void ComboTabModel::moveTabToFront(unsigned long from, unsigned long to)
{
    if (from >= mTabs.size() || to >= mTabs.size())
        return;
    ComboTabItem* tab = mTabs[from];
    mTabs.erase(mTabs.begin() + static_cast<std::ptrdiff_t>(from));
    mTabs.insert(mTabs.begin() + static_cast<std::ptrdiff_t>(std::min<unsigned long>(to, mTabs.size())), tab);
    updateDataList();
}

void ComboTabModel::removeItem(const QString& name)
{
    const int index = findTabIndexByName(name);
    if (index >= 0)
        mTabs.erase(mTabs.begin() + index);
    updateDataList();
}

bool ComboTabModel::removeTab(ComboTabItem* tab)
{
    const int index = indexOfTab(tab);
    if (index >= 0)
        mTabs.erase(mTabs.begin() + index);
    updateDataList();
    return index >= 0;
}

void ComboTabModel::insertTab(int position, ComboTabItem* tab)
{
    const int at = std::clamp(position, 0, tabCount());
    mTabs.insert(mTabs.begin() + at, tab);
}

void ComboTabModel::deleteTab(ComboTabItem* tab)
{
    const int index = indexOfTab(tab);
    if (index >= 0)
        mTabs.erase(mTabs.begin() + index);
    delete tab;
}

void ComboTabModel::onRenameClicked(ComboTabItem* tab)
{
    if (tab != nullptr && indexOfTab(tab) >= 0)
        tab->setRenaming(true);
}

void ComboTabModel::onTabClickedInList(int index)
{
    if (index < 0 || index >= tabCount())
        return;
    moveTabToFront(static_cast<unsigned long>(index), 0);
}

void ComboTabModel::bringTabIntoView(int index)
{
    if (index < 0 || index >= tabCount())
        return;
    moveTabToFront(static_cast<unsigned long>(index), 0);
}

void ComboTabModel::onTabClicked(int index, bool forceUpdate)
{
    if (index < 0 || index >= tabCount())
        return;
    if (!forceUpdate && selectedTabIndex() == index)
        return;
    for (std::size_t i = 0; i < mTabs.size(); ++i)
        mTabs[i]->setSelected(static_cast<int>(i) == index);
    setInitialized(true);
    ComboTabItem* tab = mTabs[static_cast<std::size_t>(index)];
    const QString name = tab->name();
    const int type = tab->type();
    tabIndexSelected(index);
    tabNameSelected(name);
    Q_EMIT selectedTabNameChanged(name);
    Q_EMIT selectedTabTypeChanged(type);
}

void ComboTabModel::deselectAllTabs()
{
    for (ComboTabItem* tab : mTabs)
        tab->setSelected(false);
    tabIndexSelected(-1);
    tabNameSelected(QString());
    Q_EMIT selectedTabNameChanged(QString());
    Q_EMIT selectedTabTypeChanged(-1);
}

void ComboTabModel::onDeleteSelectedClicked()
{
    for (ComboTabItem* tab : selectedItems())
        deleteTab(tab);
    updateDataList();
}

void ComboTabModel::onDeleteClicked(ComboTabItem* tab)
{
    if (tab == nullptr || indexOfTab(tab) < 0)
        return;
    deleteTab(tab);
    updateDataList();
}

void ComboTabModel::onDuplicateSelectedClicked()
{
    for (ComboTabItem* tab : selectedItems())
        onDuplicateClicked(tab);
}

void ComboTabModel::onDuplicateClicked(ComboTabItem* tab)
{
    if (tab == nullptr)
        return;
    auto* copy = new ComboTabItem(this);
    copy->setName(tab->name());
    copy->setViewName(tab->viewName());
    mTabs.push_back(copy);
    updateDataList();
}

void ComboTabModel::clear()
{
    setData({});
    for (ComboTabItem* tab : mTabs)
        delete tab;
    mTabs.clear();
}

void ComboTabModel::updateDataList()
{
    QList<QVariant> list;
    for (ComboTabItem* tab : mTabs)
        list.append(QVariant::fromValue(static_cast<QObject*>(tab)));
    setData(list);
}

void ComboTabModel::setData(const QList<QVariant>& list)
{
    setInitialized(false);
    if (list == mData)
        return;
    mData = list;
    Q_EMIT dataChanged();
}

} // namespace tarn::app
