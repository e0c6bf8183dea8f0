// The bindings the overrides editor switched off go with their override: in its copies and moves,
// in its stored form (only when there are any), and never into a slice.
#include "OverridesTestSupport.h"

#include <tuple>
#include <utility>
#include <vector>

namespace tarn::test::switchedoff {
namespace {

const std::string temperature = "segmentParams.temperature";
const std::string fan = "segmentParams.fan";
const std::string speed = "segmentParams.speed";

// Bindings temperature 5 and fan 1; switched off: the speed 30 from between them, then the fan 0.5
// from the front.
SlicerParamsOverride withSwitchedOff(const EventCondition& condition)
{
    SlicerParamsOverride entry(condition, {constantBinding(temperature, 5.0f), constantBinding(fan, 1.0f)});
    entry.switchedOffBindings().push_back({1, constantBinding(speed, 30.0f)});
    entry.switchedOffBindings().push_back({0, constantBinding(fan, 0.5f)});
    return entry;
}

// Position, target and value of each switched-off binding, in order.
std::vector<std::tuple<std::size_t, std::string, float>> switchedOff(const SlicerParamsOverride& entry)
{
    std::vector<std::tuple<std::size_t, std::string, float>> found;
    for (const slicer::SwitchedOffBinding& off : entry.switchedOffBindings())
        found.emplace_back(off.position, off.binding.targetPath(), off.binding.sourceValue<float>());
    return found;
}

const std::vector<std::tuple<std::size_t, std::string, float>> expectedOff{{1, speed, 30.0f}, {0, fan, 0.5f}};

Paths targetsOf(const SlicerParamsOverride& entry)
{
    Paths targets;
    for (const TarnBinding& binding : entry.bindings())
        targets.push_back(binding.targetPath());
    return targets;
}

TEST(SwitchedOffBindings, StoredBesideTheBindingsAndReadBack)
{
    const SlicerParamsOverride entry = withSwitchedOff(slicer::HeadCondition(1));
    const Json json = createPropertiesJson(entry);
    EXPECT_EQ(json["Bindings"].size(), 2u);
    ASSERT_EQ(json["SwitchedOffBindings"].size(), 2u);
    EXPECT_EQ(json["SwitchedOffBindings"][0],
              Json::parse(R"({"Position": 1,
                              "Binding": {"source": {"float_ConstValue": {"value": 30.0}},
                                          "target": {"SlicerParameters_Value": {"objectType": "SlicerParameters",
                                                                                "path": "segmentParams.speed"}}}})"));

    SlicerParamsOverride read;
    fillPropertiesFromJson(read, json);
    EXPECT_EQ(createPropertiesJson(read), json);
    EXPECT_EQ(targetsOf(read), (Paths{temperature, fan}));
    EXPECT_EQ(switchedOff(read), expectedOff);

    // Through the handler's stored form (the one strategies and projects hold), in list order.
    Handler handler;
    handler.overrides().push_back(SlicerParamsOverride(slicer::TrueCondition(), {constantBinding(temperature, 1.0f)}));
    handler.overrides().push_back(entry);
    Handler handlerRead;
    fillPropertiesFromJson(handlerRead, createPropertiesJson(handler));
    ASSERT_EQ(handlerRead.overrides().size(), 2u);
    EXPECT_TRUE(handlerRead.overrides().front().switchedOffBindings().empty());
    EXPECT_EQ(switchedOff(handlerRead.overrides().back()), expectedOff);
    EXPECT_EQ(createPropertiesJson(handlerRead), createPropertiesJson(handler));

    // Reading into an override that had some: the stored form's own replace them, none without the key.
    fillPropertiesFromJson(read, createPropertiesJson(SlicerParamsOverride(slicer::TrueCondition(), {})));
    EXPECT_TRUE(read.switchedOffBindings().empty());
}

TEST(SwitchedOffBindings, AnOverrideWithoutThemIsStoredAsBefore)
{
    // The bytes of the stored form as the program has always written them.
    const std::string always =
        R"({"Bindings":[{"source":{"float_ConstValue":{"value":5.0}},"target":{"SlicerParameters_Value":)"
        R"({"objectType":"SlicerParameters","path":"segmentParams.temperature"}}}],)"
        R"("Condition":{"HeadCondition":{"head":1}},"Protected":false})";
    SlicerParamsOverride entry(slicer::HeadCondition(1), {constantBinding(temperature, 5.0f)});
    EXPECT_EQ(createPropertiesJson(entry).dump(), always);
    // Switched off and on again: the same bytes.
    entry.switchedOffBindings().push_back({1, constantBinding(fan, 1.0f)});
    EXPECT_NE(createPropertiesJson(entry).dump(), always);
    entry.switchedOffBindings().clear();
    EXPECT_EQ(createPropertiesJson(entry).dump(), always);
    SlicerOverrides list;
    fillPropertiesFromJson(list, Json::parse("[" + always + "]"));
    EXPECT_EQ(createPropertiesJson(list).dump(), "[" + always + "]");
}

TEST(SwitchedOffBindings, AReaderThatDoesNotKnowThemLoadsTheRest)
{
    // The reflection's reader by itself, as the override was read before it had switched-off
    // bindings: the unknown key is passed over.
    const Json json = createPropertiesJson(withSwitchedOff(slicer::HeadCondition(2)));
    SlicerParamsOverride read;
    LogCapture log;
    detail::fillByTable(detail::propertyTable<SlicerParamsOverride, detail::FromJsonOperation>, &read, json);
    EXPECT_EQ(log.size(), 0u);
    EXPECT_TRUE(read.hasCondition());
    EXPECT_TRUE(*read.condition() == slicer::HeadCondition(2));
    EXPECT_EQ(targetsOf(read), (Paths{temperature, fan}));
    EXPECT_TRUE(read.switchedOffBindings().empty());
}

TEST(SwitchedOffBindings, CopiesAndMovesCarryThem)
{
    const SlicerParamsOverride entry = withSwitchedOff(slicer::HeadCondition(1));
    const SlicerParamsOverride copy(entry);
    EXPECT_EQ(switchedOff(copy), expectedOff);
    EXPECT_NE(copy.switchedOffBindings().front().binding.source(), entry.switchedOffBindings().front().binding.source());
    SlicerParamsOverride assigned(slicer::TrueCondition(), {});
    assigned = entry;
    EXPECT_EQ(switchedOff(assigned), expectedOff);
    const SlicerParamsOverride& same = assigned;
    assigned = same; // a self-assignment keeps them
    EXPECT_EQ(switchedOff(assigned), expectedOff);

    SlicerParamsOverride source = entry;
    const SlicerParamsOverride moved(std::move(source));
    EXPECT_EQ(switchedOff(moved), expectedOff);
    EXPECT_TRUE(source.switchedOffBindings().empty());
    SlicerParamsOverride target(slicer::TrueCondition(), {});
    SlicerParamsOverride second = entry;
    target = std::move(second);
    EXPECT_EQ(switchedOff(target), expectedOff);
    EXPECT_TRUE(second.switchedOffBindings().empty());

    // The list's copies, and a strategy's duplicate.
    SlicerOverrides list;
    list.push_back(withSwitchedOff(slicer::ObjectEventCondition::strategyEventCondition("Switched-From")));
    const SlicerOverrides listCopy(list);
    EXPECT_EQ(switchedOff(listCopy.front()), expectedOff);
    list.duplicateStrategy("Switched-From", "Switched-To");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(switchedOff(list.back()), expectedOff);
}

TEST(SwitchedOffBindings, NoSliceAppliesThem)
{
    Handler handler;
    handler.baseParameters().segmentParams.temperature = 190.0f;
    SlicerParamsOverride entry(slicer::TrueCondition(), {constantBinding(fan, 0.25f)});
    entry.switchedOffBindings().push_back({0, constantBinding(temperature, 5.0f)});
    handler.overrides().push_back(entry);
    TestSlicer slicer;
    slicer.setParams(handler);
    slicer.emitChangeSequence(SequenceId("Switched-Slice", 0, "Contour"));
    EXPECT_EQ(getProperty(slicer.actualParameters(), fan).as<float>(), 0.25f);
    EXPECT_EQ(getProperty(slicer.actualParameters(), temperature).as<float>(), 190.0f);
    // The slicer's own copy still holds them, for a handler written back from it.
    EXPECT_EQ(slicer.paramsHandler().overrides().front().switchedOffBindings().size(), 1u);
}

TEST(SwitchedOffBindings, EntriesThatCannotBeReadAreLeftOutAndTheOverrideLoads)
{
    const Json good = createPropertiesJson(constantBinding(speed, 30.0f));
    const Json noTarget = createPropertiesJson(TarnBinding(new TarnConstValue<float>(1.0f), nullptr));
    struct Case {
        const char* what;
        Json stored;
        std::vector<std::size_t> positions; // of the entries read
        int errors; // at least, when any
    };
    const std::vector<Case> cases{
        {"no list", Json(5), {}, 1},
        {"an entry of no object", Json::array({3, "x"}), {}, 2},
        {"no binding", Json::array({{{"Position", 0}}}), {}, 1},
        {"a binding of no object", Json::array({{{"Position", 0}, {"Binding", 7}}}), {}, 1},
        {"a binding without a target", Json::array({{{"Position", 0}, {"Binding", noTarget}}}), {}, 1},
        {"a source of the wrong kind", Json::array({{{"Position", 0}, {"Binding", {{"source", 4}}}}}), {}, 1},
        // A position that is no count puts the binding after the override's own (one here).
        {"a negative position", Json::array({{{"Position", -1}, {"Binding", good}}}), {1}, 0},
        {"a position of text", Json::array({{{"Position", "2"}, {"Binding", good}}}), {1}, 0},
        {"no position", Json::array({{{"Binding", good}}}), {1}, 0},
        {"a position past the end", Json::array({{{"Position", 99}, {"Binding", good}}}), {99}, 0},
        {"one bad among good", Json::array({{{"Position", 0}, {"Binding", good}}, 1, {{"Position", 1}, {"Binding", good}}}),
         {0, 1}, 1},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.what);
        Json json = createPropertiesJson(SlicerParamsOverride(slicer::HeadCondition(0), {constantBinding(fan, 1.0f)}));
        json["SwitchedOffBindings"] = one.stored;
        LogCapture log;
        SlicerOverrides list;
        fillPropertiesFromJson(list, Json::array({json}));
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(targetsOf(list.front()), Paths{fan});
        std::vector<std::size_t> positions;
        for (const slicer::SwitchedOffBinding& off : list.front().switchedOffBindings()) {
            positions.push_back(off.position);
            EXPECT_EQ(off.binding.targetPath(), speed);
        }
        EXPECT_EQ(positions, one.positions);
        if (one.errors == 0)
            EXPECT_EQ(log.size(), 0u);
        else
            EXPECT_GE(static_cast<int>(log.size()), one.errors);
    }
}

} // namespace
} // namespace tarn::test::switchedoff
