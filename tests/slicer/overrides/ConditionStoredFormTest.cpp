/*
 * Tests the JSON form and the property paths of the event condition classes, first single
 * conditions and then composite trees. A condition is stored as an object with one member, the
 * class tag as key and the body as value; readCondition sends such an object through the Condition
 * property of an override, so the class is made anew from the tag. Other tests address live
 * conditions by path. There a true result of setProperty means that the target already equalled
 * the given value; false covers a change, a failed lookup, a refused value and types that are not
 * compared.
 */
#include "OverridesTestSupport.h"

#include <memory>

namespace tarn::test {
namespace {

using Composite = slicer::CompositeEventCondition;

// The condition read from its tagged stored form through an override's condition property.
std::unique_ptr<EventCondition> readCondition(const Json& tagged)
{
    // The override owns the condition it reads. Releasing hands it to the caller before entry is
    // destroyed, so the returned pointer stays valid.
    SlicerParamsOverride entry;
    fillPropertiesFromJson(entry, Json{{"Condition", tagged}});
    return std::unique_ptr<EventCondition>(entry.releaseCondition());
}

std::string tagOf(const EventCondition* condition)
{
    // Null becomes "none", so a read that made nothing fails as a plain tag mismatch.
    return condition == nullptr ? std::string("none") : inheritedTypeTag<EventCondition>(condition);
}

TEST(ConditionBodies, DefaultsAndRoundTrips)
{
    using namespace slicer;
    struct Case {
        std::shared_ptr<EventCondition> condition;
        const char* tag;
        const char* body;
    };
    // The bodies are compared as dumped text, so the members stand in key order (maxLayerIndex
    // before minLayerIndex) and floats appear widened to double. The default layer range is
    // inverted, with its bottom at the largest float and its top at the negative of it. Changing a
    // default or renaming a member changes these texts and with them the stored form.
    const Case cases[] = {
        {std::make_shared<TrueCondition>(), "TrueCondition", "null"},
        {std::make_shared<ScopedCondition>(), "ScopedCondition", R"({"scope":"ConditionScopeMax"})"},
        {std::make_shared<HeadCondition>(), "HeadCondition", R"({"head":-1})"},
        {std::make_shared<LayerIndexEventCondition>(), "LayerIndexEventCondition",
         R"({"layerIndex":-2147483648,"layerIndexPadding":-1})"},
        {std::make_shared<LayerIndexRangeEventCondition>(), "LayerIndexRangeEventCondition",
         R"({"maxLayerIndex":2147483647,"minLayerIndex":-1})"},
        {std::make_shared<LayerEventCondition<float>>(), "LayerEventCondition",
         R"({"containment":"TopIncluded","layerHeight":0.0})"},
        {std::make_shared<LayerEventRangeCondition<float>>(), "LayerEventRangeCondition",
         R"({"containment":"TopIncluded","range":{"bottom":3.4028234663852886e+38,"top":-3.4028234663852886e+38}})"},
        {std::make_shared<AreaThicknessCondition<float>>(), "AreaThicknessCondition",
         R"({"range":{"max":3.4028234663852886e+38,"min":0.0}})"},
        {std::make_shared<AreaEventCondition>(), "AreaEventCondition", R"({"areaTypes":[]})"},
        {std::make_shared<PrintingModeEventCondition>(), "PrintingModeEventCondition", R"({"printingMode":""})"},
        {std::make_shared<ObjectEventCondition>(), "ObjectEventCondition",
         R"({"id":{"id":{"objectIdx":-1,"objectRole":"Contour","strategy":""},"indexOp":"Any","roleOp":"Exactly","strategyOp":"Any"}})"},
        {std::make_shared<GenerationEventCondition<float>>(), "GenerationEventCondition",
         R"({"generation":{"addressType":"Value","generationValue":0.0}})"},
        {std::make_shared<GenerationRangeEventCondition<float>>(), "GenerationRangeEventCondition",
         R"({"maxGeneration":{"addressType":"Max","generationValue":0.0},"minGeneration":{"addressType":"Min","generationValue":0.0}})"},
        {std::make_shared<BindingCondition>(), "BindingCondition", R"({"path":""})"},
        {std::make_shared<Composite>(), "CompositeEventCondition", R"({"eventConditions":[]})"},
    };
    for (const Case& c : cases) {
        const Json stored = storedCondition(*c.condition);
        // Has to be settled before the next checks, which take the first member as the tag; an
        // empty object would have none to look at.
        ASSERT_EQ(stored.size(), 1u) << c.tag;
        EXPECT_EQ(stored.begin().key(), c.tag);
        EXPECT_EQ(stored.begin().value().dump(), c.body) << c.tag;
        const auto read = readCondition(stored);
        ASSERT_NE(read, nullptr) << c.tag;
        EXPECT_EQ(tagOf(read.get()), c.tag);
        // A second store that equals the first shows that reading lost nothing of what was
        // written, for the nested members as well.
        EXPECT_EQ(storedCondition(*read), stored);
    }

    // Values that are not the defaults come back exactly (floats through doubles).
    LayerEventRangeCondition<float> range({0.1f, 2.5f}, static_cast<Range::ContainmentType>(5));
    const Json stored = storedCondition(range);
    // A containment value without a name of its own is stored as a number, here 5, while the named
    // ones above are stored by name.
    EXPECT_EQ(stored["LayerEventRangeCondition"]["containment"], 5);
    // Widening 0.1f to double gives 0.10000000149011612, and that double narrows to the same float
    // again, so the equality below can be exact.
    EXPECT_EQ(stored["LayerEventRangeCondition"]["range"]["bottom"], 0.10000000149011612);
    const auto back = readCondition(stored);
    EXPECT_TRUE(*back == range);
    EXPECT_TRUE(*readCondition(storedCondition(ObjectEventCondition::roleStrategyEventCondition("Body-Role", "Body-S")))
                == ObjectEventCondition::roleStrategyEventCondition("Body-Role", "Body-S"));
}

TEST(ConditionBodies, ReadingMembers)
{
    using namespace slicer;
    LogCapture log;
    LayerEventCondition<float> layer;
    // Reading "Regular" leaves TopIncluded, and storing writes that name, so a stored name need
    // not come back as it was read.
    fillPropertiesFromJson(layer, Json{{"containment", "Regular"}});
    EXPECT_EQ(layer.containment, Range::TopIncluded);
    EXPECT_EQ(createPropertiesJson(layer)["containment"], "TopIncluded");
    // 2.0 is a floating-point number and no integer, so the enum keeps its value and an error is
    // logged, while layerHeight in the same object is still read. An unknown name is harsher: it
    // logs and throws.
    fillPropertiesFromJson(layer, Json{{"containment", 2.0}, {"layerHeight", 0.4}});
    EXPECT_TRUE(log.contains("Enum from Json deserialization error: "));
    EXPECT_EQ(layer.containment, Range::TopIncluded);
    EXPECT_EQ(layer.layerHeight, 0.4f);
    EXPECT_THROW(fillPropertiesFromJson(layer, Json{{"containment", "Sideways"}}), nlohmann::json::type_error);
    EXPECT_TRUE(log.contains("There is no value provided for this enum key: "));

    AreaEventCondition area({"kept"});
    fillPropertiesFromJson(area, Json{{"printingMode", "ignored"}});
    EXPECT_EQ(area.areaTypes, (DynamicArray<std::string>{"kept"}));
    // A lone string counts as a list of one. Null and an empty array both clear the list, while an
    // object without the member, as above, leaves it alone.
    fillPropertiesFromJson(area, Json{{"areaTypes", "lone"}});
    EXPECT_EQ(area.areaTypes, (DynamicArray<std::string>{"lone"}));
    fillPropertiesFromJson(area, Json{{"areaTypes", nullptr}});
    EXPECT_TRUE(area.areaTypes.empty());
    fillPropertiesFromJson(area, Json{{"areaTypes", {"a", "b"}}});
    fillPropertiesFromJson(area, Json{{"areaTypes", Json::array()}});
    EXPECT_TRUE(area.areaTypes.empty());
    // A list read in one piece: a bad item leaves the list as it was.
    fillPropertiesFromJson(area, Json{{"areaTypes", {"a", "b"}}});
    EXPECT_THROW(fillPropertiesFromJson(area, Json{{"areaTypes", {"c", 3}}}), nlohmann::json::type_error);
    EXPECT_EQ(area.areaTypes, (DynamicArray<std::string>{"a", "b"}));

    HeadCondition head;
    // Numbers follow the conversions of the JSON library: true becomes 1 and 2.9 is cut to 2. A
    // string is refused even if it spells a number.
    fillPropertiesFromJson(head, Json{{"head", true}});
    EXPECT_EQ(head.head, 1);
    fillPropertiesFromJson(head, Json{{"head", 2.9}});
    EXPECT_EQ(head.head, 2);
    EXPECT_THROW(fillPropertiesFromJson(head, Json{{"head", "2"}}), nlohmann::json::type_error);
    fillPropertiesFromJson(head, Json::array()); // not an object: nothing read
    EXPECT_EQ(head.head, 2);

    // The object filter's names are looked up when its sequence id is read.
    ObjectEventCondition object;
    fillPropertiesFromJson(object, Json::parse(R"({"id": {"id": {"strategy": "Body-Read"}, "strategyOp": "Exactly"}})"));
    // The id holds the strategy as an index, so it is compared with the index of the same name.
    EXPECT_EQ(object.id.id.strategy(), SequenceId::strategyIdx("Body-Read"));
    EXPECT_EQ(object.id.strategyOp, AddresserId::Exactly);
    // Only the strategy and its operator were given; the role operator keeps its default.
    EXPECT_EQ(object.id.roleOp, AddresserId::Exactly);
}

TEST(ConditionBodies, Paths)
{
    using namespace slicer;
    LogCapture log;
    LayerIndexEventCondition index(4, 1);
    EXPECT_EQ(getProperty(index, "layerIndexPadding").as<int>(), 1);
    // An unknown property gives an empty result without a log entry, which the size check below
    // relies on.
    EXPECT_FALSE(getProperty(index, "layerIndexX").has_value());
    EXPECT_TRUE(getProperty(index, "").holds<LayerIndexEventCondition>());
    EXPECT_EQ(log.size(), 0u);

    AreaEventCondition area({"a", "b"});
    EXPECT_EQ(getProperty(area, "areaTypes[1]").as<std::string>(), "b");
    // A blank in front of the index is accepted. Text that is no number gives invalid_argument,
    // and an index past the end, 2 for a list of two, gives out_of_range.
    EXPECT_EQ(getProperty(area, "areaTypes[ 1]").as<std::string>(), "b");
    EXPECT_THROW(getProperty(area, "areaTypes[one]"), std::invalid_argument);
    EXPECT_THROW(getProperty(area, "areaTypes[2]"), std::out_of_range);
    EXPECT_THROW(getProperty(area, "areaTypes.x"), std::invalid_argument);
    // Writing a whole list returns false even if it equals the present one. A single item is
    // compared: the first write of c returns false because it replaces a, the second returns true
    // because c is already there.
    EXPECT_FALSE(setProperty(area, "areaTypes", heterogenous_value(DynamicArray<std::string>{"a", "b"})));
    EXPECT_FALSE(setProperty(area, "areaTypes[0]", heterogenous_value(std::string("c"))));
    EXPECT_TRUE(setProperty(area, "areaTypes[0]", heterogenous_value(std::string("c"))));
    EXPECT_EQ(area.areaTypes.size(), 2u);
    EXPECT_EQ(flatten(area), (Paths{"areaTypes[0]", "areaTypes[1]"}));
    // In leaf mode list elements are left out and only what lies below them is listed; strings
    // have nothing below, so the result is empty.
    EXPECT_TRUE(flatten(area, {}, true).empty());

    HeadCondition head(2);
    EXPECT_EQ(thrownText([&] { getProperty(head, "head[0]"); }), "head[0] has no Subscripter ");
    EXPECT_EQ(thrownText([&] { setProperty(head, "head.x", heterogenous_value(1)); }),
              "head.x has no further properties nor inheritance: head.x");
    // The held type has to match exactly: the float 2.0f is not converted to int, although the
    // number would fit.
    EXPECT_THROW(setProperty(head, "head", heterogenous_value(2.0f)), std::bad_any_cast);
    EXPECT_TRUE(setProperty(head, "head", heterogenous_value(2)));
    EXPECT_FALSE(setProperty(head, "", heterogenous_value(HeadCondition(3))));
    EXPECT_EQ(head.head, 3);
    // The whole condition can be replaced only by one of its own class; a write does not change
    // the class of an object.
    EXPECT_THROW(setProperty(head, "", heterogenous_value(TrueCondition())), std::bad_any_cast);

    GenerationEventCondition<float> generation;
    EXPECT_FALSE(setProperty(generation, "generation.generationValue", heterogenous_value(1.5f)));
    EXPECT_FALSE(log.contains("No equality operator"));
    // The address as a whole has no equality operator. That is logged and the result is false, but
    // the write still takes effect. Its float member, written just before, is compared without
    // such an entry.
    EXPECT_FALSE(setProperty(generation, "generation", heterogenous_value(GenerationAddress<float>(1.5f, GenerationAddress<float>::Min))));
    EXPECT_TRUE(log.contains("No equality operator provided for this type"));
    EXPECT_EQ(generation.generation.addressType, GenerationAddress<float>::Min);

    LayerEventRangeCondition<float> range;
    // A range can be compared, so writing its own value back returns true, unlike the generation
    // address above.
    EXPECT_TRUE(setProperty(range, "range", heterogenous_value(range.range)));
    EXPECT_EQ(getProperty(range, "range.bottom").as<float>(), floatMax);

    ObjectEventCondition object;
    const Paths objectPaths = flatten(object, "P");
    // Each parent comes before its members, and the prefix P stands in front of every path.
    EXPECT_EQ(objectPaths, (Paths{"P.id", "P.id.id", "P.id.id.strategy", "P.id.id.objectIdx", "P.id.id.objectRole",
                                  "P.id.strategyOp", "P.id.indexOp", "P.id.roleOp"}));
    EXPECT_EQ(getProperty(object, "id.id.objectRole").as<std::string>(), "Contour");
    EXPECT_TRUE(setProperty(object, "id", heterogenous_value(AddresserId())));

    // In leaf mode the two addresses themselves are dropped and just their members stay; the full
    // listing below names the range as well as its two ends.
    EXPECT_EQ(flatten(GenerationRangeEventCondition<float>(), {}, true),
              (Paths{"minGeneration.generationValue", "minGeneration.addressType", "maxGeneration.generationValue",
                     "maxGeneration.addressType"}));
    EXPECT_EQ(flatten(LayerEventRangeCondition<float>()), (Paths{"range", "range.bottom", "range.top", "containment"}));

    TrueCondition always;
    // A condition without members has no path to look up, but it can still be written and compared
    // as a whole.
    EXPECT_FALSE(getProperty(always, "x").has_value());
    EXPECT_FALSE(setProperty(always, "x", heterogenous_value(1)));
    EXPECT_TRUE(log.contains("Property not found: x"));
    EXPECT_TRUE(setProperty(always, "", heterogenous_value(TrueCondition())));
    EXPECT_TRUE(flatten(always).empty());
}

TEST(ConditionTrees, StoredForm)
{
    using namespace slicer;
    // The logical operator is not part of the stored form: an Or composite is stored like a
    // default one and comes back as And.
    EXPECT_EQ(storedCondition(Composite({}, Composite::Or)), storedCondition(Composite()));
    const auto readOr = readCondition(storedCondition(Composite({new HeadCondition(1)}, Composite::Or)));
    EXPECT_EQ(dynamic_cast<Composite&>(*readOr).logicalOperator(), Composite::And);

    LogCapture log;
    const Json list = Json::parse(R"({"CompositeEventCondition": {"eventConditions": [
        {"TrueCondition": null},
        {"TrueCondition": {"anything": 1}},
        {"LayerEventCondition<float>": {}},
        {"truecondition": null},
        {},
        {"TrueCondition": null, "HeadCondition": {"head": 3}},
        {"CompositeEventCondition": {"eventConditions": [{"HeadCondition": {"head": 4}}]}}
    ]}})");
    const auto read = readCondition(list);
    const auto& children = dynamic_cast<Composite&>(*read).container();
    // Four of the seven elements become children. The two unknown tags and the empty object are
    // dropped without a log entry, and the element with two members gives a HeadCondition, since
    // that key sorts before TrueCondition. Indexes count the kept children, so the nested
    // composite, seventh in the text, is number 3.
    ASSERT_EQ(children.size(), 4u);
    EXPECT_EQ(tagOf(children[0].get()), "TrueCondition");
    EXPECT_EQ(tagOf(children[1].get()), "TrueCondition");
    EXPECT_TRUE(*children[2] == HeadCondition(3));
    EXPECT_EQ(getProperty(dynamic_cast<Composite&>(*read), "eventConditions[3].eventConditions[0].head").as<int>(), 4);
    EXPECT_EQ(log.size(), 0u);

    Composite target({new HeadCondition(1), new HeadCondition(2)});
    // An object without the eventConditions member leaves the children alone, whereas a null
    // member, further down, removes them.
    fillPropertiesFromJson(target, Json{{"other", 1}});
    EXPECT_EQ(target.size(), 2u);
    // An element that is no object fails the read; the children stay as they were.
    try {
        fillPropertiesFromJson(target, Json::parse(R"({"eventConditions": [{"TrueCondition": null}, "HeadCondition"]})"));
        FAIL() << "no error";
    } catch (const nlohmann::json::invalid_iterator& error) {
        EXPECT_EQ(error.id, 207);
        EXPECT_NE(std::string(error.what()).find("cannot use key() for non-object iterators"), std::string::npos);
    }
    EXPECT_EQ(target.size(), 2u);
    fillPropertiesFromJson(target, Json{{"eventConditions", nullptr}});
    EXPECT_EQ(target.size(), 0u);
    // The elements of an object are its member values.
    fillPropertiesFromJson(target, Json::parse(R"({"eventConditions": {"b": {"HeadCondition": {"head": 2}}, "a": {"TrueCondition": null}}})"));
    ASSERT_EQ(target.size(), 2u);
    // Object members come in key order, so "a" is the first child although "b" is written first.
    EXPECT_EQ(tagOf(target.container()[0].get()), "TrueCondition");

    // Deep trees come back whole.
    const Composite deep({new Composite({new Composite({new LayerIndexEventCondition(1, 2)})}), new ScopedCondition(ConditionScope::Head)});
    // Comparing the stored forms checks tags and bodies on every level, down to the layer index
    // inside three nested composites.
    EXPECT_EQ(storedCondition(*readCondition(storedCondition(deep))), storedCondition(deep));
}

