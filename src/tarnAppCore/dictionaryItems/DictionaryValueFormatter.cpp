/*
 * Installs itself as the text formatter on construction and hands each item on to the dictionary.
 */
#include "tarnAppCore/dictionaryItems/DictionaryValueFormatter.h"

#include "tarnAppCore/dictionary/SlicerParameterDictionary.h"

namespace tarn::app {

DictionaryValueFormatter::DictionaryValueFormatter(const SlicerParameterDictionary& dictionary)
    : mDictionary(dictionary)
{
    install(this);
}

DictionaryValueFormatter::~DictionaryValueFormatter()
{
    // A formatter installed later stays in place.
    if (installed() == this)
        install(nullptr);
}

std::string DictionaryValueFormatter::valueToFormattedString(PropertyItem& item)
{
    return mDictionary.valueToFormattedString(item);
}

} // namespace tarn::app
