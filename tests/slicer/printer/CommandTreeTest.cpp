/*
 * Exercises a tree of printer commands: leaf iteration and flat indices, edits through an
 * iterator, layer lookup, nesting of flat marker lists, state replay, and copying and moving.
 * Commands are created as raw pointers and handed to a node; a test that takes one out again has
 * to own it itself. Flat indices count the leaves depth first and give nodes no number. State n is
 * the state after the first n leaves, so replaying a tree yields one state more than it has
 * leaves.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "PrinterTestSupport.h"

namespace tarn::slicer::test {
namespace {

// Root [A, N1 [ ], N2 [B, N3 [C]], D] with the leaves and nodes at hand.
struct SampleTree {
    PrinterCommand* a = command(Id::Comment, {CommandParameter('\0', "A")});
    PrinterCommand* b = command(Id::Comment, {CommandParameter('\0', "B")});
    PrinterCommand* c = command(Id::Comment, {CommandParameter('\0', "C")});
    PrinterCommand* d = command(Id::Comment, {CommandParameter('\0', "D")});
    // An empty node in the middle of the tree, which iteration has to step over without giving it
    // an index.
    PrinterCommands* n1 = node(Id::ObjectNode);
    // Stands before n2 because members are initialised in declaration order and n2 takes n3 as a
    // child.
    PrinterCommands* n3 = node(Id::AreaNode, {c});
    PrinterCommands* n2 = node(Id::IslandNode, {b, n3});
    // Has to come last, since its initialiser reads the pointers above. The pointers stay usable
    // only while their commands exist.
    Node tree = root({a, n1, n2, d});
};

// Joins the unnamed text parameter of each leaf in iteration order. Nodes add nothing, so one
// comparison shows both which leaves are left and how they are ordered.
std::vector<std::string> leafNames(PrinterCommands& tree)
{
    std::vector<std::string> names;
    for (auto it = tree.treeBegin(); it != tree.treeEnd(); ++it)
        names.push_back(it->getParameterString('\0'));
    return names;
}

TEST(CommandTree, DepthFirstLeavesAndFlatIndices)
{
    SampleTree sample;
    PrinterCommands& tree = *sample.tree;
    EXPECT_EQ(leafNames(tree), (std::vector<std::string>{"A", "B", "C", "D"}));
    EXPECT_EQ(tree.commandCount(), 4u);
    // A is 0, B is 1, C is 2 and D is 3: C sits two nodes deep, and the empty N1 before it takes
    // no number.
    EXPECT_EQ(*tree.iteratorAt(2), sample.c);
    // An index equal to the leaf count gives the end iterator instead of an error.
    EXPECT_EQ(tree.iteratorAt(4), tree.treeEnd());
    EXPECT_EQ(tree.indexOf(sample.d), 3u);
    const std::unique_ptr<PrinterCommand> foreign(command(Id::Comment));
    // A command outside the tree is reported as the leaf count, here 4, not as a negative number.
    // Callers have to compare with commandCount() before using the index.
    EXPECT_EQ(tree.indexOf(foreign.get()), 4u);
    EXPECT_EQ(tree.iteratorOf(foreign.get()), tree.treeEnd());
    EXPECT_EQ(tree.iteratorOf(sample.b).index(), 1u);
    EXPECT_EQ(*tree.iteratorOf(sample.n3), nullptr); // nodes are never the current command

    auto it = tree.iteratorAt(1);
    // Post-increment has to return an independent copy: before stays on B in N2 while it goes down
    // into N3 to C.
    auto before = it++;
    EXPECT_EQ(*before, sample.b);
    EXPECT_EQ(*it, sample.c);
}

TEST(CommandTree, EraseAndInsertThroughTheIterator)
{
    SampleTree sample;
    PrinterCommands& tree = *sample.tree;
    // Erasing takes the leaf out without deleting it, which is why the next line gives it an
    // owner. The returned iterator has already climbed out of N3 and N2 to the following leaf, D.
    auto it = tree.erase(tree.iteratorOf(sample.c));
    const std::unique_ptr<PrinterCommand> erased(sample.c);
    EXPECT_EQ(*it, sample.d);
    // The emptied node stays in the tree; erasing a leaf does not prune its parent.
    EXPECT_TRUE(sample.n3->empty());
    EXPECT_EQ(leafNames(tree), (std::vector<std::string>{"A", "B", "D"}));

    auto at = tree.iteratorOf(sample.b);
    PrinterCommand* x = command(Id::Comment, {CommandParameter('\0', "X")});
    at.insertBefore(x);
    // After an insertion the iterator stands on the new command, not on the one it pointed to
    // before, so a loop has to step once more to get back to B.
    EXPECT_EQ(*at, x);
    ++at;
    EXPECT_EQ(*at, sample.b);
    EXPECT_EQ(leafNames(tree), (std::vector<std::string>{"A", "X", "B", "D"}));
}

TEST(CommandTree, IteratorMisuse)
{
    // Neither layer holds a leaf, one being empty and the other holding only an empty area, so the
    // search for the first leaf has to run through to the end.
    Node tree = root({node(Id::LayerNode), node(Id::LayerNode, {node(Id::AreaNode)})});
    EXPECT_EQ(tree->treeBegin(), tree->treeEnd());
    EXPECT_EQ(tree->commandCount(), 0u);
    auto end = tree->treeEnd();
    // The two ways of access differ at the end: the star operator gives a null pointer, while the
    // arrow operator throws.
    EXPECT_EQ(*end, nullptr);
    EXPECT_EQ(thrownWhat([&] { (void)end->getId(); }), "cannot dereference end PrinterCommandIterator!");
    EXPECT_EQ(thrownWhat([&] { ++end; }), "cannot increment end PrinterCommandIterator!");
    // A default constructed iterator belongs to no tree. Comparing it is an error rather than
    // simply unequal, so it cannot serve as an end marker.
    EXPECT_EQ(thrownWhat([&] { (void)(PrinterCommandIterator() == end); }),
              "PrinterCommandIterator stack is empty in operator==!");
    EXPECT_THROW(end.eraseCurrent(), std::runtime_error);

    const Printer printer = printerWithHeads(1);
    // Without leaves the result still holds the starting state.
    EXPECT_EQ(tree->getStates(printer).size(), 1u);
}

TEST(CommandTree, LayerTransitions)
{
    // The leaf before the layers has index 0, the first layer holds 1 and 2, the second holds 3.
    // The transitions are the indices of the first leaves, 1 and 3.
    Node tree = root({command(Id::Comment), node(Id::LayerNode, {command(Id::Comment), command(Id::Comment)}),
                      node(Id::LayerNode, {command(Id::Comment)})});
    EXPECT_EQ(tree->getLayerTransitions(), (DynamicArray<std::uint64_t>{1, 3}));
    EXPECT_EQ(tree->layerTransitionsCount(), 2u);
    // Leaf 0 comes before any layer, hence -1. An index past the end, such as 99 below, counts as
    // part of the last layer.
    EXPECT_EQ(tree->getLayerIndexOfState(0), -1);
    EXPECT_EQ(tree->getLayerIndexOfState(2), 0);
    EXPECT_EQ(tree->getLayerIndexOfState(3), 1);
    EXPECT_EQ(tree->getLayerIndexOfState(99), 1);
    EXPECT_EQ(tree->layerStateIndex(1), 3u);
    // The layer number just past the last one gives the leaf count, 4. The size of the last layer
    // then is 4 - 3 = 1.
    EXPECT_EQ(tree->layerStateIndex(2), 4u);
    EXPECT_EQ(tree->layerStateCount(0), 2u);
    EXPECT_EQ(tree->layerStateCount(1), 1u);
    // An unknown layer has no states; asking for it is not an error.
    EXPECT_EQ(tree->layerStateCount(7), 0u);
    EXPECT_EQ(root()->getLayerIndexOfState(0), -1);

    // A layer node inside a layer node: the outer one first.
    Node nested = root({node(Id::BodyNode, {node(Id::LayerNode, {command(Id::Comment), node(Id::LayerNode, {command(Id::Comment)})})})});
    EXPECT_EQ(nested->getLayerTransitions(), (DynamicArray<std::uint64_t>{0, 1}));
}

TEST(CommandTree, BuildNestsAtTheMarkers)
{
    CommandFactory factory;
    // The list is flat: layer 5 begins, an object begins within it, and then layer 6 begins
    // although neither has been closed.
    PrinterCommand* layer5 = factory.createLayerCommand(5, 0.2f, 0.2f, CommandFactory::Begin);
    PrinterCommand* layer6 = factory.createLayerCommand(6, 0.4f, 0.2f, CommandFactory::Begin);
    PrinterCommand* object = factory.createObjectCommand("part", nan, -1.0f, 1, CommandFactory::Begin);
    PrinterCommand* layerEnd = factory.createLayerCommand(6, nan, -1.0f, CommandFactory::End);
    Node tree(node(Id::RootNode, {command(Id::Comment), layer5, command(Id::Comment), object, command(Id::Comment),
                                  layer6, command(Id::Comment), layerEnd, command(Id::Comment)}));
    // The marker of layer 6 closes what is open, first the object and then layer 5, each with a
    // generated end marker. Layer 6 is closed by the end marker from the list, so the last comment
    // lands directly under the root.
    tree->build();
    EXPECT_EQ(childIds(*tree), (std::vector<Id>{Id::Comment, Id::LayerNode, Id::LayerNode, Id::Comment}));

    const auto& first = static_cast<PrinterCommands&>(*(*tree)[1]);
    EXPECT_EQ(childIds(first), (std::vector<Id>{Id::LayerBegin, Id::Comment, Id::ObjectNode, Id::LayerEnd}));
    // The begin marker itself becomes the first child of the new node, as the same object and not
    // as a copy.
    EXPECT_EQ(first[0], layer5);
    // The node also takes over the parameters of its begin marker, so the layer number can be read
    // without looking at the children.
    EXPECT_EQ(first.getParameterInt('N'), 5);
    const auto& objectNode = static_cast<const PrinterCommands&>(*first[2]);
    EXPECT_EQ(childIds(objectNode), (std::vector<Id>{Id::ObjectBegin, Id::Comment, Id::ObjectEnd}));
    // Generated end markers carry the parameters of the nodes they close.
    EXPECT_EQ(objectNode[2]->getParameterString('\0'), "part");
    EXPECT_EQ(first[3]->getParameterInt('N'), 5);
    EXPECT_EQ(first[3]->getParameterString('@'), "LayerBegin");
    // A generated end marker has no handler, so code that calls handlers directly has to check for
    // null first.
    EXPECT_EQ(first[3]->getHandler(), nullptr);

    const auto& second = static_cast<PrinterCommands&>(*(*tree)[2]);
    EXPECT_EQ(childIds(second), (std::vector<Id>{Id::LayerBegin, Id::Comment, Id::LayerEnd}));
    // With an end marker in the list no second one is generated; the given object is moved into
    // the node.
    EXPECT_EQ(second[2], layerEnd);
    EXPECT_EQ(second.getParameterFloat('Z'), 0.4f);
}

TEST(CommandTree, BuildKeepsItsOwnNodeOpen)
{
    LogCapture log;
    CommandFactory factory;
    // On a layer node: a layer marker would close the node itself, and so would an end marker
    // with no open node above it.
    Node layer(node(Id::LayerNode, {factory.createLayerCommand(1, nan, -1.0f, CommandFactory::Begin),
                                    factory.createNodeCommand(8, CommandFactory::Begin), command(Id::Comment),
                                    factory.createNodeCommand(8, CommandFactory::End),
                                    factory.createNodeCommand(7, CommandFactory::End), command(Id::Comment),
                                    factory.createNodeCommand(8, CommandFactory::Begin)}));
    // The first 8 opens an area, which takes the comment and is closed by the next 8. The end
    // marker 7 then finds nothing open and stays a plain child, and the last 8 opens a second
    // area.
    layer->build();
    EXPECT_EQ(childIds(*layer),
              (std::vector<Id>{Id::LayerBegin, Id::AreaNode, Id::IslandEnd, Id::Comment, Id::AreaNode}));
    EXPECT_EQ(childIds(static_cast<PrinterCommands&>(*(*layer)[1])),
              (std::vector<Id>{Id::AreaBegin, Id::Comment, Id::AreaEnd}));
    // A node still open at the end stays open, without an end marker.
    EXPECT_EQ(childIds(static_cast<PrinterCommands&>(*(*layer)[4])), (std::vector<Id>{Id::AreaBegin}));
    EXPECT_TRUE(log.contains("A begin marker of the kind of the node being built is kept as a plain command: 5"));
    EXPECT_TRUE(log.contains("An end marker without an open node is kept as a plain command"));
}

TEST(CommandTree, RangeReplay)
{
    const Printer printer = printerWithHeads(1);
    // Each leaf moves X to its own position in the sequence, so X equals the number of leaves run
    // so far.
    Node tree = root({g1(1.0f, nan, nan, nan), node(Id::LayerNode, {g1(2.0f, nan, nan, nan), g1(3.0f, nan, nan, nan)}),
                      node(Id::LayerNode, {node(Id::AreaNode, {g1(4.0f, nan, nan, nan)}), g1(5.0f, nan, nan, nan)})});

    State state(printer);
    // An empty range must leave the state as it was.
    tree->applyOn(state, 0, 0);
    EXPECT_EQ(state, State(printer));
    // An empty range still returns the state it was given, as with a tree without leaves.
    EXPECT_EQ(tree->getStates(state, 5, 5).size(), 1u);

    const PrinterStates all = tree->getStates(printer);
    ASSERT_EQ(all.size(), 6u);
    for (std::uint64_t n = 0; n <= 5; ++n) {
        EXPECT_EQ(tree->getState(printer, n).actHeadState()->getPosition().x, static_cast<float>(n)) << n;
        EXPECT_EQ(all[n].actHeadState()->getPosition().x, static_cast<float>(n)) << n;
    }
    // A replay can be taken up again: state 2 followed by leaves 2 and 3, the end index 4 being
    // excluded, gives X 4.
    State middle = tree->getState(printer, 2);
    tree->applyOn(middle, 2, 4);
    EXPECT_EQ(middle.actHeadState()->getPosition().x, 4.0f);

    // The second argument is a layer number here, unlike the leaf bounds of the three-argument
    // form. Layer 1 starts at X 3 and has two leaves, which makes three states.
    const PrinterStates layer = tree->getStates(tree->getLayerState(printer, 1), std::size_t(1));
    ASSERT_EQ(layer.size(), 3u);
    EXPECT_EQ(layer[0].actHeadState()->getPosition().x, 3.0f);
    EXPECT_EQ(layer[2].actHeadState()->getPosition().x, 5.0f);
}

TEST(CommandTree, WholeReplayRunsNodeHandlers)
{
    const Printer printer = printerWithHeads(1);
    CommandFactory factory;
    auto* layer = static_cast<PrinterCommands*>(factory.createLayerCommand(0, 0.3f, 0.3f, CommandFactory::Node));
    layer->add(g1(1.0f, nan, nan, nan));
    Node tree = root({layer});

    State whole(printer);
    // Without a range the nodes are run as well, and the layer node sets the thickness and the bed
    // height.
    tree->applyOn(whole);
    EXPECT_EQ(whole.getAreaThickness(), 0.3f);
    EXPECT_EQ(whole.getBedHeight(), 0.3f);
    // Range replay runs leaves only.
    EXPECT_EQ(tree->getState(printer, 1).getAreaThickness(), 0.0f);

    std::vector<float> thicknessAtLeaves;
    State walked(printer);
    // The layer node is applied before its leaves, so the single callback, made for the move,
    // already sees 0.3. The callback is not made for the node itself.
    tree->for_each_state(walked, [&](State& state, const PrinterCommand&) {
        thicknessAtLeaves.push_back(state.getAreaThickness());
    });
    EXPECT_EQ(thicknessAtLeaves, std::vector<float>{0.3f});
}

TEST(CommandTree, HeaderFooterScriptsAndFlatten)
{
    Node tree = root({command(Id::Comment)});
    PrinterCommands* header = node(Id::HeaderNode, {command(Id::Comment)});
    // With no header yet the node is taken as it is and put in front of the existing commands.
    tree->addHeaderCommands(header);
    EXPECT_EQ(tree->header(), header);
    EXPECT_EQ((*tree)[0], header);
    // A second header does not become another node: its children are appended to the first one in
    // their order, and the tree keeps its two children.
    tree->addHeaderCommands(node(Id::HeaderNode, {command(Id::DisplayMessage), command(Id::Dwell)}));
    EXPECT_EQ(childIds(*header), (std::vector<Id>{Id::Comment, Id::DisplayMessage, Id::Dwell}));
    EXPECT_EQ(tree->size(), 2u);

    EXPECT_EQ(tree->footer(), nullptr);
    PrinterCommands* footer = node(Id::FooterNode);
    tree->addFooterCommands(footer);
    EXPECT_EQ(tree->footer(), footer);
    EXPECT_EQ(tree->container().back(), footer);
    tree->addFooterCommands(node(Id::FooterNode, {command(Id::FanOFF)}));
    EXPECT_EQ(childIds(*footer), std::vector<Id>{Id::FanOFF});

    const Node script(node(Id::ScriptNode, {command(Id::Comment)}));
    // The script is added as a copy, so the caller's node keeps its child and its owner and can be
    // added again.
    tree->addScript(*script);
    EXPECT_NE(tree->container().back(), script.get());
    EXPECT_EQ(script->size(), 1u);

    Node copy(static_cast<PrinterCommands*>(tree->clone()));
    // Flattening replaces the nodes by their leaves in depth first order. It is done on a clone,
    // so the original keeps its four children: header, comment, footer and script.
    copy->flatten();
    EXPECT_EQ(childIds(*copy), (std::vector<Id>{Id::Comment, Id::DisplayMessage, Id::Dwell, Id::Comment, Id::FanOFF,
                                                Id::Comment}));
    EXPECT_EQ(tree->size(), 4u);
}

TEST(CommandTree, CopiesAreDeepAndMovesTakeEverything)
{
    SampleTree sample;
    PrinterCommands copy(*sample.tree);
    EXPECT_EQ(leafNames(copy), (std::vector<std::string>{"A", "B", "C", "D"}));
    EXPECT_NE(*copy.iteratorAt(2), sample.c);
    EXPECT_EQ(copy.commandCount(), 4u);

    PrinterCommands assigned(Id::LayerNode);
    assigned.add(command(Id::Comment));
    // Assignment replaces the id together with the children; nothing of the former layer node
    // remains.
    assigned = copy;
    EXPECT_EQ(assigned.getId(), Id::RootNode);
    EXPECT_EQ(assigned.commandCount(), 4u);

    PrinterCommands moved(std::move(copy));
    EXPECT_TRUE(copy.empty());
    // This counts direct children (A, N1, N2, D), while commandCount() counts leaves (A, B, C, D).
    // Both happen to be 4 here.
    EXPECT_EQ(moved.size(), 4u);
    EXPECT_TRUE(moved.isNode());

    PrinterCommands target(Id::FooterNode);
    target.add(command(Id::FanOFF));
    target = std::move(moved);
    EXPECT_EQ(target.getId(), Id::RootNode);
    EXPECT_EQ(target.size(), 4u);
    // Move assignment exchanges the children, so the source ends up with the former child of the
    // target and is not empty, unlike after move construction.
    EXPECT_EQ(childIds(moved), std::vector<Id>{Id::FanOFF});

    target.clear();
    EXPECT_TRUE(target.empty());
    EXPECT_EQ(target.commandCount(), 0u);
    // Children handed over to another owner are not deleted.
    PrinterCommands holder(Id::RootNode);
    PrinterCommand* kept = command(Id::Comment);
    holder.add(kept);
    holder.removeAllCommands();
    const std::unique_ptr<PrinterCommand> owner(kept);
}

} // namespace
} // namespace tarn::slicer::test
