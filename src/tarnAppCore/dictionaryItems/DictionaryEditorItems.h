#pragma once

#include <QList>

class QObject;

namespace tarn::app {

class PropertyItem;
class SlicerParameterDictionary;

// The rows of the dictionary editor of a parameter: its entry's view name, category and tool tip
// and, for a number, its decimal places and small and large steps, each bound to that field of the
// entry in the dictionary. The parameter is named by the owner: an editor item by its name, a
// binding tree node by its path; none (no entry of that key) gives no rows. The rows are the
// owner's Qt children. An edit of the view name or tool tip shows on an owning editor item at once;
// the other fields take effect on the items made after the edit. GUI thread only.
QList<PropertyItem*> createDictionaryEditorItems(SlicerParameterDictionary& dictionary, QObject* owner);

} // namespace tarn::app
