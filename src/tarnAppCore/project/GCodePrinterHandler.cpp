#include "tarnAppCore/project/GCodePrinterHandler.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "core/Assert.h"
#include "core/log.h"
#include "slicer/machine/FdmPrinter.h"
#include "slicer/printer/PrinterCommands.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/trays/PrinterObject.h"

namespace tarn::app {

PrinterData::PrinterData()
    : commands(std::make_unique<slicer::PrinterCommands>()), printer(std::make_unique<slicer::FdmPrinter<float>>(1))
{
}

PrinterData::~PrinterData() = default;

void PrinterData::clear()
{
    commands = std::make_unique<slicer::PrinterCommands>();
    printer = std::make_unique<slicer::FdmPrinter<float>>(1);
}

bool PrinterData::hasGCode() const
{
    return commands != nullptr && !commands->container().empty();
}

GCodePrinterHandler::GCodePrinterHandler(PrepareProject& prepareProject) : mPrepareProject(prepareProject) {}

GCodePrinterHandler::~GCodePrinterHandler() = default;

namespace {

bool byTrayName(const PrinterObject* left, const PrinterObject* right)
{
    return left->name() < right->name();
}

} // namespace

std::unique_ptr<GCodePrinterHandler::Printer> GCodePrinterHandler::printerFor(const PrinterObject& tray) const
{
    if (mSettings != nullptr) {
        const auto& entries = mSettings->printers.container();
        const auto found = entries.find(tray.printerSettingName());
        if (found != entries.end())
            return std::make_unique<Printer>(found->second.setting);
    }
    return std::make_unique<Printer>(1);
}

void GCodePrinterHandler::syncPrinters()
{
    const DynamicArray<PrinterObject*> trays = mPrepareProject.printers();
    PrinterObject* activeTray = mActivePrinter != nullptr ? mActivePrinter->preparePrinter : nullptr;

    // Records of trays that are gone: compared by identity only, the tray may be deleted.
    for (auto it = mPrinters.begin(); it != mPrinters.end();) {
        if (std::find(trays.begin(), trays.end(), (*it)->preparePrinter) != trays.end()) {
            ++it;
            continue;
        }
        if (it->get() == mActivePrinter) {
            mActivePrinter = nullptr;
            activeTray = nullptr;
        }
        it = mPrinters.erase(it);
    }
    for (PrinterObject* tray : trays) {
        if (printerByPreparePrinter(*tray) != nullptr)
            continue;
        auto record = std::make_unique<PrinterData>();
        record->preparePrinter = tray;
        record->printer = printerFor(*tray);
        mPrinters.push_back(std::move(record));
    }
    std::stable_sort(mPrinters.begin(), mPrinters.end(), [](const auto& left, const auto& right) {
        return byTrayName(left->preparePrinter, right->preparePrinter);
    });
    for (std::size_t i = 0; i < mPrinters.size(); ++i)
        mPrinters[i]->index = static_cast<int>(i);
    if (activeTray != nullptr)
        mActivePrinter = printerByPreparePrinter(*activeTray);
    if (mActivePrinter == nullptr && !mPrinters.empty())
        setActivePrinter(0);
}

bool GCodePrinterHandler::printersInSync() const
{
    DynamicArray<PrinterObject*> trays = mPrepareProject.printers();
    if (trays.size() != mPrinters.size())
        return false;
    std::stable_sort(trays.begin(), trays.end(), byTrayName);
    for (std::size_t i = 0; i < trays.size(); ++i)
        if (trays[i] != mPrinters[i]->preparePrinter)
            return false;
    return true;
}

void GCodePrinterHandler::clear()
{
    mActivePrinter = nullptr;
    while (!mPrinters.empty())
        mPrinters.pop_back();
}

void GCodePrinterHandler::setActivePrinter(int index)
{
    if (!TARN_ASSERT_TEXT(index >= 0 && static_cast<std::size_t>(index) < mPrinters.size(), "false", "Invalid index"))
        return;
    setActivePrinter(*mPrinters[static_cast<std::size_t>(index)]);
}

void GCodePrinterHandler::setActivePrinter(PrinterData& record)
{
    if (&record == mActivePrinter)
        return;
    mActivePrinter = &record;
    activePrinterChanged(&record);
}

PrinterObject* GCodePrinterHandler::activePreparePrinter() const
{
    return mActivePrinter != nullptr ? mActivePrinter->preparePrinter : nullptr;
}

int GCodePrinterHandler::activeGCodePrinterIndex() const
{
    return mActivePrinter != nullptr ? mActivePrinter->index : -1;
}

DynamicArray<PrinterObject*> GCodePrinterHandler::referredPrinters() const
{
    DynamicArray<PrinterObject*> trays;
    for (const auto& record : mPrinters)
        trays.push_back(record->preparePrinter);
    return trays;
}

PrinterData* GCodePrinterHandler::printerByPreparePrinter(const PrinterObject& tray) const
{
    for (const auto& record : mPrinters)
        if (record->preparePrinter == &tray)
            return record.get();
    return nullptr;
}

void GCodePrinterHandler::onSliceTaskFinished(PrinterObject& tray, Printer& printer, slicer::PrinterCommands& commands)
{
    PrinterData* record = printerByPreparePrinter(tray);
    if (!TARN_ASSERT_TEXT(record != nullptr, "false", "Cannot find printer"))
        return;
    setGCodeData(record, std::move(printer), std::move(commands));
}

void GCodePrinterHandler::onGCodeImported(const Printer& printer, const slicer::PrinterCommands& commands)
{
    if (!TARN_ASSERT_TEXT(mActivePrinter != nullptr, "false", "No active printer"))
        return;
    setGCodeData(mActivePrinter, Printer(printer), slicer::PrinterCommands(commands));
}

void GCodePrinterHandler::setGCodeData(PrinterData* record, Printer&& printer, slicer::PrinterCommands&& commands)
{
    if (!TARN_ASSERT_TEXT(record != nullptr, "false", "No Destination printer"))
        return;
    record->commands = std::make_unique<slicer::PrinterCommands>(std::move(commands));
    record->printer = std::make_unique<Printer>(std::move(printer));
    // New G-code is shown whole.
    record->layerRangeStart = 0;
    record->layerRangeEnd = std::numeric_limits<std::uint32_t>::max();
    record->layerPosition = std::numeric_limits<std::uint32_t>::max();
    printerGCodeChanged(record);
}

void GCodePrinterHandler::onSliceFinished()
{
    TARN_ASSERT(mActivePrinter != nullptr, "No active printer");
}

} // namespace tarn::app
