// Copy, cut and paste as a person uses them on the Prepare page: a model selected by a click on its
// tree row is copied by Control+C and Control+V onto its tray; the tree row's menu copies, offers
// Paste afterwards and pastes; Cut and Paste move a model; every copy has a name of its own; copies
// pasted in a row, also onto a tray that no longer packs, each print apart. On the Design page the
// copies land on room of their own beside the original. On the G-code page, whose
// trays cannot be copied, the menu offers none of the three and the keys change nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

#include "app/AppTestSupport.h"
#include "app/DialogWindowSupport.h"
#include "app/ProgramWindowFixture.h"
#include "app/TrayPrintSupport.h"
#include "app/WindowTestSupport.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "mesh/MeshGraph.h"
#include "tarnAppCore/project/ClipBoard.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/GCodeProject.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/qmlModels/AppQmlModels.h"
#include "tarnAppCore/qmlModels/ContextMenuItem.h"
#include "tarnAppCore/qmlModels/ContextMenuModel.h"
#include "tarnAppCore/qmlModels/ObjectContextModels.h"
#include "tarnAppCore/qmlModels/TreeViewItem.h"
#include "tarnAppCore/qmlModels/TreeViewModel.h"
#include "tarnAppCore/tasks/MessagePopupModel.h"
#include "tarnAppCore/tasks/MessagePopupParams.h"
#include "tarnAppCore/trays/PrinterObject.h"
#include "tarnAppCore/trays/TraySliceInput.h"

namespace tarn::app::clipboardwindow {
namespace {

using test::windowtest::waitFrames;
using test::windowtest::waitUntil;

using test::windowtest::Footprint;
using test::windowtest::footprintOf;
using test::windowtest::overlapsAmong;
using test::windowtest::printedFootprints;

class ProgramClipboard : public test::ProgramWindowTest {
protected:
    ContextMenuModel& menu() { return app().qmlModels().objectContextModels()->contextMenu(); }
    PrepareProject& prepare() { return services().prepareProject(); }
    std::vector<Footprint> designFootprints()
    {
        std::vector<Footprint> footprints;
        for (ProjectObject* model : designPageModels())
            footprints.push_back(footprintOf(model->name(), model->absoluteBoundingBox(ProjectObject::UseMeshBox)));
        return footprints;
    }
    // How many groups hold the object, one in the other.
    static int groupsAround(const ProjectObject& object)
    {
        int groups = 0;
        for (const ProjectObject* at = object.parent(); at != nullptr; at = at->parent())
            groups += at->objectType() == ProjectObjectType::Group ? 1 : 0;
        return groups;
    }
    PrinterObject* tray() { return prepare().defaultPrinter(); }
    // The models on the tray a person sees: its references without the removed flag that are no
    // members of a referenced group (a paste onto a copy groups the two).
    static std::vector<ProjectObject*> modelsOn(const PrinterObject& tray)
    {
        std::vector<ProjectObject*> models;
        tray.for_each([&](ProjectObject* object) {
            if (object->objectType() == ProjectObjectType::Reference && !object->hasRemovedFlag()
                && object->parent() != nullptr && object->parent()->objectType() != ProjectObjectType::Reference)
                models.push_back(object);
        });
        return models;
    }
    std::vector<ProjectObject*> modelsOnTray()
    {
        return tray() != nullptr ? modelsOn(*tray()) : std::vector<ProjectObject*>();
    }
    // The models on every tray.
    std::vector<ProjectObject*> modelsOnTrays()
    {
        std::vector<ProjectObject*> models;
        for (PrinterObject* each : prepare().printers())
            for (ProjectObject* model : modelsOn(*each))
                models.push_back(model);
        return models;
    }
    // What every tray prints lies apart and inside its bed, each model on its own; the trays'
    // faults as lines, empty when there are none.
    std::string printFaults() { return test::windowtest::printFaults(prepare()); }
    bool clickRow(const ProjectObject& object, Qt::MouseButton button = Qt::LeftButton)
    {
        QQuickItem* row = nullptr;
        if (!waitUntil([&] { return (row = shownTreeRow(object)) != nullptr; }, 10000)) {
            ADD_FAILURE() << "no tree row of " << object.name();
            return false;
        }
        const QPointF centre = row->mapToScene(QPointF(row->width() / 2, row->height() / 2));
        QTest::mouseClick(&view(), button, Qt::NoModifier, centre.toPoint());
        waitFrames(scene());
        return true;
    }
    // The tree row's menu, opened by a right click; whether it shows, faded in.
    bool openRowMenu(const ProjectObject& object)
    {
        if (!clickRow(object, Qt::RightButton) || !waitUntil([&] { return menu().showContextMenu(); }, 10000))
            return false;
        return waitUntil([&] {
            QQuickItem* panel = test::windowtest::visibleItem(view().contentItem(), QStringLiteral("contextMenuPanel"));
            return panel != nullptr && panel->opacity() == 1.0;
        }, 5000);
    }
    void closeMenu()
    {
        if (menu().showContextMenu())
            QTest::keyClick(&view(), Qt::Key_Escape);
        waitUntil([&] { return !menu().showContextMenu(); }, 10000);
        waitFrames(scene());
    }
    // Whether the open menu offers the command: its row shows and is enabled.
    bool offers(const char* command)
    {
        ContextMenuItem* entry = nullptr;
        for (int row = 0; row < menu().rowCount(); ++row) {
            auto* item = qobject_cast<ContextMenuItem*>(
                menu().data(menu().index(row), ContextMenuModel::ContextMenuItemRole).value<QObject*>());
            if (item != nullptr && item->text() == QLatin1String(command))
                entry = item;
        }
        const QString row = QStringLiteral("contextMenuRow.") + QLatin1String(command);
        return entry != nullptr && entry->enabled() && entry->visible() && windowtest::itemVisible(view(), row);
    }
    // Clicks the command in the open menu; whether the menu closed after it.
    bool choose(const char* command)
    {
        const QString row = QStringLiteral("contextMenuRow.") + QLatin1String(command);
        if (!test::windowtest::clickWhenSettled(scene(), row))
            return false;
        const bool closed = waitUntil([&] { return !menu().showContextMenu(); }, 10000);
        waitFrames(scene());
        return closed;
    }
    void screenshot(const std::string& name) { test::windowtest::saveScreenshot(scene(), "clipboard", name); }

