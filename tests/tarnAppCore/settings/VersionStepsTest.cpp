// Each version step on stored entries of the older form, compared byte for byte with the stored
// results (tests/data/settings_versions/<step>/<case>.json and <case>.converted.json).

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

#include "SettingsTestSupport.h"
#include "tarnAppCore/printerInterfaces/BuildSettings.h"
#include "tarnAppCore/settings/SettingsLoaderSupport.h"
#include "tarnAppCore/settings/versioning/SettingsVersionConverter.h"

namespace tarn::test {
namespace {

namespace fs = std::filesystem;
using app::SettingsVersionConverter;
using app::VersionConverterBase;

// Each folder below this one is named after the version of a step, and that name goes to buildStep
// as it stands.
const fs::path fixtures = fs::path(TARN_TEST_DATA_DIR) / "settings_versions";

// Binary mode leaves line breaks untouched, so the comparison really is byte for byte. A file that
// cannot be opened reads as empty text, which cannot equal a stored result because that ends in a
// line break.
std::string readText(const fs::path& path)
{
    std::ifstream stream(path, std::ios::binary);
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

// The stored form, as the settings store writes it, with a final line break.
std::string stored(const Json& document)
{
    return app::loader::documentText(document) + "\n";
}

// A missing or unknown settingType gives General, so entries of the general type need no marker of
// their own.
AppSettingType typeOf(const Json& document)
{
    const std::string type = document.value("settingType", std::string());
    for (AppSettingType known : {AppSettingType::Slicer, AppSettingType::Printer, AppSettingType::Extruder,
                                 AppSettingType::Bed, AppSettingType::Filament})
        if (type == AppSettings::settingTypeName(known))
            return known;
    return AppSettingType::General;
}

// The expected results name the network upload's default host, a build setting, as ${cloud}.
std::string withBuildSettings(std::string text)
{
    const std::string placeholder = "${cloud}";
    // The search starts at the beginning again after each replacement, so the loop ends only as
    // long as the address does not itself contain the placeholder.
    for (std::size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder))
        text.replace(at, placeholder.size(), app::build::rillCloudAddress());
    return text;
}

struct Fixture {
    std::string step;
    fs::path before;
    fs::path after;
};

std::vector<Fixture> allFixtures()
{
    std::vector<Fixture> found;
    for (const auto& folder : fs::directory_iterator(fixtures)) {
        for (const auto& file : fs::directory_iterator(folder.path())) {
            const std::string name = file.path().filename().string();
            // Results lie next to their entries and are skipped here. Any other file with a name
            // of five or more characters counts as an entry and will be parsed.
            if (name.size() < 5 || name.find(".converted.") != std::string::npos)
                continue;
            fs::path after = file.path();
            // Only the part from the last dot on is replaced: "case.json" becomes
            // "case.converted.json".
            after.replace_extension(".converted.json");
            found.push_back({folder.path().filename().string(), file.path(), after});
        }
    }
    // Directory iteration has no defined order; sorting by path makes the runs repeatable.
    std::sort(found.begin(), found.end(), [](const Fixture& a, const Fixture& b) { return a.before < b.before; });
    return found;
}

// The converter looks up a pointer to one of its member functions, which is then called on it to
// create the step. The caller owns the step, which outlives the local converter. A version without
// a builder gives null.
std::unique_ptr<VersionConverterBase> buildStep(const std::string& version)
{
    const SettingsVersionConverter converter;
    const auto builder = converter.builder(version);
    if (builder == nullptr)
        return nullptr;
    return std::unique_ptr<VersionConverterBase>((converter.*builder)());
}

TEST(VersionSteps, EachStepTurnsStoredEntriesIntoTheStoredResultsAndChangesNothingTheSecondTime)
{
    // With TARN_WRITE_VERSION_FIXTURES set the results are written instead, to be read and checked
    // by hand before they are committed.
    const bool write = std::getenv("TARN_WRITE_VERSION_FIXTURES") != nullptr;
    // Collected from the folders met, so that the check after the loop notices a step folder that
    // is missing, empty or new. Without it, an empty fixture directory would pass.
    std::set<std::string> steps;
    for (const Fixture& fixture : allFixtures()) {
        SCOPED_TRACE(fixture.before.string());
        steps.insert(fixture.step);
        const auto step = buildStep(fixture.step);
        ASSERT_NE(step, nullptr);
        Json entry = Json::parse(readText(fixture.before));
        const AppSettingType type = typeOf(entry);
        step->convert(type, entry);
        if (write) {
            std::ofstream(fixture.after, std::ios::binary) << stored(entry);
            continue;
        }
        EXPECT_EQ(stored(entry), withBuildSettings(readText(fixture.after)));
        // A copy is converted so that entry keeps the first result for the comparison.
        Json again = entry;
        step->convert(type, again);
        EXPECT_EQ(stored(again), stored(entry)) << "the step applied to its own result";
    }
    EXPECT_EQ(steps, (std::set<std::string>{"1.0.0.141", "1.0.0.154", "1.0.1.0", "1.1.2.0", "1.1.4.0", "1.2.0.0"}));
}

TEST(VersionSteps, TheWholeChainAppliedTwiceGivesTheSameBytes)
{
    const SettingsVersionConverter converter;
    const Version oldest("1.0.0.100");
    const Version current(app::currentSettingsVersion);
    for (const Fixture& fixture : allFixtures()) {
        SCOPED_TRACE(fixture.before.string());
        Json entry = Json::parse(readText(fixture.before));
        const AppSettingType type = typeOf(entry);
        EXPECT_TRUE(converter.convert(type, entry, oldest, current));
        const std::string once = stored(entry);
        // The converted entry is passed off as the oldest version again, so each step the chain
        // runs has to leave alone what it and the later steps have made.
        EXPECT_TRUE(converter.convert(type, entry, oldest, current));
        EXPECT_EQ(stored(entry), once);
    }
}

} // namespace
} // namespace tarn::test
