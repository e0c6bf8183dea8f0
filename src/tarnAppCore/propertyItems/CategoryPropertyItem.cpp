/*
 * Keeps the display state of one category and answers questions about its rule switches and
 * overrides straight from the parameter record, of which it holds only the pointer. initFrom
 * attaches the record and copies the texts and the conditions flag through the setters; the
 * remaining answers are read from the record at each call. The setters that signal store first and
 * stay silent when nothing changes, so a view that writes back what it was just told starts no
 * loop.
 */
#include "tarnAppCore/propertyItems/CategoryPropertyItem.h"

#include "tarnAppCore/propertyItems/BoolPropertyItem.h"
#include "tarnAppCore/propertyItems/PropertyItemListModel.h"
#include "tarnAppCore/qmlModels/ComboTree.h"
#include "tarnAppCore/strategies/SlicerParameterCategory.h"

namespace tarn::app {

CategoryPropertyItem::CategoryPropertyItem(QObject* parent)
    : PropertyItem(PropertyItemType::Category, parent), mListModel(new PropertyItemListModel(this, std::string()))
{
}

CategoryPropertyItem::~CategoryPropertyItem()
{
    // The rows' items first (a row's picker may be a Qt child of its item), then the picker.
    delete mListModel;
    // Both deletes come before the base destructors run. A deleted QObject leaves its parent's
    // child list, so the QObject destructor does not delete these two again.
    mListModel = nullptr;
    delete mComboTree;
    mComboTree = nullptr;
}

QVariant CategoryPropertyItem::value() const
{
    return {};
}

QVariant CategoryPropertyItem::defaultValue() const
{
    return {};
}

void CategoryPropertyItem::initFrom(SlicerParameterCategory* category)
{
    // The record must outlive the item or be detached with a null pointer, because hasConditions,
    // enabledCategory and overrideUID go on reading it.
    mParameterCategory = category;
    // A null record only detaches: name, category and strategy keep their last texts.
    if (category == nullptr)
        return;
    setName(category->name);
    setViewName(category->name);
    setCategory(category->name);
    setStrategy(category->strategyName);
    setConditionsProtected(category->conditionsProtected);
    // These properties are computed from the record, so no setter announces them; the views are
    // told to read them again whatever the former record held.
    Q_EMIT hasConditionsChanged();
    Q_EMIT enabledCategoryChanged();
}

void CategoryPropertyItem::setOpen(bool open)
{
    if (open == mOpen)
        return;
    mOpen = open;
    Q_EMIT isOpenChanged(open);
}

void CategoryPropertyItem::setShowTitle(bool show)
{
    if (show == mShowTitle)
        return;
    mShowTitle = show;
    Q_EMIT showTitleChanged(show);
}

void CategoryPropertyItem::setAddBindingEnabled(bool enabled)
{
    if (enabled == mAddBindingEnabled)
        return;
    mAddBindingEnabled = enabled;
    Q_EMIT addBindingEnabledChanged(enabled);
}

void CategoryPropertyItem::setStrategy(const QString& strategy)
{
    if (strategy == mStrategy)
        return;
    mStrategy = strategy;
    Q_EMIT strategyChanged(strategy);
}

void CategoryPropertyItem::setConditionsProtected(bool conditionsProtected)
{
    mConditionsProtected = conditionsProtected;
}

void CategoryPropertyItem::setReadOnlyNote(const QString& note)
{
    if (note == mReadOnlyNote)
        return;
    mReadOnlyNote = note;
    Q_EMIT readOnlyNoteChanged();
}

void CategoryPropertyItem::setComboTree(ComboTree* comboTree)
{
    if (comboTree == mComboTree)
        return;
    // The comparison above matters for ownership too: passing the current picker again would
    // otherwise delete it here and then store the dangling pointer.
    delete mComboTree;
    mComboTree = comboTree;
    Q_EMIT comboTreeChanged();
}

bool CategoryPropertyItem::hasConditions() const
{
    return mParameterCategory != nullptr && !mParameterCategory->overrideIds.empty();
}

QVariant CategoryPropertyItem::enabledCategory() const
{
    if (mParameterCategory == nullptr || mParameterCategory->enableItems.empty())
        return {};
    return QVariant::fromValue(mParameterCategory->enableItems.front());
}

QVariantList CategoryPropertyItem::enabledCategories() const
{
    QVariantList switches;
    if (mParameterCategory != nullptr)
        for (BoolPropertyItem* item : mParameterCategory->enableItems)
            switches.push_back(QVariant::fromValue(item));
    return switches;
}

const CategoryPropertyItem::Items& CategoryPropertyItem::items() const
{
    return mListModel->items();
}

int CategoryPropertyItem::overrideUID() const
{
    // Guards front(), which needs a non-empty list. A record with the overrides 7 and 9 answers 7.
    if (!hasConditions())
        return -1;
    return mParameterCategory->overrideIds.front();
}

} // namespace tarn::app
