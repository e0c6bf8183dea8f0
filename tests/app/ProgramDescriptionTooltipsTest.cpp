// The rows that show a parameter's description as a tooltip (a filtering tree row, a drawing-order
// row, a labelled edit box) show its words without the style block every description begins with.
#include <gtest/gtest.h>

#include <string>

#include <QQuickItem>
#include <QTest>

#include "app/DialogWindowSupport.h"
#include "app/ProgramWindowFixture.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "tarnAppCore/propertyItems/EditableTextPropertyItem.h"
#include "tarnAppCore/qmlModels/BindingTreeDataObject.h"
#include "tarnAppCore/qmlModels/DrawingOrderTreeDataObject.h"
#include "tarnAppCore/qmlModels/WikiResourceProvider.h"

namespace tarn::app::descriptiontooltips {
namespace {

using test::windowtest::waitUntil;

class ProgramDescriptionTooltips : public test::ProgramWindowTest {};

// A description as the dictionary holds it: the style block, then the words.
QString description(const char* words)
{
    return QString::fromStdString(WikiResourceProvider::EmptyStyle) + QStringLiteral("<p>%1</p>").arg(QLatin1String(words));
}

TEST_F(ProgramDescriptionTooltips, ShowTheDescriptionWithoutItsStyleBlock)
{
    // Made before the panel, so that they outlive its rows.
    BindingTreeDataObject bindingNode("Extrusion Width", "segmentParams.ew", "float",
                                      description("binding row words"), nullptr);
    DrawingOrderTreeDataObject drawingNode("Outer wall", description("drawing order words"));
    EditableTextPropertyItem textItem;
    textItem.setName(QStringLiteral("address"));
    textItem.setViewName(QStringLiteral("Address"));
    textItem.setToolTip(description("edit box words"));

    test::windowtest::TestPanel panel(view(), QStringLiteral("DescriptionTooltipsPanel.qml"), QPointF(24, 120));
    ASSERT_NE(panel.get(), nullptr);
    panel.get()->setProperty("bindingNode", QVariant::fromValue(static_cast<QObject*>(&bindingNode)));
    panel.get()->setProperty("drawingNode", QVariant::fromValue(static_cast<QObject*>(&drawingNode)));
    panel.get()->setProperty("textItem", QVariant::fromValue(static_cast<QObject*>(&textItem)));
    test::windowtest::waitFrames(scene());

    const struct {
        const char* item;
        const char* words;
    } rows[] = {{"filteringTreeRowMouse", "binding row words"},
                {"drawingOrderRowMouse", "drawing order words"},
                {"editBox_address", "edit box words"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.item);
        QQuickItem* item = test::windowtest::visibleItem(panel.get(), QString::fromLatin1(row.item));
        ASSERT_NE(item, nullptr);
        // In from outside the panel, as a hand comes to the row.
        QTest::mouseMove(&view(), QPoint(view().width() - 4, view().height() / 2));
        test::windowtest::waitFrames(scene(), 1);
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseMove(&view(), centre.toPoint() + QPoint(0, 1));
        QTest::mouseMove(&view(), centre.toPoint());
        QString shown;
        ASSERT_TRUE(waitUntil([&] {
            shown = test::windowtest::visibleTextWith(view().contentItem(), QString::fromLatin1(row.words));
            return !shown.isEmpty();
        }, 10000));
        EXPECT_FALSE(shown.contains(QStringLiteral("insert css"))) << shown.toStdString();
        EXPECT_FALSE(shown.contains(QStringLiteral("<style"))) << shown.toStdString();
        test::windowtest::saveScreenshot(scene(), "window4", std::string("description-tooltip-") + row.item);
    }
    QTest::mouseMove(&view(), QPoint(view().width() - 4, view().height() / 2));
}

} // namespace
} // namespace tarn::app::descriptiontooltips
