/*
 * Edits layer pauses through the pause model and checks the result in the command tree, the
 * model's own list, the text panel and the planes in the scene. A test loads a tree, moves the
 * range end to a layer, which is also the layer the model works on, and then presses a button or
 * enters a comment. The tree is the reference: the tests collect its pause commands directly and
 * compare the model with them. An edit may put a new tree into the active record, so the tree is
 * fetched again after each one.
 */
#include <gtest/gtest.h>

#include <memory>

#include <QSignalSpy>

#include "PreviewTestSupport.h"
#include "slicer/gcode/GCodeBuilder.h"
#include "slicer/gcode/GCodeParser.h"
#include "tarnAppCore/gcodePreview/GCodeHandler.h"
#include "tarnAppCore/gcodePreview/GCodeLayerPauseModel.h"
#include "tarnAppCore/gcodePreview/GCodeSliderValueModel.h"
#include "tarnAppCore/gcodePreview/GCodeTextModel.h"
#include "tarnAppCore/gcodePreview/GcodeObject.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/GCodePrinterHandler.h"
#include "tarnAppCore/project/GCodeProject.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectHandler.h"
#include "tarnAppCore/trays/PrinterObject.h"

// Layer pauses on the G-code page: they live only as pause commands in the active tree, which the
// panel adds, removes, steps through and comments; a comment is kept only when the G-code gives it
// back unchanged.
namespace tarn::app {
namespace {

using slicer::PrinterCommandId;

// The pause leaves of a tree in order: (state index, text).
std::vector<std::pair<std::uint64_t, std::string>> pauseLeaves(const slicer::PrinterCommands& tree)
{
    std::vector<std::pair<std::uint64_t, std::string>> out;
    // Counts leaves over the whole tree and is shared by the recursive calls, so numbering goes on
    // from one layer to the next. With five leaves in each layer, the third leaf of the second
    // layer has index 7.
    std::uint64_t index = 0;
    // A std::function, because the lambda calls itself by name and captures that name by
    // reference.
    const std::function<void(const slicer::PrinterCommands&)> walk = [&](const slicer::PrinterCommands& node) {
        for (const slicer::PrinterCommand* child : node.container()) {
            if (child->isNode()) {
                // A node is entered but not counted: the loop continues before the index grows, so
                // layers and areas take up no state index.
                walk(static_cast<const slicer::PrinterCommands&>(*child));
                continue;
            }
            if (child->getId() == PrinterCommandId::PauseKestrel)
                out.emplace_back(index, child->getParameters().empty() ? std::string() : child->getParameters()[0].text());
            // Grows for pauses too, since they are leaves and shift the index of what follows.
            ++index;
        }
    };
    walk(tree);
    return out;
}

// Starts with one synced printer and the G-code page already open, so a test just has to load
// G-code.
class Pauses : public ::testing::Test {
protected:
    Pauses()
    {
        prepare().createDefaultObjects();
        handler().syncPrinters();
        services.projectHandler().setActiveProject(&services.gcodeProject());
    }
    ~Pauses() override { services.projectHandler().clear(); }

    PrepareProject& prepare() { return services.prepareProject(); }
    GCodeHandler& handler() { return services.gcodeProject().handler(); }
    GCodeLayerPauseModel& pauses() { return handler().layerPauseModel(); }
    // Looks up the active record's tree at each call. A reference kept across an edit may show the
    // tree from before, because the edit can work on a copy.
    slicer::PrinterCommands& commands() { return *handler().printerHandler().activePrinter()->commands; }
    void load(const slicer::PrinterCommands& tree)
    {
        services.gcodeProject().onGCodeImported(slicer::FdmPrinter<float>(1), tree);
    }
    // Moves the end of the shown range. The pause model takes its current layer from there, so
    // this also chooses the layer for the next button press.
    void goToLayer(unsigned layer) { handler().rangeHandler().setLayerRangeEnd(layer); }

