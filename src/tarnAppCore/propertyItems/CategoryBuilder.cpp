/*
 * Groups a flat item list in two passes. The first only sorts pointers into named groups and an
 * uncategorised one; the second makes a category item for each group and lets fill hand the
 * members over to it. The uncategorised group goes through appendNoCategoryItems either before or
 * after the named ones, so it stands first or last in the result.
 */
#include "tarnAppCore/propertyItems/CategoryBuilder.h"

#include "tarnAppCore/dictionary/DictionaryEditorHelper.h"
#include "tarnAppCore/propertyItems/CategoryPropertyItem.h"
#include "tarnAppCore/propertyItems/PropertyItemListModel.h"

namespace tarn::app {

namespace {

void fill(CategoryPropertyItem& category, const CategoryBuilder::Items& items, bool withDictionaryModels)
{
    for (PropertyItem* item : items) {
        // Reparenting takes the item away from its former Qt parent, whose destruction would
        // otherwise delete it under the category.
        item->setParent(&category);
        category.propertyItemListModel()->appendRow(
            item, BindingTypes::None, nullptr, nullptr,
            withDictionaryModels ? DictionaryEditorHelper::createDictionaryEditorModel(item) : QList<PropertyItem*>());
    }
}

} // namespace

CategoryBuilder::Items CategoryBuilder::createCategorizedProperties(const QString& prefix, const Items& items,
                                                                    bool withDictionaryModels, bool noCategoryFirst)
{
    Items uncategorised;
    DynamicArray<Category> categories;
    for (PropertyItem* item : items) {
        // A category item lands here even when it has a category text, so it becomes a row and
        // opens no group.
        if (item->category().isEmpty() || item->type() == PropertyItemType::Category) {
            uncategorised.push_back(item);
            continue;
        }
        // This points into categories, so it is looked up anew for each item: a later push_back
        // may move the elements. Items of the categories A, B, A give the group A with two items,
        // then B with one.
        Category* found = nullptr;
        for (Category& category : categories)
            if (category.name == item->category())
                found = &category;
        if (found == nullptr) {
            categories.push_back(Category{item->category(), {}});
            found = &categories.back();
        }
        found->items.push_back(item);
    }

    Items result;
    if (noCategoryFirst)
        appendNoCategoryItems(prefix, uncategorised, result, withDictionaryModels);
    for (const Category& category : categories) {
        auto* categoryItem = new CategoryPropertyItem(nullptr);
        categoryItem->setCategory(category.name);
        categoryItem->setViewName(category.name);
        categoryItem->setName(category.name + QStringLiteral("_category"));
        // With the prefix "page", the category "Speed" gets the object name "page.Speed" and the
        // name "Speed_category".
        categoryItem->setObjectName(prefix + QLatin1Char('.') + category.name);
        categoryItem->setToolTip(QString());
        fill(*categoryItem, category.items, withDictionaryModels);
        result.push_back(categoryItem);
    }
    if (!noCategoryFirst)
        appendNoCategoryItems(prefix, uncategorised, result, withDictionaryModels);
    return result;
}

void CategoryBuilder::appendNoCategoryItems(const QString& prefix, const Items& items, Items& result,
                                            bool withDictionaryModels)
{
    if (items.empty())
        return;
    auto* categoryItem = new CategoryPropertyItem(nullptr);
    categoryItem->setCategory(QStringLiteral("No category"));
    categoryItem->setName(QStringLiteral("No category"));
    categoryItem->setViewName(QString());
    categoryItem->setObjectName(prefix + QLatin1Char('.'));
    categoryItem->setToolTip(QString());
    fill(*categoryItem, items, withDictionaryModels);
    result.push_back(categoryItem);
}

} // namespace tarn::app
