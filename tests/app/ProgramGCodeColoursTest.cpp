#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <memory>

#include <glm/geometric.hpp>

#include <QTest>

#include "slicer/printer/CommandFactory.h"
#include "slicer/printer/PrinterCommands.h"
#include "app/AppTestSupport.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "app/ProgramWindowFixture.h"
#include "app/SceneWindowSupport.h"
#include "app/WindowCover.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "render/scene/images/BitmapImage.h"
#include "render/support/GLTestContext.h"
#include "render/view/GraphicsLayer.h"
#include "slicer/paths/PolyId.h"
#include "tarnAppCore/gcodePreview/GCodeColoring.h"
#include "tarnAppCore/gcodePreview/GCodeHandler.h"
#include "tarnAppCore/gcodePreview/GCodeLegendItem.h"
#include "tarnAppCore/gcodePreview/GCodeLegendItemFactory.h"
#include "tarnAppCore/gcodePreview/GCodeLegendModel.h"
#include "tarnAppCore/gcodePreview/GcodeObject.h"
#include "tarnAppCore/handlers/CameraHandler.h"
#include "tarnAppCore/handlers/SceneHandler.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/GCodePrinterHandler.h"
#include "tarnAppCore/project/GCodeProject.h"
#include "tarnAppCore/settings/AppSettings.h"

