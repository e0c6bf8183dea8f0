/*
 * Builds a small parameter dictionary, turns it into a tree of binding targets, and checks that
 * tree on its own and inside the combo that shows, filters, prunes and replaces it. Most combo
 * tests start from ComboFixture, which hands the tree to a ComboTree and keeps Qt's model tester
 * on the view model throughout. Expectations are mostly lists of dotted paths in tree order, taken
 * either from the whole tree or from the rows left showing. Node pointers and row numbers hold
 * only while their tree lives, because pruning and replacing delete nodes. The last test covers
 * trees that are made only when the combo is first asked for something.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include <QAbstractItemModelTester>
#include <QPointer>
#include <QSignalSpy>

#include "reflection/TarnConstValue.h"
#include "reflection/TypeName.h"
#include "tarnAppCore/dictionary/BindingPresentationDataGroup.h"
#include "tarnAppCore/dictionary/SlicerParameterDictionary.h"
#include "tarnAppCore/dictionary/TargetBindingPresentationData.h"
#include "tarnAppCore/qmlModels/ComboTree.h"
#include "tarnAppCore/qmlModels/LogLines.h"

namespace tarn::app {
namespace {

// Value types are compared by demangled name, so the expected names come from the same demangle
// call instead of being spelled out, as their spelling can vary between compilers.
const std::string FloatType = demangle(typeid(float).name());
const std::string IntType = demangle(typeid(int).name());
const std::string BoolType = demangle(typeid(bool).name());

// The type of the value passed decides the target's value type: 0.4f gives a float target, 0 an
// int one and true a bool one. A literal written without its f suffix would move the target to
// another type and change what pruning keeps.
template <typename T>
SlicerParameterDictionary::Entry target(const std::string& viewName, T value)
{
    auto data = std::make_shared<TargetBindingPresentationData>();
    data->viewName = viewName;
    data->toolTip = viewName + " tip";
    data->defaultValue = std::make_shared<TarnConstValue<T>>(value);
    return data;
}

SlicerParameterDictionary::Entry group(const std::string& viewName)
{
    auto data = std::make_shared<BindingPresentationDataGroup>();
    data->viewName = viewName;
    return data;
}

// Groups, targets of three value types, contour-rule branches, a path whose middle level has no
// entry ("fillParams.pattern"), and twenty more targets.
SlicerParameterDictionary testDictionary()
{
    SlicerParameterDictionary dictionary;
    dictionary.set("segmentParams", group("Segment"));
    dictionary.set("segmentParams.ew", target("Extrusion Width", 0.4f));
    dictionary.set("segmentParams.speed", target("Print Speed", 50.0f));
    dictionary.set("segmentParams.head", target("Head", 0));
    dictionary.set("travelParams", group("Travel"));
    dictionary.set("travelParams.retract", target("Retraction", true));
    dictionary.set("travelParams.speed", target("Travel Speed", 120.0f));
    dictionary.set("contourCreationRules", group("Contour rules"));
    dictionary.set("contourCreationRules.Perimeter", group("Perimeter"));
    dictionary.set("contourCreationRules.Perimeter.enabled", target("Perimeter enabled", true));
    dictionary.set("contourCreationRules.Perimeter.ew", target("Perimeter width", 0.4f));
    dictionary.set("contourCreationRules.Loop", group("Loop"));
    dictionary.set("contourCreationRules.Loop.enabled", target("Loop enabled", true));
    dictionary.set("contourCreationRules.Loop.loopCount", target("Loop count", 2));
    dictionary.set("fillParams", group("Fill"));
    // The group "fillParams.pattern" is deliberately not set, so this target can be found in the
    // dictionary by its full path but cannot be reached level by level.
    dictionary.set("fillParams.pattern.density", target("Density", 0.2f));
    dictionary.set("extra", group("Extra"));
    // The float(i) cast makes all twenty of these float targets; without it they would be int and
    // join "segmentParams.head" and "loopCount".
    for (int i = 0; i < 20; ++i)
        dictionary.set("extra.p" + std::to_string(i), target("Extra " + std::to_string(i), float(i)));
    return dictionary;
}

// Twelve paths, but only eleven become leaves, since the density path stops at "fillParams". With
// the seven groups above them (segment, travel, contour rules, Perimeter, Loop, fill, extra) the
// tree has 11 + 7 = 18 nodes below its root. Changing this list changes the row counts expected
// further down.
const std::vector<std::string> AllPaths = {
    "segmentParams.ew", "segmentParams.speed", "segmentParams.head", "travelParams.retract", "travelParams.speed",
    "contourCreationRules.Perimeter.enabled", "contourCreationRules.Perimeter.ew",
    "contourCreationRules.Loop.enabled", "contourCreationRules.Loop.loopCount", "fillParams.pattern.density",
    "extra.p3", "extra.p12"};

// The binding target tree of the test dictionary: every path's value type is that of its entry.
BindingTreeDataObject* targetTree(const SlicerParameterDictionary& dictionary)
{
    // The caller takes over the returned raw pointer, either by wrapping it or by handing it to a
    // combo or model. The dictionary is passed by address as well, so it is kept alive longer than
    // the tree.
    auto* root = new BindingTreeDataObject("Available binding targets", "", "", QString(), &dictionary);
    for (const std::string& path : AllPaths) {
        const auto data = dictionary.find(path);
        root->addChild(dictionary, path, data ? BindingTreeDataObject::valueTypeNameOf(*data) : "",
                       QStringLiteral("SlicerParameters"));
    }
    // Sorting comes after the last addChild, so the order of AllPaths does not show: Perimeter is
    // added before Loop, yet the expected lists below have Loop first.
    root->sortAllChildren();
    return root;
}

// Lists paths in visiting order. The start node itself is not visited, which is why no expected
// list holds the root's path. With shownOnly, hidden nodes are left out but the nodes below them
// are still visited and judged by their own flag.
std::vector<std::string> paths(TreeDataObjectBase& root, bool shownOnly = false)
{
    std::vector<std::string> result;
    root.for_each([&](TreeDataObjectBase& node, int) {
        if (!shownOnly || !node.hidden())
            result.push_back(qobject_cast<BindingTreeDataObject*>(&node)->path());
    });
    return result;
}

// Gives null when no node has the path. Hidden nodes are found too, so a test can look up a row
// that a filter has taken out of view.
BindingTreeDataObject* nodeOf(TreeDataObjectBase& root, const std::string& path)
{
    return qobject_cast<BindingTreeDataObject*>(root.findItemBy([&path](const TreeDataObjectBase& node) {
        return qobject_cast<const BindingTreeDataObject*>(&node)->path() == path;
    }));
}

TEST(BindingTreeDataObject, PathsShareTheirKnownPrefixesAndStopAtAnUnknownComponent)
{
    const SlicerParameterDictionary dictionary = testDictionary();
    // The root lives on the stack and is declared after the dictionary, so it is destroyed first.
    BindingTreeDataObject root("root", "", "", QString(), &dictionary);
    test::LogLines log;
    // The type "x" and object "obj" are meant for the last component only. That component is
    // unknown, so neither value lands anywhere: the "ew" node made on the way keeps the float type
    // from its own dictionary entry.
    root.addChild(dictionary, "segmentParams.ew.missing", "x", QStringLiteral("obj"));
    EXPECT_EQ(paths(root), (std::vector<std::string>{"segmentParams", "segmentParams.ew"}));
    EXPECT_EQ(nodeOf(root, "segmentParams.ew")->valueTypeName(), FloatType); // kept as created
    EXPECT_EQ(nodeOf(root, "segmentParams")->valueTypeName(), "");
    EXPECT_EQ(nodeOf(root, "segmentParams.ew")->displayName(), QStringLiteral("Extrusion Width"));
    EXPECT_EQ(nodeOf(root, "segmentParams.ew")->toolTip(), QStringLiteral("Extrusion Width tip"));
    ASSERT_FALSE(log.lines().empty());
    EXPECT_EQ(log.lines().back(), "error: BindingPresentationData not found: segmentParams.ew.missing");

    // The full path has an entry, but the walk goes component by component and fails at
    // "fillParams.pattern". The "fillParams" node made before the failure stays, as a group
    // without children.
    root.addChild(dictionary, "fillParams.pattern.density", FloatType, QString());
    EXPECT_EQ(log.lines().back(), "error: BindingPresentationData not found: fillParams.pattern");
    EXPECT_EQ(nodeOf(root, "fillParams.pattern.density"), nullptr);
    EXPECT_NE(nodeOf(root, "fillParams"), nullptr);

    // Adding a path twice makes no second node. The later call overwrites the value type and the
    // object type of the one already there.
    root.addChild(dictionary, "segmentParams.speed", "first", QStringLiteral("A"));
    root.addChild(dictionary, "segmentParams.speed", "second", QStringLiteral("B"));
    EXPECT_EQ(paths(root), (std::vector<std::string>{"segmentParams", "segmentParams.ew", "segmentParams.speed",
                                                     "fillParams"}));
    EXPECT_EQ(nodeOf(root, "segmentParams.speed")->valueTypeName(), "second");
    EXPECT_EQ(nodeOf(root, "segmentParams.speed")->objectType(), QStringLiteral("B"));
}

TEST(BindingTreeDataObject, CopiesAreDeepParentlessAndKeepTheirFlags)
{
    const SlicerParameterDictionary dictionary = testDictionary();
    std::unique_ptr<BindingTreeDataObject> root(targetTree(dictionary));
    // The flags are set before the copy is made, so that their values on the copy show they were
    // carried over.
    nodeOf(*root, "travelParams.retract")->setActive(true);
    nodeOf(*root, "travelParams.retract")->setCheckable(true);
    BindingTreeDataObject* travel = nodeOf(*root, "travelParams");
    QSignalSpy dictModelChanged(travel, &BindingTreeDataObject::dictModelChanged);
    travel->initDictionaryEditor();
    EXPECT_EQ(dictModelChanged.count(), 1);
    // QML reads the dictionary editor's items as a list of objects.
    const QVariant published = travel->property("dictModel");
    ASSERT_TRUE(published.canConvert<QList<QObject*>>());
    EXPECT_TRUE(published.value<QList<QObject*>>().isEmpty());
    // Copying an inner node makes it the root of a tree of its own: it has no parent, and its path
    // is missing from the list below because the walk skips the start node.
    BindingTreeDataObject copy(*travel);
    EXPECT_EQ(copy.parent(), nullptr);
    EXPECT_TRUE(copy.dictModel().isEmpty());
    EXPECT_EQ(paths(copy), (std::vector<std::string>{"travelParams.retract", "travelParams.speed"}));
    BindingTreeDataObject* retract = nodeOf(copy, "travelParams.retract");
    ASSERT_NE(retract, nullptr);
    // A different address shows that the child was cloned; a shared child would later be reached
    // from two trees.
    EXPECT_NE(retract, nodeOf(*root, "travelParams.retract"));
    EXPECT_EQ(retract->parent(), &copy);
    EXPECT_TRUE(retract->active());
    EXPECT_TRUE(retract->checkable());
    EXPECT_EQ(retract->valueTypeName(), BoolType);
    EXPECT_EQ(retract->pathName(), QStringLiteral("travelParams.retract"));
}

// A combo tree over the test dictionary's target tree, its model under the item model tester.
struct ComboFixture {
    // Members are built in this order and destroyed in reverse. The dictionary comes first because
    // the tree is built over it, the combo comes before the reference to its model, and the tester
    // comes last so that it is gone before the model it watches.
    SlicerParameterDictionary dictionary = testDictionary();
    QObject owner;
    slicer::SlicerOverrides overrides;
    ComboTree* combo = new ComboTree(owner, overrides);
    ComboTreeViewModel& model = combo->comboTreeViewModel();
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};

    // The tree is set in the constructor body, when the tester is already attached, so the reset
    // that brings in the tree is checked as well. In Fatal mode a broken model rule ends the test
    // run instead of adding a failure.
    ComboFixture() { combo->setTreeDataObject(targetTree(dictionary)); }
    BindingTreeDataObject& root() { return *model.rootTreeNode(); }
    BindingTreeDataObject* node(const std::string& path) { return nodeOf(root(), path); }
    std::vector<std::string> shown() { return paths(root(), true); }
    // Checks that a node's own index and its row in the model agree, hidden nodes included. The
    // count takes in the root, which has no row, hence the minus one. A failed ASSERT leaves only
    // this helper, and the calling test goes on.
    void checkNumbering()
    {
        ASSERT_EQ(model.rowCount(), root().count([](const TreeDataObjectBase&) { return true; }) - 1);
        for (int row = 0; row < model.rowCount(); ++row) {
            auto* item = qobject_cast<TreeDataObjectBase*>(model.data(row, "treeItemRole").value<QObject*>());
            ASSERT_NE(item, nullptr) << row;
            EXPECT_EQ(item->index(), row);
        }
    }
};

TEST(ComboTree, RowsNumberTheNodesAndTheRootHasNone)
{
    ComboFixture f;
    f.checkNumbering();
    // Eleven leaves and seven groups make 18 rows.
    EXPECT_EQ(f.model.rowCount(), 18);
    EXPECT_EQ(f.model.itemCount(), 19); // the root counts while shown
    // Asking by an unknown role name gives an empty variant. The standard display role has no data
    // either, and the tree item role cannot be written.
    EXPECT_EQ(f.model.data(0, "noSuchRole"), QVariant());
    EXPECT_FALSE(f.model.data(f.model.index(0, 0), Qt::DisplayRole).isValid());
    EXPECT_FALSE(f.model.setData(f.model.index(0, 0), 1, ComboTreeViewModel::TreeItemRole));
    EXPECT_NE(f.model.validator(), nullptr);
    EXPECT_EQ(f.model.validator()->parent(), &f.model);
    EXPECT_EQ(f.combo->comboTreeViewModelObject()->parent(), f.combo);

    QSignalSpy current(f.combo, &ComboTree::currentIndexChanged);
    EXPECT_EQ(f.combo->currentIndex(), -1);
    // Setting the same row a second time must not signal again, so the two calls give one signal.
    f.combo->setCurrentIndex(3);
    f.combo->setCurrentIndex(3);
    EXPECT_EQ(current.count(), 1);
    EXPECT_EQ(&f.combo->overrides(), &f.overrides);
}

TEST(ComboTree, FilterTextFollowsTheChosenRow)
{
    ComboFixture f;
    QSignalSpy text(&f.model, &ComboTreeViewModel::filterTextChanged);
    const int row = f.node("segmentParams.speed")->index();
    f.model.updateFilterTextByIndex(row);
    EXPECT_EQ(f.model.filterText(), QStringLiteral("Print Speed"));
    // A row beyond the end leaves the text as it was and sends no signal, so the count stays at
    // one from the first call.
    f.model.updateFilterTextByIndex(999);
    EXPECT_EQ(f.model.filterText(), QStringLiteral("Print Speed"));
    EXPECT_EQ(text.count(), 1);
    // Row -1 stands for the root, so its label becomes the text.
    f.model.updateFilterTextByIndex(-1);
    EXPECT_EQ(f.model.filterText(), QStringLiteral("Available binding targets"));
}

TEST(ComboTree, FilterIgnoresCaseAndShowsAncestors)
{
    ComboFixture f;
    // The views size their lists by the count of the rows a filter leaves, the root's with them.
    QSignalSpy counted(&f.model, &ComboTreeViewModel::itemCountChanged);
    f.model.filter(QStringLiteral("SPEED"));
    EXPECT_EQ(f.shown(), (std::vector<std::string>{"segmentParams", "segmentParams.speed", "travelParams",
                                                   "travelParams.speed"}));
    EXPECT_EQ(counted.count(), 1);
    // Four rows are shown and the root is counted with them, which gives 5.
    EXPECT_EQ(f.model.itemCount(), 5);
    EXPECT_EQ(f.model.rowCount(), 18); // hidden rows keep their rows
    f.checkNumbering();

    // A match in a collapsed branch shows the branch's head instead. The fold changes the count.
    f.model.expandAll();
    counted.clear();
    // Collapsing only "travelParams" leaves "segmentParams" open, so the next filter meets one
    // match in an open branch and one in a folded branch.
    f.node("travelParams")->setExpanded(false);
    EXPECT_EQ(counted.count(), 1);
    f.model.filter(QStringLiteral("speed"));
    EXPECT_EQ(f.shown(), (std::vector<std::string>{"segmentParams", "segmentParams.speed", "travelParams"}));

    // An empty text shows exactly the rows whose ancestors are expanded.
    f.model.filter(QString());
    // Nodes are looked up from the complete path list, so the children of the still collapsed
    // "travelParams" are checked as hidden and the others as shown.
    for (const std::string& path : paths(f.root())) {
        BindingTreeDataObject* node = f.node(path);
        EXPECT_EQ(node->hidden(), !node->allParentsExpanded()) << path;
    }
    QSignalSpy count(&f.model, &ComboTreeViewModel::itemCountChanged);
    f.model.expandAll();
    // Expanding everything signals once for the whole operation, not once per node.
    EXPECT_EQ(count.count(), 1);
    EXPECT_EQ(f.model.itemCount(), 19);
}

// Each typed word is looked for in a row's label and in its groups' labels: a group's word lists the
// group's rows, several words list the rows that hold them all.
TEST(ComboTree, FilterFindsEveryWordInARowsLabelOrItsGroups)
{
    ComboFixture f;
    // "travel" also lists "Retraction", whose own label lacks the word, because its group is
    // labelled "Travel". In "rules count" the first word comes from a group two levels up. Case,
    // word order and repeated blanks make no difference. "travel density" finds nothing, since no
    // row holds both words.
    const struct {
        const char* text;
        std::vector<std::string> shown;
    } cases[] = {
        {"travel", {"travelParams", "travelParams.retract", "travelParams.speed"}},
        {"travel speed", {"travelParams", "travelParams.speed"}},
        {"Speed  TRAVEL", {"travelParams", "travelParams.speed"}},
        {"loop enabled", {"contourCreationRules", "contourCreationRules.Loop", "contourCreationRules.Loop.enabled"}},
        {"rules count", {"contourCreationRules", "contourCreationRules.Loop", "contourCreationRules.Loop.loopCount"}},
        {"travel density", {}},
    };
    for (const auto& each : cases) {
        f.model.filter(QString::fromLatin1(each.text));
        EXPECT_EQ(f.shown(), each.shown) << each.text;
    }
    // Blanks alone are no word: the whole tree shows.
    f.model.filter(QStringLiteral("   "));
    EXPECT_EQ(f.shown(), paths(f.root()));
}

TEST(ComboTree, ShowActiveOnlyKeepsActiveNodesAndTheirAncestors)
{
    ComboFixture f;
    f.node("contourCreationRules.Loop.loopCount")->setActive(true);
    // An active group brings in itself but not its children: "segmentParams" is expected without
    // the three targets below it.
    f.node("segmentParams")->setActive(true);
    f.model.showActiveOnly().setValue(true);
    f.model.showActiveOnlyItems(false); // the switch, not the argument, decides
    EXPECT_EQ(f.shown(), (std::vector<std::string>{"contourCreationRules", "contourCreationRules.Loop",
                                                   "contourCreationRules.Loop.loopCount", "segmentParams"}));
    // The text filter works together with the switch. "Loop enabled" matches the word but is not
    // active, so it stays out, and "segmentParams" is active but does not match.
    f.model.filter(QStringLiteral("loop"));
    EXPECT_EQ(f.shown(), (std::vector<std::string>{"contourCreationRules", "contourCreationRules.Loop",
                                                   "contourCreationRules.Loop.loopCount"}));
}

TEST(ComboTree, PruningRemovesIncompatibleLeavesAndEmptiedBranches)
{
    {
        ComboFixture f;
        // QPointer turns null when its object is deleted, so the check below can tell a deleted
        // node from one that was merely detached.
        QPointer<BindingTreeDataObject> segment = f.node("segmentParams");
        f.model.removeIncompatible(BoolType);
        // The three bool targets stay with their groups. "fillParams" stays too: it has no
        // children and no value type, so it is not judged incompatible. Groups left without
        // children, such as "segmentParams" and "extra", go with their leaves.
        EXPECT_EQ(paths(f.root()), (std::vector<std::string>{"contourCreationRules", "contourCreationRules.Loop",
                                                             "contourCreationRules.Loop.enabled",
                                                             "contourCreationRules.Perimeter",
                                                             "contourCreationRules.Perimeter.enabled",
                                                             "travelParams", "travelParams.retract", "fillParams"}));
        EXPECT_TRUE(segment.isNull()); // deleted with its last leaf
        f.checkNumbering();
    }
    {
        ComboFixture f;
        f.model.removeIncompatible("no such type");
        // Only the untyped leaf is left; the root is never removed.
        EXPECT_EQ(paths(f.root()), (std::vector<std::string>{"fillParams"}));
        f.checkNumbering();
        EXPECT_EQ(f.model.rowCount(), 1);
    }
    {
        ComboFixture f;
        const std::vector<std::string> before = paths(f.root());
        // An empty type or an empty rule name means no restriction, so neither call removes a
        // node.
        f.model.removeIncompatible("");
        f.model.showRelevant("");
        EXPECT_EQ(paths(f.root()), before);
    }
    {
        ComboFixture f;
        // The name selects among the contour-rule branches only: Loop goes, Perimeter keeps its
        // targets, and a branch outside the rules such as "segmentParams" is untouched.
        f.model.showRelevant("Perimeter");
        EXPECT_EQ(f.node("contourCreationRules.Loop"), nullptr);
        EXPECT_NE(f.node("contourCreationRules.Perimeter.ew"), nullptr);
        EXPECT_NE(f.node("segmentParams.ew"), nullptr);
        f.checkNumbering();
    }
}

TEST(ComboTree, TheValidatorAcceptsEveryText)
{
    ComboTreeFilterValidator validator;
    QSignalSpy failed(&validator, &ComboTreeFilterValidator::validationFailed);
    // These characters are special in search patterns. Filter text is plain words, so they must be
    // accepted, and neither fixup nor validate may alter the text or the cursor position.
    QString text = QStringLiteral("[]*?\\");
    int position = 2;
    EXPECT_EQ(validator.validate(text, position), QValidator::Acceptable);
    validator.fixup(text);
    EXPECT_EQ(text, QStringLiteral("[]*?\\"));
    EXPECT_EQ(position, 2);
    EXPECT_EQ(failed.count(), 0);
}

TEST(ComboTree, ANewTreeResetsTheModelFirst)
{
    ComboFixture f;
    // Held as a QPointer because the old tree is expected to be deleted by the replacement, after
    // which a raw pointer could not be checked.
    QPointer<BindingTreeDataObject> old = f.model.rootTreeNode();
    QSignalSpy reset(&f.model, &QAbstractItemModel::modelAboutToBeReset);
    f.combo->setTreeDataObject(targetTree(f.dictionary));
    EXPECT_EQ(reset.count(), 1);
    EXPECT_TRUE(old.isNull());
    f.checkNumbering();
}

TEST(ComboTree, ALateTreeIsMadeWhenFirstAskedForWithItsPathChosen)
{
    const SlicerParameterDictionary dictionary = testDictionary();
    QObject owner;
    slicer::SlicerOverrides overrides;
    int made = 0;
    // The maker captures the counter and the dictionary by reference, so both are declared ahead
    // of the combos that use them. The counter tells whether and how often a tree was made.
    const auto maker = [&](ComboTreeViewModel& model) {
        ++made;
        model.initModel(targetTree(dictionary));
    };
    // Each way of asking makes the tree once, with the path's row chosen and named.
    const std::vector<std::pair<const char*, std::function<void(ComboTree&)>>> asks = {
        {"model", [](ComboTree& combo) { combo.comboTreeViewModel(); }},
        {"model object", [](ComboTree& combo) { combo.comboTreeViewModelObject(); }},
        {"current row", [](ComboTree& combo) { combo.currentIndex(); }},
    };
    for (const auto& [name, ask] : asks) {
        made = 0;
        // A new combo is needed for each way of asking, since the first question already uses up
        // the maker.
        auto* combo = new ComboTree(owner, overrides);
        combo->setTreeMaker(maker, std::string("travelParams.speed"));
        // Handing over the maker must not run it; only a question to the combo does.
        EXPECT_EQ(made, 0) << name;
        ask(*combo);
        // The second question must find the tree already made, so the counter stays at one.
        ask(*combo);
        EXPECT_EQ(made, 1) << name;
        BindingTreeDataObject* root = combo->comboTreeViewModel().rootTreeNode();
        ASSERT_NE(root, nullptr) << name;
        EXPECT_EQ(combo->currentIndex(), nodeOf(*root, "travelParams.speed")->index()) << name;
        EXPECT_EQ(combo->comboTreeViewModel().filterText(), QStringLiteral("Travel Speed")) << name;
        EXPECT_EQ(combo->comboTreeViewModel().rowCount(), 18) << name;
    }
    {
        // A row set before the tree was made is the row kept.
        auto* combo = new ComboTree(owner, overrides);
        combo->setTreeMaker(maker, std::string("travelParams.speed"));
        // Row 2 cannot be the row of "travelParams.speed", because the seven rows of the contour
        // rules come before it in the sorted tree. Reading 2 back therefore shows that the chosen
        // path did not override the row set by hand.
        combo->setCurrentIndex(2);
        EXPECT_EQ(combo->currentIndex(), 2);
    }
    {
        // No path, or one the tree lacks: no row is chosen.
        for (const std::optional<std::string>& path : {std::optional<std::string>(), std::optional<std::string>("x.y")}) {
            auto* combo = new ComboTree(owner, overrides);
            combo->setTreeMaker(maker, path);
            EXPECT_EQ(combo->currentIndex(), -1);
            EXPECT_TRUE(combo->comboTreeViewModel().filterText().isEmpty());
        }
    }
    {
        // A tree given replaces the one left to be made.
        made = 0;
        auto* combo = new ComboTree(owner, overrides);
        combo->setTreeMaker(maker, std::string("travelParams.speed"));
        // Setting a tree drops the pending path along with the maker: no row is chosen afterwards,
        // and reading the current row does not run the maker.
        combo->setTreeDataObject(targetTree(dictionary));
        EXPECT_EQ(combo->currentIndex(), -1);
        EXPECT_EQ(made, 0);
        // choosePath reports whether the path was found, and on success it also puts the row's
        // label into the filter text. An empty path is refused.
        EXPECT_TRUE(combo->choosePath("segmentParams.ew"));
        EXPECT_EQ(combo->comboTreeViewModel().filterText(), QStringLiteral("Extrusion Width"));
        EXPECT_FALSE(combo->choosePath(""));
    }
    {
        // A combo never asked is deleted without its tree.
        made = 0;
        auto* combo = new ComboTree(owner, overrides);
        combo->setTreeMaker(maker, std::nullopt);
        // Deleted by hand, so that the counter can be read after the destructor has run;
        // destroying the combo must not make the tree either.
        delete combo;
        EXPECT_EQ(made, 0);
    }
}

} // namespace
} // namespace tarn::app
