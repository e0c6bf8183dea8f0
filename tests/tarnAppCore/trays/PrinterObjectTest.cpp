/*
 * Checks the printer tray: a project object that owns a display as its first child and carries the
 * objects to be printed as further children. Printer settings enter through updateDisplay; from
 * there, and from the tray's transform, the printable volume flows on to the display and to the
 * render parameters of nested objects. The tests read those parameters back and log signals to see
 * which changes are announced. Later tests cover copies, document visitors, the undo step and the
 * life of trays inside a project.
 */
#include <memory>
#include <string>
#include <vector>

#include "TraysTestSupport.h"
#include "mesh/PrimitiveFactory.h"
#include "render/scene/meshes/GraphMesh.h"
#include "render/scene/techniques/ModelTechnique.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectHandler.h"
#include "tarnAppCore/project/ProjectSerialization.h"
#include "tarnAppCore/trays/PrinterAutoPackingUndoOperation.h"
#include "tarnAppCore/trays/PrinterDisplay.h"
#include "tarnAppCore/trays/PrinterHeadVolumes.h"
#include "tarnAppCore/trays/PrinterModel.h"
#include "tarnAppCore/trays/PrinterObject.h"

namespace tarn::test {
namespace {

using app::PrinterDisplay;
using app::PrinterObject;
using app::ProjectObject;
using app::ProjectObjectProperty;
using app::ProjectObjectType;

// The parent takes over the new object, so callers don't delete it, and the returned pointer is
// good only until the parent is cleared or destroyed.
ProjectObject* addObject(const std::string& name, ProjectObject& parent, const std::string& role = "Contour")
{
    auto* object = new ProjectObject();
    object->setName(name);
    object->setRole(role);
    object->setParent(&parent);
    return object;
}

// The signals of one object, as lines.
struct ObjectLog {
    std::vector<std::string> lines;
    void onSelected(ProjectObject* object) { lines.push_back("selected " + object->name()); }
    void onProperty(ProjectObject*, ProjectObjectProperty property)
    {
        // The property is logged by its number, so changing the order of the enumeration changes
        // the expected lines.
        lines.push_back("property " + std::to_string(int(property)));
    }
    void onDeleted(ProjectObject* object) { lines.push_back("deleted " + object->name()); }
    // Connects selection and property changes only; a test that wants deletions connects onDeleted
    // itself.
    void watch(ProjectObject& object)
    {
        object.selectedChanged.connect<&ObjectLog::onSelected>(this);
        object.propertyChanged.connect<&ObjectLog::onProperty>(this);
    }
};

// The colour of the volume box is what the tests use to tell the plain, selected and hovered looks
// apart.
glm::vec4 boxColor(const PrinterObject& tray)
{
    return parameter<glm::vec4>(*tray.display()->volumeBox(), "Color");
}

// Returns the first matching block, or null if the technique has none. The pointer belongs to the
// object's technique, so the tests fetch it anew after a change.
const _3d::ExternalModelPassParams* externalParams(const ProjectObject& object)
{
    for (const auto& block : object.technique()->params().passParams())
        if (const auto* external = dynamic_cast<const _3d::ExternalModelPassParams*>(block.get()))
            return external;
    return nullptr;
}

TEST(PrinterTray, ANewTrayIsAnExpandedPrinterWithEverythingAutomaticOn)
{
    PrinterObject tray;
    EXPECT_EQ(tray.name(), "New Tray");
    EXPECT_TRUE(tray.expanded());
    EXPECT_EQ(tray.objectType(), ProjectObjectType::Printer);
    EXPECT_TRUE(tray.autoDrop());
    EXPECT_TRUE(tray.autoPacking());
    EXPECT_TRUE(tray.coloredSelection());
    EXPECT_EQ(tray.printerSettingName(), "");
    EXPECT_EQ(tray.colorSetting(), "");
    EXPECT_EQ(tray.strategy(), "");
    ASSERT_NE(tray.display(), nullptr);
    EXPECT_EQ(*tray.children().begin(), tray.display());
    EXPECT_EQ(tray.printerModel(), tray.display()->printerModel());
    // Before a printer is given, every volume is the all-zero box.
    expectBox(tray.printableVolume(), glm::vec3(0.0f), glm::vec3(0.0f));
    expectBox(tray.absolutePrintableVolume(), glm::vec3(0.0f), glm::vec3(0.0f));
}

TEST(PrinterTray, PrintableVolumesOfHeadsAndWhereTheTrayStands)
{
    PrinterObject tray;
    // The size is given in printer axes: width 220, depth 150, height 200. The scene has y up, so
    // the height ends up in y and the depth in z, each centred on the origin.
    tray.updateDisplay(makePrinter({220.0f, 150.0f, 200.0f}, 2));
    // A head that doesn't exist yields the all-zero box instead of an error, while -1 means the
    // same as leaving the head out.
    expectBox(tray.printableVolume(5), glm::vec3(0.0f), glm::vec3(0.0f));
    expectBox(tray.printableVolume(-1), tray.printableVolume().min, tray.printableVolume().max);
    expectBox(tray.printableVolume(), {-110.0f, -100.0f, -75.0f}, {110.0f, 100.0f, 75.0f});

    tray.transform().setTranslation({100.0f, 20.0f, 50.0f});
    // The box is raised by half its height so that it stands on the tray: y runs from -100 + 100 +
    // 20 = 20 to 220. In x the tray's 100 is added to -110 and 110, in z its 50 to -75 and 75.
    expectBox(tray.absolutePrintableVolume(), {-10.0f, 20.0f, -25.0f}, {210.0f, 220.0f, 125.0f});
    expectBox(tray.absolutePrintableVolume(1), {-10.0f, 20.0f, -25.0f}, {210.0f, 220.0f, 125.0f});
    // With an unknown head there is no height to raise by, so the empty box collapses to the
    // tray's own position.
    expectBox(tray.absolutePrintableVolume(7), {100.0f, 20.0f, 50.0f}, {100.0f, 20.0f, 50.0f});

    const glm::vec3 extent = tray.displaySize();
    EXPECT_TRUE(finite(extent));
    EXPECT_GE(extent.x, 220.0f);
    EXPECT_GE(extent.y, 200.0f);
    EXPECT_GE(extent.z, 150.0f);
}

// Every object on the tray sees the printable volume of its head as a box standing on the floor
// under the tray; a backdrop keeps the box but is not drawn against it.
TEST(PrinterTray, ObjectsFollowThePrintableVolumeOfTheirHead)
{
    PrinterObject tray;
    ProjectObject* part = addObject("Part", tray);
    ProjectObject* backdrop = addObject("Backdrop", tray, "Backdrop");
    ProjectObject* group = addObject("Group", tray);
    ProjectObject* inner = addObject("Inner", *group);
    inner->setHead(0);
    // The tray is moved before the printer is given, so the update must take the current position
    // into account and not rely on a later move.
    tray.transform().setTranslation({100.0f, 20.0f, 50.0f});
    tray.updateDisplay(makePrinter({220.0f, 150.0f, 200.0f}));

    for (ProjectObject* object : {part, backdrop, inner}) {
        SCOPED_TRACE(object->name());
        const auto* params = externalParams(*object);
        ASSERT_NE(params, nullptr);
        // The centre's y is half the height, 100, and leaves out the tray's own 20: this box
        // stands at y = 0, whereas the absolute printable volume starts at the tray.
        expectVec(params->aabbPosition(), {100.0f, 100.0f, 50.0f, 0.0f});
        expectVec(params->aabbHalfExtent(), {110.0f, 100.0f, 75.0f, 0.0f});
        expectVec(params->color(), {1.0f, 0.0f, 0.0f, 0.3f});
        EXPECT_EQ(object->modelTechnique()->passEnabled<_3d::ExternalModelPass>(), object != backdrop);
    }

    // Moving the tray moves every box, the nested ones too, and the grid of the head areas.
    tray.transform().setTranslation({-40.0f, 0.0f, 10.0f});
    expectVec(externalParams(*inner)->aabbPosition(), {-40.0f, 100.0f, 10.0f, 0.0f});
    // The grid centre is the tray's x and z; its height plays no part.
    EXPECT_EQ(tray.display()->headVolumes()->center(), glm::vec2(-40.0f, 10.0f));

    // An object joining later is brought up to date by the tray's owner.
    auto* later = new ProjectObject();
    later->setParent(&tray);
    // Called by hand here, since this is the call that hands the tray's current box to a child
    // that missed the earlier updates.
    tray.onChildAttached(later);
    expectVec(externalParams(*later)->aabbPosition(), {-40.0f, 100.0f, 10.0f, 0.0f});
    // A null child must be accepted without a crash.
    tray.onChildAttached(nullptr);
}

// Selecting a hovered tray shows the selected look; ending the hover shows it again; ending the
// selection while hovered shows the hover look. The display keeps its plain look without
// coloured selection.
TEST(PrinterTray, SelectionAndHoverLooks)
{
    const glm::vec4 plain(1.0f, 1.0f, 1.0f, 0.4f);
    const glm::vec4 selected(0.6f, 0.6f, 1.0f, 0.4f);
    const glm::vec4 hovered(0.6431f, 0.0313f, 0.4235f, 0.4f);
    PrinterObject tray;
    ObjectLog log;
    log.watch(tray);

    tray.setHighlighted(true);
    expectVec(boxColor(tray), hovered);
    tray.setSelected(true);
    expectVec(boxColor(tray), selected);
    tray.setHighlighted(false);
    expectVec(boxColor(tray), selected);
    // The latest change decides the look: hovering a selected tray shows the hover colour although
    // the selection still stands.
    tray.setHighlighted(true);
    expectVec(boxColor(tray), hovered);
    tray.setSelected(false);
    expectVec(boxColor(tray), hovered);
    tray.setHighlighted(false);
    expectVec(boxColor(tray), plain);
    // One line for selecting and one for deselecting; hovering announces nothing.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"selected New Tray", "selected New Tray"}));

    // The silent setter changes state and look like the normal one but emits no signal, so the log
    // stays at two lines.
    tray.setSelectedSilent(true);
    EXPECT_TRUE(tray.selected());
    expectVec(boxColor(tray), selected);
    tray.setSelectedSilent(false);
    EXPECT_EQ(log.lines.size(), 2u);

    tray.enableColoredSelection(false);
    tray.setSelected(true);
    tray.setHighlighted(true);
    // Selected and hovered at once, the box still has to be plain when coloured selection is off.
    expectVec(boxColor(tray), plain);
}

TEST(PrinterTray, ATrayThatCannotBeSelectedStaysAsItIs)
{
    PrinterObject tray;
    tray.setSelectEnabled(false);
    ObjectLog log;
    log.watch(tray);
    tray.setSelected(true);
    // The lock holds for the silent setter as well, so it can't be used to get round a disabled
    // selection.
    tray.setSelectedSilent(true);
    EXPECT_FALSE(tray.selected());
    EXPECT_TRUE(log.lines.empty());
    expectVec(boxColor(tray), {1.0f, 1.0f, 1.0f, 0.4f});
}

TEST(PrinterTray, AutoPackingAnnouncesOnlyARealChange)
{
    PrinterObject tray;
    ObjectLog log;
    log.watch(tray);
    // Packing is on from the start, so this is no change. Of the two calls that switch it off,
    // only the first is announced.
    tray.enableAutoPacking(true);
    EXPECT_TRUE(log.lines.empty());
    tray.enableAutoPacking(false);
    tray.enableAutoPacking(false);
    EXPECT_EQ(log.lines, std::vector<std::string>{"property 1"});
    EXPECT_FALSE(tray.autoPacking());
    tray.enableAutoDrop(false);
    EXPECT_FALSE(tray.autoDrop());
    tray.setPrinterSettingsName("Kestrel Rill");
    EXPECT_EQ(tray.printerSettingName(), "Kestrel Rill");
}

TEST(PrinterTray, ClearingDeletesMembersBeforeTheirGroupsAndKeepsTheDisplay)
{
    PrinterObject tray;
    ProjectObject* outer = addObject("Outer", tray);
    outer->setObjectType(ProjectObjectType::Group);
    ProjectObject* inner = addObject("Inner", *outer);
    inner->setObjectType(ProjectObjectType::Group);
    addObject("A", *inner);
    addObject("B", *outer);
    addObject("C", tray);
    ObjectLog log;
    // Visits nested objects too, so members of inner groups report their deletion as well.
    tray.for_each([&](ProjectObject* object) { object->objectDeleted.connect<&ObjectLog::onDeleted>(&log); });
    PrinterDisplay* display = tray.display();

    tray.clear();
    // Depth first with children before their parent: A goes before Inner, then B, and Outer only
    // once both are gone. Deleting a group first would take its members along before their turn.
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{"deleted A", "deleted Inner", "deleted B", "deleted Outer", "deleted C"}));
    EXPECT_EQ(tray.display(), display);
    // The one child left is the display, which isn't counted as an object of the tray.
    EXPECT_EQ(tray.numChildren(), 1u);
    EXPECT_EQ(tray.numObjectsOfType(app::AllKinds, false), 0u);
}

