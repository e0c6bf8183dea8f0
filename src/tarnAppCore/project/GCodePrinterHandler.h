#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/DynamicArray.h"
#include "core/Signal.h"
#include "render/scene/Model.h"
#include "slicer/printer/PreviewValues.h"
#include "tarnAppCore/trays/PrinterObject.h"

namespace tarn::slicer {
template <typename T>
class FdmPrinter;
class PrinterCommands;
} // namespace tarn::slicer

namespace tarn::app {

class AppSettings;
class GCodeProject;
class GcodeObject;
class PrepareProject;
class ProjectBase;
class ProjectObject;
class PrinterObject;

// The G-code of one printer tray on the G-code page: the tray it came from (not owned), the tray's
// clone on the G-code page with the tool-path model below it, its own printer commands and printer
// settings, and the layer range last shown for it. The record owns the clone (and so the tool-path
// model) and its printer, and shares its commands with the G-code uploads still writing them (new
// G-code replaces the record's pointer, not the commands an upload holds); it is never copied.
struct PrinterData {
    PrinterData();
    ~PrinterData();
    PrinterData(const PrinterData&) = delete;
    PrinterData& operator=(const PrinterData&) = delete;

    // Fresh empty commands (a root node) and a default one-head printer; the rest stays.
    void clear();
    // Whether the record holds G-code (its command tree has any node).
    bool hasGCode() const;

    PrinterObject* preparePrinter = nullptr;
    PrinterObject* gcodePrinter = nullptr;
    GcodeObject* gcode = nullptr;
    std::shared_ptr<slicer::PrinterCommands> commands;
    std::unique_ptr<slicer::FdmPrinter<float>> printer;
    std::uint32_t layerRangeStart = 0;
    std::uint32_t layerRangeEnd = 0;
    std::uint32_t layerPosition = 0;
    int index = 0;
};

// Mirrors the prepare page's trays on the G-code page: one record per tray, sorted by the tray's
// name, exactly one of them active while any exists. Each record's clone of its tray is a child of
// the G-code project; only the active one is shown, with display models of the tray's objects
// (outlines and top-layer contours). A slice hands each tray's result to its record; an imported
// G-code goes to the active record. GUI thread only.
class GCodePrinterHandler {
public:
    using Printer = slicer::FdmPrinter<float>;

    GCodePrinterHandler(PrepareProject& prepareProject, GCodeProject& gcodeProject);
    ~GCodePrinterHandler();
    GCodePrinterHandler(const GCodePrinterHandler&) = delete;
    GCodePrinterHandler& operator=(const GCodePrinterHandler&) = delete;

    // Where a new record takes its printer from (the printer setting its tray names); without
    // settings a new record keeps the default printer.
    void setSettings(AppSettings* settings) { mSettings = settings; }

    Signal<void()> printersChanged;
    Signal<void(PrinterData*)> activePrinterChanged;
    Signal<void(PrinterData*)> printerGCodeChanged;
    // Another G-code printer was selected in the G-code project, or shown in the tree: its index.
    Signal<void(int)> printerSelected;
    Signal<void(int)> printerShown;

    // The colouring of the states new G-code is built with.
    void setColoringType(slicer::GCodeDataType type) { mColoringType = type; }
    // The record's clone is about to lose its tool-path model (emitted before it is deleted).
    Signal<void(PrinterData*)> printerContentsCleared;

    // Drops the records of trays that are gone, adds one for every new tray (with a copy of the
    // printer setting the tray names), sorts them by tray name and keeps the active tray active
    // (the first record when none was).
    void syncPrinters();
    // Whether the records' trays equal the prepare project's trays sorted by name.
    bool printersInSync() const;
    // Destroys every record; no record is active afterwards.
    void clear();

    // Activates the record at the index; nothing for the active one; an index outside the records
    // is logged.
    void setActivePrinter(int index);
    PrinterData* activePrinter() const { return mActivePrinter; }
    PrinterObject* activePreparePrinter() const;
    PrinterObject* activeGCodePrinter() const;
    GcodeObject* activeGCode() const;
    int activeGCodePrinterIndex() const;
    DynamicArray<PrinterObject*> referredPrinters() const;
    PrinterData* printerByPreparePrinter(const PrinterObject& tray) const;
    PrinterData* printerByGCodePrinter(const ProjectObject& clone) const;
    std::size_t size() const { return mPrinters.size(); }
    PrinterData& at(std::size_t index) const { return *mPrinters.at(index); }

