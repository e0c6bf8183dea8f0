#pragma once

#include <iosfwd>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include <nlohmann/json_fwd.hpp>

#include "core/Container.h"
#include "core/DynamicArray.h"
#include "reflection/Property.h"
#include "reflection/ReflectionInstances.h"
#include "tarnAppCore/dictionary/BindingPresentationData.h"

namespace tarn::slicer {
template <typename T>
struct SlicerParameters;
template <typename T>
class FdmPrinter;
template <typename Printer>
class SlicerState;
} // namespace tarn::slicer

namespace tarn::app {

class PropertyItem;
class TextPropertyItem;

// The presentation data of every slicer parameter, by parameter key. Entries are shared: a copy
// of the dictionary holds the same objects, and an object lives while any dictionary, copy or
// caller holds it. The map never holds a null entry.
//
// Paths reach any field of the presentation data: "dictionary" is the map,
// "dictionary[<key>]" the entry of a parameter key (the key may hold dots and brackets), and
// "dictionary[<key>].<path>" a property of that entry as its most derived listed class (see
// PresentationDataClassList.h), of an element of its lists or of a value it holds. Reading a
// missing key throws std::out_of_range "map::at:  key not found". Writing takes the map as a Map
// and an entry as an Entry; neither may bring a null entry (std::invalid_argument naming the key),
// and no write adds a key except by storing an entry under it: a path into the entry of a missing
// key is logged and changes nothing.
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
    // The entry of the parameter path, or null after logging the path as not found (an error).
    Entry findBpd(const std::string& path) const;
    // Puts the entry under the key, replacing the one held there. A null entry, or a key that no
    // path "dictionary[<key>]..." names (its brackets do not pair up), throws
    // std::invalid_argument naming the key and changes nothing.
    void set(const std::string& key, Entry entry);
    // Whether the path "dictionary[<key>].<path>" names the key's entry.
    static bool keyFitsPath(const std::string& key);
    // Replaces every entry by those of the map. A null entry in it throws std::invalid_argument
    // naming its key and changes nothing.
    void assign(const Map& entries);
    // Removes the key's entry; false when there was none.
    bool erase(const std::string& key);
    // Removes every entry; the stale keys stay.
    void clear() { mDictionary.clear(); }
    // The label of the area type (a polygon type name, "SupportPerimeter") that the area type
    // choice lists of the entries give it, the first in key order that has one; the name itself
    // when none does.
    std::string areaTypeLabel(const std::string& areaType) const;

    // The packed dictionary file of the asset archive.
    static constexpr const char* AssetPath = "assets/BindingPresentationData/dictionary.json";

    // Filling ------------------------------------------------------------------------------------
    // Empties the map, reads the packed dictionary file and gives every live path an entry: the
    // file's where it has one, a generated one (see bindingPresentationDataFromValue) otherwise;
    // entries of the file that no live path claims are dropped. The live paths are those of the
    // parameters (their contour rule properties and every area processor kind included), of a
    // default slicer state, a one-head printer, a bed, an extruder, a filament and the computed
    // values. The parameters end as they came in. A file that cannot be read costs entries, never
    // the caller: a bad element is skipped, a file that does not parse is logged by name and every
    // entry is generated. Nothing is thrown for the file.
    void init(slicer::SlicerParameters<float>& parameters);
    // The same from a dictionary document of its own instead of the packed file (tests, tools).
    void initFrom(slicer::SlicerParameters<float>& parameters, std::istream* document, const std::string& documentName);
    // Replaces the map by the entries of the named file of the asset archive; no such file leaves
    // the map as it is. False when the file is missing or is not a dictionary document.
    bool load(const std::string& assetPath);
    // Files the entry under the path of its object; an entry without object, or whose path no key
    // can hold, is logged and not stored. Replaces an entry held under that key.
    void push_back(Entry entry);

    // A new entry for a value of the path, chosen by the value's type (names, category and object
    // left empty).
    static Entry bindingPresentationDataFromValue(const heterogenous_value& value, const std::string& path);
    // Ensures an entry for every leaf path of the object (contour rule paths left out) and every
    // ancestor of it; the entries' objects name the prefix (empty: the object's class name) as
    // their object type. Made for SlicerParameters<float>, FdmPrinter<float>, Bed<float>,
    // Extruder<float> and Filament<float>.
    template <typename T>
    void populateDictionary(const T& object, const std::string& prefix);
    template <typename T>
    void populateDictionary(const std::list<std::string>& paths, const T& object, const std::string& prefix);
    // The same for the slicer state, whose generated entries are plain presentation data.
    void populateSourceDictionary(const slicer::SlicerState<slicer::FdmPrinter<float>>& state,
                                  const std::string& prefix);
    // Files the path in the group entry of its area processor kind (the text between its first
    // brackets; the path itself without brackets), made when missing.
    void addAreaProcessorsToDictionary(const std::string& path);
    // Ensures the group "computed" and one entry whose object is a T (ComputedDrawSpeedValue,
    // ComputedMaxSpeedValue, ComputedLoopCount), made with the name when missing.
    template <typename T>
    void addComputedValueToDictionary(const std::string& name);

