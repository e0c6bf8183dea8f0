/*
 * Binds keyboard actions to the objects that carry them out, with one table of bindings for both
 * connecting and disconnecting. The connect and disconnect methods hand the application's current
 * members to that table with a flag, and receivers that are null are skipped. The signal for
 * leaving a text field is bound outside the table, and its handler settles the pending edit before
 * the command goes on.
 */
#include "tarnAppCore/application/AppFileOperations.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "tarnAppCore/handlers/KeyboardHandler.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/UndoEngine.h"
#include "tarnAppCore/qmlModels/AppQmlModels.h"
#include "tarnAppCore/qmlModels/PageNavModel.h"
#include "tarnAppCore/qmlModels/RibbonModel.h"
#include "tarnAppCore/tasks/AsyncTaskManager.h"
#include "tarnAppCore/tasks/AsyncTaskProgressBar.h"
#include "tarnAppCore/tasks/MessagePopupModel.h"
#include "tarnAppCore/tools/TarnTool.h"

// The keyboard actions of the application: each action's signal of the keyboard handler reaches
// its command, and every modal popup lets go of the held keys before it takes the keyboard.
namespace tarn::app {

namespace {

using Action = TarnActionType;

// The method is a template argument because the signal's connect and disconnect take it at compile
// time; a binding is undone by naming the same method and receiver again. With a null receiver the
// action is left without this binding.
template <auto Method, typename Receiver>
void wire(KeyboardHandler& keyboard, Action type, Receiver* receiver, bool connect)
{
    if (receiver == nullptr)
        return;
    if (connect)
        keyboard.getSignal(type).template connect<Method>(receiver);
    else
        keyboard.getSignal(type).template disconnect<Method>(receiver);
}

// Here the direction is reversed: the popup is the sender and the keyboard handler the receiver.
// It is a template so that the message popup and the progress popup, two separate types, can share
// it through their signal of the same name.
template <typename Receiver>
void wireReleases(Receiver* popup, KeyboardHandler& keyboard, bool connect)
{
    if (popup == nullptr)
        return;
    if (connect)
        popup->sReleasePressedKeys.template connect<&KeyboardHandler::releaseAllPressedKeys>(&keyboard);
    else
        popup->sReleasePressedKeys.template disconnect<&KeyboardHandler::releaseAllPressedKeys>(&keyboard);
}

// A new action needs one line here to be both connected and disconnected. The application is taken
// by reference since it must exist, the other receivers by pointer since they may be null.
void wireAll(TarnApplication& app, KeyboardHandler& keyboard, AppFileOperations* files, MessagePopupModel* popup,
             AsyncTaskManager* tasks, AppQmlModels* models, bool on)
{
    using App = TarnApplication;
    wire<&App::onNewProject>(keyboard, Action::NewProject, &app, on);
    wire<&App::onFitSelectionToScreen>(keyboard, Action::FitSelectionToScreen, &app, on);
    wire<&App::onHomePressed>(keyboard, Action::HomeTo, &app, on);
    wire<&App::onSetFocusToActiveTool>(keyboard, Action::SetFocusToActiveTool, &app, on);
    wire<&App::onUndo>(keyboard, Action::Undo, &app, on);
    wire<&App::onRedo>(keyboard, Action::Redo, &app, on);
    wire<&App::onCopySelectedToClipBoard>(keyboard, Action::Copy, &app, on);
    wire<&App::onCutSelectedToClipBoard>(keyboard, Action::Cut, &app, on);
    wire<&App::onPasteSelectedFromClipboard>(keyboard, Action::Paste, &app, on);
    wire<&App::onRemoveSelected>(keyboard, Action::Delete, &app, on);
    wire<&App::onSelectAll>(keyboard, Action::SelectAll, &app, on);
    wire<&App::onDeselectAll>(keyboard, Action::DeselectAll, &app, on);
    wire<&App::onChangePageToDesign>(keyboard, Action::SelectDesignPage, &app, on);
    wire<&App::onChangePageToPrepare>(keyboard, Action::SelectPreparePage, &app, on);
    wire<&App::onChangePageToGCode>(keyboard, Action::SelectGCodePage, &app, on);
    wire<&AppFileOperations::onOpenAll>(keyboard, Action::OpenProject, files, on);
    wire<&AppFileOperations::onSave>(keyboard, Action::SaveProject, files, on);
    wire<&AppFileOperations::onSaveProjectAs>(keyboard, Action::SaveProjectAs, files, on);
    wire<&AppFileOperations::onImportModel>(keyboard, Action::ImportModel, files, on);
    wire<&AppFileOperations::onExportModel>(keyboard, Action::ExportModel, files, on);
    // Each page's ribbon; only the shown page's acts.
    if (models != nullptr)
        for (PageType::Type page : {PageType::Design, PageType::Prepare, PageType::GCode}) {
            // Three pages with six actions give up to 18 bindings, so one key press signals the
            // ribbons of all three pages.
            RibbonModel* ribbon = models->pageNavModel().ribbon(page);
            wire<&RibbonModel::OnKey_SelectMoveTool>(keyboard, Action::SelectMoveTool, ribbon, on);
            wire<&RibbonModel::OnKey_SelectRotateTool>(keyboard, Action::SelectRotateTool, ribbon, on);
            wire<&RibbonModel::OnKey_SelectScaleTool>(keyboard, Action::SelectScaleTool, ribbon, on);
            wire<&RibbonModel::OnKey_SelectTransformationTool>(keyboard, Action::SelectTransformationTool, ribbon, on);
            wire<&RibbonModel::OnKey_ApplyActiveTool>(keyboard, Action::ApplyActiveTool, ribbon, on);
            wire<&RibbonModel::OnKey_CancelActiveTool>(keyboard, Action::Escape, ribbon, on);
        }
    wireReleases(popup, keyboard, on);
    // The progress popup is reached through the task manager, so the manager is checked before it
    // is dereferenced.
    if (tasks != nullptr)
        wireReleases(&tasks->progressBar(), keyboard, on);
}

} // namespace

// A command fired from a text field finds the field's value taken or refused: the field lets go
// of the keyboard first, as on a press outside it, to the window (a key after it acts on no model).
void TarnApplication::leaveFieldForCommand()
{
    // The order matters: letting go of the field can hand its value on, the tool then commits what
    // is queued, and the undo group is closed last, so that the command that follows does not join
    // the edit's group.
    focusNoField();
    if (TarnTool* tool = activeTool())
        tool->commitQueuedWork();
    mServices->undoEngine().closePendingOperationGroup();
}

void TarnApplication::connectKeyboardActions()
{
    if (mKeyboardHandler == nullptr)
        return;
    wireAll(*this, *mKeyboardHandler, mFileOperations, mMessagePopup, mTaskManager, mQmlModels, true);
    mKeyboardHandler->leavingField.connect<&TarnApplication::leaveFieldForCommand>(this);
}

// Call it while the members are still the ones that were connected: the receivers are read from
// them again, and one that is null by now is skipped.
void TarnApplication::disconnectKeyboardActions()
{
    if (mKeyboardHandler == nullptr)
        return;
    wireAll(*this, *mKeyboardHandler, mFileOperations, mMessagePopup, mTaskManager, mQmlModels, false);
    mKeyboardHandler->leavingField.disconnect<&TarnApplication::leaveFieldForCommand>(this);
}

} // namespace tarn::app
