// Copying one entry's presentation to similar entries, and the texts of the bound parameters.
#include "CountingLog.h"
#include "DictionaryTestSupport.h"

#include <set>
#include <sstream>

#include "mesh/io/AssetLoader.h"
#include "slicer/parameters/SlicerParameters.h"
#include "tarnAppCore/dictionary/AreaProcessorKinds.h"

namespace tarn::test {
namespace {

using app::NumericBindingPresentationData;

PresentationValue at(const std::string& path)
{
    return std::make_shared<TarnValue<slicer::SlicerParameters<float>>>(nullptr, path, "BaseParameters");
}

TEST(DictionaryMaintenance, ApplyToSameItemsReachesEveryKeyWithTheSuffix)
{
    auto source = std::make_shared<NumericBindingPresentationData>();
    source->viewName = "Speed";
    source->toolTip = "How fast.";
    source->stepSmall = 5.0f;
    source->object = at("segmentParams.speed");
    auto same = std::make_shared<NumericBindingPresentationData>();
    same->object = at("travel.travelspeed");
    same->category = "Travels";
    auto plain = std::make_shared<BindingPresentationData>();
    plain->object = at("a.speed");
    auto text = std::make_shared<app::StringBindingPresentationData>();
    text->object = at("b.speed");
    text->category = "Texts";
    auto other = std::make_shared<NumericBindingPresentationData>();
    other->object = at("c.width");
    SlicerParameterDictionary dictionary = dictionaryOf({{"segmentParams.speed", source}, {"travel.travelspeed", same},
                                                        {"a.speed", plain}, {"b.speed", text}, {"c.width", other}});
    const SlicerParameterDictionary holder = dictionary;
    const CountingLog log;
    dictionary.applyToSameItems("segmentParams.speed", "speed");

    const auto cloned = std::dynamic_pointer_cast<NumericBindingPresentationData>(dictionary.find("travel.travelspeed"));
    ASSERT_TRUE(cloned);
    EXPECT_NE(cloned, same) << "replaced by a clone";
    EXPECT_EQ(cloned->viewName, "Speed");
    EXPECT_EQ(cloned->stepSmall, 5.0f);
    EXPECT_EQ(cloned->category, "Travels");
    EXPECT_EQ(cloned->object, same->object);
    EXPECT_EQ(holder.find("travel.travelspeed"), same) << "another holder keeps the old entry";
    EXPECT_EQ(dictionary.find("a.speed")->viewName, "Speed");
    EXPECT_EQ(dictionary.find("b.speed")->viewName, "Speed");
    EXPECT_EQ(dictionary.find("b.speed")->category, "Texts");
    EXPECT_EQ(dictionary.find("c.width")->viewName, "");
    EXPECT_EQ(dictionary.find("segmentParams.speed"), source);
    EXPECT_EQ(log.count("Narrowing!!! Only basic fields copied to: b.speed"), 1);
    EXPECT_EQ(log.count("Only basic fields to: a.speed"), 1);
    EXPECT_EQ(log.count("Same type to: travel.travelspeed"), 1);

    dictionary.applyToSameItems("no.such.key", "speed");
    EXPECT_EQ(log.count("BindingPresentationData not found: no.such.key"), 1);
}

// The target paths of every binding in a stored document.
void bindingTargets(const Json& node, std::set<std::string>& targets)
{
    if (node.is_object()) {
        for (auto member = node.begin(); member != node.end(); ++member) {
            if (member.key() == "target" && member.value().is_object())
                for (const auto& tagged : member.value())
                    if (tagged.is_object() && tagged.contains("path"))
                        targets.insert(tagged.at("path").get<std::string>());
            bindingTargets(member.value(), targets);
        }
    } else if (node.is_array()) {
        for (const Json& element : node)
            bindingTargets(element, targets);
    }
}

// The target paths of every binding of the factory strategy and the factory templates.
std::set<std::string> factoryBindingTargets()
{
    std::set<std::string> targets;
    for (const std::string& path : AssetLoader::getAssetPaths("assets/settings_backup/")) {
        if (path.size() < 5 || path.compare(path.size() - 5, 5, ".json") != 0)
            continue;
        const auto stream = AssetLoader::getAssetStream(path);
        EXPECT_TRUE(stream) << path;
        if (!stream)
            continue;
        std::ostringstream text;
        text << stream->rdbuf();
        bindingTargets(Json::parse(text.str()), targets);
    }
    return targets;
}

// Every parameter that the factory strategy and the factory templates bind, and every head row of
// the printer page, has a written name and a category in the packed file, not the generated ones.
TEST(DictionaryMaintenance, EveryFactoryBoundParameterHasWrittenTexts)
{
    std::set<std::string> targets = factoryBindingTargets();
    ASSERT_GT(targets.size(), 50u);
    // The head rows of the printer page, which no template binds.
    for (const char* key : {"heads[0].movementSize", "heads[0].movementOffset", "heads[0].parkPosition",
                            "heads[0].homePosition"})
        targets.insert(key);
    const auto packed = AssetLoader::getAssetStream(SlicerParameterDictionary::AssetPath);
    SlicerParameterDictionary dictionary;
    ASSERT_TRUE(dictionary.readDocument(*packed, "packed"));
    for (const std::string& target : targets) {
        const auto entry = dictionary.find(target);
        ASSERT_TRUE(entry) << target;
        const std::string last = target.substr(target.rfind('.') + 1);
        EXPECT_NE(entry->viewName, last) << target;
        EXPECT_FALSE(entry->viewName.empty()) << target;
        EXPECT_FALSE(entry->category.empty()) << target;
        EXPECT_NE(entry->toolTip, target) << target;
    }
}

// The overrides editor shows the fields of an area processor in a row of their own, named by the
// processor's group entry: every kind it offers, and every kind a factory strategy binds, has a
// written name, category and tool tip there, not its class name.
TEST(DictionaryMaintenance, EveryAreaProcessorKindHasWrittenTexts)
{
    std::set<std::string> kinds(std::begin(app::AreaProcessorKinds), std::end(app::AreaProcessorKinds));
    std::set<std::string> targets = factoryBindingTargets();
    std::size_t bound = 0;
    for (const std::string& target : targets) {
        const std::size_t open = target.find("processors[");
        if (open == std::string::npos)
            continue;
        const std::size_t start = open + std::string("processors[").size();
        kinds.insert(target.substr(start, target.find(']', start) - start));
        ++bound;
    }
    ASSERT_GT(bound, 0u) << "the factory strategies bind processor fields";
    const auto packed = AssetLoader::getAssetStream(SlicerParameterDictionary::AssetPath);
    SlicerParameterDictionary dictionary;
    ASSERT_TRUE(dictionary.readDocument(*packed, "packed"));
    std::set<std::string> named;
    for (const std::string& kind : kinds) {
        const auto entry = dictionary.find(kind);
        ASSERT_TRUE(entry) << kind;
        EXPECT_FALSE(entry->viewName.empty()) << kind;
        EXPECT_EQ(entry->viewName.find("AreaProcessor"), std::string::npos) << kind << ": " << entry->viewName;
        EXPECT_EQ(entry->category, "Area processing") << kind;
        EXPECT_EQ(entry->toolTip.find("AreaProcessor"), std::string::npos) << kind << ": " << entry->toolTip;
        EXPECT_TRUE(named.insert(entry->viewName).second) << "two kinds are called " << entry->viewName;
    }
}

} // namespace
} // namespace tarn::test