    // One tray's slice result, on the GUI thread while the slicing thread waits. The record takes
    // the printer and the commands over by move: the caller's are left empty.
    void onSliceTaskFinished(PrinterObject& tray, Printer& printer, slicer::PrinterCommands& commands);
    // A tray the slice gave no G-code (it found nothing to print there, or refused the tray): its
    // record drops the G-code and the objects an earlier slice gave it (the tray's printer stays),
    // and its clone carries the note until the record gets G-code again. The G-code of an earlier
    // slice no longer shows what the tray holds, so nothing may show or export it.
    void onNoGCode(PrinterObject& tray, PrinterObject::GCodeNote note);
    // An imported G-code goes to the active record (copied).
    void onGCodeImported(const Printer& printer, const slicer::PrinterCommands& commands);
    // The same with a tree that is not needed afterwards: taken over, not copied.
    void onGCodeImported(const Printer& printer, slicer::PrinterCommands&& commands);
    // The record's commands and printer become the given ones (moved in).
    void setGCodeData(PrinterData* record, Printer&& printer, slicer::PrinterCommands&& commands);
    // Logs when no record is active.
    void onSliceFinished();
    // The records take a copy of the printer and show its bed, except those whose G-code was made
    // for another printer: G-code stays with the printer it was sliced or imported for, in the
    // printing mode it was made in, and with as many heads.
    void onSettingsActivePrinterChanged(const Printer& printer);

    // The active G-code printer's own object models (role "Backdrop").
    void showOutlines(bool show);
    // Their clamped contour clones (role "ClampedContour"), cut at the given height.
    void showTopLayerObjects(bool show);
    void setTopLayerObjectsMaxHeight(float height);
    const DynamicArray<ProjectObject*>& outlineObjects() const { return mOutlineObjects; }
    const DynamicArray<ProjectObject*>& topLayerObjects() const { return mTopLayerObjects; }

    // A tray added or removed by an undo or a redo: the records follow at once, and
    // printersChanged tells the page when records exist.
    void onPrepareProjectChanged(ProjectBase& project, ProjectObject& object, ProjectObject* oldParent,
                                 ProjectObject* newParent);

    // Removes the clone's objects and tool-path model.
    void clearPrinterContents(PrinterData& record);
    // The clone takes clones of the tray's objects, hidden and unselectable.
    void rebuildPrinterContents(PrinterData& record, const PrinterObject& tray);
    void createModelCache(PrinterObject& gcodePrinter);
    void destroyModelCache();
    static void cleanupGCodePrinterContents(ProjectObject& root);
    PrinterObject* clonePreparePrinter(const PrinterObject& tray);

private:
    void setActivePrinter(PrinterData& record);
    std::unique_ptr<Printer> printerFor(const PrinterObject& tray) const;
    void destroyPrinter(PrinterData& record);
    // Deletes the record's clone and tool-path model, forgetting them first.
    void releaseRecord(PrinterData& record);
    // A clone or a tool-path model deleted by someone else (a clear of the whole project): the
    // record forgets it.
    void onModelDeleted(_3d::Model<float>* model);
    void watch(_3d::Model<float>& model);
    void onGCodeProjectSelectionChanged(const ProjectBase& project, ProjectObject& object);
    void onPrinterVisibleChanged(_3d::Model<float>* model);
    void pauseTreeView(bool pause);

    PrepareProject& mPrepareProject;
    GCodeProject& mGCodeProject;
    AppSettings* mSettings = nullptr;
    PrinterData* mActivePrinter = nullptr;
    bool mInVisibilityChange = false;
    bool mInSync = false;
    slicer::GCodeDataType mColoringType = slicer::GCodeDataType::SegmentType;
    std::vector<std::unique_ptr<PrinterData>> mPrinters;
    DynamicArray<ProjectObject*> mOutlineObjects;
    DynamicArray<ProjectObject*> mTopLayerObjects;
};

} // namespace tarn::app
