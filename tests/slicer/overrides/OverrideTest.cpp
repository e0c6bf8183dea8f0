/*
 * Checks a single override: the condition it owns, its bindings, its protected flag and its uid.
 * The first tests follow these through construction, copy, move and exchange of the condition; the
 * later ones go through the reflection functions, which turn the override into JSON and back and
 * read, write, compare and list its properties by path. Failures surface as a return value,
 * sometimes with a logged message, or as an exception, and the tests pin down which. Within a
 * test, later checks build on the state that earlier ones left, so their order matters.
 */
#include "OverridesTestSupport.h"

#include <utility>

namespace tarn::test {
namespace {

// Appends to the items directly, so order and repeated paths are kept. The erase checks need a
// list with the same target twice.
BindingList bindingsOf(std::initializer_list<std::pair<std::string, float>> values)
{
    BindingList list;
    for (const auto& [path, value] : values)
        list.items.push_back(constantBinding(path, value));
    return list;
}

// Iterates over the override itself, which also shows that its iteration runs through the bindings
// in order.
Paths targetsOf(const SlicerParamsOverride& entry)
{
    Paths targets;
    for (const TarnBinding& binding : entry)
        targets.push_back(binding.targetPath());
    return targets;
}

TEST(ParamsOverride, ConstructionIdsAndCopies)
{
    using namespace slicer;
    const SlicerParamsOverride fromList(bindingsOf({{"a.b", 1.0f}}));
    ASSERT_TRUE(fromList.hasCondition());
    // Bindings alone give an override that holds everywhere, through a TrueCondition. A
    // default-constructed one has no condition at all, which is a different state.
    EXPECT_NE(dynamic_cast<const TrueCondition*>(fromList.condition()), nullptr);
    EXPECT_EQ(storedCondition(*fromList.condition()), (Json{{"TrueCondition", nullptr}}));
    const SlicerParamsOverride empty;
    EXPECT_FALSE(empty.hasCondition());
    EXPECT_NE(empty.uid(), 0u);
    EXPECT_NE(empty.uid(), fromList.uid());

    DynamicArray<TarnBinding> array;
    array.push_back(constantBinding("x", 1.0f));
    array.push_back(constantBinding("y", 2.0f));
    const SlicerParamsOverride fromArray(HeadCondition(1), array);
    EXPECT_EQ(targetsOf(fromArray), (Paths{"x", "y"}));
    EXPECT_FALSE(fromArray.isProtected());
    // The third argument sets the protected flag; left out, as above, it is false.
    EXPECT_TRUE(SlicerParamsOverride(HeadCondition(1), {}, true).isProtected());

    // A copy keeps the uid and shares nothing.
    SlicerOverrides list;
    list.push_back(fromArray);
    EXPECT_EQ(list.front().uid(), fromArray.uid());
    EXPECT_NE(list.front().condition(), fromArray.condition());
    // Different addresses show that the binding sources are cloned as well, so a change to the
    // list's entry can't reach the original.
    EXPECT_NE(list.front().bindings().items.front().source(), fromArray.bindings().items.front().source());
    // Starts with a condition of its own, so that the assignment has something to replace.
    SlicerParamsOverride assigned(TrueCondition(), {});
    assigned = fromArray;
    EXPECT_EQ(assigned.uid(), fromArray.uid());
    EXPECT_TRUE(*assigned.condition() == HeadCondition(1));
    // Assigning took over the uid, so two overrides share one at this point. A copy that is to
    // live beside its source in a list needs this call, or a lookup by uid can't tell them apart.
    assigned.setNewUID();
    EXPECT_NE(assigned.uid(), fromArray.uid());
}

TEST(ParamsOverride, Moves)
{
    using namespace slicer;
    SlicerParamsOverride source(HeadCondition(2), bindingsOf({{"p", 1.0f}}));
    const std::uint32_t uid = source.uid();
    const SlicerParamsOverride moved(std::move(source));
    EXPECT_EQ(moved.uid(), uid);
    EXPECT_TRUE(source.hasCondition()); // the source keeps its condition
    // The bindings are moved out, while condition and uid stay readable in the source; the second
    // half of the test relies on that.
    EXPECT_TRUE(source.bindings().items.empty());
    EXPECT_EQ(targetsOf(moved), (Paths{"p"}));

    SlicerParamsOverride target(TrueCondition(), bindingsOf({{"q", 1.0f}}));
    target = std::move(source);
    EXPECT_EQ(target.uid(), uid);
    // Unlike move construction, move assignment takes the condition away from the source.
    EXPECT_FALSE(source.hasCondition());
    EXPECT_TRUE(source.bindings().items.empty());
    // The target's own binding "q" is gone too: it received the source's list, which the first
    // move had emptied.
    EXPECT_TRUE(target.bindings().items.empty());
    EXPECT_TRUE(*target.condition() == HeadCondition(2));
}

TEST(ParamsOverride, ConditionsAndBindings)
{
    using namespace slicer;
    SlicerParamsOverride entry(HeadCondition(3), bindingsOf({{"a", 1.0f}, {"b", 2.0f}, {"a", 3.0f}}));
    // From a reference to its own condition: the clone is taken first.
    entry.setCondition(*entry.condition());
    // Deleting the old condition before cloning would have left the argument dangling, since it
    // refers to that very object.
    EXPECT_TRUE(*entry.condition() == HeadCondition(3));
    // Adopting a new condition destroys the old one (the sanitizer checks that nothing leaks).
    entry.setCondition(new HeadCondition(4));
    EXPECT_TRUE(*entry.condition() == HeadCondition(4));
    // Treating this like a new condition would delete the object and then keep a pointer to it.
    entry.setCondition(entry.condition()); // the very same object stays
    EXPECT_TRUE(*entry.condition() == HeadCondition(4));
    // Wrapping the current condition into a composite: released first, then adopted inside it.
    EventCondition* current = entry.releaseCondition();
    // The composite takes ownership of its children. Without the release before, both the override
    // and the composite would own the head condition and delete it twice.
    entry.setCondition(new CompositeEventCondition({current, new TrueCondition()}));
    // The composite takes the scope of its head condition, not that of the TrueCondition beside
    // it.
    EXPECT_EQ(entry.condition()->scope(), ConditionScope::Head);
    entry.clearCondition();
    EXPECT_FALSE(entry.hasCondition());

    EXPECT_TRUE(entry.erase("a"));
    // One call removes the first match only: a, b, a becomes b, a.
    EXPECT_EQ(targetsOf(entry), (Paths{"b", "a"}));
    EXPECT_FALSE(entry.erase("c"));
    EXPECT_EQ(targetsOf(entry), (Paths{"b", "a"}));
    // container() gives access to the same list as bindings(), so the added binding is found
    // through the latter.
    entry.container().add(constantBinding("c", 4.0f));
    EXPECT_EQ(entry.bindings()["c"].sourceValue<float>(), 4.0f);
    entry.setProtected(true);
    EXPECT_TRUE(entry.isProtected());

    // A binding without a target breaks the lookups that reach it.
    entry.bindings().items.push_front(TarnBinding(new TarnConstValue<float>(1.0f), nullptr));
    try {
        entry.erase("b");
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Target path queried without value object.");
    }
}

TEST(ParamsOverride, StoredForm)
{
    using namespace slicer;
    EXPECT_EQ(createPropertiesJson(SlicerParamsOverride(BindingList())),
              Json::parse(R"({"Bindings": [], "Condition": {"TrueCondition": null}, "Protected": false})"));
    SlicerParamsOverride entry(CompositeEventCondition({new TrueCondition(), new HeadCondition(1)}),
                               bindingsOf({{"segmentParams.fan", 0.5f}}));
    entry.setProtected(true);
    const Json json = createPropertiesJson(entry);
    EXPECT_EQ(json["Condition"],
              Json::parse(R"({"CompositeEventCondition": {"eventConditions": [{"TrueCondition": null},
                                                                              {"HeadCondition": {"head": 1}}]}})"));
    EXPECT_EQ(json["Bindings"][0],
              Json::parse(R"({"source": {"float_ConstValue": {"value": 0.5}},
                              "target": {"SlicerParameters_Value": {"objectType": "SlicerParameters",
                                                                    "path": "segmentParams.fan"}}})"));
    EXPECT_EQ(json["Protected"], true);

