// Every property of every presentation data class written and read back by its path through the
// dictionary.
#include "DictionaryPathSupport.h"

#include <set>

namespace tarn::test {
namespace {

using Check = std::function<void(const heterogenous_value& read, const heterogenous_value& written)>;

// One path of an entry: the value written, what a second equal write answers, and how the value
// read back compares with it. A write of a whole object without equality warns once.
struct PathCase {
    std::string path;
    heterogenous_value value;
    bool againUnchanged;
    Check check;
    bool warns = false;
};

// Compares by the type's equality.
template <typename T>
PathCase equalCase(std::string path, T value, bool againUnchanged = true)
{
    return {std::move(path), heterogenous_value(value), againUnchanged,
            [](const heterogenous_value& read, const heterogenous_value& written) {
                EXPECT_TRUE(read.ref<T>() == written.ref<T>());
            }};
}

// Compares the stored forms: for types without equality (pairs, lists of pairs, values, entries).
template <typename T>
PathCase formCase(std::string path, T value, bool againUnchanged = false)
{
    // A whole list is replaced without a comparison and without a warning.
    return {std::move(path), heterogenous_value(value), againUnchanged,
            [](const heterogenous_value& read, const heterogenous_value& written) {
                EXPECT_EQ(createPropertiesJson(read.ref<T>()), createPropertiesJson(written.ref<T>()));
            },
            !detail::IsDynamicArray<T>::value};
}

// A value property written bare: the same object is stored (a second write of it is no change) and
// reads back as a copy of its registered class C with equal fields.
template <typename C>
PathCase valueCase(std::string path, std::shared_ptr<C> value)
{
    return {std::move(path), heterogenous_value(std::shared_ptr<TarnValueBase>(value)), true,
            [](const heterogenous_value& read, const heterogenous_value& written) {
                const auto& stored = dynamic_cast<const C&>(*written.ref<std::shared_ptr<TarnValueBase>>());
                EXPECT_EQ(createPropertiesJson(read.ref<C>()), createPropertiesJson(stored));
            }};
}

std::vector<PathCase> baseCases()
{
    return {
        equalCase("type", SlicerParameterType::Speed),
        equalCase("viewName", std::string("Wall speed")),
        equalCase("category", std::string("Walls")),
        equalCase("toolTip", std::string("")),
        equalCase("visible", true),
        valueCase("object", std::make_shared<TarnConstValue<float>>(2.5f)),
        // Inside the filled entry's TarnValue<float>.
        equalCase("object.path", std::string("layerParams.width")),
        equalCase("object.objectType", std::string("SlicerParameters")),
        // The whole value, assigned in place.
        formCase("object.", TarnValue<float>(nullptr, "wallParams.speed", "Params")),
    };
}

std::vector<PathCase> targetCases()
{
    return {
        valueCase("defaultValue", std::make_shared<TarnConstValue<int>>(7)),
        equalCase("defaultValue.value", 0.3f),
        formCase("defaultValue.", TarnConstValue<float>(0.7f)),
        equalCase("bindable", true),
        equalCase("editable", true),
    };
}

std::vector<PathCase> numericCases()
{
    return {
        equalCase("parameterUnit", slicer::SlicerParameterUnit::micron),
        equalCase("stepSmall", 0.25f),
        equalCase("stepLarge", 5.0f),
        equalCase("decimalPlaces", -1),
        equalCase("inverted", true),
        equalCase("minValue.factor", 2.0f),
        equalCase("minValue.offset", -0.5f),
        formCase("minValue.", TarnLinearValue<float, float>(nullptr, "a.b", "Params", 3.0f, 4.0f)),
        equalCase("maxValue.value", glm::vec3(4.0f, 5.0f, 6.0f)),
        valueCase("maxValue", std::make_shared<TarnConstValue<glm::vec3>>(glm::vec3(0.0f, 1.0f, 0.0f))),
        // A typed value's field is its int.
        equalCase("minWarningValue.value", 1),
        valueCase("minWarningValue",
                  std::make_shared<TarnTypedValue<int, slicer::DrawingOrder>>(slicer::DrawingOrder::Circulatable)),
        equalCase("maxWarningValue.wallThickness", 0.8f),
        equalCase("maxWarningValue.path", std::string("computed.other")),
        valueCase("maxWarningValue", std::make_shared<app::ComputedLoopCount>(1.2f)),
    };
}

std::vector<PathCase> stringCases()
{
    return {equalCase("multiLine", true)};
}

DynamicArray<StringPair> twoPairs()
{
    DynamicArray<StringPair> pairs;
    pairs.push_back(StringPair{"a", "A"});
    pairs.push_back(StringPair{"b", "B"});
    return pairs;
}

std::vector<PathCase> enumCases()
{
    return {
        equalCase("typeId", std::string("InfillType")),
        formCase("stringPairs", twoPairs()),
        formCase("stringPairs[1]", StringPair{"Cubic", "Cubic"}),
        formCase("stringPairs[-1]", StringPair{"Last", "Last"}),
        equalCase("stringPairs[0].key", std::string("Concentric")),
        equalCase("stringPairs[2].value", std::string("Hexagons")),
        equalCase("stringPairs[-2].value", std::string("Squares")),
    };
}

std::vector<PathCase> groupCases()
{
    DynamicArray<std::string> paths;
    paths.push_back("wallParams.speed");
    return {
        formCase("paths", paths),
        equalCase("paths[0]", std::string("wallParams.width")),
        equalCase("paths[-1]", std::string("wallParams.flow")),
        equalCase("paths[1]", std::string("")),
    };
}

std::vector<PathCase> operator+(std::vector<PathCase> first, const std::vector<PathCase>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// A class of the family: how to make a filled entry, the class that serves it and its paths.
struct ClassCase {
    std::string name;
    std::function<Entry()> make;
    std::vector<PathCase> paths;
    std::vector<std::string> propertyNames;
    const std::type_info* served;
};

template <typename C>
std::vector<std::string> namesOf()
{
    std::vector<std::string> names;
    for_all_property<C>([&](const auto& property) { names.emplace_back(property.name); });
    return names;
}

// Every class, with its paths and, last, its whole entry written in place from an entry of the
// class that serves it.
template <typename C, typename Served = C>
ClassCase classCase(std::string name, std::vector<PathCase> paths)
{
    Served whole = *filledEntry<Served>();
    whole.viewName = "Replaced";
    whole.object = floatValue(9.0f);
    if constexpr (!std::is_same_v<Served, C>) {
        // Served as its base: a whole write would cut the entry down, which is refused (below).
    } else {
        paths.push_back(formCase("", whole));
    }
    return {std::move(name), [] { return Entry(filledEntry<C>()); }, std::move(paths), namesOf<Served>(),
            &typeid(Served)};
}

std::vector<ClassCase> classCases()
{
    const auto base = baseCases();
    const auto target = base + targetCases();
    return {
        classCase<BindingPresentationData>("BindingPresentationData", base),
        classCase<app::TreeBindingPresentationData>("TreeBindingPresentationData", base),
        classCase<app::TargetBindingPresentationData>("TargetBindingPresentationData", target),
        classCase<app::NumericBindingPresentationData>("NumericBindingPresentationData", target + numericCases()),
        classCase<app::BoolBindingPresentationData>("BoolBindingPresentationData", target),
        classCase<app::StringBindingPresentationData>("StringBindingPresentationData", target + stringCases()),
        classCase<app::EnumBindingPresentationData>("EnumBindingPresentationData", target + enumCases()),
        classCase<app::BindingPresentationDataGroup>("BindingPresentationDataGroup", base + groupCases()),
        classCase<app::NodeBindingPresentationData, BindingPresentationData>("NodeBindingPresentationData", base),
        classCase<app::TableBindingPresentationData, BindingPresentationData>("TableBindingPresentationData", base),
    };
}

TEST(DictionaryPathRoundTrip, EveryPathOfEveryClassReadsBackWhatWasWritten)
{
    for (const auto& classCase : classCases()) {
        for (const auto& pathCase : classCase.paths) {
            SCOPED_TRACE(classCase.name + " " + (pathCase.path.empty() ? "<whole entry>" : pathCase.path));
            const Entry entry = classCase.make();
            SlicerParameterDictionary dictionary = dictionaryWith(entry);
            // The whole entry is written in place behind "dictionary[key].".
            const std::string path = pathCase.path.empty() ? entryPath("") + "." : entryPath(pathCase.path);
            LogCapture log;
            EXPECT_FALSE(setProperty(dictionary, path, pathCase.value));
            const heterogenous_value read = getProperty(dictionary, path);
            pathCase.check(read, pathCase.value);
            EXPECT_EQ(setProperty(dictionary, path, pathCase.value), pathCase.againUnchanged);
            pathCase.check(getProperty(dictionary, path), pathCase.value);
            // Written in place: the dictionary still holds the same object under the same keys.
            EXPECT_EQ(dictionary.find(pathKey), entry);
            EXPECT_EQ(keysOf(dictionary), (std::vector<std::string>{pathKey, "other"}));
            // Only the writes of whole objects without equality warn, once each.
            EXPECT_EQ(log.count("No equality operator provided for this type:"), pathCase.warns ? 2 : 0);
            EXPECT_EQ(log.size(), pathCase.warns ? 2u : 0u);
        }
    }
}

TEST(DictionaryPathRoundTrip, AWholeEntryReadsAsTheClassThatServesIt)
{
    for (const auto& classCase : classCases()) {
        SCOPED_TRACE(classCase.name);
        const SlicerParameterDictionary dictionary = dictionaryWith(classCase.make());
        for (const std::string& path : {entryPath(""), entryPath("") + ".", entryPath("") + "zz"}) {
            const heterogenous_value read = getProperty(dictionary, path);
            EXPECT_TRUE(read.type() == *classCase.served) << path;
        }
    }
}

// The names of every class: each class lacks the names of the others.
std::set<std::string> everyName()
{
    std::set<std::string> names;
    for (const auto& classCase : classCases())
        names.insert(classCase.propertyNames.begin(), classCase.propertyNames.end());
    return names;
}

TEST(DictionaryPathRoundTrip, ANameTheClassLacksIsLoggedOnWriteAndEmptyOnRead)
{
    const std::set<std::string> names = everyName();
    for (const auto& classCase : classCases()) {
        const std::set<std::string> own(classCase.propertyNames.begin(), classCase.propertyNames.end());
        for (const auto& name : names) {
            if (own.count(name) != 0)
                continue;
            for (const std::string& path : {name, name + ".x", name + "[0]"}) {
                SCOPED_TRACE(classCase.name + " " + path);
                SlicerParameterDictionary dictionary = dictionaryWith(classCase.make());
                const DictionaryState before(dictionary);
                LogCapture log;
                EXPECT_FALSE(getProperty(dictionary, entryPath(path)).has_value());
                EXPECT_EQ(log.size(), 0u);
                EXPECT_FALSE(setProperty(dictionary, entryPath(path), heterogenous_value(std::string("x"))));
                EXPECT_EQ(loggedLines(log),
                          std::vector<std::string>{"[error] Assertion failed [propFound] : Property not found: " + path});
                EXPECT_TRUE(DictionaryState(dictionary) == before);
            }
        }
    }
}

TEST(DictionaryPathRoundTrip, AWholeEntryServedAsItsBaseIsNotCutDown)
{
    // Nodes and tables are served as the root class: a whole root written over one would turn it
    // into a different object than its class says, so the write is refused.
    const auto node = filledEntry<app::NodeBindingPresentationData>();
    SlicerParameterDictionary dictionary = dictionaryWith(node);
    const DictionaryState before(dictionary);
    BindingPresentationData whole = *filledEntry<BindingPresentationData>();
    whole.viewName = "Replaced";
    LogCapture log;
    EXPECT_FALSE(setProperty(dictionary, entryPath("") + ".", heterogenous_value(whole)));
    EXPECT_EQ(log.count("A whole write would cut the object down to a base class"), 1);
    EXPECT_TRUE(DictionaryState(dictionary) == before);
    EXPECT_EQ(node->viewName, "Height");
}

} // namespace
} // namespace tarn::test
