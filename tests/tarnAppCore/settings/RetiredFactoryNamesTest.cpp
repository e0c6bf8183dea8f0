// The names of the maker's models that the version steps retire, against the factory backup that
// the program carries.

#include <algorithm>
#include <set>

#include "SettingsTestSupport.h"
#include "core/StringUtils.h"
#include "tarnAppCore/settings/SettingsBackup.h"
#include "tarnAppCore/settings/versioning/RetiredFactoryNames.h"

namespace tarn::test {
namespace {

namespace retired = app::retiredFactoryNames;

// Every "name" and "Id" text of the documents, by letter case folded.
void collectNames(const Json& value, std::set<std::string>& names)
{
    // Texts and numbers fall through both branches, which ends the recursion. Key names are
    // matched exactly and only the collected values are folded, so {"name": "PLA Red"} adds "pla
    // red"; lookups in the set must fold their text too.
    if (value.is_object()) {
        for (auto member = value.begin(); member != value.end(); ++member) {
            if ((member.key() == "name" || member.key() == "Id") && member->is_string())
                names.insert(to_lower(member->get<std::string>()));
            collectNames(*member, names);
        }
    } else if (value.is_array()) {
        for (const Json& element : value)
            collectNames(element, names);
    }
}

TEST(RetiredFactoryNames, OnlyTheCurrentIdsAmongThemNameFactoryEntries)
{
    const app::SettingsBackup backup;
    // One pass over the backup fills three sets. The bed and extruder ids keep their letter case,
    // unlike the folded names, so the checks on current ids below are exact.
    const std::string root = "assets/settings_backup/";
    std::set<std::string> factoryNames;
    std::set<std::string> bedIds;
    std::set<std::string> extruderIds;
    for (const std::string& path : backup.getAssetPaths(root)) {
        const auto stream = backup.getAssetStream(path);
        ASSERT_TRUE(stream) << path;
        const Json document = Json::parse(*stream);
        collectNames(document, factoryNames);
        const auto setting = document.find("setting");
        // A document without a "setting" object, or whose setting has no "Id", gives an empty id
        // instead of ending the test.
        const std::string id =
            setting != document.end() && setting->is_object() ? setting->value("Id", std::string()) : std::string();
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        if (path.rfind(root + "templates/beds/", 0) == 0)
            bedIds.insert(id);
        if (path.rfind(root + "templates/extruders/", 0) == 0)
            extruderIds.insert(id);
    }
    // With no documents read, the checks below that a name is absent from the factory names would
    // pass without proving anything.
    ASSERT_FALSE(bedIds.empty()) << "the program carries its factory backup";
    ASSERT_FALSE(extruderIds.empty());

    for (std::size_t label : retired::currentBeds)
        EXPECT_EQ(bedIds.count(retired::B(label)), 1u) << retired::B(label);
    for (std::size_t label : retired::currentExtruders)
        EXPECT_EQ(extruderIds.count(retired::E(label)), 1u) << retired::E(label);

    const auto current = [](const auto& labels, std::size_t label) {
        return std::find(labels.begin(), labels.end(), label) != labels.end();
    };
    // One set serves all four loops, so a name used for both a printer and a filament fails just
    // like one repeated within a kind.
    std::set<std::string> seen;
    const auto retiredName = [&](const char* name) {
        EXPECT_EQ(factoryNames.count(to_lower(name)), 0u) << name << " is a name of the factory backup";
        EXPECT_TRUE(seen.insert(to_lower(name)).second) << name << " stands for two models";
    };
    // Labels count from 1, so the last one equals the list's size.
    for (std::size_t label = 1; label <= retired::printers.size(); ++label)
        retiredName(retired::P(label));
    // The current ids are skipped because the check above requires them in the backup, where a
    // retired name must be absent.
    for (std::size_t label = 1; label <= retired::beds.size(); ++label)
        if (!current(retired::currentBeds, label))
            retiredName(retired::B(label));
    for (std::size_t label = 1; label <= retired::extruders.size(); ++label)
        if (!current(retired::currentExtruders, label))
            retiredName(retired::E(label));
    for (std::size_t label = 1; label <= retired::filaments.size(); ++label)
        retiredName(retired::F(label));
}

} // namespace
} // namespace tarn::test