TEST(PrinterTray, DroppingPutsTheDirectChildrenOnTheBed)
{
    PrinterObject tray;
    ProjectObject* part = addObject("Part", tray);
    auto cube = PrimitiveFactory<float>::createCuboid(10.0f, 10.0f, 10.0f);
    part->setMesh(std::make_shared<_3d::GraphMesh<float>>(std::move(*cube)));
    part->transform().setTranslation({0.0f, 30.0f, 0.0f});
    // The drop is on by default, so it is switched off first to show that the update then leaves
    // the part at y = 30.
    tray.enableAutoDrop(false);
    tray.updateAutoDrop();
    EXPECT_EQ(part->transform().translation().y, 30.0f);
    tray.enableAutoDrop(true);
    tray.updateAutoDrop();
    // Measured on the bounding box, since the lowest point has to touch the bed, not the part's
    // origin.
    EXPECT_NEAR(part->absoluteBoundingBox(0).min.y, 0.0f, 1e-5f);
}

// Copies find their own display among the copied children; a copy without children still has one.
TEST(PrinterTray, CopiesHaveADisplayOfTheirOwn)
{
    PrinterObject tray;
    tray.updateDisplay(makePrinter({220.0f, 150.0f, 200.0f}, 2));
    addObject("Part", tray);
    // Set away from their defaults, so that a copy which merely starts as a new tray would be
    // noticed.
    tray.enableAutoPacking(false);
    tray.enableColoredSelection(false);
    tray.setPrinterSettingsName("Kestrel");
    tray.setName("Tray #2");

    for (bool withChildren : {true, false}) {
        SCOPED_TRACE(withChildren);
        // Both ways of copying return a raw pointer that the caller owns.
        std::unique_ptr<PrinterObject> copy(withChildren ? tray.clone() : tray.cloneWithoutChildren());
        ASSERT_NE(copy->display(), nullptr);
        EXPECT_NE(copy->display(), tray.display());
        EXPECT_EQ(copy->display()->parent(), copy.get());
        EXPECT_EQ(copy->name(), "Tray #2");
        EXPECT_EQ(copy->objectType(), ProjectObjectType::Printer);
        EXPECT_FALSE(copy->autoPacking());
        EXPECT_TRUE(copy->autoDrop());
        EXPECT_FALSE(copy->coloredSelection());
        EXPECT_EQ(copy->printerSettingName(), "Kestrel");
        // The second head exists only because of the printer given above, so this also shows that
        // the volumes of the heads are copied.
        expectBox(copy->printableVolume(1), tray.printableVolume(1).min, tray.printableVolume(1).max);
        EXPECT_EQ(copy->numObjectsOfType(app::AllKinds, false), withChildren ? 1u : 0u);
        // The copy follows its own transform.
        copy->transform().setTranslation({500.0f, 0.0f, 0.0f});
        // Moving the copy must reach its own display and leave the original's at the origin, which
        // would fail if a copy still pointed at the display it was copied from.
        EXPECT_EQ(copy->display()->headVolumes()->center(), glm::vec2(500.0f, 0.0f));
        EXPECT_EQ(tray.display()->headVolumes()->center(), glm::vec2(0.0f, 0.0f));
    }
}

