// A model whose strategy the active strategy setting lacks prints nothing nobody chose: a box on an
// expert strategy of the person's copy "Mine" of the settings, then the factory setting made active
// by a click in the settings dialog's list (which marks the active setting). The Prepare panel
// names the box's strategy and says it is not sliced, with no tab of the strip lit; SLICE names the
// box and makes no G-code; a tab of the strip chosen for it, the next slice prints.
#include <gtest/gtest.h>

#include <string>

#include <QQmlContext>
#include <QQuickItem>
#include <QTemporaryDir>

#include "app/AppTestSupport.h"
#include "app/DialogWindowSupport.h"
#include "app/ProgramWindowFixture.h"
#include "app/SceneWindowSupport.h"
#include "app/WindowTestSupport.h"
#include "render/support/GLTestContext.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/project/SequenceIdHandler.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/tasks/MessagePopupParams.h"

namespace tarn::app::strategymissing {
namespace {

using test::windowtest::visibleItem;

const std::string Converted = "Easy converted";

class ProgramStrategyMissing : public test::ProgramWindowTest {
protected:
    // The text of the shown item of that name, with "none" when it does not show.
    QString shownText(const QString& name)
    {
        QQuickItem* item = visibleItem(view().contentItem(), name);
        return item != nullptr ? item->property("text").toString() : QStringLiteral("none");
    }
};

TEST_F(ProgramStrategyMissing, AModelOnAStrategyTheActiveSettingLacksIsNamedAndPrintsNothing)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString box = folder.filePath(QStringLiteral("box.stl"));
    test::writeBoxStl(box.toStdString(), 0, 0, 0, 12, 12, 4);
    struct {
        std::string factory;
        std::string copy;
        bool activeMarkOnFactory = false;
        bool activeMarkOnCopy = true;
        QString title;
        QString note;
        QString litTab = QStringLiteral("not read");
        int warnings = -1;
        QString warning;
        std::string gcodeRefused = "not read";
        QString noteAfterChoice;
        std::string chosenStrategy;
        int warningsAfterChoice = -1;
        bool printedAfterChoice = false;
    } seen;
    runSteps([&](TarnApplication& app) {
        test::KeptStrategySettings kept(app);
        test::windowtest::PopupAnswers popups(app, test::windowtest::PopupAnswers::firstButtonButNoToSaving);
        ApplicationView& view = *app.view();
        resizeWindow(1280, 900);
        AppSettings& settings = app.settings();
        SequenceIdHandler& registry = services().sequenceIdHandler();

        // The person's copy of the settings, active, with an easy strategy converted to an expert one.
        seen.factory = settings.actSetting(AppSettingType::Slicer);
        seen.copy = settings.duplicate(AppSettingType::Slicer, seen.factory);
        ASSERT_FALSE(seen.copy.empty());
        settings.setActSetting(AppSettingType::Slicer, seen.copy, true);
        registry.duplicateStrategy("Easy", Converted, true);
        ASSERT_NE(registry.strategyByName(Converted), nullptr);
        ASSERT_TRUE(importFiles({box}));
        ProjectObjectSet objects;
        services().designProject().for_each_child([&objects](ProjectObject* object) { objects.insert(object); });
        services().prepareProject().for_each([&objects](ProjectObject* object) {
            if (object->objectType() == ProjectObjectType::Reference)
                objects.insert(object);
        });
        registry.setCurrentStrategyAndApply(Converted, objects);

        // The factory setting made active by a click in the dialog's list, which marks it.
        app.onOpenSettings();
        test::windowtest::waitForShown(view, QStringLiteral("settingsDialog"));
        test::windowtest::clickShown(view, QStringLiteral("settingsTab1"));
        test::windowtest::clickShown(view, QStringLiteral("settingRow_slicer_") + QString::fromStdString(seen.factory));
        test::waitFor([&] { return settings.actSetting(AppSettingType::Slicer) == seen.factory; }, 5000);
        test::windowtest::waitFrames(scene());
        const QString mark = QStringLiteral("settingActiveMark_slicer_");
        seen.activeMarkOnFactory = visibleItem(view.contentItem(), mark + QString::fromStdString(seen.factory)) != nullptr;
        seen.activeMarkOnCopy = visibleItem(view.contentItem(), mark + QString::fromStdString(seen.copy)) != nullptr;
        test::saveScreenshot(view.grabWindow(), "strategy-missing/active-setting-marked.png");
        test::windowtest::clickShown(view, QStringLiteral("settingsDialogClose"));
        test::waitFor([&] { return !windowtest::itemVisible(view, QStringLiteral("settingsDialog")); }, 5000);

        // The box chosen on the Prepare page: the panel says what it prints with.
        ASSERT_TRUE(showPage(PageType::Prepare));
        ProjectObject* reference = nullptr;
        services().prepareProject().for_each([&reference](ProjectObject* object) {
            if (reference == nullptr && object->objectType() == ProjectObjectType::Reference)
                reference = object;
        });
        ASSERT_NE(reference, nullptr);
        reference->setSelected(true);
        test::windowtest::waitForShown(view, QStringLiteral("strategyMissingNote"), QStringLiteral("strategyPanel"));
        test::windowtest::waitFrames(scene());
        seen.title = shownText(QStringLiteral("strategyPanelTitle"));
        seen.note = shownText(QStringLiteral("strategyMissingNote"));
        if (QObject* strip = view.rootContext()->contextProperty(QStringLiteral("slicerComboTabModel")).value<QObject*>())
            seen.litTab = strip->property("selectedTabName").toString();
        test::saveScreenshot(view.grabWindow(), "strategy-missing/panel-names-the-strategy.png");

        // SLICE names the box and slices no G-code for its tray.
        const int before = popups.count(QStringLiteral("WARNING!"));
        windowtest::sliceFromPreparePage(app, view);
        seen.warnings = popups.count(QStringLiteral("WARNING!")) - before;
        seen.warning = popups.messageOf(QStringLiteral("WARNING!"));
        seen.gcodeRefused = windowtest::activeGCodeText(app);

        // A strategy of the setting chosen in the strip for the box: the note goes, the slice prints.
        ASSERT_TRUE(showPage(PageType::Prepare));
        reference->setSelected(true);
        test::windowtest::clickShown(view, QStringLiteral("strategyComboTab.Easy"), QStringLiteral("strategyPanel"));
        test::windowtest::waitFrames(scene());
        seen.noteAfterChoice = shownText(QStringLiteral("strategyMissingNote"));
        seen.chosenStrategy = reference->strategy();
        const int beforeChoice = popups.count(QStringLiteral("WARNING!"));
        seen.printedAfterChoice = windowtest::sliceFromPreparePage(app, view) && !windowtest::activeGCodeText(app).empty();
        seen.warningsAfterChoice = popups.count(QStringLiteral("WARNING!")) - beforeChoice;
        ASSERT_TRUE(showPage(PageType::Prepare));
        settings.deleteSetting(AppSettingType::Slicer, seen.copy);
    });
    EXPECT_TRUE(seen.activeMarkOnFactory) << "the dialog's list marks the active setting";
    EXPECT_FALSE(seen.activeMarkOnCopy) << "a setting that is not active is marked active";
    EXPECT_EQ(seen.title.toStdString(), Converted) << "the panel's heading";
    EXPECT_TRUE(seen.note.contains(QString::fromStdString(Converted)) && seen.note.contains(QString::fromStdString(seen.factory))
                && seen.note.contains(QStringLiteral("not sliced")))
        << seen.note.toStdString();
    EXPECT_TRUE(seen.litTab.isEmpty()) << "a tab is lit for a strategy the setting lacks: " << seen.litTab.toStdString();
    EXPECT_EQ(seen.warnings, 1) << "SLICE named nothing";
    EXPECT_TRUE(seen.warning.contains(QStringLiteral("box")) && seen.warning.contains(QString::fromStdString(Converted)))
        << seen.warning.toStdString();
    EXPECT_TRUE(seen.gcodeRefused.empty()) << "the tray printed values nobody chose: a G-code of "
                                           << seen.gcodeRefused.size() << " characters";
    EXPECT_EQ(seen.noteAfterChoice.toStdString(), "none");
    EXPECT_EQ(seen.chosenStrategy, "Easy");
    EXPECT_TRUE(seen.printedAfterChoice);
    EXPECT_EQ(seen.warningsAfterChoice, 0);
}

} // namespace
} // namespace tarn::app::strategymissing
