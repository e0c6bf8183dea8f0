/*
 * Sends Qt drag and drop events for files on disk to the program window and checks what becomes of
 * the files. A Dragger carries the file URLs through enter, move, leave and drop, while the
 * DropHandler's phantom holds the previews under the pointer. Pointer positions are turned into
 * spots on the bed, and distances there tell whether a preview or a model lies where it should.
 * Imports start with the enter event, so the steps wait for the modelImported count before they
 * measure or drop. What is seen inside runSteps is kept in locals outside the lambda and judged
 * once runSteps has returned.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "app/AppTestSupport.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "app/ProgramWindowFixture.h"
#include "app/SceneWindowSupport.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "app/TrayPrintSupport.h"
#include "app/WindowTestSupport.h"
#include "render/support/GLTestContext.h"
#include "tarnAppCore/handlers/CameraHandler.h"
#include "tarnAppCore/handlers/DropHandler.h"
#include "tarnAppCore/handlers/SceneHandler.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/project/UndoEngine.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settings/ArchiveTestSupport.h"
#include "tarnAppCore/settings/SettingsLoader.h"
#include "tarnAppCore/tasks/MessagePopupModel.h"
#include "tarnAppCore/trays/PrinterObject.h"

namespace tarn::app {
namespace {

void writeFile(const QString& path, const std::string& bytes)
{
    // The stream is a temporary, destroyed at the end of the statement, so the bytes are flushed
    // and the file is closed before a drag can name it.
    std::ofstream(path.toStdString(), std::ios::binary) << bytes;
}

// Walks the flattened design project and keeps only entries of type Object, so groups or other
// kinds of node do not count as models. The tests wait on the size of this list to learn that a
// drop has landed.
std::vector<ProjectObject*> designModels(TarnApplication& app)
{
    std::vector<ProjectObject*> models;
    for (ProjectObject* object : app.services().designProject().flatten())
        if (object->objectType() == ProjectObjectType::Object)
            models.push_back(object);
    return models;
}

// A popup's texts, copied while it is up, so that they can be judged after it has been clicked
// away.
struct Shown {
    QString title;
    QString message;
};

// Drags files onto the program window as the desktop does, by the window's own drag events.
class Dragger {
public:
    // The mime data is filled once and lent by pointer to the enter, move and drop events, so one
    // Dragger stands for one drag and must live until its last event is sent.
    Dragger(ApplicationView& view, const QStringList& files) : mView(view)
    {
        QList<QUrl> urls;
        for (const QString& file : files)
            urls.push_back(QUrl::fromLocalFile(file));
        mData.setUrls(urls);
    }
    // sendEvent returns only after the window has handled the event, so isAccepted() is the
    // window's answer to these files. A refused drag gives false.
    bool enter(QPoint at)
    {
        QDragEnterEvent event(at, Qt::CopyAction, &mData, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&mView, &event);
        return event.isAccepted();
    }
    void move(QPoint at)
    {
        QDragMoveEvent event(at, Qt::CopyAction, &mData, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&mView, &event);
    }
    // A leave event carries no position and no files; the window has to remember by itself what
    // was hovering.
    void leave()
    {
        QDragLeaveEvent event;
        QCoreApplication::sendEvent(&mView, &event);
    }
    void drop(QPoint at)
    {
        QDropEvent event(QPointF(at), Qt::CopyAction, &mData, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&mView, &event);
    }

private:
    ApplicationView& mView;
    QMimeData mData;
};

// Where the ray through the window point meets the bed.
glm::vec3 bedPoint(CameraHandler& camera, ApplicationView& view, QPoint at)
{
    // Window y counts down from the top and mouseRay is given y counted up from the bottom: in a
    // view 760 high, y 100 becomes 660.
    const CameraHandler::Ray ray = camera.mouseRay({float(at.x()), float(view.height() - at.y())});
    // The bed is the plane y = 0, so t is the ray length at which the height reaches zero: from
    // height 300 with direction y -0.6, t is 500. The ray must not run parallel to the bed, since
    // direction.y is the divisor.
    const float t = -ray.origin.y / ray.direction.y;
    return ray.origin + t * ray.direction;
}

// Distance across the bed only: y is height in the scene and is left out, so a box's centre can be
// compared with a point on the bed. Offsets of 3 in x and 4 in z give 5.
float flatDistance(const glm::vec3& a, const glm::vec3& b)
{
    return std::hypot(a.x - b.x, a.z - b.z);
}

// Filled step by step inside runSteps and read by the expectations after it.
struct DropWindowSeen {
    bool firstEnter = false;
    float followFirst = -1.0f;
    float followSecond = -1.0f;
    std::size_t previews = 0;
    std::vector<AABBox3T<float>> previewFootprints;
    bool hiddenAfterLeave = false;
    bool reentered = false;
    std::size_t previewsAgain = 0;
    // Import signals counted up to the drop, over both enters; more than one for each file would
    // mean a file was imported again.
    int droppedRecords = 0;
    // By model name: how far its footprint's centre lies from the drop point, and its footprint.
    std::map<std::string, float> dropDistances;
    std::map<std::string, AABBox3T<float>> footprints;
    std::size_t shownModels = 0;
    std::size_t undoSteps = 0;
    QString undoName;
    // Starts at -1 because 0 is the expected result: a step that is never reached cannot pass for
    // a clean cancel.
    int strayObjects = -1;
    std::size_t modelsAfterCancel = 0;
    std::size_t modelsAfterFailure = 0;
    std::vector<Shown> shown;
    bool projectOpened = false;
    int pageAfterGCode = -1;
    // Starts true because a refusal is expected, so the check fails unless the drag was really
    // tried.
    bool modelOnGCodePage = true;
};

// Two models dragged in, out and in again and dropped, their files placing them one above the
// other: previews and models side by side, the first where the drop was; a drag cancelled while its import runs; a
// file that fails beside a good one; a settings pack that is imported and one that is refused; a
// project and a G-code file, each opened by its drop.
class ProgramDropWindow : public test::ProgramWindowTest {};

TEST_F(ProgramDropWindow, DroppedFilesLandWhereTheyAreDropped)
{
    // The blocks below build on one another: the drop leaves two models, the cancelled drag must
    // keep it at two, the good file beside the broken one makes three, and that project is then
    // saved and opened again.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString low = folder.filePath(QStringLiteral("low.stl"));
    const QString high = folder.filePath(QStringLiteral("high.stl"));
    // One above the other: both centres over the same point of the bed.
    test::writeBoxStl(low.toStdString(), 0, 0, 0, 10, 10, 10);
    // Both boxes are centred on 5, 5, this one from height 20 to 30 over the other's 0 to 10. Were
    // the files' own positions kept, the footprints would coincide and the overlap checks below
    // would fail.
    test::writeBoxStl(high.toStdString(), 0, 0, 20, 10, 10, 30);
    const QString broken = folder.filePath(QStringLiteral("broken.stl"));
    writeFile(broken, "this is not a mesh");
    // A larger model, so that its import can still be running when the drag leaves right after it
    // entered.
    const QString big = QDir(QStringLiteral(TARN_SHARED_MODELS_DIR)).filePath(QStringLiteral("3DBenchy.3mf"));
    const QString pack = folder.filePath(QStringLiteral("strategy.mls"));
    {
        // The pack is a zip locked with the loader's own password and holding one slicer document,
        // which is why the message expected later counts 1 profile.
        SlicerSettingParams strategy;
        strategy.easyParamsMap["Dropped"] = EasySettingParams{};
        test::writeZip(pack.toStdString(),
                       {{"slicer/Dropped.json", test::text(test::entryDocument("Dropped", AppSettingType::Slicer, strategy))}},
                       SettingsLoader::ZipPassword);
    }
    const QString notAPack = folder.filePath(QStringLiteral("notes.mls"));
    writeFile(notAPack, "These are notes, not a settings pack.\n");
    // Only a path for now; the file is written by saveAsProject shortly before it is dropped.
    const QString project = folder.filePath(QStringLiteral("dropped.mlp"));
    const QString gcode = folder.filePath(QStringLiteral("print.gcode"));
    writeFile(gcode, "G28\nG1 Z0.2 F3000\nG1 X10 Y10 E1.5 F1200\nG1 X20 Y10 E3 F1200\nM104 S0\n");

    DropWindowSeen seen;
    runSteps([&](TarnApplication& app) {
        ApplicationView& view = *app.view();
        // The dropped settings pack adds a strategy: the strategy settings come back at the end.
        test::KeptStrategySettings strategies(app);
        windowtest::onEveryPopup(app, [&app, &seen] {
            const MessagePopupParams& params = app.messagePopup().params();
            // The texts are stored before the click, which closes the popup. The waits for the
            // settings packs rely on both: the list has grown and no popup shows.
            seen.shown.push_back(Shown{params.title(), params.message()});
            windowtest::clickItem(*app.view(), QStringLiteral("messagePopupButton0"));
        });
        DropHandler& drops = app.dropHandler();
        // Runs on through the whole test, so later blocks remember its value and wait for a rise
        // rather than for a fixed total.
        int records = 0;
        QObject::connect(&app, &TarnApplication::modelImported, &testScope(), [&records] { ++records; });
        // A fixed window size keeps the pixel offsets below meaningful from run to run.
        resizeWindow(1100, 760);
        CameraHandler& camera = app.sceneHandler().cameraHandler();
        const QRect scene = test::sceneRegion(view);
        // The two points lie 220 pixels apart across and 80 down, far enough that a phantom which
        // stayed put would fail the second distance check.
        const QPoint first = scene.center() + QPoint(-120, 60);
        const QPoint second = scene.center() + QPoint(100, -20);
        // Works out the bed point anew at each call, so it holds for the camera as it stands at
        // that moment.
        const auto phantomNear = [&](QPoint at) {
            return flatDistance(drops.phantom()->transform().translation(), bedPoint(camera, view, at));
        };

        // Two models: in, following, out, in again, dropped.
        {
            Dragger drag(view, {low, high});
            seen.firstEnter = drag.enter(first);
            // The drop has not happened yet: both files are imported while they hover, and there
            // are no complete previews to measure before both have reported.
            test::waitFor([&] { return records == 2; }, 60000);
            drag.move(first + QPoint(1, 1));
            test::waitFor([&] { return phantomNear(first + QPoint(1, 1)) < 1.0f; }, 10000);
            // Measured again after the wait, so the expectation judges the actual distance.
            seen.followFirst = phantomNear(first + QPoint(1, 1));
            drag.move(second);
            test::waitFor([&] { return phantomNear(second) < 1.0f; }, 10000);
            seen.followSecond = phantomNear(second);
            seen.previews = drops.phantom()->numChildren();
            drops.phantom()->for_each_child([&](ProjectObject* preview) {
                seen.previewFootprints.push_back(preview->absoluteBoundingBox(3));
            });
            test::saveScreenshot(view.grabWindow(), "hover-drop/drop-preview.png");
            drag.leave();
            // Read with no wait in between: the leave event itself has to hide the phantom.
            seen.hiddenAfterLeave = !drops.phantom()->visible();
            seen.reentered = drag.enter(second);
            // Also read at once, leaving no time for a new import: the two previews must be the
            // ones kept from the first enter.
            seen.previewsAgain = drops.phantom()->numChildren();
            // Taken after the hovering imports and before the drop, so the difference later counts
            // only what the drop put on the undo stack.
            const std::size_t steps = app.services().undoEngine().undoStack().size();
            drag.move(second);
            test::waitFor([&] { return phantomNear(second) < 1.0f; }, 10000);
            // Has to be worked out before the drop and before onHomePressed, because the same
            // window point meets the bed elsewhere once the camera has moved.
            const glm::vec3 hit = bedPoint(camera, view, second);
            drag.drop(second);
            test::waitFor([&] { return designModels(app).size() == 2; }, 20000);
            QCoreApplication::processEvents();
            // The undo step may come later than the models, so it is awaited separately before the
            // stack is measured.
            test::waitFor([&] { return app.services().undoEngine().undoStack().size() > steps; }, 5000);
            seen.undoSteps = app.services().undoEngine().undoStack().size() - steps;
            seen.undoName = app.services().undoEngine().undoDisplayName();
            seen.droppedRecords = records;
            app.onHomePressed();
            windowtest::settleWindow(view);
            test::saveScreenshot(view.grabWindow(), "hover-drop/dropped-together.png");
            for (ProjectObject* model : designModels(app)) {
                const AABBox3T<float> box = model->absoluteBoundingBox(3);
                seen.dropDistances[model->name()] = flatDistance(box.center(), hit);
                seen.footprints[model->name()] = box;
                const QPoint shown = test::windowPointOf(view, camera, box.center());
                // Counts a model when the centre of its box projects into the window; two models
                // in view give 2.
                seen.shownModels += QRect(QPoint(0, 0), view.size()).contains(shown) ? 1 : 0;
            }
        }

        // Cancelled while the import still runs: the pointer itself comes into the view.
        {
            const int before = records;
            Dragger drag(view, {big});
            drag.enter(first);
            drag.leave();
            QTest::mouseMove(&view, QPoint(view.width() / 2, 10));
            QTest::mouseMove(&view, first);
            test::waitFor([&] { return drops.importList().empty(); }, 10000);
            // The cancelled import still runs to its end and reports. Counting leftovers before
            // that would find none whatever the handler did with the late result.
            test::waitFor([&] { return records > before; }, 120000);
            QCoreApplication::processEvents();
            seen.strayObjects = int(drops.phantom()->numChildren());
            seen.modelsAfterCancel = designModels(app).size();
        }

        // A file that fails beside a good one.
        {
            const int before = records;
            Dragger drag(view, {low, broken});
            drag.enter(first);
            // Waits for a report from each of the two files, the broken one included, so the drop
            // comes when both outcomes are known.
            test::waitFor([&] { return records == before + 2; }, 60000);
            drag.drop(first);
            test::waitFor([&] { return designModels(app).size() == 3; }, 20000);
            // The error message has to be gone before the next drag, whose wait looks for a new
            // popup and for none showing.
            test::waitFor([&] { return !app.messagePopup().showPopup(); }, 10000);
            seen.modelsAfterFailure = designModels(app).size();
        }

        // Settings packs: one imported, one refused with its reason.
        for (const QString& file : {pack, notAPack}) {
            // Both files produce a message, so one more than before marks the end of each import,
            // whether it was accepted or refused.
            const std::size_t before = seen.shown.size();
            Dragger drag(view, {file});
            drag.enter(first);
            drag.drop(first);
            test::waitFor([&] { return seen.shown.size() > before && !app.messagePopup().showPopup(); }, 20000);
        }

        // A project: saved first, so that opening it asks nothing.
        {
            app.saveAsProject(project.toStdString());
            bool loaded = false;
            // The connection's context is declared after the flag and destroyed before it, so no
            // later projectLoaded signal can write to a flag that has gone. A failed load leaves
            // the flag false.
            QObject loading;
            QObject::connect(&app, &TarnApplication::projectLoaded, &loading,
                             [&loaded](bool result, bool) { loaded = result; });
            Dragger drag(view, {project});
            drag.enter(first);
            drag.drop(first);
            test::waitFor([&] { return loaded; }, 30000);
            seen.projectOpened = loaded;
        }

        // A G-code file shows on the G-code page, where models are refused.
        {
            Dragger drag(view, {gcode});
            drag.enter(first);
            drag.drop(first);
            test::waitFor([&] { return app.activePage() == 2; }, 30000);
            seen.pageAfterGCode = app.activePage();
            // A second drag while the G-code page is up; only its enter matters, and the leave
            // ends it without a drop.
            Dragger model(view, {low});
            seen.modelOnGCodePage = model.enter(first);
            model.leave();
        }
    });
    EXPECT_TRUE(seen.firstEnter);
    EXPECT_LT(seen.followFirst, 1.0f) << "the previews follow the pointer";
    EXPECT_LT(seen.followSecond, 1.0f);
    EXPECT_EQ(seen.previews, 2u);
    ASSERT_EQ(seen.previewFootprints.size(), 2u);
    const AABBox3T<float>& a = seen.previewFootprints[0];
    const AABBox3T<float>& b = seen.previewFootprints[1];
    // Two footprints overlap only when their ranges cross in both x and z. With x from 0 to 10 and
    // from 12 to 22, 12 < 10 is false, so they are apart; edges that just touch also count as
    // apart.
    EXPECT_FALSE(a.min.x < b.max.x && b.min.x < a.max.x && a.min.z < b.max.z && b.min.z < a.max.z)
        << "the previews lie on one another";
    EXPECT_TRUE(seen.hiddenAfterLeave) << "no preview once the drag left";
    EXPECT_TRUE(seen.reentered);
    EXPECT_EQ(seen.previewsAgain, 2u) << "the same previews again";
    EXPECT_EQ(seen.droppedRecords, 2) << "each file imported once";
    // The first file's model where the drop was, the second's beside it, each on floor of its own
    // (their files place them one above the other).
    ASSERT_EQ(seen.dropDistances.size(), 2u);
    EXPECT_LT(seen.dropDistances["low"], 1.0f) << "the first model lies where the drop was";
    // The boxes are 10 wide, so side by side their centres are little more than 10 apart; 30
    // leaves room for the gap but not for a place across the bed.
    EXPECT_LT(seen.dropDistances["high"], 30.0f) << "the second model lies far from the first";
    const AABBox3T<float>& lowBox = seen.footprints["low"];
    const AABBox3T<float>& highBox = seen.footprints["high"];
    EXPECT_FALSE(lowBox.min.x < highBox.max.x && highBox.min.x < lowBox.max.x && lowBox.min.z < highBox.max.z
                 && highBox.min.z < lowBox.max.z)
        << "the models dropped together lie on one another";
    EXPECT_EQ(seen.shownModels, 2u) << "the window does not show both models";
    // Both files belong to one drop, so a single undo has to take both models back.
    EXPECT_EQ(seen.undoSteps, 1u);
    EXPECT_EQ(seen.undoName, QStringLiteral("Imported model"));
    EXPECT_EQ(seen.strayObjects, 0) << "a cancelled drag leaves nothing";
    EXPECT_EQ(seen.modelsAfterCancel, 2u);
    EXPECT_EQ(seen.modelsAfterFailure, 3u) << "the good file beside the broken one";
    std::vector<QString> titles;
    for (const Shown& shown : seen.shown)
        titles.push_back(shown.title);
    const auto errors = std::count_if(seen.shown.begin(), seen.shown.end(), [](const Shown& shown) {
        return shown.title == QStringLiteral("Import Error") && shown.message.contains(QStringLiteral("broken.stl"));
    });
    EXPECT_EQ(errors, 1) << "one message for the broken file";
    const auto imported = std::count_if(seen.shown.begin(), seen.shown.end(), [](const Shown& shown) {
        return shown.title == QStringLiteral("Import results")
            && shown.message.startsWith(QStringLiteral("1 profile(s) imported successfully"));
    });
    EXPECT_EQ(imported, 1) << "the pack is imported";
    // Leaves out messages naming broken.stl, so this count and the one for the broken file never
    // share a message.
    const auto refused = std::count_if(seen.shown.begin(), seen.shown.end(), [](const Shown& shown) {
        return shown.title == QStringLiteral("Import Error") && !shown.message.isEmpty()
            && !shown.message.contains(QStringLiteral("broken.stl"));
    });
    EXPECT_EQ(refused, 1) << "the refused pack says why";
    EXPECT_TRUE(seen.projectOpened);
    EXPECT_EQ(seen.pageAfterGCode, 2);
    EXPECT_FALSE(seen.modelOnGCodePage);
}

// Two boxes sliced (the slice ends the tray's packing), then the same two files dropped onto the
// spot of the first box on the Prepare page: the dropped boxes land beside the boxes there, the
// first on the free room nearest to where it was let go, and the tray prints the four apart.
TEST_F(ProgramDropWindow, FilesDroppedOntoTheModelsOfASlicedTrayLandBesideThem)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString box = folder.filePath(QStringLiteral("box.stl"));
    const QString box2 = folder.filePath(QStringLiteral("box2.stl"));
    test::writeBoxStl(box.toStdString(), 0, 0, 0, 20, 20, 10);
    test::writeBoxStl(box2.toStdString(), 0, 0, 0, 20, 20, 10);
    std::vector<Shown> shown;
    // Starts as a fault, and the distance below at -1: an ASSERT inside the lambda only leaves the
    // lambda, and these values then make the final checks fail too.
    std::string faults = "not dropped";
    float away = -1.0f;
    runSteps([&](TarnApplication& app) {
        ApplicationView& view = *app.view();
        windowtest::onEveryPopup(app, [&app, &shown] {
            const MessagePopupParams& params = app.messagePopup().params();
            shown.push_back(Shown{params.title(), params.message()});
            windowtest::clickItem(*app.view(), QStringLiteral("messagePopupButton0"));
        });
        int records = 0;
        QObject::connect(&app, &TarnApplication::modelImported, &testScope(), [&records] { ++records; });
        resizeWindow(1100, 760);
        ASSERT_TRUE(importFilesApart({box, box2}));
        ASSERT_TRUE(windowtest::sliceFromPreparePage(app, view));
        ASSERT_TRUE(showPage(PageType::Prepare));
        closeToolPanel();
        PrepareProject& prepare = app.services().prepareProject();
        PrinterObject& tray = *prepare.defaultPrinter();
        // The case needs a tray that no longer arranges its models by itself, so this is settled
        // before anything is dropped.
        ASSERT_FALSE(tray.autoPacking()) << "the slice left the tray packing";
        // Kept to tell the old boxes from the dropped ones later, by comparing pointers.
        const std::vector<ProjectObject*> before = test::windowtest::printedModelsOn(tray);
        ASSERT_EQ(before.size(), 2u);
        const glm::vec3 spot = before.front()->absoluteBoundingBox(3).center();
        CameraHandler& camera = app.sceneHandler().cameraHandler();
        const QPoint at = test::windowPointOf(view, camera, spot);
        // The box's centre lies above the bed, so a slanted ray through it meets the bed further
        // on: from height 5, falling 1 for each 1 across, it lands 5 beyond. Distances are
        // measured from this point, where the phantom goes, and not from the centre.
        const glm::vec3 hit = bedPoint(camera, view, at);
        // Messages from the import and the slice do not count; from here on none may appear.
        shown.clear();
        // The two land as models of their own, without the question whether to group them.
        GeneralSettings& general = app.services().settings()->generalSettings;
        const bool ask = general.askMultiModelImportGroup();
        const bool group = general.enableAutoMultiOpenGrouping();
        general.setAskMultiModelImportGroup(false);
        general.setEnableAutoMultiOpenGrouping(false);
        // Puts both settings back when the lambda ends, also when an ASSERT leaves it early, so
        // the changed grouping does not outlast the drop.
        struct KeptGrouping {
            GeneralSettings& general;
            bool ask, group;
            ~KeptGrouping()
            {
                general.setAskMultiModelImportGroup(ask);
                general.setEnableAutoMultiOpenGrouping(group);
            }
        } kept{general, ask, group};

        Dragger drag(view, {box, box2});
        ASSERT_TRUE(drag.enter(at));
        test::waitFor([&] { return records == 2; }, 60000);
        drag.move(at);
        test::waitFor([&] { return flatDistance(app.dropHandler().phantom()->transform().translation(), hit) < 1.0f; },
                      10000);
        drag.drop(at);
        // The two boxes sliced before and the two dropped now.
        test::waitFor([&] { return test::windowtest::printedModelsOn(tray).size() == 4; }, 20000);
        // Positions are read only once the program is idle and the window has settled, as work
        // after the drop could still change what is measured.
        windowtest::waitUntilIdle(app);
        windowtest::settleWindow(view);
        test::saveScreenshot(view.grabWindow(), "hover-drop/dropped-on-a-sliced-tray.png");
        faults = test::windowtest::printFaults(prepare);
        for (ProjectObject* model : test::windowtest::printedModelsOn(tray))
            if (std::find(before.begin(), before.end(), model) == before.end()) {
                const float distance = flatDistance(model->absoluteBoundingBox(3).center(), hit);
                // Keeps the smallest distance among the new boxes, a negative value meaning none
                // so far: 45 and then 28 gives 28. The other box may lie further off, since only
                // one can have the nearest room.
                away = away < 0.0f ? distance : std::min(away, distance);
            }
    });
    EXPECT_EQ(faults, "");
    EXPECT_TRUE(shown.empty()) << "a message: " << (shown.empty() ? "" : shown.front().message.toStdString());
    // The nearest free room is beside the box it was let go on, a box and the gap away, not across
    // the bed.
    EXPECT_GT(away, 20.0f) << "a dropped box lies on the box it was let go on";
    // Two boxes 20 wide with a gap of, say, 5 have their centres 25 apart, which falls between the
    // two limits.
    EXPECT_LT(away, 50.0f) << "the dropped boxes lie far from where they were let go";
}

} // namespace
} // namespace tarn::app