TEST(PrinterTray, ViewSwitchesAndPickingReachTheDisplay)
{
    PrinterObject tray;
    tray.showBedModel(false);
    tray.showPrinterModel(false);
    tray.showGrid(false);
    EXPECT_FALSE(tray.printerModel()->bedModel()->visible());
    EXPECT_FALSE(tray.printerModel()->bodyModel()->visible());
    EXPECT_FALSE(tray.display()->headVolumes()->gridShown());

    // Looks for the pick pass among the passes of the technique and gives false if there is none,
    // so a true result also proves that the pass exists.
    const auto pickEnabled = [](const Model& model) {
        for (const auto& [pass, enabled] : model.technique()->passes())
            if (dynamic_cast<_3d::PickPass*>(pass.get()) != nullptr)
                return enabled;
        return false;
    };
    EXPECT_TRUE(pickEnabled(*tray.display()->xArrow()));
    tray.enablePickingOnPrinterDisplay(false);
    EXPECT_FALSE(pickEnabled(*tray.display()->xArrow()));
    // The switch has to reach down to the nested printer model as well, not just to the arrows.
    EXPECT_FALSE(pickEnabled(*tray.printerModel()->bodyModel()));
    tray.enablePickingOnPrinterDisplay(true);
    EXPECT_TRUE(pickEnabled(*tray.display()->zArrow()));
}

