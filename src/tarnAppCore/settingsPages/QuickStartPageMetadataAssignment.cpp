/*
 * Shows the context menu on a temporary model that is put under the default printer and taken away
 * again. onActivated() saves the printer's auto packing and expansion state, adds and selects the
 * object, then opens the menu at its tree row. removeCreatedObject() is the way back: it runs on
 * deactivation, at the start of an activation and in the destructor, and returns at once when
 * there is nothing to undo. Both objects are watched meanwhile, so one that is deleted elsewhere
 * is forgotten and not touched again.
 */
#include "tarnAppCore/settingsPages/QuickStartPageMetadataAssignment.h"

#include <cmath>

#include <QQuickItem>

#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/settingsPages/QuickStartHost.h"
#include "tarnAppCore/trays/PrinterObject.h"

namespace tarn::app {

QuickStartPageMetadataAssignment::QuickStartPageMetadataAssignment(QObject& parent, SettingsWizard& wizard,
                                                                   const std::string& title,
                                                                   const std::string& textId)
    : QuickStartPageModel(parent, wizard, WizardPageType_QuickStartPageMetadataAssignment, title, textId)
{
}

QuickStartPageMetadataAssignment::~QuickStartPageMetadataAssignment()
{
    // A wizard torn down without its cancel leaves no temporary object either.
    removeCreatedObject();
}

// Null when the host has no callback, the callback gives no project or the project has no default
// printer. onActivated() then does no more than open the split view.
PrinterObject* QuickStartPageMetadataAssignment::currentPrinter() const
{
    PrepareProject* project = host().prepareProject ? host().prepareProject() : nullptr;
    return project != nullptr ? project->defaultPrinter() : nullptr;
}

// The new object has no parent yet; onActivated() puts it under the printer. Its name becomes part
// of the row name looked up there, "projectTreeView.New Model".
ProjectObject* QuickStartPageMetadataAssignment::createObject()
{
    auto* object = new ProjectObject();
    object->setName("New Model");
    object->resetColor();
    object->setRole("Contour");
    object->setStrategy("Easy");
    return object;
}

void QuickStartPageMetadataAssignment::onActivated()
{
    openSplitView();
    // Undoes an earlier activation before the printer's state is read. Otherwise the values this
    // page had set itself would be saved as the user's, and auto packing would stay off for good.
    removeCreatedObject();
    PrinterObject* printer = currentPrinter();
    if (printer == nullptr)
        return;
    mPrinter = printer;
    mAutoPackingWasEnabled = printer->autoPacking();
    if (mAutoPackingWasEnabled)
        printer->enableAutoPacking(false);
    mPrinterWasExpanded = printer->expanded();
    if (!mPrinterWasExpanded)
        printer->setExpanded(true);

    mCreatedObject = createObject();
    mCreatedObject->setParent(printer);
    // Comes after both pointers are set, because watch() skips a null one.
    watch(true);
    if (PrepareProject* project = host().prepareProject())
        project->deselectAll();
    mCreatedObject->setSelected(true);
    // Lets pending events run, so that the tree can create the new object's row before it is
    // searched by name.
    processEvents();

    const QString rowName = QStringLiteral("projectTreeView.") + QString::fromStdString(mCreatedObject->name());
    if (host().setTreeViewPositionAtObject)
        host().setTreeViewPositionAtObject(rowName);
    QQuickItem* row = qmlItem(rowName, nullptr);
    if (row == nullptr || !host().openContextMenu)
        return;
    // The menu opens at the right edge of the row, halfway down: a row of 200 by 25 gives the
    // point (200, 12), mapped to the scene.
    const QPointF point = row->mapToScene(QPointF(row->width(), std::floor(row->height() * 0.5)));
    host().openContextMenu(*mCreatedObject, point);
}

void QuickStartPageMetadataAssignment::cleanUpOnDeactivate()
{
    QuickStartPageModel::cleanUpOnDeactivate();
    // The menu closes before the object it was opened for is deleted.
    if (host().closeContextMenu)
        host().closeContextMenu();
    removeCreatedObject();
    resetSplitView();
}

void QuickStartPageMetadataAssignment::watch(bool on)
{
    for (ProjectObject* object : {static_cast<ProjectObject*>(mPrinter), mCreatedObject}) {
        if (object == nullptr)
            continue;
        if (on)
            object->objectDeleted.connect<&QuickStartPageMetadataAssignment::onWatchedObjectDeleted>(this);
        else
            object->objectDeleted.disconnect<&QuickStartPageMetadataAssignment::onWatchedObjectDeleted>(this);
    }
}

void QuickStartPageMetadataAssignment::onWatchedObjectDeleted(ProjectObject* object)
{
    // Only forgotten here: the emitting object drops its connections itself.
    if (object == static_cast<ProjectObject*>(mPrinter))
        mPrinter = nullptr;
    if (object == mCreatedObject)
        mCreatedObject = nullptr;
}

void QuickStartPageMetadataAssignment::removeCreatedObject()
{
    if (mCreatedObject == nullptr && mPrinter == nullptr)
        return;
    // Disconnecting first keeps the delete below from coming back through
    // onWatchedObjectDeleted().
    watch(false);
    ProjectObject* object = mCreatedObject;
    mCreatedObject = nullptr;
    // Deleting it detaches it from the tray, which the project reports to the tree. An object the
    // user removed meanwhile belongs to its undo step and is left to it.
    if (object != nullptr && mPrinter != nullptr && object->parent() == mPrinter)
        delete object;
    // Auto packing comes back only once the temporary object is gone, so the object is not packed
    // along with the rest. If the printer itself was deleted, the pointer is null and nothing is
    // restored.
    if (mPrinter != nullptr) {
        if (mAutoPackingWasEnabled)
            mPrinter->enableAutoPacking(true);
        if (!mPrinterWasExpanded)
            mPrinter->setExpanded(false);
    }
    mPrinter = nullptr;
}

} // namespace tarn::app
