// The rejected folder keeps what leaves the settings at a start: nothing moved there replaces a file
// it holds, documents that name one file are read as one with the others kept there, and a
// person's strategy whose base leaves keeps its values.
#include <QDateTime>

#include <algorithm>
#include <vector>

#include "ArchiveTestSupport.h"
#include "tarnAppCore/files/JsonUtils.h"

namespace tarn::test {
namespace {

const std::string projectStrategy = AppSettings::ProjectEmbeddedSettingName;
const std::string unlockedStrategy = AppSettings::UnlockedProjectEmbeddedSettingName;

std::vector<std::string> contents(const Documents& documents)
{
    std::vector<std::string> found;
    for (const auto& [name, bytes] : documents)
        found.push_back(bytes);
    std::sort(found.begin(), found.end());
    return found;
}

// The stored document of a strategy that inherits from base: only what differs from it, as the
// savers write it.
Json childDocument(const std::string& name, const std::string& basePath, const Json& base, const SlicerSettingParams& setting)
{
    Json child = entryDocument(name, AppSettingType::Slicer, setting, basePath);
    app::JsonUtils::stripJsonObjectFromRecursive(base, child);
    child["basePath"] = basePath;
    return child;
}

// A strategy like the test's own with a smart strategy of its own values.
SlicerSettingParams ownStrategy(float layerThicknessPercent)
{
    SlicerSettingParams made = strategy(layerThicknessPercent);
    made.smartParamsMap["Balanced"].quality = 0.9f;
    return made;
}

class RejectedFolder : public ArchiveFixture {
protected:
    // A settings folder of its own after a first start there, with the documents changed or added;
    // a name holding "//" is kept as it is written (the zip layer would store its normal form).
    std::string homeWith(const std::string& label, const Documents& changes)
    {
        const std::string home = mTemporary.file(label) + "/settings";
        {
            AppSettings first;
            install(first).loadSettings(version, home);
        }
        Documents documents = readZip(home + "/mlpro.mls", SettingsLoader::ZipPassword);
        for (const auto& [name, content] : changes)
            documents[name] = content;
        storeRaw(home, documents);
        return home;
    }

    // Writes the archive; each name holding "//" is written under a stand-in of its length and
    // then patched to its own name in the archive's bytes.
    static void storeRaw(const std::string& home, const Documents& documents)
    {
        Documents written;
        std::vector<std::pair<std::string, std::string>> patches;
        for (const auto& [name, content] : documents) {
            std::string standIn = name;
            for (std::size_t at = standIn.find("//"); at != std::string::npos; at = standIn.find("//", at))
                standIn[at + 1] = '~';
            if (standIn != name)
                patches.emplace_back(standIn, name);
            written[standIn] = content;
        }
        const std::string archive = home + "/mlpro.mls";
        writeZip(archive, written, SettingsLoader::ZipPassword);
        std::string bytes = fileBytes(archive);
        for (const auto& [standIn, name] : patches) {
            int patched = 0;
            for (std::size_t at = bytes.find(standIn); at != std::string::npos; at = bytes.find(standIn, at + 1), ++patched)
                bytes.replace(at, name.size(), name);
            EXPECT_EQ(patched, 2) << "the local header and the central directory name " << name;
        }
        writeBytes(archive, bytes);
    }

