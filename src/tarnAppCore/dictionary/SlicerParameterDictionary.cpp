/*
 * Keeps presentation entries in a map by parameter key; set and assign answer a null entry with an
 * exception, push_back with a logged error. Beside the map stand the stale keys, held twice:
 * mJunkDatabase lists them in order, copies included, and mJunkCounts holds the number of copies
 * of each, so the two must change together. createJunkDatabase marks the keys, claim takes one
 * copy of a key off while handing out its entry, and cleanupJunk drops the entries whose keys are
 * still marked.
 */
#include "tarnAppCore/dictionary/SlicerParameterDictionary.h"

#include <algorithm>
#include <stdexcept>

#include "core/log.h"
#include "reflection/PathText.h"
#include "tarnAppCore/dictionary/EnumBindingPresentationData.h"

namespace tarn::app {

namespace {

[[noreturn]] void throwEmptyEntry(const std::string& key)
{
    throw std::invalid_argument("The parameter dictionary holds no empty entry: " + key);
}

} // namespace

bool SlicerParameterDictionary::keyFitsPath(const std::string& key)
{
    // The key is tried inside a real path instead of having its brackets counted: "a[0].b" becomes
    // "dictionary[a[0].b].x", and the split must give back exactly that key and the rest "x".
    const std::string path = "dictionary[" + key + "].x";
    const detail::PathComponent component = detail::splitComponent(path);
    return component.hasSubscript && component.subscript == key && component.hasDot && component.rest == "x";
}

SlicerParameterDictionary::Entry SlicerParameterDictionary::find(const std::string& key) const
{
    const auto found = mDictionary.find(key);
    return found == mDictionary.end() ? nullptr : found->second;
}

std::string SlicerParameterDictionary::areaTypeLabel(const std::string& areaType) const
{
    for (const auto& [key, entry] : mDictionary) {
        const auto* choices = dynamic_cast<const EnumBindingPresentationData*>(entry.get());
        if (choices == nullptr || choices->type != slicer::SlicerParameterType::AreaType)
            continue;
        // An empty label does not end the search: later pairs and later entries may still name the
        // type.
        for (const StringPair& pair : choices->stringPairs)
            if (pair.key == areaType && !pair.value.empty())
                return pair.value;
    }
    return areaType;
}

SlicerParameterDictionary::Entry SlicerParameterDictionary::findBpd(const std::string& path) const
{
    Entry entry = find(path);
    if (!entry)
        log::error("BindingPresentationData not found: {}", path);
    return entry;
}

void SlicerParameterDictionary::set(const std::string& key, Entry entry)
{
    if (!entry)
        throwEmptyEntry(key);
    if (!keyFitsPath(key))
        throw std::invalid_argument("The parameter dictionary key \"" + key +
                                    "\" holds brackets that no property path can name");
    mDictionary.insert_or_assign(key, std::move(entry));
}

void SlicerParameterDictionary::assign(const Map& entries)
{
    // All entries are checked before the map is touched, so a throw leaves the old content whole.
    for (const auto& [key, entry] : entries) {
        if (!entry)
            throwEmptyEntry(key);
    }
    mDictionary = entries;
}

bool SlicerParameterDictionary::erase(const std::string& key)
{
    return mDictionary.erase(key) != 0;
}

void SlicerParameterDictionary::createJunkDatabase()
{
    for (const auto& entry : mDictionary) {
        mJunkDatabase.push_back(entry.first);
        ++mJunkCounts[entry.first];
    }
}

void SlicerParameterDictionary::eraseFromJunkDatabase(const std::string& key)
{
    const auto count = mJunkCounts.find(key);
    if (count == mJunkCounts.end())
        return;
    // A count never rests at zero: it is removed, so that the lookup above can tell an unmarked
    // key without walking the list.
    if (--count->second == 0)
        mJunkCounts.erase(count);
    auto& keys = mJunkDatabase.container();
    if (const auto found = std::find(keys.begin(), keys.end(), key); found != keys.end())
        keys.erase(found);
}

void SlicerParameterDictionary::cleanupJunk()
{
    for (const auto& key : mJunkDatabase)
        mDictionary.erase(key);
    mJunkDatabase.clear();
    mJunkCounts.clear();
}

SlicerParameterDictionary::Entry SlicerParameterDictionary::claim(const std::string& key)
{
    Entry entry = find(key);
    if (entry)
        eraseFromJunkDatabase(key);
    return entry;
}

void SlicerParameterDictionary::push_back(Entry entry)
{
    if (!entry || !entry->object) {
        log::error("Trying to add presentation data without proper path");
        return;
    }
    const std::string key = entry->object->path();
    if (!keyFitsPath(key)) {
        log::error("Trying to add presentation data under a path that no key can hold: {}", key);
        return;
    }
    mDictionary.insert_or_assign(key, std::move(entry));
}

} // namespace tarn::app
