// The texts a person reads in the window: the finish time of the G-code statistics, the speed
// legend, the G-code text's current line, the answer of "Check For Updates" without an update service, the order of the profile
// lists and the tooltips of the view's two icons.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <QColor>
#include <QImage>
#include <QQuickItem>
#include <QRegularExpression>
#include <QTest>

#include "app/AppTestSupport.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "app/ProgramWindowFixture.h"
#include "app/SceneWindowSupport.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "app/WindowCover.h"
#include "app/WindowTestSupport.h"
#include "render/support/GLTestContext.h"
#include "tarnAppCore/propertyItems/ChoicesPropertyItem.h"
#include "tarnAppCore/propertyItems/EnumListModel.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/tasks/AsyncTaskManager.h"

namespace tarn::app::windowtexts {
namespace {

using test::windowtest::waitUntil;

class ProgramWindowTexts : public test::ProgramWindowTest {
protected:
    // The visible items of that name, in the window's order, and their texts.
    std::vector<QQuickItem*> items(const QString& name)
    {
        std::vector<QQuickItem*> found;
        collect(view().contentItem(), name, found);
        return found;
    }
    QStringList texts(const QString& name)
    {
        QStringList found;
        for (QQuickItem* item : items(name))
            found.push_back(item->property("text").toString());
        return found;
    }

