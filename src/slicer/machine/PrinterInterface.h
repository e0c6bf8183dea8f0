#pragma once

#include <array>
#include <string>

#include "reflection/Inheritance.h"
#include "reflection/Property.h"
#include "slicer/machine/OwnedKeyedList.h"

namespace tarn::slicer {

// The base of a printer's output interfaces (file export, command line, network upload and
// others). The kinds themselves belong to the G-code export and the printer trays; each registers
// with registerPrinterInterface (PrinterInterfaceRegistration.h) under its tag before printers are
// read, written or copied. Its stored texts, read and written by path and in the printer's stored
// form: "Name" (its key in the printer's list), "User", "PassPhrase", "Destination", "Filename".
class PrinterInterface {
public:
    virtual ~PrinterInterface() = default;
    // A new copy of the same kind, owned by the caller.
    virtual PrinterInterface* clone() const = 0;

    const std::string& name() const { return mName; }
    void setName(const std::string& name) { mName = name; }
    const std::string& user() const { return mUser; }
    void setUser(const std::string& user) { mUser = user; }
    const std::string& passPhrase() const { return mPassPhrase; }
    void setPassPhrase(const std::string& passPhrase) { mPassPhrase = passPhrase; }
    const std::string& destination() const { return mDestination; }
    void setDestination(const std::string& destination) { mDestination = destination; }
    const std::string& filename() const { return mFilename; }
    void setFilename(const std::string& filename) { mFilename = filename; }

protected:
    PrinterInterface() = default;
    PrinterInterface(const PrinterInterface&) = default;
    PrinterInterface& operator=(const PrinterInterface&) = default;

private:
    std::string mName;
    std::string mUser;
    std::string mPassPhrase;
    std::string mDestination;
    std::string mFilename;

public:
    TARN_PROPERTIES(PrinterInterface,
        TARN_PROP_NAMED("Name", mName),
        TARN_PROP_NAMED("User", mUser),
        TARN_PROP_NAMED("PassPhrase", mPassPhrase),
        TARN_PROP_NAMED("Destination", mDestination),
        TARN_PROP_NAMED("Filename", mFilename))
};

// The key of an interface in the printer's list: its name.
struct PrinterInterfaceKeySelector {
    using element_type = PrinterInterface*;

    std::string operator()(PrinterInterface* const& printerInterface) const
    {
        return printerInterface ? printerInterface->name() : std::string();
    }
};

// The printer's interfaces, keyed by name and owned by the printer.
using PrinterInterfaces = OwnedKeyedList<PrinterInterfaceKeySelector>;

// The tags of the interface kinds in their dispatch order: an interface is written under, and a
// stored element is read as, the first registered kind in this order that fits. A kind comes
// before the kinds it derives from (the command-line interface is a file interface).
inline constexpr std::array<const char*, 6> printerInterfaceTags = {
    "RillPrinterInterface", "ArdentPrinterInterface", "Inheritance",
    "CommandLinePrinterInterface", "FilePrinterInterface", "SerialPrinterInterface"};

// Adds a kind to the dispatch (see registerPrinterInterface). A tag outside printerInterfaceTags
// throws std::invalid_argument; a tag registered before keeps its first class (logged).
void registerPrinterInterfaceEntry(const InheritanceEntry<PrinterInterface>& entry);

} // namespace tarn::slicer

TARN_DECLARE_INHERITANCE(tarn::slicer::PrinterInterface)
