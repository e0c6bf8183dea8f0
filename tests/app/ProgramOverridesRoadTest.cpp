// The overrides editor of the Prepare panel, by clicks only: an override made with a layer-range
// condition, given a binding and a value, given another condition, its binding switched off with
// the eye and the override deleted. Each step is one undo step, and each slice's G-code changes on
// the layers of the condition only.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

#include "app/AppTestSupport.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "app/ProgramOverridesWindowTest.h"
#include "app/SceneWindowSupport.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "app/WindowTestSupport.h"
#include "reflection/Reflection.h"
#include "slicer/gcode/GCodeBuilder.h"
#include "slicer/overrides/SlicerOverrides.h"
#include "slicer/printer/PrinterCommands.h"
#include "tarnAppCore/overridesEditor/OverridesListModel.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/GCodePrinterHandler.h"
#include "tarnAppCore/project/GCodeProject.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/project/SequenceIdHandler.h"
#include "tarnAppCore/project/UndoEngine.h"
#include "tarnAppCore/qmlModels/AppEnums.h"
#include "tarnAppCore/settings/SlicerSettingParams.h"

namespace tarn::app::overridesroad {
namespace {

using test::windowtest::waitFrames;
using test::windowtest::visibleItem;
using test::windowtest::waitUntil;

const std::string Strategy = "Default";
const QString SpeedPath = QStringLiteral("segmentParams.speed");
constexpr int TypedSpeed = 17; // mm/s
constexpr int TypedFeed = TypedSpeed * 60;

// The feed rates of the extruding moves, by layer height (in hundredths of a millimetre).
using Feeds = std::map<int, std::multiset<int>>;

Feeds extrudingFeeds(const std::string& gcode)
{
    Feeds feeds;
    std::istringstream lines(gcode);
    std::string line;
    double z = 0.0;
    int feed = 0;
    while (std::getline(lines, line)) {
        if (line.rfind("G1 ", 0) != 0 && line.rfind("G0 ", 0) != 0)
            continue;
        std::istringstream words(line.substr(3));
        std::string word;
        bool extrudes = false;
        bool moves = false;
        while (words >> word) {
            const char letter = word.front();
            const double value = std::atof(word.c_str() + 1);
            if (letter == 'Z')
                z = value;
            else if (letter == 'F')
                feed = static_cast<int>(std::lround(value));
            else if (letter == 'E' && value > 0.0)
                extrudes = true;
            else if (letter == 'X' || letter == 'Y')
                moves = true;
        }
        if (extrudes && moves)
            feeds[static_cast<int>(std::lround(z * 100.0))].insert(feed);
    }
    return feeds;
}


class ProgramOverridesRoad : public test::ProgramOverridesWindowTest {
protected:
    int undoSteps() { return static_cast<int>(services().undoEngine().undoStack().size()); }
    std::string overridesJson() { return createPropertiesJson(app().slicerSettingParams().paramsHandler.overrides()).dump(); }
    void screenshot(const std::string& name) { test::windowtest::saveScreenshot(scene(), "overrides", name); }
};

// Heights, in hundredths of a millimetre, of the layers that lie clearly inside or outside the
// range (a layer at a boundary may or may not be in it).
bool clearlyInside(int z, double bottom, double top)
{
    return z > std::lround(bottom * 100.0) + 25 && z <= std::lround(top * 100.0) - 5;
}
bool clearlyOutside(int z, double bottom, double top)
{
    return z < std::lround(bottom * 100.0) - 25 || z > std::lround(top * 100.0) + 25;
}

// The G-code changes the feed rates of the layers inside the range, to the typed speed, and no
// layer outside it.
void expectChangedWithin(const Feeds& before, const Feeds& after, double bottom, double top, const char* step)
{
    SCOPED_TRACE(step);
    ASSERT_EQ(before.size(), after.size());
    int inside = 0;
    for (const auto& [z, feeds] : after) {
        const auto base = before.find(z);
        ASSERT_NE(base, before.end()) << "a layer at " << z;
        if (clearlyOutside(z, bottom, top))
            EXPECT_EQ(feeds, base->second) << "outside the condition, layer at " << z;
        if (clearlyInside(z, bottom, top)) {
            ++inside;
            EXPECT_GT(feeds.count(TypedFeed), 0u) << "inside the condition, layer at " << z;
            EXPECT_EQ(base->second.count(TypedFeed), 0u);
        }
    }
    EXPECT_GT(inside, 3);
}

TEST_F(ProgramOverridesRoad, AnOverrideIsMadeReconditionedSwitchedOffAndDeletedByClicks)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    OverridesListModel& model = *app().overridesListModel();
    const OverridesSnapshot atStart = model.snapshot();
    const std::string startJson = overridesJson();
    // The box is sliced with an expert strategy, whose overrides the panel shows.
    ASSERT_TRUE(showBoxWithStrategy(folder.filePath(QStringLiteral("box.stl")), Strategy));
    const Feeds baseline = extrudingFeeds(slice());
    ASSERT_GT(baseline.size(), 20u);
    int steps = undoSteps();