    static std::string strategyText(const std::string& name, float layerThicknessPercent)
    {
        return text(entryDocument(name, AppSettingType::Slicer, strategy(layerThicknessPercent)));
    }
};

// Each case's documents at a start: the project's strategies left by a killed program, and
// documents under names that name one file (slicer/X.json, slicer//X.json, slicer/./X.json). After
// the start every byte that was in the rejected folder is still there, and so is every document
// that left the archive; of a person's strategy stored twice the document under the file's own name
// is read and the other kept in the rejected folder.
TEST_F(RejectedFolder, NothingMovedThereReplacesWhatItHolds)
{
    const std::string left = "slicer/" + projectStrategy + ".json";
    const std::string leftTwice = "slicer//" + projectStrategy + ".json";
    const std::string leftThrice = "slicer/./" + projectStrategy + ".json";
    const struct {
        const char* label;
        Documents changes;
        // The names that leave the archive.
        std::vector<std::string> leaving;
        // Files of the names the rejected folder gives are there before the start, for every second
        // the start may take, and a second start follows in the same second.
        bool namesTaken;
        // The strategy "Mine" stored twice: the layer thickness it loads with.
        float mine;
    } cases[] = {
        {"a leftover whose name the rejected folder holds, two starts",
         {{left, strategyText(projectStrategy, 60.0f)}},
         {left},
         true,
         0.0f},
        {"two leftovers naming one file",
         {{left, strategyText(projectStrategy, 60.0f)}, {leftTwice, strategyText(projectStrategy, 62.0f)}},
         {left, leftTwice},
         false,
         0.0f},
        {"three leftovers naming one file",
         {{left, strategyText(projectStrategy, 60.0f)},
          {leftTwice, strategyText(projectStrategy, 62.0f)},
          {leftThrice, strategyText(unlockedStrategy, 63.0f)}},
         {left, leftTwice, leftThrice},
         false,
         0.0f},
        {"a person's strategy stored twice under one file",
         {{"slicer/Mine.json", strategyText("Mine", 55.0f)}, {"slicer//Mine.json", strategyText("Mine", 66.0f)},
          {"slicer/./Mine.json", strategyText("Mine", 67.0f)}},
         {"slicer//Mine.json", "slicer/./Mine.json"},
         false,
         55.0f},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.label);
        const std::string home = homeWith(each.label, each.changes);
        if (each.namesTaken) {
            const QDateTime now = QDateTime::currentDateTime();
            for (int second = 0; second <= 20; ++second) {
                const std::string stamp = now.addSecs(second).toString(QStringLiteral("yyyy-MM-dd-hh-mm-ss")).toStdString();
                const std::string taken = home + "/rejected/" + stamp + "/" + left;
                ASSERT_TRUE(app::AppFileUtils::createFilePath(taken));
                writeBytes(taken, "earlier " + std::to_string(second));
            }
        }
        const Documents before = rejectedFiles(home);
        const int starts = each.namesTaken ? 2 : 1;
        std::vector<std::string> moved;
        for (int start = 0; start < starts; ++start) {
            SCOPED_TRACE(start);
            if (start > 0) {
                Documents again = readZip(home + "/mlpro.mls", SettingsLoader::ZipPassword);
                again[left] = strategyText(unlockedStrategy, 70.0f);
                storeRaw(home, again);
            }
            const Documents stored = readZip(home + "/mlpro.mls", SettingsLoader::ZipPassword);
            for (const std::string& name : each.leaving) {
                ASSERT_EQ(stored.count(name), 1u) << name << " is in the archive before the start";
                moved.push_back(stored.at(name));
            }
            AppSettings next;
            install(next).loadSettings(version, home);
            EXPECT_FALSE(next.slicerSettings.hasSetting(projectStrategy));
            EXPECT_FALSE(next.slicerSettings.hasSetting(unlockedStrategy));
            if (each.mine > 0.0f) {
                ASSERT_TRUE(next.slicerSettings.hasSetting("Mine"));
                EXPECT_EQ(next.slicerSettings.getSettingByName("Mine").easyParams("Quick")->layerThickness.min, each.mine);
            }
            const Documents after = readZip(home + "/mlpro.mls", SettingsLoader::ZipPassword);
            for (const std::string& name : each.leaving)
                EXPECT_EQ(after.count(name), 0u) << name << " left the archive";
        }
        // Nothing that was there is replaced, and everything that left is there.
        const Documents now = rejectedFiles(home);
        std::string listed;
        for (const auto& [path, bytes] : now)
            listed += "\n  " + path + " (" + std::to_string(bytes.size()) + " bytes)";
        for (const auto& [path, bytes] : before) {
            ASSERT_EQ(now.count(path), 1u) << path;
            EXPECT_TRUE(now.at(path) == bytes) << path << " was replaced; the rejected folder:" << listed;
        }
        std::vector<std::string> expected = contents(before);
        expected.insert(expected.end(), moved.begin(), moved.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_TRUE(contents(now) == expected)
            << "the rejected folder holds " << now.size() << " files, of " << expected.size() << " kept:" << listed;
        for (const auto& [path, bytes] : now)
            EXPECT_EQ(path.find("/slicer/"), path.find('/')) << path << " lies in the stamp's slicer folder";
    }
}

// A person's strategy whose base leaves the settings at a start (a project's strategy left by a
// killed program, under either of its names or under another spelling of its file; a document its
// set refuses, with or without a factory document to take its place) keeps the values it loaded
// with at that start and at every later one, saved or not; so does a strategy inheriting from it.
TEST_F(RejectedFolder, APersonsStrategyKeepsItsValuesWhenItsBaseLeaves)
{
    const auto baseDocument = [](const std::string& name, AppSettingType type) {
        return entryDocument(name, type, strategy(60.0f));
    };
    const struct {
        const char* label;
        std::string baseFile;  // below slicer/, as stored
        std::string basePath;  // as the child names it
        Json base;
        // The factory's document takes the base's place.
        bool restored = false;
    } cases[] = {
        {"the project's strategy", projectStrategy + ".json", projectStrategy + ".json",
         baseDocument(projectStrategy, AppSettingType::Slicer)},
        {"the unlocked project's strategy", unlockedStrategy + ".json", unlockedStrategy + ".json",
         baseDocument(unlockedStrategy, AppSettingType::Slicer)},
        {"the project's strategy named another way", projectStrategy + ".json", "./" + projectStrategy + ".json",
         baseDocument(projectStrategy, AppSettingType::Slicer)},
        {"the project's strategy named in other letter case", projectStrategy + ".json",
         "[PROJECT FILE embedded profile].json", baseDocument(projectStrategy, AppSettingType::Slicer)},
        {"a document its set refuses", "Refused.json", "Refused.json", baseDocument("Refused", AppSettingType::Printer)},
        {"a factory document its set refuses", "Default.json", "Default.json",
         baseDocument("Default", AppSettingType::Printer), true},
    };
    for (const auto& each : cases) [&] {
        SCOPED_TRACE(each.label);
        const Json mine3 = childDocument("Mine 3", each.basePath, each.base, ownStrategy(60.0f));
        Json completed = each.base;
        app::JsonUtils::mergeJsonObjectIntoRecursive(mine3, completed);
        SlicerSettingParams fourth = ownStrategy(60.0f);
        fourth.easyParamsMap["Quick"].speed = 90.0f;
        const Json mine4 = childDocument("Mine 4", "Mine 3.json", completed, fourth);
        ASSERT_FALSE(mine3["setting"].contains("easyParamsMap")) << "Mine 3 takes its easy strategy from its base";
        const std::string home = homeWith(each.label, {{"slicer/" + each.baseFile, text(each.base)},
                                                       {"slicer/Mine 3.json", text(mine3)},
                                                       {"slicer/Mine 4.json", text(mine4)}});
        for (int start = 0; start < 3; ++start) {
            SCOPED_TRACE(start);
            AppSettings next;
            SettingsLoader& loader = install(next);
            loader.loadSettings(version, home);
            for (const char* name : {"Mine 3", "Mine 4"}) {
                ASSERT_TRUE(next.slicerSettings.hasSetting(name)) << name;
                const SlicerSettingParams& loaded = next.slicerSettings.getSettingByName(name);
                ASSERT_NE(loaded.easyParams("Quick"), nullptr) << name;
                EXPECT_EQ(loaded.easyParams("Quick")->layerThickness.min, 60.0f) << name;
                ASSERT_NE(loaded.smartParams("Balanced"), nullptr) << name;
                EXPECT_EQ(loaded.smartParams("Balanced")->quality, 0.9f) << name;
            }
            EXPECT_EQ(next.slicerSettings.getSettingByName("Mine 4").easyParams("Quick")->speed, 90.0f);
            EXPECT_EQ(next.slicerSettings.getSettingSetEntryByName("Mine 4").basePath, "Mine 3.json");
            const Documents stored = readZip(home + "/mlpro.mls", SettingsLoader::ZipPassword);
            if (each.restored)
                EXPECT_FALSE(stored.count("slicer/" + each.baseFile) != 0 &&
                             stored.at("slicer/" + each.baseFile) == text(each.base))
                    << "the factory's document took the base's place";
            else
                EXPECT_EQ(stored.count("slicer/" + each.baseFile), 0u) << "the base left";
            for (const auto& [path, bytes] : rejectedFiles(home))
                EXPECT_EQ(path.find("Mine"), std::string::npos) << path;
            // The second start saves what it loaded.
            if (start == 1)
                ASSERT_TRUE(loader.saveSettings(version, home, false));
        }
    }();
}

// Documents whose paths differ only in letter case name one document: at a start one of them is
// read and the others are kept in the rejected folder. The one read is a document of the folder's
// kind that the load takes (not a project's strategy left by a killed program), so a person's
// strategy that inherits from it keeps its base and its document as they were; nothing is rewritten
// for the documents that leave, as nothing was loaded from them.
TEST_F(RejectedFolder, OnlyTheDocumentAStrategyWasLoadedFromRewritesIt)
{
    const auto named = [](const std::string& name, AppSettingType type, float layerThicknessPercent) {
        return entryDocument(name, type, strategy(layerThicknessPercent));
    };
    const struct {
        const char* label;
        std::string baseFile;  // below slicer/, the person's base of Mine 2
        std::string baseName;
        std::string otherFile; // below slicer/, the same path in other letter case
        Json other;
    } cases[] = {
        {"a leftover of the unlocked project's strategy, the person's strategy named alike in lower case",
         "project file embedded profile.json", "project file embedded profile", unlockedStrategy + ".json",
         named(unlockedStrategy, AppSettingType::Slicer, 60.0f)},
        {"a leftover of the project's strategy stored under the base's file in capitals", "Base.json", "Base",
         "BASE.json", named(projectStrategy, AppSettingType::Slicer, 60.0f)},
        {"a document its set refuses under the base's file in capitals", "Base.json", "Base", "BASE.json",
         named("BASE", AppSettingType::Printer, 60.0f)},
    };
    for (const auto& each : cases) [&] {
        SCOPED_TRACE(each.label);
        const Json base = named(each.baseName, AppSettingType::Slicer, 55.0f);
        const Json mine2 = childDocument("Mine 2", each.baseFile, base, ownStrategy(55.0f));
        ASSERT_FALSE(mine2["setting"].contains("easyParamsMap")) << "Mine 2 takes its easy strategy from its base";
        const std::string baseEntry = "slicer/" + each.baseFile;
        const std::string otherEntry = "slicer/" + each.otherFile;
        const std::string home = homeWith(each.label, {{baseEntry, text(base)},
                                                       {otherEntry, text(each.other)},
                                                       {"slicer/Mine 2.json", text(mine2)}});
        const Documents before = readZip(home + "/mlpro.mls", SettingsLoader::ZipPassword);
        for (int start = 0; start < 2; ++start) {
            SCOPED_TRACE(start);
            AppSettings next;
            install(next).loadSettings(version, home);
            ASSERT_TRUE(next.slicerSettings.hasSetting(each.baseName));
            EXPECT_EQ(next.slicerSettings.getSettingByName(each.baseName).easyParams("Quick")->layerThickness.min,
                      55.0f);
            ASSERT_TRUE(next.slicerSettings.hasSetting("Mine 2"));
            const SlicerSettingParams& loaded = next.slicerSettings.getSettingByName("Mine 2");
            ASSERT_NE(loaded.easyParams("Quick"), nullptr);
            EXPECT_EQ(loaded.easyParams("Quick")->layerThickness.min, 55.0f) << "the values of its own base";
            ASSERT_NE(loaded.smartParams("Balanced"), nullptr);
            EXPECT_EQ(loaded.smartParams("Balanced")->quality, 0.9f);
            EXPECT_EQ(next.slicerSettings.getSettingSetEntryByName("Mine 2").basePath, each.baseFile)
                << "Mine 2 still inherits from the person's strategy";
            const Documents stored = readZip(home + "/mlpro.mls", SettingsLoader::ZipPassword);
            EXPECT_TRUE(stored.count("slicer/Mine 2.json") != 0 &&
                        stored.at("slicer/Mine 2.json") == before.at("slicer/Mine 2.json"))
                << "Mine 2's document is not rewritten";
            EXPECT_TRUE(stored.count(baseEntry) != 0 && stored.at(baseEntry) == before.at(baseEntry))
                << "the base stays as it was";
            EXPECT_EQ(stored.count(otherEntry), 0u) << "the other document left";
        }
        const std::vector<std::string> rejected = contents(rejectedFiles(home));
        EXPECT_TRUE(rejected == std::vector<std::string>{before.at(otherEntry)})
            << "the rejected folder holds the other document, and only it (" << rejected.size() << " files)";
    }();
}

} // namespace
} // namespace tarn::test
