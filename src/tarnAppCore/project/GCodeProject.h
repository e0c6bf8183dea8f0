#pragma once

#include <memory>

#include "tarnAppCore/project/ProjectBase.h"

namespace tarn::slicer {
template <typename T>
class FdmPrinter;
class PrinterCommands;
} // namespace tarn::slicer

namespace tarn::app {

class ApplicationServices;
class GCodeHandler;
class GCodePrinterHandler;
class PrepareProject;
class PrinterObject;

// The G-code page's project: the G-code preview of each printer tray, with the page's handler.
// Named "GCode Project".
class GCodeProject : public ProjectBase {
public:
    static constexpr const char* defaultName = "GCode Project";

    GCodeProject(ApplicationServices& application, PrepareProject& prepareProject);
    ~GCodeProject() override;

    // Empties the tree and restores the name; the trays' G-code goes too.
    void clear() override;

    // The page's controller and the trays' G-code it holds.
    GCodeHandler& handler() const { return *mHandler; }
    GCodePrinterHandler& printerHandler() const;
    // Brings the trays' records in step with the prepare page's trays; true when they were not.
    bool syncPrinters();
    // One tray's slice result, taken over by move (GUI thread, while the slicing thread waits).
    void onSliceTaskFinished(PrinterObject& tray, slicer::FdmPrinter<float>& printer,
                             slicer::PrinterCommands& commands);
    // Every tray of the slice has handed its result over: the page shows the active tray's.
    void onSliceFinished();
    // An imported G-code goes to the active tray (copied) and is shown.
    void onGCodeImported(const slicer::FdmPrinter<float>& printer, const slicer::PrinterCommands& commands);
    void onGCodeImported(const slicer::FdmPrinter<float>& printer, slicer::PrinterCommands&& commands);
    // A page project became the one on screen.
    void onProjectActivated(ProjectBase* project);
    void onProjectCreated();
    void onProjectLoaded();

    ApplicationServices& application() const { return mApplication; }
    PrepareProject& prepareProject() const { return mPrepareProject; }

private:
    ApplicationServices& mApplication;
    PrepareProject& mPrepareProject;
    std::unique_ptr<GCodeHandler> mHandler;
};

} // namespace tarn::app
