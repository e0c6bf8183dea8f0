// The lit tab of a strategy strip and what shows under it agree: in the settings dialog a strategy
// picked from the strip's ⋮ popup (which no summary covers) stays lit in view after Duplicate
// rebuilds the strip, and a new project lights the tab of the strategy the Prepare panel shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <QQmlContext>
#include <QQuickItem>
#include <QTest>

#include "app/AppTestSupport.h"
#include "app/DialogWindowSupport.h"
#include "app/ProgramWindowFixture.h"
#include "app/SceneWindowSupport.h"
#include "app/WindowTestSupport.h"
#include "render/support/GLTestContext.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/SequenceIdHandler.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settingsPages/SettingsPageModel.h"

namespace tarn::app::strategystrip {
namespace {

using test::windowtest::visibleItem;

// The strategies added so that the dialog's strip cannot show every tab.
const char* const Copies[] = {"Default wide copy one", "Default wide copy two", "Default wide copy three"};

class ProgramStrategyStrip : public test::ProgramWindowTest {
protected:
    // The name of the lit tab that shows in the strip below the item of that name ("none": no tab
    // shows lit), and the strip model's chosen tab.
    QString litShownTab(const QString& within)
    {
        QQuickItem* below = visibleItem(view().contentItem(), within);
        if (below == nullptr)
            return QStringLiteral("no strip");
        QString lit = QStringLiteral("none");
        forEachItem(below, [&](QQuickItem& item) {
            const QString name = item.objectName();
            if (name.startsWith(QStringLiteral("strategyComboTab.")) && name.indexOf(QLatin1Char('.'), 17) < 0
                && item.isVisible() && item.property("fits").toBool() && item.property("isSelected").toBool())
                lit = name.mid(17);
        });
        return lit;
    }
    static void forEachItem(QQuickItem* item, const std::function<void(QQuickItem&)>& each)
    {
        each(*item);
        for (QQuickItem* child : item->childItems())
            forEachItem(child, each);
    }
    // Chooses the strategy's tab of the strip below the item of that name as a person does: a click
    // on the tab where it shows, else on its entry in the ⋮ popup.
    void chooseTab(const QString& within, const QString& strategy)
    {
        QQuickItem* below = visibleItem(view().contentItem(), within);
        QQuickItem* tab = below != nullptr ? visibleItem(below, QStringLiteral("strategyComboTab.") + strategy) : nullptr;
        if (tab != nullptr && tab->property("fits").toBool()) {
            test::windowtest::clickOn(view(), tab);
            return;
        }
        test::windowtest::clickShown(view(), QStringLiteral("comboTabMoreButton"), within);
        test::windowtest::clickShown(view(), QStringLiteral("strategyComboTabPopup.") + strategy);
    }
    // The items that draw, in the order the window draws them (a child after its parent unless
    // its z is below 0, siblings by their z).
    static void inDrawingOrder(QQuickItem& item, std::vector<QQuickItem*>& drawn)
    {
        if (!item.isVisible() || item.opacity() == 0.0)
            return;
        QList<QQuickItem*> children = item.childItems();
        std::stable_sort(children.begin(), children.end(), [](QQuickItem* a, QQuickItem* b) { return a->z() < b->z(); });
        for (QQuickItem* child : children)
            if (child->z() < 0.0)
                inDrawingOrder(*child, drawn);
        if (item.flags().testFlag(QQuickItem::ItemHasContents))
            drawn.push_back(&item);
        for (QQuickItem* child : children)
            if (child->z() >= 0.0)
                inDrawingOrder(*child, drawn);
    }
    // What shows at the item's centre, drawn over it ("" when it is the item or inside it).
    static std::string drawnOver(QQuickItem& root, QQuickItem& item)
    {
        const QPointF point = item.mapToScene(QPointF(item.width() / 2, item.height() / 2));
        std::vector<QQuickItem*> drawn;
        inDrawingOrder(root, drawn);
        for (auto at = drawn.rbegin(); at != drawn.rend(); ++at) {
            if (!(*at)->contains((*at)->mapFromScene(point)))
                continue;
            for (QQuickItem* up = *at; up != nullptr; up = up->parentItem())
                if (up == &item)
                    return "";
            QString path;
            for (QQuickItem* up = *at; up != nullptr && path.size() < 300; up = up->parentItem())
                path += (up->objectName().isEmpty() ? QString::fromLatin1(up->metaObject()->className()) : up->objectName())
                    + QStringLiteral(" < ");
            return path.toStdString();
        }
        return "nothing";
    }
    QString panelTitle()
    {
        QQuickItem* title = visibleItem(view().contentItem(), QStringLiteral("strategyPanelTitle"));
        return title != nullptr ? title->property("text").toString() : QStringLiteral("none");
    }
};

TEST_F(ProgramStrategyStrip, TheLitTabIsTheOneWhoseContentShows)
{
    struct {
        bool summaryOverThePage = false;
        bool summaryOverThePopup = true;
        std::string drawnOverEntry = "not looked at";
        QString picked;
        QString litAfterPick;
        QString chosenAfterDuplicate;
        QString litAfterDuplicate;
        QString titleBeforeNew;
        QString litBeforeNew;
        QString titleAfterNew;
        QString litAfterNew;
        std::string currentAfterNew;
    } seen;
    runSteps([&](TarnApplication& app) {
        test::KeptStrategySettings kept(app);
        test::windowtest::PopupAnswers popups(app, test::windowtest::PopupAnswers::firstButtonButNoToSaving);
        ApplicationView& view = *app.view();
        resizeWindow(1280, 900);
        AppSettings& settings = app.settings();
        SequenceIdHandler& registry = services().sequenceIdHandler();
        windowtest::registerFactoryStrategies(app);
        for (const char* copy : Copies)
            registry.duplicateStrategy("Default", copy, false);
        const std::string active = settings.actSetting(AppSettingType::Slicer);

        // The dialog's strip: the last strategy picked from the popup of those that do not fit.
        app.onOpenSettings();
        test::windowtest::waitForShown(view, QStringLiteral("settingsDialog"));
        test::windowtest::clickShown(view, QStringLiteral("settingsTab1"));
        const QString strip = QStringLiteral("settingsStrategyStrip");
        // The pointer rests over the page, as a person's does on the way to the ⋮: the strategy's
        // summary shows beside the rows, over the box's right edge where the window has no room.
        QQuickItem* pages = test::windowtest::waitForShown(view, QStringLiteral("settingsPages"));
        ASSERT_NE(pages, nullptr);
        QTest::mouseMove(&view, pages->mapToScene(QPointF(pages->width() / 2, pages->height() / 2)).toPoint());
        seen.summaryOverThePage =
            test::waitFor([&] { return windowtest::itemVisible(view, QStringLiteral("settingsSlicerStatsPanel")); }, 5000);
        // Then onto the ⋮ and a click, as a hand goes.
        QQuickItem* more = visibleItem(visibleItem(view.contentItem(), strip), QStringLiteral("comboTabMoreButton"));
        ASSERT_NE(more, nullptr) << "no ⋮ while tabs do not fit";
        QTest::mouseMove(&view, more->mapToScene(QPointF(more->width() / 2, more->height() / 2)).toPoint());
        test::windowtest::waitFrames(scene(), 2);
        test::windowtest::clickShown(view, QStringLiteral("comboTabMoreButton"), strip);
        test::windowtest::waitFrames(scene(), 3);
        test::saveScreenshot(view.grabWindow(), "strategy-strip/more-popup.png");
        seen.summaryOverThePopup = windowtest::itemVisible(view, QStringLiteral("settingsSlicerStatsPanel"));
        QQuickItem* entry = nullptr;
        for (const char* copy : Copies)
            if (QQuickItem* shown = visibleItem(view.contentItem(), QStringLiteral("strategyComboTabPopup.") + QLatin1String(copy)))
                entry = shown, seen.picked = QLatin1String(copy);
        ASSERT_NE(entry, nullptr) << "every tab fits the dialog's strip";
        seen.drawnOverEntry = drawnOver(*view.contentItem(), *entry);
        test::windowtest::clickOn(view, entry);
        test::windowtest::waitFrames(scene(), 3);
        seen.litAfterPick = litShownTab(strip);

        // Duplicate: the copy of the setting is active and the strip is made anew.
        test::windowtest::clickShown(view, QStringLiteral("settingsDuplicate_slicer"));
        test::waitFor([&] { return settings.actSetting(AppSettingType::Slicer) != active; }, 5000);
        const std::string copy = settings.actSetting(AppSettingType::Slicer);
        test::windowtest::waitFrames(scene(), 3);
        test::waitFor([&] { return litShownTab(strip) != QStringLiteral("none"); }, 3000);
        seen.litAfterDuplicate = litShownTab(strip);
        if (SettingsPageModel* page = app.settingsPage(AppSettingType::Slicer))
            if (QObject* tabs = page->property("strategiesComboTabModel").value<QObject*>())
                seen.chosenAfterDuplicate = tabs->property("selectedTabName").toString();
        test::saveScreenshot(view.grabWindow(), "strategy-strip/after-duplicate.png");
        test::windowtest::clickShown(view, QStringLiteral("settingsDialogClose"));
        test::waitFor([&] { return !windowtest::itemVisible(view, QStringLiteral("settingsDialog")); }, 5000);

        // The Prepare panel with the Draft strategy current, then a new project.
        ASSERT_TRUE(showPage(PageType::Prepare));
        chooseTab(QStringLiteral("strategyPanel"), QStringLiteral("Draft"));
        test::windowtest::waitFrames(scene(), 3);
        seen.titleBeforeNew = panelTitle();
        seen.litBeforeNew = litShownTab(QStringLiteral("strategyPanel"));
        app.onNewProject();
        test::waitFor([&] { return windowtest::isIdle(app); }, 10000);
        ASSERT_TRUE(showPage(PageType::Prepare));
        test::windowtest::waitFrames(scene(), 3);
        seen.titleAfterNew = panelTitle();
        seen.litAfterNew = litShownTab(QStringLiteral("strategyPanel"));
        seen.currentAfterNew = registry.currentStrategy();
        test::saveScreenshot(view.grabWindow(), "strategy-strip/after-new-project.png");

        settings.setActSetting(AppSettingType::Slicer, active, true);
        settings.deleteSetting(AppSettingType::Slicer, copy);
    });
    EXPECT_TRUE(seen.summaryOverThePage) << "no summary beside the rows under the pointer";
    EXPECT_FALSE(seen.summaryOverThePopup) << "the summary stays over the popup of the tabs that do not fit";
    EXPECT_EQ(seen.drawnOverEntry, "") << "drawn over the popup's entry";
    EXPECT_EQ(seen.litAfterPick.toStdString(), seen.picked.toStdString());
    EXPECT_EQ(seen.chosenAfterDuplicate.toStdString(), seen.picked.toStdString())
        << "the strip of the copy chose another tab";
    EXPECT_EQ(seen.litAfterDuplicate.toStdString(), seen.chosenAfterDuplicate.toStdString())
        << "the chosen tab, whose rows show, is not lit in view after Duplicate";
    EXPECT_EQ(seen.titleBeforeNew.toStdString(), "Draft");
    EXPECT_EQ(seen.litBeforeNew.toStdString(), "Draft");
    EXPECT_EQ(seen.litAfterNew.toStdString(), seen.titleAfterNew.toStdString())
        << "after New project the lit tab and the panel disagree";
    EXPECT_EQ(seen.currentAfterNew, seen.titleAfterNew.toStdString());
}

// The ⋮ at a strip's end shows only while some tab is not in view, and then lists those tabs; with
// every tab in view there is nothing for it to list, and it does not show (in the Prepare panel and
// in the settings dialog).
TEST_F(ProgramStrategyStrip, TheMoreButtonShowsOnlyWhileATabIsOutOfView)
{
    struct Strip {
        bool moreShownAllInView = true;
        bool moreShownWithHidden = false;
        QString popupEntry;
    };
    Strip prepare, dialog;
    runSteps([&](TarnApplication& app) {
        test::KeptStrategySettings kept(app);
        ApplicationView& view = *app.view();
        resizeWindow(1280, 900);
        windowtest::registerFactoryStrategies(app);
        SequenceIdHandler& registry = services().sequenceIdHandler();
        // Whether the ⋮ of the strip below the named item shows; a click on it and the first entry of
        // the popup that opens.
        const auto moreShown = [&](const QString& within) {
            QQuickItem* below = visibleItem(view.contentItem(), within);
            return below != nullptr && visibleItem(below, QStringLiteral("comboTabMoreButton")) != nullptr;
        };
        // A click on the ⋮ and on the first strategy its popup lists (which closes it); that
        // strategy, "none" when it listed none.
        const auto firstEntry = [&](const QString& within) {
            test::windowtest::clickShown(view, QStringLiteral("comboTabMoreButton"), within);
            for (const char* copy : Copies)
                if (QQuickItem* entry
                    = visibleItem(view.contentItem(), QStringLiteral("strategyComboTabPopup.") + QLatin1String(copy))) {
                    test::windowtest::clickOn(view, entry);
                    return QString::fromLatin1(copy);
                }
            return QStringLiteral("none");
        };
        const QString panel = QStringLiteral("strategyPanel");
        const QString settings = QStringLiteral("settingsStrategyStrip");
        const auto openDialog = [&] {
            app.onOpenSettings();
            test::windowtest::waitForShown(view, QStringLiteral("settingsDialog"));
            test::windowtest::clickShown(view, QStringLiteral("settingsTab1"));
            test::windowtest::waitForShown(view, settings);
        };
        const auto closeDialog = [&] {
            test::windowtest::clickShown(view, QStringLiteral("settingsDialogClose"));
            test::waitFor([&] { return !windowtest::itemVisible(view, QStringLiteral("settingsDialog")); }, 5000);
        };

        ASSERT_TRUE(showPage(PageType::Prepare));
        test::windowtest::waitForShown(view, QStringLiteral("strategyComboTab.Default"), panel);
        test::windowtest::waitFrames(scene(), 3);
        prepare.moreShownAllInView = moreShown(panel);
        test::saveScreenshot(view.grabWindow(), "strategy-strip/prepare-every-tab-in-view.png");
        openDialog();
        dialog.moreShownAllInView = moreShown(settings);
        test::saveScreenshot(view.grabWindow(), "strategy-strip/dialog-every-tab-in-view.png");
        closeDialog();

        for (const char* copy : Copies)
            registry.duplicateStrategy("Default", copy, false);
        ASSERT_TRUE(showPage(PageType::Prepare));
        test::windowtest::waitFrames(scene(), 3);
        prepare.moreShownWithHidden = test::waitFor([&] { return moreShown(panel); }, 5000);
        if (prepare.moreShownWithHidden)
            prepare.popupEntry = firstEntry(panel);
        test::saveScreenshot(view.grabWindow(), "strategy-strip/prepare-tabs-out-of-view.png");
        openDialog();
        dialog.moreShownWithHidden = test::waitFor([&] { return moreShown(settings); }, 5000);
        if (dialog.moreShownWithHidden)
            dialog.popupEntry = firstEntry(settings);
        test::saveScreenshot(view.grabWindow(), "strategy-strip/dialog-tabs-out-of-view.png");
        closeDialog();
    });
    EXPECT_FALSE(prepare.moreShownAllInView) << "the Prepare panel's strip shows a ⋮ with nothing to list";
    EXPECT_FALSE(dialog.moreShownAllInView) << "the dialog's strip shows a ⋮ with nothing to list";
    EXPECT_TRUE(prepare.moreShownWithHidden) << "the Prepare panel's strip hides the ⋮ of its tabs out of view";
    EXPECT_TRUE(dialog.moreShownWithHidden) << "the dialog's strip hides the ⋮ of its tabs out of view";
    EXPECT_NE(prepare.popupEntry.toStdString(), "none") << "the Prepare panel's ⋮ listed no tab out of view";
    EXPECT_NE(dialog.popupEntry.toStdString(), "none") << "the dialog's ⋮ listed no tab out of view";
}

} // namespace
} // namespace tarn::app::strategystrip
