// Paths at the dictionary's own level: the whole dictionary, the map, an entry by its key, and the
// bindable value over a dictionary.
#include "DictionaryPathSupport.h"

#include <stdexcept>

#include "tarnAppCore/bindings/TarnBinding.h"

namespace tarn::test {
namespace {

using app::NumericBindingPresentationData;
using app::TargetBindingPresentationData;

// The empty path hands out the dictionary by value. The map is copied but the entries are not
// cloned, so a key added to the copy stays out of the source while both still point to the same
// entry object.
TEST(DictionaryPathRead, TheWholeDictionaryIsACopySharingTheEntries)
{
    const auto entry = filledEntry<NumericBindingPresentationData>();
    const SlicerParameterDictionary dictionary = dictionaryWith(entry);
    auto copy = getProperty(dictionary, "").as<SlicerParameterDictionary>();
    copy.set("added", std::make_shared<BindingPresentationData>());
    EXPECT_EQ(keysOf(dictionary), (std::vector<std::string>{pathKey, "other"}));
    EXPECT_EQ(copy.find(pathKey), entry);
}

TEST(DictionaryPathRead, TheMapAndItsRest)
{
    const SlicerParameterDictionary dictionary = dictionaryWith(filledEntry<NumericBindingPresentationData>());
    // An unclosed bracket names no entry.
    for (const char* path : {"dictionary", "dictionary.", "dictionary[k"})
        EXPECT_EQ(getProperty(dictionary, path).ref<EntryMap>(), dictionary.container()) << path;
    const std::string mapName = typeid(EntryMap).name();
    // The text behind the splitting dot is handed on as the rest, which the map refuses. In
    // "dictionary[k.x" the bracket never closes, so the dot splits the path and the rest is "x";
    // in "dictionary.x[k]" the dot comes before the bracket and the rest keeps it.
    const struct {
        const char* path;
        std::string rest;
    } rests[] = {{"dictionary.size", "size"}, {"dictionary[k.x", "x"}, {"dictionary.x[k]", "x[k]"}};
    for (const auto& item : rests) {
        EXPECT_EQ(exceptionText<std::invalid_argument>([&] { getProperty(dictionary, item.path); }),
                  "This object has no properties:" + item.rest + " " + mapName)
            << item.path;
    }
    // A name that is not exactly "dictionary" reads as an empty value, without a throw or a log
    // line. Writing through such a name logs a failed assertion instead.
    LogCapture log;
    for (const char* path : {"dictionaryX", "Dictionary", "dict", "dictionar", "x.dictionary"})
        EXPECT_FALSE(getProperty(dictionary, path).has_value()) << path;
    EXPECT_EQ(log.size(), 0u);
}

TEST(DictionaryPathRead, AnEntryByItsKey)
{
    auto nested = filledEntry<app::StringBindingPresentationData>();
    nested->viewName = "Nested";
    auto entry = filledEntry<NumericBindingPresentationData>();
    // The first key holds a bracket pair of its own, so stopping at the first closing bracket
    // would cut it to "a.b[0". The empty key is present too, which gives "dictionary[]" an entry
    // to find.
    const SlicerParameterDictionary dictionary =
        dictionaryOf({{"a.b[0].c", nested}, {"k", entry}, {"", filledEntry<app::BoolBindingPresentationData>()}});

    // The key runs to the bracket that closes the first one; it may hold dots and brackets.
    EXPECT_EQ(getProperty(dictionary, "dictionary[a.b[0].c].viewName").as<std::string>(), "Nested");
    // Text between the closing bracket and the next dot is passed over.
    EXPECT_FALSE(getProperty(dictionary, "dictionary[k]xyz.visible").as<bool>());
    // With no dot after the trailing text no field is asked for, and the value is the entry
    // itself, served as its own class.
    EXPECT_EQ(getProperty(dictionary, "dictionary[k]zz").ref<NumericBindingPresentationData>().viewName, "Height");
    EXPECT_TRUE(getProperty(dictionary, "dictionary[]").holds<app::BoolBindingPresentationData>());

    // The copy shares the entry's values.
    const auto copy = getProperty(dictionary, "dictionary[k]").as<NumericBindingPresentationData>();
    EXPECT_EQ(copy.object, entry->object);
    EXPECT_EQ(copy.maxWarningValue, entry->maxWarningValue);
}

TEST(DictionaryPathRead, AMissingKeyThrowsAndInsertsNothing)
{
    const SlicerParameterDictionary dictionary = dictionaryWith(filledEntry<BindingPresentationData>());
    const DictionaryState before(dictionary);
    // "Other" differs from the held key "other" in case alone, which is enough to miss it. The
    // same paths behave differently on writing, where a path into a missing entry is logged and
    // does not throw.
    for (const char* path : {"dictionary[missing]", "dictionary[missing].visible", "dictionary[Other]"}) {
        EXPECT_EQ(exceptionText<std::out_of_range>([&] { getProperty(dictionary, path); }), "map::at:  key not found")
            << path;
    }
    EXPECT_TRUE(DictionaryState(dictionary) == before);
}

TEST(DictionaryPathRead, ClassNamesAreShort)
{
    const struct {
        Entry entry;
        const char* name;
    } cases[] = {
        {std::make_shared<BindingPresentationData>(), "BindingPresentationData"},
        {std::make_shared<app::TreeBindingPresentationData>(), "TreeBindingPresentationData"},
        {std::make_shared<TargetBindingPresentationData>(), "TargetBindingPresentationData"},
        {std::make_shared<NumericBindingPresentationData>(), "NumericBindingPresentationData"},
        {std::make_shared<app::BoolBindingPresentationData>(), "BoolBindingPresentationData"},
        {std::make_shared<app::StringBindingPresentationData>(), "StringBindingPresentationData"},
        {std::make_shared<app::EnumBindingPresentationData>(), "EnumBindingPresentationData"},
        {std::make_shared<app::BindingPresentationDataGroup>(), "BindingPresentationDataGroup"},
        // From the object's own class, also where it is served as the root.
        {std::make_shared<app::NodeBindingPresentationData>(), "NodeBindingPresentationData"},
        {std::make_shared<app::TableBindingPresentationData>(), "TableBindingPresentationData"},
    };
    // The entry is held by a pointer to the root class, so the name has to come from the dynamic
    // type of the object; the static type would give BindingPresentationData in each row.
    for (const auto& [entry, name] : cases)
        EXPECT_EQ(propTypeString(*entry), name);
    EXPECT_EQ(propTypeString<BindingPresentationData>(), "BindingPresentationData");
    EXPECT_EQ(propTypeString<SlicerParameterDictionary>(), "SlicerParameterDictionary");
}

TEST(DictionaryPathWrite, TheWholeDictionary)
{
    // setProperty returns true when nothing had to change. False stands for a write that was
    // carried out as well as for one that failed with a log line, so the tests check the state or
    // the log beside the result.
    SlicerParameterDictionary dictionary = dictionaryWith(filledEntry<BindingPresentationData>());
    const SlicerParameterDictionary other = dictionaryOf({{"x", filledEntry<TargetBindingPresentationData>()}});
    {
        LogCapture log;
        // No comparison: even an equal dictionary counts as a change.
        EXPECT_FALSE(setProperty(dictionary, "", heterogenous_value(other)));
        EXPECT_FALSE(setProperty(dictionary, "", heterogenous_value(other)));
        const std::string name = readableName<SlicerParameterDictionary>();
        EXPECT_EQ(log.count("[warning] No equality operator provided for this type: " + name + " and " + name
                            + "  Using default change. Please implement it."),
                  2);
    }
    EXPECT_EQ(dictionary.container(), other.container());

    const DictionaryState before(dictionary);
    // The value must hold a SlicerParameterDictionary. Neither the map inside one nor an empty
    // value is converted, and the cast fails before anything is stored.
    EXPECT_THROW(setProperty(dictionary, "", heterogenous_value(other.container())), std::bad_any_cast);
    EXPECT_THROW(setProperty(dictionary, "", heterogenous_value()), std::bad_any_cast);
    {
        LogCapture log;
        EXPECT_FALSE(setProperty(dictionary, "dictionar", heterogenous_value(other.container())));
        EXPECT_EQ(loggedLines(log),
                  std::vector<std::string>{"[error] Assertion failed [propFound] : Property not found: dictionar"});
    }
    EXPECT_TRUE(DictionaryState(dictionary) == before);
}

TEST(DictionaryPathWrite, TheMapIsReplacedWholeButNeverWithANullEntry)
{
    SlicerParameterDictionary dictionary = dictionaryWith(filledEntry<BindingPresentationData>());
    // The new map keeps the entry under pathKey and loses "other", so the comparison after the
    // write would fail if the maps were merged instead of replaced.
    EntryMap map = dictionary.container();
    map.erase("other");
    LogCapture log;
    EXPECT_FALSE(setProperty(dictionary, "dictionary", heterogenous_value(map)));
    EXPECT_EQ(dictionary.container(), map);
    // An unclosed bracket is the map itself; an equal map still counts as a change.
    EXPECT_FALSE(setProperty(dictionary, "dictionary[k", heterogenous_value(map)));
    EXPECT_EQ(log.size(), 0u);

    const DictionaryState before(dictionary);
    // One null entry makes the write refuse the whole map, including the valid entry under
    // pathKey, and the error names the key of the null one.
    EntryMap withNull = map;
    withNull["b.empty"] = nullptr;
    EXPECT_EQ(exceptionText<std::invalid_argument>(
                  [&] { setProperty(dictionary, "dictionary", heterogenous_value(withNull)); }),
              "The parameter dictionary holds no empty entry: b.empty");
    EXPECT_THROW(setProperty(dictionary, "dictionary", heterogenous_value(std::map<std::string, BindingPresentationData*>())),
                 std::bad_any_cast);
    EXPECT_THROW(setProperty(dictionary, "dictionary[k", heterogenous_value(std::string("x"))), std::bad_any_cast);
    // "dictionary." reads as the map but cannot be written: on writing, a dot after the name asks
    // for a property of the map, and it has none. The thrown text repeats the path at both ends.
    for (const char* path : {"dictionary.k", "dictionary.k[0]", "dictionary.", "dictionary.[k]"}) {
        EXPECT_EQ(thrownText([&] { setProperty(dictionary, path, heterogenous_value(map)); }),
                  std::string(path) + " has no further properties nor inheritance: " + path);
    }
    EXPECT_TRUE(DictionaryState(dictionary) == before);
}

TEST(DictionaryPathWrite, AnEntryIsStoredUnderItsKey)
{
    const auto entry = filledEntry<NumericBindingPresentationData>();
    SlicerParameterDictionary dictionary = dictionaryWith(entry);
    // The same object again: no change.
    EXPECT_TRUE(setProperty(dictionary, entryPath(""), heterogenous_value(Entry(entry))));
    EXPECT_EQ(dictionary.find(pathKey), entry);

    // An equal copy is another object.
    const Entry copy(entry->clone());
    EXPECT_FALSE(setProperty(dictionary, entryPath(""), heterogenous_value(copy)));
    EXPECT_EQ(dictionary.find(pathKey), copy);

    // A new key, the empty key, a key with brackets, and text behind the closing bracket.
    const Entry added = std::make_shared<app::TreeBindingPresentationData>();
    for (const char* path : {"dictionary[new]", "dictionary[]", "dictionary[a[0]]", "dictionary[z]xyz"})
        EXPECT_FALSE(setProperty(dictionary, path, heterogenous_value(added))) << path;
    // The keys come back in byte order, the empty one first. The text "xyz" is part of no key:
    // that write went to "z".
    EXPECT_EQ(keysOf(dictionary), (std::vector<std::string>{"", "a[0]", pathKey, "new", "other", "z"}));
    EXPECT_EQ(dictionary.find("a[0]"), added);
}

TEST(DictionaryPathWrite, AFailingEntryWriteAddsNoKey)
{
    SlicerParameterDictionary dictionary = dictionaryWith(filledEntry<BindingPresentationData>());
    const DictionaryState before(dictionary);
    const auto target = std::make_shared<TargetBindingPresentationData>();
    // Only exactly the entry type is taken: not a pointer of a subclass type, not a plain pointer,
    // not an entry by value.
    for (const heterogenous_value& value :
         {heterogenous_value(target), heterogenous_value(static_cast<BindingPresentationData*>(target.get())),
          heterogenous_value(BindingPresentationData()), heterogenous_value()}) {
        // Each value is tried on a missing key and on a held one: the first must not leave a new
        // key behind, the second must not lose its entry.
        for (const std::string& path : {std::string("dictionary[k]"), entryPath("")})
            EXPECT_THROW(setProperty(dictionary, path, value), std::bad_any_cast) << path;
    }
    for (const std::string& path : {std::string("dictionary[k]"), entryPath("")}) {
        // The message ends in the key. "dictionary[" has 11 characters and the closing bracket is
        // one more, so "dictionary[k]" with its 13 characters gives substr(11, 1), which is "k".
        EXPECT_EQ(exceptionText<std::invalid_argument>([&] { setProperty(dictionary, path, heterogenous_value(Entry())); }),
                  "The parameter dictionary holds no empty entry: " + path.substr(11, path.size() - 12));
    }
    EXPECT_TRUE(DictionaryState(dictionary) == before);
}

TEST(DictionaryPathWrite, APathIntoAMissingEntryIsLoggedAndAddsNoKey)
{
    SlicerParameterDictionary dictionary = dictionaryWith(filledEntry<BindingPresentationData>());
    const DictionaryState before(dictionary);
    // A trailing dot is enough to make a path lead into the entry, and "dictionary[]" is missing
    // here because this dictionary has no empty key. The false result comes with a log line and
    // does not mean that something was changed.
    for (const char* path : {"dictionary[missing].visible", "dictionary[missing].", "dictionary[].object.path"}) {
        LogCapture log;
        EXPECT_FALSE(setProperty(dictionary, path, heterogenous_value(true))) << path;
        EXPECT_EQ(loggedLines(log), std::vector<std::string>{"[error] inheritance can't be resolved on nullptr "
                                                             + readableName<BindingPresentationData>()});
    }
    EXPECT_TRUE(DictionaryState(dictionary) == before);
}

TEST(DictionaryPathWrite, APathIntoAnEntryReachesItsClass)
{
    // A class outside the list is written as the root class.
    struct Unlisted : BindingPresentationData {
        float extra = 1.0f;
    };
    const auto numeric = filledEntry<NumericBindingPresentationData>();
    const auto unlisted = std::make_shared<Unlisted>();
    SlicerParameterDictionary dictionary = dictionaryOf({{"a.b[0]", numeric}, {"u", unlisted}});

    // The write goes to the object the test still holds, so the change shows through numeric
    // without another lookup.
    EXPECT_FALSE(setProperty(dictionary, "dictionary[a.b[0]].stepSmall", heterogenous_value(0.75f)));
    EXPECT_EQ(numeric->stepSmall, 0.75f);
    EXPECT_FALSE(setProperty(dictionary, "dictionary[a.b[0]]xyz.viewName", heterogenous_value(std::string("Via"))));
    EXPECT_EQ(numeric->viewName, "Via");

    EXPECT_FALSE(setProperty(dictionary, "dictionary[u].viewName", heterogenous_value(std::string("Root"))));
    EXPECT_EQ(unlisted->viewName, "Root");
    LogCapture log;
    // stepSmall belongs to the numeric class. Served as the root class, the unlisted entry does
    // not have it: the write logs and returns false, and the read gives an empty value.
    EXPECT_FALSE(setProperty(dictionary, "dictionary[u].stepSmall", heterogenous_value(0.75f)));
    EXPECT_EQ(log.count("Property not found: stepSmall"), 1);
    EXPECT_FALSE(getProperty(dictionary, "dictionary[u].stepSmall").has_value());
    EXPECT_TRUE(getProperty(dictionary, "dictionary[u]").holds<BindingPresentationData>());
}

TEST(DictionaryPathWrite, AWholeEntryIsAssignedInPlace)
{
    const auto entry = filledEntry<NumericBindingPresentationData>();
    SlicerParameterDictionary dictionary = dictionaryWith(entry);
    NumericBindingPresentationData replacement;
    replacement.viewName = "New";
    replacement.minValue = floatValue(1.0f);

    // The trailing dot makes the difference: without it the path addresses the stored pointer and
    // takes an Entry, with it the object behind the pointer, which takes a value of its class.
    // Whoever holds the pointer therefore sees the new fields.
    EXPECT_FALSE(setProperty(dictionary, entryPath("") + ".", heterogenous_value(replacement)));
    EXPECT_EQ(dictionary.find(pathKey), entry);
    EXPECT_EQ(entry->viewName, "New");
    // filledEntry had set object and the replacement leaves it empty, so the null shows that
    // fields at their defaults are assigned too and not skipped.
    EXPECT_EQ(entry->object, nullptr);
    // The entry and the value written share the values.
    EXPECT_EQ(entry->minValue, replacement.minValue);

    // Exactly the class that serves the entry.
    const DictionaryState before(dictionary);
    EXPECT_THROW(setProperty(dictionary, entryPath("") + ".", heterogenous_value(TargetBindingPresentationData())),
                 std::bad_any_cast);
    EXPECT_TRUE(DictionaryState(dictionary) == before);
}

TEST(DictionaryValue, ABindingWritesAndReadsAFieldOfAnEntry)
{
    const auto entry = filledEntry<app::BindingPresentationDataGroup>();
    SlicerParameterDictionary dictionary = dictionaryWith(entry);
    TarnBinding binding(new TarnConstValue<bool>(true), nullptr);
    binding.setTarget(&dictionary, "dictionary[layerParams.areaDrawingGroups].visible");

    const auto* target = dynamic_cast<const app::DictionaryValue*>(binding.target());
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->objectType(), "SlicerParameterDictionary");
    EXPECT_EQ(target->object(), &dictionary);

