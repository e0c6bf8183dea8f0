/*
 * Drives the real program window through two slices of the same cube and compares how much
 * filament each one feeds. The test body works inside runSteps and writes what it sees into one
 * local struct, and the expectations read that struct once the steps are over. Each slice goes
 * from a click on the page to G-code text, which is then reduced to a single length. The order
 * matters: the first slice gives the baseline, the slider drag follows, and the switch to the
 * other strategy comes last because it hides the slider's panel.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include <QImage>
#include <QTest>

#include "app/AppTestSupport.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "app/KeptSettings.h"
#include "app/ProgramWindowFixture.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "app/WindowTestSupport.h"
#include "mesh/PrimitiveFactory.h"
#include "render/scene/meshes/GraphMesh.h"
#include "render/support/GLTestContext.h"
#include "slicer/gcode/GCodeBuilder.h"
#include "slicer/printer/PrinterCommands.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/GCodePrinterHandler.h"
#include "tarnAppCore/project/GCodeProject.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/project/SequenceIdHandler.h"
#include "tarnAppCore/settings/SlicerSettingParams.h"
#include "tarnAppCore/tasks/AsyncTaskManager.h"
#include "tarnAppCore/trays/PrinterObject.h"

namespace tarn::app {
namespace {

using windowtest::centreOf;
using windowtest::itemRect;
using windowtest::itemVisible;

// The filament a G-code text feeds: the E axis summed over its moves, absolute or relative, with
// its "G92 E" resets.
double filamentLength(const std::string& gcode)
{
    std::istringstream lines(gcode);
    std::string line;
    bool relative = false;
    double position = 0.0;
    double fed = 0.0;
    while (std::getline(lines, line)) {
        // Cuts the comment off first, so an E word inside it is not counted. Without a ';' find
        // gives npos and the whole line stays.
        line = line.substr(0, line.find(';'));
        std::istringstream words(line);
        std::string command;
        words >> command;
        if (command == "M83") {
            relative = true;
            continue;
        }
        if (command == "M82") {
            relative = false;
            continue;
        }
        const bool move = command == "G0" || command == "G1" || command == "G2" || command == "G3";
        const bool reset = command == "G92";
        // Other commands may carry E words that are not lengths fed, so only moves and resets go
        // further.
        if (!move && !reset)
            continue;
        std::string word;
        while (words >> word) {
            // A bare "E" is skipped too, since std::stod throws on an empty string.
            if (word.size() < 2 || word[0] != 'E')
                continue;
            const double value = std::stod(word.substr(1));
            if (reset)
                position = value;
            else if (relative)
                fed += value > 0.0 ? value : 0.0;
            else {
                // Only a rise counts, so a retraction takes nothing off and the way back counts
                // again. From 0, E5 E3 E6 feeds 5 + 0 + 3 = 8; the relative form E5 E-2 E3 gives
                // the same 8.
                if (value > position)
                    fed += value - position;
                // Follows falls as well as rises, or the next rise would be measured from the
                // wrong place.
                position = value;
            }
        }
    }
    return fed;
}

// A cube standing in the middle of the tray's bed.
void addCube(PrinterObject& tray, float edge)
{
    auto* object = new ProjectObject();
    object->setName("Cube");
    object->setStrategy("Easy");
    object->setRole("Contour");
    object->setMesh(std::make_shared<_3d::GraphMesh<float>>(
        std::move(*PrimitiveFactory<float>::createCuboid(edge, edge, edge))));
    const AABBox3T<float> volume = tray.printableVolume();
    const glm::vec3 centre = (volume.min + volume.max) * 0.5f;
    // Y is the height: an edge of 20 lifts the cube by 10, and only x and z come from the middle
    // of the volume.
    object->transform().setTranslation(glm::vec3(centre.x, edge / 2.0f, centre.z));
    object->setParent(&tray);
}

// SLICE pressed on the prepare page; the G-code of the tray once the slice has ended (empty when
// it did not end).
std::string sliceFromThePreparePage(TarnApplication& app, ApplicationView& view)
{
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, centreOf(view, QStringLiteral("sliceButton")));
    // Waits for the task to appear before waiting for it to go; otherwise the second wait could
    // succeed before the slice has begun. The result is not checked, as a quick slice may come and
    // go between two looks.
    test::waitFor([&app] { return app.asyncTaskManager().findTask(TarnApplication::SliceTaskName) != nullptr; }, 10000);
    if (!test::waitFor([&app] { return app.asyncTaskManager().findTask(TarnApplication::SliceTaskName) == nullptr; },
                       600000))
        return {};
    test::waitFor([&app] { return app.activePage() == 2; }, 5000);
    // An empty text from here measures as 0, which fails the filament expectations of the test.
    const PrinterData* record = app.services().gcodeProject().printerHandler().activePrinter();
    if (record == nullptr || !record->hasGCode())
        return {};
    slicer::GCodeBuilder builder;
    return builder.build(*record->commands);
}

// With the factory "Easy" strategy current the strategy panel shows the easy panel; the wall
// thickness slider dragged near its end thickens the walls of the next slice, which
// feeds more filament. With "Smart" current the smart panel shows.
// A suite of its own: the other tests named ProgramWindow run programs of their own.
class ProgramWindowStrategyPanel : public test::ProgramWindowTest {};

TEST_F(ProgramWindowStrategyPanel, TheEasyPanelShowsAndItsWallThicknessReachesTheNextSlice)
{
    // Every checked field starts at a value that fails its expectation, so a step that is never
    // reached cannot pass unnoticed.
    struct {
        bool easyShown = false, smartShownBefore = true, editorShownBefore = true;
        bool smartShown = false, easyHiddenThen = false, summaryShown = false;
        float wallBefore = 0.0f, wallAfter = 0.0f;
        double filamentBefore = 0.0, filamentAfter = 0.0;
        QString title;
    } seen;
    runSteps([&](TarnApplication& app) {
        ApplicationView& view = *app.view();
        // The dragged wall thickness and the strategy made current go again when the steps end.
        test::KeptSettings kept(app.settings());
        ApplicationServices& services = app.services();
        const std::string current = services.sequenceIdHandler().currentStrategy();
        resizeWindow(1400, 900);
        showPage(PageType::Prepare);
        seen.easyShown = test::waitFor([&] { return itemVisible(view, QStringLiteral("easyStrategyPanel")); }, 5000)
                         && itemVisible(view, QStringLiteral("slider_WallThickness"));
        // Read only after the wait for the easy panel, so that a page still being built does not
        // pass for one without these items.
        seen.smartShownBefore = itemVisible(view, QStringLiteral("smartStrategyPanel"));
        seen.editorShownBefore = itemVisible(view, QStringLiteral("overridesEditor"));
        test::saveScreenshot(view.grabWindow(), "strategies/easy-panel.png");

        // Added once and sliced twice, so the slider is what differs between the two slices.
        addCube(*services.prepareProject().defaultPrinter(), 20.0f);
        const EasySettingParams* easy = app.slicerSettingParams().easyParams("Easy");
        seen.wallBefore = easy != nullptr ? easy->wallThickness : 0.0f;
        seen.filamentBefore = filamentLength(sliceFromThePreparePage(app, view));

        // The slice leaves another page active, and the handle's rectangle must be read with this
        // one showing.
        showPage(PageType::Prepare);
        // The handle dragged from where 1 mm lies on the track to near its end.
        const QRect slider = itemRect(view, QStringLiteral("slider_WallThickness.handle"));
        const auto at = [&slider](double fraction) {
            return QPoint(slider.left() + static_cast<int>(slider.width() * fraction), slider.center().y());
        };
        // The slider runs from 0.1 to 5, so 1 mm lies at 0.9 / 4.9, about 0.18. The end of the
        // drag at 0.92 comes to about 0.1 + 0.92 * 4.9 = 4.6, above the 4.0 expected below.
        const double start = (1.0 - 0.1) / (5.0 - 0.1);
        QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, at(start));
        // Moves in steps of a tenth, from about 0.18 to 0.88, so the slider gets a run of moves
        // with the button held.
        for (double fraction = start; fraction < 0.9; fraction += 0.1)
            QTest::mouseMove(&view, at(fraction));
        QTest::mouseMove(&view, at(0.92));
        QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, at(0.92));
        test::windowtest::waitFrames(scene());
        // Looked up again instead of keeping the pointer from before the slice and the drag.
        easy = app.slicerSettingParams().easyParams("Easy");
        seen.wallAfter = easy != nullptr ? easy->wallThickness : 0.0f;
        seen.filamentAfter = filamentLength(sliceFromThePreparePage(app, view));

        // The summary of the strategy shows while the pointer is over the panel.
        showPage(PageType::Prepare);
        QTest::mouseMove(&view, centreOf(view, QStringLiteral("strategyPanelTitle")));
        seen.summaryShown =
            test::waitFor([&] { return itemVisible(view, QStringLiteral("slicerParamsStatsPanel")); }, 20000);
        test::windowtest::waitFrames(scene());
        test::saveScreenshot(view.grabWindow(), "strategies/strategy-summary.png");

        services.sequenceIdHandler().setCurrentStrategy("Smart");
        seen.smartShown = test::waitFor([&] { return itemVisible(view, QStringLiteral("smartStrategyPanel")); }, 15000)
                          && itemVisible(view, QStringLiteral("slider_SpeedQuality"));
        // Looked at after the wait for the smart panel, when the switch has had time to reach the
        // window.
        seen.easyHiddenThen = !itemVisible(view, QStringLiteral("easyStrategyPanel"));
        test::windowtest::waitFrames(scene());
        test::saveScreenshot(view.grabWindow(), "strategies/smart-panel.png");
        services.sequenceIdHandler().setCurrentStrategy(current);
    });
    // Puts the measured numbers in the test report, where they help to judge a failed comparison.
    RecordProperty("filamentBefore", std::to_string(seen.filamentBefore));
    RecordProperty("filamentAfter", std::to_string(seen.filamentAfter));
    RecordProperty("wallAfter", std::to_string(seen.wallAfter));
    EXPECT_TRUE(seen.easyShown);
    EXPECT_FALSE(seen.smartShownBefore);
    EXPECT_FALSE(seen.editorShownBefore);
    // The drag's starting point is worked out from this 1 mm, so the two must change together.
    EXPECT_FLOAT_EQ(seen.wallBefore, 1.0f);
    EXPECT_GT(seen.wallAfter, 4.0f) << "the drag near the end moves the slider near its maximum of 5 mm";
    EXPECT_GT(seen.filamentBefore, 0.0);
    // Asks for more than 5 % extra, so a trifling difference does not pass: 1000 before needs over
    // 1050 after.
    EXPECT_GT(seen.filamentAfter, seen.filamentBefore * 1.05) << "thicker walls feed more filament";
    EXPECT_TRUE(seen.summaryShown);
    EXPECT_TRUE(seen.smartShown);
    EXPECT_TRUE(seen.easyHiddenThen);
}

} // namespace
} // namespace tarn::app