// A writer and reader that note which overload each object chose.
struct Visits : app::SerializerBase, app::DeserializerBase {
    std::vector<std::string> seen;
    void serialize(const app::ProjectHandler&, const app::SequenceIdHandler&) override {}
    void serialize(const ProjectObject& object) override { seen.push_back("object " + object.name()); }
    void serialize(const PrinterObject& tray) override { seen.push_back("tray " + tray.name()); }
    bool deserialize(app::ProjectHandler&, app::SequenceIdHandler&) override { return true; }
    void deserialize(ProjectObject& object) override { seen.push_back("read object " + object.name()); }
    void deserialize(PrinterObject& tray) override { seen.push_back("read tray " + tray.name()); }
};

TEST(PrinterTray, DocumentsVisitTheTrayAsATray)
{
    PrinterObject tray;
    ProjectObject* part = addObject("Part", tray);
    Visits visits;
    // Going through a base reference shows that the choice depends on the real type of the object:
    // the tray must land in the tray overload although the caller sees a plain object.
    const ProjectObject& asObject = tray;
    asObject.serializeTo(visits);
    tray.deserializeFrom(visits);
    part->serializeTo(visits);
    EXPECT_EQ(visits.seen, (std::vector<std::string>{"tray New Tray", "read tray New Tray", "object Part"}));
}

