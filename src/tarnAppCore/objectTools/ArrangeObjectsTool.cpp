/*
 * Arranging runs straight through from the event: open an undo group, take the trays the selection
 * stands for, switch automatic packing on for each, then pack them together in one call.
 */
#include "tarnAppCore/objectTools/ArrangeObjectsTool.h"

#include <unordered_set>

#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectHandler.h"
#include "tarnAppCore/project/UndoEngine.h"
#include "tarnAppCore/trays/PrinterObject.h"

namespace tarn::app {

ArrangeObjectsTool::ArrangeObjectsTool(TarnApplication& application, ProjectHandler& projectHandler,
                                       UndoEngine& undoEngine, const std::string& id, QObject* parent)
    : EventTool(application, id, parent), mProjectHandler(&projectHandler), mUndoEngine(&undoEngine)
{
}

void ArrangeObjectsTool::onEvent()
{
    packObjectsInSelectedPrinters();
}

void ArrangeObjectsTool::packObjectsInSelectedPrinters()
{
    const QString name = QString::fromLatin1(UndoName);
    // The group is opened before the first change, so that the packing flags and the moves fall
    // into the same step.
    mUndoEngine->pendingOperationGroup(name, name);
    PrepareProject& prepare = mProjectHandler->prepareProject();
    const std::unordered_set<PrinterObject*> collected = prepare.printersFromSelection(true);
    // The trays in the tree's order, so that a run is repeatable.
    DynamicArray<PrinterObject*> trays;
    for (PrinterObject* tray : prepare.printers())
        if (collected.count(tray) != 0)
            trays.push_back(tray);
    // An empty list ends the run before any tray's packing flag is touched.
    if (trays.empty())
        return;
    // Every tray has its flag on before the single packing call, which gets the whole list.
    for (PrinterObject* tray : trays)
        prepare.enableAutoPacking(*tray, true);
    prepare.autoPackPrinters(trays);
}

} // namespace tarn::app
