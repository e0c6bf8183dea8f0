// The settings dialog's component pages in the program window: every tab opens; on the filament
// page a typed value reaches the store, a setting is duplicated, renamed and deleted, a pack is
// exported and imported back and a file that is no pack is refused; the edits are still there
// after closing the program and starting it again.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <QFile>
#include <QFileInfo>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <nlohmann/json.hpp>

#include "tarnAppCore/application/ApplicationView.h"
#include "app/AppTestSupport.h"
#include "app/DialogWindowSupport.h"
#include "tarnAppCore/application/FileDialog.h"
#include "tarnAppCore/application/SettingsDialog.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "app/WindowTestSupport.h"
#include "render/support/GLTestContext.h"
#include "slicer/machine/Filament.h"
#include "tarnAppCore/files/AppFileUtils.h"
#include "tarnAppCore/overridesEditor/OverridesListModel.h"
#include "tarnAppCore/propertyItems/NumericPropertyItem.h"
#include "tarnAppCore/propertyItems/OverridePriorityWarning.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settingsPages/SettingsPageModel.h"
#include "tarnAppCore/tasks/MessagePopupModel.h"

namespace tarn::app {
namespace settingspages {
namespace {

// This text is typed into the name box, then used as the key in the filament store and as the end
// of the row's object name, so all three lookups depend on the one spelling.
const QString Renamed = QStringLiteral("Renamed filament");
// It has to lie within the parameter's allowed range, or the store would not hold it as typed. It
// is entered as the text "215" and compared as a float in both runs.
constexpr float TypedStandBy = 215.0f;

using test::windowtest::clickShown;
using test::windowtest::PopupAnswers;
using test::windowtest::typeIntoShown;
using test::windowtest::waitForFrames;
using test::windowtest::waitForShown;

// The stand-by temperature of the named filament; -1 when there is none.
float standByOf(TarnApplication& app, const QString& name)
{
    // The name is looked up first, so a missing filament yields -1, which can't be mistaken for
    // the typed 215.
    const SettingSet<slicer::Filament<float>>& filaments = app.settings().filaments;
    return filaments.hasSetting(name.toStdString()) ? filaments.getSettingByName(name.toStdString()).standByTemperature
                                                     : -1.0f;
}

// Gives the page's rows as one line for failure messages, with a star after a selected row: rows A
// and B with B selected give "A; B*; ".
std::string rowsOf(const SettingsPageModel& page)
{
    std::string rows;
    for (int row = 0; row < page.rowCount(); ++row)
        rows += page.getNameByIndex(row) + (page.data(page.index(row), SettingsPageModel::SelectedRole).toBool() ? "*; " : "; ");
    return rows;
}

// The packed dictionary's entry of the key, read from the file.
nlohmann::json dictionaryEntry(const std::string& key)
{
    // The path starts from the test data folder and climbs to the assets. If the file can't be
    // opened, the parse below throws and the test fails there.
    std::ifstream file(std::string(TARN_TEST_DATA_DIR) + "/../../assets/BindingPresentationData/dictionary.json");
    const nlohmann::json document = nlohmann::json::parse(file);
    for (const nlohmann::json& entry : document["dictionary"])
        if (entry["key"] == key)
            return entry["value"];
    // An unknown key gives a null value, which the caller has to rule out before it reads any
    // field.
    return {};
}

// The edits must outlive a restart: the test runs programs of its own, in a data folder of its own.
TEST(ProgramSettingsPages, ComponentPagesEditTheStoreThroughTheWindowAndKeepTheEdits)
{
    // Declared ahead of both runs and kept until the test ends, so the second start finds what the
    // first one saved.
    test::LaterStartDataFolder data;
    ASSERT_TRUE(data.valid());
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The steps below change this before each click that opens a file dialog. The answering lambda
    // holds it by reference and so sees the current value; while it is empty, the dialog gets an
    // empty list.
    QString answerFile;
    test::windowtest::FileDialogAnswers dialogs([&answerFile](const FileDialogRequest& request) {
        return request.filter.contains(QStringLiteral("*.mls")) && !answerFile.isEmpty() ? QStringList{answerFile}
                                                                                       : QStringList{};
    });
    // The steps run inside the program's event loop and only record here; the checks follow once
    // the program has ended. A flag whose step was never reached stays false and fails its check.
    struct {
        std::vector<bool> tabsShown;
        QString standByLabel;
        QString standByTip;
        float standByMin = -1;
        float standByMax = -1;
        float typed = -1;
        float refusedAbove = -1;
        bool duplicated = false;
        bool renamed = false;
        bool renamedRowShown = false;
        bool deleted = false;
        bool exported = false;
        bool importedBack = false;
        bool refusedShown = false;
        QString refusedMessage;
        bool warningOpensFilament = false;
        bool archiveWritten = false;
        int filamentRows = 0;
        std::string afterDuplicate;
        std::string afterRename;
        std::vector<std::string> steps;
    } seen;
    // Every message popup gets its first button ("No" to the close question's save offer); the
    // refusal of a file that is no pack is photographed first.
    std::optional<PopupAnswers> popups;
    // Set once the refusal has been photographed. It keeps a second refusal from overwriting the
    // picture, and the import step below waits on it.
    bool refusedShot = false;
    // Both runs use this lambda. It reaches the program through popups, which is filled only once
    // a program exists, so popups has to be emplaced before a message appears.
    const auto answer = [&](const MessagePopupParams& params) {
        if (params.title() == QStringLiteral("Import Error") && !refusedShot) {
            test::saveScreenshot(popups->app().view()->grabWindow(), "settings/pack-refused.png");
            refusedShot = true;
        }
        return PopupAnswers::firstButtonButNoToSaving(params);
    };
    // The path has no suffix on purpose: the export is answered with it as it stands, and the file
    // is then expected under the same name with ".mls" added.
    const QString pack = folder.path() + QStringLiteral("/filaments");
    const int status = windowtest::runWithArguments({}, [&](TarnApplication& app) {
        // The zero timer moves the steps into the running event loop. The callback itself returns
        // at once, and the clicks and waits then work on a live program.
        QTimer::singleShot(0, &app, [&] {
            popups.emplace(app, answer);
            ApplicationView& view = *app.view();
            view.normalizeWindow();
            view.setGeom(QRect(0, 0, 1280, 900), true);
            // A window system may apply a new size later than the call, so the steps wait for it
            // before clicking at positions that depend on the layout.
            test::waitFor([&] { return view.width() == 1280 && view.height() == 900; }, 5000);
            app.onOpenSettings();
            waitForShown(view, QStringLiteral("settingsDialog"), {}, 15000);
            // The order must match the tab numbers, and each name also completes a page's object
            // name. Index 3, for example, is "filament", the page reached through settingsTab3 and
            // expected as start page 3 further down.
            const char* shots[] = {"general", "slicer", "printer", "filament", "extruder", "bed", "keyboard"};
            for (int tab = 0; tab < 7; ++tab) {
                clickShown(view, QStringLiteral("settingsTab%1").arg(tab));
                seen.tabsShown.push_back(
                    waitForShown(view, QStringLiteral("settingsPage_") + QString::fromLatin1(shots[tab])) != nullptr);
                // Frames have to pass first so that the picture shows the page just opened.
                waitForFrames(view);
                test::saveScreenshot(view.grabWindow(), std::string("settings/") + shots[tab] + ".png");
            }

            // The filament page, on the filament the printer's head holds.
            clickShown(view, QStringLiteral("settingsTab3"));
            SettingsPageModel& page = *app.settingsPage(AppSettingType::Filament);
            // Taken before any edit, as the base for the row count after duplicating.
            seen.filamentRows = page.rowCount();
            if (QQuickItem* label = waitForShown(view, QStringLiteral("paramRow_standByTemperature.label")))
                seen.standByLabel = label->property("text").toString();
            // The cast gives null for a missing item or one of another kind; the tip then stays
            // empty and the limits stay -1.
            if (auto* item = qobject_cast<NumericPropertyItem*>(
                    page.findPropertyItemByName(QStringLiteral("standByTemperature")))) {
                seen.standByTip = item->toolTip();
                seen.standByMin = item->minValue().toFloat();
                seen.standByMax = item->maxValue().toFloat();
            }
            // A duplicate, renamed; the value typed into it; a second duplicate deleted.
            clickShown(view, QStringLiteral("settingsDuplicate_filament"));
            // There is no wait here, so the new row has to be in the model by the time the click
            // returns.
            seen.duplicated = page.rowCount() == seen.filamentRows + 1;
            seen.afterDuplicate = page.editedSettingName();
            // The box edits whichever filament is selected. This relies on duplicating to select
            // the copy; otherwise the original would be renamed.
            typeIntoShown(view, QStringLiteral("editBox_Setting name"), Renamed);
            seen.afterRename = page.editedSettingName();
            // The store and the page must agree: the new name exists, and it is the one being
            // edited.
            seen.renamed = app.settings().filaments.hasSetting(Renamed.toStdString()) &&
                           page.editedSettingName() == Renamed.toStdString();
            seen.renamedRowShown = waitForShown(view, QStringLiteral("settingRow_filament_") + Renamed) != nullptr;
            // Without the renamed copy, the later steps would edit, delete or export some other
            // filament. The program is closed in the normal way so that the run returns and the
            // checks can report.
            if (!seen.renamed) {
                clickShown(view, QStringLiteral("settingsDialogClose"));
                app.onCloseClicked();
                return;
            }
            typeIntoShown(view, QStringLiteral("spinBox_standByTemperature.field"), QString::number(TypedStandBy));
            seen.typed = standByOf(app, Renamed);
            seen.steps.push_back("typed: " + rowsOf(page));
            // A value far too high may be rejected, leaving 215, or cut to the maximum. The later
            // check accepts either, as it only asks that the stored value is not above the
            // maximum.
            typeIntoShown(view, QStringLiteral("spinBox_standByTemperature.field"), QStringLiteral("9000"));
            seen.refusedAbove = standByOf(app, Renamed);
            // Typed again because the attempt above may have changed the value, and the check
            // after the restart expects 215.
            typeIntoShown(view, QStringLiteral("spinBox_standByTemperature.field"), QString::number(TypedStandBy));
            clickShown(view, QStringLiteral("settingsDuplicate_filament"));
            // Noted before the deletion, because afterwards the page edits another filament and
            // the name could no longer be read from it.
            const std::string second = page.editedSettingName();
            seen.steps.push_back("second copy: " + rowsOf(page));
            clickShown(view, QStringLiteral("settingsDelete_filament"));
            seen.steps.push_back("deleted: " + rowsOf(page));
            // The deleted name must be a real one and not the renamed filament, which it would be
            // if the second duplicate had not been selected. The confirmation popup must have
            // appeared as well.
            seen.deleted = !second.empty() && second != Renamed.toStdString() &&
                           !app.settings().filaments.hasSetting(second) && popups->saw(QStringLiteral("Delete setting"));

            // The renamed filament exported as a pack and imported back; then a file that is no pack.
            clickShown(view, QStringLiteral("settingRow_filament_") + Renamed);
            // Set before the click, since the file dialog asks for its answer once it opens.
            answerFile = pack;
            clickShown(view, QStringLiteral("settingsExport_filament"));
            test::waitFor([&] { return QFileInfo::exists(pack + QStringLiteral(".mls")); }, 5000);
            seen.exported = QFileInfo::exists(pack + QStringLiteral(".mls"));
            answerFile = pack + QStringLiteral(".mls");
            clickShown(view, QStringLiteral("settingsImport_filament"));
            // The renamed filament is still in the store, so the pack brings in one whose name is
            // already taken. The results popup marks the end of the import.
            test::waitFor([&] { return popups->saw(QStringLiteral("Import results")); }, 5000);
            seen.steps.push_back("imported: " + rowsOf(page));
            seen.importedBack = popups->saw(QStringLiteral("Import results")) &&
                                app.settings().filaments.hasSetting(Renamed.toStdString());
            // The suffix fits the dialog's filter, and the file name is looked for in the
            // refusal's message later.
            answerFile = folder.path() + QStringLiteral("/not-a-pack.mls");
            QFile broken(answerFile);
            broken.open(QIODevice::WriteOnly);
            broken.write("this is no settings pack");
            // Closing writes the buffered text to disk before the import reads it.
            broken.close();
            clickShown(view, QStringLiteral("settingsImport_filament"));
            seen.refusedShown = test::waitFor([&] { return refusedShot; }, 5000);
            if (seen.refusedShown)
                seen.refusedMessage = popups->messageOf(QStringLiteral("Import Error"));
            answerFile.clear();
            // The flag is set before the refusal popup gets its answer, so the popup may still be
            // open here. It has to be gone before the dialog is closed.
            test::waitFor([&] { return !app.messagePopup().cycleRunning(); }, 5000);
            waitForFrames(view);

            // Closing the dialog writes the archive.
            const std::string archive = AppFileUtils::appDataPath() + "/settings/mlpro.mls";
            // Removed first, so that finding the file afterwards proves that this closing wrote
            // it.
            std::remove(archive.c_str());
            clickShown(view, QStringLiteral("settingsDialogClose"));
            test::waitFor([&] { return !windowtest::itemVisible(view, QStringLiteral("settingsDialog")); }, 15000);
            seen.archiveWritten =
                test::waitFor([&] { return QFileInfo::exists(QString::fromStdString(archive)); }, 5000);

            // A priority warning naming the filament opens the dialog on its page with it selected.
            page.setSelectedItem(app.settings().filaments.settingNames().front());
            // The first filament was selected just above, so the page can only end up on the
            // renamed one if the warning selects it. The warning is a local object passed by
            // pointer and has to outlive the call.
            OverridePriorityWarning warning;
            warning.setSettingType(AppSettingType::Filament);
            // The warning refers to the filament by instance id, not by name.
            if (app.settings().filaments.hasSetting(Renamed.toStdString()))
                warning.setInstanceId(app.settings().filaments.getSettingByName(Renamed.toStdString()).instanceId());
            app.overridesListModel()->openSettingsDialog(QVariant::fromValue<QObject*>(&warning));
            waitForShown(view, QStringLiteral("settingsPage_filament"));
            seen.warningOpensFilament = app.settingsDialog().showDialog() &&
                                        app.settingsDialog().startPageIndex() == 3 &&
                                        page.editedSettingName() == Renamed.toStdString();
            clickShown(view, QStringLiteral("settingsDialogClose"));
            test::waitFor([&] { return !windowtest::itemVisible(view, QStringLiteral("settingsDialog")); }, 15000);
            // Ends the event loop, which lets the run return its status to the test.
            app.onCloseClicked();
        });
    });
    EXPECT_EQ(status, 0);
    // One entry is recorded per tab, so a run that stopped early fails here on the length as well.
    EXPECT_EQ(seen.tabsShown, std::vector<bool>(7, true));
    const nlohmann::json entry = dictionaryEntry("standByTemperature");
    // Stops the test here, as the lines below read fields that a null entry does not have.
    ASSERT_FALSE(entry.is_null());
    EXPECT_EQ(seen.standByLabel.toStdString(), entry["viewName"].get<std::string>());
    EXPECT_EQ(seen.standByTip.toStdString(), entry["toolTip"].get<std::string>());
    EXPECT_FLOAT_EQ(seen.standByMin, entry["minValue"]["float_ConstValue"]["value"].get<float>());
    EXPECT_FLOAT_EQ(seen.standByMax, entry["maxValue"]["float_ConstValue"]["value"].get<float>());
    EXPECT_GT(seen.filamentRows, 0);
    EXPECT_TRUE(seen.duplicated);
    EXPECT_TRUE(seen.renamed) << seen.afterDuplicate << " then " << seen.afterRename;
    EXPECT_TRUE(seen.renamedRowShown);
    EXPECT_FLOAT_EQ(seen.typed, TypedStandBy);
    EXPECT_LE(seen.refusedAbove, seen.standByMax);
    // Joins the recorded row lists so that a failed check shows how the list changed from step to
    // step.
    std::string steps;
    for (const std::string& step : seen.steps)
        steps += step + "\n";
    EXPECT_TRUE(seen.deleted) << steps;
    EXPECT_TRUE(seen.exported);
    EXPECT_TRUE(seen.importedBack) << steps;
    EXPECT_TRUE(seen.refusedShown);
    // The refusal names the file and why.
    EXPECT_TRUE(seen.refusedMessage.contains(QStringLiteral("not-a-pack.mls"))) << seen.refusedMessage.toStdString();
    EXPECT_TRUE(seen.refusedMessage.contains(QStringLiteral("cannot be read as a settings pack")))
        << seen.refusedMessage.toStdString();
    EXPECT_TRUE(seen.archiveWritten);
    EXPECT_TRUE(seen.warningOpensFilament);

    // Started again in the same data folder, the renamed filament keeps its typed value.
    struct {
        bool renamedKept = false;
        float standBy = -1;
        bool pageShowsIt = false;
    } again;
    // Nothing is typed or clicked in this run, so whatever it finds was loaded from the data
    // folder.
    const int second = windowtest::runWithArguments({}, [&](TarnApplication& app) {
        QTimer::singleShot(0, &app, [&] {
            // Replaces the answerer tied to the first program, so that the closing question of
            // this one is answered too.
            popups.emplace(app, answer);
            again.renamedKept = app.settings().filaments.hasSetting(Renamed.toStdString());
            // The value is read only if the filament exists; otherwise it stays -1 and fails its
            // check.
            if (again.renamedKept)
                again.standBy = app.settings().filaments.getSettingByName(Renamed.toStdString()).standByTemperature;
            // The page's list is checked apart from the store, since a filament could be loaded
            // and still have no row.
            if (SettingsPageModel* page = app.settingsPage(AppSettingType::Filament))
                again.pageShowsIt = page->findSettingListItemByViewName(Renamed.toStdString()) != nullptr;
            app.onCloseClicked();
        });
    });
    EXPECT_EQ(second, 0);
    EXPECT_TRUE(again.renamedKept);
    EXPECT_FLOAT_EQ(again.standBy, TypedStandBy);
    EXPECT_TRUE(again.pageShowsIt);
}

} // namespace
} // namespace settingspages
} // namespace tarn::app
