/*
 * Makes the undo operation before change() runs, completes it with recordAfter() afterwards, and
 * files it only when it reports a difference.
 */
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/UndoEngine.h"
#include "tarnAppCore/qmlModels/ComboDataProviders.h"

namespace tarn::app {

void recordObjectLookChange(ApplicationServices& services, ObjectLookUndoOperation::Field field,
                            const ProjectObjectSet& objects, const QString& stepName,
                            const std::function<void()>& change)
{
    auto* operation = new ObjectLookUndoOperation(field, objects);
    change();
    operation->recordAfter();
    // Leaving here also means that no pending group is requested under stepName for a change
    // without effect.
    if (!operation->changesAnything()) {
        delete operation;
        return;
    }
    services.undoEngine().pendingOperationGroup(stepName, QString())->push_back(operation);
}

} // namespace tarn::app
