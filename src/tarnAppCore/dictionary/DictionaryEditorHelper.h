#pragma once

#include <QList>

class QObject;

namespace tarn::app {

// The editable parameter item of the user interface (defined with the property items).
class PropertyItem;

// The hook through which an editor item gets its dictionary-editing rows: the binding tree node
// keeps the result as its dictionary model, and the category builder and the override editor add
// it beside every item they list.
class DictionaryEditorHelper {
public:
    // No dictionary-editing rows are offered: always an empty list; the item is not read and may
    // be null.
    static QList<PropertyItem*> createDictionaryEditorModel(QObject* item);
};

} // namespace tarn::app