    ApplicationServices services;
};

// Adds a pause and takes it away with the same button. The command count must go up by one and
// then return to its old value.
TEST_F(Pauses, AddingAndRemovingAPauseChangesExactlyOneCommand)
{
    load(*test::layersOfLeaves(std::vector<int>(20, 5)));
    // numLayers() is the index of the last layer and not the number of layers: twenty layers give
    // 19.
    ASSERT_EQ(pauses().numLayers(), 19u);
    const std::uint64_t before = commands().commandCount();
    // Taken before the edit. Twelve layers of five leaves come first, so layer 12 starts at state
    // 60, and the new pause has to take that place.
    const std::uint64_t layerStart = commands().layerStateIndex(12);
    goToLayer(12);
    EXPECT_TRUE(pauses().pauseIndexText().isEmpty());
    QSignalSpy positions(&pauses(), &GCodeLayerPauseModel::pauseRelPositionsChanged);
    pauses().onAddRemovePressed();

    EXPECT_EQ(commands().commandCount(), before + 1);
    const auto leaves = pauseLeaves(commands());
    ASSERT_EQ(leaves.size(), 1u);
    EXPECT_EQ(leaves[0].first, layerStart) << "in front of a layer that has no begin marker";
    EXPECT_EQ(leaves[0].second, "Pause layer at #12");
    EXPECT_EQ(commands().getLayerIndexOfState(leaves[0].first), 12);
    EXPECT_EQ(pauses().currentLayer(), 12u) << "the page stays at the layer";
    EXPECT_EQ(pauses().pauseIndexText(), QStringLiteral("Pause 1/1"));
    EXPECT_EQ(pauses().pauseComment(), QStringLiteral("Pause layer at #12"));
    EXPECT_GE(positions.count(), 1);
    const QVariantList marks = pauses().pauseRelPositions().toList();
    ASSERT_EQ(marks.size(), 1);
    // A mark's place on the slider is its layer divided by the last layer's index, here 12 / 19,
    // or about 0.63.
    EXPECT_DOUBLE_EQ(marks[0].toDouble(), 12.0 / 19.0);
    EXPECT_TRUE(handler().textModel().lines()[static_cast<int>(leaves[0].first)].contains(QStringLiteral("G197")));
    // The plane hangs in the page's scene at the layer's height.
    ASSERT_EQ(pauses().pauses().size(), 1u);
    QuadIndicator* plane = pauses().pauses()[0].indicator;
    ASSERT_NE(plane, nullptr);
    EXPECT_EQ(plane->model->parent(), &services.gcodeProject());
    EXPECT_FLOAT_EQ(plane->model->transform().translation().y, handler().rangeHandler().layerAbsPosition(12).y);

    // Again at the same layer: that command goes, and the plane returns to the pool.
    pauses().onAddRemovePressed();
    EXPECT_EQ(commands().commandCount(), before);
    EXPECT_TRUE(pauseLeaves(commands()).empty());
    EXPECT_TRUE(pauses().pauses().empty());
    // Without pauses the positions are an invalid QVariant and not an empty list.
    EXPECT_FALSE(pauses().pauseRelPositions().isValid());
    EXPECT_TRUE(pauses().pauseIndexText().isEmpty());
    EXPECT_EQ(pauses().indicatorHandler().pooledCount(), 1u);
}

// Walks up from a layer between two pauses and back down. When no further pause lies in the
// direction, the step goes to the last layer, 19, or to layer 0, where the index text is empty.
TEST_F(Pauses, UpAndDownStepFromPauseToPauseAndThenToTheEnds)
{
    load(*test::layersOfLeaves(std::vector<int>(20, 5)));
    for (unsigned layer : {5u, 9u, 14u}) {
        goToLayer(layer);
        pauses().onAddRemovePressed();
    }
    ASSERT_EQ(pauses().pauses().size(), 3u);
    // Layer 7 has no pause and lies between those at 5 and 9, so the first step up must find 9 by
    // its layer and not by counting on from a current pause.
    goToLayer(7);
    const struct {
        bool up;
        unsigned expected;
        const char* text;
    } steps[] = {{true, 9, "Pause 2/3"}, {true, 14, "Pause 3/3"}, {true, 19, ""},
                 {false, 14, "Pause 3/3"}, {false, 9, "Pause 2/3"}, {false, 5, "Pause 1/3"}, {false, 0, ""}};
    for (const auto& step : steps) {
        if (step.up)
            pauses().onUpPressed();
        else
            pauses().onDownPressed();
        EXPECT_EQ(pauses().currentLayer(), step.expected);
        EXPECT_EQ(handler().rangeHandler().layerRangeEnd(), step.expected);
        EXPECT_EQ(pauses().pauseIndexText(), QString::fromUtf8(step.text));
    }
    EXPECT_FALSE(pauses().downButtonEnabled());
    EXPECT_TRUE(pauses().upButtonEnabled());
    goToLayer(19);
    EXPECT_FALSE(pauses().upButtonEnabled());

    // Planes of the pauses above the shown layer are hidden.
    pauses().setVisible(true);
    // With the range ending at 9, the planes at 5 and 9 are visible, the end itself included, and
    // the one at 14 is hidden.
    goToLayer(9);
    bool shown[3];
    for (std::size_t i = 0; i < 3; ++i)
        shown[i] = pauses().pauses()[i].indicator->model->visible();
    EXPECT_TRUE(shown[0]);
    EXPECT_TRUE(shown[1]);
    EXPECT_FALSE(shown[2]);
    // The switch overrides the range: the plane at layer 5 goes although its layer is still shown.
    pauses().setVisible(false);
    EXPECT_FALSE(pauses().pauses()[0].indicator->model->visible());
}

// Enters several comments in a row at one pause. Quotes, line breaks, tabs and blank text are
// turned down, while a semicolon, an umlaut and markup characters are accepted.
TEST_F(Pauses, OnlyCommentsTheGCodeGivesBackUnchangedAreKept)
{
    load(*test::layersOfLeaves(std::vector<int>(10, 5)));
    goToLayer(4);
    pauses().onAddRemovePressed();
    const struct {
        const char* text;
        bool kept;
    } cases[] = {
        {"Insert magnets; then resume", true}, {"Pause \"here\"", false}, {"two\nlines", false},
        {"carriage\rreturn", false},           {"tab\tinside", false},    {"", false},
        {"   ", false},                        {"unicode \u2028 break", false}, {"Ümlaut & <ok>", true},
    };
    // Follows what should be stored. It begins with the default comment and changes with accepted
    // texts alone, so after a rejected one the previous comment is still expected.
    std::string stored = "Pause layer at #4";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(pauses().requestValidateText(QVariant(QString::fromUtf8(c.text))), c.kept);
        if (c.kept)
            stored = c.text;
        EXPECT_EQ(pauseLeaves(commands()).at(0).second, stored);
        EXPECT_EQ(pauses().pauseComment(), QString::fromStdString(stored));
    }
    // Written and read back, the kept comment is what was typed.
    slicer::GCodeBuilder builder;
    slicer::GCodeParser parser;
    // A full round trip from tree to text and back to a tree, which also shows that the semicolon
    // or umlaut survives the writer and the parser.
    parser.parse(builder.build(commands()));
    const auto read = pauseLeaves(parser.commands);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].second, stored);
    EXPECT_TRUE(handler().textModel().lines().join(QLatin1Char('\n')).contains(QString::fromStdString(stored)))
        << "the text panel shows the new comment";

    // Without a pause at the layer nothing is stored.
    goToLayer(6);
    EXPECT_FALSE(pauses().requestValidateText(QVariant(QStringLiteral("elsewhere"))));
    EXPECT_EQ(pauseLeaves(commands()).size(), 1u);
}