    // A box imported and the Prepare page shown with its one model on the tray, the import's tool
    // closed; whether it shows so.
    bool boxOnPreparePage()
    {
        if (!mFolder.isValid())
            return false;
        const QString box = mFolder.filePath(QStringLiteral("box.stl"));
        test::writeBoxStl(box.toStdString(), 0, 0, 0, 20, 10, 5);
        resizeWindow(1200, 800);
        if (!importFiles({box}) || !showPage(PageType::Prepare))
            return false;
        closeToolPanel();
        const bool one = waitUntil([&] { return modelsOnTray().size() == 1; }, 10000);
        screenshot("box-on-prepare-page");
        return one;
    }

    QTemporaryDir mFolder;
};

// Control+C and Control+V with the model chosen in the tree: a second model on the tray, selected;
// pasted again, a third.
TEST_F(ProgramClipboard, TheKeysCopyAModelChosenInTheTreeOntoItsTray)
{
    ASSERT_TRUE(boxOnPreparePage());
    ProjectObject* model = modelsOnTray().front();
    ASSERT_TRUE(clickRow(*model));
    ASSERT_TRUE(model->selected()) << "the click on the row selects the model";

    QTest::keyClick(&view(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(services().clipBoard().canPaste(prepare())) << "Control+C copied nothing";
    QTest::keyClick(&view(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return modelsOnTray().size() == 2; }, 10000))
        << "Control+V made no copy: " << modelsOnTray().size() << " models";
    ProjectObject* copy = modelsOnTray().front() == model ? modelsOnTray().back() : modelsOnTray().front();
    EXPECT_TRUE(copy->selected()) << "the copy is the selection";
    EXPECT_FALSE(model->selected());
    EXPECT_TRUE(waitUntil([&] { return shownTreeRow(*copy) != nullptr; }, 10000)) << "the copy has its tree row";
    screenshot("keys-copy-pasted");

    QTest::keyClick(&view(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(waitUntil([&] { return modelsOnTray().size() == 3; }, 10000)) << "a second paste makes a third";
}

// Control+V three times on the Design page with the box chosen in the tree: four boxes, each on floor
// of its own where the window shows it, the copies beside the original in its one group (a paste
// onto the last copy nests no group in that group); the tree menu's Paste on a copy adds a fifth the
// same way; the Prepare page prints all five apart.
TEST_F(ProgramClipboard, CopiesPastedOnTheDesignPageLieApartBesideTheOriginal)
{
    ASSERT_TRUE(mFolder.isValid());
    const QString box = mFolder.filePath(QStringLiteral("box.stl"));
    test::writeBoxStl(box.toStdString(), 0, 0, 0, 20, 10, 5);
    resizeWindow(1200, 800);
    ASSERT_TRUE(importFiles({box}));
    closeToolPanel();
    ASSERT_EQ(designPageModels().size(), 1u);
    ProjectObject* model = designPageModels().front();
    ASSERT_TRUE(clickRow(*model));
    ASSERT_TRUE(model->selected());

    QTest::keyClick(&view(), Qt::Key_C, Qt::ControlModifier);
    for (std::size_t count = 2; count <= 4; ++count) {
        QTest::keyClick(&view(), Qt::Key_V, Qt::ControlModifier);
        ASSERT_TRUE(waitUntil([&] { return designPageModels().size() == count; }, 10000))
            << "Control+V made no copy: " << designPageModels().size() << " models";
    }
    EXPECT_EQ(overlapsAmong(designFootprints()), "") << "copies lie on one another";
    ProjectObject* group = model->parent();
    ASSERT_NE(group, nullptr);
    const AABBox3T<float> original = model->absoluteBoundingBox(ProjectObject::UseMeshBox);
    const glm::vec3 size = original.max - original.min;
    for (ProjectObject* each : designPageModels()) {
        EXPECT_EQ(groupsAround(*each), 1) << each->name() << " is not in one group";
        EXPECT_EQ(each->parent(), group) << each->name() << " is not in the original's group";
        // Beside the original: no farther from it than its own size and a little room.
        const glm::vec3 offset = each->absoluteBoundingBox(ProjectObject::UseMeshBox).center() - original.center();
        EXPECT_TRUE(std::abs(offset.x) <= size.x + 15.0f && std::abs(offset.z) <= size.z + 15.0f)
            << each->name() << " lies " << offset.x << ", " << offset.z << " away from the original";
    }
    // The view brought home shows every copy.
    app().onHomePressed();
    waitFrames(scene());
    for (ProjectObject* each : designPageModels()) {
        const QPoint shown = windowPoint(each->absoluteBoundingBox(ProjectObject::UseMeshBox).center());
        EXPECT_TRUE(QRect(QPoint(0, 0), view().size()).contains(shown))
            << each->name() << " lies outside the window, at " << shown.x() << ", " << shown.y();
    }
    screenshot("design-page-three-pastes");

    // The tree menu's Paste on the last copy.
    ProjectObject* last = designPageModels().back();
    ASSERT_TRUE(clickRow(*last));
    ASSERT_TRUE(openRowMenu(*last));
    ASSERT_TRUE(offers("Paste"));
    ASSERT_TRUE(choose("Paste"));
    ASSERT_TRUE(waitUntil([&] { return designPageModels().size() == 5; }, 10000)) << "the menu's Paste made no copy";
    EXPECT_EQ(overlapsAmong(designFootprints()), "") << "the menu's copy lies on another";
    for (ProjectObject* each : designPageModels())
        EXPECT_EQ(groupsAround(*each), 1) << each->name() << " is nested after the menu's Paste";

    ASSERT_TRUE(showPage(PageType::Prepare));
    ASSERT_NE(tray(), nullptr);
    std::vector<Footprint> printed;
    EXPECT_TRUE(waitUntil([&] { return (printed = printedFootprints(*tray())).size() == 5; }, 10000))
        << printed.size() << " models printed";
    EXPECT_EQ(overlapsAmong(printed), "") << "the tray prints models on one another";
    screenshot("prepare-page-five-boxes");
}

// A slice stops the tray's packing. Control+V with the model chosen, then the tree menu's Paste on
// that copy: each copy a model of its own on the tray, on free room of its bed, the original where
// it was and the tray still not packing; the tray prints the three boxes apart. The copy of a model
// too large for the room left lies beside the bed, and a message says that the bed has no free room
// of its size.
TEST_F(ProgramClipboard, CopiesPastedOnATrayThatNoLongerPacksLieApartOnItsBed)
{
    ASSERT_TRUE(boxOnPreparePage());
    ASSERT_TRUE(windowtest::sliceFromPreparePage(app(), view()));
    ASSERT_TRUE(showPage(PageType::Prepare));
    ASSERT_NE(tray(), nullptr);
    ASSERT_FALSE(tray()->autoPacking()) << "the slice left the tray packing";
    ProjectObject* model = modelsOnTray().front();
    const glm::vec3 place = model->absoluteTransform().translation();
    ASSERT_TRUE(clickRow(*model));
    QTest::keyClick(&view(), Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(&view(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return modelsOnTray().size() == 2; }, 10000)) << "Control+V made no copy";
    ProjectObject* copy = modelsOnTray().front() == model ? modelsOnTray().back() : modelsOnTray().front();
    EXPECT_EQ(overlapsAmong(printedFootprints(*tray())), "") << "the copy lies on the original";

    ASSERT_TRUE(openRowMenu(*copy));
    ASSERT_TRUE(offers("Paste"));
    ASSERT_TRUE(choose("Paste"));
    ASSERT_TRUE(waitUntil([&] { return modelsOnTray().size() == 3; }, 10000)) << "the menu's Paste made no copy";
    windowtest::waitUntilIdle(app());
    app().onHomePressed();
    waitFrames(scene());
    screenshot("unpacked-tray-two-pastes");
    for (ProjectObject* each : modelsOnTray())
        EXPECT_EQ(each->parent(), tray()) << each->name() << " is no model of its own on the tray";
    EXPECT_EQ(model->absoluteTransform().translation(), place) << "the original moved";
    EXPECT_FALSE(tray()->autoPacking()) << "the paste switched packing on";
    EXPECT_EQ(printFaults(), "");

    // A model of more than half the bed: its copy finds no room on the bed, lies beside it, and
    // the program says so (and of the model itself, where the boxes leave it no room either).
    const AABBox3T<float> bed = tray()->packingArea();
    const glm::vec3 large = (bed.max - bed.min) * 0.6f;
    const QString plate = mFolder.filePath(QStringLiteral("plate.stl"));
    test::writeBoxStl(plate.toStdString(), 0, 0, 0, large.x, large.z, 2);
    std::vector<QString> shown;
    windowtest::onEveryPopup(app(), [&] {
        shown.push_back(app().messagePopup().params().message());
        screenshot("no-room-on-the-bed");
        windowtest::clickItem(view(), QStringLiteral("messagePopupButton0"));
    });
    ASSERT_TRUE(importFiles({plate}));
    ASSERT_TRUE(showPage(PageType::Prepare));
    closeToolPanel();
    windowtest::waitUntilIdle(app());
    for (const QString& message : shown)
        EXPECT_TRUE(message.contains(QStringLiteral("&quot;plate&quot;"))) << message.toStdString();
    const std::size_t toldBefore = shown.size();
    ProjectObject* big = nullptr;
    for (ProjectObject* each : modelsOnTray())
        if (each->name().rfind("plate", 0) == 0)
            big = each;
    ASSERT_NE(big, nullptr);
    ASSERT_TRUE(clickRow(*big));
    QTest::keyClick(&view(), Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(&view(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return modelsOnTray().size() == 5 && shown.size() > toldBefore; }, 10000))
        << "no copy, or nothing said";
    windowtest::waitUntilIdle(app());
    ProjectObject* beside = modelsOnTray().back();
    EXPECT_EQ(shown.size(), toldBefore + 1);
    EXPECT_TRUE(shown.back().contains(QStringLiteral("There is no free room of its size on the bed of")))
        << shown.back().toStdString();
    EXPECT_TRUE(shown.back().contains(QString::fromStdString(beside->name()))) << shown.back().toStdString();
    const DynamicArray<ProjectObject*> outside = tray()->objectsOutsidePrintableVolume();
    EXPECT_NE(std::find(outside.begin(), outside.end(), beside), outside.end()) << "the copy lies on the bed";
    const AABBox3T<float> besideBox = beside->absoluteBoundingBox(ProjectObject::UseMeshBox);
    for (ProjectObject* each : modelsOnTray()) {
        if (each == beside)
            continue;
        const AABBox3T<float> box = each->absoluteBoundingBox(ProjectObject::UseMeshBox);
        EXPECT_FALSE(box.min.x < besideBox.max.x && besideBox.min.x < box.max.x && box.min.z < besideBox.max.z
                     && besideBox.min.z < box.max.z)
            << "the copy beside the bed lies on " << each->name();
    }
}

// Control+C and thirty Control+V on the Prepare page, each paste with the copy before chosen, as
// the paste leaves it: thirty-one boxes, each a model of its own on a tray (no paste groups its
// copy with the chosen one), and every tray prints its boxes apart.
TEST_F(ProgramClipboard, PastesInARowOnThePreparePageLieApartAndNeverNest)
{
    ASSERT_TRUE(boxOnPreparePage());
    ProjectObject* model = modelsOnTray().front();
    ASSERT_TRUE(clickRow(*model));
    QTest::keyClick(&view(), Qt::Key_C, Qt::ControlModifier);
    for (std::size_t count = 2; count <= 31; ++count) {
        QTest::keyClick(&view(), Qt::Key_V, Qt::ControlModifier);
        ASSERT_TRUE(waitUntil([&] { return modelsOnTrays().size() == count; }, 10000))
            << "Control+V made no copy: " << modelsOnTrays().size() << " models";
    }
    windowtest::waitUntilIdle(app());
    app().onHomePressed();
    waitFrames(scene());
    screenshot("thirty-pastes-in-a-row");
    int nested = 0;
    int deepest = 0;
    for (ProjectObject* each : modelsOnTrays()) {
        nested += groupsAround(*each) > 0 || each->parent()->objectType() != ProjectObjectType::Printer ? 1 : 0;
        deepest = std::max(deepest, groupsAround(*each));
    }
    EXPECT_EQ(nested, 0) << "models not on their tray as models of their own; the deepest in " << deepest << " groups";
    EXPECT_EQ(printFaults(), "");
}

// Copies pasted on the Prepare page, by the keys and after a Cut, are named from the model's own
// name, each with a name of its own, and they keep it apart when the model is renamed.
TEST_F(ProgramClipboard, EveryCopyOnTheTrayHasANameOfItsOwn)
{
    ASSERT_TRUE(boxOnPreparePage());
    ProjectObject* model = modelsOnTray().front();
    ASSERT_TRUE(clickRow(*model));
    QTest::keyClick(&view(), Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(&view(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return modelsOnTray().size() == 2; }, 10000));
    QTest::keyClick(&view(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return modelsOnTray().size() == 3; }, 10000));

    // A cut copy pasted back onto the tray.
    ProjectObject* cut = modelsOnTray().back();
    ASSERT_TRUE(clickRow(*cut));
    QTest::keyClick(&view(), Qt::Key_X, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return modelsOnTray().size() == 2; }, 10000)) << "Control+X cut nothing";
    ASSERT_TRUE(clickRow(*tray()));
    QTest::keyClick(&view(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return modelsOnTray().size() == 3; }, 10000)) << "the cut copy was not pasted";
    screenshot("tray-copies-named");

