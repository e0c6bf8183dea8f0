#include "slicer/machine/PrinterInterface.h"

#include <atomic>
#include <cstring>
#include <list>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "core/log.h"

namespace tarn::slicer {

namespace {

// Every table published so far, kept alive for the readers that still hold one; each registration
// publishes a new, complete table in dispatch order.
struct PrinterInterfaceTables {
    std::mutex mutex;
    std::vector<InheritanceEntry<PrinterInterface>> entries;
    std::list<InheritanceTable<PrinterInterface>> published{InheritanceTable<PrinterInterface>()};
    std::atomic<const InheritanceTable<PrinterInterface>*> current{&published.front()};
};

PrinterInterfaceTables& printerInterfaceTables()
{
    static PrinterInterfaceTables tables;
    return tables;
}

std::size_t printerInterfaceRank(const char* tag)
{
    for (std::size_t rank = 0; rank < printerInterfaceTags.size(); ++rank) {
        if (tag != nullptr && std::strcmp(tag, printerInterfaceTags[rank]) == 0)
            return rank;
    }
    throw std::invalid_argument(std::string("Unknown printer interface tag: ") + (tag ? tag : "(null)"));
}

} // namespace

void registerPrinterInterfaceEntry(const InheritanceEntry<PrinterInterface>& entry)
{
    const std::size_t rank = printerInterfaceRank(entry.tag);
    PrinterInterfaceTables& tables = printerInterfaceTables();
    std::lock_guard lock(tables.mutex);
    auto position = tables.entries.begin();
    for (; position != tables.entries.end(); ++position) {
        const std::size_t other = printerInterfaceRank(position->tag);
        if (other == rank) {
            log::error("Printer interface tag {} is registered already; the first class keeps it", entry.tag);
            return;
        }
        if (other > rank)
            break;
    }
    InheritanceEntry<PrinterInterface> stored = entry;
    stored.tag = printerInterfaceTags[rank];
    tables.entries.insert(position, stored);
    tables.published.emplace_back(tables.entries);
    tables.current.store(&tables.published.back(), std::memory_order_release);
}

} // namespace tarn::slicer

namespace tarn {

template <>
const InheritanceTable<slicer::PrinterInterface>& inheritanceOf<slicer::PrinterInterface>()
{
    return *slicer::printerInterfaceTables().current.load(std::memory_order_acquire);
}

} // namespace tarn