    // Editor items (defined with the items, in tarn_app_dictionary_items) -------------------------
    // The editor of the path's parameter in the object (Filament, Bed, Extruder, FdmPrinter, Head
    // or SlicerParameters of float), bound to the target path (empty: the path itself) and holding
    // its current value; null when the path has no entry (logged), the entry is hidden and force is
    // not set, or the entry makes no item. The caller owns the item.
    template <typename T>
    PropertyItem* createPropertyItem(T* object, const std::string& path, const std::string& targetPath,
                                     bool force) const;
    // A read-only text row showing the parameter's formatted value; null as above.
    template <typename T>
    TextPropertyItem* createTextOnlyPropertyItem(T* object, const std::string& path, const std::string& targetPath,
                                                 bool force) const;
    // The item's bound value as its parameter's entry formats it; empty without a target or entry.
    std::string valueToFormattedString(PropertyItem& item) const;

    // Maintenance ---------------------------------------------------------------------------------
    // Gives every other entry whose key ends with the suffix the presentation of the path's entry:
    // an entry of the same class becomes a clone of it that keeps its own object and category,
    // another keeps everything but its type, view name, tool tip and visibility. The replaced
    // entry itself is left to whoever still holds it.
    void applyToSameItems(const std::string& path, const std::string& suffix);
    // Writes the seven CSV files and then dictionary.json into the folder; false (with an error
    // naming the file) when a file cannot be written or the folder is empty.
    bool save(const std::string& folder) const;
    // The seven CSV files (see CSVDictionaryCreator); false for an empty folder or a failed file.
    bool saveCsv(const std::string& folder) const;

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
    // with an error naming the file, for an empty folder, a text that is not UTF-8, a number that
    // is not finite (JSON has no form for it: the entry would be lost), or a file that cannot be
    // written; an existing file then stays as it was.
    bool saveDictionary(const std::string& folder) const;
    // Reads the dictionary document; fillPropertiesFromJson(dictionary, document) calls it. A root
    // that is not an object, or has no "dictionary", leaves the dictionary as it was; otherwise the
    // map is emptied and every element of "dictionary" (an array's elements, an object's member
    // values in name order, a single value once, nothing for null) is read as one entry {"key",
    // "type", "value"}: a new object of the class that "type" names (Tree, Numeric, Bool, String,
    // Enum, Target, group or root presentation data; any other "type" is passed over silently),
    // filled from "value" and stored under "key", a later entry with the same key replacing an
    // earlier one. A bad element costs that element only: it is skipped with one error naming its
    // key (or its place in the document when it has no text "key") and why, an earlier entry under
    // its key stays, and the next element is read. Nothing is thrown.
    void readStoredForm(const nlohmann::json& document);
    // Parses the text as a dictionary document and reads it (see readStoredForm).
    // Text that is not JSON, or nests deeper than the readers of outside data take (MaxJsonDepth),
    // is one error naming the document; the dictionary then stays as it was and the result is
    // false. Nothing is thrown.
    bool readDocument(std::istream& text, const std::string& documentName);

private:
    // Reads the document into the map: true when it parsed (see readDocument).
    bool readFile(std::istream& text, const std::string& documentName);
    void populateRuleProperties(const slicer::SlicerParameters<float>& parameters);
    void populateFromParameters(slicer::SlicerParameters<float>& parameters);
    void populateComponents();
    // The entry of the key, claimed, or null when the map has none.
    Entry claim(const std::string& key);

    Map mDictionary;
    DynamicArray<std::string> mJunkDatabase;
    // How often each key stands in the stale keys (a quick answer for the many claims of keys
    // that are not there).
    std::unordered_map<std::string, int> mJunkCounts;

public:
    TARN_PROPERTIES(SlicerParameterDictionary,
        TARN_PROP_NAMED("dictionary", mDictionary))
};

} // namespace tarn::app

namespace tarn {

// The dictionary's own write by path (see the class); the other reflection entry points are the
// generic ones.
template <>
bool setProperty<app::SlicerParameterDictionary>(app::SlicerParameterDictionary& dictionary, std::string_view path,
                                                 const heterogenous_value& value);

extern template heterogenous_value getProperty<app::SlicerParameterDictionary>(const app::SlicerParameterDictionary&,
                                                                              std::string_view);
extern template bool propertyEqual<app::SlicerParameterDictionary>(const app::SlicerParameterDictionary&,
                                                                   std::string_view, const heterogenous_value&);
extern template std::list<std::string> flattenProperties<app::SlicerParameterDictionary>(
    const app::SlicerParameterDictionary&, std::string, bool);
extern template nlohmann::json createPropertiesJson<app::SlicerParameterDictionary>(
    const app::SlicerParameterDictionary&);
extern template void fillPropertiesFromJson<app::SlicerParameterDictionary>(app::SlicerParameterDictionary&,
                                                                            const nlohmann::json&);

} // namespace tarn