    SlicerParamsOverride read;
    fillPropertiesFromJson(read, json);
    // The round trip is compared in stored form, because overrides have no equality operator; the
    // uid is not part of that form.
    EXPECT_EQ(createPropertiesJson(read), json);
    EXPECT_NE(read.uid(), entry.uid());

    // Without a condition: no key, and none read back.
    SlicerParamsOverride none(TrueCondition(), {});
    none.clearCondition();
    // The key is left out rather than written as null.
    EXPECT_FALSE(createPropertiesJson(none).contains("Condition"));
    SlicerParamsOverride back;
    fillPropertiesFromJson(back, createPropertiesJson(none));
    EXPECT_FALSE(back.hasCondition());

    // An unknown tag gives no condition, without a message; the other keys are still read.
    LogCapture log;
    fillPropertiesFromJson(back, Json::parse(R"({"Condition": {"LayerEventCondition<float>": {}}, "Protected": true})"));
    EXPECT_FALSE(back.hasCondition());
    EXPECT_TRUE(back.isProtected());
    EXPECT_EQ(log.size(), 0u);
    try {
        // A number is not converted to a boolean; the JSON library's type error comes through to
        // the caller.
        fillPropertiesFromJson(back, Json{{"Protected", 1}});
        FAIL() << "no error";
    } catch (const nlohmann::json::type_error& error) {
        EXPECT_NE(std::string(error.what()).find("type must be boolean, but is number"), std::string::npos);
    }
    // A condition is stored as an object whose key names its type. A bare string has no such key,
    // even if it spells a known type.
    EXPECT_THROW(fillPropertiesFromJson(back, Json{{"Condition", "TrueCondition"}}), nlohmann::json::invalid_iterator);
}

