/*
 * Checks how trays are lined up along x and when the automatic steps (placing, packing, dropping)
 * act and leave an undo step. The tests change a tray or a block, call the prepare project, and
 * read the translations back. Recorded changes gather in a pending group that the event loop
 * closes, so each test turns the loop before asking the engine about undo. The printer bodies are
 * hidden wherever exact positions are expected, because a shown body takes part in the spacing.
 */
#include <vector>

#include "LayoutTestSupport.h"
#include "tarnAppCore/trays/PrinterModel.h"

namespace tarn::test {
namespace {

using TrayPlacement = LayoutFixture;

float trayX(const PrinterObject& tray)
{
    return tray.transform().translation().x;
}

TEST_F(TrayPlacement, TraysStandInTheByteOrderOfTheirNames)
{
    PrinterObject* second = prepare.createNewTray(false, false, false);
    PrinterObject* tenth = prepare.createNewTray(false, false, false);
    // "Tray #10" sorts before "Tray #2" because the byte '1' is less than '2', although 10 is the
    // larger number. The tray made last therefore stands in the middle, at 250, and the second one
    // at 500.
    tenth->setName("Tray #10");
    for (PrinterObject* each : prepare.printers())
        each->showPrinterModel(false);
    prepare.autoPlacePrinters(nullptr);
    EXPECT_FLOAT_EQ(trayX(tray()), 0.0f);
    EXPECT_FLOAT_EQ(trayX(*tenth), 250.0f);
    EXPECT_FLOAT_EQ(trayX(*second), 500.0f);
}

TEST_F(TrayPlacement, EachTrayIsPlacedByItsOwnWidth)
{
    struct Case {
        float first;
        float second;
        float secondX;
    };
    // The second tray stands at its own width plus 50: 200 gives 250 and 300 gives 350. The last
    // case widens the first tray to 400 and still expects 350, so the width of the first has no
    // part in it.
    for (const Case& c : std::vector<Case>{{200.0f, 200.0f, 250.0f}, {200.0f, 300.0f, 350.0f}, {400.0f, 300.0f, 350.0f}}) {
        tray().updateDisplay(makePrinter({c.first, 200.0f, 200.0f}));
        PrinterObject* second = prepare.createNewTray(false, false, false);
        second->updateDisplay(makePrinter({c.second, 200.0f, 200.0f}));
        for (PrinterObject* each : prepare.printers())
            each->showPrinterModel(false);
        prepare.autoPlacePrinters(nullptr);
        EXPECT_FLOAT_EQ(trayX(tray()), 0.0f) << c.first << " " << c.second;
        EXPECT_FLOAT_EQ(trayX(*second), c.secondX) << c.first << " " << c.second;
        // Removed so that the next case starts with the fixture's tray alone.
        delete second;
    }
}

TEST_F(TrayPlacement, ATrayCloseToItsPlaceStaysAndOneFurtherAwayIsPutBackWithUndo)
{
    tray().showPrinterModel(false);
    // An offset of 0.5 is tolerated, while the 2.0 further down is put back to 0, so the limit
    // lies between the two.
    tray().transform().setTranslation({0.0f, 0.5f, 0.0f});
    prepare.autoPlacePrinters(engine.pendingOperationGroup(QString(), QString()));
    EXPECT_FLOAT_EQ(tray().transform().translation().y, 0.5f);
    turnEventLoop();
    // Nothing was moved, so the group that was opened closes without leaving an undo step.
    EXPECT_FALSE(engine.canUndo());

    tray().transform().setTranslation({0.0f, 2.0f, 0.0f});
    prepare.autoPlacePrinters(engine.pendingOperationGroup(QString(), QString()));
    EXPECT_FLOAT_EQ(tray().transform().translation().y, 0.0f);
    turnEventLoop();
    engine.undo();
    EXPECT_FLOAT_EQ(tray().transform().translation().y, 2.0f);
}

TEST_F(TrayPlacement, TheShownPrinterBodyWidensTheSpacing)
{
    PrinterObject* second = prepare.createNewTray(false, false, false);
    for (PrinterObject* each : prepare.printers()) {
        // A body wider than the build volume.
        each->printerModel()->bodyModel()->setMesh(blockMesh({260.0f, 10.0f, 10.0f}));
        each->showPrinterModel(true);
    }
    prepare.onShowPrinterModelChanged(true);
    const float withBody = trayX(*second);
    // The body of 260 plus the spacing of 50 gives 310; the 0.01 allows for rounding. The bound is
    // one-sided, so a wider spacing passes too.
    EXPECT_GE(withBody, 310.0f - 0.01f);

    for (PrinterObject* each : prepare.printers())
        each->showPrinterModel(false);
    // With the bodies hidden again the bed width counts: 200 + 50 = 250.
    prepare.onShowPrinterModelChanged(false);
    EXPECT_FLOAT_EQ(trayX(*second), 250.0f);
}

TEST_F(TrayPlacement, PlacingByHandEndsAutoPackingOnEveryTrayAsOneUndoStep)
{
    PrinterObject* second = prepare.createNewTray(true, false, false);
    ProjectObject* part = addBlock("Part", &tray(), {10.0f, 10.0f, 10.0f});
    turnEventLoop();
    engine.clear();

    // On the design page a transform tool leaves the trays alone.
    services.setActivePage(app::PageType::Design);
    prepare.onChildTransformApplied(*part);
    EXPECT_TRUE(tray().autoPacking());
    services.setActivePage(app::PageType::Prepare);

    prepare.onChildTransformApplied(*part);
    // The tool was applied to a part on the first tray, yet packing and dropping end on the second
    // tray as well.
    for (PrinterObject* each : {&tray(), second}) {
        EXPECT_FALSE(each->autoPacking());
        EXPECT_FALSE(each->autoDrop());
    }
    turnEventLoop();
    ASSERT_TRUE(engine.canUndo());
    engine.undo();
    for (PrinterObject* each : {&tray(), second}) {
        EXPECT_TRUE(each->autoPacking());
        EXPECT_TRUE(each->autoDrop());
    }
    // One undo has emptied the history, which shows that the changes on both trays were a single
    // step.
    EXPECT_FALSE(engine.canUndo());
}

TEST_F(TrayPlacement, AutomaticPackingRunsOnlyOnThePreparePage)
{
    // Both blocks float with their undersides at 25 and overlap on the floor, so a pack has to
    // lower them as well as move them apart.
    ProjectObject* a = addBlock("A", &tray(), {20.0f, 10.0f, 20.0f}, {0.0f, 30.0f, 0.0f});
    ProjectObject* b = addBlock("B", &tray(), {20.0f, 10.0f, 20.0f}, {5.0f, 30.0f, 5.0f});
    for (app::PageType::Type page : {app::PageType::Design, app::PageType::GCode}) {
        services.setActivePage(page);
        prepare.autoPackPrinters({});
        expectVec(a->transform().translation(), {0.0f, 30.0f, 0.0f});
        expectVec(b->transform().translation(), {5.0f, 30.0f, 5.0f});
    }
    services.setActivePage(app::PageType::Prepare);
    prepare.autoPackPrinters({});
    // The underside, not the centre, has to reach the floor.
    EXPECT_NEAR(worldBox(*a).min.y, 0.0f, 1e-4f);
    EXPECT_GE(floorGap(worldBox(*a), worldBox(*b)), 0.99f);
    turnEventLoop();
    engine.undo();
    expectVec(a->transform().translation(), {0.0f, 30.0f, 0.0f});
    expectVec(b->transform().translation(), {5.0f, 30.0f, 5.0f});
}

TEST_F(TrayPlacement, DroppingRecordsOnlyWhatMoved)
{
    // A block 10 high with its centre at 5 already rests on the floor, so dropping it changes
    // nothing and records nothing.
    ProjectObject* resting = addBlock("Resting", &tray(), {10.0f, 10.0f, 10.0f}, {0.0f, 5.0f, 0.0f});
    turnEventLoop();
    engine.clear();
    prepare.dropObjects({resting});
    turnEventLoop();
    EXPECT_FALSE(engine.canUndo());

    ProjectObject* lifted = addBlock("Lifted", &tray(), {10.0f, 10.0f, 10.0f}, {40.0f, 25.0f, 0.0f});
    // An empty list means every object: the lifted block falls from 25 to 5 without being named,
    // and the resting one keeps its place.
    prepare.dropObjects({});
    EXPECT_FLOAT_EQ(lifted->transform().translation().y, 5.0f);
    EXPECT_FLOAT_EQ(resting->transform().translation().y, 5.0f);
    turnEventLoop();
    ASSERT_TRUE(engine.canUndo());
    engine.undo();
    EXPECT_FLOAT_EQ(lifted->transform().translation().y, 25.0f);
}

} // namespace
} // namespace tarn::test
