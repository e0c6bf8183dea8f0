// Models that arrive on a tray that no longer packs (a slice switched it off) land on free room of
// its bed, whatever road brings them, and leave every model there where it is; what finds no room
// is said in words, once for the action.
#include <cmath>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "TrayRoomFixture.h"
#include "tarnAppCore/project/ModelImportData.h"
#include "tarnAppCore/settings/SlicerSettingParams.h"

namespace tarn::test {
namespace {

using app::ManuHelper;
using app::ProjectObjectSet;

// A tray with a 200 mm bed that no longer packs.
class TrayArrivalsOnABed : public TrayRoomFixture {
protected:
    TrayArrivalsOnABed()
    {
        settings.generalSettings.setAskMultiModelImportGroup(false);
        settings.generalSettings.setEnableAutoMultiOpenGrouping(false);
        stopPacking();
        turnEventLoop();
        engine.clear();
    }

    // Imports blocks as the import task hands them over, onto the target (a page or a tree row);
    // a drop gives each block the place, in the world, where it was let go.
    std::vector<ProjectObject*> import(ProjectObject& target, const std::vector<std::string>& names,
                                       const glm::vec3& extent = {20.0f, 20.0f, 20.0f},
                                       const std::vector<glm::vec3>& letGo = {})
    {
        std::vector<app::ModelImportData> data(names.size());
        DynamicArray<app::ModelImportData*> imports;
        std::vector<ProjectObject*> made;
        for (std::size_t i = 0; i < names.size(); ++i) {
            ProjectObject* object = addBlock(names[i], nullptr, extent);
            if (i < letGo.size()) {
                object->transform().setTranslation(letGo[i]);
                data[i].keepsPlace = i == 0;
            } else {
                // As the import gives a batch: side by side, around the middle.
                object->transform().setTranslation({(float(i) - float(names.size() - 1) / 2.0f) * (extent.x + 5.0f),
                                                    extent.y / 2.0f, 0.0f});
            }
            data[i].object = object;
            data[i].filePath = names[i] + ".stl";
            data[i].loaded = true;
            imports.push_back(&data[i]);
            made.push_back(object);
        }
        operations.addImportedObjects(imports, target);
        turnEventLoop();
        return made;
    }

    // The tray's model of the design object (the only one).
    ProjectObject* onTray(const ProjectObject& designObject, const PrinterObject& on)
    {
        const auto found = ManuHelper::findAllReferencesTo(on, designObject);
        return found.size() == 1 ? found.front() : nullptr;
    }

    // Every model's place on the tray, by name.
    std::map<std::string, glm::vec3> places(const PrinterObject& on)
    {
        std::map<std::string, glm::vec3> result;
        for (ProjectObject* model : modelsOn(on))
            result[model->name()] = worldBox(*model).center();
        return result;
    }

    // What the tray shows that would not print apart, one fault a line: models nearer than the
    // packing gap and models off the bed.
    std::string faults(const PrinterObject& on) { return nearerThan(on, packingGap() * 0.99f) + offTheBed(on); }

    // The prepare page comes on screen, as the program shows it: its trays show what they hold.
    void showPreparePage()
    {
        services.setActivePage(app::PageType::Prepare);
        prepare.onProjectActivated(&prepare);
        turnEventLoop();
    }

    // The tray's models as the undo of the last step leaves them, and as its redo gives them back.
    void expectUndoAndRedo(const std::map<std::string, glm::vec3>& before)
    {
        const std::map<std::string, glm::vec3> after = places(tray());
        ASSERT_TRUE(engine.undo());
        turnEventLoop();
        EXPECT_EQ(places(tray()), before) << "undone";
        ASSERT_TRUE(engine.redo());
        turnEventLoop();
        EXPECT_EQ(places(tray()), after) << "redone";
    }
};

// The same bed with a 40 mm model "Base" at its middle.
class TrayArrivals : public TrayArrivalsOnABed {
protected:
    TrayArrivals()
    {
        base = modelOnTray({40.0f, 20.0f, 40.0f}, "Base");
        baseCentre = worldBox(*base).center();
        turnEventLoop();
        engine.clear();
    }

