/*
 * Runs one long test through two sessions of the program window. The steps handed to runSteps only
 * fill plain result structs, and the checks read those structs once each session has ended. The
 * first session slices a model, exports it, sets a pause, exports again and then steps the
 * position slider. The second opens the file of the second export and takes the pause out, so it
 * needs the path, the pause layer and the G197 count that the first one recorded. The free helpers
 * press the export button, count text in the files and pick the highlighted line out of rich text.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <sstream>

#include <glm/geometric.hpp>

#include <QFileInfo>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

#include "app/AppTestSupport.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "app/DialogWindowSupport.h"
#include "tarnAppCore/application/FileDialog.h"
#include "app/ProgramWindowFixture.h"
#include "app/SceneWindowSupport.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "app/WindowTestSupport.h"
#include "render/support/GLTestContext.h"
#include "render/scene/meshes/Mesh.h"
#include "render/view/GraphicsLayer.h"
#include "slicer/gcode/GCodeBuilder.h"
#include "slicer/gcode/GCodeTestSupport.h"
#include "tarnAppCore/gcodePreview/GCodeExtruderHandler.h"
#include "tarnAppCore/gcodePreview/GCodeExtruderModel.h"
#include "tarnAppCore/gcodePreview/GCodeHandler.h"
#include "tarnAppCore/gcodePreview/GCodeLayerPauseModel.h"
#include "tarnAppCore/gcodePreview/GCodeSliderValueModel.h"
#include "tarnAppCore/gcodePreview/GCodeTextModel.h"
#include "tarnAppCore/gcodePreview/GcodeObject.h"
#include "tarnAppCore/handlers/CameraHandler.h"
#include "tarnAppCore/handlers/SceneHandler.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/GCodePrinterHandler.h"
#include "tarnAppCore/project/GCodeProject.h"
#include "tarnAppCore/tasks/AsyncTaskManager.h"

// The second half of the G-code page in the real window: a pause set at a layer by clicks and
// keys goes into the exported G-code and comes back when the file is opened again; the text panel
// and the head follow the position slider; comments from files show as their characters.
namespace tarn::app {
namespace {

// The search resumes one character after each hit, so overlapping hits count too: "aa" is found
// twice in "aaa".
int countOf(const std::string& text, const std::string& what)
{
    int count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

// The G197 lines of a file.
int pauseLines(const QString& path)
{
    const std::string text = test::readFile(path);
    int count = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // Leading blanks are skipped, so an indented command still counts, and a line holding only
        // a carriage return is blank. A G197 behind a semicolon does not count, because the line
        // then starts with the semicolon.
        const std::size_t start = line.find_first_not_of(" \t\r");
        // The npos test has to come first: compare throws when its start lies past the end of the
        // string.
        if (start == std::string::npos || line.compare(start, 4, "G197") != 0)
            continue;
        const std::size_t after = start + 4;
        // The character after the number must not continue the word: "G197" and "G197;x" count,
        // "G1970" and "G197_A" do not. The cast keeps isalnum defined for bytes above 127, which a
        // file with UTF-8 comments can hold.
        count += after == line.size() || !(std::isalnum(static_cast<unsigned char>(line[after])) || line[after] == '_') ? 1 : 0;
    }
    return count;
}

// The highlighted line of the text panel, as plain text.
QString highlightedLine(const QString& rich)
{
    // Built from the model's own colour constant, so a new colour needs no change here, while a
    // change in the form of the tag does.
    const QString mark = QStringLiteral("<font color='%1'>").arg(QLatin1String(GCodeTextModel::currentLineColor));
    const int start = rich.indexOf(mark);
    if (start < 0)
        return {};
    // Searched from the opening mark onwards, so a closing tag of an earlier line is not taken for
    // this one.
    const int end = rich.indexOf(QStringLiteral("</font><br>"), start);
    QTextDocument document;
    // The document turns entities back into characters, which makes the result comparable with
    // plain G-code text.
    document.setHtml(rich.mid(start + mark.size(), end - start - mark.size()));
    return document.toPlainText();
}

// Exports through the page's button; the dialog seam answers a new folder each time.
QString exportByButton(TarnApplication& app, ApplicationView& view)
{
    // The spy must exist before the click, as it records only what is emitted after its
    // construction.
    QSignalSpy exported(&app, &TarnApplication::gcodeExported);
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, test::centreOf(view, "gcodeExportAction"));
    test::waitFor([&] { return exported.count() > 0; }, 120000);
    // The signal alone is not enough to go on: the progress bar has to be gone as well before the
    // next step uses the window.
    test::waitFor([&app] { return !app.asyncTaskManager().progressBar().showProgress(); }, 10000);
    // The path is the first argument of the first emission. When nothing was emitted the result is
    // an empty string, which the test asserts against after the session.
    return exported.isEmpty() ? QString() : exported.front().front().toString();
}

// The defaults make a step that was not reached fail: the two heights differ (0 and 1), and a
// distance of 1e9 is far over the limit of 1. The text counters would agree at 0 and 0, so done
// has to be asserted before they mean anything.
struct FirstRun {
    bool sliced = false;
    unsigned layers = 0;
    unsigned pauseLayer = 0;
    QString indexText;
    QString comment;
    std::string storedAfterQuote;
    bool refusedLineBreak = false;
    bool markerShown = false;
    bool planeShown = false;
    float planeHeight = 0.0f, layerHeight = 1.0f;
    QString before, after;
    int textChecks = 0, textMatches = 0;
    double extruderDistance = 1e9;
    bool extruderPanelShown = false;
    bool headDrawn = false;
    QString extruderValue, expectedValue;
    bool done = false;
};

// The semicolon is deliberate test data: it also starts a comment in G-code, so the round trip
// shows that the text is not cut there.
const QString typedComment = QStringLiteral("Insert nuts; then resume");

class ProgramGCodePauses : public test::ProgramWindowTest {};

TEST_F(ProgramGCodePauses, APauseSetInTheWindowIsExportedAndComesBackFromTheFile)
{
    const std::string model = std::string(TARN_SHARED_MODELS_DIR) + "/3DBenchy.3mf";
    if (!QFileInfo::exists(QString::fromStdString(model)))
        GTEST_SKIP() << "shared model not found: " << model;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Lives outside both sessions, so the numbering runs on. With one dialog per export, export-1
    // is the file without the pause, export-2 the one with it and export-3 the one after its
    // removal. The suggested file name is kept, so without separate folders a later export could
    // replace a file that is still to be compared.
    int exports = 0;
    test::windowtest::FileDialogAnswers dialogs([&folder, &exports](const FileDialogRequest& request) {
        const QString sub = folder.path() + QStringLiteral("/export-%1").arg(++exports);
        QDir().mkpath(sub);
        return QStringList{sub + QLatin1Char('/') + request.selectedFile};
    });
    FirstRun seen;
    runSteps([&](TarnApplication& app) {
        ApplicationView& view = *app.view();
        test::SceneWindow* w = &scene();
        ApplicationServices& services = app.services();
        GCodeHandler& handler = services.gcodeProject().handler();
        importBenchy();
        seen.sliced = windowtest::sliceFromPreparePage(app, view);
        if (!seen.sliced)
            return;
        w->settle();
        GCodeLayerPauseModel& pauses = handler.layerPauseModel();
        GCodeSliderValueModel& layerModel = handler.rangeHandler().layerRangeEndModel();
        // The slider counts from 0, so a maximum of 239 means 240 layers.
        seen.layers = layerModel.maxValue() + 1;
        // The baseline: G197 lines that are in the file without the pause are counted here, and
        // the later checks compare against that number.
        seen.before = exportByButton(app, view);

        // A middle layer, then the pause by a click and its comment by keys.
        seen.pauseLayer = seen.layers / 2;
        // The slider has to stand at the layer before the click, since the click carries no layer
        // of its own.
        layerModel.setValue(seen.pauseLayer);
        QCoreApplication::processEvents();
        QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, test::centreOf(view, "gcodePauseAddRemoveArea"));
        QCoreApplication::processEvents();
        w->settle();
        test::windowtest::typeInto(view, QStringLiteral("gcodePauseComment"), typedComment);
        seen.indexText = pauses.pauseIndexText();
        seen.comment = pauses.pauseComment();
        // A double quote typed in is refused; a line break cannot be typed, so it is asked.
        test::windowtest::typeInto(view, QStringLiteral("gcodePauseComment"), QStringLiteral("say \"stop\""));
        // Read after the refused input, so it must still hold the earlier comment. With no pause
        // set it becomes an empty string and fails the comparison instead of reading past the end
        // of the list.
        seen.storedAfterQuote = pauses.pauses().empty() ? std::string() : pauses.pauses()[0].comment;
        // Starts as true so that a call which cannot be made does not pass for a refusal:
        // invokeMethod leaves the return value alone when no method matches the name and argument
        // types.
        bool accepted = true;
        QMetaObject::invokeMethod(&pauses, "requestValidateText", Q_RETURN_ARG(bool, accepted),
                                  Q_ARG(QVariant, QVariant(QStringLiteral("two\nlines"))));
        seen.refusedLineBreak = !accepted && pauses.pauseComment() == typedComment;
        w->settle();
        seen.markerShown = !test::itemRect(view, "gcodeSliderMarker0").isEmpty();
        if (!pauses.pauses().empty() && pauses.pauses()[0].indicator != nullptr) {
            const _3d::Model<float>& plane = *pauses.pauses()[0].indicator->model;
            seen.planeShown = plane.absoluteVisible();
            // Height is the y coordinate in this scene. The plane's own height is later compared
            // with the one the range handler gives for the same layer.
            seen.planeHeight = plane.transform().translation().y;
            seen.layerHeight = handler.rangeHandler().layerAbsPosition(seen.pauseLayer).y;
        }
        // The plane seen from the side, a little above.
        auto& camera = w->camera.camera();
        const AABBox3T<float> box = services.gcodeProject().printerHandler().activeGCode()->absoluteBoundingBox(1);
        // The camera goes 60 above and 140 in front of the centre of the box, which looks down at
        // about 23 degrees.
        const glm::vec3 centre = (box.min + box.max) * 0.5f;
        camera.setPosition(centre + glm::vec3(0.0f, 60.0f, 140.0f));
        camera.look(glm::normalize(centre - camera.position()), glm::vec3(0.0f, 1.0f, 0.0f));
        const QImage whole = w->grab();
        test::saveScreenshot(whole, "gcode/pause-panel.png");
        test::saveScreenshot(whole.copy(test::itemRect(view, "gcodeLayerSlider").adjusted(-6, -6, 6, 6)), "gcode/pause-marker.png");
        seen.after = exportByButton(app, view);

        // The position slider moved by keys: the text panel and the head follow it.
        QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, test::centreOf(view, "gcodePositionSliderDragArea"));
        const slicer::PrinterCommands& tree = *services.gcodeProject().printerHandler().activePrinter()->commands;
        slicer::GCodeBuilder builder;
        // One line per state, so a state index is also an index into this list. The split has to
        // use the line ending that the builder writes.
        const QStringList lines = QString::fromStdString(builder.build(tree)).split(QStringLiteral("\r\n"));
        // Left is pressed at steps 0, 2 and 4, PageDown at 1, 3 and 5, and the text is checked
        // after each press.
        for (int step = 0; step < 6; ++step) {
            QTest::keyClick(&view, step % 2 == 0 ? Qt::Key_Left : Qt::Key_PageDown);
            QCoreApplication::processEvents();
            // The slider's position counts within its layer, so the layer's first state is added:
            // a layer that starts at state 5000 with the slider at 120 gives 5120.
            const std::uint64_t state = tree.layerStateIndex(handler.rangeHandler().layerRangeEnd())
                                        + handler.rangeHandler().layerPosition();
            // Counted before the range test below, so a state past the last line shows up as a
            // missing match and not as a check left out.
            ++seen.textChecks;
            if (state < static_cast<std::uint64_t>(lines.size())
                && highlightedLine(handler.textModel().text()) == lines[static_cast<int>(state)].trimmed())
                ++seen.textMatches;
        }
        // Undoes the side view before the frame is drawn; the projection below uses this same
        // camera.
        w->camera.reset();
        const QImage stepped = w->grab();
        test::saveScreenshot(stepped.copy(test::itemRect(view, "gcodeTextPanel")), "gcode/text-panel-position.png");
        {
            GcodeObject& gcode = *services.gcodeProject().printerHandler().activeGCode();
            const std::uint64_t state = tree.layerStateIndex(handler.rangeHandler().layerRangeEnd())
                                        + handler.rangeHandler().layerPosition();
            const slicer::VTStates& states = gcode.states();
            // Only the translation is added to the vertex, so this holds while the G-code object
            // is neither rotated nor scaled.
            const glm::vec3 world = states.container().container()[states.vertexIndex(static_cast<std::int64_t>(state))].position
                                    + gcode.absoluteTransform().translation();
            const glm::vec4 rect = camera.viewportRect().vector();
            const glm::vec3 p = camera.project(world, rect);
            // The projected y counts from the bottom and Qt's from the top: in a viewport 800
            // high, 500 becomes 300.
            const QPointF expected(p.x, rect.w - p.y);
            const QPointF shown = handler.extruderModel().position();
            seen.extruderDistance = std::hypot(shown.x() - expected.x(), shown.y() - expected.y());
            seen.extruderPanelShown = !test::itemRect(view, "gcodeExtruderBox").isEmpty();
            seen.extruderValue = handler.extruderModel().value();
            const _3d::Model<float>& head = handler.extruderHandler().extruderModel();
            seen.headDrawn = head.absoluteVisible() && head.mesh() != nullptr && !head.mesh()->isEmpty()
                             && glm::distance(head.transform().translation(), world) < 1e-3f;
            // A fresh model fed with the same state gives the expected text, so the check does not
            // depend on how the value is formatted.
            GCodeExtruderModel reference(app);
            reference.update(handler.rangeHandler().stateManager(), StateIndex{state});
            seen.expectedValue = reference.value();
            // The statistics stand above the extruder panel: they step aside for its picture.
            handler.setShowStatistics(false);
            w->settle();
            test::saveScreenshot(w->grab(), "gcode/extruder-panel.png");
            handler.setShowStatistics(true);
        }
        seen.done = true;
    });
    ASSERT_TRUE(seen.sliced);
    ASSERT_TRUE(seen.done);
    EXPECT_EQ(seen.indexText, QStringLiteral("Pause 1/1"));
    EXPECT_EQ(seen.comment, typedComment);
    EXPECT_EQ(seen.storedAfterQuote, typedComment.toStdString()) << "a comment with a double quote is refused";
    EXPECT_TRUE(seen.refusedLineBreak);
    EXPECT_TRUE(seen.markerShown) << "the pause's line on the layer slider";
    EXPECT_TRUE(seen.planeShown);
    EXPECT_FLOAT_EQ(seen.planeHeight, seen.layerHeight);
    EXPECT_EQ(seen.textMatches, seen.textChecks) << "the highlighted line is the command at the slider's state";
    EXPECT_LE(seen.extruderDistance, 1.0) << "the panel's point is the state's projected position";
    EXPECT_TRUE(seen.extruderPanelShown);
    EXPECT_TRUE(seen.headDrawn) << "the head's model stands at the position";
    EXPECT_EQ(seen.extruderValue, seen.expectedValue);
    ASSERT_FALSE(seen.before.isEmpty());
    ASSERT_FALSE(seen.after.isEmpty());
    EXPECT_EQ(pauseLines(seen.after), pauseLines(seen.before) + 1) << "exactly one more G197 line";
    const std::string written = test::readFile(seen.after);
    EXPECT_EQ(countOf(written, typedComment.toStdString()), 1);
    // The layer count was read before the pause was set, so this also shows that the pause neither
    // adds nor removes a layer in the file.
    const nlohmann::json theirs = slicer::test::otherToolSummary(seen.after.toStdString());
    // Needed before the lookup by key, which throws on a constant value that is not an object.
    ASSERT_TRUE(theirs.is_object());
    EXPECT_EQ(theirs["layers"].get<unsigned>(), seen.layers);

    // The exported file opened in a new project, as the command line opens it: the pause is back
    // at its layer with its comment; removed, it leaves the next export.
    const QString markup = test::writeTextFile(
        folder.path(), QStringLiteral("markup.gcode"),
        "G28\n; <b>bold</b>\n; &amp; stays\n; <img src=\"http://example.invalid/x.png\">\nG1 X10 Y10 Z0.2 E1 F1200\n"
        "G1 X20 Y10 Z0.2 E2\n");
    ASSERT_FALSE(markup.isEmpty());
    struct SecondRun {
        bool loaded = false;
        std::vector<std::pair<unsigned, std::string>> pauses;
        bool markerGone = false;
        QString removedExport;
        QString markupPlain;
        QStringList markupLines;
        bool done = false;
    } again;
    runSteps([&](TarnApplication& app) {
        ApplicationView& view = *app.view();
        test::SceneWindow* w = &scene();
        // Comes before the import, so that the pause found afterwards is the one read from the
        // file.
        app.newProject("Default Project");
        importGCode(seen.after);
        GCodeHandler& handler = app.services().gcodeProject().handler();
        w->settle();
        again.loaded = handler.hasActiveGCode();
        GCodeLayerPauseModel& pauses = handler.layerPauseModel();
        // Copied out, because the click below removes the pause from the model while the checks
        // after the session still need it.
        for (const GCodeLayerPauseData& pause : pauses.pauses())
            again.pauses.emplace_back(pause.layerIndex, pause.comment);
        if (!again.pauses.empty()) {
            // The same area adds and removes, so the slider must stand at the pause's layer for
            // the click to take it out.
            handler.rangeHandler().layerRangeEndModel().setValue(again.pauses[0].first);
            QCoreApplication::processEvents();
            QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, test::centreOf(view, "gcodePauseAddRemoveArea"));
            QCoreApplication::processEvents();
            w->settle();
            again.markerGone = test::itemRect(view, "gcodeSliderMarker0").isEmpty();
            again.removedExport = exportByButton(app, view);
        }
        // Comments holding markup show as they are written, in a window tall enough for the
        // panel to hold all six lines below the ribbon.
        resizeWindow(1280, 1000);
        importGCode(markup);
        w->settle();
        // Without layers the sliders stay disabled; the window is put where all six lines fit.
        handler.textModel().setPosition(2);
        QCoreApplication::processEvents();
        w->settle();
        // Reading the panel's text as HTML shows whether it was escaped: an unescaped bold tag
        // would vanish from the plain text, and an unescaped entity would shrink to a lone
        // ampersand.
        QTextDocument document;
        document.setHtml(handler.textModel().text());
        again.markupPlain = document.toPlainText();
        again.markupLines = handler.textModel().lines();
        const QImage shown = w->grab();
        test::saveScreenshot(shown.copy(test::itemRect(view, "gcodeTextPanel")), "gcode/text-panel-markup.png");
        again.done = true;
    });
    ASSERT_TRUE(again.done);
    EXPECT_TRUE(again.loaded);
    // Must stop the test here, as the next checks read the first element.
    ASSERT_EQ(again.pauses.size(), 1u);
    EXPECT_EQ(again.pauses[0].first, seen.pauseLayer) << "the pause is at the same layer";
    EXPECT_EQ(again.pauses[0].second, typedComment.toStdString()) << "with the same comment";
    EXPECT_TRUE(again.markerGone);
    ASSERT_FALSE(again.removedExport.isEmpty());
    EXPECT_EQ(pauseLines(again.removedExport), pauseLines(seen.before));
    EXPECT_EQ(countOf(test::readFile(again.removedExport), typedComment.toStdString()), 0);
    QStringList plain = again.markupPlain.split(QLatin1Char('\n'));
    // Only empty lines at the two ends are dropped. One in between stays and fails the comparison.
    while (!plain.isEmpty() && plain.back().isEmpty())
        plain.removeLast();
    while (!plain.isEmpty() && plain.front().isEmpty())
        plain.removeFirst();
    EXPECT_EQ(plain, again.markupLines) << "the panel's plain text equals the file's lines";
    EXPECT_TRUE(again.markupPlain.contains(QStringLiteral("<b>bold</b>")));
    EXPECT_TRUE(again.markupPlain.contains(QStringLiteral("&amp; stays")));
    EXPECT_TRUE(again.markupPlain.contains(QStringLiteral("<img src=")));
}

} // namespace
} // namespace tarn::app