    EXPECT_FALSE(binding.targetValue().as<bool>());
    // The source is the constant true and the entry started with visible false, so this update
    // changes the field and returns false. The second one finds the value in place and returns
    // true.
    EXPECT_FALSE(binding.updateTarget());
    EXPECT_TRUE(entry->visible);
    EXPECT_TRUE(binding.targetValue().as<bool>());
    EXPECT_TRUE(binding.updateTarget());

    // Setting the target's value reaches the source as well: the constant that began as true reads
    // false afterwards.
    binding.setTargetValue(heterogenous_value(false));
    EXPECT_FALSE(entry->visible);
    EXPECT_FALSE(binding.sourceValue().as<bool>());

    // A new target replaces the old one; a copy of the value reads the same dictionary.
    binding.setTarget(&dictionary, "dictionary[other].paths[-1]");
    // A negative index counts from the end: filledEntry puts three paths into a group, and -1 is
    // the third of them.
    EXPECT_EQ(binding.targetValue().as<std::string>(), "layerParams.speed");
    const std::unique_ptr<TarnValueBase> copy(binding.target()->clone());
    EXPECT_EQ(copy->value().as<std::string>(), "layerParams.speed");
}

TEST(DictionaryValue, WithoutADictionaryThereIsNothingToReadOrWrite)
{
    const app::DictionaryValue value(nullptr, "dictionary[k].visible");
    EXPECT_FALSE(value.value().has_value());
    app::DictionaryValue writable(nullptr, "dictionary[k].visible");
    // True is the answer for "nothing changed", so a write without a dictionary neither throws nor
    // reports a change.
    EXPECT_TRUE(writable.setValue(heterogenous_value(true)));
}

} // namespace
} // namespace tarn::test