TEST(PrinterTray, TheAutoPackingUndoStepSwitchesDropAndPackingTogether)
{
    PrinterObject tray;
    tray.setName("Tray #1");
    tray.enableAutoDrop(false);
    tray.enableAutoPacking(false);
    // Takes the old value before the new one. The one pair of values serves both switches, which
    // is why both are set to the old value above.
    app::PrinterAutoPackingUndoOperation operation(tray, false, true);
    EXPECT_EQ(operation.name(), "PrinterAutoPacking");
    EXPECT_EQ(operation.displayName(), "Printer (Tray #1) auto packing setting changed.");
    EXPECT_EQ(operation.dumpInfo(), "|AutoPacking| [Tray #1] false -> true\n");
    EXPECT_EQ(operation.targetObject(), &tray);
    EXPECT_TRUE(operation.releasable(true));
    operation.redo();
    EXPECT_TRUE(tray.autoDrop());
    EXPECT_TRUE(tray.autoPacking());
    operation.undo();
    EXPECT_FALSE(tray.autoDrop());
    EXPECT_FALSE(tray.autoPacking());
    // Releasing drops the reference to the tray. From then on the step must cope with having no
    // target: the text says nullptr, and a redo changes nothing.
    operation.release(true);
    EXPECT_EQ(operation.targetObject(), nullptr);
    EXPECT_EQ(operation.dumpInfo(), "|AutoPacking| nullptr\n");
    operation.redo();
    EXPECT_FALSE(tray.autoPacking());
}

// Trays live in the prepare project: selection reaches the project, re-printing, copying and
// deleting leave nothing behind (the sanitizer build checks the last).
TEST(PrinterTray, TraysInThePrepareProject)
{
    app::ApplicationServices services;
    app::PrepareProject& prepare = services.projectHandler().prepareProject();
    auto* tray = new PrinterObject();
    tray->setParent(&prepare);
    addObject("Part", *tray);
    tray->updateDisplay(makePrinter({220.0f, 200.0f, 250.0f}));
    // The second update replaces a display already in use, with another size and one more head, so
    // anything left over from the first would show up as a leak.
    tray->updateDisplay(makePrinter({300.0f, 300.0f, 300.0f}, 2, "Second printer"));
    tray->setSelected(true);
    EXPECT_EQ(prepare.selection(ProjectObjectType::Printer).size(), 1u);

    auto* copy = tray->clone();
    copy->setParent(&prepare);
    EXPECT_EQ(prepare.numChildrenOfType(ProjectObjectType::Printer, false), 2u);
    // Empties the copy but leaves the tray itself in the project.
    copy->clear();
    delete tray;
    // A deleted tray takes itself off its parent, so the project counts only the copy. Both trays
    // are deleted before the services, declared first, go out of scope.
    EXPECT_EQ(prepare.numChildrenOfType(ProjectObjectType::Printer, false), 1u);
    delete copy;
}

} // namespace
} // namespace tarn::test