    bool baseStayed() const { return glm::length(worldBox(*base).center() - baseCentre) < 1e-3f; }

    ProjectObject* base = nullptr;
    glm::vec3 baseCentre{0.0f};
};

enum class Road { ImportOnPreparePage, ImportOnDesignPage, DesignPastes, DesignGroup, DesignMoveOutOfGroup, FromTray2 };

struct RoadCase {
    const char* name;
    Road road;
};

void PrintTo(const RoadCase& road, std::ostream* out)
{
    *out << road.name;
}

class ArrivalRoads : public TrayArrivals, public ::testing::WithParamInterface<RoadCase> {};

// Each road puts its models apart from Base and from each other, whole on the bed, tells nothing,
// and its undo and redo give back both states.
TEST_P(ArrivalRoads, TheModelsLieApartOnTheBedAndBaseStays)
{
    std::map<std::string, glm::vec3> before = places(tray());
    switch (GetParam().road) {
    case Road::ImportOnPreparePage:
        import(prepare, {"box", "box2"});
        break;
    case Road::ImportOnDesignPage:
        services.setActivePage(app::PageType::Design);
        import(design, {"box", "box2"});
        break;
    case Road::DesignPastes: {
        services.setActivePage(app::PageType::Design);
        ProjectObject* designBase = base->referredObject();
        design.setSelectedObject(designBase);
        operations.copySelectedToClipBoard();
        for (int i = 0; i < 9; ++i) {
            before = places(tray());
            operations.pasteSelectedFromClipboard();
            turnEventLoop();
        }
        EXPECT_EQ(models().size(), 10u);
        break;
    }
    case Road::DesignGroup: {
        const std::vector<ProjectObject*> made = import(prepare, {"peg", "pin"});
        before = places(tray());
        services.setActivePage(app::PageType::Design);
        // On the design page they lie on each other's side: grouped, they come to the tray so.
        made[1]->transform().setTranslation(made[0]->transform().translation() + glm::vec3(25.0f, 0.0f, 0.0f));
        operations.groupObjects(ProjectObjectSet{made[0], made[1]}, made[0]);
        turnEventLoop();
        break;
    }
    case Road::DesignMoveOutOfGroup: {
        services.setActivePage(app::PageType::Design);
        ProjectObject* nut = addBlock("nut", nullptr, {20.0f, 20.0f, 20.0f}, {-100.0f, 10.0f, 0.0f});
        ProjectObject* bolt = addBlock("bolt", nullptr, {20.0f, 20.0f, 20.0f}, {-70.0f, 10.0f, 0.0f});
        ProjectObject* pair = app::ProjectBase::createGroup(ProjectObjectSet{nut, bolt}, nullptr, "pair", nullptr);
        operations.addObjects(ProjectObjectSet{pair}, &design, true);
        turnEventLoop();
        before = places(tray());
        design.setSelectedObject(nut);
        operations.moveSelected(design);
        turnEventLoop();
        EXPECT_NE(onTray(*nut, tray()), nullptr);
        break;
    }
    case Road::FromTray2: {
        PrinterObject* second = prepare.createNewTray(true, false, true);
        turnEventLoop();
        stopPacking(*second);
        ProjectObject* part = addBlock("part", nullptr, {30.0f, 20.0f, 30.0f});
        prepare.setArrivalTray(second);
        operations.addObjects(ProjectObjectSet{part}, &design, false);
        prepare.setArrivalTray(nullptr);
        turnEventLoop();
        ProjectObject* model = onTray(*part, *second);
        ASSERT_NE(model, nullptr);
        // It stands on the second tray where Base stands on the first.
        model->transform().setTranslation(base->transform().translation());
        turnEventLoop();
        engine.clear();
        before = places(tray());
        prepare.setSelectedObject(model);
        operations.moveSelected(tray());
        turnEventLoop();
        EXPECT_EQ(ManuHelper::trayOf(model), &tray());
        break;
    }
    }
    EXPECT_GT(models().size(), 1u);
    showPreparePage();
    EXPECT_EQ(faults(tray()), "");
    // Nine pastes onto Base group it with its copies on the design page, and so on the tray.
    if (GetParam().road != Road::DesignPastes)
        EXPECT_TRUE(baseStayed());
    EXPECT_EQ(answer.asked, 0) << answer.message.toStdString();
    EXPECT_FALSE(tray().autoPacking());
    expectUndoAndRedo(before);
}

INSTANTIATE_TEST_SUITE_P(Roads, ArrivalRoads,
                         ::testing::Values(RoadCase{"ImportOnPreparePage", Road::ImportOnPreparePage},
                                           RoadCase{"ImportOnDesignPage", Road::ImportOnDesignPage},
                                           RoadCase{"DesignPastes", Road::DesignPastes},
                                           RoadCase{"DesignGroup", Road::DesignGroup},
                                           RoadCase{"DesignMoveOutOfGroup", Road::DesignMoveOutOfGroup},
                                           RoadCase{"FromTray2", Road::FromTray2}),
                         [](const ::testing::TestParamInfo<RoadCase>& info) { return std::string(info.param.name); });

// An import goes to the tray that is chosen, on either page, and to the default tray when none is.
TEST_F(TrayArrivals, AnImportGoesToTheChosenTray)
{
    PrinterObject* second = prepare.createNewTray(true, false, true);
    turnEventLoop();
    stopPacking(*second);
    prepare.setSelectedObject(second);
    const std::vector<ProjectObject*> first = import(prepare, {"box"});
    EXPECT_NE(onTray(*first[0], *second), nullptr);
    EXPECT_EQ(onTray(*first[0], tray()), nullptr);
    services.setActivePage(app::PageType::Design);
    const std::vector<ProjectObject*> again = import(design, {"box2"});
    EXPECT_NE(onTray(*again[0], *second), nullptr) << "the prepare page's choice holds on the design page";
    showPreparePage();
    EXPECT_EQ(faults(*second), "");
    prepare.deselectAll();
    const std::vector<ProjectObject*> plain = import(prepare, {"box3"});
    EXPECT_NE(onTray(*plain[0], tray()), nullptr);
}

// A model dropped into the view lies where it was let go while that floor is free, else on the free
// room nearest to it; the models dropped with it go beside it.
TEST_F(TrayArrivals, ADropLandsWhereItIsLetGoWhereThatIsFreeElseNearestToIt)
{
    const glm::vec3 origin = tray().absoluteTransform().translation() + tray().packingArea().center();
    const glm::vec3 free = origin + glm::vec3(60.0f, 10.0f, 60.0f);
    const std::vector<ProjectObject*> there = import(prepare, {"free"}, {20.0f, 20.0f, 20.0f}, {free});
    ProjectObject* model = onTray(*there[0], tray());
    ASSERT_NE(model, nullptr);
    EXPECT_NEAR(worldBox(*model).center().x, free.x, 1e-3f);
    EXPECT_NEAR(worldBox(*model).center().z, free.z, 1e-3f);

    // On Base: the nearest free room is beside it, Base's half, the gap and the block's half away.
    const glm::vec3 onBase = baseCentre;
    const std::vector<ProjectObject*> taken =
        import(prepare, {"first", "second"}, {20.0f, 20.0f, 20.0f}, {onBase, onBase + glm::vec3(25.0f, 0.0f, 0.0f)});
    ProjectObject* first = onTray(*taken[0], tray());
    ASSERT_NE(first, nullptr);
    const glm::vec3 landed = worldBox(*first).center();
    const float away = std::max(std::abs(landed.x - onBase.x), std::abs(landed.z - onBase.z));
    EXPECT_NEAR(away, 20.0f + packingGap() + 10.0f, 0.01f);
    EXPECT_EQ(faults(tray()), "");
    EXPECT_EQ(answer.asked, 0);
}

// Models pasted together keep their places to each other where they find room so; where they do
// not (two blocks at opposite corners), each finds room of its own, and the bed takes them all.
TEST_F(TrayArrivalsOnABed, ModelsPastedTogetherFindRoomTogetherOrEachOfTheirOwn)
{
    ProjectObject* corner = modelOnTray({20.0f, 20.0f, 20.0f}, "corner", {-85.0f, -85.0f});
    ProjectObject* other = modelOnTray({20.0f, 20.0f, 20.0f}, "other", {85.0f, 85.0f});
    turnEventLoop();
    prepare.deselectAll();
    corner->setSelected(true);
    other->setSelected(true);
    operations.copySelectedToClipBoard();
    operations.pasteSelectedFromClipboard();
    turnEventLoop();
    EXPECT_EQ(models().size(), 4u);
    EXPECT_EQ(nearerThan(packingGap() * 0.99f), "");
    EXPECT_EQ(offTheBed(tray()), "");
    EXPECT_EQ(answer.asked, 0) << answer.message.toStdString();

    // Two blocks side by side find room together: the copies lie as the originals do.
    ProjectObject* left = modelOnTray({20.0f, 20.0f, 20.0f}, "left", {-10.0f, 40.0f});
    ProjectObject* right = modelOnTray({20.0f, 20.0f, 20.0f}, "right", {20.0f, 40.0f});
    prepare.deselectAll();
    left->setSelected(true);
    right->setSelected(true);
    operations.copySelectedToClipBoard();
    operations.pasteSelectedFromClipboard();
    turnEventLoop();
    const ProjectObjectSet copies = prepare.selection(ProjectObjectType::Reference);
    ASSERT_EQ(copies.size(), 2u);
    std::vector<glm::vec3> centres;
    for (ProjectObject* copy : copies)
        centres.push_back(worldBox(*copy).center());
    EXPECT_NEAR(std::abs(centres[1].x - centres[0].x), 30.0f, 1e-3f);
    EXPECT_NEAR(centres[1].z, centres[0].z, 1e-3f);
    EXPECT_EQ(nearerThan(packingGap() * 0.99f), "");
    EXPECT_EQ(offTheBed(tray()), "");
}

// A hidden model and one taken off the tray keep their room: what arrives does not lie there, so
// showing the one and bringing back the other puts nothing on anything.
TEST_F(TrayArrivals, HiddenModelsAndModelsTakenOffTheTrayKeepTheirRoom)
{
    ProjectObject* off = modelOnTray({40.0f, 20.0f, 40.0f}, "off", {-60.0f, 0.0f});
    base->setVisible(false);
    prepare.removeObjects(ProjectObjectSet{off});
    turnEventLoop();
    ASSERT_TRUE(off->hasRemovedFlag());
    import(prepare, {"one", "two", "three"}, {30.0f, 20.0f, 30.0f});
    base->setVisible(true);
    prepare.applyRemovedFlagTo(*ManuHelper::asReference(off), false);
    turnEventLoop();
    ASSERT_FALSE(off->hasRemovedFlag());
    EXPECT_EQ(models().size(), 5u);
    EXPECT_EQ(faults(tray()), "");
}

// Arrivals keep the room that packing keeps: with a brim, room for both neighbours' brims.
TEST_F(TrayArrivals, ArrivalsKeepTheRoomOfTheirBrims)
{
    settings.slicerSettings.addSetting("Brims", app::SlicerSettingParams{}, app::SettingImportOptions::Replace);
    settings.slicerSettings.setActSetting("Brims");
    settings.slicerSettings.getActSetting().easyParamsMap["Easy"].adhesion = slicer::AdhesionType::Brim;
    base->setStrategy("Easy");
    ASSERT_FLOAT_EQ(packingGap(), 20.0f);
    copy(*base);
    paste();
    paste();
    EXPECT_EQ(models().size(), 3u);
    EXPECT_EQ(nearerThan(20.0f * 0.99f), "");
    EXPECT_EQ(offTheBed(tray()), "");
}

// What finds no room lies beside the bed, and one message says so for the action, each model on a
// line: a model larger than the bed does not fit the printable area; a turned one whose box finds
// no room of its size, on a bed that still has room, is told just that.
TEST_F(TrayArrivalsOnABed, WhatFindsNoRoomIsToldOnceForTheAction)
{
    LogCapture log;
    const std::vector<ProjectObject*> made = import(prepare, {"big", "turned"}, {250.0f, 20.0f, 30.0f});
    EXPECT_EQ(answer.asked, 1);
    EXPECT_TRUE(answer.message.contains("&quot;big&quot; does not fit the printable area of Printer A"))
        << answer.message.toStdString();
    EXPECT_EQ(offTheBed(tray()), "big\nturned\n");
    // Turned by 45 degrees on the tray, "turned" takes a corner of the bed with its box.
    ProjectObject* turned = onTray(*made[1], tray());
    ASSERT_NE(turned, nullptr);
    turned->transform().setScaling({0.6f, 1.0f, 0.6f});
    turned->transform().rotate({0.0f, glm::radians(45.0f), 0.0f});
    const AABBox3T<float> box = worldBox(*turned);
    const glm::vec3 corner = tray().absoluteTransform().translation() + tray().packingArea().min;
    turned->transform().setTranslation(turned->transform().translation()
                                       + glm::vec3(corner.x - box.min.x, 0.0f, corner.z - box.min.z));
    turnEventLoop();
    ASSERT_EQ(offTheBed(tray()), "big\n");

    prepare.deselectAll();
    onTray(*made[0], tray())->setSelected(true);
    turned->setSelected(true);
    operations.copySelectedToClipBoard();
    operations.pasteSelectedFromClipboard();
    turnEventLoop();
    const std::string larger = "\"big (1)\" does not fit the printable area of Printer A";
    const std::string noRoom = "There is no free room of its size on the bed of Tray #1 for \"turned (1)\"";
    EXPECT_EQ(answer.asked, 2);
    EXPECT_EQ(answer.title, "WARNING!");
    EXPECT_TRUE(answer.message.contains(QString::fromStdString(larger).toHtmlEscaped())) << answer.message.toStdString();
    EXPECT_TRUE(answer.message.contains(QString::fromStdString(noRoom).toHtmlEscaped())) << answer.message.toStdString();
    EXPECT_EQ(log.count(larger), 1);
    EXPECT_EQ(log.count(noRoom), 1);
    EXPECT_EQ(modelsOn(tray()).size(), 4u);
    EXPECT_EQ(nearerThan(packingGap() * 0.99f), "") << "beside the bed they lie on nothing";
}

// Packing that leaves a model beside the bed says so in words too, once.
TEST_F(TrayArrivals, PackingThatLeavesAModelBesideTheBedSaysSo)
{
    tray().enableAutoPacking(true);
    ProjectObject* big = addBlock("big", nullptr, {250.0f, 20.0f, 30.0f});
    operations.addObjects(ProjectObjectSet{big}, &design, true);
    turnEventLoop();
    EXPECT_EQ(answer.asked, 1);
    EXPECT_TRUE(answer.message.contains("&quot;big&quot; does not fit the printable area of Printer A"))
        << answer.message.toStdString();
    prepare.autoPackPrinters({});
    turnEventLoop();
    EXPECT_EQ(answer.asked, 1) << "told again for the same model";
}

} // namespace
} // namespace tarn::test
