/*
 * Checks how a list of overrides is sorted, filtered, duplicated, renamed, searched and stored as
 * JSON. An entry carries one binding whose target path serves as its mark, so marks() turns a list
 * into strings and one comparison shows both which entries are left and in what order. Strategy
 * names go into a table in SequenceId that outlives the lists, so the tests that use names give
 * them a prefix of their own, and a table size is compared with one taken beforehand.
 */
#include "OverridesTestSupport.h"

namespace tarn::test {
namespace {

using Composite = slicer::CompositeEventCondition;

// The mark becomes the target path of the single binding; the value 0.0f plays no part in the
// checks.
SlicerParamsOverride marked(const EventCondition& condition, const std::string& mark)
{
    return SlicerParamsOverride(condition, {constantBinding(mark, 0.0f)});
}

// The marks of the list, in order.
Paths marks(const SlicerOverrides& list)
{
    Paths result;
    // front() is called without a check for emptiness, so an entry needs at least one binding,
    // which marked() provides.
    for (const SlicerParamsOverride& entry : list)
        result.push_back(entry.bindings().items.front().targetPath());
    return result;
}

// Gives out a raw heap object. The tests pass it straight into a Composite, which takes it over,
// and don't delete it themselves.
slicer::ObjectEventCondition* strategy(const std::string& name)
{
    using namespace slicer;
    return new ObjectEventCondition(ObjectEventCondition::strategyEventCondition(name));
}

TEST(OverrideList, SortingIsStableByScope)
{
    using namespace slicer;
    SlicerOverrides list;
    list.push_back(marked(ObjectEventCondition::strategyEventCondition("Sort-S"), "A"));
    list.push_back(marked(TrueCondition(), "B"));
    list.push_back(marked(ObjectEventCondition::strategyEventCondition("Sort-S"), "C"));
    list.push_back(marked(TrueCondition(), "D"));
    SlicerParamsOverride none = marked(TrueCondition(), "E");
    none.clearCondition();
    // The entry without a condition starts at the front, so sorting has to carry it past the four
    // others.
    list.push_front(none);
    list.sortByScope();
    // From E, A, B, C, D: the true conditions come first, then the strategies, then the entry
    // without a condition. B stays before D and A before C, which is the stability.
    EXPECT_EQ(marks(list), (Paths{"B", "D", "A", "C", "E"}));
    EXPECT_TRUE(SlicerOverrides::compareScopePriority(list.front(), list.back()));
    // The comparison has to be strict: if it held both ways round, sorting by it would have no
    // defined result.
    EXPECT_FALSE(SlicerOverrides::compareScopePriority(list.back(), list.front()));
}

TEST(OverrideList, ErasingStrategies)
{
    using namespace slicer;
    // Taken before the first name is registered, because other tests in the same process may have
    // filled the table already.
    const std::size_t known = SequenceId::strategyNames().size();
    SlicerOverrides list;
    list.push_back(marked(ObjectEventCondition::strategyEventCondition("Erase-A"), "a"));
    list.push_back(marked(ObjectEventCondition::strategyEventCondition(""), "empty"));
    // The strategy sits two composites deep, next to a head condition, to show that erasing
    // searches the whole tree and drops the entry on one match.
    list.push_back(marked(Composite({new Composite({new HeadCondition(0), strategy("Erase-A")})}), "deep-a"));
    list.push_back(marked(ObjectEventCondition::roleEventCondition("Erase-Role"), "role"));
    list.push_back(marked(TrueCondition(), "true"));
    SlicerParamsOverride none = marked(TrueCondition(), "none");
    none.clearCondition();
    list.push_back(none);

    // A name the table does not hold is registered, and nothing is removed.
    SlicerOverrides copy = list;
    copy.eraseStrategy("Erase-Unknown");
    EXPECT_EQ(copy.size(), 6u);
    // The two new names are Erase-A and Erase-Unknown. The empty name and the role name add
    // nothing to this table.
    EXPECT_EQ(SequenceId::strategyNames().size(), known + 2);

    // Removes just the entry that compares with the empty strategy name. The role condition stays,
    // although its own strategy string is empty too.
    copy.eraseStrategy("");
    EXPECT_EQ(marks(copy), (Paths{"a", "deep-a", "role", "true", "none"}));
    copy.eraseStrategy("Erase-A");
    EXPECT_EQ(marks(copy), (Paths{"role", "true", "none"}));

    // Works on the original, which the erasures on the copy left at six entries. What remains has
    // a strategy condition at some depth, the one with the empty name included.
    list.eraseNonStrategy();
    EXPECT_EQ(marks(list), (Paths{"a", "empty", "deep-a"}));
}

TEST(OverrideList, DuplicatingAStrategy)
{
    using namespace slicer;
    SlicerOverrides list;
    list.push_back(marked(ObjectEventCondition::strategyEventCondition("Dup-A"), "single"));
    list.push_back(marked(Composite({strategy("Dup-A"), new ObjectEventCondition(ObjectEventCondition::roleEventCondition("Dup-Role"))}),
                          "composite"));
    list.push_back(marked(Composite({new Composite({strategy("Dup-A")})}), "deep"));
    list.push_back(marked(ObjectEventCondition::strategyEventCondition("Dup-Other"), "other"));
    // Remembered before duplicating, to show below that the duplicate gets a uid of its own.
    const std::uint32_t compositeUid = std::next(list.begin())->uid();

    list.duplicateStrategy("Dup-A", "Dup-B");
    // Duplicates are appended in the order of their sources: 4 + 2 = 6 entries. "deep" is not
    // duplicated, as its strategy is not the entry's own condition or a direct child of it.
    EXPECT_EQ(marks(list), (Paths{"single", "composite", "deep", "other", "single", "composite"}));
    const auto& single = *std::next(list.begin(), 4);
    const auto& composite = list.back();
    EXPECT_EQ(dynamic_cast<const ObjectEventCondition*>(single.condition())->id.id.strategyString(), "Dup-B");
    EXPECT_NE(composite.uid(), compositeUid);
    const auto& children = dynamic_cast<const Composite*>(composite.condition())->container();
    const auto* strategyChild = dynamic_cast<const ObjectEventCondition*>(children[0].get());
    const auto* roleChild = dynamic_cast<const ObjectEventCondition*>(children[1].get());
    EXPECT_EQ(strategyChild->id.id.strategy(), SequenceId::strategyIdx("Dup-B"));
    EXPECT_EQ(roleChild->id.id.strategyString(), "Dup-B"); // every direct object condition is retargeted
    // The operator stays Any, so the role condition carries the new name without comparing it.
    EXPECT_EQ(roleChild->id.strategyOp, AddresserId::Any);
    // The source is unchanged.
    const auto& source = dynamic_cast<const Composite*>(std::next(list.begin())->condition())->container();
    // The role child of the source still has an empty strategy string, so the duplicate's
    // conditions are clones and not shared objects.
    EXPECT_EQ(dynamic_cast<const ObjectEventCondition*>(source[1].get())->id.id.strategyString(), "");

    SlicerOverrides unchanged = list;
    unchanged.duplicateStrategy("Dup-Nobody", "Dup-C");
    EXPECT_EQ(unchanged.size(), list.size());
}

TEST(OverrideList, RenamingStrategies)
{
    using namespace slicer;
    SlicerOverrides list;
    list.push_back(marked(ObjectEventCondition::strategyEventCondition("Rename-A"), "a"));
    // A role condition that carries the strategy name without comparing strategies keeps it.
    ObjectEventCondition carrier = ObjectEventCondition::roleEventCondition("Rename-Role");
    carrier.id.id.setStrategyString("Rename-A");
    list.push_back(marked(carrier, "carrier"));
    list.renameStrategy("Rename-A", "Rename-B");
    // The carrier still holds Rename-A, yet that name is missing here: strategies() leaves out
    // names that a condition carries without comparing them.
    EXPECT_EQ(list.strategies(), (std::set<std::string>{"Rename-B"}));
    EXPECT_EQ(createPropertiesJson(list)[0]["Condition"]["ObjectEventCondition"]["id"]["id"]["strategy"], "Rename-B");
    const auto* kept = dynamic_cast<const ObjectEventCondition*>(list.back().condition());
    EXPECT_EQ(kept->id.id.strategyString(), "Rename-A");

    // Renaming onto a name the table has: two entries of that name; the conditions of the renamed
    // index are not refreshed.
    const int c = SequenceId::strategyIdx("Rename-C");
    // Both names are registered before the rename, so that it meets an existing entry and the two
    // indices can be told apart afterwards.
    const int d = SequenceId::strategyIdx("Rename-D");
    SlicerOverrides other;
    other.push_back(marked(ObjectEventCondition::strategyEventCondition("Rename-D"), "d"));
    other.renameStrategy("Rename-D", "Rename-C");
    EXPECT_EQ(SequenceId::strategyString(d), "Rename-C");
    EXPECT_EQ(SequenceId::strategyIdx("Rename-C"), c);
    EXPECT_EQ(other.strategies(), (std::set<std::string>{"Rename-D"}));
}

TEST(OverrideList, StrategiesAndLookups)
{
    using namespace slicer;
    SlicerOverrides list;
    list.push_back(marked(ObjectEventCondition::strategyEventCondition("Look-B"), "b"));
    list.push_back(marked(ObjectEventCondition::strategyEventCondition("Look-A"), "a1"));
    list.push_back(marked(Composite({strategy("Look-A"), strategy("Look-A")}), "twice"));
    list.push_back(marked(ObjectEventCondition::roleEventCondition("Look-Role"), "role"));
    EXPECT_EQ(list.strategies(), (std::set<std::string>{"Look-A", "Look-B"}));
    const auto found = list.overridesByStrategy("Look-A");
    // An entry is returned once for each matching condition: one for "a1" and two for "twice".
    // Callers that change what they get may therefore meet the same entry again.
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[1], found[2]);
    EXPECT_EQ(found[1]->bindings().items.front().targetPath(), "twice");

