/*
 * Translates a leaf's state index into its place among all commands by one depth-first walk with
 * two counters, which the recursion shares by reference.
 */
#include "tarnAppCore/gcodePreview/GCodeIndexes.h"

#include "slicer/printer/PrinterCommands.h"

namespace tarn::app {

namespace {

// Walks the node's children; true once the leaf is reached (commands then counts those before it).
bool walkTo(const slicer::PrinterCommands& node, std::uint64_t& leaves, std::uint64_t target, std::uint64_t& commands)
{
    for (const slicer::PrinterCommand* child : node.container()) {
        if (child == nullptr)
            continue;
        if (child->isNode()) {
            // A node counts before its children: for a root holding leaf A and then a node with
            // leaf B, state 1 passes A and the node and gives 2.
            ++commands;
            if (walkTo(static_cast<const slicer::PrinterCommands&>(*child), leaves, target, commands))
                return true;
            continue;
        }
        if (leaves == target)
            return true;
        ++leaves;
        ++commands;
    }
    return false;
}

} // namespace

CommandIndex commandIndexOf(const slicer::PrinterCommands& commands, StateIndex state)
{
    std::uint64_t leaves = 0;
    std::uint64_t counted = 0;
    walkTo(commands, leaves, state.value, counted);
    return CommandIndex{counted};
}

} // namespace tarn::app
