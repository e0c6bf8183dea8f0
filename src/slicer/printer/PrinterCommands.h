#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "core/Container.h"
#include "core/DynamicArray.h"
#include "slicer/machine/FdmPrinter.h"
#include "slicer/printer/FdmPrinterState.h"
#include "slicer/printer/PrinterCommand.h"
#include "slicer/printer/PreviewValues.h"

namespace tarn::slicer {

class PrinterCommands;

// Simulated printer states in replay order.
class PrinterStates : public IterableContainer<PrinterStates> {
public:
    DynamicArray<FdmPrinterState<float>>& container() { return mStates; }
    const DynamicArray<FdmPrinterState<float>>& container() const { return mStates; }
    const FdmPrinterState<float>& operator[](std::size_t index) const { return mStates[index]; }
    void push_back(const FdmPrinterState<float>& state) { mStates.push_back(state); }

private:
    DynamicArray<FdmPrinterState<float>> mStates;
};

// Walks the leaves of a command tree in depth-first order. It keeps a stack of (node, child index)
// frames whose bottom frame is the tree; it stands on the child at the top frame's index, and it
// is valid while that index lies inside the top node's children. The tree must outlive it, and
// changes to the tree other than through the iterator invalidate it.
class PrinterCommandIterator {
public:
    // An iterator without a tree: comparing or advancing it throws.
    PrinterCommandIterator() = default;
    // Stands on the first leaf at or after child index of root.
    explicit PrinterCommandIterator(PrinterCommands* root, std::size_t index = 0);

    // The current leaf, or null when the iterator is not valid.
    PrinterCommand* operator*() const;
    // The current leaf; std::runtime_error when the iterator is not valid.
    PrinterCommand* operator->() const;
    // To the next leaf; std::runtime_error on an iterator that is not valid.
    PrinterCommandIterator& operator++();
    PrinterCommandIterator operator++(int);
    bool valid() const;
    // Equal when both stacks have the same depth and the same top frame; std::runtime_error when
    // either stack is empty.
    bool operator==(const PrinterCommandIterator& other) const;

    // Takes the current leaf out of its node without deleting it (the caller owns it) and moves on
    // to the leaf that followed; std::runtime_error on an iterator that is not valid.
    void eraseCurrent();
    // Inserts the command (owned by the tree afterwards) at the current place and stands on it.
    void insertBefore(PrinterCommand* command);
    // The flat index of the current leaf in the bottom frame's tree (counted by walking).
    std::uint64_t index() const;

private:
    struct Frame {
        PrinterCommands* node;
        std::size_t index;
    };

    void ascend();
    void descend();

