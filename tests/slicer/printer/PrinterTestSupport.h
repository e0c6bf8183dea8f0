/*
 * Builds small command trees and printers for the tests and reads them back in a form that is easy
 * to compare. Leaves come from a factory with their handlers, go into nodes as children, and end
 * up under a root held by a unique_ptr. The remaining helpers flatten a tree into lists of
 * identifiers, name the dynamic class of an object and check a replay state for finite numbers.
 */
#pragma once

#include <cmath>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include <glm/vec3.hpp>

#include "../../reflection/LogCapture.h"
#include "../../reflection/Thrown.h"
#include "slicer/machine/FdmPrinter.h"
#include "slicer/printer/CommandFactory.h"
#include "slicer/printer/FdmPrinterState.h"
#include "slicer/printer/PrinterCommands.h"

namespace tarn::slicer::test {

using tarn::test::LogCapture;
using tarn::test::thrownWhat;
using Printer = FdmPrinter<float>;
using State = FdmPrinterState<float>;
using Id = PrinterCommandId;
using Node = std::unique_ptr<PrinterCommands>;

// Stands for "letter not given" in the move helper. It has to be tested with std::isnan, because
// NaN compares unequal even to itself.
inline constexpr float nan = std::numeric_limits<float>::quiet_NaN();
inline constexpr float fmax = std::numeric_limits<float>::max();

// A printer with the given number of heads, each parked at (10 * (index + 1), 5).
inline Printer printerWithHeads(std::size_t count)
{
    Printer printer(count);
    for (std::size_t i = 0; i < count; ++i)
        printer.heads[i].parkPosition = glm::vec2(10.0f * static_cast<float>(i + 1), 5.0f);
    return printer;
}

// A leaf of the identifier with the factory's handler and the parameters.
inline PrinterCommand* command(Id id, std::initializer_list<CommandParameter> parameters = {})
{
    // The factory lives only for this call, while the command outlives it as a raw pointer.
    // Callers put it into a node or a unique_ptr straight away.
    CommandFactory factory;
    PrinterCommand* made = factory.createCommand(id);
    for (const CommandParameter& parameter : parameters)
        made->addParameter(parameter);
    return made;
}

// A G1 with real parameters; NaN leaves a letter out.
inline PrinterCommand* g1(float x, float y, float z, float e, float feed = nan)
{
    PrinterCommand* move = command(Id::LinearMove);
    const char letters[] = {'X', 'Y', 'Z', 'E', 'F'};
    const float values[] = {x, y, z, e, feed};
    for (int i = 0; i < 5; ++i) {
        // Letters are added in the fixed order X, Y, Z, E, F, so g1(nan, 7, nan, nan) carries Y
        // alone and a later X comes after it.
        if (!std::isnan(values[i]))
            move->addParameter(CommandParameter(letters[i], values[i]));
    }
    return move;
}

// A node of the identifier (the factory's handler) holding the children.
inline PrinterCommands* node(Id id, std::initializer_list<PrinterCommand*> children = {})
{
    CommandFactory factory;
    PrinterCommands* made = factory.createNodeCommand(id);
    for (PrinterCommand* child : children)
        made->add(child);
    return made;
}

// Refreshes the leaf count and the layer transitions, so a test can query them at once. Trees
// built with node() alone have to call both updates themselves before they read either.
inline Node root(std::initializer_list<PrinterCommand*> children = {})
{
    Node tree(node(Id::RootNode, children));
    tree->updateCommandCount();
    tree->updateLayerTransitions();
    return tree;
}

// The identifiers of the tree's leaves in depth-first order.
inline std::vector<Id> leafIds(PrinterCommands& tree)
{
    std::vector<Id> ids;
    // This walk goes down into nested nodes, whereas childIds stays on one level and also reports
    // nodes.
    for (auto it = tree.treeBegin(); it.valid(); ++it)
        ids.push_back((*it)->getId());
    return ids;
}

// The children's identifiers.
inline std::vector<Id> childIds(const PrinterCommands& tree)
{
    std::vector<Id> ids;
    for (const PrinterCommand* child : tree.container())
        ids.push_back(child->getId());
    return ids;
}

// The dynamic class of the object pointed at.
template <typename T>
const std::type_info& classOf(const T* object)
{
    // The operand is dereferenced because typeid of the pointer would name the static type. The
    // dynamic class is found only for a polymorphic T, and a null pointer throws std::bad_typeid.
    return typeid(*object);
}

// Stops at the first head with a NaN or infinite value and looks at the bed, chamber, height and
// area values after the heads.
inline bool finite(const State& state)
{
    for (std::size_t i = 0; i < state.headCount(); ++i) {
        const HeadState<float>& head = *state.headState(static_cast<int>(i));
        const glm::vec3& p = head.getPosition();
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z) || !std::isfinite(head.getE())
            || !std::isfinite(head.getF()) || !std::isfinite(head.getTemperature())
            || !std::isfinite(head.getObjectFan()) || !std::isfinite(head.getExtrusionState()))
            return false;
    }
    return std::isfinite(state.getBedTemperature()) && std::isfinite(state.getChamberTemperature())
           && std::isfinite(state.getBedHeight()) && std::isfinite(state.getAreaThickness());
}

} // namespace tarn::slicer::test
