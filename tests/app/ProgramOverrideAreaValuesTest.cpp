// The overrides editor of the Prepare panel, by clicks: a new override of the strategy "Default" on
// a layer range, given the loop count of the loop rule in the row's binding manager, prints about
// that many loops on the layers of the range and the strategy's own loops on every other layer.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include <QTemporaryDir>

#include "app/ProgramOverridesWindowTest.h"
#include "slicer/endtoend/PrintedMoves.h"
#include "tarnAppCore/overridesEditor/OverridesListModel.h"
#include "tarnAppCore/settings/SlicerSettingParams.h"

namespace tarn::app::overrideareavalues {
namespace {

using test::windowtest::waitUntil;

const QString LoopsPath = QStringLiteral("contourCreationRules.Loop.loopCount");

// The length of the loop lines of each layer, by the layer's height in hundredths of a millimetre.
std::map<int, double> loopLines(const std::string& gcode)
{
    std::map<int, double> lengths;
    for (const slicer::endtoend::PrintedExtrusion& move : slicer::endtoend::readPrintedMoves(gcode).extrusions) {
        double& length = lengths[static_cast<int>(std::lround(move.z * 100.0f))];
        if (move.area == "Loop")
            length += glm::length(move.to - move.from);
    }
    return lengths;
}

class ProgramOverrideAreaValues : public test::ProgramOverridesWindowTest {};

TEST_F(ProgramOverrideAreaValues, ARulesLoopCountOnALayerRangeLaysThatManyLoopsThere)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    OverridesListModel& model = *app().overridesListModel();
    const OverridesSnapshot atStart = model.snapshot();
    ASSERT_TRUE(showBoxWithStrategy(folder.filePath(QStringLiteral("box.stl")), "Default"));
    const std::map<int, double> before = loopLines(slice());
    ASSERT_GT(before.size(), 15u);

    // A new override on the layers from 2 to 5 mm.
    ASSERT_TRUE(openNewLayerRangeOverride(QStringLiteral("2"), QStringLiteral("5")));
    click(QStringLiteral("overrideManagerApply"));
    const QString row = QStringLiteral("overridesCategory_Layer from 2.0 mm to 5.0 mm");
    ASSERT_TRUE(waitShown(row + QStringLiteral("_title")));

    // Its binding manager: Loop, Loops ticked; 4 typed.
    ASSERT_TRUE(tickInBindingManager(row, QStringLiteral("Loops"), LoopsPath)) << "no loop count offered";
    test::windowtest::saveScreenshot(scene(), "overrides", "binding-manager-loops");
    test::windowtest::clickAt(view(), QPoint(40, view().height() / 2));
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("bindingManagerFilter")) == nullptr; }));
    const QString field = QStringLiteral("spinBox_") + LoopsPath + QStringLiteral(".field");
    if (shownIn(row, field) == nullptr)
        click(row + QStringLiteral("_title"));
    ASSERT_TRUE(waitShownIn(row, field));
    test::windowtest::typeIntoVisible(scene(), shownIn(row, field), field, QStringLiteral("4"));
    test::windowtest::saveScreenshot(scene(), "overrides", "override-row-loops");

    const std::map<int, double> after = loopLines(slice());
    ASSERT_EQ(after.size(), before.size());
    int inside = 0;
    for (const auto& [z, length] : after) {
        const double base = before.at(z);
        if (z < 200 - 25 || z > 500 + 25) {
            EXPECT_EQ(length, base) << "outside the range, the layer at " << z;
        } else if (z > 200 + 25 && z < 500 - 5) {
            ++inside;
            EXPECT_GT(length, 3.0 * base) << "the layer at " << z;
            EXPECT_LT(length, 4.5 * base) << "the layer at " << z;
        }
    }
    EXPECT_GT(inside, 3);

    // The shared program's strategy is left as it was.
    model.restore(atStart);
}

} // namespace
} // namespace tarn::app::overrideareavalues
