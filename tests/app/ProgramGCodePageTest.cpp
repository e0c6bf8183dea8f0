/*
 * Slices 3DBenchy in the program window, exports the G-code by mouse clicks, and compares what the
 * page reports and draws with what the written file contains. The helpers parse that file, turn
 * its extruding moves into world-space segments and flatten these into footprints seen from above,
 * which serve as the expected picture. The steps run first and only record results in one shared
 * struct; the assertions follow when the steps are over. The order of the steps matters: the slice
 * fills the page, the export gives the file, the file gives the segments, and the layer pictures
 * need both the segments and the sliced model still on show. The exported file is imported last,
 * because that replaces what the page displays.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <memory>
#include <set>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <QFileInfo>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "tarnAppCore/application/AppFileOperations.h"
#include "app/AppTestSupport.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "app/DialogWindowSupport.h"
#include "tarnAppCore/application/FileDialog.h"
#include "tarnAppCore/application/PrinterInterfaceModel.h"
#include "app/ProgramWindowFixture.h"
#include "app/SceneWindowSupport.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "app/WindowCover.h"
#include "app/WindowTestSupport.h"
#include "render/support/GLTestContext.h"
#include "render/scene/ecs/ResourceSystem.h"
#include "render/view/GraphicsLayer.h"
#include "slicer/gcode/GCodeParser.h"
#include "slicer/gcode/GCodeTestSupport.h"
#include "slicer/paths/PolyId.h"
#include "slicer/printer/PrinterStateManager.h"
#include "tarnAppCore/gcodePreview/GCodeExtruderHandler.h"
#include "tarnAppCore/gcodePreview/GCodeHandler.h"
#include "tarnAppCore/gcodePreview/GCodeLegendItem.h"
#include "tarnAppCore/gcodePreview/GCodeLegendItemFactory.h"
#include "tarnAppCore/gcodePreview/GCodeLegendModel.h"
#include "tarnAppCore/gcodePreview/GCodeSliderValueModel.h"
#include "tarnAppCore/gcodePreview/GCodeStatsModel.h"
#include "tarnAppCore/gcodePreview/GcodeObject.h"
#include "tarnAppCore/handlers/CameraHandler.h"
#include "tarnAppCore/handlers/SceneHandler.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/GCodePrinterHandler.h"
#include "tarnAppCore/project/GCodeProject.h"
#include "tarnAppCore/tasks/AsyncTaskManager.h"

// The user's road through the G-code page with 3DBenchy: SLICE shows the slice, the export button
// writes it, and at layers 1, n/2 and n a top-down picture shows what the written G-code holds up
// to that layer, in its kinds' colours, and nothing of the layers above.
namespace tarn::app {
namespace {

using Manager = slicer::PrinterStateManager<slicer::AdvancedGCodeStatistics<float>>;

// Parallel to slicer::GCodeDataType: entry i names the screenshot and the failure message for the
// value i cast to that type, so the order here must follow the enum, and the loops over the
// colourings run to 8, the length of this list.
const char* const coloringNames[] = {"segment-kind", "width", "thickness", "speed",
                                     "extrusion-rate", "fan", "temperature", "head"};

// The written file read back as the import reads it.
std::unique_ptr<slicer::GCodeParser> readGCode(const std::string& text, const slicer::FdmPrinter<float>& printer)
{
    // The parser is returned, not the command tree alone, because the tree is reached through it;
    // a caller must keep the parser alive as long as it uses the commands.
    auto parser = std::make_unique<slicer::GCodeParser>();
    parser->parse(text);
    slicer::PrinterCommands& commands = parser->commands;
    // The file is plain text, so the layers are found anew from the printer and the commands. The
    // later steps of the test read layer counts and layer indices from this tree.
    commands.detectLayerChanges(printer, 0.05f);
    commands.build();
    commands.updateCommandCount();
    commands.updateLayerTransitions();
    return parser;
}

// One extruding segment of the file in the world: its ends, radius, kind and layer.
struct Segment {
    // Ends are in world space after the object's placement, with y up. The radius is half the
    // bead's width and the layer is counted from 0, as the slider's value is.
    glm::vec3 from;
    glm::vec3 to;
    float radius;
    std::uint32_t kind;
    std::int64_t layer;
};

// Pairs each state with the one before it: a state with a positive radius closes an extruding
// segment that starts at the previous position. With radii 0, 0 and 0.2 at P0, P1 and P2, the
// result is the single segment P1 to P2 with P2's radius, kind and layer.
std::vector<Segment> extrudingSegments(const slicer::PrinterCommands& tree, const slicer::FdmPrinter<float>& printer,
                                       const glm::mat4& placement)
{
    const slicer::VTStates states = tree.getVTStates(printer, slicer::GCodeDataType::SegmentType);
    const auto& v = states.container().container();
    std::vector<Segment> out;
    // Starts at 1 because a segment needs a predecessor; an empty or one-element list gives no
    // segments.
    for (std::size_t i = 1; i < v.size(); ++i) {
        // Written as a negated comparison so that a radius that is not a number is skipped along
        // with zero and negative ones.
        if (!(v[i].radiusValue > 0.0f))
            continue;
        // The fourth component 1 makes the placement's translation count. The radius below is
        // passed on unchanged, so the footprints fit only while the placement does not scale the
        // object.
        const glm::vec3 a = glm::vec3(placement * glm::vec4(v[i - 1].position, 1.0f));
        const glm::vec3 b = glm::vec3(placement * glm::vec4(v[i].position, 1.0f));
        out.push_back({a, b, v[i].radiusValue, v[i].segmentType,
                       tree.getLayerIndexOfState(static_cast<std::uint64_t>(v[i].index))});
    }
    return out;
}

// Two triangles per segment: its footprint seen from above, as wide as its bead.
std::vector<glm::vec3> footprints(const std::vector<Segment>& segments, std::int64_t firstLayer, std::int64_t lastLayer)
{
    // Both layer limits are inclusive, so the same value for both selects one layer, and a first
    // layer above the last gives an empty list.
    std::vector<glm::vec3> triangles;
    for (const Segment& s : segments) {
        if (s.layer < firstLayer || s.layer > lastLayer)
            continue;
        // Height is dropped, since the footprint is the view from straight above; a rising segment
        // keeps only its horizontal part.
        glm::vec3 along = s.to - s.from;
        along.y = 0.0f;
        // A purely vertical segment has no length left here, and normalising its zero vector below
        // would give values that are not numbers.
        const float length = glm::length(along);
        if (!(length > 1e-4f))
            continue;
        // The horizontal perpendicular, scaled to half the bead's width. From (0,0,0) to (10,0,0)
        // with radius 0.2 it is (0,0,0.2), so the corners lie at z -0.2 and 0.2 and the rectangle
        // is 10 long and 0.4 wide, with no rounded ends.
        const glm::vec3 side = glm::normalize(glm::vec3(-along.z, 0.0f, along.x)) * s.radius;
        const glm::vec3 a = s.from - side, b = s.from + side, c = s.to + side, d = s.to - side;
        triangles.insert(triangles.end(), {a, b, c, a, c, d});
    }
    return triangles;
}

// The window pixel (rows from the top) of a world point.
QPoint pixelOf(const glm::mat4& viewProjection, const glm::vec4& viewport, int height, const glm::vec3& p)
{
    const glm::vec4 clip = viewProjection * glm::vec4(p, 1.0f);
    // A point on or behind the camera plane has no valid projection. The pixel (-1, -1) lies
    // outside the scene region, so the caller's region test drops it.
    if (!(clip.w > 0.0f))
        return QPoint(-1, -1);
    const glm::vec3 ndc = glm::vec3(clip) / clip.w;
    // Maps -1..1 onto the viewport. With a viewport of 800 by 600 at the origin and a window
    // height of 600, the centre gives x 400 and y 300, and the flip below turns that y into row
    // 299.
    const float x = viewport.x + (ndc.x + 1.0f) * 0.5f * viewport.z;
    const float y = viewport.y + (ndc.y + 1.0f) * 0.5f * viewport.w;
    // floor, not a bare cast: -0.5 must become column -1, outside the picture, while a cast would
    // pull it into column 0. The flip is needed because the viewport counts y from the bottom and
    // an image from the top.
    return QPoint(static_cast<int>(std::floor(x)), height - 1 - static_cast<int>(std::floor(y)));
}

// Whether the pixel shows the kind's legend colour: its hue, or no colour for a grey entry.
bool hasHueOf(const QColor& pixel, const QColor& expected)
{
    // A grey has no meaningful hue, so for it only the lack of saturation is compared. Brightness
    // is ignored in both cases, which leaves room for the shading of the paths.
    if (expected.hsvSaturationF() < 0.2)
        return pixel.hsvSaturationF() < 0.25;
    if (pixel.hsvSaturationF() < 0.2)
        return false;
    // Hue is a circle from 0 to 1, so the shorter way round counts: 0.98 and 0.02 differ by 0.96
    // directly but by 0.04 across the seam, and that passes the limit of 0.06.
    double distance = std::fabs(pixel.hsvHueF() - expected.hsvHueF());
    distance = std::min(distance, 1.0 - distance);
    return distance < 0.06;
}

// The measurements at one slider position. The differing values are fractions from 0 to 1 of the
// compared pixels, and the pixel counts beside them let the assertions reject a fraction taken
// from too few pixels.
struct LayerCheck {
    unsigned sliderValue = 0;
    unsigned reached = 0;
    double insideDiffering = 0.0;
    double outsideDiffering = 0.0;
    double aboveDiffering = 0.0;
    int insidePixels = 0;
    int outsidePixels = 0;
    int midpoints = 0;
    int matching = 0;
    // The count before the drag shows that the counter works at all; without it, a counter stuck
    // at zero would pass as no uploads while sliding.
    std::size_t meshUploadsBefore = 0;
    std::size_t meshUploadsWhileSliding = 0;
};

// Filled inside the steps and judged after them. The defaults are failing values where it matters,
// so steps that end early are noticed and not taken for a result.
struct Seen {
    bool sliced = false;
    std::size_t sliderLayers = 0;
    QStringList legend;
    std::set<std::string> fileKinds;
    std::size_t fileLayers = 0;
    double modelTime = 0.0, fileTime = 0.0;
    double modelFilament = 0.0, fileFilament = 0.0;
    // -1 means the list was never counted, which differs from an opened list without entries.
    int exportEntries = -1;
    bool popupShown = false;
    bool exportGreyedBefore = false;
    QString written;
    std::vector<LayerCheck> layers;
    std::vector<int> coloringColours;
    std::vector<QString> coloringHeaders;
    bool imported = false;
    std::size_t importedLayers = 0;
    int importedLegendRows = 0;
    int importedStatsItems = 0;
    // An own copy, since the assertions need the build volume after the steps have ended.
    std::unique_ptr<slicer::FdmPrinter<float>> printer;
    bool done = false;
};

class ProgramGCodePage : public test::ProgramWindowTest {};

TEST_F(ProgramGCodePage, SliceShowsColouredLayersWithLegendStatisticsAndExport)
{
    // The shared model may be absent on a machine; the test is then skipped, not failed.
    const std::string model = std::string(TARN_SHARED_MODELS_DIR) + "/3DBenchy.3mf";
    if (!QFileInfo::exists(QString::fromStdString(model)))
        GTEST_SKIP() << "shared model not found: " << model;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Answers a file dialog with the name it suggests, placed in the temporary folder. The folder
    // is declared first and so outlives this object, and it must exist to the end of the test
    // because the written file is read again among the assertions.
    test::windowtest::FileDialogAnswers dialogs([&folder](const FileDialogRequest& request) {
        return QStringList{folder.path() + QLatin1Char('/') + request.selectedFile};
    });
    Seen seen;
    using Window = test::SceneWindow;
    runSteps([&](TarnApplication& app) {
        ApplicationView& view = *app.view();
        Window* w = &scene();
        ApplicationServices& services = app.services();
        GCodeHandler& handler = services.gcodeProject().handler();
        importBenchy();
        // Read after the model is loaded but before the slice, the one moment at which the missing
        // export can be observed.
        seen.exportGreyedBefore = !app.printerInterfaceModel().hasExportableGCode();

        // SLICE from the prepare page, as the user does.
        seen.sliced = windowtest::sliceFromPreparePage(app, view);
        // Returning here leaves done false and the vectors empty; the first assertion reports it
        // before they are indexed.
        if (!seen.sliced)
            return;
        w->settle();
        // The slider counts from 0: a maximum of 119 means 120 layers.
        seen.sliderLayers = handler.rangeHandler().layerRangeEndModel().maxValue() + 1;
        for (const GCodeLegendItem* item : handler.legendModel().items())
            seen.legend << item->name();
        // Taken from the page's model now, to be compared later with the same totals computed from
        // the written file.
        seen.modelTime = handler.statsModel().statistics().totalTime(slicer::MoveKind::Total);
        seen.modelFilament = handler.statsModel().statistics().totalLength(slicer::MoveKind::Extrusion);
        const PrinterData& record = *services.gcodeProject().printerHandler().activePrinter();
        seen.printer = std::make_unique<slicer::FdmPrinter<float>>(*record.printer);

        // The print head at the position would stand over the paths the pictures check.
        handler.extruderHandler().setShowExtruderModel(false);
        // The eight colourings, each with its legend.
        for (int type = 0; type < 8; ++type) {
            // The colouring must be set before both the picture and the header are taken, so that
            // entry i of each list belongs to colouring i.
            handler.setColoringType(static_cast<slicer::GCodeDataType>(type));
            const QImage picture = w->grab();
            test::saveScreenshot(picture, std::string("gcode/benchy-") + coloringNames[type] + ".png");
            seen.coloringColours.push_back(test::distinctColours(picture));
            seen.coloringHeaders.push_back(handler.legendModel().header());
        }
        // Back to the colouring by kind: the layer pictures below are checked against the fixed
        // colours of the kinds, which the last colouring of the loop would not show.
        handler.setColoringType(slicer::GCodeDataType::SegmentType);
        const QImage whole = w->grab();
        test::saveScreenshot(whole.copy(test::itemRect(view, "gcodeStatsPanel")), "gcode/statistics.png");

        // The export button's list, then the export itself.
        QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, test::centreOf(view, "gcodeExportListButton"));
        // Lets the click take effect before the popup's rectangle is read.
        QCoreApplication::processEvents();
        seen.popupShown = !test::itemRect(view, "gcodeExportPopup").isEmpty();
        seen.exportEntries = 0;
        // Entries are named by consecutive numbers, so the first empty rectangle ends the count:
        // with entries 0, 1 and 2 on show, entry 3 is empty and the count is 3.
        while (!test::itemRect(view, ("gcodeExportEntry" + std::to_string(seen.exportEntries)).c_str()).isEmpty())
            ++seen.exportEntries;
        test::saveScreenshot(w->grab(), "gcode/export-popup.png");
        QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, test::centreOf(view, "gcodeExportEntry0"));
        // The spy is connected before the click that starts the export, so a signal sent at once
        // is not missed.
        QSignalSpy exported(&app, &TarnApplication::gcodeExported);
        QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, test::centreOf(view, "gcodeExportAction"));
        // If the wait runs out, written stays empty, the comparisons below are skipped, and the
        // assertion on the file name reports the failure.
        test::waitFor([&] { return exported.count() > 0; }, 120000);
        test::waitFor([&app] { return !app.asyncTaskManager().progressBar().showProgress(); }, 10000);
        if (!exported.isEmpty())
            seen.written = exported.front().front().toString();

        if (!seen.written.isEmpty()) {
            const auto parsed = readGCode(test::readFile(seen.written), *seen.printer);
            const slicer::PrinterCommands& tree = parsed->commands;
            seen.fileLayers = tree.layerTransitionsCount();
            // The kinds the file holds: its areas, and travel when it moves without extruding.
            const std::function<void(const slicer::PrinterCommands&)> kinds = [&](const slicer::PrinterCommands& node) {
                // Areas can lie at different depths of the tree, so each child that is a node is
                // searched in turn. The set keeps a kind once, however many areas of it the file
                // has.
                for (const slicer::PrinterCommand* child : node.container()) {
                    if (child->getId() == slicer::PrinterCommandId::AreaBegin)
                        seen.fileKinds.insert(child->getParameterString('\0'));
                    if (child->isNode())
                        kinds(static_cast<const slicer::PrinterCommands&>(*child));
                }
            };
            kinds(tree);
            seen.fileKinds.insert("Travel");
            // The manager works on the tree through a pointer, so the parsed file must stay alive
            // while it is in use.
            Manager manager(&tree);
            manager.buildCheckPoints(*seen.printer, 500);
            // The state after the last command carries the totals of the whole file; it is closed
            // before they are read.
            slicer::AdvancedGCodeStatistics<float> end = manager.readState(tree.commandCount());
            end.close();
            seen.fileTime = end.totalTime(slicer::MoveKind::Total);
            seen.fileFilament = end.totalLength(slicer::MoveKind::Extrusion);

            // Top down over the model, travels hidden, at layers 1, n/2 and n.
            GcodeObject& gcode = *services.gcodeProject().printerHandler().activeGCode();
            const glm::mat4 placement = gcode.absoluteTransform().matrix();
            const std::vector<Segment> segments = extrudingSegments(tree, *seen.printer, placement);
            // The limits start inverted, so the first segment replaces both of them.
            glm::vec3 low(1e9f), high(-1e9f);
            for (const Segment& s : segments) {
                low = glm::min(low, glm::min(s.from, s.to));
                high = glm::max(high, glm::max(s.from, s.to));
            }
            const glm::vec3 centre = (low + high) * 0.5f;
            // The footprints hold extruding segments only; visible travel lines would count as
            // drawing outside the expected area.
            handler.setShowTravels(false);
            auto& camera = w->camera.camera();
            // 70 above the highest path and centred on the model. The view runs along -y, so y
            // cannot serve as the up direction and -z is given instead.
            camera.setPosition(glm::vec3(centre.x, high.y + 70.0f, centre.z));
            camera.look(glm::vec3(0.0f, -1.0f, 0.0f), glm::vec3(0.0f, 0.0f, -1.0f));
            test::windowtest::waitFrames(*w);
            const std::size_t n = seen.sliderLayers;
            // Slider values, one less than the layer numbers: 120 layers give 0, 59 and 119, that
            // is layers 1, 60 and 120.
            const unsigned targets[] = {0u, static_cast<unsigned>(n / 2 - 1), static_cast<unsigned>(n - 1)};
            const char* names[] = {"benchy-layer-1.png", "benchy-layer-middle.png", "benchy-layer-last.png"};
            GCodeSliderValueModel& layerModel = handler.rangeHandler().layerRangeEndModel();
            for (int k = 0; k < 3; ++k) {
                LayerCheck check;
                check.sliderValue = targets[k];
                // Dragged by its handle to where the layer lies on the track, then set by keys.
                const QRect track = test::itemRect(view, "gcodeLayerSlider");
                const QRect handle = test::itemRect(view, "gcodeLayerSliderHandle");
                // The handle's centre can move only over the track less the handle's own height.
                // With a track of 520, a handle of 20 and 100 layers, value 49 lies 500 * 49 / 99,
                // or 247 pixels, above the lowest centre.
                const double travel = track.height() - handle.height();
                const int targetY = track.bottom() - handle.height() / 2
                                    - static_cast<int>(travel * targets[k] / std::max<std::size_t>(1, n - 1));
                // Taken before the first mouse event, so the difference covers the drag, the key
                // steps and the picture after them.
                const std::size_t meshUploads = w->layer.uploadCounts().meshes;
                check.meshUploadsBefore = meshUploads;
                // The handle is gripped 4 pixels above its lower edge and released at the same
                // offset from the wanted centre, so its centre, not the grip, is aimed at the
                // layer's place.
                QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, QPoint(handle.center().x(), handle.bottom() - 4));
                QTest::mouseMove(&view, QPoint(handle.center().x(), (handle.bottom() - 4 + targetY) / 2));
                QTest::mouseMove(&view, QPoint(handle.center().x(), targetY + handle.height() / 2 - 4));
                QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, QPoint(handle.center().x(), targetY + handle.height() / 2 - 4));
                // The drag can miss by some layers, as one pixel may span several. The direction
                // is chosen anew at each step, and the bound of 40 ends the loop if the value
                // never arrives; reached then differs from the target and the test fails.
                for (int step = 0; step < 40 && layerModel.value() != targets[k]; ++step)
                    QTest::keyClick(&view, layerModel.value() < targets[k] ? Qt::Key_Up : Qt::Key_Down);
                check.reached = layerModel.value();
                // The picture is taken before the upload count is read again, so an upload made
                // for this new position would be included.
                const QImage shown = w->grab();
                // Moving a slider changes pass parameters only: no mesh is copied to the device.
                check.meshUploadsWhileSliding = w->layer.uploadCounts().meshes - meshUploads;
                test::saveScreenshot(shown, std::string("gcode/") + names[k]);
                // The same view without the paths is the background; a pixel that differs between
                // the two pictures is one the G-code drew.
                gcode.setVisible(false);
                const QImage hidden = w->grab();
                gcode.setVisible(true);
                const glm::mat4 vp = w->camera.viewProjection();
                const glm::vec4 rect = w->camera.mainViewport().rect().vector();
                // Slider values and segment layers both count from 0, so they are compared without
                // an offset.
                const std::int64_t layer = static_cast<std::int64_t>(check.reached);
                const test::SilhouetteMask drawn =
                    test::silhouetteMask(vp, rect, footprints(segments, 0, layer), shown.width(), shown.height(), 2);
                // The pixels compared are those of the 3D view that nothing stands over.
                const std::vector<QRect> panels = windowtest::coversOf(view, QStringLiteral("graphicsLayer"));
                const QRect region = test::sceneRegion(view);
                const test::SilhouetteComparison c = test::compareAroundSilhouette(drawn, shown, hidden, region, panels, 2);
                check.insideDiffering = c.insideDifferingFraction();
                check.outsideDiffering = c.outsideDifferingFraction();
                check.insidePixels = c.insidePixels;
                check.outsidePixels = c.outsidePixels;
                // Where only higher layers lie nothing may show.
                const test::SilhouetteMask above = test::silhouetteMask(vp, rect, footprints(segments, layer + 1, 1 << 30),
                                                                        shown.width(), shown.height(), 0);
                int abovePixels = 0, aboveDiffering = 0;
                for (int y = region.top(); y <= region.bottom(); ++y)
                    for (int x = region.left(); x <= region.right(); ++x) {
                        // Keeps only pixels that higher layers alone would cover. The band around
                        // the drawn outline is left out too, because rasterising can put an edge
                        // pixel on either side.
                        if (!above.covers(x, y) || drawn.covers(x, y) || drawn.inBand(x, y))
                            continue;
                        if (std::any_of(panels.begin(), panels.end(), [x, y](const QRect& r) { return r.contains(x, y); }))
                            continue;
                        ++abovePixels;
                        const QColor a = shown.pixelColor(x, y), b = hidden.pixelColor(x, y);
                        // Differences of up to 2 in each channel count as equal: (2, 2, 2) is the
                        // same pixel, (0, 3, 0) is not.
                        if (std::abs(a.red() - b.red()) > 2 || std::abs(a.green() - b.green()) > 2 || std::abs(a.blue() - b.blue()) > 2)
                            ++aboveDiffering;
                    }
                // At the last layer nothing lies above, so there are no pixels to divide by and
                // the fraction is 0.
                check.aboveDiffering = abovePixels > 0 ? double(aboveDiffering) / abovePixels : 0.0;
                // The midpoints of the layer's longer segments carry their kind's colour.
                for (const Segment& s : segments) {
                    // Only the top visible layer is sampled, since a lower one may be hidden
                    // beneath it. Segments shorter than 0.6 are passed over as too small to sample
                    // at their middle.
                    if (s.layer != layer || glm::distance(s.from, s.to) < 0.6f)
                        continue;
                    const QPoint p = pixelOf(vp, rect, shown.height(), (s.from + s.to) * 0.5f);
                    // Midpoints outside the scene or under a panel show something other than the
                    // path and are not counted at all, neither as found nor as missed.
                    if (!region.contains(p) || std::any_of(panels.begin(), panels.end(), [p](const QRect& r) { return r.contains(p); }))
                        continue;
                    ++check.midpoints;
                    if (hasHueOf(shown.pixelColor(p), GCodeLegendItemFactory::fixedColor(s.kind)))
                        ++check.matching;
                }
                seen.layers.push_back(check);
            }
            handler.setShowTravels(true);

            // The written file again, through the import road.
            importGCode(seen.written);
            seen.imported = app.activePage() == 2;
            // The handler now describes the imported file; the comparison values of the slice were
            // stored before this point.
            seen.importedLayers = handler.rangeHandler().layerRangeEndModel().maxValue() + 1;
            seen.importedLegendRows = handler.legendModel().rowCount();
            seen.importedStatsItems = handler.statsModel().items().size();
            w->camera.reset();
            w->settle();
            test::saveScreenshot(w->grab(), "gcode/imported-gcode.png");
        }
        // Set on the last line, so it is true only when no earlier return was taken.
        seen.done = true;
    });

    // These two come first and stop the test on failure, because the loop below indexes vectors
    // that are filled only after a successful slice.
    ASSERT_TRUE(seen.sliced) << "SLICE shows the G-code page with the tool paths";
    ASSERT_TRUE(seen.done);
    EXPECT_TRUE(seen.exportGreyedBefore) << "nothing to export before the slice";
    for (int type = 0; type < 8; ++type) {
        EXPECT_GT(seen.coloringColours[static_cast<std::size_t>(type)], 8) << coloringNames[type];
        EXPECT_FALSE(seen.coloringHeaders[static_cast<std::size_t>(type)].isEmpty()) << coloringNames[type];
    }
    EXPECT_TRUE(seen.popupShown);
    EXPECT_GE(seen.exportEntries, 1);
    ASSERT_FALSE(seen.written.isEmpty()) << "the export button wrote the file";

    // The legend lists exactly the kinds the file holds (each row shows its kind's label).
    std::set<std::string> legend;
    // A set, so neither the order of the rows nor a repeated name affects the comparison.
    for (const QString& kind : seen.legend)
        legend.insert(kind.toStdString());
    EXPECT_EQ(legend, seen.fileKinds);
    EXPECT_EQ(seen.sliderLayers, seen.fileLayers);
    // The tolerance is relative, half a percent: a file time of 4000 allows a difference of 20.
    EXPECT_NEAR(seen.modelTime, seen.fileTime, 0.005 * seen.fileTime);
    EXPECT_NEAR(seen.modelFilament, seen.fileFilament, 0.005 * seen.fileFilament);
    // A second reader, separate from the parser used above, so an error shared by the program's
    // writing and reading of G-code can still show.
    const nlohmann::json theirs = slicer::test::otherToolSummary(seen.written.toStdString());
    ASSERT_TRUE(theirs.is_object()) << "the other reader could not read the file";
    EXPECT_EQ(theirs["layers"].get<std::size_t>(), seen.sliderLayers);
    EXPECT_NEAR(seen.modelFilament, theirs["filament"].get<double>(), 0.01 * theirs["filament"].get<double>());
    ASSERT_NE(seen.printer, nullptr);
    const slicer::BuildVolume<float>& volume = seen.printer->buildVolume;
    // The offset places the origin within the volume: with size 220 and offset 110, x may run from
    // -110 to 110; with offset 0, from 0 to 220. The last term absorbs rounding.
    EXPECT_GE(theirs["xmin"].get<double>(), -volume.offset.x - 1e-3);
    EXPECT_LE(theirs["xmax"].get<double>(), volume.size.x - volume.offset.x + 1e-3);
    EXPECT_GE(theirs["ymin"].get<double>(), -volume.offset.y - 1e-3);
    EXPECT_LE(theirs["ymax"].get<double>(), volume.size.y - volume.offset.y + 1e-3);
    EXPECT_LE(theirs["zmax"].get<double>(), volume.size.z - volume.offset.z + 1e-3);

    ASSERT_EQ(seen.layers.size(), 3u);
    for (const LayerCheck& check : seen.layers) {
        SCOPED_TRACE("layer " + std::to_string(check.sliderValue + 1));
        std::cout << "[ measure  ] layer " << check.sliderValue + 1 << ": inside " << check.insideDiffering << ", outside "
                  << check.outsideDiffering << " of " << check.insidePixels << " and " << check.outsidePixels << " pixels, above " << check.aboveDiffering << ", midpoints " << check.matching << "/"
                  << check.midpoints << "\n";
        EXPECT_EQ(check.reached, check.sliderValue);
        // Perimeters are drawn near-white: seen from straight above, a few of their pixels match the
        // bed's light squares within the tolerance and count as not drawn.
        EXPECT_GE(check.insideDiffering, 0.97) << "the drawn area covers the raster of the layers so far";
        EXPECT_LE(check.outsideDiffering, 0.02) << "and no more";
        EXPECT_LE(check.aboveDiffering, 0.01) << "nothing of the higher layers shows";
        // Minimum sample sizes, without which the fractions above could pass on a nearly empty
        // comparison.
        EXPECT_GT(check.insidePixels, 100);
        EXPECT_GT(check.outsidePixels, 10000);
        EXPECT_GT(check.midpoints, 0);
        // Integer arithmetic rounds the bound down: 25 midpoints require 22 matches.
        EXPECT_GE(check.matching, check.midpoints * 9 / 10) << "the midpoints show their kind's legend hue";
        EXPECT_GT(check.meshUploadsBefore, 0u) << "the view counts what it uploads";
        EXPECT_EQ(check.meshUploadsWhileSliding, 0u) << "moving the slider uploads no mesh again";
    }
    EXPECT_TRUE(seen.imported);
    // Export and import together must keep the layer count; the legend and the statistics need
    // only be filled again.
    EXPECT_EQ(seen.importedLayers, seen.fileLayers);
    EXPECT_GT(seen.importedLegendRows, 0);
    EXPECT_GT(seen.importedStatsItems, 0);
}

} // namespace
} // namespace tarn::app
