// The question after an upgrade in the real window: the user's changed entries are offered, ticked
// at first; an unticked one keeps its values, unchanged ones are re-created from the new templates,
// and the question is asked once.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <string>

#include <QByteArray>
#include <QImage>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <nlohmann/json.hpp>

#include "app/AppTestSupport.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "app/AppTestSupport.h"
#include "app/Program.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "app/WindowTestSupport.h"
#include "reflection/Reflection.h"
#include "tarnAppCore/propertyItems/PropertyItem.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "render/support/GLTestContext.h"
#include "tarnAppCore/files/TarnZipFile.h"
#include "tarnAppCore/settings/SettingsLoader.h"
#include "tarnAppCore/tasks/GridItemList.h"
#include "tarnAppCore/tasks/MessagePopupModel.h"
#include "tarnAppCore/tasks/MessagePopupParams.h"

namespace tarn::app {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using Documents = std::map<std::string, std::string>;
using windowtest::clickItem;

// Popups are told apart by this title alone, so it must match the program's text exactly;
// otherwise the question is closed like any other popup and counted as never asked.
const char* const QuestionTitle = "User settings conversion";
// The same version appears in the file name of the pre-upgrade copy in the second test; change
// both together.
const std::string olderVersion = "1.1.4.0";

// Maps each entry name to its text. An archive that cannot be opened gives an empty map, and an
// entry that cannot be read is left out, so a later at() on its name throws.
Documents readArchive(const std::string& path)
{
    Documents documents;
    TarnZipFile zip(path);
    if (!zip.openRead())
        return documents;
    zip.mPassword = SettingsLoader::ZipPassword;
    for (const std::string& name : zip.entries("", true)) {
        std::string content;
        if (zip.readEntry(name, content))
            documents[name] = content;
    }
    zip.close();
    return documents;
}

// Writes exactly the given documents as the whole archive. It returns void because ASSERT_TRUE
// needs that; a failure ends this helper but not the calling test.
void writeArchive(const std::string& path, const Documents& documents)
{
    fs::create_directories(fs::path(path).parent_path());
    // Starting from no file means that an entry dropped from the map cannot survive from the
    // earlier archive.
    fs::remove(path);
    TarnZipFile zip(path);
    ASSERT_TRUE(zip.openWrite(true, 1));
    zip.mPassword = SettingsLoader::ZipPassword;
    for (const auto& [name, content] : documents)
        ASSERT_TRUE(zip.createEntry(name, content, true)) << name;
    // Closing is checked too, since a zip file gets its directory of entries at the end.
    ASSERT_TRUE(zip.close());
}

// What one whole run saw.
struct SeenRun {
    int questions = 0;
    // Names of the offered entries in row order, without the values of their boxes.
    QStringList offered;
    bool firstTicked = false;
    bool firstUnticked = false;
    // Stays a null image unless the run was given a screenshot name.
    QImage picture;
};

// A data folder of its own for the program runs of one test.
class ProgramWindowSettingsUpgrade : public ::testing::Test {
protected:
    // The variable is changed before the seeding and before any run, so that whatever finds its
    // data folder through it lands in the temporary folder and not in the user's own.
    void SetUp() override
    {
        ASSERT_TRUE(mHome.isValid());
        mFormer = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", mHome.path().toUtf8());
        test::seedFinishedFirstStart();
    }
    void TearDown() override
    {
        // qgetenv gives an empty array for an unset variable as well as for an empty one, so both
        // end up unset here.
        if (mFormer.isEmpty())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", mFormer);
    }

    // The settings archive of the runs (made by the first one).
    std::string archive() const
    {
        // Both the file name and its folder must match, which keeps a copy in another folder, such
        // as pre-upgrade, from being taken for the live archive. Without a match the path is
        // empty, so a first run has to come before any use.
        for (const auto& item : fs::recursive_directory_iterator(mHome.path().toStdString()))
            if (item.path().filename() == "mlpro.mls" && item.path().parent_path().filename() == "settings")
                return item.path().string();
        return {};
    }

