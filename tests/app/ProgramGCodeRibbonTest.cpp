/*
 * Opens a small G-code in the program window, clicks ribbon items by name and reads the handler's
 * state after the clicks. Results go into a struct while the window runs and are checked
 * afterwards. The travel and legend boxes are clicked twice and end as they began, while outlines,
 * roundness and colouring are clicked once and stay changed.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>

#include "app/AppTestSupport.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "app/ProgramWindowFixture.h"
#include "app/SceneWindowSupport.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "render/support/GLTestContext.h"
#include "tarnAppCore/gcodePreview/GCodeHandler.h"
#include "tarnAppCore/gcodePreview/GCodeLegendItem.h"
#include "tarnAppCore/gcodePreview/GCodeLegendModel.h"
#include "tarnAppCore/gcodePreview/GCodeRangeHandler.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/GCodeProject.h"
#include "tarnAppCore/qmlModels/AppQmlModels.h"
#include "tarnAppCore/qmlModels/MenuItem.h"
#include "tarnAppCore/qmlModels/PageNavModel.h"
#include "tarnAppCore/qmlModels/RibbonModel.h"

// The G-code page's ribbon in the window: its check boxes and buttons drive the page's switches, a
// colouring button recolours the legend, and the printer group lists the tray.
namespace tarn::app {
namespace {

// Layers at Z 0.2 and 0.4, each with moves without E, which are travels, and moves with E, which
// extrude. M82 makes E absolute, so its values keep rising. The feed rates differ (F1200 is 20
// mm/s, F600 is 10 mm/s), which gives the speed colouring a range, and a line without F keeps the
// last one.
const char* const ribbonTwoLayerGCode =
    "G28\nG90\nM82\n"
    "G1 Z0.2 F3000\nG1 X150 Y150 F6000\nG1 X190 Y150 E2 F1200\nG1 X190 Y154 E2.2\n"
    "G1 X150 Y160 F9000\nG1 X190 Y160 E4 F600\n"
    "G1 Z0.4 F3000\nG1 X150 Y150 F6000\nG1 X190 Y150 E6 F1200\nG1 X190 Y154 E6.2\n";

// The defaults fail the checks when a step is skipped: a roundness of -1 before the click makes 0
// the expected value, which the -1 after it does not meet.
struct GCodeRibbonRun {
    bool imported = false;
    bool travelsOff = false, travelsBackOn = false;
    bool legendOff = false, legendBackOn = false;
    bool outlinesOn = false;
    float roundnessBeforeClick = -1.0f;
    float roundnessAfterClick = -1.0f;
    QString roundnessIcon;
    int coloringAfterClick = -1;
    QStringList speedLegend;
    bool printerListed = false;
    bool done = false;
};

// Does not wait after the click. Callers that read a plain switch do so at once; those that need
// the legend or a picture settle the window first.
void clickRibbonItem(ApplicationView& view, const char* name)
{
    const QRect rect = test::itemRect(view, name);
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, rect.center());
}

class ProgramGCodeRibbon : public test::ProgramWindowTest {};

TEST_F(ProgramGCodeRibbon, TheRibbonDrivesTheSwitchesOfThePage)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = test::writeTextFile(folder.path(), QStringLiteral("two-layers.gcode"), ribbonTwoLayerGCode);
    ASSERT_FALSE(file.isEmpty());
    GCodeRibbonRun seen;
    runSteps([&](TarnApplication& app) {
        ApplicationView& view = *app.view();
        test::SceneWindow* w = &scene();
        ApplicationServices& services = app.services();
        GCodeHandler& handler = services.gcodeProject().handler();
        importGCode(file);
        seen.imported = app.activePage() == 2 && handler.hasActiveGCode();
        if (!seen.imported)
            return;
        w->settle();
        test::saveScreenshot(w->grab(), "ribbons/gcode-ribbon-imported.png");

        // The first click has to turn travels off, so the test relies on them being shown after
        // the import. The legend below needs the same.
        clickRibbonItem(view, "GCodeShowTravels");
        seen.travelsOff = !handler.showTravels();
        clickRibbonItem(view, "GCodeShowTravels");
        seen.travelsBackOn = handler.showTravels();
        clickRibbonItem(view, "GCodeShowLegend");
        w->settle();
        seen.legendOff = !handler.showLegend() && !handler.legendModel().visible();
        clickRibbonItem(view, "GCodeShowLegend");
        w->settle();
        seen.legendBackOn = handler.showLegend() && handler.legendModel().visible();
        // One click must turn outlines on, so they have to be off at this point.
        clickRibbonItem(view, "GCodeOutlines");
        seen.outlinesOn = handler.showOutlines();
        // The roundness is kept between runs: the click steps from wherever it stands.
        seen.roundnessBeforeClick = handler.gcodeRoundness();
        clickRibbonItem(view, "GCodeRoundness");
        seen.roundnessAfterClick = handler.gcodeRoundness();
        // When the item is not found the icon stays empty and its check fails, without a null
        // pointer being read.
        if (MenuItem* item = app.qmlModels().pageNavModel().ribbon(PageType::GCode)->findItemByName(QStringLiteral("GCodeRoundness")))
            seen.roundnessIcon = item->icon();
        clickRibbonItem(view, "GCodeColorsSpeed");
        w->settle();
        seen.coloringAfterClick = static_cast<int>(handler.coloringType());
        // The labels are copied, so the checks after the session do not touch the model's items.
        for (const GCodeLegendItem* item : handler.legendModel().items())
            seen.speedLegend << item->label();
        test::saveScreenshot(w->grab(), "ribbons/gcode-ribbon-speed.png");
        seen.printerListed = test::itemRect(view, "GCodePrinterItem_Tray #1").isValid();
        seen.done = true;
    });

    ASSERT_TRUE(seen.imported);
    ASSERT_TRUE(seen.done);
    EXPECT_TRUE(seen.travelsOff);
    EXPECT_TRUE(seen.travelsBackOn);
    EXPECT_TRUE(seen.legendOff) << "the legend panel goes with its check box";
    EXPECT_TRUE(seen.legendBackOn);
    EXPECT_TRUE(seen.outlinesOn);
    // The steps 0 → 0.15 → 0.3 → 1 → 0, and the icon of the value reached.
    const float before = seen.roundnessBeforeClick;
    // Any starting value moves to the next higher step: 0 gives 0.15, 0.15 gives 0.3 because the
    // comparison is strict, and 1 wraps to 0.
    const float next = before < 0.0f ? 0.0f : before < 0.15f ? 0.15f : before < 0.3f ? 0.3f : before < 1.0f ? 1.0f : 0.0f;
    EXPECT_FLOAT_EQ(seen.roundnessAfterClick, next);
    // The limits lie between the steps, so rounding cannot pick the wrong icon: 0.15 is under 0.2
    // and 0.3 under 0.6.
    const char* icon = next < 0.1f ? "svg/rounded_gcode_0.svg" : next < 0.2f ? "svg/rounded_gcode_1.svg"
                       : next < 0.6f ? "svg/rounded_gcode_2.svg" : "svg/rounded_gcode_3.svg";
    EXPECT_EQ(seen.roundnessIcon, QString::fromLatin1(icon));
    EXPECT_EQ(seen.coloringAfterClick, static_cast<int>(slicer::GCodeDataType::Speed));
    // Has to stop the test on an empty list, since front needs an element.
    ASSERT_FALSE(seen.speedLegend.isEmpty());
    EXPECT_EQ(seen.speedLegend.front(), QStringLiteral("0")) << "a speed legend from 0";
    EXPECT_TRUE(seen.printerListed) << "the printer group lists the tray";
}

} // namespace
} // namespace tarn::app
