/*
 * Fills a drawing order tree from lists of area type names, moves its rows by drops and reads the
 * groups back. The helpers convert between nested name lists and drawing groups, and the fixture
 * keeps Qt's model tester attached while the model changes. Most tests follow one path: build the
 * tree, find a node by its current row, drop it, then compare the groups or the rows. Rows are
 * counted through the whole tree with group headers included, so a drop can shift them and nodes
 * must be looked up again afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include "reflection/PropertyJson.h"
#include "tarnAppCore/defaults/SlicerDefaultSetup.h"
#include "tarnAppCore/qmlModels/DrawingOrderTreeViewModel.h"

namespace tarn::app {
namespace {

using slicer::DrawingGroup;
using Groups = DynamicArray<DrawingGroup>;
using Names = std::vector<std::vector<std::string>>;

// An empty inner list becomes a group without ids and is not skipped; the tests on empty groups
// need this.
Groups groupsOf(const Names& names)
{
    Groups groups;
    for (const auto& group : names)
        groups.push_back(DrawingGroup(DynamicArray<std::string>(group.begin(), group.end())));
    return groups;
}

// The inverse of groupsOf: order and empty groups are kept, so the result can be compared directly
// with the names a test started from.
Names namesOf(const Groups& groups)
{
    Names names;
    for (const DrawingGroup& group : groups)
        names.emplace_back(group.ids.begin(), group.ids.end());
    return names;
}

// The stored text of a group list.
std::string storedText(const Groups& groups)
{
    // Starts as an explicit array, so that an empty group list is written as [] and not as null.
    nlohmann::json list = nlohmann::json::array();
    for (const DrawingGroup& group : groups)
        list.push_back(createPropertiesJson(group));
    return list.dump();
}

// The model under the item model tester, filled with groups.
struct Fixture {
    DrawingOrderTreeViewModel model;
    // Declared after the model whose address it takes, and attached before the constructor body
    // fills the model, so the filling is checked as well. A violation aborts the test program.
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};

    explicit Fixture(const Names& names) { model.initFromDrawingGroups(groupsOf(names)); }

    // "name indentation" of every row, read through the list model.
    std::vector<std::string> rows() const
    {
        std::vector<std::string> result;
        for (int row = 0; row < model.rowCount(); ++row) {
            auto* node = model.data(model.index(row, 0), DrawingOrderTreeViewModel::TreeItemRole)
                             .value<DrawingOrderTreeDataObject*>();
            // ASSERT_NE can't be used in a function that returns a value, so the null case is
            // reported here and left by the return below.
            EXPECT_NE(node, nullptr) << row;
            if (node == nullptr)
                return result;
            // Reading the rows also checks the numbering: a node's index must equal its row, with
            // group headers and members counted in one sequence.
            EXPECT_EQ(node->index(), row);
            result.push_back(node->name() + " " + std::to_string(node->indentation()));
        }
        return result;
    }
    // The row is the current one, so after a drop the same number may give another node.
    DrawingOrderTreeDataObject* row(int index) const { return model.nodeAt(index); }
    Names groups() const { return namesOf(model.areaDrawingGroups()); }
};

// A group with one name is shown as a plain top-level item, while a larger one gets a header with
// its members below. The rows are therefore 0 Perimeter, 1 group header, 2 Loop, 3 Skirt, 4 Brim,
// and the drops on this sample use these numbers.
const Names Sample = {{"Perimeter"}, {"Loop", "Skirt"}, {"Brim"}};

TEST(DrawingOrderTreeViewModel, GroupsBecomeATwoLevelTreeAndComeBackUnchanged)
{
    Fixture f(Sample);
    EXPECT_EQ(f.rows(), (std::vector<std::string>{"Perimeter 0", "Drawing group 0", "Loop 1", "Skirt 1", "Brim 0"}));
    EXPECT_EQ(f.groups(), Sample);
    // The root is not a row itself. Its indentation of -1 puts its children at 0 and the members
    // of a group at 1.
    EXPECT_EQ(f.model.root().index(), -1);
    EXPECT_EQ(f.model.root().indentation(), -1);
    EXPECT_EQ(f.model.root().name(), "Drawing Order Manager");
    EXPECT_EQ(f.row(0)->toolTip(), QStringLiteral("Drawing order of Perimeter Area Type"));
    EXPECT_TRUE(f.row(1)->toolTip().endsWith(QStringLiteral("extrusion paths ")));
    // 257 is Qt::UserRole + 1. It is written as a number, so the check fails if the role's value
    // moves.
    EXPECT_EQ(f.model.roleNames().value(257), QByteArrayLiteral("treeItemRole"));
    // The node is offered under its own role alone: the display role gives nothing, and setData
    // refuses although the flags call the row editable.
    EXPECT_FALSE(f.model.data(f.model.index(0, 0), Qt::DisplayRole).isValid());
    EXPECT_FALSE(f.model.setData(f.model.index(0, 0), 1, DrawingOrderTreeViewModel::TreeItemRole));
    EXPECT_TRUE(f.model.flags(f.model.index(0, 0)) & Qt::ItemIsEditable);
}

// Every stored list of the factory strategy, and lists with empty groups, read and write back to the
// same text.
TEST(DrawingOrderTreeViewModel, StoredListsRoundTripByteForByte)
{
    SlicerDefaultSetup setup;
    SlicerDefaultSetup::Handler handler;
    setup.apply(handler);
    const auto& layer = handler.baseParameters().layerParams;
    // The three lists of the base layer parameters come first; the overrides add theirs below.
    std::vector<Groups> lists = {layer.areaDrawingGroups, layer.roleDrawingGroups, layer.strategyDrawingGroups};
    for (const auto& override : handler.overrides())
        for (const auto& binding : override.bindings())
            if (binding.source() != nullptr && binding.target() != nullptr &&
                binding.target()->path().find("DrawingGroups") != std::string::npos) {
                // The pointer returned by get points into this value, so the value is kept in a
                // local until the list has been copied. A matching path is not enough: get gives
                // null when another type is held.
                const heterogenous_value value = binding.source()->value();
                if (const auto* held = value.get<Groups>())
                    lists.push_back(*held);
            }
    // Three lists come from the base parameters, so a fourth proves that the search through the
    // overrides found at least one.
    ASSERT_GE(lists.size(), 4u) << "the default strategy writes its own area groups";
    // Edge cases the defaults may not contain: empty groups in the middle and at the end, a list
    // with nothing but an empty group, and a list without groups.
    lists.push_back(groupsOf({{"Perimeter"}, {}, {"Loop", "Skirt"}, {}}));
    lists.push_back(groupsOf({{}}));
    lists.push_back(Groups());

    for (const Groups& list : lists) {
        Fixture f({});
        // The fixture has already filled the model once with an empty list, so this is a second
        // fill and must replace the first.
        f.model.initFromDrawingGroups(list);
        // Comparing the stored text covers every property written for a group, not just its ids.
        EXPECT_EQ(storedText(f.model.areaDrawingGroups()), storedText(list));
    }
}

TEST(DrawingOrderTreeViewModel, AnEmptyGroupReadsBackEmpty)
{
    Fixture f({{"Perimeter"}, {}});
    // An empty group keeps its header row, unlike a group with one name, which is shown without a
    // header.
    EXPECT_EQ(f.rows(), (std::vector<std::string>{"Perimeter 0", "Drawing group 0"}));
    EXPECT_EQ(f.groups(), (Names{{"Perimeter"}, {}}));
    // Dropping an item onto the empty group makes it the group's member, not a group of two.
    ASSERT_TRUE(f.model.dropOnto(1, f.row(0)));
    EXPECT_EQ(f.groups(), (Names{{"Perimeter"}}));
}

TEST(DrawingOrderTreeViewModel, DropOntoItemsAndGroups)
{
    {
        Fixture f(Sample);
        QSignalSpy changed(&f.model, &QAbstractItemModel::dataChanged);
        // The first argument is the row dropped onto, the second the node being moved. An item
        // dropped onto a top-level item forms a new group with it, the target first, so the five
        // rows become six.
        ASSERT_TRUE(f.model.dropOnto(0, f.row(4))); // Brim onto Perimeter
        EXPECT_EQ(f.groups(), (Names{{"Perimeter", "Brim"}, {"Loop", "Skirt"}}));
        EXPECT_EQ(f.rows(), (std::vector<std::string>{"Drawing group 0", "Perimeter 1", "Brim 1", "Drawing group 0",
                                                      "Loop 1", "Skirt 1"}));
        EXPECT_FALSE(changed.isEmpty());
    }
    {
        Fixture f(Sample);
        // Dropping onto a header appends the item after the existing members.
        ASSERT_TRUE(f.model.dropOnto(1, f.row(0))); // Perimeter onto the group
        EXPECT_EQ(f.groups(), (Names{{"Loop", "Skirt", "Perimeter"}, {"Brim"}}));
    }
    {
        Fixture f(Sample);
        // Loop is left alone in its group and so reads back as a group of one.
        ASSERT_TRUE(f.model.dropOnto(4, f.row(3))); // Skirt out of its group onto Brim
        EXPECT_EQ(f.groups(), (Names{{"Perimeter"}, {"Loop"}, {"Brim", "Skirt"}}));
    }
    {
        Fixture f(Sample);
        ASSERT_TRUE(f.model.dropOnto(0, f.row(1))); // a group onto an item: true, nothing changes
        EXPECT_EQ(f.groups(), Sample);
    }
}

TEST(DrawingOrderTreeViewModel, RefusedDropsChangeNothing)
{
    // The rows are 0 Perimeter, 1 header, 2 Loop, 3 Skirt, 4 header, 5 Brim, 6 Raft, so 7 is the
    // first row past the end.
    const Names twoGroups = {{"Perimeter"}, {"Loop", "Skirt"}, {"Brim", "Raft"}};
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas can't capture and get the fixture passed in;
        // this lets each case run on a fresh tree.
        bool (*drop)(Fixture&);
    };
    // The tree has two levels only, so a drop that would put a group inside a group is refused, as
    // is one onto an item that is already a member.
    const Case cases[] = {
        {"item onto an item inside a group", [](Fixture& f) { return f.model.dropOnto(2, f.row(0)); }},
        {"group onto a group", [](Fixture& f) { return f.model.dropOnto(4, f.row(1)); }},
        {"group into a group", [](Fixture& f) { return f.model.dropBefore(6, f.row(1)); }},
        {"node onto itself", [](Fixture& f) { return f.model.dropOnto(0, f.row(0)); }},
        {"member onto its own group", [](Fixture& f) { return f.model.dropOnto(1, f.row(2)); }},
        {"before itself", [](Fixture& f) { return f.model.dropBefore(0, f.row(0)); }},
        {"no such row", [](Fixture& f) { return f.model.dropBefore(42, f.row(0)); }},
        {"onto no such row", [](Fixture& f) { return f.model.dropOnto(-3, f.row(0)); }},
        {"after a row past the last", [](Fixture& f) { return f.model.dropAfter(7, f.row(0)); }},
        {"no source", [](Fixture& f) { return f.model.dropAfter(0, nullptr); }},
        {"the root", [](Fixture& f) { return f.model.dropBefore(0, &f.model.root()); }},
    };
    for (const Case& c : cases) {
        Fixture f(twoGroups);
        const std::vector<std::string> before = f.rows();
        // Created after the tree is filled, so it records just the signals of the drop. A refused
        // drop must not announce a change.
        QSignalSpy changed(&f.model, &QAbstractItemModel::dataChanged);
        EXPECT_FALSE(c.drop(f)) << c.what;
        EXPECT_EQ(f.rows(), before) << c.what;
        EXPECT_TRUE(changed.isEmpty()) << c.what;
    }
}

TEST(DrawingOrderTreeViewModel, DropBeforeAndAfterRows)
{
    struct Case {
        const char* what;
        bool (*drop)(Fixture&);
        Names expected;
    };
    // The item joins the level of the row it is dropped beside: before row 3 (Skirt) means inside
    // the group, before row 0 means the top level. Two places differ: after a header is the
    // group's first position, and after the last row is the end of the top level.
    const Case cases[] = {
        {"Brim before Perimeter", [](Fixture& f) { return f.model.dropBefore(0, f.row(4)); },
         {{"Brim"}, {"Perimeter"}, {"Loop", "Skirt"}}},
        {"Brim before Skirt joins the group", [](Fixture& f) { return f.model.dropBefore(3, f.row(4)); },
         {{"Perimeter"}, {"Loop", "Brim", "Skirt"}}},
        {"after the group header: first member", [](Fixture& f) { return f.model.dropAfter(1, f.row(0)); },
         {{"Perimeter", "Loop", "Skirt"}, {"Brim"}}},
        {"Skirt to the top level dissolves the group", [](Fixture& f) { return f.model.dropBefore(0, f.row(3)); },
         {{"Skirt"}, {"Perimeter"}, {"Loop"}, {"Brim"}}},
        {"after the last row", [](Fixture& f) { return f.model.dropAfter(4, f.row(0)); },
         {{"Loop", "Skirt"}, {"Brim"}, {"Perimeter"}}},
        {"the group after the last row", [](Fixture& f) { return f.model.dropAfter(4, f.row(1)); },
         {{"Perimeter"}, {"Brim"}, {"Loop", "Skirt"}}},
        {"a member after the last row of a last group", [](Fixture& f) {
             // The first drop gives 0 header, 1 Loop, 2 Skirt, 3 header, 4 Brim, 5 Perimeter.
             // Skirt is looked up only after that, and dropping it after row 5 puts it behind the
             // last group, not into it.
             return f.model.dropOnto(4, f.row(0)) && f.model.dropAfter(5, f.row(2));
         },
         {{"Loop"}, {"Brim", "Perimeter"}, {"Skirt"}}},
    };
    for (const Case& c : cases) {
        Fixture f(Sample);
        EXPECT_TRUE(c.drop(f)) << c.what;
        EXPECT_EQ(f.groups(), c.expected) << c.what;
        f.rows(); // every row numbered in pre-order
    }
}

TEST(DrawingOrderTreeViewModel, IconStatesCycle)
{
    DrawingOrderTreeDataObject item("Perimeter", QString());
    QSignalSpy icon(&item, &DrawingOrderTreeDataObject::icon1Changed);
    // Without icons there is nothing to cycle through, so no change is signalled.
    item.increaseState1();
    EXPECT_EQ(icon.count(), 0);
    EXPECT_EQ(item.icon1(), QString());
    item.setIcons1({QStringLiteral("a.svg"), QStringLiteral("b.svg"), QStringLiteral("c.svg")});
    std::vector<int> states;
    // The state is recorded before each step. With three icons it runs 0, 1, 2 and wraps to 0; the
    // fourth step leaves it at 1, which is why b.svg is the icon afterwards.
    for (int step = 0; step < 4; ++step) {
        states.push_back(item.state1());
        item.increaseState1();
    }
    EXPECT_EQ(states, (std::vector<int>{0, 1, 2, 0}));
    EXPECT_EQ(item.icon1(), QStringLiteral("b.svg"));
    EXPECT_EQ(item.icon2(), QString());
}

// The rows show the area types' labels and name them in their tool tips; the groups keep storing
// the names, also after a drop and a refill.
TEST(DrawingOrderTreeViewModel, ItemsShowTheirLabelsAndStoreTheirNames)
{
    Fixture f({{"SupportPerimeter"}, {"Loop", "Skirt"}, {"Unlabelled"}});
    // Set after the tree is filled, so the labels must reach nodes that already exist.
    // "Unlabelled" has no entry and falls back to its name.
    f.model.setAreaTypeLabels({{"SupportPerimeter", "Support perimeter"}, {"Loop", "Loops"}, {"Skirt", "Skirt"}});
    const auto labels = [&f] {
        std::vector<std::string> shown;
        for (int row = 0; row < f.model.rowCount(); ++row)
            shown.push_back(f.row(row)->label().toStdString());
        return shown;
    };
    EXPECT_EQ(labels(), (std::vector<std::string>{"Support perimeter", "Drawing group", "Loops", "Skirt", "Unlabelled"}));
    EXPECT_EQ(f.row(0)->toolTip(), QStringLiteral("Drawing order of Support perimeter Area Type"));
    EXPECT_EQ(f.row(0)->displayName(), QStringLiteral("SupportPerimeter")) << "the node keeps its stored name";

    // The new group adds a header at row 0, while the old one dissolves because Skirt is left
    // alone in it, so there are still five rows.
    ASSERT_TRUE(f.model.dropOnto(0, f.row(2))); // Loops onto the support perimeter
    EXPECT_EQ(f.groups(), (Names{{"SupportPerimeter", "Loop"}, {"Skirt"}, {"Unlabelled"}}));
    EXPECT_EQ(labels(), (std::vector<std::string>{"Drawing group", "Support perimeter", "Loops", "Skirt", "Unlabelled"}));

    f.model.initFromDrawingGroups(groupsOf({{"Loop"}}));
    EXPECT_EQ(labels(), (std::vector<std::string>{"Loops"})) << "a refilled tree keeps the labels";
    EXPECT_EQ(DrawingOrderTreeDataObject(*f.row(0)).label(), QStringLiteral("Loops")) << "a copy keeps the label";
}

TEST(DrawingOrderTreeViewModel, CopiesAreDeepAndParentless)
{
    Fixture f(Sample);
    f.row(1)->setIcons1({QStringLiteral("x.svg")});
    // Copies a group header, the kind of node that has children to duplicate.
    DrawingOrderTreeDataObject copy(*f.row(1));
    EXPECT_EQ(copy.parent(), nullptr);
    ASSERT_EQ(copy.children().size(), 2u);
    // The children are new nodes owned by the copy, not the ones in the model.
    EXPECT_NE(copy.children().front(), f.row(2));
    EXPECT_EQ(copy.children().front()->name(), "Loop");
    EXPECT_EQ(copy.children().front()->parent(), &copy);
    // Icons are not carried over, but the index is: the copy still says 1 although it stands in no
    // model.
    EXPECT_EQ(copy.icon1(), QString());
    EXPECT_EQ(copy.index(), 1);
}

} // namespace
} // namespace tarn::app