    // Runs the program; the question is answered by unticking the first box when asked and pressing
    // "Re-create selected only", every other popup with its first button.
    SeenRun run(const QStringList& arguments, bool untickFirst, const std::string& screenshot,
                std::function<void(TarnApplication&)> started = {})
    {
        SeenRun seen;
        // The observer holds references to locals of this method. It is set before the program
        // starts, to catch popups from the start on, and is cleared before the method returns.
        setLaunchObserver([&](TarnApplication& app) {
            windowtest::onEveryPopup(app, [&app, &seen, untickFirst, screenshot] {
                MessagePopupModel& popup = app.messagePopup();
                if (popup.params().title() != QLatin1String(QuestionTitle)) {
                    popup.setReturnCode(0);
                    return;
                }
                ++seen.questions;
                ApplicationView& view = *app.view();
                if (const GridItemList* grid = popup.params().items()) {
                    // The grid has two cells a row: the name at an even index and its tick box at
                    // the next odd one. With two rows, the names are cells 0 and 2, the boxes 1
                    // and 3.
                    for (int i = 0; i < grid->size(); i += 2)
                        seen.offered << grid->at(i)->text();
                    const QString box = QStringLiteral("switch_RecreateSetting0");
                    // Ticked counts only if the model's value and the switch on screen agree, so a
                    // switch that is not bound to its value is noticed.
                    if (grid->size() >= 2)
                        seen.firstTicked = grid->at(1)->propertyItem()->value().toBool() &&
                                           view.findQmlItem(box, nullptr) != nullptr &&
                                           view.findQmlItem(box, nullptr)->property("checked").toBool();
                    if (!screenshot.empty()) {
                        // The switch's knob slides to its side as the popup opens; the picture
                        // shows it once it has arrived.
                        if (QQuickItem* toggle = view.findQmlItem(box, nullptr)) {
                            auto* track = toggle->property("indicator").value<QQuickItem*>();
                            // The knob has arrived when its right edge is within half a pixel of
                            // the track's. With a track 40 wide and a knob 16 wide, x must reach
                            // 23.5. A missing track or one without children ends the wait at once.
                            test::waitFor(
                                [track] {
                                    const auto knobs = track != nullptr ? track->childItems() : QList<QQuickItem*>{};
                                    return knobs.isEmpty() ||
                                           knobs.front()->x() + knobs.front()->width() >= track->width() - 0.5;
                                },
                                3000);
                            windowtest::settleWindow(view);
                        }
                        // Grabbed before the click below, so the picture shows the first box as it
                        // was offered.
                        seen.picture = view.grabWindow();
                        test::saveScreenshot(seen.picture, "settings-upgrade/" + screenshot);
                    }
                    if (untickFirst && grid->size() >= 2) {
                        clickItem(view, box);
                        windowtest::settleWindow(view);
                        // Read after the window has settled; again both the model and the switch
                        // must have followed the click.
                        seen.firstUnticked = !grid->at(1)->propertyItem()->value().toBool() &&
                                             !view.findQmlItem(box, nullptr)->property("checked").toBool();
                    }
                }
                // A real click, unlike the return code set for other popups, so the button itself
                // is tested. It comes last because it answers the question with the boxes as they
                // then stand.
                clickItem(view, QStringLiteral("messagePopupButton1"));
            });
        });
        // The callback runs first, with the program still up; only then is the program told to
        // quit as soon as it is idle. The call returns the exit status once the run is over.
        const int status = windowtest::runWithArguments(arguments, [started](TarnApplication& app) {
            if (started)
                started(app);
            windowtest::whenReady(app, [&app] { return windowtest::isIdle(app); }, [] { windowtest::quitProgram(); });
        });
        setLaunchObserver(nullptr);
        EXPECT_EQ(status, 0);
        return seen;
    }

