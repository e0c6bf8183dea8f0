/*
 * Packs blocks on a tray and checks where they end up: which places a repeated pack starts from,
 * what a selection holds still, how wide the area is, and where things go that do not fit. The
 * tests set up blocks through the fixture, then pack through the tray itself or through the
 * prepare project, and compare exact placements or the gaps between footprints. Since packing
 * overwrites the transforms in place, the places to compare with are copied beforehand. Tests
 * about undo turn the event loop first, which closes the pending step.
 */
#include <functional>
#include <string>
#include <vector>

#include "LayoutTestSupport.h"
#include "slicer/machine/PrintingMode.h"

namespace tarn::test {
namespace {

using TrayPacking = LayoutFixture;

// Exact float equality, without a tolerance: a second pack has to reproduce the very same numbers,
// and the smallest drift counts as a move.
bool samePlacement(const _3d::Transform<float>& a, const _3d::Transform<float>& b)
{
    return a.rotationAndScale() == b.rotationAndScale() && a.translation() == b.translation();
}

bool samePlace(const ProjectObject& object, const _3d::Transform<float>& placement)
{
    return samePlacement(object.transform(), placement);
}

std::vector<_3d::Transform<float>> placementsOf(const std::vector<ProjectObject*>& objects)
{
    // The transforms are copied by value, in the order of the objects, so index i still gives the
    // old place of object i after a later pack has moved it.
    std::vector<_3d::Transform<float>> placements;
    for (const ProjectObject* object : objects)
        placements.push_back(object->transform());
    return placements;
}

void expectApart(const std::vector<ProjectObject*>& objects)
{
    // Each pair is looked at once, as j starts after i. A list of one object or none passes
    // without a check.
    for (std::size_t i = 0; i < objects.size(); ++i)
        for (std::size_t j = i + 1; j < objects.size(); ++j)
            EXPECT_GE(floorGap(worldBox(*objects[i]), worldBox(*objects[j])), 0.99f)
                << objects[i]->name() << " " << objects[j]->name();
}

// Where each object is, with its parent: "name@parent x,z" rounded to tenths.
std::string layout(const app::PrepareProject& prepare)
{
    std::string text;
    for (PrinterObject* tray : prepare.printers()) {
        // A tray holding A at (1.5, 5, 0) becomes "Tray #1{A 15,50,0;}": tenths written as whole
        // numbers, so undo and redo can be compared as text without float noise. The tray's name
        // is part of the text, so a move to another tray shows even when the coordinates stay the
        // same.
        text += tray->name() + "{";
        tray->for_each_child([&](ProjectObject* object) {
            const glm::vec3 t = object->transform().translation();
            text += object->name() + " " + std::to_string(std::lround(t.x * 10)) + ","
                + std::to_string(std::lround(t.y * 10)) + "," + std::to_string(std::lround(t.z * 10)) + ";";
        });
        text += "}";
    }
    return text;
}

TEST_F(TrayPacking, PackingAgainStartsFromThePlacesTheUserGave)
{
    // The footprints overlap at the start: A covers x from -15 to 15 and B from -7 to 13. Packing
    // therefore has to move something.
    std::vector<ProjectObject*> parts{addBlock("A", &tray(), {30.0f, 10.0f, 20.0f}, {0.0f, 5.0f, 0.0f}),
                                      addBlock("B", &tray(), {20.0f, 10.0f, 20.0f}, {3.0f, 5.0f, 0.0f}),
                                      addBlock("C", &tray(), {25.0f, 10.0f, 15.0f}, {-2.0f, 5.0f, 4.0f})};
    const auto user = placementsOf(parts);
    tray().packChildren();
    expectApart(parts);
    const auto packed = placementsOf(parts);
    // The moves that packing makes itself do not count as changes; otherwise each pack would give
    // cause for the next one.
    EXPECT_FALSE(tray().childrenTransformsChanged());

    tray().packChildren();
    for (std::size_t i = 0; i < parts.size(); ++i) {
        EXPECT_TRUE(samePlace(*parts[i], packed[i])) << parts[i]->name();
        EXPECT_TRUE(samePlace(*parts[i], tray().packedStates().at(parts[i]->uid()).after));
        // The second pack began with the parts standing at their packed places, yet "before" still
        // holds the place from before the first pack.
        EXPECT_TRUE(samePlacement(tray().packedStates().at(parts[i]->uid()).before, user[i]));
    }

    // A hand-moved object starts from its new place; the others from where the user had put them.
    parts[1]->transform().setTranslation({60.0f, 5.0f, 60.0f});
    EXPECT_TRUE(tray().childrenTransformsChanged());
    // Copied before the pack, which overwrites the transform with the packed place.
    const _3d::Transform<float> moved = parts[1]->transform();
    tray().packChildren();
    EXPECT_TRUE(samePlacement(tray().packedStates().at(parts[1]->uid()).before, moved));
    EXPECT_TRUE(samePlacement(tray().packedStates().at(parts[0]->uid()).before, user[0]));
    EXPECT_TRUE(samePlacement(tray().packedStates().at(parts[2]->uid()).before, user[2]));
    expectApart(parts);
}

TEST_F(TrayPacking, OnlyTheSelectedObjectsMoveAroundTheOthers)
{
    // The five blocks stand 30 apart and are 20 wide, at x = -60, -30, 0, 30 and 60, so they leave
    // 10 between neighbours until the last two are moved.
    std::vector<ProjectObject*> parts;
    for (int i = 0; i < 5; ++i)
        parts.push_back(addBlock("P" + std::to_string(i), &tray(), {20.0f, 10.0f, 20.0f},
                                 {-60.0f + 30.0f * float(i), 5.0f, 0.0f}));
    // The two selected ones stand on the others.
    parts[3]->transform().setTranslation({-60.0f, 5.0f, 5.0f});
    // Footprints of 20 by 20 shifted by 5 in z still overlap: P3 covers P0 and P4 covers P2.
    // Neither can stay if the others keep their places.
    parts[4]->transform().setTranslation({0.0f, 5.0f, 5.0f});
    const auto before = placementsOf(parts);
    parts[3]->setSelected(true);
    parts[4]->setSelected(true);
    tray().packChildren();
    for (int i : {0, 1, 2})
        EXPECT_TRUE(samePlace(*parts[i], before[i])) << parts[i]->name();
    // Checked besides the gaps, so that the test also fails if the selected blocks are left
    // standing where they were.
    EXPECT_FALSE(samePlace(*parts[3], before[3]));
    EXPECT_FALSE(samePlace(*parts[4], before[4]));
    expectApart(parts);
}

TEST_F(TrayPacking, TheAreaIsHeadZerosUnderAOneHeadPrintingMode)
{
    // The two heads share the bed side by side: head 0 reaches x from 0 to 100 and head 1 from 100
    // to 200. Together they give a width of 200, head 0 alone gives 100.
    Printer printer = makePrinter({200.0f, 150.0f, 200.0f}, 2, "Two heads");
    printer.heads[0].movementSize = {100.0f, 150.0f};
    printer.heads[1].movementOffset = {100.0f, 0.0f};
    printer.heads[1].movementSize = {100.0f, 150.0f};
    for (bool oneHead : {false, true}) {
        Printer used = printer;
        if (oneHead) {
            // The active mode is picked by its name, so the text in actMode has to equal the name
            // given to the added mode.
            used.modes.add(new slicer::OneHeadPrintingMode<float>("Left only"));
            used.actMode = "Left only";
        }
        usePrinter(used);
        tray().updateDisplay(used);
        addBlock("Part", &tray(), {10.0f, 10.0f, 10.0f});
        // Created anew in each round, right before the pack, so that the count of 1 covers this
        // pack alone.
        LogCapture log;
        tray().packChildren();
        EXPECT_EQ(log.count(oneHead ? "packing width: 100 height: 150" : "packing width: 200 height: 150"), 1)
            << oneHead;
        // Empties the tray, so the second round packs one part again and not two.
        tray().clear();
    }
}

// The area is the tray's own printable volume: without an active printer setting (none chosen,
// or the chosen one gone) a tray shown with its printer still packs.
TEST_F(TrayPacking, ATrayPacksWithoutAnActivePrinterSetting)
{
    // The tray's own display gets a 120 by 100 by 120 volume, while the settings swapped in below
    // name no printer.
    tray().updateDisplay(makePrinter({120.0f, 100.0f, 120.0f}, 1, "Own"));
    app::AppSettings none;
    services.setSettings(&none);
    // No place is given, so the three blocks start on the same spot and have to be spread out.
    std::vector<ProjectObject*> parts{addBlock("A", &tray(), {30.0f, 10.0f, 30.0f}),
                                      addBlock("B", &tray(), {30.0f, 10.0f, 30.0f}),
                                      addBlock("C", &tray(), {30.0f, 10.0f, 30.0f})};
    tray().packChildren();
    // "none" is a local object, so the fixture's settings go back in before it is destroyed and
    // the services would be left pointing at it.
    services.setSettings(&settings);
    expectApart(parts);
}

TEST_F(TrayPacking, ALoadedProjectCountsAsPackedUntilSomethingChanges)
{
    // Each edit receives the tray and the part on it. The table covers a new child, a changed
    // transform, a changed parent and a deleted object.
    const std::vector<std::pair<std::string, std::function<void(ProjectObject&, ProjectObject&)>>> edits{
        {"added", [](ProjectObject& parent, ProjectObject&) { addBlock("New", &parent, {5.0f, 5.0f, 5.0f}); }},
        {"moved", [](ProjectObject&, ProjectObject& part) { part.transform().setTranslation({1.0f, 5.0f, 0.0f}); }},
        {"re-parented", [](ProjectObject& parent, ProjectObject& part) {
             part.setParent(parent.find("Other"));
         }},
        {"removed", [](ProjectObject&, ProjectObject& part) { delete &part; }},
    };
    for (const auto& [what, edit] : edits) {
        // Every edit starts from a freshly built and loaded tray, so a change left by the edit
        // before cannot make this one pass.
        tray().clear();
        ProjectObject* part = addBlock("Part", &tray(), {10.0f, 10.0f, 10.0f}, {0.0f, 5.0f, 0.0f});
        addBlock("Inner", part, {2.0f, 2.0f, 2.0f});
        addBlock("Other", &tray(), {10.0f, 10.0f, 10.0f}, {50.0f, 5.0f, 0.0f});
        // Loading takes the present state as the packed one, which is why both change checks are
        // false although nothing has been packed yet.
        prepare.onProjectLoaded();
        EXPECT_FALSE(tray().modelStatesChanged()) << what;
        EXPECT_FALSE(tray().childrenTransformsChanged()) << what;
        prepare.updateProject();
        // The loaded place is also what a later pack would start from.
        EXPECT_TRUE(samePlace(*part, tray().packedStates().at(part->uid()).before)) << what;
        // The edit comes last because "removed" deletes the part; after it the pointer is not used
        // again, only the tray is asked.
        edit(tray(), *part);
        EXPECT_TRUE(tray().modelStatesChanged()) << what;
    }
}

TEST_F(TrayPacking, WhatNoLongerFitsMovesToANewTrayInTheSameUndoStep)
{
    // The blocks are 80 wide at x = -50 and 50, so they cover -90 to -10 and 10 to 90 and leave 20
    // between them.
    ProjectObject* a = addBlock("A", &tray(), {80.0f, 10.0f, 80.0f}, {-50.0f, 5.0f, 0.0f});
    ProjectObject* b = addBlock("B", &tray(), {80.0f, 10.0f, 80.0f}, {50.0f, 5.0f, 0.0f});
    prepare.onProjectLoaded();
    turnEventLoop();
    // Clears the history after the event loop has closed the step of the setup, so the undo below
    // can only meet the printer change.
    engine.clear();
    const std::string loaded = layout(prepare);

    // Two blocks of 80 need 160 side by side, so a bed of 100 by 100 takes one of them and the
    // other needs a tray of its own.
    changePrinter(makePrinter({100.0f, 100.0f, 100.0f}, 1, "Printer B"));
    // The group is still open here, before the event loop turns; this is how the printer change
    // and the move to the new tray end up in one undo step.
    ASSERT_NE(engine.pendingGroup(), nullptr);
    ASSERT_EQ(prepare.printers().size(), 2u);
    PrinterObject* second = prepare.printers()[1];
    EXPECT_EQ(second->name(), "Tray #2");
    EXPECT_NE(a->parent(), b->parent());
    // Which of the two blocks moves is left open; what counts is that they are on different trays
    // and that one is on the new one.
    EXPECT_TRUE(a->parent() == second || b->parent() == second);
    for (PrinterObject* each : prepare.printers())
        EXPECT_TRUE(each->objectsOutsidePrintableVolume().empty()) << each->name();
    const std::string packed = layout(prepare);

    turnEventLoop();
    ASSERT_TRUE(engine.undo());
    EXPECT_EQ(layout(prepare), loaded);
    ASSERT_TRUE(engine.redo());
    EXPECT_EQ(layout(prepare), packed);
}

TEST_F(TrayPacking, AnObjectLargerThanTheBedStaysAndIsNamedOnce)
{
    // Spans both packs below, so the count of 1 at the end shows that the second pack does not
    // repeat the message.
    LogCapture log;
    ProjectObject* huge = addBlock("Huge", &tray(), {260.0f, 10.0f, 50.0f});
    ProjectObject* small = addBlock("Small", &tray(), {10.0f, 10.0f, 10.0f}, {5.0f, 5.0f, 5.0f});
    prepare.autoPackPrinters({});
    // Gives the second pack a change to work on. The small block again lies under the footprint of
    // the huge one and has to be moved clear of it.
    small->transform().setTranslation({30.0f, 5.0f, 0.0f});
    prepare.autoPackPrinters({});
    EXPECT_EQ(huge->parent(), &tray());
    EXPECT_EQ(prepare.printers().size(), 1u);
    EXPECT_EQ(log.count("\"Huge\" does not fit the printable area of Printer A"), 1);
    EXPECT_EQ(tray().objectsOutsidePrintableVolume(), (DynamicArray<ProjectObject*>{huge}));
    EXPECT_GE(floorGap(worldBox(*huge), worldBox(*small)), 0.99f);
}

TEST_F(TrayPacking, EverythingThatPrintsBeyondTheBedIsNamedButModifiersAreNot)
{
    // The last argument sets the kind of object. The modifier at x = 560 is as far out as the
    // others but must be missing from the result, as must the pillar that lies inside. The
    // expected list follows the order of adding.
    ProjectObject* contour = addBlock("Contour", &tray(), {10.0f, 10.0f, 10.0f}, {500.0f, 5.0f, 0.0f}, "Contour");
    ProjectObject* support = addBlock("Support", &tray(), {10.0f, 10.0f, 10.0f}, {520.0f, 5.0f, 0.0f}, "Support");
    ProjectObject* pillar = addBlock("Pillar", &tray(), {10.0f, 10.0f, 10.0f}, {540.0f, 5.0f, 0.0f}, "Pillar");
    addBlock("Modifier", &tray(), {10.0f, 10.0f, 10.0f}, {560.0f, 5.0f, 0.0f}, "Modifier");
    addBlock("Inside", &tray(), {10.0f, 10.0f, 10.0f}, {0.0f, 5.0f, 0.0f}, "Pillar");
    EXPECT_EQ(tray().objectsOutsidePrintableVolume(), (DynamicArray<ProjectObject*>{contour, support, pillar}));
}

} // namespace
} // namespace tarn::test
