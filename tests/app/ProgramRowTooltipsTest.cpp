// The tooltips of the Prepare page's override rows: a click on a group's header, which opens the
// group under the pointer, shows none of its rows' tooltips; a row's label shows its description
// beside the label, over none of the other rows' labels.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>
#include <QTemporaryDir>
#include <QTest>

#include "app/DialogWindowSupport.h"
#include "app/ProgramOverridesWindowTest.h"
#include "tarnAppCore/overridesEditor/OverridesListModel.h"

namespace tarn::app::rowtooltips {
namespace {

using test::windowtest::waitFrames;
using test::windowtest::waitUntil;

const QString SubdivisionLabel = QStringLiteral("paramRow_areaGenerationParams.fill.subdivisionLevel.label");
const char* const SubdivisionTip = "How often the fill pattern is subdivided.";

class ProgramRowTooltips : public test::ProgramOverridesWindowTest {
protected:
    // The shown text item that holds the words, null when none shows.
    QQuickItem* shownText(QQuickItem* item, const QString& words)
    {
        if (item == nullptr || !item->isVisible())
            return nullptr;
        if (item->inherits("QQuickText") && item->property("text").toString().contains(words))
            return item;
        for (QQuickItem* child : item->childItems())
            if (QQuickItem* found = shownText(child, words))
                return found;
        return nullptr;
    }
    // The shown tooltip text with the words, anywhere in the window (the popups' overlay included).
    QQuickItem* tip(const char* words) { return shownText(view().contentItem(), QString::fromLatin1(words)); }
    static QRectF sceneRect(const QQuickItem& item)
    {
        return item.mapRectToScene(QRectF(0, 0, item.width(), item.height()));
    }
    // The Infill group of the Default tab, closed.
    QQuickItem* closedInfill()
    {
        QQuickItem* category = test::windowtest::waitForShown(
            view(), QStringLiteral("overridesCategory_Infill"), QStringLiteral("overridesEditor"));
        if (category == nullptr)
            return nullptr;
        QObject* row = category->property("item").value<QObject*>();
        if (row != nullptr && row->property("isOpen").toBool())
            click(QStringLiteral("overridesCategory_Infill_title"));
        if (!waitUntil([&] { return row != nullptr && !row->property("isOpen").toBool(); }, 5000))
            return nullptr;
        waitFrames(scene());
        return category;
    }
};

TEST_F(ProgramRowTooltips, AGroupsHeaderShowsNoRowsTooltipAndARowsTooltipStandsBesideIt)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(showBoxWithStrategy(folder.filePath(QStringLiteral("box.stl")), "Default"));
    const QPoint away(view().width() / 3, view().height() / 2);

    ASSERT_NE(closedInfill(), nullptr);
    // The rows made anew, as a start makes them: the closed group's rows have never been laid out.
    app().overridesListModel()->rebuild();
    QQuickItem* category = test::windowtest::waitForShown(
        view(), QStringLiteral("overridesCategory_Infill"), QStringLiteral("overridesEditor"));
    ASSERT_NE(category, nullptr);
    QQuickItem* title = shown(QStringLiteral("overridesCategory_Infill_title"));
    ASSERT_NE(title, nullptr);
    test::windowtest::reveal(*title);
    waitFrames(scene());
    // The hand comes to the header from the 3D view and clicks it, as a person does.
    const QPoint header = title->mapToScene(QPointF(title->width() / 3, title->height() / 2)).toPoint();
    QTest::mouseMove(&view(), away);
    waitFrames(scene());
    QTest::mouseMove(&view(), header + QPoint(0, 1));
    QTest::mouseMove(&view(), header);
    waitFrames(scene());
    // Each frame's tooltip as the window is about to draw it (laid out, after the program's own
    // look at the frame): a tooltip drawn for one frame only is seen too.
    bool tipDrawn = false;
    auto frames = std::make_unique<QObject>();
    QObject::connect(
        &view(), &QQuickWindow::afterAnimating, frames.get(),
        [&] { tipDrawn = tipDrawn || tip(SubdivisionTip) != nullptr; }, Qt::DirectConnection);
    QTest::mouseClick(&view(), Qt::LeftButton, Qt::NoModifier, header);
    ASSERT_NE(test::windowtest::waitForShown(view(), SubdivisionLabel, QStringLiteral("overridesEditor")), nullptr)
        << "the click opened no Infill group";
    // Long enough for a tooltip's delay (the longest any shows with is 600 ms).
    waitUntil([&] { return tipDrawn; }, 1500);
    test::windowtest::saveScreenshot(scene(), "row-tooltips", "after-a-click-on-the-header");
    EXPECT_FALSE(tipDrawn) << "a click on the header showed the Subdivision level's tooltip";
    frames.reset();

    // The pointer on the row's label: its description beside the label, over no other label.
    QQuickItem* label = shown(SubdivisionLabel);
    ASSERT_NE(label, nullptr);
    test::windowtest::reveal(*label);
    waitFrames(scene());
    QTest::mouseMove(&view(), away);
    waitFrames(scene());
    const QPoint onLabel = label->mapToScene(QPointF(label->width() / 4, label->height() / 2)).toPoint();
    QTest::mouseMove(&view(), onLabel + QPoint(0, 1));
    QTest::mouseMove(&view(), onLabel);
    const bool labelTip = waitUntil([&] { return tip(SubdivisionTip) != nullptr; }, 5000);
    waitFrames(scene(), 3);
    test::windowtest::saveScreenshot(scene(), "row-tooltips", "on-the-label");
    ASSERT_TRUE(labelTip) << "the label showed no tooltip";
    QQuickItem* shownTip = tip(SubdivisionTip);
    ASSERT_NE(shownTip, nullptr);
    const QRectF tipRect = sceneRect(*shownTip);
    const QRectF labelRect = sceneRect(*label);
    EXPECT_TRUE(tipRect.bottom() > labelRect.top() && tipRect.top() < labelRect.bottom())
        << "the tooltip (" << tipRect.top() << " to " << tipRect.bottom() << ") is not beside its label ("
        << labelRect.top() << " to " << labelRect.bottom() << ")";
    QStringList covered;
    const std::function<void(QQuickItem*)> look = [&](QQuickItem* item) {
        if (!item->isVisible())
            return;
        const QString name = item->objectName();
        if (item != label && name.startsWith(QStringLiteral("paramRow_")) && name.endsWith(QStringLiteral(".label"))
            && item->width() > 0 && sceneRect(*item).intersects(tipRect))
            covered.push_back(name);
        for (QQuickItem* child : item->childItems())
            look(child);
    };
    look(category);
    EXPECT_TRUE(covered.isEmpty()) << "the tooltip covers " << covered.join(QStringLiteral(", ")).toStdString();
    QTest::mouseMove(&view(), away);
    EXPECT_TRUE(waitUntil([&] { return tip(SubdivisionTip) == nullptr; }, 5000));
}

} // namespace
} // namespace tarn::app::rowtooltips
