/*
 * Passes each ribbon press straight on to the file, project or prepare operations of the
 * application, which find the selection or trays they work on themselves, so the tools keep no
 * state.
 */
#include "tarnAppCore/objectTools/ObjectCommandTools.h"

#include "tarnAppCore/application/AppFileOperations.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectOperations.h"

namespace tarn::app {

void ImportModelTool::onEvent()
{
    mApplication.fileOperations().onImportModel();
}

void DeleteObjectTool::onEvent()
{
    mApplication.services().projectOperations().removeSelected();
}

void GroupTool::onEvent()
{
    mApplication.services().projectOperations().groupSelected();
}

void UngroupTool::onEvent()
{
    mApplication.services().projectOperations().ungroupSelected();
}

void AddTrayTool::onEvent()
{
    mApplication.services().prepareProject().createNewTray(true, false, true);
}

void GeneratePillarTool::onEvent()
{
    ApplicationServices& services = mApplication.services();
    // The id handler comes from the same services as the preparation, so the tool needs no counter
    // of its own.
    services.prepareProject().generatePillars(services.sequenceIdHandler());
}

} // namespace tarn::app
