// The cost of the version conversion on large stored entries: each operation is linear in what it
// touches.

#include <chrono>
#include <functional>

#include "SettingsTestSupport.h"
#include "core/Version.h"
#include "tarnAppCore/settings/versioning/SettingsVersionConverter.h"

namespace tarn::test {
namespace {

using app::SettingsVersionConverter;

// A strategy stored by 1.1.4.0 whose travel parameters are the list of key/value pairs.
Json strategyWithTravelPairs(const Json& pairs)
{
    return Json{{"actPath", "Many.json"},
                {"basePath", ""},
                {"editable", true},
                {"mlSettingsVersion", "1.1.4.0"},
                {"name", "Many"},
                {"setting",
                 {{"BaseParameters",
                   {{"layerParams", {{"minimumFeedrate", 15.0}}},
                    {"segmentParams", {{"feedRate", 50.0}}},
                    {"travelParameters", pairs}}},
                  {"Overrides", Json::array()}}},
                {"settingType", "Slicer"},
                {"visible", true}};
}

const Json* travelParametersOf(const Json& value)
{
    if (value.is_object()) {
        if (const auto found = value.find("travelParameters"); found != value.end())
            return &*found;
    }
    if (value.is_structured())
        for (const Json& child : value)
            if (const Json* found = travelParametersOf(child))
                return found;
    return nullptr;
}

// Renames through a list of pairs: each pair keyed with the old name leaves its place and joins the
// end under the new one, values as they were.
TEST(ConversionCost, PairsRenamedThroughAListMoveToItsEnd)
{
    struct Case {
        const char* label;
        Json stored;
        Json converted;
    };
    const Case cases[] = {
        {"one pair", Json::parse(R"([{"key": "feedRate", "value": 7}])"),
         Json::parse(R"([{"key": "speed", "value": 7}])")},
        {"between others", Json::parse(R"([{"key": "feedRate", "value": 1}, {"key": "zHop", "value": 2}])"),
         Json::parse(R"([{"key": "zHop", "value": 2}, {"key": "speed", "value": 1}])")},
        {"three in a row",
         Json::parse(R"([{"key": "feedRate", "value": 1}, {"key": "a", "value": 0},
                          {"key": "feedRate", "value": 2}, {"key": "feedRate", "value": {"x": 3}}])"),
         Json::parse(R"([{"key": "a", "value": 0}, {"key": "speed", "value": 1},
                          {"key": "speed", "value": 2}, {"key": "speed", "value": {"x": 3}}])")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Json entry = strategyWithTravelPairs(c.stored);
        SettingsVersionConverter().convert(app::AppSettingType::Slicer, entry, tarn::Version("1.1.4.0"),
                                           tarn::Version(app::currentSettingsVersion));
        const Json* travel = travelParametersOf(entry);
        ASSERT_NE(travel, nullptr) << entry.dump();
        EXPECT_EQ(*travel, c.converted);
    }
}

// 10,000 pairs convert in a few seconds at most: they took minutes while each change walked the
// list (1,000 pairs 12 s). The one-second target is measured by bench_app_settings_conversion
// (BM_ConvertTravelPairs); the bound here only has to tell linear from quadratic on a busy machine.
TEST(ConversionCost, TenThousandPairsConvertInLinearTime)
{
    const std::size_t count = 10000;
    Json pairs = Json::array();
    for (std::size_t i = 0; i < count; ++i)
        pairs.push_back(Json{{"key", "feedRate"}, {"value", double(i)}});
    Json entry = strategyWithTravelPairs(pairs);
    const auto start = std::chrono::steady_clock::now();
    SettingsVersionConverter().convert(app::AppSettingType::Slicer, entry, tarn::Version("1.1.4.0"),
                                       tarn::Version(app::currentSettingsVersion));
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, std::chrono::seconds(10));
    const Json* travel = travelParametersOf(entry);
    ASSERT_NE(travel, nullptr);
    ASSERT_EQ(travel->size(), count);
    for (std::size_t i = 0; i < count; i += 997) {
        EXPECT_EQ((*travel)[i]["key"], "speed");
        EXPECT_EQ((*travel)[i]["value"], double(i));
    }
}

} // namespace
} // namespace tarn::test
