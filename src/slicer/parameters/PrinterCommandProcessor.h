#pragma once

#include "reflection/EnumNames.h"
#include "reflection/Inheritance.h"
#include "reflection/Property.h"

namespace tarn::slicer {

class PrinterCommands;

// The level of the printer-command tree that a printer-command processor works on.
enum class PrinterCommandScope : int {
    Root = 0,
    Body = 1,
    Layer = 2,
    Object = 3,
    Island = 4,
    Area = 5,
};

TARN_ENUM_NAMES(PrinterCommandScope,
    {PrinterCommandScope::Root, "Root"},
    {PrinterCommandScope::Body, "Body"},
    {PrinterCommandScope::Layer, "Layer"},
    {PrinterCommandScope::Object, "Object"},
    {PrinterCommandScope::Island, "Island"},
    {PrinterCommandScope::Area, "Area"})

// The base of the post-processors of a slice's printer commands (arc welding, clean-up, cooling
// profile, statistics and the others). The processor classes and their work on the command tree
// belong to the printer model; this base carries what the parameter set's processor list needs of
// every processor: destruction through the base, copies through clone() (so that every copy of a
// parameter set keeps its processors), the work on one node of a slice's command tree, and the
// scope, the first reflected property of every processor.
class PrinterCommandProcessor {
public:
    virtual ~PrinterCommandProcessor() = default;

    // Works on one node below the root of a slice's command tree (every such node is handed over).
    virtual void processNode(PrinterCommands& node) = 0;
    // A new copy of the processor as its own class, owned by the caller.
    virtual PrinterCommandProcessor* clone() const = 0;

    PrinterCommandScope scope = PrinterCommandScope::Root;

    TARN_PROPERTIES(PrinterCommandProcessor,
        TARN_PROP(scope))

protected:
    PrinterCommandProcessor() = default;
    PrinterCommandProcessor(const PrinterCommandProcessor&) = default;
    PrinterCommandProcessor& operator=(const PrinterCommandProcessor&) = default;
};

// Installs the registered processor classes in their lookup order, each with its type tag (the
// class name), as for the area processors (see installAreaProcessorTypes). The printer model
// installs its table at start-up.
void installPrinterCommandProcessorTypes(const InheritanceTable<PrinterCommandProcessor>* table);

} // namespace tarn::slicer

TARN_DECLARE_INHERITANCE(tarn::slicer::PrinterCommandProcessor)
