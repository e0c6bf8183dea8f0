/*
 * Hands each request for dictionary rows to one factory shared by the whole process. setFactory
 * must therefore run before the first request that should bring rows; an earlier request just gets
 * an empty list.
 */
#include "tarnAppCore/dictionary/DictionaryEditorHelper.h"

#include <utility>

namespace tarn::app {

namespace {

// GUI thread only, as every caller is.
DictionaryEditorHelper::Factory& installedFactory()
{
    static DictionaryEditorHelper::Factory factory;
    return factory;
}

} // namespace

QList<PropertyItem*> DictionaryEditorHelper::createDictionaryEditorModel(QObject* item)
{
    const Factory& factory = installedFactory();
    if (item == nullptr || !factory)
        return {};
    return factory(item);
}

void DictionaryEditorHelper::setFactory(Factory factory)
{
    installedFactory() = std::move(factory);
}

} // namespace tarn::app