    TreeViewModel* tree = app().qmlModels().treeViewModel();
    auto checkNames = [&](const std::string& stem) {
        std::set<std::string> names;
        std::set<QString> rows;
        for (ProjectObject* each : modelsOnTray()) {
            const std::string& name = each->name();
            EXPECT_EQ(name.rfind(stem, 0), 0u) << "\"" << name << "\" is not named from \"" << stem << "\"";
            EXPECT_EQ(name.find('*'), std::string::npos) << "\"" << name << "\" holds the tree's mark";
            EXPECT_EQ(name.find("_c"), std::string::npos) << "\"" << name << "\" holds the tree's mark";
            EXPECT_TRUE(names.insert(name).second) << "two models on the tray are named \"" << name << "\"";
            TreeViewItem* row = tree != nullptr ? tree->findByPtr(each) : nullptr;
            if (row != nullptr)
                EXPECT_TRUE(rows.insert(row->displayName()).second)
                    << "two rows read \"" << row->displayName().toStdString() << "\"";
        }
    };
    checkNames("box");

    ProjectObject* designModel = model->referredObject();
    ASSERT_NE(designModel, nullptr);
    designModel->setName("crate");
    checkNames("crate");
}

// The tree row's menu: Copy, then Paste is offered on the model's row and makes a copy; Cut takes
// the model from the tray and Paste on the tray's row puts it back; on the G-code page the menu
// offers none of the three and the keys change nothing.
TEST_F(ProgramClipboard, TheTreeMenuCopiesCutsAndPastesWhereThePageAllowsIt)
{
    ASSERT_TRUE(boxOnPreparePage());
    ProjectObject* model = modelsOnTray().front();
    ASSERT_TRUE(clickRow(*model));

    ASSERT_TRUE(openRowMenu(*model));
    EXPECT_TRUE(offers("Copy"));
    EXPECT_TRUE(offers("Cut"));
    EXPECT_FALSE(offers("Paste")) << "nothing copied yet";
    ASSERT_TRUE(choose("Copy"));
    ASSERT_TRUE(openRowMenu(*model));
    EXPECT_TRUE(offers("Paste")) << "Paste stays grey after Copy";
    screenshot("tree-menu-after-copy");
    ASSERT_TRUE(choose("Paste"));
    ASSERT_TRUE(waitUntil([&] { return modelsOnTray().size() == 2; }, 10000)) << "the menu's Paste made no copy";
    ProjectObject* copy = modelsOnTray().front() == model ? modelsOnTray().back() : modelsOnTray().front();
    EXPECT_TRUE(copy->selected());

    // Cut, then Paste on the tray: the copy leaves the tray and comes back as the selection.
    ASSERT_TRUE(clickRow(*copy));
    ASSERT_TRUE(openRowMenu(*copy));
    ASSERT_TRUE(offers("Cut"));
    ASSERT_TRUE(choose("Cut"));
    EXPECT_TRUE(waitUntil([&] { return modelsOnTray().size() == 1; }, 10000)) << "Cut left the model on the tray";
    ASSERT_NE(tray(), nullptr);
    ASSERT_TRUE(openRowMenu(*tray()));
    EXPECT_TRUE(offers("Paste")) << "the tray takes the cut model";
    ASSERT_TRUE(choose("Paste"));
    ASSERT_TRUE(waitUntil([&] { return modelsOnTray().size() == 2; }, 10000)) << "the cut model was not pasted";
    ProjectObject* moved = modelsOnTray().front() == model ? modelsOnTray().back() : modelsOnTray().front();
    EXPECT_TRUE(moved->selected());
    screenshot("tree-menu-cut-pasted");

    // The G-code page: its tray of G-code cannot be copied; the menu offers no copy, cut or paste.
    ASSERT_TRUE(importGCode(QStringLiteral(TARN_TEST_DATA_DIR "/gcode/cura.gcode")));
    ProjectObject* gcode = nullptr;
    services().gcodeProject().for_each([&](ProjectObject* object) {
        if (gcode == nullptr && object->objectType() == ProjectObjectType::Printer)
            gcode = object;
    });
    ASSERT_NE(gcode, nullptr);
    ASSERT_TRUE(clickRow(*gcode));
    const std::size_t objects = services().gcodeProject().flatten().size();
    QTest::keyClick(&view(), Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(&view(), Qt::Key_V, Qt::ControlModifier);
    waitFrames(scene());
    EXPECT_FALSE(services().clipBoard().canPaste(services().gcodeProject())) << "Control+C copied on the G-code page";
    EXPECT_EQ(services().gcodeProject().flatten().size(), objects) << "Control+V pasted on the G-code page";
    ASSERT_TRUE(openRowMenu(*gcode));
    for (const char* command : {"Cut", "Copy", "Paste"})
        EXPECT_FALSE(offers(command)) << command << " offered on the G-code page";
    screenshot("gcode-page-menu");
    closeMenu();
}

} // namespace
} // namespace tarn::app::clipboardwindow
