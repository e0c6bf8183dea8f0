#include "tarnAppCore/dictionary/DictionaryEditorHelper.h"

namespace tarn::app {

QList<PropertyItem*> DictionaryEditorHelper::createDictionaryEditorModel(QObject*)
{
    return {};
}

} // namespace tarn::app