    // 1. A new override on the layers from 2 to 5 mm.
    ASSERT_TRUE(openNewLayerRangeOverride(QStringLiteral("2"), QStringLiteral("5")));
    screenshot("override-manager-new");
    click(QStringLiteral("overrideManagerApply"));
    const QString first = QStringLiteral("overridesCategory_Layer from 2.0 mm to 5.0 mm");
    ASSERT_TRUE(waitShown(first + QStringLiteral("_title")));
    EXPECT_EQ(undoSteps(), ++steps) << "making the override is one step";

    // 2. Its binding: the print speed, typed.
    ASSERT_TRUE(tickInBindingManager(first, QStringLiteral("Print speed"), SpeedPath))
        << "the binding manager offers no print speed";
    screenshot("binding-manager");
    // A press outside the modal popup closes it (and reaches nothing under it).
    test::windowtest::clickAt(view(), QPoint(40, view().height() / 2));
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("bindingManagerFilter")) == nullptr; }));
    EXPECT_EQ(undoSteps(), ++steps) << "adding the binding is one step";
    const QString speedField = QStringLiteral("spinBox_") + SpeedPath + QStringLiteral(".field");
    // A new row starts closed.
    if (shownIn(first, speedField) == nullptr)
        click(first + QStringLiteral("_title"));
    ASSERT_TRUE(waitShownIn(first, speedField));
    test::windowtest::typeIntoVisible(scene(), shownIn(first, speedField), speedField, QString::number(TypedSpeed));
    screenshot("override-row");
    const Feeds changed = extrudingFeeds(slice());
    expectChangedWithin(baseline, changed, 2.0, 5.0, "the new override");

    // 3. Another condition: the layers from 1 to 3 mm.
    const QString second = QStringLiteral("overridesCategory_Layer from 1.0 mm to 3.0 mm");
    steps = undoSteps();
    click(first + QStringLiteral("_conditions"));
    ASSERT_TRUE(waitShown(QStringLiteral("overrideManagerTitle")));
    type(QStringLiteral("spinBox_layerRange.field"), QStringLiteral("1"));
    type(QStringLiteral("spinBox_layerRange_1.field"), QStringLiteral("3"));
    screenshot("override-manager-existing");
    click(QStringLiteral("overrideManagerApply"));
    ASSERT_TRUE(waitShown(second + QStringLiteral("_title")));
    EXPECT_EQ(shown(first + QStringLiteral("_title")), nullptr);
    EXPECT_EQ(undoSteps(), ++steps) << "the new condition is one step";
    expectChangedWithin(baseline, extrudingFeeds(slice()), 1.0, 3.0, "the changed condition");

    // 4. The binding switched off with its eye: the slice is the first one again.
    const QString eye = QStringLiteral("bindingControl_") + SpeedPath + QStringLiteral("_eye");
    ASSERT_TRUE(waitShownIn(second, eye));
    test::windowtest::clickVisible(scene(), shownIn(second, eye), eye);
    EXPECT_EQ(undoSteps(), ++steps) << "switching off is one step";
    screenshot("binding-switched-off");
    EXPECT_EQ(extrudingFeeds(slice()), baseline) << "a switched-off binding changes no layer";

    // 5. The override deleted.
    click(second + QStringLiteral("_conditions"));
    ASSERT_TRUE(waitShown(QStringLiteral("overrideManagerDelete")));
    click(QStringLiteral("overrideManagerDelete"));
    ASSERT_TRUE(waitUntil([&] { return shown(second + QStringLiteral("_title")) == nullptr; }));
    EXPECT_EQ(undoSteps(), ++steps) << "deleting is one step";
    EXPECT_EQ(overridesJson(), startJson) << "the list is as it was";
    EXPECT_EQ(extrudingFeeds(slice()), baseline);

    // Undone in the title bar: the override comes back switched off, then on, in its first condition.
    const QString control = QStringLiteral("bindingControl_") + SpeedPath;
    const auto eyeState = [&] {
        QQuickItem* binding = shownIn(second, control);
        return binding != nullptr ? binding->property("eyeState").toInt() : -1;
    };
    click(QStringLiteral("appMenu.undoButton"));
    ASSERT_TRUE(waitShown(second + QStringLiteral("_title")));
    click(second + QStringLiteral("_title"));
    screenshot("undone-delete");
    ASSERT_TRUE(waitShownIn(second, eye));
    EXPECT_EQ(eyeState(), static_cast<int>(EnabledCheckboxType::EnabledCheckboxType_Unchecked));
    click(QStringLiteral("appMenu.undoButton"));
    ASSERT_TRUE(waitUntil([&] { return eyeState() == static_cast<int>(EnabledCheckboxType::EnabledCheckboxType_Checked); }))
        << "the row stays open and shows the binding on";
    click(QStringLiteral("appMenu.undoButton"));
    ASSERT_TRUE(waitShown(first + QStringLiteral("_title")));
    screenshot("undone-to-the-first-condition");
    expectChangedWithin(baseline, extrudingFeeds(slice()), 2.0, 5.0, "undone to the first condition");

    // Whatever happened above, the shared program's strategy is left as it was.
    model.restore(atStart);
    EXPECT_EQ(overridesJson(), startJson);
}

} // namespace
} // namespace tarn::app::overridesroad
