// The dictionary's editor items: an entry makes the item of its parameter and binds it to the
// parameter of an object; a text item shows the formatted value.
#include "core/log.h"
#include "slicer/machine/Bed.h"
#include "slicer/machine/Extruder.h"
#include "slicer/machine/FdmPrinter.h"
#include "slicer/machine/Filament.h"
#include "slicer/machine/Head.h"
#include "slicer/parameters/SlicerParameters.h"
#include "tarnAppCore/dictionary/SlicerParameterDictionary.h"
#include "tarnAppCore/dictionary/ValueFormatting.h"
#include "tarnAppCore/dictionaryItems/PresentationDataItems.h"
#include "tarnAppCore/propertyItems/PropertyItem.h"
#include "tarnAppCore/propertyItems/TextPropertyItem.h"

namespace tarn::app {

// Returns null for a path without an entry, for a hidden entry unless force is set, and where
// createPresentationItem makes no item. force does not help a missing entry.
template <typename T>
PropertyItem* SlicerParameterDictionary::createPropertyItem(T* object, const std::string& path,
                                                            const std::string& targetPath, bool force) const
{
    const Entry entry = findBpd(path);
    if (!entry || (!force && !entry->visible))
        return nullptr;
    PropertyItem* item = createPresentationItem(*entry, this);
    if (item == nullptr)
        return nullptr;
    // The tree and table editors come back from createPresentationItem before their presentation
    // is set, so it is set here for every kind. For a parameter entry this also binds the item to
    // a placeholder without an object, so the real target has to be set after it.
    setPresentationData(*entry, *item);
    item->valueBinding().setTarget(object, targetPath.empty() ? path : targetPath);
    item->updateSourceValue(true);
    return item;
}

// Follows the same lookup and visibility rule but bypasses createPresentationItem: the item is a
// TextPropertyItem, filled by updateSourceFormatted instead of updateSourceValue.
template <typename T>
TextPropertyItem* SlicerParameterDictionary::createTextOnlyPropertyItem(T* object, const std::string& path,
                                                                        const std::string& targetPath, bool force) const
{
    const Entry entry = findBpd(path);
    if (!entry || (!force && !entry->visible))
        return nullptr;
    auto* item = new TextPropertyItem(nullptr);
    setPresentationData(*entry, *item);
    item->valueBinding().setTarget(object, targetPath.empty() ? path : targetPath);
    item->updateSourceFormatted();
    return item;
}

// The entry is looked up by the path of the item's binding target, not by the item's name; the
// target supplies the value and the entry its formatting. An unbound item, a path without an entry
// or an entry without an object gives an empty string.
std::string SlicerParameterDictionary::valueToFormattedString(PropertyItem& item) const
{
    const TarnValueBase* target = item.valueBinding().target();
    if (target == nullptr)
        return {};
    const Entry entry = findBpd(target->path());
    if (!entry || !entry->object)
        return {};
    return formatPresentationValue(target->value(), *entry);
}

// The templates are defined in this source file, so other sources can link only the types
// instantiated here; a further object type needs its own line below.
#define TARN_DICTIONARY_ITEMS(T)                                                                                      \
    template PropertyItem* SlicerParameterDictionary::createPropertyItem<T>(T*, const std::string&,                   \
                                                                            const std::string&, bool) const;          \
    template TextPropertyItem* SlicerParameterDictionary::createTextOnlyPropertyItem<T>(T*, const std::string&,       \
                                                                                        const std::string&, bool) const;
TARN_DICTIONARY_ITEMS(slicer::Filament<float>)
TARN_DICTIONARY_ITEMS(slicer::Bed<float>)
TARN_DICTIONARY_ITEMS(slicer::Extruder<float>)
TARN_DICTIONARY_ITEMS(slicer::FdmPrinter<float>)
TARN_DICTIONARY_ITEMS(slicer::Head<float>)
TARN_DICTIONARY_ITEMS(slicer::SlicerParameters<float>)
#undef TARN_DICTIONARY_ITEMS

} // namespace tarn::app