// Colours from the data: four straight extruding segments of known kinds, speeds, widths and
// temperatures, seen from straight above on llvmpipe. For every colouring the pixel at each
// segment's projected middle is the colour the legend's table holds for the segment's value (the
// shading image is made white here, so the colour is not shaded), and a hidden travel between
// two segments leaves the background.
namespace tarn::app {
namespace {

using Type = slicer::GCodeDataType;
using Id = slicer::PrinterCommandId;
using Param = slicer::CommandParameter;
constexpr float unset = std::numeric_limits<float>::quiet_NaN();

slicer::PrinterCommand* leaf(Id id, std::initializer_list<Param> parameters)
{
    slicer::CommandFactory factory;
    slicer::PrinterCommand* made = factory.createCommand(id);
    for (const Param& parameter : parameters)
        made->addParameter(parameter);
    return made;
}

// A G1 to x, y, z, with E and F when given.
slicer::PrinterCommand* move(float x, float y, float z, float e, float feed)
{
    slicer::PrinterCommand* made = leaf(Id::LinearMove, {Param('X', x), Param('Y', y), Param('Z', z), Param('F', feed)});
    if (!std::isnan(e))
        made->addParameter(Param('E', e));
    return made;
}

slicer::PrinterCommands* group(Id id, std::initializer_list<slicer::PrinterCommand*> children)
{
    slicer::CommandFactory factory;
    slicer::PrinterCommands* made = factory.createNodeCommand(id);
    for (slicer::PrinterCommand* child : children)
        made->add(child);
    return made;
}

constexpr int segmentCount = 4;
const char* const kinds[segmentCount] = {"Perimeter", "Loop", "Shell", "Infill"};
// The values sit on entries 0, 85, 170 and 255 of the table wherever the range is the data's own.
constexpr float temperatures[segmentCount] = {200.0f, 210.0f, 220.0f, 230.0f};
constexpr float widths[segmentCount] = {0.40f, 0.45f, 0.50f, 0.55f};
constexpr float thickness = 0.2f;
constexpr float length = 20.0f;

struct Colours {
    bool shown = false;
    // Per colouring, per segment: the pixel and the expected colour.
    std::array<std::array<QColor, segmentCount>, 8> pixels;
    std::array<std::array<glm::vec4, segmentCount>, 8> expected;
    QColor travelShown;
    QColor travelBackground;
    // What stood over the points read, empty when nothing did.
    std::string cover;
};

// The colour the 256-entry table gives a mapped coordinate, sampled linearly between the centres.
glm::vec4 sample(const DynamicArray<glm::vec4>& table, float coordinate)
{
    const float u = coordinate * 256.0f - 0.5f;
    const int i0 = std::clamp(static_cast<int>(std::floor(u)), 0, 255);
    const int i1 = std::min(i0 + 1, 255);
    const float f = std::clamp(u - static_cast<float>(i0), 0.0f, 1.0f);
    return table[static_cast<std::size_t>(i0)] * (1.0f - f) + table[static_cast<std::size_t>(i1)] * f;
}

float mapped(float value, float min, float max)
{
    if (!(max > min))
        return 0.5f / 256.0f;
    return std::min(1.0f - 0.5f / 256.0f, (value - min) * (255.0f / 256.0f) / (max - min) + 0.5f / 256.0f);
}

class ProgramGCodeColours : public test::ProgramWindowTest {};

TEST_F(ProgramGCodeColours, EachColouringShowsTheLegendColourOfTheSegmentsValue)
{
    Colours seen;
    runSteps([&](TarnApplication& app) {
        test::SceneWindow* w = &scene();
        ApplicationServices& services = app.services();
        slicer::FdmPrinter<float> printer = app.settings().printers.getActSetting();
        const float area = printer.heads.front().filament.area();
        const float maxSpeed = printer.xyMaxSpeed;
        // Segment i runs along x at y = 100 + 8 i, at speed entry 51 (i + 1) of [0, max speed].
        const float x0 = printer.buildVolume.size.x / 2.0f - length / 2.0f;
        const float y0 = printer.buildVolume.size.y / 2.0f - 12.0f;
        std::unique_ptr<slicer::PrinterCommands> tree(group(Id::RootNode, {}));
        slicer::PrinterCommands* layer = group(Id::LayerNode, {});
        float e = 0.0f;
        float speeds[segmentCount];
        for (int i = 0; i < segmentCount; ++i) {
            speeds[i] = maxSpeed * 51.0f * static_cast<float>(i + 1) / 255.0f;
            const float y = y0 + 8.0f * static_cast<float>(i);
            slicer::PrinterCommands* zone =
                group(Id::AreaNode, {leaf(Id::AreaBegin, {Param('\0', std::string(kinds[i])), Param('H', thickness)}),
                                     leaf(Id::SetExtruderTemperature, {Param('S', temperatures[i])}),
                                     // The travel to the segment's start (hidden below).
                                     move(x0, y, thickness, unset, 9000.0f)});
            e += widths[i] * thickness * length / area;
            zone->add(move(x0 + length, y, thickness, e, speeds[i] * 60.0f));
            layer->add(zone);
        }
        tree->add(layer);
        tree->updateCommandCount();
        tree->updateLayerTransitions();
        services.gcodeProject().syncPrinters();
        app.setActivePage(PageType::GCode);
        test::waitFor([&app] { return app.activePage() == 2; }, 5000);
        services.gcodeProject().onGCodeImported(printer, *tree);
        GCodeHandler& handler = services.gcodeProject().handler();
        GcodeObject* gcode = services.gcodeProject().printerHandler().activeGCode();
        seen.shown = gcode != nullptr;
        if (gcode == nullptr)
            return;
        // Flat bead tops without a contour band, lit by a white shading image.
        handler.setGCodeRoundness(0.0f, true);
        handler.setContourStyle(GCodeHandler::ContourStyle::None, true);
        gcode->setTexture(std::make_shared<_3d::BitmapImage>(DynamicArray<glm::vec4>{glm::vec4(1.0f), glm::vec4(1.0f), glm::vec4(1.0f), glm::vec4(1.0f)}, 2, 2, 1), 0);
        handler.setShowTravels(false);
        // The panels stand over the 3D view wherever the window's size puts them.
        handler.setShowStatistics(false);
        handler.setShowLegend(false);
        handler.setShowGCodeText(false);
        handler.setShowExtruderStatistics(false);
        const glm::mat4 placement = gcode->absoluteTransform().matrix();
        const auto world = [&placement](float x, float y) {
            return glm::vec3(placement * glm::vec4(x, thickness, -y, 1.0f));
        };
        const glm::vec3 centre = world(x0 + length / 2.0f, y0 + 12.0f);
        auto& camera = w->camera.camera();
        camera.setPosition(centre + glm::vec3(0.0f, 35.0f, 0.0f));
        camera.look(glm::vec3(0.0f, -1.0f, 0.0f), glm::vec3(0.0f, 0.0f, -1.0f));
        const auto pointOf = [&w](const glm::vec3& p) {
            const glm::vec4 clip = w->camera.viewProjection() * glm::vec4(p, 1.0f);
            const glm::vec4 rect = w->camera.mainViewport().rect().vector();
            const float x = rect.x + (clip.x / clip.w + 1.0f) * 0.5f * rect.z;
            const float y = rect.y + (clip.y / clip.w + 1.0f) * 0.5f * rect.w;
            return QPoint(static_cast<int>(x), w->view.height() - 1 - static_cast<int>(y));
        };
        const auto pixelAt = [&pointOf](const QImage& picture, const glm::vec3& p) { return picture.pixelColor(pointOf(p)); };
        // The segments' middles and the travel's are read once nothing stands over them.
        std::vector<QPoint> read{pointOf(world(x0 + length / 2.0f, y0 + 4.0f))};
        for (int i = 0; i < segmentCount; ++i)
            read.push_back(pointOf(world(x0 + length / 2.0f, y0 + 8.0f * static_cast<float>(i))));
        w->settle();
        seen.cover = windowtest::waitUntilUncovered(w->view, QStringLiteral("graphicsLayer"), read).toStdString();
        for (int type = 0; type < 8; ++type) {
            handler.setColoringType(static_cast<Type>(type));
            const QImage picture = w->grab();
            // The table the legend's rows make, before the rows are filtered.
            GCodeLegendModel reference(handler);
            float min = 0.0f, max = 255.0f;
            float values[segmentCount];
            for (int i = 0; i < segmentCount; ++i) {
                switch (static_cast<Type>(type)) {
                case Type::SegmentType: values[i] = static_cast<float>(slicer::PolyId::typeIdx(kinds[i])); break;
                case Type::ExtrusionWidth: values[i] = widths[i]; break;
                case Type::ExtrusionThickness: values[i] = thickness; break;
                case Type::Speed: values[i] = speeds[i]; break;
                case Type::ExtrusionRate: values[i] = widths[i] * thickness / area * speeds[i]; break;
                case Type::FanSpeed: values[i] = 0.0f; break;
                case Type::Temperature: values[i] = temperatures[i]; break;
                case Type::ActiveHead: values[i] = 0.0f; break;
                }
            }
            if (type != 0 && type != 7) {
                min = *std::min_element(values, values + segmentCount);
                max = *std::max_element(values, values + segmentCount);
                if (type == 3) {
                    min = 0.0f;
                    max = maxSpeed;
                }
                widenFlatRange(min, max);
            }
            DynamicArray<glm::vec3> heads;
            if (type == 7)
                for (const auto& head : printer.heads)
                    heads.push_back(glm::vec3(head.filament.color));
            reference.setLegendType(static_cast<Type>(type), min, max, heads);
            const DynamicArray<glm::vec4> table = GCodeLegendItemFactory::createColorMap(static_cast<Type>(type), reference.items());
            test::saveScreenshot(picture, "gcode/colours-" + std::to_string(type) + ".png");
            for (int i = 0; i < segmentCount; ++i) {
                const float y = y0 + 8.0f * static_cast<float>(i);
                seen.pixels[type][i] = pixelAt(picture, world(x0 + length / 2.0f, y));
                seen.expected[type][i] = sample(table, mapped(values[i], min, max));
            }
        }
        // The hidden travel from the first segment's end to the second's start, at its middle.
        handler.setColoringType(Type::SegmentType);
        const glm::vec3 travelMiddle = world(x0 + length / 2.0f, y0 + 4.0f);
        seen.travelShown = pixelAt(w->grab(), travelMiddle);
        gcode->setVisible(false);
        seen.travelBackground = pixelAt(w->grab(), travelMiddle);
        gcode->setVisible(true);
    });

    ASSERT_TRUE(seen.shown);
    ASSERT_EQ(seen.cover, "") << "over the points read";
    for (int type = 0; type < 8; ++type)
        for (int i = 0; i < segmentCount; ++i) {
            const QColor& p = seen.pixels[type][i];
            const glm::vec4& c = seen.expected[type][i];
            SCOPED_TRACE("colouring " + std::to_string(type) + ", segment " + std::to_string(i));
            EXPECT_NEAR(p.redF(), c.r, 2.0 / 255.0) << p.name().toStdString();
            EXPECT_NEAR(p.greenF(), c.g, 2.0 / 255.0) << p.name().toStdString();
            EXPECT_NEAR(p.blueF(), c.b, 2.0 / 255.0) << p.name().toStdString();
        }
    EXPECT_EQ(seen.travelShown, seen.travelBackground) << "a hidden travel leaves the background";
}

} // namespace
} // namespace tarn::app