    // From the archive of a first start: the first bed and filament templates of an older version,
    // a bed the user changed and a filament still equal to its old template.
    Documents olderArchive(const Documents& current, const std::string& stamp)
    {
        // Works on a copy, so the caller's documents stay available as the new state to compare
        // with. The template paths must have been filled by firstStart. The stamp goes to the two
        // instances only; the templates and the general settings get the older version.
        Documents documents = current;
        Json general = Json::parse(documents.at("TarnSettings.json"));
        general["mlSettingsVersion"] = olderVersion;
        documents["TarnSettings.json"] = general.dump(2);
        // Ages a template in place and returns it, so that an instance can be built from the very
        // same values.
        const auto older = [&](const std::string& path) {
            Json document = Json::parse(documents.at(path));
            document["mlSettingsVersion"] = olderVersion;
            document["setting"]["description"] = "the template of the older version";
            documents[path] = document.dump(2);
            return document;
        };
        // Takes the document by value: renaming it and dropping its variants leaves the stored
        // template as it is.
        const auto instance = [&](Json document, const std::string& folder, const std::string& name) {
            document["name"] = name;
            document["actPath"] = name + ".json";
            document["basePath"] = "";
            document["mlSettingsVersion"] = stamp;
            document["setting"].erase("variants");
            documents[folder + name + ".json"] = document.dump(2);
            return document;
        };
        // The bed's description now differs from its old template's, which makes it a changed
        // entry; the filament below keeps the old text and so counts as unchanged.
        Json bed = older(mBedTemplate);
        bed["setting"]["description"] = "my own bed";
        instance(bed, "beds/", "My Bed");
        instance(older(mFilamentTemplate), "filaments/", "My Filament");
        return documents;
    }

    // A first start makes the archive of this version from the factory documents; the first
    // visible bed and filament templates are taken whole (their inherited values included).
    Documents firstStart()
    {
        // Takes the first visible entry in the container's order. If none is visible, the path
        // stays empty and the count checks below fail.
        const auto take = [](const auto& set, const std::string& folder, std::string& path, Json& document) {
            for (const auto& [name, entry] : set.container()) {
                if (!entry.visible)
                    continue;
                path = folder + entry.actPath;
                document = createPropertiesJson(entry);
                // No base is named, as the document already holds the inherited values itself.
                document["basePath"] = "";
                return;
            }
        };
        // The templates are read inside the callback because the settings can only be reached
        // while the program runs.
        const SeenRun first = run({}, false, {}, [&](TarnApplication& app) {
            take(app.settings().bedTemplates, "templates/beds/", mBedTemplate, mBedTemplateDocument);
            take(app.settings().filamentTemplates, "templates/filaments/", mFilamentTemplate,
                 mFilamentTemplateDocument);
        });
        EXPECT_EQ(first.questions, 0);
        Documents current = readArchive(archive());
        // Shows that the paths built above are the archive's own entry names, so that the
        // assignments below replace entries and do not add new ones.
        EXPECT_EQ(current.count(mBedTemplate), 1u) << mBedTemplate;
        EXPECT_EQ(current.count(mFilamentTemplate), 1u) << mFilamentTemplate;
        // The whole templates, as this version would read them.
        current[mBedTemplate] = mBedTemplateDocument.dump(2);
        current[mFilamentTemplate] = mFilamentTemplateDocument.dump(2);
        return current;
    }

    // A missing document or "setting" object throws, whereas a missing key gives an empty string.
    std::string settingOf(const Documents& documents, const std::string& path, const char* key)
    {
        return Json::parse(documents.at(path)).at("setting").value(key, std::string());
    }

