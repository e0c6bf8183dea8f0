#pragma once

#include "reflection/Property.h"
#include "reflection/TypeKeyedList.h"
#include "slicer/parameters/PrinterCommandProcessor.h"
#include "slicer/printer/PrinterCommands.h"

namespace tarn::slicer {

// The post-processors a slicing profile lists under "printerCommandProcessors". They are
// configuration only for now: they are stored, read and written by path, copied and compared with
// their profile, and handed every node of a slice's command tree, but processing a node leaves it
// as it was. Each is registered under its class name (installPrinterModelTypes()).

class ArcWelderCommandProcessor : public PrinterCommandProcessor {
public:
    void processNode(PrinterCommands&) override {}
    PrinterCommandProcessor* clone() const override { return new ArcWelderCommandProcessor(*this); }
    TARN_PROPERTIES_WITH_BASE(ArcWelderCommandProcessor, PrinterCommandProcessor)
};

class CleanUpCommandProcessor : public PrinterCommandProcessor {
public:
    void processNode(PrinterCommands&) override {}
    PrinterCommandProcessor* clone() const override { return new CleanUpCommandProcessor(*this); }
    TARN_PROPERTIES_WITH_BASE(CleanUpCommandProcessor, PrinterCommandProcessor)
};

// Carries the temperature to cool down to and the time to take; nothing reads them yet.
class CoolingProfileCommandProcessor : public PrinterCommandProcessor {
public:
    void processNode(PrinterCommands&) override {}
    PrinterCommandProcessor* clone() const override { return new CoolingProfileCommandProcessor(*this); }

    float endTemperature = 50.0f;
    float coolingTime = 3600.0f;

    TARN_PROPERTIES_WITH_BASE(CoolingProfileCommandProcessor, PrinterCommandProcessor,
        TARN_PROP(endTemperature),
        TARN_PROP(coolingTime))
};

class EmbeddedImageCommandProcessor : public PrinterCommandProcessor {
public:
    void processNode(PrinterCommands&) override {}
    PrinterCommandProcessor* clone() const override { return new EmbeddedImageCommandProcessor(*this); }
    TARN_PROPERTIES_WITH_BASE(EmbeddedImageCommandProcessor, PrinterCommandProcessor)
};

class GcodeScriptCommandProcessor : public PrinterCommandProcessor {
public:
    void processNode(PrinterCommands&) override {}
    PrinterCommandProcessor* clone() const override { return new GcodeScriptCommandProcessor(*this); }
    TARN_PROPERTIES_WITH_BASE(GcodeScriptCommandProcessor, PrinterCommandProcessor)
};

class SlicerProfileCommandProcessor : public PrinterCommandProcessor {
public:
    void processNode(PrinterCommands&) override {}
    PrinterCommandProcessor* clone() const override { return new SlicerProfileCommandProcessor(*this); }
    TARN_PROPERTIES_WITH_BASE(SlicerProfileCommandProcessor, PrinterCommandProcessor)
};

class StatisticsCommandProcessor : public PrinterCommandProcessor {
public:
    void processNode(PrinterCommands&) override {}
    PrinterCommandProcessor* clone() const override { return new StatisticsCommandProcessor(*this); }
    TARN_PROPERTIES_WITH_BASE(StatisticsCommandProcessor, PrinterCommandProcessor)
};

// The slice's post-processing step: every node below the root, in tree order (a node before the
// nodes inside it), is handed to every processor of the list in list order. The root and the
// leaves are not handed over.
void runPrinterCommandProcessors(const TypeKeyedList<PrinterCommandProcessor>& processors, PrinterCommands& root);

// The table of the seven processor kinds in their lookup order, with their class names as tags.
const InheritanceTable<PrinterCommandProcessor>& printerCommandProcessorTable();

} // namespace tarn::slicer