TEST(ParamsOverride, Paths)
{
    using namespace slicer;
    LogCapture log;
    SlicerParamsOverride entry(CompositeEventCondition({new ObjectEventCondition(ObjectEventCondition::strategyEventCondition("Paths-Fine")),
                                                        new HeadCondition(1)}),
                               bindingsOf({{"a.b", 1.0f}, {"p.q[2].r", 2.0f}}));
    // The path goes from "Condition" directly into the members of the concrete class, without a
    // segment that names the type.
    EXPECT_EQ(getProperty(entry, "Condition.eventConditions[0].id.id.strategy").as<std::string>(), "Paths-Fine");
    EXPECT_TRUE(getProperty(entry, "Condition").holds<CompositeEventCondition>());
    EXPECT_TRUE(getProperty(entry, "Condition.").holds<CompositeEventCondition>());
    EXPECT_EQ(getProperty(entry, "Bindings[a.b].source.value").as<float>(), 1.0f);
    // The key contains brackets itself, so the subscript has to end at its matching bracket.
    // Stopping at the first closing one would give the key "p.q[2".
    EXPECT_EQ(getProperty(entry, "Bindings[p.q[2].r].target.path").as<std::string>(), "p.q[2].r");
    // By way of items the subscript is a position, counted from 0, and not a target path.
    EXPECT_EQ(getProperty(entry, "Bindings.items[1].source.value").as<float>(), 2.0f);
    EXPECT_TRUE(getProperty(entry, "Bindings[a.b]").holds<TarnBinding>());
    EXPECT_EQ(getProperty(entry, "Bindings").as<BindingList>().items.size(), 2u);
    // An unknown binding key throws, while an unknown property name gives an empty value and logs
    // nothing.
    EXPECT_THROW(getProperty(entry, "Bindings[x]"), std::out_of_range);
    EXPECT_FALSE(getProperty(entry, "Conditions").has_value());
    EXPECT_EQ(log.size(), 0u);

    // Writing: a condition written in is copied; writes inside it reach the stored one.
    const HeadCondition replacement(5);
    // The result tells whether the property compared equal to the new value before the write, so
    // false stands for a change as well as for a property that was not found. The value must hold
    // an EventCondition*, the type of the property, hence the casts.
    EXPECT_FALSE(setProperty(entry, "Condition", heterogenous_value(static_cast<EventCondition*>(const_cast<HeadCondition*>(&replacement)))));
    // The replacement lives on the stack; adopting it instead of cloning it would end in deleting
    // a local variable.
    EXPECT_NE(entry.condition(), &replacement);
    EXPECT_TRUE(setProperty(entry, "Condition", heterogenous_value(entry.condition())));
    EXPECT_TRUE(setProperty(entry, "Condition.head", heterogenous_value(5)));
    // With the trailing dot the path means the condition object and not the pointer to it, so the
    // value is a HeadCondition. The 5 written before becomes 6.
    EXPECT_FALSE(setProperty(entry, "Condition.", heterogenous_value(HeadCondition(6))));
    EXPECT_EQ(dynamic_cast<HeadCondition*>(entry.condition())->head, 6);
    EXPECT_FALSE(setProperty(entry, "Bindings[a.b].source.value", heterogenous_value(3.0f)));
    EXPECT_EQ(entry.bindings()["a.b"].sourceValue<float>(), 3.0f);
    EXPECT_FALSE(setProperty(entry, "Bindings[a.b]", heterogenous_value(constantBinding("a.b", 4.0f))));
    // Bindings can't be compared, so the write goes ahead, answers false and leaves this message.
    EXPECT_TRUE(log.contains("No equality operator provided for this type"));
    EXPECT_TRUE(setProperty(entry, "Protected", heterogenous_value(false)));
    EXPECT_FALSE(setProperty(entry, "Protected", heterogenous_value(true)));
    EXPECT_FALSE(setProperty(entry, "Protect", heterogenous_value(true)));
    EXPECT_TRUE(log.contains("Assertion failed [propFound] : Property not found: Protect"));
    // The value must have exactly the property's type: an int is not converted to bool.
    EXPECT_THROW(setProperty(entry, "Protected", heterogenous_value(1)), std::bad_any_cast);
    // The empty path addresses the whole override, which has no equality operator either, so the
    // answer is false even for a copy of itself.
    EXPECT_FALSE(setProperty(entry, "", heterogenous_value(SlicerParamsOverride(entry))));

    // Comparing: conditions by identity only, never entered.
    EXPECT_TRUE(propertyEqual(entry, "Condition", heterogenous_value(entry.condition())));
    std::unique_ptr<EventCondition> equal(entry.condition()->clone());
    // The clone has the same contents but another address, and that alone decides.
    EXPECT_FALSE(propertyEqual(entry, "Condition", heterogenous_value(equal.get())));
    EXPECT_EQ(thrownCText([&] { propertyEqual(entry, "Condition.head", heterogenous_value(6)); }),
              "This object has no properties");
    EXPECT_TRUE(propertyEqual(entry, "Protected", heterogenous_value(true)));
    EXPECT_FALSE(propertyEqual(entry, "Bindings", heterogenous_value(entry.bindings())));
    EXPECT_FALSE(propertyEqual(entry, "", heterogenous_value(entry)));
    // Reading and writing reach into a binding by this path; comparing does not.
    EXPECT_EQ(thrownCText([&] { propertyEqual(entry, "Bindings[a.b].source.value", heterogenous_value(4.0f)); }),
              "This object has no properties");

    // Subscripts and rests where none belong.
    EXPECT_EQ(thrownText([&] { getProperty(entry, "Condition[0]"); }), "Condition[0] has no Subscripter ");
    EXPECT_EQ(thrownText([&] { setProperty(entry, "Protected[0]", heterogenous_value(true)); }),
              "Protected[0] has no subscripter at all. Protected[0]");
    EXPECT_EQ(thrownText([&] { propertyEqual(entry, "Condition[0]", heterogenous_value(entry.condition())); }),
              "Condition[0] has no subscripter at all. Condition[0]");
    EXPECT_EQ(thrownText([&] { propertyEqual(entry, "Protected[1]", heterogenous_value(true)); }),
              "Protected[1] has no subscripter at all. Protected[1]");
    EXPECT_THROW(getProperty(entry, "Protected.x"), std::invalid_argument);
    EXPECT_EQ(thrownText([&] { setProperty(entry, "Protected.x", heterogenous_value(true)); }),
              "Protected.x has no further properties nor inheritance: Protected.x");
    EXPECT_EQ(thrownText([&] { propertyEqual(entry, "Protected.x", heterogenous_value(true)); }),
              "Protected.x has no further properties: Protected.x");

    // Without a condition: logged, nothing read or written.
    entry.clearCondition();
    EXPECT_FALSE(getProperty(entry, "Condition.head").has_value());
    EXPECT_FALSE(setProperty(entry, "Condition.head", heterogenous_value(1)));
    EXPECT_TRUE(log.contains("inheritance can't be resolved on nullptr"));
}