TEST_F(Pauses, PausesReadFromAFileKeepTheirLayerAndUnquotedComment)
{
    slicer::test::Node tree = test::layersOfLeaves({4, 4, 4, 4});
    // A surrounding pair of quotes is removed, so "quoted" in quotes becomes the bare word. A
    // single quote has no partner and stays, and unquoted text is kept as it is.
    const struct {
        std::size_t layer;
        const char* parameter;
        const char* comment;
    } given[] = {{1, "\"quoted\"", "quoted"}, {2, "\"", "\""}, {3, "plain", "plain"}};
    for (const auto& g : given) {
        // The children of the root are the layer nodes here, so the index is the layer number and
        // the cast to a node type holds.
        auto* layerNode = static_cast<slicer::PrinterCommands*>(tree->container()[g.layer]);
        auto& children = layerNode->container();
        children.insert(children.begin() + 1, slicer::test::command(PrinterCommandId::PauseKestrel,
                                                                    {slicer::CommandParameter('\0', std::string(g.parameter))}));
    }
    // The pauses were inserted by hand, so the counts and transitions must be renewed before
    // loading. The layer of a state is found through them.
    tree->updateCommandCount();
    tree->updateLayerTransitions();
    load(*tree);
    ASSERT_EQ(pauses().pauses().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(pauses().pauses()[i].layerIndex, given[i].layer);
        EXPECT_EQ(pauses().pauses()[i].comment, given[i].comment);
    }
}

// One layer makes the last index 0, so there is nowhere to step to. Adding a pause must leave the
// tree unchanged.
TEST_F(Pauses, ASingleLayerOffersNoButtons)
{
    load(*test::layersOfLeaves({6}));
    EXPECT_EQ(pauses().numLayers(), 0u);
    EXPECT_FALSE(pauses().upButtonEnabled());
    EXPECT_FALSE(pauses().downButtonEnabled());
    const std::uint64_t before = commands().commandCount();
    pauses().onAddRemovePressed();
    EXPECT_EQ(commands().commandCount(), before);
    EXPECT_FALSE(pauses().pauseRelPositions().isValid());
}

// The tree is shared by pointer, and an upload may still be reading it. Adding a pause then has to
// work on a copy, put that into the record and leave the shared tree as it was.
TEST_F(Pauses, CommandsAnUploadStillHoldsAreNotChanged)
{
    load(*test::layersOfLeaves(std::vector<int>(6, 5)));
    // Copying the shared pointer plays the upload: the tree now has a second owner besides the
    // record.
    const std::shared_ptr<slicer::PrinterCommands> upload = handler().printerHandler().activePrinter()->commands;
    const std::uint64_t before = upload->commandCount();
    goToLayer(3);
    pauses().onAddRemovePressed();
    EXPECT_EQ(upload->commandCount(), before);
    EXPECT_TRUE(pauseLeaves(*upload).empty());
    // Compares addresses, so it proves that the record holds another tree and not just other
    // contents.
    EXPECT_NE(&commands(), upload.get());
    EXPECT_EQ(commands().commandCount(), before + 1);
    EXPECT_EQ(pauses().pauseIndexText(), QStringLiteral("Pause 1/1"));
}

} // namespace
} // namespace tarn::app
