// The developer operations of the dictionary: copying one entry's presentation to similar entries
// and writing the dictionary as files for review.
#include "core/log.h"
#include "tarnAppCore/dictionary/DictionaryLog.h"
#include "reflection/TypeName.h"
#include "tarnAppCore/dictionary/CSVDictionaryCreator.h"
#include "tarnAppCore/dictionary/SlicerParameterDictionary.h"

namespace tarn::app {

// Compares the suffix with the end of each key's text; an empty suffix matches every key.
void SlicerParameterDictionary::applyToSameItems(const std::string& path, const std::string& suffix)
{
    // This shared pointer keeps the source alive through the loop, which the reference below
    // relies on.
    const Entry source = findBpd(path);
    if (!source)
        return;
    const BindingPresentationData& sourceData = *source;
    const std::string sourceClass = propTypeString(sourceData);
    log::info("Apply to similar from: {} ({}), to all: *.{}", path, sourceClass, suffix);
    for (auto& [key, entry] : mDictionary) {
        if (entry == source || key.size() < suffix.size() ||
            key.compare(key.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        const BindingPresentationData& target = *entry;
        const std::string entryClass = propTypeString(target);
        // Once the entry is replaced, target may refer to a destroyed object, so this branch
        // leaves the loop body without using it again.
        if (typeid(target) == typeid(sourceData)) {
            // The entry is replaced by a clone; whoever still holds the old one keeps it.
            Entry clone(source->clone());
            // The clone carries the source's object and category; without these two lines the
            // target would point at the source's path.
            clone->object = entry->object;
            clone->category = entry->category;
            entry = std::move(clone);
            log::info("   Same type to: {}", key);
            continue;
        }
        // With differing classes the existing object is changed in place, so whoever holds it sees
        // the new basic fields. Its object, category and class-specific fields stay.
        entry->type = source->type;
        entry->viewName = source->viewName;
        entry->toolTip = source->toolTip;
        entry->visible = source->visible;
        if (typeid(target) != typeid(BindingPresentationData))
            dictionaryLog::warn("   Narrowing!!! Only basic fields copied to: {} - types: {} --> {}", key, sourceClass, entryClass);
        else
            log::info("   Only basic fields to: {} - types: {} --> {}", key, sourceClass, entryClass);
    }
}

bool SlicerParameterDictionary::saveCsv(const std::string& folder) const
{
    return CSVDictionaryCreator(*this).saveAll(folder);
}

bool SlicerParameterDictionary::save(const std::string& folder) const
{
    if (folder.empty()) {
        log::error("Cannot save the parameter dictionary: no folder was given");
        return false;
    }
    // The CSV result is stored first so that a failure there does not keep the JSON file from
    // being written; true means both succeeded.
    const bool csv = saveCsv(folder);
    return saveDictionary(folder) && csv;
}

} // namespace tarn::app
