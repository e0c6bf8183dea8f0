// The settings dialog's component pages in the program window: every tab opens; on the filament
// page a typed value reaches the store, a setting is duplicated, renamed and deleted, a pack is
// exported and imported back and a file that is no pack is refused; the edits are still there
// after closing the program and starting it again.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <QFile>
#include <QFileInfo>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <nlohmann/json.hpp>

#include "app/ApplicationView.h"
#include "app/AppTestSupport.h"
#include "app/FileDialog.h"
#include "app/SettingsDialog.h"
#include "app/TarnApplication.h"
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

const QString Renamed = QStringLiteral("Renamed filament");
constexpr float TypedStandBy = 215.0f;

void settle(int milliseconds = 250)
{
    QTest::qWait(milliseconds);
}

// The first visible item of that name under the item.
QQuickItem* findVisible(QQuickItem* item, const QString& name)
{
    if (item == nullptr || !item->isVisible())
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = findVisible(child, name))
            return found;
    return nullptr;
}

QQuickItem* shown(ApplicationView& view, const QString& name)
{
    QQuickItem* found = nullptr;
    test::waitFor([&] { return (found = findVisible(view.contentItem(), name)) != nullptr && found->width() > 0; },
                  5000);
    return found;
}

// Scrolls the page's parameters so that the item is in view, as a person does first.
void reveal(QQuickItem& item)
{
    for (QQuickItem* parent = item.parentItem(); parent != nullptr; parent = parent->parentItem()) {
        if (!parent->objectName().startsWith(QStringLiteral("settingsParameters_")))
            continue;
        auto* content = parent->property("contentItem").value<QQuickItem*>();
        if (content == nullptr)
            return;
        const qreal y = item.mapToItem(content, QPointF(0, 0)).y();
        const qreal top = parent->property("contentY").toReal();
        if (y < top || y + item.height() > top + parent->height())
            parent->setProperty("contentY", std::max<qreal>(0.0, y - parent->height() / 3));
        settle(200);
        return;
    }
}

bool click(ApplicationView& view, const QString& name)
{
    QQuickItem* item = shown(view, name);
    if (item == nullptr)
        return false;
    reveal(*item);
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier,
                      item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    settle();
    return true;
}

void typeInto(ApplicationView& view, const QString& field, const QString& text)
{
    if (!click(view, field))
        return;
    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    for (const QChar character : text)
        QTest::keyClick(&view, character.toLatin1());
    QTest::keyClick(&view, Qt::Key_Return);
    settle(300);
}

// Answers every message popup with its first button ("No" to the close question's save offer),
// keeping each title and message.
struct PopupLog {
    std::vector<QString> titles;
    std::vector<QString> messages;
    bool refusedShot = false;

    void attach(TarnApplication& app)
    {
        QObject::connect(&app.messagePopup(), &ModalPopupBase::showPopupChanged, &app, [this, &app](bool visible) {
            if (!visible)
                return;
            const MessagePopupParams& params = app.messagePopup().params();
            titles.push_back(params.title());
            messages.push_back(params.message());
            const bool close = params.title() == QStringLiteral("CLOSE");
            const int answer = close && params.buttonTexts().size() == 3 ? 1 : 0;
            const bool refused = params.title() == QStringLiteral("Import Error");
            QTimer::singleShot(300, &app, [this, &app, answer, refused] {
                if (refused && !refusedShot) {
                    test::saveScreenshot(app.view()->grabWindow(), "settings/pack-refused.png");
                    refusedShot = true;
                }
                app.messagePopup().setReturnCode(answer);
                app.messagePopup().onClosed();
            });
        });
    }
    bool saw(const QString& title) const { return std::find(titles.begin(), titles.end(), title) != titles.end(); }
};

