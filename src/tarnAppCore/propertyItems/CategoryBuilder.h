#pragma once

#include <QString>

#include "core/DynamicArray.h"

namespace tarn::app {

class PropertyItem;

// Turns the flat item list of a page, wizard page or tool panel into category items by the items'
// category texts: categories in the order their names first occur, items in their order within a
// category; items without a category (and category items) gather under one "No category" item.
class CategoryBuilder {
public:
    using Items = DynamicArray<PropertyItem*>;

    struct Category {
        QString name;
        Items items;
    };

    // New category items without a Qt parent (the caller owns them); the given items become their
    // Qt children and rows.
    static Items createCategorizedProperties(const QString& prefix, const Items& items, bool withDictionaryModels,
                                             bool noCategoryFirst);
    // Appends the "No category" item holding the items to result; nothing for an empty list.
    static void appendNoCategoryItems(const QString& prefix, const Items& items, Items& result,
                                      bool withDictionaryModels);
};

} // namespace tarn::app