TEST(ConditionTrees, Paths)
{
    using namespace slicer;
    LogCapture log;
    Composite tree({new Composite({new HeadCondition(0), new TrueCondition(), new LayerIndexEventCondition(7, -1)}),
                    new HeadCondition(1), new TrueCondition()});
    EXPECT_TRUE(getProperty(tree, "eventConditions[1]").holds<HeadCondition>());
    // For reading, the trailing dot makes no difference. For writing it does: without it the child
    // is given as a pointer and exchanged, with it the child is written in place.
    EXPECT_TRUE(getProperty(tree, "eventConditions[1].").holds<HeadCondition>());
    EXPECT_EQ(getProperty(tree, "eventConditions[0].eventConditions[2].layerIndex").as<int>(), 7);
    // Index -1 gives the last child, number 2 of three here, while 3 lies past the end and throws.
    EXPECT_TRUE(getProperty(tree, "eventConditions[-1]").holds<TrueCondition>());
    EXPECT_THROW(getProperty(tree, "eventConditions[3]"), std::out_of_range);
    const auto children = getProperty(tree, "eventConditions").as<Composite::Children>();
    ASSERT_EQ(children.size(), 3u);
    EXPECT_NE(children[1].get(), tree.container()[1].get()); // copies, not the composite's own
    // Without the closing bracket the index is not applied, and the result is the whole list of
    // three.
    EXPECT_EQ(getProperty(tree, "eventConditions[1").as<Composite::Children>().size(), 3u);
    EXPECT_THROW(getProperty(tree, "eventConditions.x"), std::invalid_argument);
    EXPECT_FALSE(getProperty(tree, "eventCondition").has_value());
    // The operator cannot be reached by path, just as it is missing from the stored form.
    EXPECT_FALSE(getProperty(tree, "operator").has_value());
    EXPECT_EQ(log.size(), 0u);

    EXPECT_FALSE(setProperty(tree, "operator", heterogenous_value(1)));
    EXPECT_TRUE(log.contains("Assertion failed [propFound] : Property not found: operator"));
    EXPECT_EQ(thrownText([&] { setProperty(tree, "eventConditions.x", heterogenous_value(1)); }),
              "eventConditions.x has no further properties nor inheritance: eventConditions.x");
    EXPECT_EQ(thrownText([&] { setProperty(tree, "eventConditions.", heterogenous_value(1)); }),
              "eventConditions. has no further properties nor inheritance: eventConditions.");

    // One child written by pointer: a copy is installed; null is refused.
    const HeadCondition five(5);
    // The property takes a non-const pointer, hence the cast. The tree installs a copy, so the
    // const object stays as it is and remains with this function.
    EventCondition* given = const_cast<HeadCondition*>(&five);
    EXPECT_FALSE(setProperty(tree, "eventConditions[1]", heterogenous_value(given)));
    EXPECT_TRUE(*tree.container()[1] == five);
    EXPECT_NE(tree.container()[1].get(), given);
    // The child given is the one already there, so the result is true.
    EXPECT_TRUE(setProperty(tree, "eventConditions[1]", heterogenous_value(tree.container()[1].get())));
    // The cast gives the held value the type EventCondition*, without which the write would not
    // match the property's type and not get as far as its null check. The refusal leaves all three
    // children in place.
    EXPECT_FALSE(setProperty(tree, "eventConditions[1]", heterogenous_value(static_cast<EventCondition*>(nullptr))));
    EXPECT_TRUE(log.contains("A composite condition takes no null condition"));
    EXPECT_EQ(tree.size(), 3u);
    // Written in place through its own class.
    EXPECT_FALSE(setProperty(tree, "eventConditions[1].", heterogenous_value(HeadCondition(6))));
    EXPECT_TRUE(*tree.container()[1] == HeadCondition(6));
    EXPECT_THROW(setProperty(tree, "eventConditions[1].", heterogenous_value(TrueCondition())), std::bad_any_cast);
    EXPECT_TRUE(setProperty(tree, "eventConditions[0].eventConditions[0].head", heterogenous_value(0)));

    // The whole list: from pointers (the caller keeps them, nulls dropped) or from owned copies.
    DynamicArray<EventCondition*> pointers{given, nullptr};
    EXPECT_FALSE(setProperty(tree, "eventConditions", heterogenous_value(pointers)));
    ASSERT_EQ(tree.size(), 1u);
    EXPECT_NE(tree.container()[0].get(), given);
    // The list was read from the tree before these writes and owns its copies, so writing it
    // brings back the three first children.
    EXPECT_FALSE(setProperty(tree, "eventConditions", heterogenous_value(children)));
    EXPECT_EQ(tree.size(), 3u);
    EXPECT_THROW(setProperty(tree, "eventConditions", heterogenous_value(1)), std::bad_any_cast);

    // The whole composite: equality first, then deep copies of the value's children.
    const Composite other({new TrueCondition()}, Composite::Or);
    // Three children differ from one, so this write replaces them and takes the operator along,
    // which no path below the composite reaches. The second write finds one TrueCondition on both
    // sides and returns true.
    EXPECT_FALSE(setProperty(tree, "", heterogenous_value(other)));
    EXPECT_EQ(tree.logicalOperator(), Composite::Or);
    EXPECT_TRUE(setProperty(tree, "", heterogenous_value(other)));
    EXPECT_NE(tree.container()[0].get(), other.container()[0].get());
}