// The stand-by temperature of the named filament; -1 when there is none.
float standByOf(TarnApplication& app, const QString& name)
{
    const SettingSet<slicer::Filament<float>>& filaments = app.settings().filaments;
    return filaments.hasSetting(name.toStdString()) ? filaments.getSettingByName(name.toStdString()).standByTemperature
                                                     : -1.0f;
}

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
    std::ifstream file(std::string(TARN_TEST_DATA_DIR) + "/../../assets/BindingPresentationData/dictionary.json");
    const nlohmann::json document = nlohmann::json::parse(file);
    for (const nlohmann::json& entry : document["dictionary"])
        if (entry["key"] == key)
            return entry["value"];
    return {};
}

TEST(ProgramSettingsPages, ComponentPagesEditTheStoreThroughTheWindowAndKeepTheEdits)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QString answerFile;
    setFileDialogHandler([&answerFile](const FileDialogRequest& request) {
        return request.filter.contains(QStringLiteral("*.mls")) && !answerFile.isEmpty() ? QStringList{answerFile}
                                                                                       : QStringList{};
    });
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
    PopupLog popups;
    const QString pack = folder.path() + QStringLiteral("/filaments");
    const int status = windowtest::runWithArguments({}, [&](TarnApplication& app) {
        QTimer::singleShot(0, &app, [&] {
            popups.attach(app);
            ApplicationView& view = *app.view();
            view.normalizeWindow();
            view.setGeom(QRect(0, 0, 1280, 900), true);
            settle(300);
            app.onOpenSettings();
            test::waitFor([&] { return windowtest::itemVisible(view, QStringLiteral("settingsDialog")); }, 15000);
            settle(300);
            const char* shots[] = {"general", "slicer", "printer", "filament", "extruder", "bed", "keyboard"};
            for (int tab = 0; tab < 7; ++tab) {
                click(view, QStringLiteral("settingsTab%1").arg(tab));
                settle(300);
                seen.tabsShown.push_back(
                    shown(view, QStringLiteral("settingsPage_") + QString::fromLatin1(shots[tab])) != nullptr);
                test::saveScreenshot(view.grabWindow(), std::string("settings/") + shots[tab] + ".png");
            }

            // The filament page, on the filament the printer's head holds.
            click(view, QStringLiteral("settingsTab3"));
            SettingsPageModel& page = *app.settingsPage(AppSettingType::Filament);
            seen.filamentRows = page.rowCount();
            if (QQuickItem* label = shown(view, QStringLiteral("paramRow_standByTemperature.label")))
                seen.standByLabel = label->property("text").toString();
            if (auto* item = qobject_cast<NumericPropertyItem*>(
                    page.findPropertyItemByName(QStringLiteral("standByTemperature")))) {
                seen.standByTip = item->toolTip();
                seen.standByMin = item->minValue().toFloat();
                seen.standByMax = item->maxValue().toFloat();
            }
            // A duplicate, renamed; the value typed into it; a second duplicate deleted.
            click(view, QStringLiteral("settingsDuplicate_filament"));
            seen.duplicated = page.rowCount() == seen.filamentRows + 1;
            seen.afterDuplicate = page.editedSettingName();
            typeInto(view, QStringLiteral("editBox_Setting name"), Renamed);
            seen.afterRename = page.editedSettingName();
            seen.renamed = app.settings().filaments.hasSetting(Renamed.toStdString()) &&
                           page.editedSettingName() == Renamed.toStdString();
            seen.renamedRowShown = shown(view, QStringLiteral("settingRow_filament_") + Renamed) != nullptr;
            if (!seen.renamed) {
                click(view, QStringLiteral("settingsDialogClose"));
                app.onCloseClicked();
                return;
            }
            typeInto(view, QStringLiteral("spinBox_standByTemperature.field"), QString::number(TypedStandBy));
            seen.typed = standByOf(app, Renamed);
            seen.steps.push_back("typed: " + rowsOf(page));
            typeInto(view, QStringLiteral("spinBox_standByTemperature.field"), QStringLiteral("9000"));
            seen.refusedAbove = standByOf(app, Renamed);
            typeInto(view, QStringLiteral("spinBox_standByTemperature.field"), QString::number(TypedStandBy));
            click(view, QStringLiteral("settingsDuplicate_filament"));
            const std::string second = page.editedSettingName();
            seen.steps.push_back("second copy: " + rowsOf(page));
            click(view, QStringLiteral("settingsDelete_filament"));
            seen.steps.push_back("deleted: " + rowsOf(page));
            seen.deleted = !second.empty() && second != Renamed.toStdString() &&
                           !app.settings().filaments.hasSetting(second) && popups.saw(QStringLiteral("Delete setting"));

            // The renamed filament exported as a pack and imported back; then a file that is no pack.
            click(view, QStringLiteral("settingRow_filament_") + Renamed);
            answerFile = pack;
            click(view, QStringLiteral("settingsExport_filament"));
            settle(500);
            seen.exported = QFileInfo::exists(pack + QStringLiteral(".mls"));
            answerFile = pack + QStringLiteral(".mls");
            click(view, QStringLiteral("settingsImport_filament"));
            test::waitFor([&] { return popups.saw(QStringLiteral("Import results")); }, 5000);
            seen.steps.push_back("imported: " + rowsOf(page));
            seen.importedBack = popups.saw(QStringLiteral("Import results")) &&
                                app.settings().filaments.hasSetting(Renamed.toStdString());
            answerFile = folder.path() + QStringLiteral("/not-a-pack.mls");
            QFile broken(answerFile);
            broken.open(QIODevice::WriteOnly);
            broken.write("this is no settings pack");
            broken.close();
            click(view, QStringLiteral("settingsImport_filament"));
            seen.refusedShown = test::waitFor([&] { return popups.refusedShot; }, 5000);
            if (seen.refusedShown)
                seen.refusedMessage = popups.messages[static_cast<std::size_t>(
                    std::find(popups.titles.begin(), popups.titles.end(), QStringLiteral("Import Error")) -
                    popups.titles.begin())];
            answerFile.clear();
            settle(500);

            // Closing the dialog writes the archive.
            const std::string archive = AppFileUtils::appDataPath() + "/settings/mlpro.mls";
            std::remove(archive.c_str());
            click(view, QStringLiteral("settingsDialogClose"));
            test::waitFor([&] { return !windowtest::itemVisible(view, QStringLiteral("settingsDialog")); }, 15000);
            seen.archiveWritten =
                test::waitFor([&] { return QFileInfo::exists(QString::fromStdString(archive)); }, 5000);

            // A priority warning naming the filament opens the dialog on its page with it selected.
            page.setSelectedItem(app.settings().filaments.settingNames().front());
            OverridePriorityWarning warning;
            warning.setSettingType(AppSettingType::Filament);
            if (app.settings().filaments.hasSetting(Renamed.toStdString()))
                warning.setInstanceId(app.settings().filaments.getSettingByName(Renamed.toStdString()).instanceId());
            app.overridesListModel()->openSettingsDialog(QVariant::fromValue<QObject*>(&warning));
            settle(300);
            seen.warningOpensFilament = app.settingsDialog().showDialog() &&
                                        app.settingsDialog().startPageIndex() == 3 &&
                                        page.editedSettingName() == Renamed.toStdString();
            click(view, QStringLiteral("settingsDialogClose"));
            settle(300);
            app.onCloseClicked();
        });
    });
    setFileDialogHandler(nullptr);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(seen.tabsShown, std::vector<bool>(7, true));
    const nlohmann::json entry = dictionaryEntry("standByTemperature");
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
    const int second = windowtest::runWithArguments({}, [&](TarnApplication& app) {
        QTimer::singleShot(0, &app, [&] {
            popups.attach(app);
            again.renamedKept = app.settings().filaments.hasSetting(Renamed.toStdString());
            if (again.renamedKept)
                again.standBy = app.settings().filaments.getSettingByName(Renamed.toStdString()).standByTemperature;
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
