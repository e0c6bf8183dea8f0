#include "slicer/printer/CommandProcessors.h"

#include "reflection/InheritanceBuilder.h"

namespace tarn::slicer {

namespace {

void handNodes(const TypeKeyedList<PrinterCommandProcessor>& processors, PrinterCommands& node)
{
    for (PrinterCommand* child : node.container()) {
        if (!child->isNode())
            continue;
        auto& childNode = static_cast<PrinterCommands&>(*child);
        for (PrinterCommandProcessor* processor : processors.items) {
            if (processor != nullptr)
                processor->processNode(childNode);
        }
        handNodes(processors, childNode);
    }
}

} // namespace

void runPrinterCommandProcessors(const TypeKeyedList<PrinterCommandProcessor>& processors, PrinterCommands& root)
{
    if (processors.items.empty())
        return;
    handNodes(processors, root);
}

const InheritanceTable<PrinterCommandProcessor>& printerCommandProcessorTable()
{
    static const auto table = buildInheritanceTable<PrinterCommandProcessor>(std::make_tuple(
        inheritedType<ArcWelderCommandProcessor>("ArcWelderCommandProcessor"),
        inheritedType<CleanUpCommandProcessor>("CleanUpCommandProcessor"),
        inheritedType<CoolingProfileCommandProcessor>("CoolingProfileCommandProcessor"),
        inheritedType<EmbeddedImageCommandProcessor>("EmbeddedImageCommandProcessor"),
        inheritedType<GcodeScriptCommandProcessor>("GcodeScriptCommandProcessor"),
        inheritedType<SlicerProfileCommandProcessor>("SlicerProfileCommandProcessor"),
        inheritedType<StatisticsCommandProcessor>("StatisticsCommandProcessor")));
    return table;
}

} // namespace tarn::slicer
