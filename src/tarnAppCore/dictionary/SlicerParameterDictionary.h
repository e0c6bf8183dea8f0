#pragma once

#include <map>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "core/Container.h"
#include "core/DynamicArray.h"
#include "reflection/Property.h"
#include "reflection/ReflectionInstances.h"
#include "tarnAppCore/dictionary/BindingPresentationData.h"

namespace tarn::app {

// The presentation data of every slicer parameter, by parameter key. Entries are shared: a copy
// of the dictionary holds the same objects, and an object lives while any dictionary, copy or
// caller holds it. The map never holds a null entry.
class SlicerParameterDictionary : public IterableContainer<SlicerParameterDictionary> {
public:
    using Entry = std::shared_ptr<BindingPresentationData>;
    // Keys in ascending byte order.
    using Map = std::map<std::string, Entry>;

    // The entries in key order.
    const Map& container() const { return mDictionary; }
    bool contains(const std::string& key) const { return mDictionary.count(key) != 0; }
    // The entry of the key, or null when there is none.
    Entry find(const std::string& key) const;
    // Puts the entry under the key, replacing the one held there. A null entry throws
    // std::invalid_argument naming the key and changes nothing.
    void set(const std::string& key, Entry entry);
    // Removes the key's entry; false when there was none.
    bool erase(const std::string& key);
    // Removes every entry; the stale keys stay.
    void clear() { mDictionary.clear(); }

    // The keys read from the dictionary file that no live parameter has claimed yet.
    const DynamicArray<std::string>& junkDatabase() const { return mJunkDatabase; }
    // Appends every key of the map, in key order, to the stale keys.
    void createJunkDatabase();
    // Takes the first copy of the key off the stale keys.
    void eraseFromJunkDatabase(const std::string& key);
    // Removes the entry of every stale key, then forgets the stale keys.
    void cleanupJunk();

    // The dictionary document {"dictionary": [{"key", "type", "value"}, ...]}: the entries in key
    // order, each with the class name of its most derived listed class and that class's
    // properties. A value property whose class has no stored form is left out and logged with the
    // entry's key.
    nlohmann::json toJson() const;
    // Writes the document, indented by two blanks with one line feed after it, as
    // folder + "/dictionary.json", replacing the file only once the whole text is written. False,
    // with an error naming the file, for an empty folder, a text that is not UTF-8, or a file that
    // cannot be written; an existing file then stays as it was.
    bool saveDictionary(const std::string& folder) const;

private:
    Map mDictionary;
    DynamicArray<std::string> mJunkDatabase;

public:
    TARN_PROPERTIES(SlicerParameterDictionary,
        TARN_PROP_NAMED("dictionary", mDictionary))
};

} // namespace tarn::app

TARN_EXTERN_REFLECTION(tarn::app::SlicerParameterDictionary)
