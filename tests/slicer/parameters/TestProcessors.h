#pragma once

#include "slicer/parameters/AreaProcessor.h"
#include "slicer/parameters/PrinterCommandProcessor.h"
#include "slicer/parameters/TravelParameters.h"

// Processor classes for the tests of the processor lists, registered under the tags of the real
// processors (the real classes belong to the area processing and the printer model). The tables
// are installed when the test executable starts.
namespace tarn::slicer::test {

using Timing = AreaProcessor<float>::ProcessorTiming;

struct CutProcessor : AreaProcessor<float> {
    CutProcessor() : AreaProcessor(Timing::BeforePathFinding) {}
    AreaProcessor* clone() const override { return new CutProcessor(*this); }
    void processArea(Area<float>&, Polygon2D<float>&) const override {}
    float frontCutPosition = 0.0f;
    TARN_PROPERTIES_WITH_BASE(CutProcessor, AreaProcessor<float>, TARN_PROP(frontCutPosition))
};

struct GapProcessor : AreaProcessor<float> {
    GapProcessor() : AreaProcessor(Timing::AfterPathFinding) {}
    AreaProcessor* clone() const override { return new GapProcessor(*this); }
    void processArea(Area<float>&, Polygon2D<float>&) const override {}
    float gapDistance = 0.2f;
    TARN_PROPERTIES_WITH_BASE(GapProcessor, AreaProcessor<float>, TARN_PROP(gapDistance))
};

struct WipeProcessor : GapProcessor {
    AreaProcessor* clone() const override { return new WipeProcessor(*this); }
    SegmentParameters<float> wipeParameters;
    TARN_PROPERTIES_WITH_BASE(WipeProcessor, GapProcessor, TARN_PROP(wipeParameters))
};

struct LeadInOutProcessor : WipeProcessor {
    AreaProcessor* clone() const override { return new LeadInOutProcessor(*this); }
    float leadInLength = 1.0f;
    TARN_PROPERTIES_WITH_BASE(LeadInOutProcessor, WipeProcessor, TARN_PROP(leadInLength))
};

// Derives from a registered class without being registered itself.
struct UnregisteredProcessor : AreaProcessor<float> {
    UnregisteredProcessor() : AreaProcessor(Timing::OnContours) {}
    AreaProcessor* clone() const override { return new UnregisteredProcessor(*this); }
    void processArea(Area<float>&, Polygon2D<float>&) const override {}
};

struct StatisticsProcessor : PrinterCommandProcessor {
    void processNode(PrinterCommands&) override {}
    PrinterCommandProcessor* clone() const override { return new StatisticsProcessor(*this); }
    TARN_PROPERTIES_WITH_BASE(StatisticsProcessor, PrinterCommandProcessor)
};

struct CleanUpProcessor : PrinterCommandProcessor {
    void processNode(PrinterCommands&) override {}
    PrinterCommandProcessor* clone() const override { return new CleanUpProcessor(*this); }
    TARN_PROPERTIES_WITH_BASE(CleanUpProcessor, PrinterCommandProcessor)
};

struct CoolingProfileProcessor : PrinterCommandProcessor {
    void processNode(PrinterCommands&) override {}
    PrinterCommandProcessor* clone() const override { return new CoolingProfileProcessor(*this); }
    float endTemperature = 50.0f;
    float coolingTime = 3600.0f;
    TARN_PROPERTIES_WITH_BASE(CoolingProfileProcessor, PrinterCommandProcessor,
        TARN_PROP(endTemperature),
        TARN_PROP(coolingTime))
};

// Installs the tables of the test classes (again).
void installTestProcessorTypes();

} // namespace tarn::slicer::test
