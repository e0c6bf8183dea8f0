#include "tarnAppCore/project/GCodeProject.h"

#include "slicer/machine/FdmPrinter.h"
#include "slicer/printer/PrinterCommands.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/GCodePrinterHandler.h"

namespace tarn::app {

GCodeProject::GCodeProject(ApplicationServices& application, PrepareProject& prepareProject)
    : ProjectBase(2),
      mApplication(application),
      mPrepareProject(prepareProject),
      mPrinterHandler(std::make_unique<GCodePrinterHandler>(prepareProject))
{
    setName(defaultName);
    mPrinterHandler->setSettings(application.settings());
}

GCodeProject::~GCodeProject() = default;

void GCodeProject::clear()
{
    mPrinterHandler->clear();
    ProjectBase::clear();
    setName(defaultName);
}

bool GCodeProject::syncPrinters()
{
    mPrinterHandler->setSettings(mApplication.settings());
    if (mPrinterHandler->printersInSync())
        return false;
    mPrinterHandler->syncPrinters();
    return true;
}

void GCodeProject::onSliceTaskFinished(PrinterObject& tray, slicer::FdmPrinter<float>& printer,
                                       slicer::PrinterCommands& commands)
{
    mPrinterHandler->setSettings(mApplication.settings());
    mPrinterHandler->onSliceTaskFinished(tray, printer, commands);
}

void GCodeProject::onSliceFinished()
{
    mPrinterHandler->onSliceFinished();
}

} // namespace tarn::app
