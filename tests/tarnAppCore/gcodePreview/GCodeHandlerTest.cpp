/*
 * Runs the G-code page's handler inside real application services and checks what it leaves in the
 * printer records, tool path objects, settings, legend and ribbon. G-code comes in by two routes:
 * a slice is stored with the tray it was made from and reaches the page's sliders through a
 * separate finish call, while an import names no tray and lands at the active printer. Trays added
 * or deleted directly need a sync before their records are read. Each record keeps its printer's
 * view, which the range handler saves and brings back as the selection changes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>

#include <QSignalSpy>

#include "../../reflection/LogCapture.h"
#include "PreviewTestSupport.h"
#include "render/scene/cameras/Camera.h"
#include "render/scene/meshes/Mesh.h"
#include "slicer/machine/PrintingMode.h"
#include "slicer/paths/PolyId.h"
#include "tarnAppCore/gcodePreview/GCodeHandler.h"
#include "tarnAppCore/gcodePreview/GCodeLegendItem.h"
#include "tarnAppCore/gcodePreview/GCodeLegendModel.h"
#include "tarnAppCore/gcodePreview/GCodeSliderValueModel.h"
#include "tarnAppCore/project/PageRibbonAccess.h"
#include "tarnAppCore/gcodePreview/GCodeStatsModel.h"
#include "tarnAppCore/gcodePreview/GcodeObject.h"
#include "tarnAppCore/gizmos/GizmoScene.h"
#include "tarnAppCore/gizmos/SectionGizmo.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/GCodePrinterHandler.h"
#include "tarnAppCore/project/GCodeProject.h"
#include "render/scene/images/Image.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectHandler.h"
#include "tarnAppCore/project/UndoEngine.h"
#include "tarnAppCore/settings/GeneralSettings.h"
#include "tarnAppCore/trays/PrinterObject.h"

// The G-code page's handler over a real project: the trays' G-code printers, placing the tool
// paths on the bed, printer selection with each printer's own view, the display switches and
// their settings, the colouring ranges and the panels' visibility.
namespace tarn::app {
namespace {

using Type = slicer::GCodeDataType;
using ContourStyle = GCodeHandler::ContourStyle;
// Stands for a layer range without an upper limit. A record holds it once new G-code has arrived,
// and the range handler turns it into the last layer's index when it shows that G-code, for
// example 3 for four layers.
constexpr unsigned wholeView = std::numeric_limits<unsigned>::max();

// Keeps the model's row order, so comparing the result with a list checks the order of the rows as
// well as their presence.
QStringList legendLabels(const GCodeHandler& handler)
{
    QStringList out;
    for (const GCodeLegendItem* item : handler.legendModel().items())
        out << item->label();
    return out;
}

// Gives each test its own services with one default tray named "Tray", already synced into one
// printer record. The G-code page is not opened here, so a test that depends on the open page
// calls showPage() itself.
class Handler : public ::testing::Test {
protected:
    Handler()
    {
        // The order matters: the default tray has to exist before it is named, and the sync comes
        // last so that the record is made from the named tray.
        prepare().createDefaultObjects();
        prepare().defaultPrinter()->setName("Tray");
        handler().syncPrinters();
    }
    // The destructor's body runs before the member services is destroyed, so the projects are
    // emptied while the services around them still exist.
    ~Handler() override { services.projectHandler().clear(); }

    PrepareProject& prepare() { return services.prepareProject(); }
    GCodeProject& gcodePage() { return services.gcodeProject(); }
    GCodeHandler& handler() { return gcodePage().handler(); }
    GCodePrinterHandler& printers() { return handler().printerHandler(); }
    // Adds a named tray without telling the handler. The tests call syncPrinters() afterwards,
    // because the records are read from the printer handler and not from the trays.
    PrinterObject* tray(const std::string& name)
    {
        PrinterObject* made = prepare().createNewTray(false, false, false);
        made->setName(name);
        return made;
    }
    void showPage() { services.projectHandler().setActiveProject(&gcodePage()); }
    // The tree as a slice of the tray hands it over.
    void slice(PrinterObject& onTray, const slicer::PrinterCommands& commands,
               slicer::FdmPrinter<float> printer = slicer::FdmPrinter<float>(1))
    {
        // The hand-over gets a named, non-const copy, which lets callers pass a const tree or a
        // temporary such as the result of layersOfLeaves().
        slicer::PrinterCommands copy(commands);
        gcodePage().onSliceTaskFinished(onTray, printer, copy);
    }
    // Takes no tray: the G-code goes to the active record, which is why the tests look it up
    // through activeGCode() after the call.
    void importGCode(const slicer::PrinterCommands& commands, const slicer::FdmPrinter<float>& printer = slicer::FdmPrinter<float>(1))
    {
        gcodePage().onGCodeImported(printer, commands);
    }

    // The accessors above return references into this one object, so projects, handler and records
    // live as long as the fixture and no test owns them.
    ApplicationServices services;
};

// Records are ordered by tray name and not by creation. The default tray is made first but renamed
// to "B", so it has to end up between "A" and "C", with its stored index equal to its new
// position.
TEST_F(Handler, TraysBecomeGCodePrintersSortedByName)
{
    prepare().defaultPrinter()->setName("B");
    tray("A");
    tray("C");
    handler().syncPrinters();
    ASSERT_EQ(printers().size(), 3u);
    const char* names[] = {"A", "B", "C"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(printers().at(static_cast<std::size_t>(i)).preparePrinter->name(), names[i]);
        EXPECT_EQ(printers().at(static_cast<std::size_t>(i)).index, i);
        // The G-code printer hangs below the G-code page, while the tray it mirrors belongs to the
        // prepare page; a record links the two.
        EXPECT_EQ(printers().at(static_cast<std::size_t>(i)).gcodePrinter->parent(), &gcodePage());
    }
    // The default tray was the first record before the others came; it stays active.
    EXPECT_EQ(printers().activePreparePrinter()->name(), "B");
    // Counts the visible printers instead of testing the active one alone, so a second printer
    // left visible would fail the check too.
    int shown = 0;
    for (std::size_t i = 0; i < printers().size(); ++i)
        shown += printers().at(i).gcodePrinter->visible() ? 1 : 0;
    EXPECT_EQ(shown, 1) << "only the active G-code printer is shown";

    // The active tray deleted: its record goes and the first remaining one becomes active.
    delete prepare().defaultPrinter();
    // The deleted tray was the active one, so the sync has to choose a successor as well as drop
    // the record. "A" and "C" remain, and "A" comes first by name.
    handler().syncPrinters();
    ASSERT_EQ(printers().size(), 2u);
    EXPECT_EQ(printers().activePreparePrinter()->name(), "A");
    EXPECT_TRUE(printers().activeGCodePrinter()->visible());
}

// Checks how the build volume places the tool paths in the scene. The scene's origin is the middle
// of the bed and the bed's Y axis runs along negative Z, so the offset (10, 20, 0) moves the paths
// by +10 in X and by -20 in Z. A mirrored X axis changes the scale and leaves the translation
// alone.
TEST_F(Handler, ToolPathsLandOnTheBedCornerTheVolumeNames)
{
    const slicer::test::Node tree = test::layersOfLeaves({5, 5});
    // Each row pairs an offset and a mirror with the expected shift and X scale. The bed's own
    // size is left out and added in the checks, so the rows hold for whatever size the printer has
    // by default.
    const struct {
        glm::vec3 offset;
        glm::vec3 mirror;
        float dx, dz, scaleX;
    } rows[] = {
        {glm::vec3(0.0f), glm::vec3(1.0f), 0.0f, 0.0f, 1.0f},
        {glm::vec3(10.0f, 20.0f, 0.0f), glm::vec3(1.0f), 10.0f, -20.0f, 1.0f},
        {glm::vec3(0.0f), glm::vec3(-1.0f, 1.0f, 1.0f), 0.0f, 0.0f, -1.0f},
    };
    for (const auto& row : rows) {
        slicer::FdmPrinter<float> printer(1);
        printer.buildVolume.offset = row.offset;
        printer.buildVolume.mirror = row.mirror;
        // Each import replaces the G-code of the same active record, so the object has to be
        // fetched again in each round.
        importGCode(*tree, printer);
        const GcodeObject* gcode = printers().activeGCode();
        ASSERT_NE(gcode, nullptr);
        const glm::vec3 t = gcode->transform().translation();
        // Half the bed's width to the left of the middle and half its depth towards positive Z is
        // the corner where the paths start. The volume's size.y is used for Z because depth is Y
        // on the printer and Z in the scene.
        EXPECT_FLOAT_EQ(t.x, row.dx - printer.buildVolume.size.x / 2.0f);
        EXPECT_FLOAT_EQ(t.z, row.dz + printer.buildVolume.size.y / 2.0f);
        // glm matrices are indexed by column first, so [0][0] is the X scale: 1 normally and -1
        // when X is mirrored.
        EXPECT_FLOAT_EQ(gcode->transform().matrix()[0][0], row.scaleX);
    }
}

// New G-code must not inherit the narrowed view of the G-code it replaces. The view is reset in
// the record when the slice arrives, and the sliders follow when the slice is reported as
// finished.
TEST_F(Handler, ASecondSliceReplacesTheGCodeAndShowsItWhole)
{
    PrinterObject& onTray = *prepare().defaultPrinter();
    slice(onTray, *test::layersOfLeaves({5, 5, 5}));
    handler().onSliceFinished();
    // Narrows the view to the first layer, a value that differs from the unlimited one, so the
    // reset after the second slice can be seen.
    handler().rangeHandler().layerRangeEndModel().setValue(0);
    EXPECT_EQ(printers().activePrinter()->layerRangeEnd, 0u) << "the view is saved with the printer";
    slice(onTray, *test::layersOfLeaves({5, 5, 5, 5}));
    // Read before onSliceFinished() on purpose: the record is reset by the arrival of the slice
    // itself and does not wait for the page to show it.
    EXPECT_EQ(printers().activePrinter()->layerRangeEnd, wholeView);
    handler().onSliceFinished();
    // Four layers have the indexes 0 to 3, so the unlimited end becomes 3, which is also the
    // slider's new maximum.
    EXPECT_EQ(handler().rangeHandler().layerRangeEnd(), 3u);
    EXPECT_EQ(handler().rangeHandler().layerRangeEndModel().maxValue(), 3u);
    int gcodeObjects = 0;
    // Walks the page's objects and counts by type, since a replaced object could stay in the tree
    // although the record already points to the new one.
    gcodePage().for_each([&gcodeObjects](ProjectObject* object) {
        gcodeObjects += object->objectType() == ProjectObjectType::GCode ? 1 : 0;
    });
    EXPECT_EQ(gcodeObjects, 1) << "the old tool paths went";
}

// Switches back and forth between two sliced printers. The slider values are saved with the
// printer that is left and loaded from the one that is entered, so changes to one view must not
// show up in the other.
TEST_F(Handler, EachPrinterComesBackToItsOwnView)
{
    PrinterObject& first = *prepare().defaultPrinter();
    PrinterObject& second = *tray("Tray 2");
    handler().syncPrinters();
    slice(first, *test::layersOfLeaves({5, 5, 5}));
    slice(second, *test::layersOfLeaves({5, 5, 5, 5, 5}));
    handler().onSliceFinished();
    // Slicing the second tray does not select it. The slider changes that follow therefore belong
    // to the first printer.
    ASSERT_EQ(printers().activePreparePrinter(), &first);
    handler().rangeHandler().layerRangeEndModel().setValue(1);
    // The position 2 lies above the range end 1. Both have to come back as they were, so neither
    // may be derived from the other or limited by it.
    handler().rangeHandler().layerPositionModel().setValue(2);

    // Created after the set-up, so the count covers just the selections below.
    QSignalSpy selected(&handler(), &GCodeHandler::signal_selectedPrinterChanged);
    handler().selectPrinter(0);
    EXPECT_EQ(selected.count(), 0) << "the active printer again is no change";
    handler().selectPrinter(1);
    EXPECT_EQ(handler().rangeHandler().layerRangeEnd(), 4u) << "new G-code shows whole";
    handler().rangeHandler().layerRangeEndModel().setValue(3);
    handler().selectPrinter(0);
    EXPECT_EQ(handler().rangeHandler().layerRangeEnd(), 1u);
    EXPECT_EQ(handler().rangeHandler().layerPosition(), 2u);
    handler().selectPrinter(1);
    EXPECT_EQ(handler().rangeHandler().layerRangeEnd(), 3u);
    // Four calls to selectPrinter() but three changes: to 1, back to 0 and to 1 again. The first
    // call named the active printer and does not count.
    EXPECT_EQ(selected.count(), 3);
    EXPECT_FALSE(first.parent() == nullptr);

    // Showing another printer in the tree makes it the active one and hides the previous one.
    PrinterData& other = printers().at(0);
    // "Tray" sorts before "Tray 2", so record 0 is the first tray, while record 1 is active after
    // the last selection. No call to selectPrinter() is made here; visibility alone has to move
    // the selection.
    other.gcodePrinter->setVisible(true);
    EXPECT_EQ(printers().activePrinter(), &other);
    EXPECT_FALSE(printers().at(1).gcodePrinter->visible());
}

// The display switches have to arrive in the parameters the render passes read, not just in the
// handler's own fields. Roundness and contour style are read back from the first parameter block,
// the travel mask from each block.
TEST_F(Handler, SwitchesReachEveryPassBlock)
{
    importGCode(*test::layersOfLeaves({5, 5}));
    GcodeObject& gcode = *printers().activeGCode();
    // Reads the value anew at each call, so the checks see what the last switch wrote.
    const auto roundnessOf = [&gcode] { return gcode.firstPassParams()->topRoundness(); };
    EXPECT_FLOAT_EQ(roundnessOf(), 0.15f);
    std::vector<float> steps;
    // The steps run through 0, 0.15, 0.3 and 1 and then start again. From the default 0.15 four
    // steps come back to 0.15, and the fifth shows that the cycle repeats.
    for (int i = 0; i < 5; ++i) {
        handler().stepGCodeRoundness();
        steps.push_back(handler().gcodeRoundness());
    }
    EXPECT_EQ(steps, (std::vector<float>{0.3f, 1.0f, 0.0f, 0.15f, 0.3f}));
    EXPECT_FLOAT_EQ(roundnessOf(), 0.3f);
    // 0.5 is none of the steps. Stepping from such a value goes to the next larger step, here 1.0,
    // and not back to the start of the list.
    handler().setGCodeRoundness(0.5f, false);
    handler().stepGCodeRoundness();
    EXPECT_FLOAT_EQ(handler().gcodeRoundness(), 1.0f);

    std::vector<ContourStyle> styles;
    // Starting from Line, three steps visit Bevel and None and return to Line, so one full cycle
    // is covered.
    for (int i = 0; i < 3; ++i) {
        handler().stepContourStyle();
        styles.push_back(gcode.firstPassParams()->contourStyle());
    }
    EXPECT_EQ(styles, (std::vector<ContourStyle>{ContourStyle::Bevel, ContourStyle::None, ContourStyle::Line}));

    // The type's index picks one bit of a mask made of two 32-bit words: the quotient by 32 is the
    // word and the remainder the bit. An index of 37, for instance, would be bit 5 of word 1. A
    // set bit hides that kind of segment.
    const unsigned travelBit = static_cast<unsigned>(slicer::PolyId::typeIdx("Travel"));
    handler().setShowTravels(false);
    gcode.forEachPassParams([travelBit](_3d::GCodePassParams& params) {
        EXPECT_NE(params.segHideMask()[travelBit / 32] & (1u << (travelBit % 32)), 0u);
    });
    handler().setShowTravels(true);
    // Compares the whole mask with zero, which also shows that hiding the travels left no other
    // bit behind.
    gcode.forEachPassParams([](_3d::GCodePassParams& params) { EXPECT_EQ(params.segHideMask(), glm::uvec2(0u)); });

    // The quality switch chooses between two passes, and after each change one must be on and the
    // other off. With both on, the paths would be drawn twice.
    _3d::GCodeTechnique& technique = *gcode.gcodeTechnique();
    EXPECT_TRUE(technique.passEnabled<_3d::GCodePass>());
    handler().onGCodeShaderQualityChanged(QVariant(false));
    EXPECT_FALSE(technique.passEnabled<_3d::GCodePass>());
    EXPECT_TRUE(technique.passEnabled<_3d::GCodeSimplePass>());
    handler().onGCodeShaderQualityChanged(QVariant(true));
    EXPECT_TRUE(technique.passEnabled<_3d::GCodePass>());
    EXPECT_FALSE(technique.passEnabled<_3d::GCodeSimplePass>());
}

// Writes the settings from one handler and reads them into the handler of a second set of services
// that shares the same store. Then a broken stored value is read.
TEST_F(Handler, RoundnessAndContourStyleSurviveARestart)
{
    GeneralSettings store;
    // The store is registered for the settings users as a whole and not for one handler, which is
    // what lets the second services object below read what this one wrote.
    SettingsUser::setStore(&store);
    handler().setGCodeRoundness(0.3f, false);
    handler().setContourStyle(ContourStyle::Bevel, false);
    handler().storeSettings();
    {
        // Plays the restarted application. Its handler starts from the defaults 0.15 and Line, so
        // finding 0.3 and Bevel proves that the values came from the store.
        ApplicationServices next;
        next.gcodeProject().handler().updateFromSettings();
        EXPECT_FLOAT_EQ(next.gcodeProject().handler().gcodeRoundness(), 0.3f);
        EXPECT_EQ(next.gcodeProject().handler().contourStyle(), ContourStyle::Bevel);
    }
    // A name that is no style keeps the current one and names the key.
    store.items()[GCodeHandler::contourKey] = std::string("Wavy");
    tarn::test::LogCapture log;
    // Line differs from the Bevel that was stored before, so the check below can tell a kept style
    // from one that was read.
    handler().setContourStyle(ContourStyle::Line, false);
    handler().updateFromSettings();
    EXPECT_EQ(handler().contourStyle(), ContourStyle::Line);
    EXPECT_TRUE(log.contains(GCodeHandler::contourKey));
    // The store is a local variable and must be unregistered before it is destroyed. The checks
    // above are EXPECT and not ASSERT, so a failing one does not leave the test before this line.
    SettingsUser::setStore(nullptr);
}

// Follows the legend through several colourings of one G-code, then through a second G-code with a
// travel. It separates ranges taken from the G-code (temperature), from the printer (speed) and
// from what occurs in the tree (heads and segment kinds).
TEST_F(Handler, ColouringRangesComeFromTheData)
{
    slicer::test::Node tree = test::layersOfLeaves({8, 8});
    // The command goes in front of the first layer, so its 210 degrees hold for the whole G-code
    // and the data has a single temperature.
    tree->container().insert(tree->container().begin(),
                             slicer::test::command(test::Id::SetExtruderTemperature, {test::P('S', 210.0f)}));
    // Inserting into the container by hand does not refresh the cached counts and layer
    // transitions. Both have to be recomputed before the tree is imported.
    tree->updateCommandCount();
    tree->updateLayerTransitions();
    slicer::FdmPrinter<float> printer(1);
    printer.xyMaxSpeed = 150.0f;
    importGCode(*tree, printer);
    // A value other than the full range, so that the check after the colour change would notice a
    // reset slider.
    handler().rangeHandler().layerRangeEndModel().setValue(0);

    handler().setColoringType(Type::Temperature);
    QStringList labels = legendLabels(handler());
    // Seventeen rows run from one end of the range to the other. One temperature alone spans
    // nothing, so the range is widened by 50 on both sides: 210 - 50 = 160 and 210 + 50 = 260.
    ASSERT_EQ(labels.size(), 17);
    EXPECT_EQ(labels.front(), QStringLiteral("160")) << "a constant 210 widens to [160, 260]";
    EXPECT_EQ(labels.back(), QStringLiteral("260"));
    EXPECT_EQ(handler().rangeHandler().layerRangeEnd(), 0u) << "the layer slider stays where it was";

    handler().setColoringType(Type::Speed);
    labels = legendLabels(handler());
    EXPECT_EQ(labels.front(), QStringLiteral("0"));
    EXPECT_EQ(labels.back(), QStringLiteral("150")) << "the printer's maximum, whatever the G-code's speeds";

    // Heads are not a continuous range: the legend has one row for the single head used instead of
    // seventeen.
    handler().setColoringType(Type::ActiveHead);
    EXPECT_EQ(legendLabels(handler()), QStringList{QStringLiteral("T0")});

    // Entry 0 of the radio buttons is the segment type colouring.
    handler().onColoringRadioSelectionChanged(0);
    EXPECT_EQ(legendLabels(handler()), QStringList{QStringLiteral("Perimeter")}) << "only the kinds the G-code holds";
    // A travel between the areas brings the travel row.
    slicer::test::Node withTravel = test::layersOfLeaves({8, 8});
    // The container holds the two layers, so position 1 lies between them. The move has no
    // extrusion value, given as nan, and that makes it a travel.
    withTravel->container().insert(withTravel->container().begin() + 1,
                                   slicer::test::g1(40.0f, 40.0f, slicer::test::nan, slicer::test::nan, 6000.0f));
    withTravel->updateCommandCount();
    withTravel->updateLayerTransitions();
    importGCode(*withTravel, printer);
    EXPECT_EQ(legendLabels(handler()), (QStringList{QStringLiteral("Travel"), QStringLiteral("Perimeter")}));
    tarn::test::LogCapture log;
    // The entries 0 to 7 are valid colourings, so 8 is the first value past the end. It has to be
    // logged and leave the current colouring in place.
    handler().onColoringRadioSelectionChanged(8);
    EXPECT_EQ(handler().coloringType(), Type::SegmentType);
    EXPECT_TRUE(log.contains("Error while converting enum."));

    // Every G-code object samples a full table.
    const auto* table = printers().activeGCode()->texture(1).get();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->samplerName(), "ColorSampler");
}

// Panel visibility needs three things at once: the G-code page is active, there is G-code, and the
// panel's own switch is on. The test takes them away one by one.
TEST_F(Handler, PanelsShowOnlyWithGCodeOnTheGCodePage)
{
    showPage();
    EXPECT_FALSE(handler().legendModel().visible());
    EXPECT_FALSE(handler().statsModel().visible());
    // Without G-code the sliders have no layers to move over, so their maximum is 0.
    EXPECT_EQ(handler().rangeHandler().layerRangeEndModel().maxValue(), 0u);
    EXPECT_EQ(handler().rangeHandler().layerPositionModel().maxValue(), 0u);

    importGCode(*test::layersOfLeaves({5, 5}));
    EXPECT_TRUE(handler().legendModel().visible());
    EXPECT_TRUE(handler().statsModel().visible());
    // Switched off before the page is left, so the return can tell the saved switches apart from
    // simply showing both panels.
    handler().setShowStatistics(false);

    services.projectHandler().setActiveProject(&prepare());
    EXPECT_FALSE(handler().legendModel().visible());
    showPage();
    EXPECT_TRUE(handler().legendModel().visible());
    EXPECT_FALSE(handler().statsModel().visible()) << "only the panels whose switches are on come back";
}

// A scene with a camera and no graphics layer, enough for a gizmo to be shown.
class SectionSwitchScene : public GizmoScene {
public:
    _3d::Camera<float>* gizmoCamera() const override { return &mCamera; }
    _3d::GraphicsLayer* gizmoGraphicsLayer() const override { return nullptr; }

private:
    // Mutable because the const accessor has to hand out a pointer to a camera that can be
    // changed.
    mutable _3d::Camera<float> mCamera;
};

// Adds the conditions for the gizmo one after another and then removes the switch and the page in
// turn. The gizmo may appear at the step that completes the set, whichever condition comes last.
TEST_F(Handler, TheSectionGizmoShowsOnlyWithItsSwitchAGCodeAndThePage)
{
    SectionSwitchScene scene;
    SectionGizmo& gizmo = *handler().sectionGizmo();
    // The switch and the scene are set before the page is open. The handler has to remember them
    // and apply them when the page and the G-code arrive.
    handler().setShowSection(true);
    handler().setGizmoScene(&scene);
    EXPECT_FALSE(gizmo.shown()) << "not on the G-code page";
    showPage();
    EXPECT_FALSE(gizmo.shown()) << "no G-code yet";
    importGCode(*test::layersOfLeaves({5, 5}));
    EXPECT_TRUE(gizmo.shown());
    handler().setShowSection(false);
    EXPECT_FALSE(gizmo.shown());
    EXPECT_FALSE(handler().showSection());
    handler().setShowSection(true);
    EXPECT_TRUE(gizmo.shown());
    services.projectHandler().setActiveProject(&prepare());
    EXPECT_FALSE(gizmo.shown()) << "leaving the page hides it";
    showPage();
    EXPECT_TRUE(gizmo.shown()) << "and coming back shows it again";
    // The scene is a local variable and is destroyed before the fixture's services, which own the
    // handler. Switching the section off hides the gizmo while the scene and its camera still
    // exist.
    handler().setShowSection(false);
}

// The page's ribbon as the handler sees it: what it was told, item by item.
class RecordingRibbon : public PageRibbonAccess {
public:
    // Reports two items as present, the ones whose icons and state the test follows.
    bool hasItem(const QString& name) const override { return name == "GCodeRoundness" || name == "GCodeContour"; }
    void setItemEnabled(const QString& name, bool enabled) override { itemEnabled[name] = enabled; }
    void setItemIcon(const QString& name, const QString& icon) override { icons[name] = icon; }
    void setCategoryItemsEnabled(const QString& category, bool enabled) override { categoryEnabled[category] = enabled; }
    void updateItems() override { ++updates; }

    // Expects three categories to have been reported with the same state. The size test is needed
    // because std::all_of is true for an empty map, so a ribbon that was told nothing would pass.
    bool categoriesEnabled(bool enabled) const
    {
        return categoryEnabled.size() == 3 && std::all_of(categoryEnabled.begin(), categoryEnabled.end(),
                                                          [enabled](const auto& entry) { return entry.second == enabled; });
    }
    // The size is compared first, so before anything is recorded the result is false and at(),
    // which throws for a missing key, is not reached.
    bool fullPassItemsEnabled(bool enabled) const
    {
        return itemEnabled.size() == 2 && itemEnabled.at("GCodeRoundness") == enabled && itemEnabled.at("GCodeContour") == enabled;
    }

    // The maps keep the last state told for each name, not the sequence of calls. The number of
    // calls is counted for updateItems() alone.
    std::map<QString, bool> itemEnabled;
    std::map<QString, QString> icons;
    std::map<QString, bool> categoryEnabled;
    int updates = 0;
};

// Takes the ribbon through the page's life: attached while hidden, page opened, G-code loaded,
// quality changed, values stepped, slice finished, page left and ribbon detached.
TEST_F(Handler, TheRibbonFollowsThePage)
{
    RecordingRibbon ribbon;
    // Attaching pushes the complete current state at once. The states and icons checked next were
    // recorded by this call alone.
    handler().setUIReferences(&ribbon);
    EXPECT_TRUE(ribbon.categoriesEnabled(false)) << "no G-code on a hidden page";
    EXPECT_TRUE(ribbon.fullPassItemsEnabled(false));
    // The icon's number is the place of the roundness in the steps 0, 0.15, 0.3 and 1. The default
    // 0.15 is number 1.
    EXPECT_EQ(ribbon.icons["GCodeRoundness"], QStringLiteral("svg/rounded_gcode_1.svg"));
    EXPECT_EQ(ribbon.icons["GCodeContour"], QStringLiteral("svg/gcode_contour_line.svg"));

    showPage();
    EXPECT_TRUE(ribbon.categoriesEnabled(false)) << "the page without a G-code";
    importGCode(*test::layersOfLeaves({5, 5}));
    EXPECT_TRUE(ribbon.categoriesEnabled(true));
    EXPECT_TRUE(ribbon.fullPassItemsEnabled(true));

    // Roundness and contour style exist in the full pass only.
    handler().onGCodeShaderQualityChanged(QVariant(false));
    EXPECT_TRUE(ribbon.fullPassItemsEnabled(false));
    EXPECT_TRUE(ribbon.categoriesEnabled(true));
    handler().onGCodeShaderQualityChanged(QVariant(true));
    EXPECT_TRUE(ribbon.fullPassItemsEnabled(true));

    // Each step shows its value on the item.
    QStringList roundnessIcons;
    // Four steps from number 1 give 2, 3, 0 and 1, which is one full cycle and leaves the default
    // roundness in place.
    for (int i = 0; i < 4; ++i) {
        handler().stepGCodeRoundness();
        roundnessIcons << ribbon.icons["GCodeRoundness"];
    }
    EXPECT_EQ(roundnessIcons, (QStringList{QStringLiteral("svg/rounded_gcode_2.svg"), QStringLiteral("svg/rounded_gcode_3.svg"),
                                           QStringLiteral("svg/rounded_gcode_0.svg"), QStringLiteral("svg/rounded_gcode_1.svg")}));
    QStringList contourIcons;
    for (int i = 0; i < 3; ++i) {
        handler().stepContourStyle();
        contourIcons << ribbon.icons["GCodeContour"];
    }
    EXPECT_EQ(contourIcons, (QStringList{QStringLiteral("svg/gcode_contour_bevel.svg"), QStringLiteral("svg/gcode_contour_none.svg"),
                                         QStringLiteral("svg/gcode_contour_line.svg")}));

    // A finished slice rebuilds the ribbon's entries (its printer list) once.
    slice(*prepare().defaultPrinter(), *test::layersOfLeaves({4}));
    // Goes through the page's onSliceFinished() and not the handler's. The count of 1 also shows
    // that none of the earlier steps rebuilt the entries.
    gcodePage().onSliceFinished();
    EXPECT_EQ(ribbon.updates, 1);

    services.projectHandler().setActiveProject(&prepare());
    EXPECT_TRUE(ribbon.categoriesEnabled(false));
    EXPECT_TRUE(ribbon.fullPassItemsEnabled(false));

    // Without the ribbon nothing reaches it.
    handler().setUIReferences(nullptr);
    // Emptied so that any later entry must come from after the ribbon was detached. The G-code is
    // still loaded, so opening the page would switch the categories on if the handler still
    // reached the ribbon.
    ribbon.icons.clear();
    showPage();
    handler().stepGCodeRoundness();
    EXPECT_TRUE(ribbon.icons.empty());
    EXPECT_TRUE(ribbon.categoriesEnabled(false));
}

// The segment legend names the kinds of area the G-code opens and no other: none for a G-code
// without areas, and never the unknown kind, beside other kinds or alone.
TEST_F(Handler, TheSegmentLegendNamesOnlyTheKindsTheGCodeOpens)
{
    // Both names are registered before the table below, whose trees are built with them as area
    // types.
    slicer::PolyId::addTypeStrings({"Unknown", "Perimeter"});
    showPage();
    const struct {
        const char* name;
        slicer::test::Node tree;
        QStringList rows;
    } cases[] = {
        {"no areas",
         slicer::test::root({slicer::test::g1(1.0f, 1.0f, 0.2f, 0.1f, 1200.0f),
                             slicer::test::g1(5.0f, 1.0f, 0.2f, 0.3f, 1200.0f)}),
         {}},
        {"an unknown area beside a perimeter", test::layeredTree({{{"Unknown", 3}, {"Perimeter", 3}}}),
         {QStringLiteral("Perimeter")}},
        {"an unknown area alone", test::layeredTree({{{"Unknown", 3}}}), {}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        importGCode(*row.tree);
        EXPECT_EQ(legendLabels(handler()), row.rows);
        // The other colourings keep every row of their range.
        handler().setColoringType(Type::Temperature);
        EXPECT_EQ(handler().legendModel().rowCount(), 17);
        handler().setColoringType(Type::SegmentType);
        // Switching back has to filter again; rows left over from the temperature legend or a
        // dropped filter would show here.
        EXPECT_EQ(legendLabels(handler()), row.rows);
    }
}

// Loads trees without the usual structure and runs through the eight colourings for each. Moves
// directly at the root have neither layers nor areas, and a tool change between two layers brings
// in a second head.
TEST_F(Handler, OddGCodeLoadsWithoutAssertions)
{
    showPage();
    slicer::test::Node noLayers = slicer::test::root({slicer::test::g1(1.0f, 1.0f, 0.2f, 0.1f, 1200.0f),
                                                     slicer::test::g1(5.0f, 1.0f, 0.2f, 0.3f, 1200.0f)});
    // No move has an extrusion value, so there is no extruding move from which ranges or a
    // bounding box could be taken.
    slicer::test::Node travels = slicer::test::root({slicer::test::g1(1.0f, 1.0f, 0.2f, slicer::test::nan, 1200.0f),
                                                    slicer::test::g1(5.0f, 3.0f, 0.2f, slicer::test::nan, 1200.0f)});
    slicer::test::Node twoHeads = test::layersOfLeaves({4, 4});
    // The tool change to head 1 goes between the two layers, so the first is printed with head 0
    // and the second with head 1. The tree then needs a printer with two heads.
    twoHeads->container().insert(twoHeads->container().begin() + 1,
                                 slicer::test::command(test::Id::SelectTool, {test::P('\0', 1)}));
    twoHeads->updateCommandCount();
    twoHeads->updateLayerTransitions();
    const struct {
        const char* name;
        const slicer::PrinterCommands* tree;
        std::size_t heads;
    } rows[] = {{"no layer changes", noLayers.get(), 1}, {"travels only", travels.get(), 1}, {"two heads", twoHeads.get(), 2}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A new capture for each row, so a message from one G-code is not charged to the next.
        tarn::test::LogCapture log;
        importGCode(*row.tree, slicer::test::printerWithHeads(row.heads));
        EXPECT_FALSE(log.contains("Assertion failed"));
        // Only the G-code with areas has kinds for the segment legend.
        EXPECT_EQ(handler().legendModel().rowCount() > 0, row.tree == twoHeads.get());
        EXPECT_FALSE(handler().statsModel().items().isEmpty());
        EXPECT_TRUE(handler().legendModel().visible());
        const GcodeObject* gcode = printers().activeGCode();
        ASSERT_NE(gcode, nullptr);
        for (int type = 0; type < 8; ++type) {
            handler().setColoringType(static_cast<Type>(type));
            // Values below the range (travels outside the extruding moves' range) are left to the
            // table's clamping; nothing is past its end or not a number.
            for (const slicer::VTState& state : gcode->states().container())
                EXPECT_TRUE(std::isfinite(state.dataValue) && state.dataValue <= 1.0f) << type;
        }
        // The next round expects a segment legend, which is empty for a tree without areas. Left
        // at another colouring, the legend would have that colouring's rows instead.
        handler().setColoringType(Type::SegmentType);
    }
    // Travels alone: the empty box.
    importGCode(*travels);
    // The box covers extruding moves. Travels do cover a distance here, from (1, 1) to (5, 3), and
    // still must not enlarge it.
    EXPECT_TRUE(printers().activeGCode()->mesh()->aabb().isEmpty());
}

// Colour and line width are properties of the drawing and must not touch the data stored per
// state, while new states replace the mesh and its drawn range.
TEST_F(Handler, TheToolPathModelKeepsItsLook)
{
    importGCode(*test::layersOfLeaves({5, 5}));
    GcodeObject& gcode = *printers().activeGCode();
    // Taken by value, since a reference would change along with the mesh and the comparison would
    // prove nothing.
    const std::vector<std::uint8_t> before = gcode.mesh()->texcrdData();
    gcode.setColor(glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
    gcode.setLineScale(7.0f);
    EXPECT_EQ(gcode.colors().currentColor, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(gcode.mesh()->texcrdData(), before);
    // The import has already applied the page's range to the mesh, so it is not at its full range
    // before setStates() is called.
    EXPECT_FALSE(gcode.mesh()->range().isFull());
    gcode.setStates(gcode.states());
    EXPECT_TRUE(gcode.mesh()->range().isFull()) << "new states are drawn whole until a range is applied";
    EXPECT_EQ(gcode.name(), "G-code");
    // Twelve elements of vertex data belong to each state, which ties the size of the mesh to the
    // number of states.
    EXPECT_EQ(gcode.mesh()->vertexData().size(), gcode.states().container().size() * 12);
}

// G-code sliced in a two-head mode of a two-headed printer keeps that mode when the same printer
// is switched to a mode in which it counts as one head: the G-code's heating of its second head
// is read with the printer's two heads (nothing addresses a head the record's printer lacks), and
// the mode chosen again, or another filament, is taken over.
TEST_F(Handler, GCodeKeepsThePrintingModeItWasMadeIn)
{
    PrinterObject& sliced = *prepare().defaultPrinter();
    handler().syncPrinters();
    slicer::FdmPrinter<float> printer(2);
    printer.setInstanceId("Two heads");
    // Two modes of the same two-headed machine: with "Dual Head" headCount() is 2, with "Backup"
    // it is 1. The list of heads keeps both entries in either mode.
    printer.modes.add(new slicer::PrintingMode<float>("Dual Head"));
    printer.modes.add(new slicer::CommonPrintingMode<float>("Backup"));
    printer.actMode = "Dual Head";
    ASSERT_EQ(printer.headCount(), 2u);
    test::Node commands = test::layersOfLeaves({5, 5});
    // T1 addresses the second head. Read with a printer that counts one head, this command would
    // point past the heads available.
    commands->container().insert(commands->container().begin(),
                                 slicer::test::command(slicer::PrinterCommandId::SetExtruderTemperature,
                                                       {test::P('S', 210.0f), test::P('T', 1)}));
    commands->updateCommandCount();
    commands->updateLayerTransitions();
    slice(sliced, *commands, printer);
    handler().onSliceFinished();
    // The record is looked up once and kept: the settings changes below alter its printer but do
    // not replace the record.
    PrinterData* record = printers().printerByPreparePrinter(sliced);
    ASSERT_NE(record, nullptr);
    ASSERT_TRUE(record->hasGCode());

    printer.actMode = "Backup";
    ASSERT_EQ(printer.headCount(), 1u);
    {
        tarn::test::LogCapture log;
        // The capture starts just before the change, so an error logged while the G-code is read
        // again is the one counted. The first captured line is put into the failure message.
        handler().onSettingsActivePrinterChanged(printer);
        EXPECT_EQ(log.count("[error]"), 0) << (log.lines().empty() ? std::string() : log.lines().front());
    }
    EXPECT_EQ(record->printer->actMode, "Dual Head");
    EXPECT_EQ(record->printer->headCount(), 2u);

    // Back in the mode of the G-code, the printer fits again and the changed filament of the
    // second head has to arrive in the record.
    printer.actMode = "Dual Head";
    printer.heads[1].filament.setProductName("Other filament");
    handler().onSettingsActivePrinterChanged(printer);
    EXPECT_EQ(record->printer->heads[1].filament.productName(), "Other filament");

    // One head less: the printer no longer has the G-code's heads and is not taken over.
    slicer::FdmPrinter<float> oneHead = printer;
    oneHead.heads.resize(1);
    handler().onSettingsActivePrinterChanged(oneHead);
    // Two is the size of the list of heads, not headCount(). It shows that the shortened printer
    // was turned down as a whole.
    EXPECT_EQ(record->printer->heads.size(), 2u);
}

} // namespace
} // namespace tarn::app

namespace tarn::app {
namespace {

// With the page open, undo and redo change the trays without a call to syncPrinters(), and the
// records have to follow by themselves.
TEST_F(Handler, AnUndoneOrRedoneTrayIsFollowedWhileThePageIsOpen)
{
    showPage();
    ASSERT_EQ(printers().size(), 1u);
    UndoEngine& undo = services.undoEngine();
    // Unlike the fixture's tray(), this passes true as the last argument, so that the new tray can
    // be undone.
    PrinterObject* added = prepare().createNewTray(false, false, true);
    ASSERT_NE(added, nullptr);
    added->setName("Second");
    // Closes the group that holds the creation of the tray, so the single undo() below takes back
    // the tray as one step.
    undo.closePendingOperationGroup();
    handler().syncPrinters();
    ASSERT_EQ(printers().size(), 2u);
    int changes = 0;
    struct Counter {
        int* count;
        void onChanged() { ++*count; }
    } counter{&changes};
    // Connected after the sync, so the changes counted come from undo and redo.
    printers().printersChanged.connect<&Counter::onChanged>(&counter);

    undo.undo();
    EXPECT_EQ(printers().size(), 1u) << "the undone tray's record goes at once";
    // At least one signal is required and not an exact number, as the undo may report several
    // changes.
    EXPECT_GE(changes, 1);
    EXPECT_NE(printers().activePrinter(), nullptr);
    undo.redo();
    EXPECT_EQ(printers().size(), 2u) << "and comes back with the redo";
    // The counter is a local variable and is destroyed before the services, so the signal must let
    // go of it here.
    printers().printersChanged.disconnect<&Counter::onChanged>(&counter);
}

// G-code stays with the printer it was made for: another active printer goes to the G-code
// printers without G-code, while a sliced one keeps its printer, its bed and the tool paths' place;
// a changed component of that same printer is taken over.
TEST_F(Handler, GCodeStaysWithThePrinterItWasMadeFor)
{
    PrinterObject& sliced = *prepare().defaultPrinter();
    tray("Unsliced");
    handler().syncPrinters();
    slicer::FdmPrinter<float> alpha(1);
    alpha.setInstanceId("Alpha");
    alpha.buildVolume.size = glm::vec3(200.0f, 180.0f, 200.0f);
    // Just one of the two trays gets G-code, made for "Alpha". The other record stays empty and is
    // the one free to follow the settings.
    slice(sliced, *test::layersOfLeaves({5, 5}), alpha);
    handler().onSliceFinished();
    PrinterData* slicedRecord = printers().printerByPreparePrinter(sliced);
    PrinterData* emptyRecord = nullptr;
    // Finds the other record by exclusion, which does not depend on where the names sort.
    for (std::size_t i = 0; i < printers().size(); ++i)
        if (&printers().at(i) != slicedRecord)
            emptyRecord = &printers().at(i);
    ASSERT_NE(slicedRecord, nullptr);
    ASSERT_NE(emptyRecord, nullptr);
    // Position and bed size are copied as values before the printer changes, so later changes in
    // the record cannot alter what they are compared with.
    const glm::vec3 placed = slicedRecord->gcode->transform().translation();
    const glm::vec3 slicedBed = slicedRecord->gcodePrinter->size().size;

    slicer::FdmPrinter<float> beta(1);
    beta.setInstanceId("Beta");
    beta.buildVolume.size = glm::vec3(300.0f, 250.0f, 200.0f);
    // "Beta" has another identifier and a larger bed, 300 by 250 instead of 200 by 180. Taken over
    // by the sliced record, it would move the tool paths, since their place depends on half the
    // bed's size.
    handler().onSettingsActivePrinterChanged(beta);
    EXPECT_EQ(slicedRecord->printer->instanceId(), "Alpha");
    EXPECT_EQ(slicedRecord->gcode->transform().translation(), placed) << "the tool paths stay on their bed";
    EXPECT_EQ(slicedRecord->gcodePrinter->size().size, slicedBed);
    EXPECT_EQ(emptyRecord->printer->instanceId(), "Beta");
    // The display's size is in scene axes: width, height, depth.
    EXPECT_EQ(emptyRecord->gcodePrinter->size().size, glm::vec3(300.0f, 200.0f, 250.0f))
        << "without G-code it shows the new printer";

    // The same printer with another filament: its G-code printer takes it.
    alpha.heads[0].filament.setProductName("Other filament");
    // The identifier is "Alpha" again, the printer of the G-code, so this change goes to the
    // sliced record.
    handler().onSettingsActivePrinterChanged(alpha);
    EXPECT_EQ(slicedRecord->printer->heads[0].filament.productName(), "Other filament");
}

} // namespace
} // namespace tarn::app
