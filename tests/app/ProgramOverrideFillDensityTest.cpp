// The overrides editor of the Prepare panel, by clicks: the fill density ticked in the binding
// manager of a new override on a layer range shows the infill's density the strategy prints there,
// and typed it makes the infill of those layers denser and leaves the loops as they were; a second
// override lower in the list that sets the density on the same layers makes the first one's value
// say that the lower one prints; below the fill density the binding manager offers the skins' own.
// Its reset button sets the density that prints there again.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include <QTemporaryDir>
#include <QTest>

#include "app/ProgramOverridesWindowTest.h"
#include "app/SceneWindowSupport.h"
#include "slicer/endtoend/PrintedMoves.h"
#include "tarnAppCore/overridesEditor/OverridesListModel.h"
#include "tarnAppCore/project/UndoEngine.h"

namespace tarn::app::overridefilldensity {
namespace {

using test::windowtest::waitUntil;


// The length of the lines of the area on each layer, by the layer's height in hundredths of a mm.
std::map<int, double> linesOf(const std::string& gcode, const std::string& area)
{
    std::map<int, double> lengths;
    for (const slicer::endtoend::PrintedExtrusion& move : slicer::endtoend::readPrintedMoves(gcode).extrusions) {
        double& length = lengths[static_cast<int>(std::lround(move.z * 100.0f))];
        if (move.area == area)
            length += glm::length(move.to - move.from);
    }
    return lengths;
}

class ProgramOverrideFillDensity : public test::ProgramOverridesWindowTest {
protected:
    // Whether the item lies wholly inside the overrides panel's view, not scrolled away.
    bool inPanelView(QQuickItem* item)
    {
        QQuickItem* panel = shown(QStringLiteral("overridesFlickable"));
        if (item == nullptr || panel == nullptr)
            return false;
        const QRectF area = item->mapRectToItem(panel, QRectF(0.0, 0.0, item->width(), item->height()));
        return area.top() >= 0.0 && area.bottom() <= panel->height();
    }
    // A new override on the layers, its fill density ticked in its binding manager; the row's name,
    // empty when something was missing. The field shows.
    QString overrideWithDensity(const QString& bottom, const QString& top)
    {
        if (!openNewLayerRangeOverride(bottom, top))
            return {};
        click(QStringLiteral("overrideManagerApply"));
        const QString row = QStringLiteral("overridesCategory_Layer from %1.0 mm to %2.0 mm").arg(bottom, top);
        if (!waitShown(row + QStringLiteral("_title")))
            return {};
        if (!tickInBindingManager(row, QStringLiteral("Fill density"), DensityPath))
            return {};
        test::windowtest::saveScreenshot(scene(), "overrides", "binding-manager-fill-density");
        test::windowtest::clickAt(view(), QPoint(40, view().height() / 2));
        if (!waitUntil([&] { return shown(QStringLiteral("bindingManagerFilter")) == nullptr; }))
            return {};
        if (shownIn(row, DensityField) == nullptr)
            click(row + QStringLiteral("_title"));
        return waitShownIn(row, DensityField) ? row : QString();
    }
};

TEST_F(ProgramOverrideFillDensity, ShowsTheInfillsDensityThickensTheInfillOnlyAndSaysWhichRowPrints)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    OverridesListModel& model = *app().overridesListModel();
    const OverridesSnapshot atStart = model.snapshot();
    ASSERT_TRUE(showBoxWithStrategy(folder.filePath(QStringLiteral("box.stl")), "Default"));
    const std::string before = slice();

    const QString upper = overrideWithDensity(QStringLiteral("2"), QStringLiteral("5"));
    ASSERT_FALSE(upper.isEmpty()) << "no fill density offered";
    QQuickItem* field = shownIn(upper, DensityField);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->property("text").toString().toDouble(), 15.0)
        << "shown: " << field->property("text").toString().toStdString();
    test::windowtest::typeIntoVisible(scene(), field, DensityField, QStringLiteral("50"));
    test::windowtest::saveScreenshot(scene(), "overrides", "override-row-fill-density");