    std::vector<Frame> mStack;
};

// A printer command that owns an ordered list of child commands: a node of the command tree that
// a slice produces and the G-code import builds. Leaves are counted, iterated and replayed by
// their flat index (the number of leaves before them in depth-first order); state i is the state
// before leaf i. The command count and the layer transitions are caches: after any change to the
// tree run updateCommandCount() and then updateLayerTransitions() on the root.
class PrinterCommands : public PrinterCommand,
                        public IterableContainer<PrinterCommands>,
                        public ModifiableContainer<PrinterCommands, DynamicArray<PrinterCommand*>> {
public:
    using Children = DynamicArray<PrinterCommand*>;

    explicit PrinterCommands(PrinterCommandId id = PrinterCommandId::RootNode, CommandHandler handler = nullptr);
    // A deep copy: every child is cloned.
    PrinterCommands(const PrinterCommands& other);
    // Takes everything; the source is left empty.
    PrinterCommands(PrinterCommands&& other) noexcept;
    // Copies completely first, then exchanges: a failing copy leaves this node as it was.
    PrinterCommands& operator=(const PrinterCommands& other);
    // Moves the command part and exchanges children, count and transitions with the source.
    PrinterCommands& operator=(PrinterCommands&& other) noexcept;
    ~PrinterCommands() override;

    PrinterCommand* clone() const override;
    // The node's own handler, then every child in order (nodes with their handlers).
    void applyOn(FdmPrinterState<float>& state) const override;
    // The leaves with flat index in [from, to), in order; node handlers do not run. Needs current
    // command counts.
    void applyOn(FdmPrinterState<float>& state, std::uint64_t from, std::uint64_t to) const;

    Children& container() noexcept { return mChildren; }
    const Children& container() const noexcept { return mChildren; }
    // Child i, unchecked.
    PrinterCommand* operator[](std::size_t index) const { return mChildren[index]; }
    std::uint64_t commandCount() const noexcept { return mCommandCount; }

    // Deletes every child; count and transitions become empty.
    void clear();
    // Empties the list without deleting the children (their new owner holds them).
    void removeAllCommands();
    // Appends the commands; the node owns them.
    void addCommands(const Children& commands);
    // Appends a deep copy of the node as one child; the argument stays the caller's.
    void addScript(const PrinterCommands& script);
    // Appends the node's children to the first HeaderNode child and deletes the emptied node, or
    // inserts the node as the first child when there is no header. Takes ownership.
    void addHeaderCommands(PrinterCommands* header);
    // The same with the last FooterNode child, or appended as the last child.
    void addFooterCommands(PrinterCommands* footer);
    PrinterCommands* header() const;
    PrinterCommands* footer() const;
    // Replaces every child node by its children, recursively, until only leaves are left.
    void flatten();
    // Nests a flat list of this node's children at their begin and end markers.
    void build();

    // The leaf counts of this node and of every node below it.
    std::uint64_t updateCommandCount();
    // The flat index of the first leaf of every LayerNode below; reads current command counts.
    void updateLayerTransitions();
    DynamicArray<std::uint64_t> getLayerTransitions() const { return mLayerTransitions; }
    const DynamicArray<std::uint64_t>& layerTransitions() const noexcept { return mLayerTransitions; }
    std::size_t layerTransitionsCount() const { return mLayerTransitions.size(); }
    // The flat index at which the layer starts, or the command count at or past the last layer.
    std::uint64_t layerStateIndex(std::size_t layer) const;
    // The number of leaves of the layer (0 for a layer that does not exist).
    std::uint64_t layerStateCount(std::size_t layer) const;
    // The layer that holds the leaf, or -1 before the first layer (and without layers).
    std::int64_t getLayerIndexOfState(std::uint64_t index) const;

    // A state of the printer after the leaves [0, n): the state before leaf n.
    FdmPrinterState<float> getState(const FdmPrinter<float>& printer, std::uint64_t n) const;
    FdmPrinterState<float> getLayerState(const FdmPrinter<float>& printer, std::size_t layer) const;
    // The given state (the state before leaf from), then the state after each leaf in [from, to).
    PrinterStates getStates(const FdmPrinterState<float>& state, std::uint64_t from, std::uint64_t to) const;
    PrinterStates getStates(const FdmPrinterState<float>& state, std::size_t layer) const;
    // Every state of the tree from a fresh state: command count + 1 states.
    PrinterStates getStates(const FdmPrinter<float>& printer) const;

    // The replay of the check points: for every child in order, a node runs its own handler and
    // then recurses, a leaf is applied and then callback(state, leaf) runs. This node's own
    // handler does not run.
    template <typename State, typename Callback>
    void for_each_state(State& state, Callback&& callback) const
    {
        for (const PrinterCommand* child : mChildren) {
            if (child->isNode()) {
                child->PrinterCommand::applyOn(state);
                static_cast<const PrinterCommands*>(child)->for_each_state(state, callback);
            } else {
                child->applyOn(state);
                callback(state, *child);
            }
        }
    }

    PrinterCommandIterator treeBegin();
    PrinterCommandIterator treeEnd();
    // The iterator on the leaf with that flat index, or treeEnd().
    PrinterCommandIterator iteratorAt(std::uint64_t index);
    // The leaf with that flat index, found through the nodes' counts (current ones needed); null
    // past the last leaf.
    const PrinterCommand* leafAt(std::uint64_t index) const;
    // The iterator on that leaf, or treeEnd().
    PrinterCommandIterator iteratorOf(const PrinterCommand* command);
    // The flat index of the leaf; the number of leaves for a command that is not a leaf here.
    std::uint64_t indexOf(const PrinterCommand* command) const;
    // Takes the leaf out (not deleted: the caller owns it); the iterator moves to the next leaf.
    PrinterCommandIterator erase(PrinterCommandIterator iterator);

    // The preview's vertices of the tree for the printer and the data type: the start position, then
    // one vertex per position change of the active head (three at a head change).
    VTStates getVTStates(const FdmPrinter<float>& printer, GCodeDataType type) const;
    // The data type's value of a move from prev to cur; 0 for a move without length where the
    // value would divide by it.
    static float getStateData(GCodeDataType type, const FdmPrinterState<float>& prev,
                              const FdmPrinterState<float>& cur);

    // Groups a flat list read from G-code into LayerNodes: at its layer markers, or at the height
    // changes of extruding moves when it has none (threshold: the least height extent of a layer).
    void detectLayerChanges(const FdmPrinter<float>& printer, float threshold);
    // Removes every move parameter that does not change the simulated state, and moves left
    // without parameters (logged). Without a printer the tree stays as it is (logged).
    void cleanUnnecessaryParams(const FdmPrinter<float>* printer);
    // The same pass over this node alone, starting from the state before it; returns the state
    // after it. A tree's pass is this step on each of its children in turn, each before the next.
    FdmPrinterState<float> cleanUnnecessaryParamsFrom(FdmPrinterState<float> state);
    // Shifts X, Y and Z of every move and set-position command by the offset.
    void translate(const glm::vec3& offset);
    // Each F of the moves becomes max(minimum, F * factor); with extrudingOnly only extruding moves.
    void scaleFeedrate(float factor, float minimum, bool extrudingOnly);

private:
    void deleteChildren() noexcept;
    void applyRange(FdmPrinterState<float>& state, std::uint64_t from, std::uint64_t to,
                    PrinterStates* collected) const;
    FdmPrinterState<float> cleanPass(FdmPrinterState<float> state);

    std::uint64_t mCommandCount = 0;
    Children mChildren;
    DynamicArray<std::uint64_t> mLayerTransitions;
};

} // namespace tarn::slicer
