#include "slicer/gcode/GCodeParser.h"
#include "slicer/machine/StaticScript.h"

namespace tarn::slicer {

// The script's commands: the finalised text read in this program's own dialect. Lines the reader
// cannot read are kept as Invalid commands and written back unchanged; error lines of unresolved
// placeholders are comments.
PrinterCommands StaticScript::parse()
{
    if (mScript.empty())
        return PrinterCommands(PrinterCommandId::ScriptNode);
    finalize();
    GCodeParser parser(PrinterCommandId::ScriptNode);
    parser.parse(mProcessed, GCodeDialect::MarlowPro);
    return PrinterCommands(parser.commands);
}

} // namespace tarn::slicer
