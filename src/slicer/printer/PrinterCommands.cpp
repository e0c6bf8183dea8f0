/*
 * Keeps a tree of printer commands, whose nodes own their children, and replays it on a simulated
 * printer state. Leaves are numbered from 0 in depth-first order, and ranges, layer starts and
 * lookups use these numbers. Range replay, layer queries and leafAt rely on stored counts that
 * adding, inserting and erasing do not refresh, so after such an edit updateCommandCount has to
 * run, then updateLayerTransitions. The iterator walks the leaves with a stack of node positions
 * and needs no counts.
 */
#include "slicer/printer/PrinterCommands.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <utility>

namespace tarn::slicer {

PrinterCommands::PrinterCommands(PrinterCommandId id, CommandHandler handler) : PrinterCommand(id, handler, NodeTag{})
{
}

PrinterCommands::PrinterCommands(const PrinterCommands& other)
    : PrinterCommand(other, NodeTag{}),
      IterableContainer(),
      ModifiableContainer(),
      mCommandCount(other.mCommandCount),
      mLayerTransitions(other.mLayerTransitions)
{
    // The destructor does not run for an object whose constructor throws, so the clones made so
    // far are deleted here by hand.
    try {
        mChildren.reserve(other.mChildren.size());
        for (const PrinterCommand* child : other.mChildren) {
            // Holds the clone until the list has it, in case push_back throws.
            std::unique_ptr<PrinterCommand> copy(child->clone());
            mChildren.push_back(copy.get());
            copy.release();
        }
    } catch (...) {
        deleteChildren();
        throw;
    }
}

// The base is built from identifier and handler, and the parameters follow in the body. The
// handler already has a slot, so no new one is needed. The source stays a node, with no children
// and a count of 0.
PrinterCommands::PrinterCommands(PrinterCommands&& other) noexcept
    : PrinterCommand(other.getId(), other.getHandler(), NodeTag{}),
      IterableContainer(),
      ModifiableContainer(),
      mCommandCount(std::exchange(other.mCommandCount, 0)),
      mChildren(std::move(other.mChildren)),
      mLayerTransitions(std::move(other.mLayerTransitions))
{
    getParameters() = std::move(other.getParameters());
}

PrinterCommands& PrinterCommands::operator=(const PrinterCommands& other)
{
    if (this != &other) {
        // The copy is made before anything changes, so a failed copy leaves this node as it was.
        // The old children move into the temporary and are deleted with it.
        PrinterCommands copy(other);
        *this = std::move(copy);
    }
    return *this;
}

PrinterCommands& PrinterCommands::operator=(PrinterCommands&& other) noexcept
{
    if (this != &other) {
        // Touches the base part only; the tree members of other are still intact for the swaps
        // below. After them other holds this node's former children and deletes them in its own
        // time.
        PrinterCommand::operator=(std::move(other));
        std::swap(mCommandCount, other.mCommandCount);
        mChildren.container().swap(other.mChildren.container());
        mLayerTransitions.container().swap(other.mLayerTransitions.container());
    }
    return *this;
}

PrinterCommands::~PrinterCommands()
{
    deleteChildren();
}

void PrinterCommands::deleteChildren() noexcept
{
    for (PrinterCommand* child : mChildren)
        delete child;
    mChildren.clear();
}

PrinterCommand* PrinterCommands::clone() const
{
    return new PrinterCommands(*this);
}

// Runs the node's own handler before those of its children, unlike the range form, which runs the
// handlers of leaves only.
void PrinterCommands::applyOn(FdmPrinterState<float>& state) const
{
    PrinterCommand::applyOn(state);
    for (const PrinterCommand* child : mChildren)
        child->applyOn(state);
}

void PrinterCommands::applyOn(FdmPrinterState<float>& state, std::uint64_t from, std::uint64_t to) const
{
    applyRange(state, from, to, nullptr);
}

// Applies the leaves from <= i < to, numbered within this node, and appends the state after each
// one to collected if given. For a leaf, a node of 3 leaves and a leaf, the range 2 to 4 skips the
// first leaf, calls the node with 1 to 3 and stops before the last leaf.
void PrinterCommands::applyRange(FdmPrinterState<float>& state, std::uint64_t from, std::uint64_t to,
                                 PrinterStates* collected) const
{
    // The end of the range is tested only after a child is handled, so without this an empty range
    // at 0 would still apply the first leaf.
    if (to == 0)
        return;
    std::uint64_t passed = 0;
    for (const PrinterCommand* child : mChildren) {
        if (child->isNode()) {
            const auto* node = static_cast<const PrinterCommands*>(child);
            const std::uint64_t count = node->mCommandCount;
            // A node wholly before the range is passed over without a descent.
            if (passed + count > from)
                node->applyRange(state, from > passed ? from - passed : 0, to > passed ? to - passed : 0, collected);
            passed += count;
        } else {
            if (passed >= from) {
                child->applyOn(state);
                if (collected != nullptr)
                    collected->push_back(state);
            }
            passed += 1;
        }
        if (passed >= to)
            return;
    }
}

void PrinterCommands::clear()
{
    deleteChildren();
    mCommandCount = 0;
    mLayerTransitions.clear();
}

// Forgets the children without deleting them, for use once another owner has their pointers; clear
// is the form that deletes.
void PrinterCommands::removeAllCommands()
{
    mChildren.clear();
    mCommandCount = 0;
    mLayerTransitions.clear();
}

// Takes ownership of the pointers while the given list still holds them, so the caller must empty
// that list without deleting. Reserving first lets an allocation fail before any pointer is taken.
void PrinterCommands::addCommands(const Children& commands)
{
    mChildren.reserve(mChildren.size() + commands.size());
    for (PrinterCommand* command : commands)
        mChildren.push_back(command);
}

// Adds a clone, so the caller keeps its script.
void PrinterCommands::addScript(const PrinterCommands& script)
{
    std::unique_ptr<PrinterCommand> copy(script.clone());
    mChildren.push_back(copy.get());
    copy.release();
}

// Takes ownership of a node that must not be null. If a header exists, the new commands go behind
// its own and the emptied node is deleted on return, its parameters and handler with it; otherwise
// the node becomes the first child.
void PrinterCommands::addHeaderCommands(PrinterCommands* header)
{
    std::unique_ptr<PrinterCommands> given(header);
    if (PrinterCommands* existing = this->header()) {
        existing->addCommands(given->mChildren);
        // Without this, given would delete the children that the existing header now owns.
        given->removeAllCommands();
        return;
    }
    mChildren.insert(mChildren.begin(), given.get());
    given.release();
}

void PrinterCommands::addFooterCommands(PrinterCommands* footer)
{
    std::unique_ptr<PrinterCommands> given(footer);
    if (PrinterCommands* existing = this->footer()) {
        existing->addCommands(given->mChildren);
        given->removeAllCommands();
        return;
    }
    mChildren.push_back(given.get());
    given.release();
}

PrinterCommands* PrinterCommands::header() const
{
    for (PrinterCommand* child : mChildren) {
        // The identifier alone does not prove a node, since a plain copy of a header node keeps
        // it; the cast needs isNode as well.
        if (child->getId() == PrinterCommandId::HeaderNode && child->isNode())
            return static_cast<PrinterCommands*>(child);
    }
    return nullptr;
}

// Searches the direct children from the back, so the last of several footers is found.
PrinterCommands* PrinterCommands::footer() const
{
    for (auto it = mChildren.container().rbegin(); it != mChildren.container().rend(); ++it) {
        if ((*it)->getId() == PrinterCommandId::FooterNode && (*it)->isNode())
            return static_cast<PrinterCommands*>(*it);
    }
    return nullptr;
}

// Replaces the tree by its leaves in the same order; the nodes are deleted, and their parameters
// and handlers are lost. Leaf numbers stay the same, so the count and layer starts are left alone,
// but a later updateLayerTransitions finds no layer nodes and empties the list.
void PrinterCommands::flatten()
{
    // Every node is replaced by its children, and the children that are nodes again by theirs.
    Children flat;
    // A stack filled in reverse, so that the first child is popped first: a, N(b, c), d is stacked
    // as d, N, a and comes out as a, b, c, d.
    std::vector<PrinterCommand*> pending(mChildren.container().rbegin(), mChildren.container().rend());
    mChildren.clear();
    while (!pending.empty()) {
        PrinterCommand* command = pending.back();
        pending.pop_back();
        if (!command->isNode()) {
            flat.push_back(command);
            continue;
        }
        auto* node = static_cast<PrinterCommands*>(command);
        pending.insert(pending.end(), node->mChildren.container().rbegin(), node->mChildren.container().rend());
        // The children are on the stack now; the node's destructor must not delete them.
        node->removeAllCommands();
        delete node;
    }
    mChildren = std::move(flat);
}

// Recounts the leaves bottom up and stores the result in every node below as well; a node itself
// does not count, so an empty one adds 0.
std::uint64_t PrinterCommands::updateCommandCount()
{
    std::uint64_t count = 0;
    for (PrinterCommand* child : mChildren)
        count += child->isNode() ? static_cast<PrinterCommands*>(child)->updateCommandCount() : 1;
    mCommandCount = count;
    return count;
}

// Lists the number of the first leaf of each layer node, at any depth. With 2 leaves ahead of
// layers of 3 and 4 leaves, the list is 2, 5. The node counts must be up to date, since they
// advance the index.
void PrinterCommands::updateLayerTransitions()
{
    mLayerTransitions.clear();
    std::uint64_t index = 0;
    for (PrinterCommand* child : mChildren) {
        if (child->getId() == PrinterCommandId::LayerNode)
            mLayerTransitions.push_back(index);
        if (child->isNode()) {
            auto* node = static_cast<PrinterCommands*>(child);
            node->updateLayerTransitions();
            for (std::uint64_t transition : node->mLayerTransitions)
                mLayerTransitions.push_back(transition + index);
            index += node->mCommandCount;
        } else {
            index += 1;
        }
    }
}

// A layer past the last gives the total count, so that layer + 1 serves as the end of the last
// layer: with starts 2, 5 and 9 leaves, layer 1 runs from 5 to 9.
std::uint64_t PrinterCommands::layerStateIndex(std::size_t layer) const
{
    return layer < mLayerTransitions.size() ? mLayerTransitions[layer] : mCommandCount;
}

std::uint64_t PrinterCommands::layerStateCount(std::size_t layer) const
{
    if (layer >= mLayerTransitions.size())
        return 0;
    return layerStateIndex(layer + 1) - mLayerTransitions[layer];
}

// Gives the last layer that starts at or before the leaf, or -1 ahead of the first layer: with
// starts 2, 5, leaf 1 gives -1, leaf 4 gives 0 and leaf 5 gives 1.
std::int64_t PrinterCommands::getLayerIndexOfState(std::uint64_t index) const
{
    const auto& transitions = mLayerTransitions.container();
    const auto after = std::upper_bound(transitions.begin(), transitions.end(), index);
    return static_cast<std::int64_t>(after - transitions.begin()) - 1;
}

FdmPrinterState<float> PrinterCommands::getState(const FdmPrinter<float>& printer, std::uint64_t n) const
{
    FdmPrinterState<float> state(printer);
    applyOn(state, 0, n);
    return state;
}

FdmPrinterState<float> PrinterCommands::getLayerState(const FdmPrinter<float>& printer, std::size_t layer) const
{
    return getState(printer, layerStateIndex(layer));
}

// The result starts with the given state and gains one state per applied leaf, so 3 leaves give 4
// states and an empty range gives one.
PrinterStates PrinterCommands::getStates(const FdmPrinterState<float>& state, std::uint64_t from,
                                         std::uint64_t to) const
{
    PrinterStates states;
    states.push_back(state);
    FdmPrinterState<float> working(state);
    if (from < to)
        applyRange(working, from, to, &states);
    return states;
}

// The given state has to be the one at the start of the layer, as getLayerState returns it;
// earlier leaves are not replayed.
PrinterStates PrinterCommands::getStates(const FdmPrinterState<float>& state, std::size_t layer) const
{
    return getStates(state, layerStateIndex(layer), layerStateIndex(layer + 1));
}

PrinterStates PrinterCommands::getStates(const FdmPrinter<float>& printer) const
{
    const FdmPrinterState<float> start(printer);
    return getStates(start, 0, mCommandCount);
}

PrinterCommandIterator PrinterCommands::treeBegin()
{
    return PrinterCommandIterator(this, 0);
}

// Walking past the last leaf also ends on the root level with the index at its size, so the two
// compare equal.
PrinterCommandIterator PrinterCommands::treeEnd()
{
    return PrinterCommandIterator(this, mChildren.size());
}

PrinterCommandIterator PrinterCommands::iteratorAt(std::uint64_t index)
{
    PrinterCommandIterator it = treeBegin();
    for (std::uint64_t i = 0; i < index && it.valid(); ++i)
        ++it;
    return it;
}

// Uses the stored counts to step over whole nodes, where iteratorAt walks leaf by leaf. An index
// past the last leaf gives null.
const PrinterCommand* PrinterCommands::leafAt(std::uint64_t index) const
{
    std::uint64_t passed = 0;
    for (const PrinterCommand* child : mChildren) {
        if (child->isNode()) {
            const auto* node = static_cast<const PrinterCommands*>(child);
            if (index < passed + node->mCommandCount)
                return node->leafAt(index - passed);
            passed += node->mCommandCount;
        } else {
            if (passed == index)
                return child;
            ++passed;
        }
    }
    return nullptr;
}

PrinterCommandIterator PrinterCommands::iteratorOf(const PrinterCommand* command)
{
    PrinterCommandIterator it = treeBegin();
    while (it.valid() && *it != command)
        ++it;
    return it;
}

// Counts leaves up to the command. A node, null or a command from elsewhere is never met, and the
// result is then the number of leaves.
std::uint64_t PrinterCommands::indexOf(const PrinterCommand* command) const
{
    // The iterator takes a non-const root, but is only used for reading here.
    PrinterCommandIterator it(const_cast<PrinterCommands*>(this), 0);
    std::uint64_t index = 0;
    while (it.valid() && *it != command) {
        ++it;
        ++index;
    }
    return index;
}

PrinterCommandIterator PrinterCommands::erase(PrinterCommandIterator iterator)
{
    iterator.eraseCurrent();
    return iterator;
}

// ---------------------------------------------------------------------------------------------

PrinterCommandIterator::PrinterCommandIterator(PrinterCommands* root, std::size_t index)
{
    mStack.push_back({root, index});
    descend();
}

bool PrinterCommandIterator::valid() const
{
    return !mStack.empty() && mStack.back().index < mStack.back().node->container().size();
}

PrinterCommand* PrinterCommandIterator::operator*() const
{
    return valid() ? mStack.back().node->container()[mStack.back().index] : nullptr;
}

PrinterCommand* PrinterCommandIterator::operator->() const
{
    if (!valid())
        throw std::runtime_error("cannot dereference end PrinterCommandIterator!");
    return mStack.back().node->container()[mStack.back().index];
}

PrinterCommandIterator& PrinterCommandIterator::operator++()
{
    if (!valid())
        throw std::runtime_error("cannot increment end PrinterCommandIterator!");
    ++mStack.back().index;
    ascend();
    descend();
    return *this;
}

PrinterCommandIterator PrinterCommandIterator::operator++(int)
{
    PrinterCommandIterator before = *this;
    ++*this;
    return before;
}

bool PrinterCommandIterator::operator==(const PrinterCommandIterator& other) const
{
    if (mStack.empty() || other.mStack.empty())
        throw std::runtime_error("PrinterCommandIterator stack is empty in operator==!");
    return mStack.size() == other.mStack.size() && mStack.back().node == other.mStack.back().node
           && mStack.back().index == other.mStack.back().index;
}

// Leaves each level that is used up and moves its parent on to the next child. The root level
// always stays, as it represents the end.
void PrinterCommandIterator::ascend()
{
    while (mStack.size() > 1 && mStack.back().index >= mStack.back().node->container().size()) {
        mStack.pop_back();
        ++mStack.back().index;
    }
}

// Moves down to the first leaf at or after the position, stepping over empty nodes. It stops at a
// leaf or at the end.
void PrinterCommandIterator::descend()
{
    while (valid()) {
        PrinterCommand* child = mStack.back().node->container()[mStack.back().index];
        if (!child->isNode())
            return;
        auto* node = static_cast<PrinterCommands*>(child);
        if (node->container().empty()) {
            ++mStack.back().index;
            ascend();
        } else {
            mStack.push_back({node, 0});
        }
    }
}

// Takes the command out of its node without deleting it, so the caller must fetch the pointer
// beforehand. The next child slides into the same index, which is why it is not raised. A node
// that becomes empty stays in the tree.
void PrinterCommandIterator::eraseCurrent()
{
    if (!valid())
        throw std::runtime_error("cannot erase end PrinterCommandIterator!");
    auto& children = mStack.back().node->container();
    children.erase(children.begin() + static_cast<std::ptrdiff_t>(mStack.back().index));
    ascend();
    descend();
}

// Puts the command in the node of the current leaf, or last in the root at the end, and takes
// ownership; it is deleted if the insertion throws. The iterator then stands on the new command.
void PrinterCommandIterator::insertBefore(PrinterCommand* command)
{
    if (mStack.empty())
        throw std::runtime_error("PrinterCommandIterator stack is empty in insertBefore!");
    std::unique_ptr<PrinterCommand> owned(command);
    auto& children = mStack.back().node->container();
    children.insert(children.begin() + static_cast<std::ptrdiff_t>(mStack.back().index), owned.get());
    owned.release();
}

// Walks the tree from the root, so the cost grows with the position. At the end the dereference
// gives null, and the result is the number of leaves.
std::uint64_t PrinterCommandIterator::index() const
{
    if (mStack.empty())
        return 0;
    return mStack.front().node->indexOf(**this);
}

} // namespace tarn::slicer