    const std::string after = slice();
    const std::map<int, double> infillBefore = linesOf(before, "Infill");
    const std::map<int, double> infillAfter = linesOf(after, "Infill");
    ASSERT_EQ(infillAfter.size(), infillBefore.size());
    int denser = 0;
    for (const auto& [z, length] : infillAfter) {
        if (z > 200 + 25 && z < 500 - 5 && infillBefore.at(z) > 0.0) {
            ++denser;
            EXPECT_GT(length, 2.0 * infillBefore.at(z)) << "the infill at " << z;
        } else if (z < 200 - 25 || z > 500 + 25) {
            EXPECT_EQ(length, infillBefore.at(z)) << "outside the range, the infill at " << z;
        }
    }
    EXPECT_GT(denser, 3);
    for (const char* area : {"Loop", "Perimeter", "Shell"})
        EXPECT_EQ(linesOf(after, area), linesOf(before, area)) << area << " lines changed";

    // A second override below it with the density on some of the same layers: the first row's
    // value says that the lower one prints there.
    const QString lower = overrideWithDensity(QStringLiteral("3"), QStringLiteral("5"));
    ASSERT_FALSE(lower.isEmpty());
    const QString note = QStringLiteral("bindingControl_") + DensityPath + QStringLiteral("_printedBelow");
    if (shownIn(upper, note) == nullptr)
        click(upper + QStringLiteral("_title"));
    ASSERT_TRUE(waitShownIn(upper, note)) << "the upper row does not say which one prints";
    const QString said = shownIn(upper, note)->property("text").toString();
    EXPECT_TRUE(said.contains(QStringLiteral("Layer from 3.0 mm to 5.0 mm"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("the lower override prints"))) << said.toStdString();
    EXPECT_EQ(shownIn(lower, note), nullptr) << "the lower row prints its own value";
    test::windowtest::saveScreenshot(scene(), "overrides", "override-lower-row-prints");

    // Below the fill density, the binding manager offers the skins' own: ticked, it shows in a row
    // of the layers and that area, at the skins' density.
    click(upper + QStringLiteral("_title"));
    ASSERT_TRUE(tickInBindingManager(upper, QStringLiteral("Shell"), DensityPath + QStringLiteral("@Shell")))
        << "no fill density of the skins offered";
    test::windowtest::saveScreenshot(scene(), "overrides", "binding-manager-area-entry");
    test::windowtest::clickAt(view(), QPoint(40, view().height() / 2));
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("bindingManagerFilter")) == nullptr; }));
    // The row itself, not one of its parts (named after it with a suffix).
    const QString prefix = QStringLiteral("overridesCategory_");
    const auto skinsRow = [&prefix](const QString& name) {
        return name.startsWith(prefix + QStringLiteral("Layer from 2.0 mm to 5.0 mm"))
               && name.contains(QStringLiteral("Shell")) && !name.mid(prefix.size()).contains(QLatin1Char('_'));
    };
    QQuickItem* skins = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (skins = shownWhere(skinsRow)) != nullptr; })) << "no row of the skins";
    const QString skinsName = skins->objectName();
    if (shownIn(skinsName, DensityField) == nullptr)
        click(skinsName + QStringLiteral("_title"));
    ASSERT_TRUE(waitShownIn(skinsName, DensityField));
    EXPECT_EQ(shownIn(skinsName, DensityField)->property("text").toString().toDouble(), 100.0);
    test::windowtest::saveScreenshot(scene(), "overrides", "override-row-skins-density");

    // The shared program's strategy is left as it was.
    model.restore(atStart);
}