    bool showImportedGCode()
    {
        app().importGCodeAsync(TARN_TEST_DATA_DIR "/gcode/cura.gcode", false);
        return waitUntil([&] { return app().activePage() == PageType::GCode && app().asyncTaskManager().taskCount() == 0; },
                         60000);
    }

private:
    static void collect(QQuickItem* item, const QString& name, std::vector<QQuickItem*>& found)
    {
        if (item == nullptr || !item->isVisible())
            return;
        if (item->objectName() == name)
            found.push_back(item);
        for (QQuickItem* child : item->childItems())
            collect(child, name, found);
    }
};

// The finish time reads on the 12-hour clock; the speed legend's neighbouring rows never repeat.
TEST_F(ProgramWindowTexts, TheGCodePageReadsRight)
{
    ASSERT_TRUE(showImportedGCode());
    test::windowtest::waitFrames(scene());
    // The labels and the values of the total block come as texts of a line per row.
    const QStringList stats = texts(QStringLiteral("gcodeStatsItem"));
    const QRegularExpression clock(QStringLiteral("^(1[0-2]|[1-9]):[0-5][0-9] (am|pm)$"));
    bool finishLabel = false;
    bool finishShown = false;
    for (const QString& text : stats) {
        for (const QString& line : text.split(QLatin1Char('\n'))) {
            finishLabel = finishLabel || line == QLatin1String("Finish");
            finishShown = finishShown || clock.match(line).hasMatch();
        }
    }
    ASSERT_TRUE(finishLabel) << stats.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(finishShown) << stats.join(QLatin1Char('|')).toStdString();

    windowtest::clickItem(view(), QStringLiteral("GCodeColorsSpeed"));
    ASSERT_TRUE(waitUntil([&] { return items(QStringLiteral("gcodeLegendRow")).size() > 2; }, 10000));
    QStringList legend;
    for (QQuickItem* row : items(QStringLiteral("gcodeLegendRow")))
        for (QQuickItem* child : row->childItems())
            legend.push_back(child->property("text").toString());
    test::windowtest::saveScreenshot(scene(), "window2", "gcode-speed-legend");
    ASSERT_GE(legend.size(), 2);
    for (int i = 1; i < legend.size(); ++i)
        EXPECT_NE(legend[i], legend[i - 1]) << legend.join(QStringLiteral(", ")).toStdString();
    windowtest::clickItem(view(), QStringLiteral("GCodeColorsSegmentType"));
}

// The relative luminance of a colour (sRGB, as the contrast of texts is measured).
double luminance(const QColor& colour)
{
    const auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The G-code text's current line reads on its highlight bar with a contrast of at least 4.5:1: as
// the colours are given (the bar opaque, so that no view behind it changes it) and as drawn.
TEST_F(ProgramWindowTexts, TheCurrentGCodeLineReadsOnItsBar)
{
    ASSERT_TRUE(showImportedGCode());
    ASSERT_TRUE(waitUntil([&] { return windowtest::itemVisible(view(), QStringLiteral("gcodeTextHighlight")); }));
    test::windowtest::waitFrames(scene(), 3);
    QQuickItem* bar = items(QStringLiteral("gcodeTextHighlight")).front();
    QQuickItem* body = items(QStringLiteral("gcodeTextBody")).front();
    const QColor barColour = bar->property("color").value<QColor>();
    const QRegularExpression current(QStringLiteral("<font color='(#[0-9a-fA-F]{6})'>"));
    const QRegularExpressionMatch found = current.match(body->property("text").toString());
    ASSERT_TRUE(found.hasMatch()) << "the current line has its colour";
    const QColor lineColour(found.captured(1));
    EXPECT_EQ(barColour.alpha(), 255) << "the bar is opaque";
    EXPECT_GE(contrast(lineColour, barColour), 4.5) << lineColour.name().toStdString() << " on "
                                                     << barColour.name().toStdString();
    // As drawn: the bar's pixels at its right end (where no text reaches) are its colour, read once
    // nothing else stands over them.
    const QRect drawn = test::itemRect(view(), "gcodeTextHighlight");
    const QPoint end(drawn.right() - 2, drawn.center().y());
    ASSERT_EQ(windowtest::waitUntilUncovered(view(), QStringLiteral("gcodeTextHighlight"), {end},
                                             QStringLiteral("gcodeTextPanel"))
                  .toStdString(),
              "")
        << "over the bar's end";
    const QImage picture = scene().grab();
    test::saveScreenshot(picture.copy(test::itemRect(view(), "gcodeTextPanel")), "window2/gcode-text-current-line.png");
    const QColor seen = picture.pixelColor(end);
    EXPECT_LE(std::abs(seen.red() - barColour.red()) + std::abs(seen.green() - barColour.green())
                  + std::abs(seen.blue() - barColour.blue()),
              6)
        << seen.name().toStdString();
    EXPECT_GE(contrast(lineColour, seen), 4.5);
}

// "Check For Updates" in an installation without an update service says so.
TEST_F(ProgramWindowTexts, CheckForUpdatesWithoutAServiceSaysSo)
{
    ASSERT_TRUE(app().updateServiceAddress().empty());
    windowtest::clickItem(view(), QStringLiteral("appMenu.appMenuButton"));
    ASSERT_TRUE(test::windowtest::clickWhenSettled(scene(), QStringLiteral("aboutMenu.checkForUpdates")));
    ASSERT_TRUE(waitUntil([&] { return windowtest::itemVisible(view(), QStringLiteral("updateAvailableVersion")); }));
    const auto shown = [&] {
        const QStringList found = texts(QStringLiteral("updateAvailableVersion"));
        return found.isEmpty() ? QString() : found.front();
    };
    EXPECT_TRUE(waitUntil([&] { return shown().contains(QStringLiteral("No update service is set up")); }, 10000))
        << shown().toStdString();
    EXPECT_FALSE(shown().contains(QStringLiteral("try again"))) << shown().toStdString();
    test::windowtest::saveScreenshot(scene(), "window2", "check-for-updates");
    windowtest::clickItem(view(), QStringLiteral("updatePopup.ok"));
    EXPECT_TRUE(waitUntil([&] { return !windowtest::itemVisible(view(), QStringLiteral("updatePopup")); }, 5000));
}

// Numbered profiles are listed by their number: "(2)" before "(10)".
TEST_F(ProgramWindowTexts, ProfileListsReadInNaturalOrder)
{
    ASSERT_TRUE(showPage(PageType::Prepare));
    AppSettings& settings = app().settings();
    const std::string base = settings.actSetting(AppSettingType::Filament);
    std::vector<std::string> added;
    for (const char* number : {"10", "2"})
        added.push_back(settings.addSetting(AppSettingType::Filament, settings.filaments.getActSetting(),
                                            settings.filaments, base + " (" + number + ")",
                                            SettingImportOptions::Replace, true));
    struct Remove {
        AppSettings& settings;
        const std::vector<std::string>& names;
        ~Remove()
        {
            for (const std::string& name : names)
                settings.deleteSetting(AppSettingType::Filament, name);
        }
    } remove{settings, added};
    test::windowtest::waitFrames(scene());
    QQuickItem* row = view().findQmlItem(QStringLiteral("configuratorFilamentRow"), nullptr);
    ASSERT_NE(row, nullptr);
    auto* filaments = qobject_cast<ChoicesPropertyItem*>(row->property("propertyItem").value<QObject*>());
    ASSERT_NE(filaments, nullptr);
    QStringList order;
    for (int k = 0; k < filaments->enumListModel()->rowCount(); ++k)
        order.push_back(filaments->enumListModel()->itemByIndex(k)->viewName);
    const QString two = QString::fromStdString(base + " (2)");
    const QString ten = QString::fromStdString(base + " (10)");
    ASSERT_TRUE(order.contains(two) && order.contains(ten)) << order.join(QLatin1Char('|')).toStdString();
    EXPECT_LT(order.indexOf(QString::fromStdString(base)), order.indexOf(two));
    EXPECT_LT(order.indexOf(two), order.indexOf(ten)) << order.join(QLatin1Char('|')).toStdString();
    const QString combo = QStringLiteral("comboBox_") + filaments->name();
    windowtest::clickItem(view(), combo);
    ASSERT_TRUE(waitUntil([&] { return windowtest::itemVisible(view(), combo + QStringLiteral(".entry0")); }, 5000));
    test::windowtest::saveScreenshot(scene(), "window2", "filament-list-order");
    QTest::keyClick(&view(), Qt::Key_Escape);
}

// The projection and view settings icons at the top right of the 3D view explain themselves.
TEST_F(ProgramWindowTexts, TheViewIconsHaveTooltips)
{
    for (const char* name : {"projectionButton", "viewSettingsButton"}) {
        SCOPED_TRACE(name);
        const QString button = QString::fromLatin1(name);
        QTest::mouseMove(&view(), windowtest::centreOf(view(), button));
        const QString tooltip = button + QStringLiteral(".tooltip");
        EXPECT_TRUE(waitUntil([&] { return windowtest::itemVisible(view(), tooltip); }, 5000));
        const QStringList shown = texts(tooltip);
        EXPECT_FALSE(shown.isEmpty() || shown.front().isEmpty());
        const QRect tip = windowtest::itemRect(view(), tooltip);
        EXPECT_TRUE(QRect(0, 0, view().width(), view().height()).contains(tip)) << "the tooltip lies within the window";
        test::windowtest::saveScreenshot(scene(), "window2", std::string("tooltip-") + name);
        QTest::mouseMove(&view(), QPoint(view().width() / 3, view().height() / 2));
        EXPECT_TRUE(waitUntil([&] { return !windowtest::itemVisible(view(), tooltip); }, 5000));
    }
}

} // namespace
} // namespace tarn::app::windowtexts
