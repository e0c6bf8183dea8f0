// The strategy summary beside the Prepare panel shows only while the pointer is over the strategy
// panel of the page on screen: it goes when another page shows under a pointer that did not move,
// and it never reaches past the window's foot. A parameter's description there reads as text.
#include <gtest/gtest.h>

#include <QQuickItem>
#include <QTest>

#include "app/ProgramWindowFixture.h"
#include "app/WindowTestSupport.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "tarnAppCore/application/TarnApplication.h"

namespace tarn::app::strategysummary {
namespace {

using test::windowtest::waitUntil;

class ProgramStrategySummaryWindow : public test::ProgramWindowTest {
protected:
    // The text of the first visible text item at or below the item that holds the words.
    static QString shownTextWith(QQuickItem* item, const QString& words)
    {
        if (item == nullptr || !item->isVisible())
            return {};
        const QString text = item->property("text").toString();
        if (item->inherits("QQuickText") && text.contains(words))
            return text;
        for (QQuickItem* child : item->childItems())
            if (const QString found = shownTextWith(child, words); !found.isEmpty())
                return found;
        return {};
    }
    bool summaryShown() { return windowtest::itemVisible(view(), QStringLiteral("slicerParamsStatsPanel")); }
    bool hoverTheStrategyPanel()
    {
        // In from the 3D view, as a hand comes to the panel.
        const QPoint at = windowtest::centreOf(view(), QStringLiteral("strategyPanel"));
        QTest::mouseMove(&view(), QPoint(4, view().height() / 2));
        test::windowtest::waitFrames(scene(), 1);
        QTest::mouseMove(&view(), at);
        return waitUntil([&] { return summaryShown(); }, 20000);
    }
};

TEST_F(ProgramStrategySummaryWindow, GoesWithItsPageAndStaysInsideTheWindow)
{
    for (const auto& [width, height] : {std::pair{960, 768}, std::pair{634, 480}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        resizeWindow(width, height);
        ASSERT_TRUE(showPage(PageType::Prepare));
        ASSERT_TRUE(hoverTheStrategyPanel());
        const QRect summary = windowtest::itemRect(view(), QStringLiteral("slicerParamsStatsPanel"));
        EXPECT_LE(summary.bottom(), height - 1) << "the summary's foot is inside the window";
        EXPECT_GE(summary.top(), 0);
        test::windowtest::saveScreenshot(scene(), "window3", "strategy-summary-" + std::to_string(width));
        // Another page shows (as the quick start guide turns to it) while the pointer stays.
        app().setActivePage(PageType::Design);
        EXPECT_TRUE(waitUntil([&] { return !summaryShown(); }, 5000)) << "the summary went with the Prepare page";
        test::windowtest::waitFrames(scene());
    }
}

// A parameter's description shows as text: its style block (every description starts with one) is
// no part of what reads.
TEST_F(ProgramStrategySummaryWindow, AParametersDescriptionShowsWithoutItsStyleBlock)
{
    ASSERT_TRUE(showPage(PageType::Prepare));
    // The Easy strategy's rows: a test before may have left another strategy's tab chosen.
    const QString easyTab = QStringLiteral("strategyComboTab.Easy");
    ASSERT_TRUE(waitUntil([&] { return windowtest::itemVisible(view(), easyTab); }, 10000));
    ASSERT_TRUE(test::windowtest::clickWhenSettled(scene(), easyTab));
    const QString label = QStringLiteral("paramRow_LayerThicknessRange.label");
    ASSERT_TRUE(waitUntil([&] { return windowtest::itemVisible(view(), label); }, 10000));
    const QPoint at = windowtest::centreOf(view(), label);
    QTest::mouseMove(&view(), at + QPoint(0, 1));
    QTest::mouseMove(&view(), at);
    // The tooltip's text, wherever the window shows it.
    QString shown;
    ASSERT_TRUE(waitUntil([&] {
        shown = shownTextWith(view().contentItem(), QStringLiteral("layer thickness"));
        return !shown.isEmpty();
    }, 10000));
    EXPECT_FALSE(shown.contains(QStringLiteral("insert css"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("<style>"))) << shown.toStdString();
    test::windowtest::saveScreenshot(scene(), "window3", "parameter-description");
}

} // namespace
} // namespace tarn::app::strategysummary