// The reset button of a ticked fill density: none while the value is the infill's density that
// prints there; typed, the button shows and sets that density again, as an undo step of its own
// (the slice as before the typing); Ctrl+Z brings the typed value back with its button, Ctrl+Y the
// reset.
TEST_F(ProgramOverrideFillDensity, ItsResetButtonSetsTheDensityThatPrintsThereAsAStepOfItsOwn)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    OverridesListModel& model = *app().overridesListModel();
    const OverridesSnapshot atStart = model.snapshot();
    ASSERT_TRUE(showBoxWithStrategy(folder.filePath(QStringLiteral("box.stl")), "Default"));
    UndoEngine& engine = services().undoEngine();
    engine.clear();
    const QString reset = QStringLiteral("paramRow_") + DensityPath + QStringLiteral(".reset");
    const QString row = overrideWithDensity(QStringLiteral("2"), QStringLiteral("5"));
    ASSERT_FALSE(row.isEmpty()) << "no fill density offered";
    // The field of the row, opened again after a page switch closed it.
    const auto field = [&]() -> QQuickItem* {
        if (shownIn(row, DensityField) == nullptr)
            click(row + QStringLiteral("_title"));
        return waitShownIn(row, DensityField) ? shownIn(row, DensityField) : nullptr;
    };
    const auto shows = [&](double value) {
        return waitUntil([&] { return field() != nullptr && field()->property("text").toString().toDouble() == value; });
    };
    ASSERT_TRUE(shows(15.0)) << "ticked, the infill's density";
    EXPECT_EQ(shownIn(row, reset), nullptr) << "ticked, the value is what prints there";
    const std::string ticked = slice();

    ASSERT_NE(field(), nullptr);
    test::windowtest::typeIntoVisible(scene(), field(), DensityField, QStringLiteral("60"));
    ASSERT_TRUE(shows(60.0));
    ASSERT_TRUE(waitShownIn(row, reset)) << "typed, the value differs from what prints there";
    test::windowtest::saveScreenshot(scene(), "overrides", "fill-density-reset-shown");
    const std::size_t steps = engine.undoStack().size();
    ASSERT_TRUE(test::windowtest::clickVisible(scene(), shownIn(row, reset), reset));
    ASSERT_TRUE(shows(15.0)) << "reset, the infill's density";
    EXPECT_TRUE(waitUntil([&] { return shownIn(row, reset) == nullptr; })) << "reset, no button";
    EXPECT_TRUE(waitUntil([&] { return engine.undoStack().size() == steps + 1; })) << "the reset is an undo step";
    test::windowtest::saveScreenshot(scene(), "overrides", "fill-density-reset-clicked");
    EXPECT_TRUE(slice() == ticked) << "the slice as before the typing";

    // Back at the row after the page switch of the slice, as a person scrolls to it.
    ASSERT_NE(field(), nullptr);
    test::scrollIntoView(*field());
    ASSERT_TRUE(waitUntil([&] { return inPanelView(field()); }));
    const std::size_t undone = engine.redoStack().size();
    QTest::keyClick(&view(), Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return engine.redoStack().size() == undone + 1; }));
    EXPECT_TRUE(shows(60.0)) << "undone, the typed value";
    EXPECT_TRUE(waitShownIn(row, reset)) << "undone, the button again";
    // The rows built anew leave the panel where it was: the person sees the value undone.
    EXPECT_TRUE(waitUntil([&] { return inPanelView(shownIn(row, reset)); })) << "the undone value is scrolled away";
    test::windowtest::saveScreenshot(scene(), "overrides", "fill-density-reset-undone");
    // Redone: the reset again, the button gone.
    QTest::keyClick(&view(), Qt::Key_Y, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return engine.redoStack().size() == undone; }));
    EXPECT_TRUE(shows(15.0)) << "redone, the infill's density";
    EXPECT_TRUE(waitUntil([&] { return shownIn(row, reset) == nullptr; })) << "redone, no button";

    // The shared program's strategy is left as it was.
    model.restore(atStart);
    engine.clear();
}

} // namespace
} // namespace tarn::app::overridefilldensity
