/*
 * Turns a command identifier into its code text: the category picks the letter and the lower 16
 * bits the number, so 0x20068 gives "M104".
 */
#include "slicer/printer/PrinterCommandId.h"

namespace tarn::slicer {

std::string commandCodeText(PrinterCommandId id)
{
    switch (categoryOf(id)) {
    case PrinterCommandCategory::G:
        return "G" + std::to_string(commandNumberOf(id));
    case PrinterCommandCategory::M:
        return "M" + std::to_string(commandNumberOf(id));
    case PrinterCommandCategory::T:
        return "T" + std::to_string(commandNumberOf(id));
    case PrinterCommandCategory::Generic:
    case PrinterCommandCategory::Node:
    case PrinterCommandCategory::NodeBegin:
    case PrinterCommandCategory::NodeEnd:
        return ";";
    // EmptyLine ends here, as does Unknown, whose -1 masks to no category.
    default:
        return {};
    }
}

} // namespace tarn::slicer
