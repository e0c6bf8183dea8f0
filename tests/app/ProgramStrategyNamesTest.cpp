// The names of the strategy setting as a person reads them: the factory strategy's override rows on
// the slicer settings page, which lists the rows of the strategy of its chosen tab, and the name of a
// renamed strategy setting in the Prepare page's selector.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <QQuickItem>
#include <QRegularExpression>
#include <QTest>

#include "app/DialogWindowSupport.h"
#include "app/KeptSettings.h"
#include "app/ProgramWindowFixture.h"
#include "app/WindowTestSupport.h"
#include "support/MemberNames.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "tarnAppCore/overridesEditor/OverridesListModel.h"
#include "tarnAppCore/propertyItems/CategoryPropertyItem.h"
#include "tarnAppCore/propertyItems/ChoicesPropertyItem.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settingsPages/SettingsPageModel.h"

namespace tarn::app::strategynames {
namespace {

using test::windowtest::clickShown;
using test::windowtest::waitForShown;
using test::windowtest::waitUntil;

const QString Renamed = QStringLiteral("Mine");

// The text of the item of that name at or below the item, shown or not; empty when none.
QString textBelow(QQuickItem* item, const QString& name)
{
    if (item->objectName() == name)
        return item->property("text").toString();
    for (QQuickItem* child : item->childItems()) {
        const QString text = textBelow(child, name);
        if (!text.isEmpty())
            return text;
    }
    return {};
}

// The override rows at or below the item, in their order.
void rowsBelow(QQuickItem* item, std::vector<QQuickItem*>& rows)
{
    if (item->objectName().startsWith(QStringLiteral("overridesCategory_")) &&
        item->property("item").value<QObject*>() != nullptr) {
        rows.push_back(item);
        return;
    }
    for (QQuickItem* child : item->childItems())
        rowsBelow(child, rows);
}

// What in the title does not read as a person's words: a part (between its " & ") that is a
// member name or holds an enumeration's number; empty when none.
std::string unreadablePart(const QString& title)
{
    static const QRegularExpression number(QStringLiteral("^\"?-?\\d+\"?$|\"-?\\d+\""));
    for (const QString& part : title.split(QStringLiteral(" & ")))
        if (test::readsAsMemberName(part.toStdString(), std::string()) || number.match(part).hasMatch() ||
            part.contains(QStringLiteral("Scope")))
            return part.toStdString();
    return {};
}

class ProgramStrategyNames : public test::ProgramWindowTest {};

// Every row of the factory strategy reads in a person's words, on every tab; on the slicer page each
// strategy's tab shows that strategy's rows, no two of which read alike.
TEST_F(ProgramStrategyNames, TheFactoryStrategysRowsReadAsWordsAndNoTwoReadAlikeOnTheSlicerPage)
{
    struct {
        std::string active;
        std::vector<std::pair<std::string, std::string>> unreadable;
        std::vector<std::string> alike;
        int shownRows = 0;
        bool ruleCopyShown = false;
    } seen;
    runSteps([&](TarnApplication& app) {
        seen.active = app.settings().actSetting(AppSettingType::Slicer);
        for (CategoryPropertyItem* row : app.overridesListModel()->container()) {
            const std::string part = unreadablePart(row->viewName());
            if (!part.empty())
                seen.unreadable.emplace_back(row->strategy().toStdString() + ": " + row->viewName().toStdString(), part);
        }

        ApplicationView& view = *app.view();
        resizeWindow(1280, 900);
        // The factory's copy of the perimeter rule's values, which acts after all others.
        for (CategoryPropertyItem* row : app.overridesListModel()->container())
            if (row->viewName().contains(QStringLiteral("Applied last")))
                seen.ruleCopyShown = true;
        app.onOpenSettings();
        ASSERT_NE(waitForShown(view, QStringLiteral("settingsDialog")), nullptr);
        clickShown(view, QStringLiteral("settingsTab1"));
        QQuickItem* page = waitForShown(view, QStringLiteral("settingsPage_slicer"));
        ASSERT_NE(page, nullptr);
        // Each expert strategy's tab shows its own rows, each under a name of its own.
        for (const char* strategy : {"Default", "Draft", "Fine", "Vase"}) {
            if (!clickShown(view, QStringLiteral("strategyComboTab.") + QString::fromLatin1(strategy),
                            QStringLiteral("settingsDialog")))
                continue;
            std::size_t own = 0;
            for (CategoryPropertyItem* row : app.overridesListModel()->container())
                own += row->strategy() == QString::fromLatin1(strategy) ? 1 : 0;
            std::vector<QQuickItem*> rows;
            waitUntil([&] {
                rows.clear();
                rowsBelow(page, rows);
                rows.erase(std::remove_if(rows.begin(), rows.end(), [](QQuickItem* row) { return !row->isVisible(); }),
                           rows.end());
                return rows.size() == own;
            });
            seen.shownRows += static_cast<int>(rows.size());
            std::set<QString> titles;
            for (QQuickItem* row : rows) {
                const QString title = textBelow(row, row->objectName() + QStringLiteral("_name"));
                if (!titles.insert(title).second)
                    seen.alike.push_back(std::string(strategy) + ": " + title.toStdString());
            }
        }
        test::windowtest::saveScreenshot(scene(), "strategyNames", "slicer-page-rows");
        clickShown(view, QStringLiteral("settingsDialogClose"));
        waitUntil([&] { return !windowtest::itemVisible(view, QStringLiteral("settingsDialog")); }, 5000);
    });
    EXPECT_EQ(seen.active, "FDM Default");
    for (const auto& [row, part] : seen.unreadable)
        ADD_FAILURE() << "the row \"" << row << "\" reads \"" << part << "\"";
    EXPECT_GT(seen.shownRows, 20);
    EXPECT_TRUE(seen.ruleCopyShown) << "no row of the rule copies that act after all other overrides";
    EXPECT_TRUE(seen.alike.empty()) << seen.alike.size() << " rows read as an earlier one, the first \""
                                    << (seen.alike.empty() ? std::string() : seen.alike.front()) << "\"";
}

// A strategy setting renamed in the settings dialog shows its new name at once: in the Prepare
// page's selector, in the dialog's list and on its page.
TEST_F(ProgramStrategyNames, ARenamedStrategySettingShowsItsNewNameAtOnce)
{
    struct {
        std::string copy;
        bool renamed = false;
        QString selectorText;
        QString selectorChecked;
        bool listed = false;
        QString pageTitle;
    } seen;
    runSteps([&](TarnApplication& app) {
        // The copy goes again, and the factory strategy is active again, when the steps end.
        test::KeptSettings kept(app.settings());
        ApplicationView& view = *app.view();
        resizeWindow(1280, 900);
        ASSERT_TRUE(showPage(PageType::Prepare));
        SettingsPageModel& page = *app.settingsPage(AppSettingType::Slicer);
        app.onOpenSettings();
        ASSERT_NE(waitForShown(view, QStringLiteral("settingsDialog")), nullptr);
        clickShown(view, QStringLiteral("settingsTab1"));
        ASSERT_TRUE(clickShown(view, QStringLiteral("settingsDuplicate_slicer")));
        seen.copy = page.editedSettingName();
        // The copy chosen in the selector as its list's click chooses it.
        ChoicesPropertyItem& selector = *page.actSettingCombo();
        selector.setCurrentText(seen.copy);
        ASSERT_TRUE(waitUntil([&] { return app.settings().actSetting(AppSettingType::Slicer) == seen.copy; }, 5000));
        ASSERT_TRUE(test::windowtest::typeIntoShown(view, QStringLiteral("editBox_Setting name"), Renamed,
                                                    QStringLiteral("settingsPage_slicer")));
        seen.renamed = app.settings().actSetting(AppSettingType::Slicer) == Renamed.toStdString();
        seen.listed = waitForShown(view, QStringLiteral("settingRow_slicer_") + Renamed) != nullptr;
        if (QQuickItem* title = waitForShown(view, QStringLiteral("settingsEditedName_slicer")))
            seen.pageTitle = title->property("text").toString();
        clickShown(view, QStringLiteral("settingsDialogClose"));
        waitUntil([&] { return !windowtest::itemVisible(view, QStringLiteral("settingsDialog")); }, 5000);

        const QString combo = QStringLiteral("slicerProfileCombo");
        QQuickItem* text = waitForShown(view, combo + QStringLiteral(".text"));
        ASSERT_NE(text, nullptr);
        waitUntil([&] { return text->property("text").toString() == Renamed; }, 5000);
        seen.selectorText = text->property("text").toString();
        test::windowtest::saveScreenshot(scene(), "strategyNames", "renamed-strategy-selector");
        // The list ticks the entry the selector shows.
        ASSERT_TRUE(clickShown(view, combo));
        const int ticked = test::windowtest::visibleItem(view.contentItem(), combo)->property("currentIndex").toInt();
        if (QQuickItem* entry = waitForShown(view, combo + QStringLiteral(".entry%1").arg(ticked)))
            seen.selectorChecked = test::windowtest::visibleTextWith(entry, Renamed);
        test::windowtest::saveScreenshot(scene(), "strategyNames", "renamed-strategy-selector-list");
        QTest::keyClick(&view, Qt::Key_Escape);
        waitUntil([&] { return waitForShown(view, combo + QStringLiteral(".list"), {}, 0) == nullptr; }, 5000);
    });
    EXPECT_FALSE(seen.copy.empty());
    EXPECT_TRUE(seen.renamed) << "the active strategy setting is not " << Renamed.toStdString();
    EXPECT_TRUE(seen.listed) << "the dialog's list shows no " << Renamed.toStdString();
    EXPECT_EQ(seen.pageTitle, Renamed);
    EXPECT_EQ(seen.selectorText.toStdString(), Renamed.toStdString())
        << "the Prepare page's selector still shows " << seen.selectorText.toStdString();
    EXPECT_EQ(seen.selectorChecked, Renamed);
}

} // namespace
} // namespace tarn::app::strategynames
