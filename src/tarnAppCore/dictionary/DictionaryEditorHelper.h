#pragma once

#include <functional>

#include <QList>

class QObject;

namespace tarn::app {

// The editable parameter item of the user interface (defined with the property items).
class PropertyItem;

// The hook through which an editor item gets its dictionary-editing rows: the binding tree node
// keeps the result as its dictionary model, and the category builder and the override editor add
// it beside every item they list. The rows come from the factory the application installs (the
// dictionary it keeps); without one no rows are offered.
class DictionaryEditorHelper {
public:
    // Makes the rows of the dictionary entry an item or tree node stands for; the rows are the
    // owner's Qt children.
    using Factory = std::function<QList<PropertyItem*>(QObject* owner)>;

    // The rows of the item or node: empty without a factory or for a null owner.
    static QList<PropertyItem*> createDictionaryEditorModel(QObject* item);
    // Replaces the factory; an empty one offers no rows again.
    static void setFactory(Factory factory);
};

} // namespace tarn::app
