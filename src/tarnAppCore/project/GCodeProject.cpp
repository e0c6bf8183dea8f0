/*
 * Forwards the G-code page's calls to one handler that lives as long as the project. A tray's
 * slice result goes straight to the handler's printer records, while imports, the end of a slice
 * and page events go to the handler itself. The application's settings are passed on again before
 * a sync, a slice result and a page activation.
 */
#include "tarnAppCore/project/GCodeProject.h"

#include "slicer/machine/FdmPrinter.h"
#include "slicer/printer/PrinterCommands.h"
#include "tarnAppCore/gcodePreview/GCodeHandler.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/GCodePrinterHandler.h"

namespace tarn::app {

GCodeProject::GCodeProject(ApplicationServices& application, PrepareProject& prepareProject)
    : ProjectBase(2), mApplication(application), mPrepareProject(prepareProject)
{
    setName(defaultName);
    // mHandler stays null until this constructor call returns, so the handler's constructor must
    // not call back into the forwarding methods here.
    mHandler = std::make_unique<GCodeHandler>(nullptr, prepareProject, *this);
    mHandler->printerHandler().setSettings(application.settings());
}

GCodeProject::~GCodeProject()
{
    // The G-code printers are children of this project: they go while it still stands.
    mHandler.reset();
}

GCodePrinterHandler& GCodeProject::printerHandler() const
{
    return mHandler->printerHandler();
}

void GCodeProject::clear()
{
    mHandler->clear();
    ProjectBase::clear();
    setName(defaultName);
}

bool GCodeProject::syncPrinters()
{
    // Set before the sync, because new records take their printer from these settings.
    mHandler->printerHandler().setSettings(mApplication.settings());
    return mHandler->syncPrinters();
}

void GCodeProject::onSliceTaskFinished(PrinterObject& tray, slicer::FdmPrinter<float>& printer,
                                       slicer::PrinterCommands& commands)
{
    mHandler->printerHandler().setSettings(mApplication.settings());
    mHandler->printerHandler().onSliceTaskFinished(tray, printer, commands);
}

void GCodeProject::onSliceFinished()
{
    mHandler->onSliceFinished();
}

void GCodeProject::onGCodeImported(const slicer::FdmPrinter<float>& printer, const slicer::PrinterCommands& commands)
{
    mHandler->onGCodeImported(printer, commands);
}

void GCodeProject::onGCodeImported(const slicer::FdmPrinter<float>& printer, slicer::PrinterCommands&& commands)
{
    // A named rvalue reference is an lvalue, so without std::move the tree would not be handed
    // over for taking.
    mHandler->onGCodeImported(printer, std::move(commands));
}

void GCodeProject::onProjectActivated(ProjectBase* project)
{
    mHandler->printerHandler().setSettings(mApplication.settings());
    mHandler->onProjectActivated(project);
}

void GCodeProject::onProjectCreated()
{
    mHandler->onProjectCreated();
}

void GCodeProject::onProjectLoaded()
{
    mHandler->onProjectLoaded();
}

} // namespace tarn::app
