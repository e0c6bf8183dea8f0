#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "core/Assert.h"
#include "slicer/printer/PrinterCommands.h"

namespace tarn::slicer {

namespace {

// Closes the top open node: an end marker of its kind carrying its parameters becomes its last
// child.
void closeTopNode(std::vector<PrinterCommands*>& open)
{
    PrinterCommands* top = open.back();
    auto end = std::make_unique<PrinterCommand>(commandId(PrinterCommandCategory::NodeEnd, top->getCommandNum()));
    end->getParameters() = top->getParameters();
    top->add(end.get());
    end.release();
    open.pop_back();
}

} // namespace

void PrinterCommands::build()
{
    // The work list owns every command until it is placed in the tree (its slot is then null).
    Children work;
    work.container().swap(mChildren.container());
    std::vector<PrinterCommands*> open{this};
    const std::int32_t ownKind = getCommandNum();
    try {
        for (PrinterCommand*& slot : work) {
            PrinterCommand* command = slot;
            const PrinterCommandCategory category = command->getCategory();
            if (category == PrinterCommandCategory::NodeBegin) {
                const std::int32_t kind = command->getCommandNum();
                // The node being built is never closed: a marker of its own kind stays a command.
                if (!TARN_ASSERT_TEXT(kind != ownKind, "kind != ownKind",
                                      "A begin marker of the kind of the node being built is kept as a plain command: "
                                          + std::to_string(kind))) {
                    open.back()->add(command);
                    slot = nullptr;
                    continue;
                }
                std::size_t match = 1;
                while (match < open.size() && open[match]->getCommandNum() != kind)
                    ++match;
                while (open.size() > match)
                    closeTopNode(open);
                auto node = std::make_unique<PrinterCommands>(commandId(PrinterCommandCategory::Node, kind));
                node->getParameters() = command->getParameters();
                node->add(command);
                slot = nullptr;
                PrinterCommands* raw = node.get();
                open.back()->add(raw);
                node.release();
                open.push_back(raw);
            } else if (category == PrinterCommandCategory::NodeEnd) {
                open.back()->add(command);
                slot = nullptr;
                if (TARN_ASSERT_TEXT(open.size() > 1, "open.size() > 1",
                                     "An end marker without an open node is kept as a plain command"))
                    open.pop_back();
            } else {
                open.back()->add(command);
                slot = nullptr;
            }
        }
    } catch (...) {
        for (PrinterCommand* command : work)
            delete command;
        throw;
    }
}

} // namespace tarn::slicer
