/*
 * Drives the program window through one long session on two copies of a model and checks what
 * hovering, clicks, shortcuts, undo, framing, popups and the key input dialog leave behind. The
 * steps run in order inside runSteps and share one application, so each starts from the page,
 * selection, camera and focus that the step before left. They write their findings into a plain
 * record, and the expectations compare it once the steps have ended. Small helpers take the
 * measurements, and two scope-bound helpers count fired actions and give back changed shortcuts.
 * Waits are not checked themselves: one that runs out shows as a wrong recorded value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QQuickItem>
#include <QTest>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "app/AppTestSupport.h"
#include "app/BedFramingSupport.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "app/ProgramWindowFixture.h"
#include "app/PropertyItemPanel.h"
#include "app/SceneWindowSupport.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "app/WindowTestSupport.h"
#include "render/support/GLTestContext.h"
#include "render/view/GraphicsLayer.h"
#include "tarnAppCore/handlers/CameraHandler.h"
#include "tarnAppCore/handlers/KeyboardHandler.h"
#include "tarnAppCore/handlers/SceneHandler.h"
#include "tarnAppCore/handlers/SelectionHandler.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectFileContainer.h"
#include "tarnAppCore/project/UndoEngine.h"
#include "tarnAppCore/propertyItems/EditableTextPropertyItem.h"
#include "tarnAppCore/propertyItems/KeyInputPropertyItem.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settings/KeyboardSettings.h"
#include "tarnAppCore/tasks/MessagePopupModel.h"

namespace tarn::app::navigation {
namespace {
using T = TarnActionType;
using test::meshObjects;
using test::windowtest::waitFrames;
using test::windowtest::waitUntil;

// Gives the project document as text, so that two states of the project can be compared whole with
// a plain string comparison.
std::string projectDocument(ApplicationServices& services)
{
    return ZipSerializer::collect(services.projectHandler(), services.sequenceIdHandler(), {}, nullptr, nullptr)
        .document.dump();
}

// A point on the hull: the middle of the box at a fifth of its height (its centre may look
// through the cabin).
glm::vec3 hullPoint(ProjectObject* object)
{
    // The box is in absolute coordinates, so the point can go straight to windowPoint. A box from
    // y = 0 to y = 50 gives a point at y = 10 instead of the middle's 25, while x and z stay at
    // the middle.
    const AABBox3T<float> box = object->absoluteBoundingBox(0);
    glm::vec3 point = (box.min + box.max) * 0.5f;
    point.y = box.min.y + 0.2f * (box.max.y - box.min.y);
    return point;
}

// How many window pixels the sphere's diameter spans across the view, and the view's smaller side.
// The sphere's vertical diameter as the view shows it, and the shorter side of the part of the
// view that the bars and panels leave free, less the framing's margin.
std::pair<double, double> sphereSpan(ApplicationView& view, CameraHandler& camera, const BSphere3T<float>& sphere)
{
    // The camera's own up direction, turned into world space, so that the diameter measured stands
    // upright in the picture however the camera is tilted. With the world's up a view from above
    // would see the diameter shortened.
    const glm::vec3 up = camera.camera().rotation() * glm::vec3(0.0f, 1.0f, 0.0f);
    const auto rect = camera.mainViewport().rect().vector();
    // Both ends are projected with the same viewport rectangle, and the return below drops their
    // depth to get a distance in the window's plane.
    const glm::vec3 top = camera.camera().project(sphere.center + up * sphere.radius, rect);
    const glm::vec3 bottom = camera.camera().project(sphere.center - up * sphere.radius, rect);
    const QRect free = test::freeViewArea(view);
    return {glm::length(glm::vec2(top) - glm::vec2(bottom)),
            std::min(free.width(), free.height()) / _3d::CameraControl<float>::frameMargin};
}

// Counts the firings of every action.
struct ActionCounts {
    // The signal keeps the bare address of a counter, so a counter must not move while it is
    // connected. That is why the vector holds unique_ptr: when it grows, the pointers move and the
    // counters stay. Each counter points at the counts map of its owner, so the owner must stay in
    // place too.
    struct Counter {
        std::map<T, int>* counts;
        T type;
        void fire() { ++(*counts)[type]; }
    };
    std::map<T, int> counts;
    std::vector<std::unique_ptr<Counter>> counters;
    KeyboardHandler* handler = nullptr;
    // To be called once for each object. A second call would connect a second set of counters and
    // count each firing twice, and with another keyboard the destructor would disconnect from the
    // last one only.
    void watch(KeyboardHandler& keyboard)
    {
        handler = &keyboard;
        // Covers the action types 1 to 30; a type outside this range would fire without being
        // counted.
        for (int type = 1; type < 31; ++type) {
            counters.push_back(std::make_unique<Counter>(Counter{&counts, T(type)}));
            keyboard.getSignal(T(type)).connect<&Counter::fire>(counters.back().get());
        }
    }
    // Disconnects before the counters are freed, since a later firing would otherwise call into
    // freed memory. Without a watch, or when the application is already gone, the handler is not
    // touched.
    ~ActionCounts()
    {
        if (handler == nullptr || TarnApplication::pInstance() == nullptr)
            return;
        for (auto& counter : counters)
            handler->getSignal(counter->type).disconnect<&Counter::fire>(counter.get());
    }
    // The sum over all watched actions, which shows a key that fires a second action beside the
    // expected one.
    int total() const
    {
        int sum = 0;
        for (const auto& entry : counts)
            sum += entry.second;
        return sum;
    }
};

// One key press and the single action it has to fire.
struct Press {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    T fires;
};

// The shortcuts as they are when it is made, given back to the keyboard and the settings when it
// goes: the test moves a key to another action.
class KeptShortcuts {
public:
    // Takes two copies, because the shortcuts live in two places: the stored settings and the
    // actions the keyboard handler works with. Pressing OK in the key input dialog changes both.
    explicit KeptShortcuts(TarnApplication& app) : mApp(app), mStored(app.settings().keyboardSettings)
    {
        mBound.settings = app.keyboardHandler().actions();
    }
    ~KeptShortcuts()
    {
        // Both places are put back; with only one restored, the keys in use and the stored ones
        // would differ for whatever runs next in this application. The application must still
        // exist here, as it is held by reference.
        mApp.settings().keyboardSettings = mStored;
        mApp.keyboardHandler().setSettings(mBound);
    }
    // Not copyable, so that the shortcuts are given back once, by the object that took them.
    KeptShortcuts(const KeptShortcuts&) = delete;
    KeptShortcuts& operator=(const KeptShortcuts&) = delete;

private:
    TarnApplication& mApp;
    KeyboardSettings mStored;
    KeyboardSettings mBound;
};

// What the steps saw, compared after they have ended. Several start values are ones the checks
// refuse, so that a step that was not reached does not pass: flagsAfterPopup starts at 1 where 0
// is expected, firedWhileTyping at -1 and moveToolKeysAfterOk at 99.
struct Observed {
    bool tintedOnHover = false;
    bool tintIsShifted = false;
    bool hoverStoredColourKept = false;
    bool documentWithoutTint = false;
    std::vector<std::vector<bool>> selections;
    std::vector<std::vector<bool>> projectSelections;
    std::vector<std::string> shortcutProblems;
    std::vector<std::size_t> objectCounts;
    std::size_t undoStepsOfDelete = 0;
    float homePivotDistance = -1.0f;
    std::pair<double, double> homeSpan;
    float fitPivotDistance = -1.0f;
    std::pair<double, double> fitSpan;
    int firedWhileTyping = -1;
    std::size_t objectsAfterTyping = 0;
    bool shiftHeldBeforePopup = false;
    std::uint32_t flagsAfterPopup = 1;
    std::vector<bool> selectionAfterPopupClick;
    QString capturedText;
    QString shownCapturedText;
    bool capturedValid = false;
    bool controlAltRefused = false;
    QString conflictText;
    QString shownConflictText;
    T holderAfterOk = T::Not_set;
    std::size_t moveToolKeysAfterOk = 99;
    QString fitItemValue;
    QString moveItemValue;
    bool storedMoved = false;
    bool done = false;
};

// The selected flags in the order of the given objects, so that {true, false} means the first is
// selected and the second is not.
std::vector<bool> selectedStates(const std::vector<ProjectObject*>& objects)
{
    std::vector<bool> states;
    for (ProjectObject* object : objects)
        states.push_back(object->selected());
    return states;
}

// The program window with two Benchy copies: hover tint, click selection, every factory shortcut
// once per press, Delete with undo and redo, Home and F framing, no shortcut while a text field
// has the focus, no Shift held after a popup, and the key input item's capture dialog.
class ProgramNavigation : public test::ProgramWindowTest {};

// The steps fill the record in one lambda and the expectations follow it. The order of the steps
// matters: later ones reuse the window points, the copies and the selection of earlier ones.
TEST_F(ProgramNavigation, SelectsFramesAndRunsTheShortcutsOnTwoBenchies)
{
    const QString benchy = QStringLiteral(TARN_SHARED_MODELS_DIR "/3DBenchy.3mf");
    Observed seen;
    runSteps([&](TarnApplication& app) {
        ApplicationView& view = *app.view();
        // Kept under its own name, because further down a local rectangle called scene hides the
        // fixture's scene().
        test::SceneWindow* window = &scene();
        // The key input item below moves a key: the shortcuts come back at the end.
        KeptShortcuts shortcuts(app);
        // Answers message popups with -1, so that a popup raised by a shortcut or by the Shift
        // step below does not leave the steps waiting for a person.
        windowtest::onEveryPopup(app, [&app] { app.messagePopup().setReturnCode(-1); });
        ApplicationServices& services = app.services();
        KeyboardHandler& keyboard = app.keyboardHandler();
        CameraHandler& camera = window->camera;
        // The framing checks further down read the camera straight after the key press, without
        // waiting for a movement to end.
        camera.applyCameraControlMode(_3d::CameraControlMode::Direct);
        resizeWindow(1280, 800);
        // As the command line brings them in: on the prepare page, where the program starts, whose
        // tool the import then switches on; the design page below shows no tool.
        showPage(PageType::Prepare);
        importFiles({benchy, benchy});
        // The design project holds the objects and the prepare project holds references to them.
        // Both are waited for, since the steps use both.
        test::waitFor([&] { return meshObjects(services.designProject(), ProjectObjectType::Object).size() == 2; },
                      90000);
        test::waitFor([&] { return meshObjects(services.prepareProject(), ProjectObjectType::Reference).size() == 2; },
                      30000);

        // The design page, the copies side by side, framed.
        QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, test::centreOf(view, "pageTab0"));
        test::waitFor([&] { return app.activePage() == 0; }, 5000);
        const std::vector<ProjectObject*> copies = meshObjects(services.designProject(), ProjectObjectType::Object);
        // Puts the copies 90 units apart along x, at -45 and 45, and keeps the height the import
        // gave them. Apart, each can be hovered and clicked without the other in the way.
        for (int i = 0; i < 2; ++i) {
            _3d::Transform<float> placed = copies[i]->transform();
            placed.setTranslation(glm::vec3(i == 0 ? -45.0f : 45.0f, placed.translation().y, 0.0f));
            copies[i]->setTransform(placed);
        }
        // Nothing may be selected before the first click, as the expected states of the clicks
        // start from an empty selection.
        app.onDeselectAll();
        camera.reset();
        app.onFitSelectionToScreen();
        app.setActiveFocus();
        waitFrames(*window);
        // Notes the selection twice, from the objects' own flags and from the project's set, so
        // that the two can be compared with the same expectation and cannot drift apart unseen.
        const auto record = [&] {
            seen.selections.push_back(selectedStates(copies));
            std::vector<bool> inProject;
            const ProjectObjectSet selection = services.designProject().selection(ProjectObjectType::Object);
            for (ProjectObject* copy : copies)
                inProject.push_back(selection.contains(copy));
            seen.projectSelections.push_back(inProject);
        };

        // Hovering the first copy tints it.
        const QPoint first = windowPoint(hullPoint(copies[0]));
        // These are window pixels for the camera as it stands now. Later clicks use them again
        // without working them out anew, so a step that leaves the camera elsewhere can make them
        // miss the copies.
        const QPoint second = windowPoint(hullPoint(copies[1]));
        // Taken before the pointer reaches the copy, to compare with the document while the copy
        // is tinted.
        const std::string untinted = projectDocument(services);
        // The pointer comes in two moves with a frame after each, first 5 pixels below the point,
        // so that it arrives on the copy by moving over it.
        QTest::mouseMove(&view, first + QPoint(0, 5));
        waitFrames(*window, 1);
        QTest::mouseMove(&view, first);
        waitFrames(*window, 1);
        seen.tintedOnHover = test::waitFor([&] { return app.selectionHandler().hoveredObject() == copies[0]; }, 10000);
        // The first half guards the second: without a hover colour there is nothing to
        // dereference, and the result is false.
        seen.tintIsShifted = copies[0]->hoverColor() &&
                             *copies[0]->hoverColor() == SelectionHandler::highlightColor(copies[0]->colors().currentColor);
        // The hover colour must sit beside the stored colour and not replace it. With no hover
        // colour the comparison is made with -1 in each channel and says nothing, a case the line
        // above already reports.
        seen.hoverStoredColourKept = copies[0]->colors().currentColor != copies[0]->hoverColor().value_or(glm::vec4(-1.0f));
        seen.documentWithoutTint = projectDocument(services) == untinted;
        test::saveScreenshot(window->grab(), "navigation/hover.png");

        // A click selects, Ctrl+click adds, Ctrl+click again takes off, empty space deselects.
        const auto clickAt = [&](QPoint at, bool control, const std::vector<bool>& expected) {
            // Control goes down as a key and is also given as the click's modifier, so that the
            // held keys and the mouse event agree. It is released only after the wait, so the
            // selection changes while it is held.
            if (control)
                QTest::keyPress(&view, Qt::Key_Control);
            QTest::mouseClick(&view, Qt::LeftButton, control ? Qt::ControlModifier : Qt::NoModifier, at);
            // The wait ends early when the expected state is reached. If it is not, the state
            // found is recorded all the same and fails the comparison at the end.
            test::waitFor([&] { return selectedStates(copies) == expected; }, 10000);
            if (control)
                QTest::keyRelease(&view, Qt::Key_Control, Qt::ControlModifier);
            record();
        };
        clickAt(first, false, {true, false});
        clickAt(second, true, {true, true});
        test::saveScreenshot(window->grab(), "navigation/selection-two.png");
        // A second Ctrl+click on the same copy takes it off and must leave the first one selected.
        clickAt(second, true, {true, false});
        // From here on the name scene means this rectangle. The click goes 60 pixels in from its
        // lower left corner, away from the copies in the middle.
        const QRect scene = test::sceneRegion(view);
        clickAt(QPoint(scene.left() + 60, scene.bottom() - 60), false, {false, false});

        // Every factory shortcut fires its action once per press.
        services.undoEngine().clear();
        app.setActiveFocus();
        {
            // Lives in a block of its own, so that its counters are disconnected before the steps
            // that follow.
            ActionCounts counts;
            counts.watch(keyboard);
            // The keys act on the running program, so each press meets what the ones before it
            // left: a tool key is followed by Escape or Return, and an undo by a redo. The last
            // page key is 1, which is why the design page is waited for after the list. A new
            // entry must keep to this.
            const std::vector<Press> presses = {
                {Qt::Key_A, Qt::ControlModifier, T::SelectAll},
                {Qt::Key_D, Qt::ControlModifier, T::DeselectAll},
                {Qt::Key_C, Qt::ControlModifier, T::Copy},
                {Qt::Key_V, Qt::ControlModifier, T::Paste},
                {Qt::Key_X, Qt::ControlModifier, T::Cut},
                {Qt::Key_Delete, Qt::NoModifier, T::Delete},
                {Qt::Key_Delete, Qt::KeypadModifier, T::Delete},
                {Qt::Key_Z, Qt::ControlModifier, T::Undo},
                {Qt::Key_Y, Qt::ControlModifier, T::Redo},
                {Qt::Key_Z, Qt::ShiftModifier | Qt::ControlModifier, T::Redo},
                {Qt::Key_F, Qt::NoModifier, T::FitSelectionToScreen},
                {Qt::Key_Home, Qt::NoModifier, T::HomeTo},
                {Qt::Key_Home, Qt::KeypadModifier, T::HomeTo},
                {Qt::Key_Tab, Qt::NoModifier, T::SetFocusToActiveTool},
                {Qt::Key_W, Qt::NoModifier, T::SelectMoveTool},
                {Qt::Key_Escape, Qt::NoModifier, T::Escape},
                {Qt::Key_E, Qt::NoModifier, T::SelectRotateTool},
                {Qt::Key_Return, Qt::NoModifier, T::ApplyActiveTool},
                {Qt::Key_R, Qt::NoModifier, T::SelectScaleTool},
                {Qt::Key_Enter, Qt::KeypadModifier, T::ApplyActiveTool},
                {Qt::Key_T, Qt::NoModifier, T::SelectTransformationTool},
                {Qt::Key_Escape, Qt::NoModifier, T::Escape},
                {Qt::Key_2, Qt::NoModifier, T::SelectPreparePage},
                {Qt::Key_3, Qt::KeypadModifier, T::SelectGCodePage},
                {Qt::Key_1, Qt::KeypadModifier, T::SelectDesignPage},
                {Qt::Key_3, Qt::NoModifier, T::SelectGCodePage},
                {Qt::Key_2, Qt::KeypadModifier, T::SelectPreparePage},
                {Qt::Key_1, Qt::NoModifier, T::SelectDesignPage},
                {Qt::Key_N, Qt::ControlModifier, T::NewProject},
                {Qt::Key_O, Qt::ControlModifier, T::OpenProject},
                {Qt::Key_S, Qt::ControlModifier, T::SaveProject},
                {Qt::Key_S, Qt::ControlModifier | Qt::AltModifier, T::SaveProjectAs},
                {Qt::Key_I, Qt::AltModifier, T::ImportModel},
                {Qt::Key_E, Qt::AltModifier, T::ExportModel},
            };
            for (const Press& press : presses) {
                // Empties the map only; the counters stay connected and go on writing into it.
                counts.counts.clear();
                // Each command gives the keyboard back to the view, as the program does after a
                // page change or a tool.
                app.setActiveFocus();
                QTest::keyClick(&view, press.key, press.modifiers);
                QCoreApplication::processEvents();
                // Both conditions are needed. A key firing the right action and another one gives
                // a total of 2, and a key firing one wrong action gives a total of 1 but a count
                // of 0 for the expected one.
                if (counts.total() != 1 || counts.counts[press.fires] != 1)
                    seen.shortcutProblems.push_back(TarnActionTypeToString(press.fires) + " fired " +
                                                    std::to_string(counts.total()) + " actions");
            }
        }
        test::waitFor([&] { return app.activePage() == 0; }, 5000);

        // Delete removes the selection as one undo step; Ctrl+Z and Ctrl+Y undo and redo it.
        app.setActiveFocus();
        // Emptied before the click, so that the stack afterwards holds just what the click and
        // Delete added. The expected size of 1 therefore also shows that selecting adds no step.
        services.undoEngine().clear();
        clickAt(first, false, {true, false});
        seen.objectCounts.push_back(meshObjects(services.designProject(), ProjectObjectType::Object).size());
        QTest::keyClick(&view, Qt::Key_Delete);
        test::waitFor([&] { return meshObjects(services.designProject(), ProjectObjectType::Object).size() == 1; }, 5000);
        // Lets queued work run before the objects and the undo steps are counted.
        QCoreApplication::processEvents();
        seen.objectCounts.push_back(meshObjects(services.designProject(), ProjectObjectType::Object).size());
        seen.undoStepsOfDelete = services.undoEngine().undoStack().size();
        QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier);
        test::waitFor([&] { return meshObjects(services.designProject(), ProjectObjectType::Object).size() == 2; }, 5000);
        seen.objectCounts.push_back(meshObjects(services.designProject(), ProjectObjectType::Object).size());
        QTest::keyClick(&view, Qt::Key_Y, Qt::ControlModifier);
        test::waitFor([&] { return meshObjects(services.designProject(), ProjectObjectType::Object).size() == 1; }, 5000);
        seen.objectCounts.push_back(meshObjects(services.designProject(), ProjectObjectType::Object).size());
        // Not recorded: this undo brings the second copy back, because the steps below need both
        // copies and both references.
        QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier);
        test::waitFor([&] { return meshObjects(services.designProject(), ProjectObjectType::Object).size() == 2; }, 5000);

        // Home frames the tray on the prepare page; F frames the selection.
        QTest::keyClick(&view, Qt::Key_2);
        test::waitFor([&] { return app.activePage() == 1; }, 5000);
        app.onDeselectAll();
        app.setActiveFocus();
        camera.reset();
        QTest::keyClick(&view, Qt::Key_Home);
        {
            // The type is compared again, so that only objects that are printers themselves enter
            // the sphere.
            ProjectObjectSet trays;
            for (ProjectObject* tray : services.prepareProject().objectsOfType(ProjectObjectType::Printer, false))
                if (tray->objectType() == ProjectObjectType::Printer)
                    trays.insert(tray);
            const BSphere3T<float> sphere = ProjectBase::objectsBoundingSphere(trays);
            // The pivot the camera zooms about must lie at the sphere's centre, within 1 unit, and
            // the span then tells whether the distance fits as well.
            seen.homePivotDistance = glm::length(camera.camera().zoomPivot() - sphere.center);
            seen.homeSpan = sphereSpan(view, camera, sphere);
        }
        test::saveScreenshot(window->grab(), "navigation/home.png");
        const std::vector<ProjectObject*> onTray = meshObjects(services.prepareProject(), ProjectObjectType::Reference);
        // One of the two references is selected, so F has to frame this one and not the whole
        // tray.
        services.prepareProject().setSelectedObject(onTray.front());
        QTest::keyClick(&view, Qt::Key_F);
        {
            const BSphere3T<float> sphere = services.prepareProject().selectionBoundingSphere();
            seen.fitPivotDistance = glm::length(camera.camera().zoomPivot() - sphere.center);
            seen.fitSpan = sphereSpan(view, camera, sphere);
        }
        test::saveScreenshot(window->grab(), "navigation/fit-selection.png");

        // A text field with the focus keeps every key.
        {
            // Declared before the panel and so destroyed after it; the row's item outlives the
            // panel that shows it.
            EditableTextPropertyItem text;
            text.setName(QStringLiteral("note"));
            text.setViewName(QStringLiteral("Note"));
            test::PropertyItemPanel panel(view);
            panel.addRow(text);
            // The row is laid out for the next frames; the click gives its field the keyboard.
            waitFrames(*window);
            QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, panel.pointIn(QStringLiteral("editBox_note")));
            // Watches only after the click that gives the field the focus, so that just the typed
            // keys can count.
            ActionCounts counts;
            counts.watch(keyboard);
            // Each of these keys is a shortcut in the list above. One of the references is still
            // selected, so a Delete that got past the field would show in the object count too.
            QTest::keyClick(&view, Qt::Key_F);
            QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(&view, Qt::Key_Delete);
            QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier);
            QTest::keyClick(&view, Qt::Key_1);
            QCoreApplication::processEvents();
            seen.firedWhileTyping = counts.total();
            seen.objectsAfterTyping = meshObjects(services.prepareProject(), ProjectObjectType::Reference).size();
        }

        // Shift held while a message popup opens and closes: no action sees it held afterwards.
        QTest::keyClick(&view, Qt::Key_1);
        app.setActiveFocus();
        QTest::keyClick(&view, Qt::Key_1);
        test::waitFor([&] { return app.activePage() == 0; }, 5000);
        app.onDeselectAll();
        app.setActiveFocus();
        // Pressed without a release, which is sent only after the last click of this step. The
        // popup opens and closes in between.
        QTest::keyPress(&view, Qt::Key_Shift);
        seen.shiftHeldBeforePopup = keyboard.isHeld(Qt::ShiftModifier);
        app.showGeneralMessagePopup(QStringLiteral("NOTICE"), QStringLiteral("A popup over a held Shift"),
                                    {QStringLiteral("OK")});
        app.setActiveFocus();
        seen.flagsAfterPopup = keyboard.keyModFlags();
        // The click itself carries no modifier, so only a Shift still remembered as held could
        // make it add to the selection.
        QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, second);
        // The page's view frames both again, so the click may meet either copy: it selects one.
        test::waitFor([&] { return copies[0]->selected() != copies[1]->selected(); }, 10000);
        // If Shift still counted as held, this click could leave both copies selected, {true,
        // true}, instead of the first alone.
        clickAt(first, false, {true, false});
        seen.selectionAfterPopupClick = selectedStates(copies);
        QTest::keyRelease(&view, Qt::Key_Shift, Qt::ShiftModifier);

        // The key input item in a panel: capture, refusal, conflict, and OK moving the key.
        {
            // Both items work on the same keyboard and settings, so that a key taken by the first
            // must disappear from the second.
            KeyInputPropertyItem fit;
            fit.init(keyboard, &app.settings().keyboardSettings, T::FitSelectionToScreen);
            KeyInputPropertyItem move;
            move.init(keyboard, &app.settings().keyboardSettings, T::SelectMoveTool);
            test::PropertyItemPanel panel(view);
            panel.addRow(fit);
            panel.addRow(move);
            waitFrames(*window);
            // The parts of the dialog are found by this name with an ending, such as .capture,
            // .keyText, .errorText and .ok.
            const QString dialog = QStringLiteral("keyInputDialog_Fit selection to screen");
            const auto openDialog = [&] {
                QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier,
                                  panel.pointIn(QStringLiteral("keyInput_Fit selection to screen.field")));
                // The dialog is a popup: its capture item shows with it.
                waitUntil([&] { return windowtest::itemVisible(view, dialog + QStringLiteral(".capture")); }, 5000);
                waitFrames(*window);
            };
            // An item that is not found gives an empty text, which fails against the texts
            // expected below instead of crashing the steps.
            const auto shown = [&](const QString& name) {
                QQuickItem* item = view.findQmlItem(dialog + name, nullptr);
                return item != nullptr ? item->property("text").toString() : QString();
            };
            openDialog();
            // The dialog takes the keys as they come.
            QTest::keyClick(&view, Qt::Key_G, Qt::ShiftModifier);
            seen.capturedText = fit.formattedKeyText();
            seen.shownCapturedText = shown(QStringLiteral(".keyText"));
            seen.capturedValid = fit.isKeyValid();
            QTest::keyClick(&view, Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
            // A refused key is told from a conflict by its error text: Ctrl+Alt+K is not valid and
            // brings no text, while W below brings the text naming the action that holds it.
            seen.controlAltRefused = !fit.isKeyValid() && fit.errorText().isEmpty();
            // W belongs to the move tool until OK is pressed. It is also the last key captured, so
            // it is the one OK binds.
            QTest::keyClick(&view, Qt::Key_W);
            waitFrames(*window);
            seen.conflictText = fit.errorText();
            seen.shownConflictText = shown(QStringLiteral(".errorText"));
            test::saveScreenshot(view.grabWindow(), "navigation/key-input-conflict.png");
            QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, test::centreOf(view, (dialog + ".ok").toUtf8().constData()));
            waitUntil([&] { return !windowtest::itemVisible(view, dialog + QStringLiteral(".capture")); }, 5000);
            // Asks the keyboard who holds W without modifiers. When nobody does, Not_set is
            // recorded and the check fails.
            const TarnAction* holder = keyboard.action(TarnKeyboardKey::create(Qt::Key_W, 0));
            seen.holderAfterOk = holder != nullptr ? holder->type : T::Not_set;
            seen.moveToolKeysAfterOk = keyboard.action(T::SelectMoveTool)->keys.size();
            seen.fitItemValue = fit.value().toString();
            seen.moveItemValue = move.value().toString();
            // The stored settings must have changed as well as the keyboard. Two keys are expected
            // for the fit action, F from before and the new W; if the action is not found,
            // storedMoved stays false.
            for (const TarnAction& stored : app.settings().keyboardSettings.settings)
                if (stored.type == T::FitSelectionToScreen)
                    seen.storedMoved = stored.keys.size() == 2;
        }
        // Set as the very last step, so a run that ended early is caught by the first assertion.
        seen.done = true;
    });

    ASSERT_TRUE(seen.done);
    EXPECT_TRUE(seen.tintedOnHover);
    EXPECT_TRUE(seen.tintIsShifted);
    EXPECT_TRUE(seen.hoverStoredColourKept);
    EXPECT_TRUE(seen.documentWithoutTint) << "the project document never holds a hover colour";
    const std::vector<std::vector<bool>> expected = {{true, false}, {true, true}, {true, false}, {false, false}};
    // The record holds six entries when all steps have run, as the Delete and popup steps click
    // through the same helper. Only the first four belong to the click sequence compared here.
    ASSERT_GE(seen.selections.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(seen.selections[i], expected[i]) << "click " << i;
        EXPECT_EQ(seen.projectSelections[i], expected[i]) << "the project's selection after click " << i;
    }
    EXPECT_TRUE(seen.shortcutProblems.empty()) << ::testing::PrintToString(seen.shortcutProblems);
    // The counts before Delete, after it, after the undo and after the redo.
    EXPECT_EQ(seen.objectCounts, (std::vector<std::size_t>{2, 1, 2, 1}));
    EXPECT_EQ(seen.undoStepsOfDelete, 1u) << "Delete is one undo step";
    EXPECT_LT(seen.homePivotDistance, 1.0f);
    // In perspective the sphere's middle section shows smaller than its outline, which fills the
    // free part's shorter side less the margin.
    EXPECT_LE(seen.homeSpan.first, seen.homeSpan.second * 1.01);
    // Together with the line above this leaves a band: when the free side less the margin is 600
    // pixels, the sphere may span 450 to 606. A view framed from too far away falls below it.
    EXPECT_GE(seen.homeSpan.first, seen.homeSpan.second * 0.75);
    EXPECT_LT(seen.fitPivotDistance, 1.0f);
    EXPECT_LE(seen.fitSpan.first, seen.fitSpan.second * 1.01);
    EXPECT_GE(seen.fitSpan.first, seen.fitSpan.second * 0.75)
        << "the selection's sphere spans the free part's shorter side";
    EXPECT_EQ(seen.firedWhileTyping, 0);
    EXPECT_EQ(seen.objectsAfterTyping, 2u);
    EXPECT_TRUE(seen.shiftHeldBeforePopup);
    EXPECT_EQ(seen.flagsAfterPopup, 0u);
    EXPECT_EQ(seen.selectionAfterPopupClick, (std::vector<bool>{true, false})) << "a click after the popup adds nothing";
    EXPECT_EQ(seen.capturedText, QStringLiteral("Shift + G"));
    EXPECT_EQ(seen.shownCapturedText, QStringLiteral("Shift + G"));
    EXPECT_TRUE(seen.capturedValid);
    EXPECT_TRUE(seen.controlAltRefused);
    const QString conflict =
        QStringLiteral("Shortcut is already bound to\n[Select Move Tool]\nPressing OK will replace this shortcut.");
    EXPECT_EQ(seen.conflictText, conflict);
    EXPECT_EQ(seen.shownConflictText, conflict);
    // The key has to change hands completely: the fit action gains W and keeps F, and the move
    // tool is left without a key.
    EXPECT_EQ(seen.holderAfterOk, T::FitSelectionToScreen);
    EXPECT_EQ(seen.moveToolKeysAfterOk, 0u) << "one action holds the key";
    EXPECT_EQ(seen.fitItemValue, QStringLiteral("F, W"));
    EXPECT_EQ(seen.moveItemValue, QString());
    EXPECT_TRUE(seen.storedMoved);
}

} // namespace
} // namespace tarn::app::navigation
