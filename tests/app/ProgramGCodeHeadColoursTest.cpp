#include <gtest/gtest.h>

#include <array>
#include <regex>

#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include "app/AppTestSupport.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "app/KeptSettings.h"
#include "app/ProgramWindowFixture.h"
#include "app/SceneWindowSupport.h"
#include "app/WindowCover.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "render/support/GLTestContext.h"
#include "render/scene/techniques/ModelTechnique.h"
#include "render/view/GraphicsLayer.h"
#include "slicer/gcode/GCodeBuilder.h"
#include "slicer/machine/FdmPrinter.h"
#include "tarnAppCore/gcodePreview/GCodeExtruderHandler.h"
#include "tarnAppCore/gcodePreview/GCodeExtruderModel.h"
#include "tarnAppCore/gcodePreview/GCodeHandler.h"
#include "tarnAppCore/gcodePreview/GCodeRangeHandler.h"
#include "tarnAppCore/gcodePreview/GCodeSliderValueModel.h"
#include "tarnAppCore/handlers/CameraHandler.h"
#include "tarnAppCore/handlers/SceneHandler.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/GCodePrinterHandler.h"
#include "tarnAppCore/project/GCodeProject.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/trays/PrinterDisplay.h"
#include "tarnAppCore/trays/PrinterObject.h"