TEST(ConditionTrees, ListingAndComparing)
{
    using namespace slicer;
    const SlicerParamsOverride entry(Composite({new HeadCondition(0), new TrueCondition()}), {});
    EXPECT_EQ(flatten(entry),
              (Paths{"Condition", "Condition.eventConditions[0]", "Condition.eventConditions[0].head",
                     "Condition.eventConditions[1]", "Bindings", "Protected"}));
    // In leaf mode Condition itself stays, but list elements fall away, so the second child, a
    // TrueCondition without members, leaves no trace.
    EXPECT_EQ(flatten(entry, {}, true), (Paths{"Condition", "Condition.eventConditions[0].head", "Bindings", "Protected"}));
    const SlicerParamsOverride always(TrueCondition(), {});
    EXPECT_EQ(flatten(always, {}, true).front(), "Condition");
    // The list eventConditions gets no path of its own, only its elements do, each one before what
    // lies below it.
    EXPECT_EQ(flatten(Composite({new TrueCondition(), new Composite({new HeadCondition(2)})}), "C"),
              (Paths{"C.eventConditions[0]", "C.eventConditions[1]", "C.eventConditions[1].eventConditions[0]",
                     "C.eventConditions[1].eventConditions[0].head"}));
}

} // namespace
} // namespace tarn::test
