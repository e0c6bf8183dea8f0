// Filling the dictionary: the packed file completed by the population of every live path.
#include "CountingLog.h"
#include "DictionaryTestSupport.h"

#include <algorithm>
#include <limits>
#include <sstream>

#include "mesh/io/AssetLoader.h"
#include "reflection/PropertyFlatten.h"
#include "reflection/PropertyJson.h"
#include "slicer/machine/Bed.h"
#include "slicer/machine/Extruder.h"
#include "slicer/machine/FdmPrinter.h"
#include "slicer/machine/Filament.h"
#include "slicer/overrides/SlicerState.h"
#include "slicer/paths/PolyId.h"
#include "tarnAppCore/bindings/AppTarnValues.h"
#include "tarnAppCore/defaults/SlicerDefaultSetup.h"

namespace tarn::test {
namespace {

using app::BindingPresentationDataGroup;
using app::EnumBindingPresentationData;
using app::NumericBindingPresentationData;

// The factory strategy's parameters, made once.
const slicer::SlicerParameters<float>& factoryParameters()
{
    // Built on the first call and kept for the whole run. The lambda returns a copy, so the
    // parameters outlive the handler they come from. Tests copy them again, because initFrom takes
    // its parameters by a non-const reference.
    static const slicer::SlicerParameters<float> parameters = [] {
        app::SlicerDefaultSetup setup;
        app::SlicerDefaultSetup::Handler handler;
        setup.apply(handler);
        return handler.baseParameters();
    }();
    return parameters;
}

// Every path and every ancestor of it.
std::vector<std::string> withAncestors(const std::list<std::string>& paths)
{
    // Cuts each path at its last dot until nothing is left: "a.b[0].c" gives "a.b[0].c", "a.b[0]"
    // and "a". An index stays with its name, so "a.b" is not among the ancestors.
    std::vector<std::string> all;
    for (std::string path : paths) {
        while (!path.empty()) {
            all.push_back(path);
            const auto dot = path.rfind('.');
            path = dot == std::string::npos ? std::string() : path.substr(0, dot);
        }
    }
    // Siblings share their ancestors, and std::unique drops only neighbouring duplicates, so the
    // list is sorted first.
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    return all;
}

std::list<std::string> parameterPaths(const slicer::SlicerParameters<float>& parameters)
{
    // The paths the dictionary must know. Contour rules addressed by an index are taken out; the
    // dictionary has them by name, as in "contourCreationRules.Support.guardArea". Both conditions
    // are needed: indexed paths elsewhere stay in the list.
    std::list<std::string> paths = flattenProperties(parameters, std::string(), true);
    paths.remove_if([](const std::string& path) {
        return path.find("contourCreationRules") != std::string::npos && path.find('[') != std::string::npos;
    });
    return paths;
}

// A null stream means that there is no file to read, so the entries all come from the walk over
// the live paths.
SlicerParameterDictionary generated(slicer::SlicerParameters<float>& parameters)
{
    SlicerParameterDictionary dictionary;
    dictionary.initFrom(parameters, nullptr, std::string());
    return dictionary;
}

// Collects the paths of the strategy, the printer state and the default components on its own and
// asks the dictionary for each one and its ancestors. A new property that gets no entry fails here
// with its path.
TEST(DictionaryInit, WithoutAFileEveryLivePathHasAGeneratedEntry)
{
    slicer::SlicerParameters<float> parameters = factoryParameters();
    // Kept as a JSON copy, because initFrom can change the caller's parameters and has to leave
    // the processors as it found them.
    const Json processorsBefore = createPropertiesJson(parameters).at("areaGenerationParams").at("processors");
    const SlicerParameterDictionary dictionary = generated(parameters);

    std::list<std::string> live = parameterPaths(parameters);
    live.splice(live.end(), flattenProperties(slicer::SlicerState<slicer::FdmPrinter<float>>(), std::string(), true));
    live.splice(live.end(), flattenProperties(slicer::FdmPrinter<float>(1), std::string(), true));
    live.splice(live.end(), flattenProperties(slicer::Bed<float>(), std::string(), true));
    live.splice(live.end(), flattenProperties(slicer::Extruder<float>(), std::string(), true));
    live.splice(live.end(), flattenProperties(slicer::Filament<float>(), std::string(), true));
    // Named by hand so that they are required no matter what the flattening lists: the computed
    // values and two containers.
    for (const char* path : {"computed", "computed.drawSpeed", "computed.maxSpeed", "computed.loopCount",
                             "areaGenerationParams.processors", "layerParams.areaDrawingGroups"})
        live.push_back(path);
    for (const std::string& path : withAncestors(live))
        EXPECT_TRUE(dictionary.contains(path)) << path;
    EXPECT_TRUE(dictionary.junkDatabase().empty());

    // Every processor kind's paths are walked, each listed once by its group; the caller's
    // processors come back as they were.
    for (const char* kind : {"CutAreaProcessor", "EntryAreaProcessor", "LeadInOutAreaProcessor", "WipeAreaProcessor",
                             "GapAreaProcessor", "ConditionerAreaProcessor", "FuzzyFunctionAreaProcessor",
                             "WobbleFunctionAreaProcessor", "PolkaDotFunctionAreaProcessor",
                             "PyramidFunctionAreaProcessor", "FunctionAreaProcessor", "HelicalAreaProcessor"}) {
        // A processor kind's group is stored under the bare name of the kind, while its members
        // have the name in brackets within a longer path, such as "[CutAreaProcessor]".
        const auto group = std::dynamic_pointer_cast<BindingPresentationDataGroup>(dictionary.find(kind));
        ASSERT_TRUE(group) << kind;
        std::vector<std::string> paths(group->paths.begin(), group->paths.end());
        // Without this check an empty group would pass, as the loop below would have nothing to
        // look at.
        ASSERT_FALSE(paths.empty()) << kind;
        for (const std::string& path : paths) {
            EXPECT_NE(path.find(std::string("[") + kind + "]"), std::string::npos) << path;
            EXPECT_TRUE(dictionary.contains(path)) << path;
            // Walking the same processors twice must not list a path twice.
            EXPECT_EQ(std::count(paths.begin(), paths.end(), path), 1) << path;
        }
    }
    EXPECT_EQ(createPropertiesJson(parameters).at("areaGenerationParams").at("processors"), processorsBefore);
}

// Shows how the class, type, limits, steps and names of a generated entry come from the kind of
// value and from its path, with one or more samples for each rule.
TEST(DictionaryInit, GeneratedEntriesFollowTheValueTypeAndPath)
{
    slicer::SlicerParameters<float> parameters = factoryParameters();
    const SlicerParameterDictionary dictionary = generated(parameters);
    // Uses EXPECT because a lambda that returns a value cannot contain an ASSERT. A missing key is
    // reported by name here and handed back as null, which the casts below pass on to their own
    // ASSERT.
    const auto entry = [&](const std::string& key) {
        const auto found = dictionary.find(key);
        EXPECT_TRUE(found) << key;
        return found;
    };

    const auto head = std::dynamic_pointer_cast<EnumBindingPresentationData>(entry("segmentParams.head"));
    ASSERT_TRUE(head);
    EXPECT_EQ(head->type, SlicerParameterType::Head);
    // The default is the value the parameters held when the entry was generated, not a fixed
    // number.
    EXPECT_EQ(head->defaultValue->value().as<int>(), parameters.segmentParams.head);
    // The list of choices is filled in while generating. The number has to follow when choices are
    // added or removed.
    EXPECT_EQ(head->stringPairs.size(), 18u);

    const auto area = std::dynamic_pointer_cast<EnumBindingPresentationData>(entry("contourCreationRules.Support.guardArea"));
    ASSERT_TRUE(area);
    EXPECT_EQ(area->type, SlicerParameterType::AreaType);
    EXPECT_EQ(area->defaultValue->value().as<int>(), slicer::PolyId::typeIdx("Perimeter"));
    // The names come from the end of the path: the last part is the view name and the part before
    // it the category, here "Support" and "guardArea".
    EXPECT_EQ(area->category, "Support");
    EXPECT_EQ(area->viewName, "guardArea");

    const auto count = std::dynamic_pointer_cast<NumericBindingPresentationData>(entry("xyMicroStep"));
    ASSERT_TRUE(count);
    EXPECT_EQ(count->type, SlicerParameterType::Count);
    // Whole numbers step by 1 and 5 and show no decimals; the time below, a float, steps by 0.1
    // and 1 and shows two. Both get the full range of their type as limits, since a generated
    // entry knows no better ones.
    EXPECT_EQ(count->stepSmall, 1.0f);
    EXPECT_EQ(count->stepLarge, 5.0f);
    EXPECT_EQ(count->decimalPlaces, 0);
    EXPECT_EQ(count->minValue->value().as<int>(), std::numeric_limits<int>::min());

    const auto time = std::dynamic_pointer_cast<NumericBindingPresentationData>(entry("layerParams.minimumTime"));
    ASSERT_TRUE(time);
    EXPECT_EQ(time->stepSmall, 0.1f);
    EXPECT_EQ(time->stepLarge, 1.0f);
    EXPECT_EQ(time->decimalPlaces, 2);
    EXPECT_EQ(time->maxValue->value().as<float>(), std::numeric_limits<float>::max());
    EXPECT_EQ(time->category, "layerParams");
    EXPECT_EQ(time->viewName, "minimumTime");
    // With no text from a file, the whole path serves as the tool tip.
    EXPECT_EQ(time->toolTip, "layerParams.minimumTime");
    EXPECT_EQ(time->object->path(), "layerParams.minimumTime");
    // The locator names the kind of object it applies to but points at none, so the entry does not
    // depend on the parameters it was generated from.
    const auto* locator = dynamic_cast<const TarnValue<slicer::SlicerParameters<float>>*>(time->object.get());
    ASSERT_NE(locator, nullptr);
    EXPECT_EQ(locator->objectType(), "BaseParameters");
    EXPECT_EQ(locator->object(), nullptr);

    EXPECT_TRUE(std::dynamic_pointer_cast<app::TreeBindingPresentationData>(entry("layerParams.areaDrawingGroups")));
    EXPECT_TRUE(std::dynamic_pointer_cast<app::BoolBindingPresentationData>(entry("faceSlicerParams.perMeshSlice")));
    const auto script = std::dynamic_pointer_cast<app::StringBindingPresentationData>(entry("scripts.printerStart.script"));
    ASSERT_TRUE(script);
    EXPECT_EQ(script->type, SlicerParameterType::Text);
    const auto order = std::dynamic_pointer_cast<EnumBindingPresentationData>(entry("pathParams.drawOrder"));
    ASSERT_TRUE(order);
    EXPECT_EQ(order->type, SlicerParameterType::Enumerable);

    // The components name their object kind; the state's entries are plain.
    const auto* printer = dynamic_cast<const TarnValue<slicer::FdmPrinter<float>>*>(entry("xyMaxSpeed")->object.get());
    ASSERT_NE(printer, nullptr);
    EXPECT_EQ(printer->objectType(), "Printer");
    const auto stateEntry = entry("layerIndex");
    // The reference lets typeid see the object's own class. The exact class is wanted here: a cast
    // would also accept a numeric or bool entry.
    const BindingPresentationData& plainState = *stateEntry;
    EXPECT_EQ(typeid(plainState), typeid(BindingPresentationData));
    const auto computed = entry("computed.loopCount");
    // A computed entry's object is the computing value itself, and its view name is the class
    // name, not the last part of the key "computed.loopCount".
    EXPECT_NE(dynamic_cast<const app::ComputedLoopCount*>(computed->object.get()), nullptr);
    EXPECT_EQ(computed->viewName, "ComputedLoopCount");
}

// The file holds three kinds of entry: one for a live path, which must survive as written, a group
// that is completed, and a key no live object has, which must go.
TEST(DictionaryInit, FileEntriesAreKeptAndStaleKeysDropped)
{
    auto minimumTime = std::make_shared<app::NumericBindingPresentationData>();
    minimumTime->viewName = "Minimum layer time";
    minimumTime->parameterUnit = slicer::SlicerParameterUnit::sec;
    minimumTime->object = std::make_shared<TarnValue<slicer::SlicerParameters<float>>>(nullptr, "layerParams.minimumTime",
                                                                                       "BaseParameters");
    minimumTime->defaultValue = floatValue(5.0f);
    auto cut = std::make_shared<BindingPresentationDataGroup>();
    cut->viewName = "Cut";
    // Not a live path, so it can be told from the paths that the walk adds.
    cut->paths.push_back("first");
    auto stale = std::make_shared<BindingPresentationData>();
    const auto file = dictionaryOf({{"layerParams.minimumTime", minimumTime},
                                    {"CutAreaProcessor", cut},
                                    {"no.such.parameter", stale}});
    // Passing through text makes the dictionary build its own entries. Had it shared the objects
    // above, the checks could not tell what was read.
    std::istringstream document(file.toJson().dump(2));

    slicer::SlicerParameters<float> parameters = factoryParameters();
    SlicerParameterDictionary dictionary;
    const CountingLog log;
    dictionary.initFrom(parameters, &document, "test.json");

    EXPECT_FALSE(dictionary.contains("no.such.parameter"));
    const auto kept = std::dynamic_pointer_cast<NumericBindingPresentationData>(dictionary.find("layerParams.minimumTime"));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->viewName, "Minimum layer time");
    EXPECT_EQ(kept->parameterUnit, slicer::SlicerParameterUnit::sec);
    // This message would mean that the file's entry was missed and another one generated in its
    // place.
    EXPECT_EQ(log.count("BindingPresentationData not found: layerParams.minimumTime"), 0);
    // Its parent was not in the file: generated on the way.
    ASSERT_TRUE(dictionary.contains("layerParams"));
    EXPECT_EQ(dictionary.find("layerParams")->viewName, "layerParams");
    const auto group = std::dynamic_pointer_cast<BindingPresentationDataGroup>(dictionary.find("CutAreaProcessor"));
    ASSERT_TRUE(group);
    EXPECT_EQ(group->viewName, "Cut");
    ASSERT_GT(group->paths.size(), 1u);
    // The walk adds its paths behind those of the file, so the order and the view name given there
    // are kept.
    EXPECT_EQ(group->paths[0], "first");
}

// A broken document must not stop the start: it is reported by name, and the result is the same in
// size as with no file at all.
TEST(DictionaryInit, AFileThatDoesNotParseIsNamedAndEveryEntryGenerated)
{
    // Ends in the middle of a string, as a file does whose writing was cut short.
    const std::string text = "{\"dictionary\": [{\"key\": \"layerParams.minimumTime\", \"type\": \"Numeric";
    std::istringstream truncated(text);
    slicer::SlicerParameters<float> parameters = factoryParameters();
    SlicerParameterDictionary dictionary;
    const CountingLog log;
    EXPECT_NO_THROW(dictionary.initFrom(parameters, &truncated, "truncated.json"));
    EXPECT_EQ(log.count("truncated.json"), 2) << log.first("truncated.json");
    EXPECT_TRUE(dictionary.contains("layerParams.minimumTime"));
    // Equal sizes show that the part before the break neither added entries nor kept others from
    // being generated.
    EXPECT_EQ(dictionary.container().size(), generated(parameters).container().size());
}

TEST(DictionaryInit, VectorComponentsTakeTheNameOfTheirVectorsEntry)
{
    slicer::SlicerParameters<float> parameters = factoryParameters();
    // Without the vector's entry the first component is named generically, the next after the
    // vector's generated entry.
    const SlicerParameterDictionary plain = generated(parameters);
    // The components are met in order. At "x" the vector has no entry yet, so the plain last part
    // is used; by "y" it has one, and the name is built from it as "baseOffset" plus " Y".
    EXPECT_EQ(plain.find("areaGenerationParams.fill.baseOffset.x")->viewName, "x");
    EXPECT_EQ(plain.find("areaGenerationParams.fill.baseOffset.y")->viewName, "baseOffset Y");

    auto offset = std::make_shared<NumericBindingPresentationData>();
    offset->viewName = "Base offset";
    offset->category = "Fill";
    offset->parameterUnit = slicer::SlicerParameterUnit::mm;
    // The vector's default is a vec2, while the components must end up with a float, which the
    // last check in the loop looks at.
    offset->defaultValue = std::make_shared<TarnConstValue<glm::vec2>>(glm::vec2(0.0f));
    offset->object = std::make_shared<TarnValue<slicer::SlicerParameters<float>>>(
        nullptr, "areaGenerationParams.fill.baseOffset", "BaseParameters");
    std::istringstream document(dictionaryOf({{"areaGenerationParams.fill.baseOffset", offset}}).toJson().dump());
    SlicerParameterDictionary dictionary;
    dictionary.initFrom(parameters, &document, "offset.json");
    // With the vector's entry present from the start, both components are named after it, the
    // first one included.
    for (const auto& [key, name] : {std::pair{"areaGenerationParams.fill.baseOffset.x", "Base offset X"},
                                    std::pair{"areaGenerationParams.fill.baseOffset.y", "Base offset Y"}}) {
        const auto component = std::dynamic_pointer_cast<NumericBindingPresentationData>(dictionary.find(key));
        ASSERT_TRUE(component) << key;
        EXPECT_EQ(component->viewName, name);
        EXPECT_EQ(component->category, "Fill");
        EXPECT_EQ(component->parameterUnit, slicer::SlicerParameterUnit::mm);
        // The name, category and unit are inherited, but the limits are the component's own.
        // lowest() is the most negative float; min() would be the smallest positive one.
        EXPECT_EQ(component->minValue->value().as<float>(), std::numeric_limits<float>::lowest());
        EXPECT_TRUE(component->defaultValue->value().holds<float>());
    }
}

// Two ways of adding an entry without a walk: a computed value, which brings its own path, and an
// entry with no object, which has none.
TEST(DictionaryInit, ComputedValuesAndEntriesWithoutObject)
{
    SlicerParameterDictionary dictionary;
    dictionary.addComputedValueToDictionary<app::ComputedMaxSpeedValue>("ComputedMaxSpeedValue");
    // Added a second time to show that the key is not doubled. The parent "computed" is made along
    // with the first one.
    dictionary.addComputedValueToDictionary<app::ComputedMaxSpeedValue>("ComputedMaxSpeedValue");
    EXPECT_EQ(keysOf(dictionary), (std::vector<std::string>{"computed", "computed.maxSpeed"}));
    EXPECT_EQ(dictionary.find("computed")->viewName, "Computed");

    const CountingLog log;
    // The key is taken from the path of the entry's object. With no object there is no key to
    // store it under, so the entry is logged and left out, and the size stays at 2.
    dictionary.push_back(std::make_shared<BindingPresentationData>());
    EXPECT_EQ(log.count("Trying to add presentation data without proper path"), 1);
    EXPECT_EQ(dictionary.container().size(), 2u);
}

// The packed file describes every path the factory strategy and the default components have: a
// load with it generates nothing, and every entry is the file's.
TEST(DictionaryInit, ThePackedFileGeneratesNoEntry)
{
    slicer::SlicerParameters<float> parameters = factoryParameters();
    SlicerParameterDictionary dictionary;
    {
        // The log lives in a block of its own, so what is logged while the packed file is read
        // again below does not count.
        const CountingLog log;
        // Unlike initFrom, init is given no stream and finds the packed file by itself.
        dictionary.init(parameters);
        EXPECT_EQ(log.count("BindingPresentationData not found"), 0) << log.first("BindingPresentationData not found");
        EXPECT_EQ(log.count("Generic BindingPresetnationData generated"), 0)
            << log.first("Generic BindingPresetnationData generated");
    }
    const auto packed = AssetLoader::getAssetStream(SlicerParameterDictionary::AssetPath);
    ASSERT_TRUE(packed);
    SlicerParameterDictionary file;
    ASSERT_TRUE(file.readDocument(*packed, "packed"));
    // The silent log shows that nothing was generated; equal documents show in addition that no
    // entry of the file was dropped as stale or changed. A parameter that is added, renamed or
    // removed therefore needs the packed file updated with it.
    EXPECT_EQ(dictionary.toJson(), file.toJson());
}

} // namespace
} // namespace tarn::test