    // Each test gets its own fixture object and with it a new folder; the runs within one test
    // share it, which lets a later run find what an earlier one saved.
    QTemporaryDir mHome;
    QByteArray mFormer;
    std::string mBedTemplate;
    std::string mFilamentTemplate;
    Json mBedTemplateDocument;
    Json mFilamentTemplateDocument;
};

TEST_F(ProgramWindowSettingsUpgrade, AsksAboutTheChangedBedAndRecreatesTheUnchangedFilament)
{
    const Documents current = firstStart();
    // The instances carry the older stamp here, as the templates do.
    writeArchive(archive(), olderArchive(current, olderVersion));

    const SeenRun upgrade = run({}, true, "question.png");
    EXPECT_EQ(upgrade.questions, 1);
    // The filament must not be offered, since it equals its old template.
    EXPECT_EQ(upgrade.offered, QStringList{QStringLiteral("My Bed")});
    EXPECT_TRUE(upgrade.firstTicked) << "every box is ticked at first";
    EXPECT_TRUE(upgrade.firstUnticked) << "the click unticked the bed";
    // A blank or single-coloured window would fail this.
    EXPECT_GT(test::distinctColours(upgrade.picture), 4);
    const Documents saved = readArchive(archive());
    EXPECT_EQ(settingOf(saved, "beds/My Bed.json", "description"), "my own bed");
    // The text went from "the template of the older version" to the current template's, so the
    // filament was really re-created.
    EXPECT_EQ(settingOf(saved, "filaments/My Filament.json", "description"),
              settingOf(current, mFilamentTemplate, "description"));
    EXPECT_EQ(Json::parse(saved.at("filaments/My Filament.json")).at("mlSettingsVersion"),
              std::string(currentSettingsVersion));

    // Starts on the archive that the run before saved, with nothing rewritten in between.
    const SeenRun again = run({}, false, {});
    EXPECT_EQ(again.questions, 0) << "asked once";
}

TEST_F(ProgramWindowSettingsUpgrade, AsksOnceAboutEntriesStampedWithoutAQuestion)
{
    const Documents current = firstStart();
    const Documents older = olderArchive(current, olderVersion);
    const std::string copy = fs::path(archive()).parent_path().string() + "/pre-upgrade/mlpro-1.1.4.0.mls";
    writeArchive(copy, older);
    // The instances hold the older values but carry the current version, so their stamp alone does
    // not show that they are out of date.
    writeArchive(archive(), olderArchive(current, currentSettingsVersion));
    // What the placeholder wrote: the new templates and the version of this build.
    {
        Documents stamped = readArchive(archive());
        // From here on only the copy in pre-upgrade still holds the older templates.
        stamped[mBedTemplate] = current.at(mBedTemplate);
        stamped[mFilamentTemplate] = current.at(mFilamentTemplate);
        // The first start completed the question and wrote its marker: the placeholder wrote none.
        Json general = Json::parse(current.at("TarnSettings.json"));
        Json& items = general["appSettings"]["generalSettings"]["items"];
        Json kept = Json::array();
        // An item without a key compares as an empty string and is kept.
        for (const Json& item : items)
            if (item.value("key", std::string()) != SettingsLoader::InstanceUpgradeMarkerKey)
                kept.push_back(item);
        // Exactly one item must have gone: of 5 items, 4 are kept. Without this check the test
        // could pass with no marker ever removed.
        EXPECT_EQ(kept.size() + 1, items.size()) << "the marker was there";
        items = kept;
        stamped["TarnSettings.json"] = general.dump(2);
        writeArchive(archive(), stamped);
    }

    const SeenRun stale = run({}, false, "stale-stamp-question.png");
    EXPECT_EQ(stale.questions, 1);
    // The bed is offered and the filament is not, although both carry the same current stamp.
    EXPECT_EQ(stale.offered, QStringList{QStringLiteral("My Bed")});
    const Documents saved = readArchive(archive());
    EXPECT_EQ(settingOf(saved, "filaments/My Filament.json", "description"),
              settingOf(current, mFilamentTemplate, "description"));
    EXPECT_EQ(readArchive(copy), older) << "the copy is kept";

    EXPECT_EQ(run({}, false, {}).questions, 0);
}

TEST_F(ProgramWindowSettingsUpgrade, AsksOnceWhenTheCommandLineProjectIsRefused)
{
    const Documents current = firstStart();
    writeArchive(archive(), olderArchive(current, olderVersion));
    const QString refused = mHome.filePath(QStringLiteral("refused.mlp"));
    {
        // The temporary stream is closed at the end of the statement, so the text is on disk
        // before the program starts.
        std::ofstream(refused.toStdString()) << "not a project";
    }
    const SeenRun upgrade = run({refused}, false, {});
    // One question means that the refused project neither suppresses it nor brings it up twice;
    // popups with another title are not counted.
    EXPECT_EQ(upgrade.questions, 1);
}

} // namespace
} // namespace tarn::app