// The print head in the G-code page of a two-head printer: a file that prints with T0 and T1 is
// opened through the import, the position slider is stepped by keys onto a state of each head,
// and the head's model takes that head's filament colour at its headOpacity, in its technique and on
// the screen (the picture with the head against the one without it).
namespace tarn::app {
namespace {

constexpr int printHeads = 2;
// Red and blue: neither has green, so the green channel shows how much of the background the
// translucent head lets through.
const std::array<glm::vec3, printHeads> filamentColours{glm::vec3(1.0f, 0.0f, 0.0f), glm::vec3(0.0f, 0.0f, 1.0f)};
// The head's headOpacity.
constexpr float headOpacity = 0.3f;

// Two layers; in each, T0 prints a line and T1 the next one.
const char* const twoHeadGCode =
    "G28\n"
    "G90\n"
    "M82\n"
    "T0\n"
    "G1 Z0.2 F3000\n"
    "G1 X150 Y150 F6000\n"
    "G1 X190 Y150 E2 F1200\n"
    "G1 X190 Y154 E2.2\n"
    "T1\n"
    "G1 X150 Y160 F6000\n"
    "G1 X190 Y160 E2 F1200\n"
    "G1 X190 Y164 E2.2\n"
    "T0\n"
    "G1 Z0.4 F3000\n"
    "G1 X150 Y150 F6000\n"
    "G1 X190 Y150 E4.2 F1200\n"
    "G1 X190 Y154 E4.4\n"
    "T1\n"
    "G1 X150 Y160 F6000\n"
    "G1 X190 Y160 E4.2 F1200\n"
    "G1 X190 Y164 E4.4\n";

// The head a state prints with: the last tool change among the lines up to it.
int headOfState(const QStringList& lines, std::uint64_t state)
{
    const std::regex tool("^T([0-9]+)\\b.*");
    int head = 0;
    for (std::uint64_t i = 0; i <= state && i < static_cast<std::uint64_t>(lines.size()); ++i) {
        const std::string line = lines[static_cast<int>(i)].trimmed().toStdString();
        std::smatch match;
        if (std::regex_match(line, match, tool))
            head = std::stoi(match[1].str());
    }
    return head;
}

struct HeadAtState {
    bool reached = false;
    int handlerHead = -1;
    glm::vec4 techniqueColour{0.0f};
    QString header;
    QColor withHead, withoutHead;
    // What stood over the pixel read, empty when nothing did.
    std::string cover = "not read";
};

struct TwoHeadRun {
    std::string printerName;
    std::size_t settingHeads = 0;
    bool imported = false;
    std::size_t gcodeHeads = 0;
    std::array<HeadAtState, printHeads> heads;
    bool done = false;
};

class ProgramGCodeHeadColours : public test::ProgramWindowTest {};

TEST_F(ProgramGCodeHeadColours, TheHeadTakesTheFilamentColourOfTheHeadThatPrints)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = test::writeTextFile(folder.path(), QStringLiteral("two-heads.gcode"), twoHeadGCode);
    ASSERT_FALSE(file.isEmpty());
    TwoHeadRun seen;
    runSteps([&](TarnApplication& app) {
        ApplicationView& view = *app.view();
        test::SceneWindow* w = &scene();
        // The printer made here and the active settings go again when the steps end.
        test::KeptSettings kept(app.settings());
        ApplicationServices& services = app.services();
        AppSettings& settings = app.settings();
        // A factory two-head printer with a red and a blue filament becomes the active printer;
        // the tray is the printer's, as a slice for it would make it.
        seen.printerName = settings.createInstanceFromTemplate(AppSettingType::Printer, "Kestrel 3", "Two heads", true);
        if (seen.printerName.empty() || !settings.printers.hasSetting(seen.printerName))
            return;
        slicer::FdmPrinter<float>& printer = settings.printers.getSettingByName(seen.printerName);
        seen.settingHeads = printer.heads.size();
        if (seen.settingHeads != printHeads)
            return;
        for (int h = 0; h < printHeads; ++h)
            printer.heads[static_cast<std::size_t>(h)].filament.color = filamentColours[static_cast<std::size_t>(h)];
        settings.setActSetting(AppSettingType::Printer, seen.printerName, true);
        PrinterObject& tray = *services.prepareProject().defaultPrinter();
        const std::string trayPrinter = tray.printerSettingName();
        tray.setPrinterSettingsName(seen.printerName);

        // The file through the import.
        importGCode(file);
        GCodeHandler& handler = services.gcodeProject().handler();
        const PrinterData* record = services.gcodeProject().printerHandler().activePrinter();
        seen.imported = app.activePage() == 2 && handler.hasActiveGCode() && record != nullptr && record->printer != nullptr;
        if (!seen.imported)
            return;
        seen.gcodeHeads = record->printer->heads.size();
        // The statistics and the legend would stand over the view.
        handler.setShowStatistics(false);
        handler.setShowLegend(false);
        w->settle();

        const slicer::PrinterCommands& tree = *record->commands;
        slicer::GCodeBuilder builder;
        const QStringList lines = QString::fromStdString(builder.build(tree)).split(QStringLiteral("\r\n"));
        GCodeRangeHandler& ranges = handler.rangeHandler();
        GCodeExtruderHandler& head = handler.extruderHandler();
        const auto state = [&] {
            return tree.layerStateIndex(ranges.layerRangeEnd()) + ranges.layerPosition();
        };
        // The position slider by keys: from its start, one step at a time, onto a state of each
        // head in turn.
        QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, test::centreOf(view, "gcodePositionSliderDragArea"));
        QTest::keyClick(&view, Qt::Key_Home);
        QCoreApplication::processEvents();
        const unsigned positions = ranges.layerPositionModel().maxValue();
        std::array<QImage, printHeads> pictures;
        for (int h = 0; h < printHeads; ++h) {
            HeadAtState& at = seen.heads[static_cast<std::size_t>(h)];
            for (unsigned step = 0; step <= positions && headOfState(lines, state()) != h; ++step) {
                QTest::keyClick(&view, Qt::Key_Right);
                QCoreApplication::processEvents();
            }
            // A printing state of the head, not its tool change.
            QTest::keyClick(&view, Qt::Key_Right);
            QCoreApplication::processEvents();
            at.reached = headOfState(lines, state()) == h;
            if (!at.reached)
                continue;
            at.handlerHead = head.headIndex();
            at.techniqueColour = head.color();
            at.header = handler.extruderModel().header();

            // The head from the front, level with its block. The build volume's walls behind
            // it are translucent too and would mix into the head's weighted colour: they are
            // hidden, so that only opaque scene lies behind.
            const glm::vec3 tip = head.position();
            const glm::vec3 block = tip + glm::vec3(0.0f, 8.0f, 0.0f);
            auto& camera = w->camera.camera();
            camera.setPosition(block + glm::vec3(0.0f, 0.0f, 90.0f));
            camera.look(glm::vec3(0.0f, 0.0f, -1.0f), glm::vec3(0.0f, 1.0f, 0.0f));
            _3d::Model<float>* walls = record->gcodePrinter != nullptr && record->gcodePrinter->display() != nullptr
                                           ? record->gcodePrinter->display()->volumeBox()
                                           : nullptr;
            if (walls != nullptr)
                walls->setVisible(false);
            w->settle();
            const glm::vec4 clip = w->camera.viewProjection() * glm::vec4(block, 1.0f);
            const glm::vec4 rect = w->camera.mainViewport().rect().vector();
            const QPoint pixel(static_cast<int>(rect.x + (clip.x / clip.w + 1.0f) * 0.5f * rect.z),
                               view.height() - 1 - static_cast<int>(rect.y + (clip.y / clip.w + 1.0f) * 0.5f * rect.w));
            // Read once no panel (the head's own among them) stands over the point.
            at.cover = windowtest::waitUntilUncovered(view, QStringLiteral("graphicsLayer"), {pixel}).toStdString();
            const QImage shown = w->grab();
            at.withHead = shown.pixelColor(pixel);
            head.setShowExtruderModel(false);
            at.withoutHead = w->grab().pixelColor(pixel);
            head.setShowExtruderModel(true);
            if (walls != nullptr)
                walls->setVisible(true);
            // The head with its panel, cut from the picture with the walls, one beside the other.
            const QRect around = QRect(pixel - QPoint(80, 80), QSize(160, 170))
                                     .united(test::itemRect(view, "gcodeExtruderBox"))
                                     .adjusted(-16, -16, 16, 16)
                                     .intersected(test::sceneRegion(view));
            pictures[static_cast<std::size_t>(h)] = w->grab().copy(around);
            w->camera.reset();
            w->settle();
        }
        if (!pictures[0].isNull() && !pictures[1].isNull()) {
            QImage both(pictures[0].width() + pictures[1].width() + 4, std::max(pictures[0].height(), pictures[1].height()),
                        QImage::Format_RGB32);
            both.fill(Qt::white);
            QPainter painter(&both);
            painter.drawImage(0, 0, pictures[0]);
            painter.drawImage(pictures[0].width() + 4, 0, pictures[1]);
            painter.end();
            test::saveScreenshot(both, "gcode/extruder-two-heads.png");
        }
        handler.setShowStatistics(true);
        handler.setShowLegend(true);
        tray.setPrinterSettingsName(trayPrinter);
        seen.done = true;
    });
    ASSERT_FALSE(seen.printerName.empty()) << "a printer from the two-head template";
    ASSERT_EQ(seen.settingHeads, static_cast<std::size_t>(printHeads));
    ASSERT_TRUE(seen.imported);
    ASSERT_TRUE(seen.done);
    EXPECT_EQ(seen.gcodeHeads, static_cast<std::size_t>(printHeads)) << "the G-code is shown for the two-head printer";
    for (int h = 0; h < printHeads; ++h) {
        SCOPED_TRACE("head " + std::to_string(h));
        const HeadAtState& at = seen.heads[static_cast<std::size_t>(h)];
        const glm::vec3& c = filamentColours[static_cast<std::size_t>(h)];
        ASSERT_TRUE(at.reached) << "the slider reaches a state of the head";
        EXPECT_EQ(at.handlerHead, h);
        EXPECT_EQ(at.header, QStringLiteral("Head %1").arg(h + 1));
        EXPECT_EQ(at.techniqueColour, glm::vec4(c, headOpacity));
        EXPECT_EQ(at.cover, "") << "over the pixel read";
        // Over the block the ray passes its front and its back face: the background comes through
        // both, (1 - headOpacity)^2 of it, beside the head's shaded colour, which has the filament's
        // zero channels.
        const QColor& p = at.withHead;
        const QColor& b = at.withoutHead;
        ASSERT_GT(b.greenF(), 0.15) << b.name().toStdString();
        const double through = p.greenF() / b.greenF();
        EXPECT_NEAR(through, (1.0 - headOpacity) * (1.0 - headOpacity), 0.01) << p.name().toStdString() << " over " << b.name().toStdString();
        const double tolerance = 3.0 / 255.0;
        const std::array<double, 3> shown{p.redF(), p.greenF(), p.blueF()};
        const std::array<double, 3> behind{b.redF(), b.greenF(), b.blueF()};
        for (int channel = 0; channel < 3; ++channel) {
            const double own = (shown[static_cast<std::size_t>(channel)] - through * behind[static_cast<std::size_t>(channel)]) / (1.0 - through);
            if (c[channel] == 0.0f)
                EXPECT_NEAR(own, 0.0, tolerance / (1.0 - through)) << "channel " << channel << ": " << p.name().toStdString();
            else
                EXPECT_GT(own, 0.3) << "channel " << channel << ": " << p.name().toStdString();
        }
    }
}

} // namespace
} // namespace tarn::app