TEST(ParamsOverride, Listing)
{
    using namespace slicer;
    SlicerParamsOverride bare(TrueCondition(), {});
    // With no bindings, "Bindings" has nothing below it and counts as a leaf; so does the
    // TrueCondition, which has no properties.
    EXPECT_EQ(flatten(bare, {}, true), (Paths{"Condition", "Bindings", "Protected"}));
    EXPECT_EQ(flatten(bare), (Paths{"Condition", "Bindings", "Protected"}));

    const SlicerParamsOverride one(TrueCondition(), bindingsOf({{"a.b", 1.0f}}));
    EXPECT_EQ(flatten(one, "O"),
              (Paths{"O.Condition", "O.Bindings", "O.Bindings[a.b]", "O.Bindings[a.b].source",
                     "O.Bindings[a.b].source.value", "O.Bindings[a.b].target", "O.Bindings[a.b].target.path",
                     "O.Bindings[a.b].target.objectType", "O.Protected"}));
    // Leaves only: of the nine paths above, "Bindings" and "Bindings[a.b]" drop out and seven
    // remain. Source and target stay although they have paths below them.
    EXPECT_EQ(flatten(one, {}, true),
              (Paths{"Condition", "Bindings[a.b].source", "Bindings[a.b].source.value", "Bindings[a.b].target",
                     "Bindings[a.b].target.path", "Bindings[a.b].target.objectType", "Protected"}));

    SlicerParamsOverride none = bare;
    none.clearCondition();
    LogCapture log;
    // Without a condition its path is missing from the listing, so the set of paths depends on the
    // override's current contents.
    EXPECT_EQ(flatten(none), (Paths{"Bindings", "Protected"}));
    EXPECT_TRUE(log.contains("inheritance can't be resolved on nullptr"));

    // The list itself has no paths; its elements are reached through its owner.
    SlicerOverrides list;
    list.push_back(bare);
    EXPECT_EQ(getProperty(list, "").as<SlicerOverrides>().size(), 1u);
    EXPECT_THROW(getProperty(list, "x"), std::invalid_argument);
}

} // namespace
} // namespace tarn::test
