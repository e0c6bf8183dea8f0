#include <memory>

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include "TraysTestSupport.h"
#include "render/scene/meshes/BoxMeshes.h"
#include "tarnAppCore/trays/PrinterDisplay.h"
#include "tarnAppCore/trays/PrinterHeadVolumes.h"
#include "tarnAppCore/trays/PrinterModel.h"

namespace tarn::test {
namespace {

using app::PrinterDisplay;

const glm::vec4 plainBox(1.0f, 1.0f, 1.0f, 0.4f);
const glm::vec4 plainFrame(0.1f, 0.1f, 0.1f, 1.0f);
const glm::vec4 selectedBox(0.6f, 0.6f, 1.0f, 0.4f);
const glm::vec4 hoveredBox(0.6431f, 0.0313f, 0.4235f, 0.4f);

// The direction an arrow points in: its own +z axis in its parent's axes.
glm::vec3 pointing(const Model& arrow)
{
    return glm::normalize(arrow.transform().rotationAndScale()[2]);
}

TEST(PrinterDisplay, TheBuildVolumeStandsOnTheFloorInSceneAxes)
{
    PrinterDisplay display;
    display.updateDisplay(makePrinter({220.0f, 200.0f, 250.0f}));
    expectVec(display.size().size, {220.0f, 250.0f, 200.0f});

    const auto* box = dynamic_cast<const _3d::BoxMesh<float>*>(display.volumeBox()->mesh().get());
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->mInverted);
    const AABBox3T<float> bounds = display.volumeBox()->absoluteBoundingBox(Model::UseMeshBox);
    expectBox(bounds, {-110.0f, 0.0f, -100.0f}, {110.0f, 250.0f, 100.0f});
    expectBox(display.volumeFrame()->absoluteBoundingBox(Model::UseMeshBox), {-110.0f, 0.0f, -100.0f},
              {110.0f, 250.0f, 100.0f});
    // The printable volume is centred on the volume: printer z is the scene's height, printer y runs along -z.
    expectBox(display.printableVolume(), {-110.0f, -125.0f, -100.0f}, {110.0f, 125.0f, 100.0f});
    // The side logos stand on the walls a quarter up, the bottom logo on the floor.
    expectVec(display.sideDecalPlus()->transform().translation(), {110.0f, 62.5f, 0.0f});
    expectVec(display.sideDecalMinus()->transform().translation(), {-110.0f, 62.5f, 0.0f});
    expectVec(display.bottomDecal()->transform().translation(), {0.0f, 0.0f, 0.0f});
}

TEST(PrinterDisplay, DecalsScaleWithTheSmallestSideAndKeepTheirTurn)
{
    PrinterDisplay display;
    display.updateDisplay(makePrinter({100.0f, 100.0f, 100.0f}));
    for (const Model* decal : {display.bottomDecal(), display.sideDecalPlus(), display.sideDecalMinus()})
        expectVec(decal->transform().scaling(), {0.4f, 0.4f, 0.4f});
    // The bottom logo lies flat: its quad normal (+z) turned a quarter about x.
    expectVec(glm::normalize(display.bottomDecal()->transform().rotationAndScale()[2]), {0.0f, -1.0f, 0.0f});
    // The side logos face along the x axis, one against the other.
    const glm::vec3 plus = glm::normalize(display.sideDecalPlus()->transform().rotationAndScale()[2]);
    const glm::vec3 minus = glm::normalize(display.sideDecalMinus()->transform().rotationAndScale()[2]);
    EXPECT_NEAR(std::abs(plus.x), 1.0f, 1e-5f);
    expectVec(minus, -plus);

    display.updateDisplay(makePrinter({500.0f, 600.0f, 1000.0f}));
    expectVec(display.bottomDecal()->transform().scaling(), {2.0f, 2.0f, 2.0f});
}

// The arrows stand at the printer's origin, the corner where its x and y are 0, and point along
// the printer's axes as the mirror turns them: x along +x, y along -z, z up.
TEST(PrinterDisplay, AxisArrowsFollowTheOriginAndTheMirror)
{
    struct Case {
        glm::vec3 mirror;
        glm::vec3 at;
        glm::vec3 x, y, z;
    };
    const Case cases[] = {
        {{1, 1, 1}, {-110, 0, 100}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{-1, 1, 1}, {110, 0, 100}, {-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{1, -1, 1}, {-110, 0, -100}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{1, 1, -1}, {-110, 0, 100}, {1, 0, 0}, {0, 0, -1}, {0, -1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mirror " << c.mirror.x << " " << c.mirror.y << " " << c.mirror.z);
        Printer printer = makePrinter({220.0f, 200.0f, 250.0f});
        printer.buildVolume.mirror = c.mirror;
        PrinterDisplay display;
        display.updateDisplay(printer);
        for (const Model* arrow : {display.xArrow(), display.yArrow(), display.zArrow()}) {
            expectVec(arrow->transform().translation(), c.at);
            expectVec(arrow->transform().scaling(), {3.0f, 3.0f, 3.0f});
            EXPECT_NEAR(glm::determinant(arrow->transform().rotation()), -1.0f, 1e-5f);
        }
        expectVec(pointing(*display.xArrow()), c.x);
        expectVec(pointing(*display.yArrow()), c.y);
        expectVec(pointing(*display.zArrow()), c.z);
    }

    // An offset origin moves them along: printer (20, 30) is scene (-90, 0, 70).
    Printer printer = makePrinter({220.0f, 200.0f, 250.0f});
    printer.buildVolume.offset = {20.0f, 30.0f, 0.0f};
    PrinterDisplay display;
    display.updateDisplay(printer);
    expectVec(display.xArrow()->transform().translation(), {-90.0f, 0.0f, 70.0f});
}

// Two heads reaching x 0..200 and 100..300 of a 300 wide bed: printing on their own, their boxes
// span 0..300 together; printing in common, both print on the overlap only.
TEST(PrinterDisplay, TheAllHeadsVolumeHoldsEveryHeadsPrintableBox)
{
    Printer printer = makePrinter({300.0f, 200.0f, 100.0f}, 2);
    printer.heads[0].movementSize = {200.0f, 200.0f};
    printer.heads[1].movementOffset = {100.0f, 0.0f};
    printer.heads[1].movementSize = {200.0f, 200.0f};
    PrinterDisplay display;
    display.updateDisplay(printer);
    expectBox(display.printableVolume(0), {-150.0f, -50.0f, -100.0f}, {50.0f, 50.0f, 100.0f});
    expectBox(display.printableVolume(1), {-50.0f, -50.0f, -100.0f}, {150.0f, 50.0f, 100.0f});
    expectBox(display.printableVolume(-1), {-150.0f, -50.0f, -100.0f}, {150.0f, 50.0f, 100.0f});
    expectBox(display.printableVolume(), {-150.0f, -50.0f, -100.0f}, {150.0f, 50.0f, 100.0f});
    // The movement boxes stay whole.
    expectBox(display.size().heads[1].movementBox, {-50.0f, -50.0f, -100.0f}, {150.0f, 50.0f, 100.0f});

    printer.modes.add(new slicer::CommonPrintingMode<float>("Common"));
    printer.actMode = "Common";
    display.updateDisplay(printer);
    for (int head : {0, 1, -1})
        expectBox(display.printableVolume(head), {-50.0f, -50.0f, -100.0f}, {50.0f, 50.0f, 100.0f});

    // A head the printer does not have: the all-zero box, without a message.
    LogCapture log;
    expectBox(display.printableVolume(2), glm::vec3(0.0f), glm::vec3(0.0f));
    EXPECT_TRUE(log.lines().empty());
}

// A bed smaller than the volume limits what the heads print on; the bed box lies below the floor.
TEST(PrinterDisplay, TheBedClipsThePrintableBoxes)
{
    Printer printer = makePrinter({300.0f, 200.0f, 100.0f});
    printer.bed.size = {200.0f, 100.0f};
    printer.bedOffset = {50.0f, 50.0f};
    PrinterDisplay display;
    display.updateDisplay(printer);
    expectBox(display.size().bedBox, {-100.0f, -55.0f, -50.0f}, {100.0f, -50.0f, 50.0f});
    expectBox(display.printableVolume(0), {-100.0f, -50.0f, -50.0f}, {100.0f, 50.0f, 50.0f});
}

TEST(PrinterDisplay, WithoutHeadsTheBedBoxStandsInForThePrintableVolume)
{
    Printer printer = makePrinter({220.0f, 200.0f, 250.0f});
    printer.heads.clear();
    PrinterDisplay display;
    LogCapture log;
    display.updateDisplay(printer);
    EXPECT_EQ(display.headVolumes()->numChildren(), 0u);
    const AABBox3T<float> volume = display.printableVolume();
    EXPECT_GE(log.count("Assertion failed [false] : Invalid toolheads"), 1);
    expectBox(volume, display.size().bedBox.min, display.size().bedBox.max);
    expectBox(volume, {-110.0f, -130.0f, -100.0f}, {110.0f, -125.0f, 100.0f});
}

TEST(PrinterDisplay, LooksOfSelectionAndHover)
{
    PrinterDisplay display;
    const Model& box = *display.volumeBox();
    const Model& frame = *display.volumeFrame();
    expectVec(parameter<glm::vec4>(box, "Color"), plainBox);
    expectVec(parameter<glm::vec4>(frame, "Color"), plainFrame);

    display.setSelected(true);
    expectVec(parameter<glm::vec4>(box, "Color"), selectedBox);
    expectVec(parameter<glm::vec4>(frame, "Color"), {0.1f, 0.1f, 0.3f, 1.0f});
    display.setHighlighted(true);
    expectVec(parameter<glm::vec4>(box, "Color"), hoveredBox);
    expectVec(parameter<glm::vec4>(frame, "Color"), {0.0941f, 0.0529f, 0.3137f, 1.0f});
    // Ending the hover gives the plain look, whether or not the tray is selected: the tray puts
    // the selected look back itself.
    display.setHighlighted(false);
    expectVec(parameter<glm::vec4>(box, "Color"), plainBox);
    expectVec(parameter<glm::vec4>(frame, "Color"), plainFrame);
}

// A copy shares the meshes and images, takes the parameters and the children's places, and has a
// head-volume model of its own.
TEST(PrinterDisplay, ACloneIsAWholeDisplayOfItsOwn)
{
    PrinterDisplay display;
    display.updateDisplay(makePrinter({220.0f, 200.0f, 250.0f}, 2));
    display.setSelected(true);
    display.showGrid(false);
    std::unique_ptr<PrinterDisplay> copy(display.clone());

    EXPECT_EQ(copy->numChildren(), display.numChildren());
    EXPECT_EQ(copy->volumeBox()->mesh(), display.volumeBox()->mesh());
    EXPECT_EQ(copy->bottomDecal()->texture(0), display.bottomDecal()->texture(0));
    EXPECT_NE(copy->volumeBox()->technique(), display.volumeBox()->technique());
    expectVec(parameter<glm::vec4>(*copy->volumeBox(), "Color"), selectedBox);
    expectBox(copy->printableVolume(), display.printableVolume().min, display.printableVolume().max);
    EXPECT_EQ(copy->size().heads.size(), 2u);
    expectVec(copy->xArrow()->transform().translation(), display.xArrow()->transform().translation());
    EXPECT_NE(copy->headVolumes(), display.headVolumes());
    EXPECT_EQ(copy->headVolumes()->parent(), copy.get());
    EXPECT_EQ(copy->headVolumes()->numChildren(), 4u);
    EXPECT_EQ(copy->headVolumes()->indexInParent(), display.headVolumes()->indexInParent());
    EXPECT_TRUE(copy->headVolumes()->gridShown());
    EXPECT_EQ(copy->printerModel()->parent(), copy.get());

    // Each display changes on its own.
    copy->setSelected(false);
    expectVec(parameter<glm::vec4>(*display.volumeBox(), "Color"), selectedBox);
}

} // namespace
} // namespace tarn::test