    EXPECT_EQ(list.find_id(0), list.end());
    const std::uint32_t uid = std::next(list.begin())->uid();
    EXPECT_EQ(list.find_id(uid)->bindings().items.front().targetPath(), "a1");
    // Like erase() of a standard container, the call returns the position after the removed entry,
    // here "twice".
    const auto after = list.remove_id(uid);
    EXPECT_EQ(after->bindings().items.front().targetPath(), "twice");
    EXPECT_EQ(list.size(), 3u);
    // The uid is gone by now; removing it again returns end() and takes nothing out.
    EXPECT_EQ(list.remove_id(uid), list.end());
    EXPECT_EQ(std::as_const(list).find_id(uid), list.cend());
}

TEST(OverrideList, StoredForm)
{
    using namespace slicer;
    SlicerOverrides list;
    // An empty list is stored as an empty array, not as null.
    EXPECT_EQ(createPropertiesJson(list), Json::array());
    list.push_back(marked(HeadCondition(1), "first"));
    list.push_back(marked(TrueCondition(), "second"));
    const Json json = createPropertiesJson(list);
    ASSERT_EQ(json.size(), 2u);
    EXPECT_EQ(json[1]["Condition"], (Json{{"TrueCondition", nullptr}}));

    SlicerOverrides read;
    read.push_back(marked(TrueCondition(), "replaced"));
    // Reading replaces the contents, so the entry put in beforehand is gone afterwards.
    fillPropertiesFromJson(read, json);
    EXPECT_EQ(marks(read), (Paths{"first", "second"})); // in stored order, not sorted
    // Entries read back get new uids and can't be found by the uids of the list that was stored.
    EXPECT_NE(read.front().uid(), list.front().uid());
    fillPropertiesFromJson(read, nullptr);
    EXPECT_TRUE(read.empty());
}

} // namespace
} // namespace tarn::test
