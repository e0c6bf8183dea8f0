#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/DynamicArray.h"
#include "core/Signal.h"

namespace tarn::slicer {
template <typename T>
class FdmPrinter;
class PrinterCommands;
} // namespace tarn::slicer

namespace tarn::app {

class AppSettings;
class PrepareProject;
class PrinterObject;

// The G-code of one printer tray on the G-code page: the tray it came from (not owned), its own
// printer commands and printer settings, and the layer range last shown for it. The record owns
// its printer and shares its commands with the G-code uploads still writing them (new G-code
// replaces the record's pointer, not the commands an upload holds); it is never copied.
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
    std::shared_ptr<slicer::PrinterCommands> commands;
    std::unique_ptr<slicer::FdmPrinter<float>> printer;
    std::uint32_t layerRangeStart = 0;
    std::uint32_t layerRangeEnd = 0;
    std::uint32_t layerPosition = 0;
    int index = 0;
};

// Mirrors the prepare page's trays on the G-code page: one record per tray, sorted by the tray's
// name, exactly one of them active while any exists. A slice hands each tray's result to its record;
// an imported G-code goes to the active record. GUI thread only.
class GCodePrinterHandler {
public:
    using Printer = slicer::FdmPrinter<float>;

    explicit GCodePrinterHandler(PrepareProject& prepareProject);
    ~GCodePrinterHandler();
    GCodePrinterHandler(const GCodePrinterHandler&) = delete;
    GCodePrinterHandler& operator=(const GCodePrinterHandler&) = delete;

    // Where a new record takes its printer from (the printer setting its tray names); without
    // settings a new record keeps the default printer.
    void setSettings(AppSettings* settings) { mSettings = settings; }

    Signal<void()> printersChanged;
    Signal<void(PrinterData*)> activePrinterChanged;
    Signal<void(PrinterData*)> printerGCodeChanged;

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
    int activeGCodePrinterIndex() const;
    DynamicArray<PrinterObject*> referredPrinters() const;
    PrinterData* printerByPreparePrinter(const PrinterObject& tray) const;
    std::size_t size() const { return mPrinters.size(); }
    PrinterData& at(std::size_t index) const { return *mPrinters.at(index); }

    // One tray's slice result, on the GUI thread while the slicing thread waits. The record takes
    // the printer and the commands over by move: the caller's are left empty.
    void onSliceTaskFinished(PrinterObject& tray, Printer& printer, slicer::PrinterCommands& commands);
    // An imported G-code goes to the active record (copied).
    void onGCodeImported(const Printer& printer, const slicer::PrinterCommands& commands);
    // The record's commands and printer become the given ones (moved in).
    void setGCodeData(PrinterData* record, Printer&& printer, slicer::PrinterCommands&& commands);
    // Logs when no record is active.
    void onSliceFinished();

private:
    void setActivePrinter(PrinterData& record);
    std::unique_ptr<Printer> printerFor(const PrinterObject& tray) const;

    PrepareProject& mPrepareProject;
    AppSettings* mSettings = nullptr;
    PrinterData* mActivePrinter = nullptr;
    std::vector<std::unique_ptr<PrinterData>> mPrinters;
};

} // namespace tarn::app
