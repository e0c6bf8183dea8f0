/*
 * Tests for which slicer states the event conditions hold, along with their scopes, equality and
 * copying. The tests set fields of the slicer's state and ask holds for the answer, often sweeping
 * layers or a table of cases; later ones combine conditions in composites or bind them to a
 * property path in the state or the live parameters. FixedConditions and
 * BindingConditionParameters change how checks work while they live: under a key, name lookups or
 * answers are kept. There the order of opening a scope, changing data and checking decides the
 * result.
 */
#include "OverridesTestSupport.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <thread>
#include <typeinfo>

namespace tarn::test {
namespace {

TEST(SimpleConditions, LayerIndexPhasesAndFromTheEnd)
{
    using namespace slicer;
    TestSlicer slicer;
    slicer.state().seqId = SequenceId("Index-Strategy", 0, "Contour");
    // The length belongs to the sequence under its id text. With 10 layers, index -1 stands for
    // layer 9 and index -3 for layer 7.
    slicer.lengths[slicer.state().seqId.to_string()] = 10;
    struct Case {
        int index, padding;
        std::vector<int> holding; // among the layers 0 to 9
    };
    // A padding from 0 up repeats the index every padding + 1 layers: index 1 with padding 2 holds
    // at 1, 4 and 7. Padding -1 means that one layer alone. For INT_MAX, padding + 1 does not fit
    // an int, and the case still expects layer 0 only. An index from the end with padding 0 holds
    // nowhere.
    const Case cases[] = {
        {0, 1, {0, 2, 4, 6, 8}},
        {1, 2, {1, 4, 7}},
        {3, -1, {3}},
        {-1, -1, {9}},
        {-3, -1, {7}},
        {-1, 0, {}},
        {INT_MIN, -1, {}},
        {0, INT_MAX, {0}},
    };
    for (const Case& c : cases) {
        const LayerIndexEventCondition condition(c.index, c.padding);
        std::vector<int> holding;
        for (int layer = 0; layer < 10; ++layer) {
            slicer.state().layerIndex = layer;
            if (holds(condition, slicer))
                holding.push_back(layer);
        }
        EXPECT_EQ(holding, c.holding) << c.index << ", " << c.padding;
    }
    EXPECT_FALSE(holds(LayerIndexEventCondition(), slicer));

    // A sequence the layer tree does not have: never; a slicer without a tree: its error.
    slicer.state().seqId = SequenceId("Index-Strategy", 1, "Contour");
    slicer.state().layerIndex = 9;
    EXPECT_FALSE(holds(LayerIndexEventCondition(-1, -1), slicer));
    FdmSlicer plain;
    EXPECT_THROW(holds(LayerIndexEventCondition(-1, -1), plain), std::domain_error);
}

TEST(SimpleConditions, LayerIndexRange)
{
    using namespace slicer;
    FdmSlicer slicer;
    // The lower bound is excluded and the upper one included, so 2 to 5 holds for 3, 4 and 5. That
    // is why the default minimum is -1: it lets layer 0 in.
    const LayerIndexRangeEventCondition range(2, 5);
    std::vector<int> holding;
    for (int layer = 0; layer < 8; ++layer) {
        slicer.state().layerIndex = layer;
        if (holds(range, slicer))
            holding.push_back(layer);
    }
    EXPECT_EQ(holding, (std::vector<int>{3, 4, 5}));
    // The default holds from 0 up, and for the reset "no layer" index too.
    slicer.state().layerIndex = 0;
    EXPECT_TRUE(holds(LayerIndexRangeEventCondition(), slicer));
    // Resetting sets the layer index to INT_MAX, which the included default maximum of INT_MAX
    // still admits. Here "no layer" is not the same as "does not hold".
    slicer.state().reset();
    EXPECT_EQ(slicer.state().layerIndex, INT_MAX);
    EXPECT_TRUE(holds(LayerIndexRangeEventCondition(), slicer));
    slicer.state().layerIndex = -1;
    EXPECT_FALSE(holds(LayerIndexRangeEventCondition(), slicer));
}

TEST(SimpleConditions, LayerHeightsAndContainment)
{
    using namespace slicer;
    FdmSlicer slicer;
    using C = Range::ContainmentType;
    struct Case {
        Range layer;
        float height;
        C containment;
        bool expected;
    };
    // For a layer from 0.0 to 0.2, a height on the bottom counts with BottomIncluded and one on
    // the top with TopIncluded, but neither with BottomExcluded. A height inside, 0.1, holds even
    // then.
    const Case heights[] = {
        {{0.0f, 0.2f}, 0.0f, Range::BottomIncluded, true},
        {{0.0f, 0.2f}, 0.0f, Range::BottomExcluded, false},
        {{0.0f, 0.2f}, 0.2f, Range::BottomExcluded, false},
        {{0.0f, 0.2f}, 0.2f, Range::TopIncluded, true},
        {{0.0f, 0.2f}, 0.1f, Range::BottomExcluded, true},
        {{}, 0.0f, Range::BottomExcluded, false}, // the reset layer range
    };
    for (const Case& c : heights) {
        slicer.state().layerThickness = c.layer;
        EXPECT_EQ(holds(LayerEventCondition<float>(c.height, c.containment), slicer), c.expected)
            << c.layer.to_string() << " " << c.height << " " << c.containment;
    }

    struct RangeCase {
        Range layer;
        // Kept as an int so that combined values without an enumerator can be listed; it is cast
        // when the condition is made.
        int containment;
        bool expected;
    };
    const Range band(1.0f, 2.0f);
    // With 0 both ends of the layer must lie strictly inside the band from 1.0 to 2.0. The 1
    // admits a layer bottom equal to 1.0, the 2 a layer top equal to 2.0. 12 is 4 and 8 together,
    // and one end inside is then enough: the layer from 0.9 to 1.1 passes through its top, as it
    // does with 4 but not with 8.
    const RangeCase ranges[] = {
        {{1.0f, 1.2f}, 0, false}, // the bottom on the boundary
        {{1.0f, 1.2f}, 1, true},
        {{1.2f, 1.4f}, 0, true},
        {{0.9f, 1.1f}, 0, false},
        {{0.9f, 1.1f}, 12, true}, // an overlap is enough
        {{0.9f, 1.1f}, 4, true},  // the top inside
        {{0.9f, 1.1f}, 8, false}, // the bottom inside
        {{1.9f, 2.0f}, 2, true},
        {{1.9f, 2.0f}, 0, false},
    };
    for (const RangeCase& c : ranges) {
        slicer.state().layerThickness = c.layer;
        EXPECT_EQ(holds(LayerEventRangeCondition<float>(band, static_cast<C>(c.containment)), slicer), c.expected)
            << c.layer.to_string() << " " << c.containment;
    }
}

TEST(SimpleConditions, AreaThicknessTypesAndGenerations)
{
    using namespace slicer;
    FdmSlicer slicer;
    AreaThicknessCondition<float> thickness;
    // The thickness is the top minus the bottom, and the range is open below and closed above: 3 -
    // 2 = 1 meets the maximum of 1 and holds, 2 - 2 = 0 sits on the minimum of 0 and does not.
    thickness.range = {0.0f, 1.0f};
    slicer.state().areaThickness = {2.0f, 3.0f};
    EXPECT_TRUE(holds(thickness, slicer));
    slicer.state().areaThickness = {2.0f, 2.0f};
    EXPECT_FALSE(holds(thickness, slicer));
    slicer.state().areaThickness = {3.0f, 2.0f}; // inverted: no thickness
    EXPECT_FALSE(holds(thickness, slicer));

    EXPECT_FALSE(holds(AreaEventCondition(), slicer));
    EXPECT_TRUE(holds(AreaEventCondition(""), slicer)); // no area yet: type index -1
    slicer.state().polyId = PolyId("Area-Wall", PolyId::Contour);
    EXPECT_TRUE(holds(AreaEventCondition({"Area-Infill", "Area-Wall"}), slicer));
    EXPECT_FALSE(holds(AreaEventCondition({"Area-Infill", ""}), slicer));
    // An unknown name never matches but is registered.
    EXPECT_FALSE(holds(AreaEventCondition("Area-Unknown"), slicer));
    EXPECT_GE(PolyId::typeIdx("Area-Unknown"), 0);

    using Address = GenerationAddress<float>;
    const GenerationRangeEventCondition<float> open;
    const GenerationRangeEventCondition<float> fromOne({1.0f, Address::Value}, {0.0f, Address::Max});
    const GenerationRangeEventCondition<float> toTwo({0.0f, Address::Min}, {2.0f, Address::Value});
    const GenerationRangeEventCondition<float> inverted({0.0f, Address::Max}, {0.0f, Address::Max});
    // A state without a generation holds NaN, which compares false with every number. The default
    // condition and the range from 1.0 therefore fail, while the range from Min to Max has no
    // number to compare and holds.
    EXPECT_TRUE(std::isnan(slicer.state().generation));
    EXPECT_FALSE(holds(GenerationEventCondition<float>(), slicer));
    EXPECT_TRUE(holds(open, slicer));
    EXPECT_FALSE(holds(fromOne, slicer));
    slicer.state().generation = 1.0f;
    // The lower end belongs to the range: generation 1.0 lies in the range that starts at 1.0.
    EXPECT_TRUE(holds(fromOne, slicer));
    EXPECT_TRUE(holds(toTwo, slicer));
    // A range that starts at Max admits no generation, even though it also ends at Max.
    EXPECT_FALSE(holds(inverted, slicer));
    // The condition for a single generation compares the number alone; the address type None does
    // not keep it from holding.
    EXPECT_TRUE(holds(GenerationEventCondition<float>({1.0f, Address::None}), slicer));
    slicer.state().generation = 2.0f;
    EXPECT_FALSE(holds(toTwo, slicer)); // the upper end is open
}

// Under a FixedConditions key an area condition keeps the positions it looked up: it answers as
// without one, for every area and also for the names it has not reached yet, registers names in the
// same order (each when it is first reached), and looks its names up anew under another key (the
// names may have changed in between).
TEST(SimpleConditions, AreaTypesKeptUnderOneKey)
{
    using namespace slicer;
    FdmSlicer slicer;
    AreaEventCondition area({"Kept-Wall", "Kept-Later", ""});
    const char* const areas[] = {"Kept-Wall", "Kept-Other", "Kept-Later"};
    // Checks the condition without an area and then with each of the three names, so the result
    // has four entries in that order. It leaves the last area set in the state.
    const auto answers = [&] {
        std::vector<bool> result;
        slicer.state().polyId = PolyId();
        result.push_back(holds(area, slicer));
        for (const char* name : areas) {
            slicer.state().polyId = PolyId(name, PolyId::Contour);
            result.push_back(holds(area, slicer));
        }
        return result;
    };
    // Gives the place of a name in the list of registered names, or the size of the list if the
    // name is not there. Searching a copy of the list registers nothing, so asking does not
    // disturb the order under test.
    const auto position = [](const std::string& name) {
        const DynamicArray<std::string> names = PolyId::typeStrings();
        return std::find(names.begin(), names.end(), name) - names.begin();
    };
    // In the order of answers: no area, Kept-Wall, Kept-Other, Kept-Later. Only Kept-Other is
    // missing from the condition's list.
    const std::vector<bool> expected = {true, true, false, true};
    {
        // The key is in force until the end of this block; the kept positions count for that key
        // only.
        const FixedConditions fixed(FixedConditions::newKey());
        // The first name matches: the later ones are not looked up (nor registered) yet.
        slicer.state().polyId = PolyId("Kept-Wall", PolyId::Contour);
        EXPECT_TRUE(holds(area, slicer));
        EXPECT_EQ(position("Kept-Later"), static_cast<std::ptrdiff_t>(PolyId::typeStrings().size()));
        slicer.state().polyId = PolyId("Kept-Other", PolyId::Contour);
        EXPECT_FALSE(holds(area, slicer));
        // Making the PolyId registered Kept-Other first. The check then found no match in the
        // first name, went on to Kept-Later and registered that, hence the place right behind.
        EXPECT_EQ(position("Kept-Later"), position("Kept-Other") + 1);
        EXPECT_EQ(answers(), expected);
        // Asked a second time because the first round may still look names up, while this one can
        // answer from the kept positions; both must agree.
        EXPECT_EQ(answers(), expected);
        // Changed under the same key through the list's size: looked up anew.
        area.areaTypes.push_back("Kept-Other");
        EXPECT_EQ(answers(), (std::vector<bool>{true, true, true, true}));
    }
    area.areaTypes.pop_back();
    EXPECT_EQ(answers(), expected);
    {
        const FixedConditions fixed(FixedConditions::newKey());
        // Replacing a name leaves the size of the list as it was, so the size cannot give the
        // change away. The change is made under a fresh key, before the first check under it.
        area.areaTypes[0] = "Kept-Other";
        EXPECT_EQ(answers(), (std::vector<bool>{true, false, true, true}));
        // Keys nest: the inner one applies from here on, so the name restored below is looked up
        // anew although the outer block is still open.
        const FixedConditions inner(FixedConditions::newKey());
        area.areaTypes[0] = "Kept-Wall";
        EXPECT_EQ(answers(), expected);
    }
    // Both blocks have put back what was in force before them; 0 means that no key is.
    EXPECT_EQ(FixedConditions::current(), 0u);
}

TEST(SimpleConditions, HeadsAndPrintingModes)
{
    using namespace slicer;
    FdmSlicer slicer;
    Printer printer(2);
    printer.modes.add(new PrintingMode<float>("Mode-Fast"));
    slicer.state().setPrinter(printer);
    EXPECT_TRUE(holds(HeadCondition(0), slicer));
    slicer.state().changeHead(1);
    EXPECT_EQ(slicer.state().actHeadIndex(), 1);
    EXPECT_TRUE(holds(HeadCondition(1), slicer));
    // The default head is -1, which differs from the active head 1.
    EXPECT_FALSE(holds(HeadCondition(), slicer));

    // Without an active mode the condition is false; with one it compares the name.
    const PrintingModeEventCondition fast("Mode-Fast");
    EXPECT_FALSE(holds(fast, slicer));
    slicer.state().printer.actMode = "Mode-Fast";
    EXPECT_TRUE(holds(fast, slicer));
    // Mode names are compared with case, so a stored condition has to spell the mode exactly.
    EXPECT_FALSE(holds(PrintingModeEventCondition("mode-fast"), slicer));
    slicer.state().printer.actMode = "Mode-Missing";
    EXPECT_FALSE(holds(fast, slicer));
}

TEST(SimpleConditions, ForeignArgumentsAndScopes)
{
    using namespace slicer;
    // An argument of another kind than the FDM slicer's. The conditions below can read its base
    // state, but those that cast to the FDM argument throw bad_cast.
    ForeignArg foreign;
    foreign.foreign.layerIndex = 4;
    foreign.foreign.active = 2;
    // Kinds that read only the base state work with any argument.
    EXPECT_TRUE(TrueCondition().checkCondition(foreign));
    EXPECT_TRUE(ScopedCondition().checkCondition(foreign));
    EXPECT_TRUE(HeadCondition(2).checkCondition(foreign));
    // A layer index from 0 up needs just the state. The same class with index -1, in the list
    // below, needs the length of the sequence as well and so throws for this argument: what counts
    // is the values of a condition, not its class alone.
    EXPECT_TRUE(LayerIndexEventCondition(4, -1).checkCondition(foreign));
    EXPECT_TRUE(LayerIndexRangeEventCondition(3, 4).checkCondition(foreign));
    EXPECT_TRUE(AreaEventCondition("").checkCondition(foreign));
    // The others need the FDM slicer's argument.
    const std::unique_ptr<EventCondition> concrete[] = {
        std::make_unique<LayerIndexEventCondition>(-1, -1),
        std::make_unique<LayerEventCondition<float>>(),
        std::make_unique<LayerEventRangeCondition<float>>(),
        std::make_unique<AreaThicknessCondition<float>>(),
        std::make_unique<PrintingModeEventCondition>("A"),
        std::make_unique<GenerationEventCondition<float>>(),
        std::make_unique<GenerationRangeEventCondition<float>>(
            GenerationAddress<float>(1.0f, GenerationAddress<float>::Value),
            GenerationAddress<float>(0.0f, GenerationAddress<float>::Max)),
        std::make_unique<BindingCondition>("state.layerIndex", new TarnConstValue<int>(4)),
    };
    for (const auto& condition : concrete) {
        // The reference gives typeid a plain object of the base type, so a failure names the
        // actual class of the condition.
        const EventCondition& object = *condition;
        EXPECT_THROW(object.checkCondition(foreign), std::bad_cast) << typeid(object).name();
    }

    struct ScopeCase {
        std::unique_ptr<EventCondition> condition;
        ConditionScope scope;
    };
    // A ScopedCondition reports the scope it was made with, ConditionScopeMax by default. A
    // printing mode condition counts as Always although it reads the printer's active mode.
    ScopeCase scopes[] = {
        {std::make_unique<TrueCondition>(), ConditionScope::Always},
        {std::make_unique<PrintingModeEventCondition>(), ConditionScope::Always},
        {std::make_unique<HeadCondition>(), ConditionScope::Head},
        {std::make_unique<LayerEventRangeCondition<float>>(), ConditionScope::Layer},
        {std::make_unique<ScopedCondition>(), ConditionScope::ConditionScopeMax},
        {std::make_unique<ScopedCondition>(ConditionScope::MachineComponents), ConditionScope::MachineComponents},
        {std::make_unique<AreaThicknessCondition<float>>(), ConditionScope::Area},
        {std::make_unique<GenerationRangeEventCondition<float>>(), ConditionScope::Generation},
        {std::make_unique<BindingCondition>(), ConditionScope::Binding},
    };
    for (const ScopeCase& c : scopes) {
        const EventCondition& object = *c.condition;
        EXPECT_EQ(object.scope(), c.scope) << typeid(object).name();
    }
}

TEST(SimpleConditions, EqualityAndClones)
{
    using namespace slicer;
    using Address = GenerationAddress<float>;
    // Only the number is compared, so 1.0 with Min equals 1.0 with Max. The ranges at the end of
    // this block behave alike: the default from Min to Max equals one whose ends are both the
    // value 0.0. Equal conditions need not hold for the same generations.
    EXPECT_TRUE(GenerationEventCondition<float>({1.0f, Address::Min}) == GenerationEventCondition<float>({1.0f, Address::Max}));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN differs from itself, so a condition with a NaN height does not equal one built the same
    // way.
    EXPECT_FALSE(LayerEventCondition<float>(nan, Range::Full) == LayerEventCondition<float>(nan, Range::Full));
    EXPECT_FALSE(LayerEventCondition<float>(1.0f, Range::Full) == LayerEventCondition<float>(1.0f, Range::Regular));
    EXPECT_FALSE(HeadCondition(1) == TrueCondition());
    EXPECT_TRUE(TrueCondition() == TrueCondition());
    EXPECT_TRUE(AreaEventCondition({"a", "b"}) == AreaEventCondition({"a", "b"}));
    // The order of the names counts for equality, although it makes no difference to whether the
    // condition holds.
    EXPECT_FALSE(AreaEventCondition({"a", "b"}) == AreaEventCondition({"b", "a"}));
    EXPECT_FALSE(ScopedCondition(ConditionScope::Head) == ScopedCondition(ConditionScope::Layer));
    EXPECT_TRUE(GenerationRangeEventCondition<float>() == GenerationRangeEventCondition<float>({0.0f, Address::Value}, {0.0f, Address::Value}));

    const AreaEventCondition area({"x", "y"});
    const std::unique_ptr<EventCondition> copy(area.clone());
    const EventCondition& copied = *copy;
    EXPECT_EQ(typeid(copied), typeid(AreaEventCondition));
    EXPECT_TRUE(*copy == area);
    // The clone has a list of its own, so changing the names of one leaves the other alone.
    EXPECT_NE(&dynamic_cast<AreaEventCondition&>(*copy).areaTypes, &area.areaTypes);
}

TEST(ObjectConditions, FactoriesChecksAndScopes)
{
    using namespace slicer;
    FdmSlicer slicer;
    const int contour = SequenceId::objectRoleIdx("Contour");
    // The scopes expected below depend on Contour being the first role, index 0, so the test stops
    // here if it is not.
    ASSERT_EQ(contour, 0);
    const auto moveTo = [&](const std::string& strategy, int object, const std::string& role) {
        slicer.state().seqId = SequenceId(strategy, object, role);
    };

    // The strategy and the object index conditions test the role too, which stays at Contour
    // unless given. So moving to the role Object-Support makes both fail, while the any-role one
    // goes on holding.
    const auto fine = ObjectEventCondition::strategyEventCondition("Object-Fine");
    const auto fineAnyRole = ObjectEventCondition::anyRoleStrategyEventCondition("Object-Fine");
    const auto second = ObjectEventCondition::objectIndexCondition(2);
    const auto supportOfFine = ObjectEventCondition::roleStrategyEventCondition("Object-Support", "Object-Fine");
    moveTo("Object-Fine", 2, "Contour");
    EXPECT_TRUE(holds(fine, slicer));
    EXPECT_TRUE(holds(fineAnyRole, slicer));
    EXPECT_TRUE(holds(second, slicer));
    EXPECT_FALSE(holds(supportOfFine, slicer));
    moveTo("Object-Fine", 2, "Object-Support");
    EXPECT_FALSE(holds(fine, slicer));
    EXPECT_TRUE(holds(fineAnyRole, slicer));
    EXPECT_FALSE(holds(second, slicer));
    EXPECT_TRUE(holds(supportOfFine, slicer));
    moveTo("Object-Draft", 1, "Contour");
    EXPECT_FALSE(holds(fine, slicer));
    EXPECT_FALSE(holds(fineAnyRole, slicer));
    EXPECT_FALSE(holds(second, slicer));

    // The scope follows from what is tested. A role other than the first one decides it, even
    // together with a strategy, as in supportOfFine; with the first role the strategy or the
    // object index does.
    EXPECT_EQ(fine.scope(), ConditionScope::Strategy);
    EXPECT_EQ(fineAnyRole.scope(), ConditionScope::Strategy);
    EXPECT_EQ(second.scope(), ConditionScope::ObjectIndex);
    EXPECT_EQ(supportOfFine.scope(), ConditionScope::Role); // a role other than the first one
    EXPECT_TRUE(fine.isStrategyCondition());
    // True although the scope is Strategy: the role is tested as well, it just does not decide the
    // scope.
    EXPECT_TRUE(fine.isRoleCondition());
    EXPECT_FALSE(fine.isObjectIdxCondition());

    // The empty role name: only events without a role, scope Role.
    const auto noRole = ObjectEventCondition::roleEventCondition("");
    EXPECT_EQ(noRole.scope(), ConditionScope::Role);
    EXPECT_FALSE(holds(noRole, slicer));
    slicer.state().seqId.setObjectRole(-1);
    EXPECT_TRUE(holds(noRole, slicer));

    // Every operator Any: holds for every event, but has no scope.
    ObjectEventCondition everything;
    // The operators of strategy and index are Any by default, so opening the role operator is
    // enough to leave nothing tested.
    everything.id.roleOp = AddresserId::Any;
    EXPECT_TRUE(holds(everything, slicer));
    try {
        // With nothing tested there is no scope to choose, and asking for one throws. Code that
        // may meet such a condition can go through safeScope.
        everything.scope();
        FAIL() << "no error";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "No suitable ConditionScope found");
    }
    // safeScope gives one marker value both where scope throws and for a null condition, and
    // otherwise the scope as an int.
    EXPECT_EQ(safeScope(&everything), unusableScope);
    EXPECT_EQ(safeScope(nullptr), unusableScope);
    EXPECT_EQ(safeScope(&fine), static_cast<int>(ConditionScope::Strategy));

    // Made from a sequence id without an object index: the object is not tested.
    const ObjectEventCondition fromSequence(SequenceId("Object-Draft", -1, "Contour"));
    moveTo("Object-Draft", 17, "Contour");
    EXPECT_TRUE(holds(fromSequence, slicer));
    EXPECT_EQ(fromSequence.id.indexOp, AddresserId::Any);

    // An operator outside the list fails the check once it is reached (after the role and the
    // strategy passed).
    ObjectEventCondition broken = fine;
    broken.id.indexOp = static_cast<AddresserId::Op>(9);
    // The state is still at Object-Draft, so the strategy test fails first and the unknown
    // operator is not reached. After the move to Object-Fine it is, and the same condition throws.
    EXPECT_FALSE(holds(broken, slicer));
    moveTo("Object-Fine", 17, "Contour");
    EXPECT_THROW(holds(broken, slicer), std::invalid_argument);

    EXPECT_TRUE(fine == ObjectEventCondition::strategyEventCondition("Object-Fine"));
    // The two differ in the role operator alone, and that is enough to make them unequal.
    EXPECT_FALSE(fine == fineAnyRole);
}

TEST(CompositeConditions, OperatorsScopesAndEquality)
{
    using namespace slicer;
    FdmSlicer slicer;
    slicer.state().layerIndex = 3;
    using Composite = CompositeEventCondition;
    // An empty composite holds for neither operator. For And this differs from the usual rule that
    // an empty conjunction is true.
    EXPECT_FALSE(holds(Composite({}, Composite::And), slicer));
    EXPECT_FALSE(holds(Composite({}, Composite::Or), slicer));
    EXPECT_EQ(Composite({}, Composite::Or).scope(), ConditionScope::Always);

    const Composite machine({new TrueCondition(), new ScopedCondition(ConditionScope::MachineComponents)});
    EXPECT_TRUE(holds(machine, slicer));
    // A composite takes its scope from one of its children: MachineComponents goes before Always
    // here, and Layer before Head below. Without children the scope is Always.
    EXPECT_EQ(machine.scope(), ConditionScope::MachineComponents);

    const Composite both({new LayerIndexEventCondition(3, -1), new HeadCondition(1)}, Composite::And);
    const Composite either({new LayerIndexEventCondition(3, -1), new HeadCondition(1)}, Composite::Or);
    EXPECT_FALSE(holds(both, slicer));
    EXPECT_TRUE(holds(either, slicer));
    EXPECT_EQ(both.scope(), ConditionScope::Layer);
    // Or stops at the first child that holds: the one after it would throw.
    const Composite stops({new TrueCondition(), new BindingCondition("bad.path", new TarnConstValue<int>(0))},
                          Composite::Or);
    EXPECT_TRUE(holds(stops, slicer));
    // 7 is none of the operators. The composite then does not hold, even though its only child
    // does, and no error is raised.
    Composite unknownOperator({new TrueCondition()}, static_cast<Composite::LogicalOperator>(7));
    EXPECT_FALSE(holds(unknownOperator, slicer));

    // Every child of one side must find an equal child on the other; operators are not compared.
    const Composite aa({new HeadCondition(1), new HeadCondition(1)});
    const Composite ab({new HeadCondition(1), new HeadCondition(2)});
    // The result depends on the side: each 1 in aa finds a 1 in ab, but the 2 in ab finds nothing
    // equal in aa. Code that compares composites must not rely on symmetry.
    EXPECT_TRUE(aa == ab);
    EXPECT_FALSE(ab == aa);
    EXPECT_TRUE(both == either);
    // The number of children has to match as well, so {1, 1} differs from {1} although each child
    // finds a partner.
    EXPECT_FALSE(aa == Composite({new HeadCondition(1)}));
    EXPECT_TRUE(Composite() == Composite({}, Composite::Or));

    // Copies are deep; no null child is taken.
    LogCapture log;
    Composite withNull({new HeadCondition(1), nullptr});
    // The null is dropped while the composite is built, so children() and the walks need not
    // expect one.
    EXPECT_EQ(withNull.size(), 1u);
    EXPECT_TRUE(log.contains("A composite condition takes no null condition"));
    EXPECT_FALSE(withNull.add(nullptr));
    // Refusing the null leaves the present child in place, so index 0 can still be read below.
    EXPECT_FALSE(withNull.replace(0, nullptr));
    EXPECT_FALSE(withNull.replace(3, new HeadCondition(4))); // not taken: destroyed
    Composite copy = withNull;
    EXPECT_NE(copy.container()[0].get(), withNull.container()[0].get());
    // Assigning replaces the children and also takes over the operator, which equality would not
    // reveal.
    copy = either;
    EXPECT_EQ(copy.logicalOperator(), Composite::Or);
    EXPECT_EQ(copy.size(), 2u);
    EXPECT_TRUE(copy.remove(0));
    // One child is left, so index 5 is out of range; remove reports that with false and does not
    // throw.
    EXPECT_FALSE(copy.remove(5));
}

TEST(CompositeConditions, WalkingTheLeaves)
{
    using namespace slicer;
    using Composite = CompositeEventCondition;
    Composite tree({new HeadCondition(0),
                    new Composite({new PrintingModeEventCondition("W-A"), new Composite({new HeadCondition(2)})}),
                    new PrintingModeEventCondition("W-B")});
    std::vector<std::string> leaves;
    // The cast chooses the walk over const conditions, whose callback gets const pointers.
    Composite::for_each(static_cast<const EventCondition*>(&tree), [&](const EventCondition* leaf) {
        leaves.push_back(leaf ? typeid(*leaf).name() : "null");
    });
    // The four leaves are the two head and the two printing mode conditions. The three composites
    // are walked through but not passed to the callback.
    EXPECT_EQ(leaves.size(), 4u);
    std::vector<std::string> modes;
    // The typed walk calls back for leaves of that class alone, in the order of the tree: W-A from
    // the nested composite comes before W-B. The pointers lead to the tree's own conditions, so
    // the added "!" stays, as the last walk checks.
    Composite::for_each<PrintingModeEventCondition>(&tree, [&](PrintingModeEventCondition* mode) {
        modes.push_back(mode->printingMode);
        mode->printingMode += "!";
    });
    EXPECT_EQ(modes, (std::vector<std::string>{"W-A", "W-B"}));
    int nulls = 0;
    Composite::for_each(static_cast<EventCondition*>(nullptr), [&](EventCondition* leaf) { nulls += leaf == nullptr; });
    // The untyped walk passes a null root on to the callback once, so a callback there has to
    // expect null. The typed walk below skips it.
    EXPECT_EQ(nulls, 1);
    int typed = 0;
    Composite::for_each<HeadCondition>(static_cast<const EventCondition*>(nullptr),
                                       [&](const HeadCondition*) { ++typed; });
    EXPECT_EQ(typed, 0);
    Composite::for_each<PrintingModeEventCondition>(static_cast<const EventCondition*>(&tree),
                                                    [&](const PrintingModeEventCondition* mode) {
                                                        EXPECT_EQ(mode->printingMode.back(), '!');
                                                    });
}

TEST(BindingConditions, StateAndLiveParameters)
{
    using namespace slicer;
    FdmSlicer slicer;
    slicer.state().seqId = SequenceId("Binding-Strategy", 0, "Contour");
    // The first part of the path chooses the object to read, "state" or "actParameters"; the rest
    // is a property path inside it.
    const BindingCondition firstLayer("state.layerIndex", new TarnConstValue<int>(0));
    slicer.state().layerIndex = 0;
    EXPECT_TRUE(holds(firstLayer, slicer));
    slicer.state().layerIndex = 1;
    EXPECT_FALSE(holds(firstLayer, slicer));

    // A reset state has no generation: a generation condition never holds.
    const BindingCondition generation("state.generation", new TarnConstValue<float>(0.0f));
    // After the reset the generation is NaN, which does not equal 0.0 or any other constant.
    slicer.state().reset();
    EXPECT_FALSE(holds(generation, slicer));
    slicer.state().generation = 0.0f;
    EXPECT_TRUE(holds(generation, slicer));

    slicer.actualParameters().segmentParams.temperature = 215.0f;
    EXPECT_TRUE(holds(BindingCondition("actParameters.segmentParams.temperature", new TarnConstValue<float>(215.0f)), slicer));
    EXPECT_FALSE(holds(BindingCondition("actParameters.segmentParams.temperature", new TarnConstValue<float>(200.0f)), slicer));
    // The value must hold the property's type.
    EXPECT_THROW(holds(BindingCondition("actParameters.segmentParams.temperature", new TarnConstValue<int>(215)), slicer),
                 std::bad_any_cast);

    // No prefix, or another one: never holds, reported once for a condition and its copies, and the
    // stored form keeps the path.
    LogCapture log;
    const BindingCondition unprefixed("layerIndex", new TarnConstValue<int>(0));
    const BindingCondition unprefixedCopy = unprefixed;
    EXPECT_FALSE(holds(unprefixed, slicer));
    EXPECT_FALSE(holds(unprefixedCopy, slicer));
    EXPECT_FALSE(holds(BindingCondition("handler.x", new TarnConstValue<int>(0)), slicer));
    // Three checks give two reports: the condition and its copy share one, and the condition on
    // "handler.x" adds its own.
    EXPECT_EQ(log.count("reads neither \"state\" nor \"actParameters\"; it never holds"), 2);
    EXPECT_EQ(createPropertiesJson(unprefixedCopy)["path"], "layerIndex");
    // With a valid prefix, a misspelt member is reported another way: as a property not found,
    // under the path without its prefix.
    EXPECT_FALSE(holds(BindingCondition("state.layerIndx", new TarnConstValue<int>(0)), slicer));
    EXPECT_TRUE(log.contains("Property not found for propertyEqual: layerIndx"));
}

// While a BindingConditionParameters lives, live-parameter paths are read in its set (the state
// still in the slicer's); they nest, each giving back the one before, and other threads read the
// live parameters throughout.
TEST(BindingConditions, LiveParameterPathsReadTheSetInTheirPlace)
{
    using namespace slicer;
    FdmSlicer slicer;
    slicer.state().seqId = SequenceId("Binding-Strategy", 0, "Contour");
    slicer.state().layerIndex = 2;
    slicer.actualParameters().segmentParams.temperature = 215.0f;
    SlicerParameters<float> outer;
    outer.segmentParams.temperature = 200.0f;
    SlicerParameters<float> inner;
    inner.segmentParams.temperature = 190.0f;
    // Builds a new condition for each question, so no answer or report is carried over from the
    // check before.
    const auto temperatureIs = [&](float t) {
        return holds(BindingCondition("actParameters.segmentParams.temperature", new TarnConstValue<float>(t)), slicer);
    };
    const BindingCondition thirdLayer("state.layerIndex", new TarnConstValue<int>(2));
    EXPECT_TRUE(temperatureIs(215.0f));
    {
        const BindingConditionParameters readOuter(outer);
        EXPECT_TRUE(temperatureIs(200.0f));
        EXPECT_FALSE(temperatureIs(215.0f));
        EXPECT_TRUE(holds(thirdLayer, slicer));
        {
            const BindingConditionParameters readInner(inner);
            EXPECT_TRUE(temperatureIs(190.0f));
            bool otherThreadReadsLive = false;
            // The thread is joined while readInner still lives, so it runs when this thread reads
            // 190. It finds 215 all the same, because the set in place applies to the thread that
            // put it there.
            std::thread([&] { otherThreadReadsLive = temperatureIs(215.0f); }).join();
            EXPECT_TRUE(otherThreadReadsLive);
        }
        EXPECT_TRUE(temperatureIs(200.0f));
    }
    EXPECT_TRUE(temperatureIs(215.0f));
    // With both objects gone, null means that the live parameters are read.
    EXPECT_EQ(BindingConditionParameters::current(), nullptr);
}

// Under a keyed set a binding condition that compares a live-parameter path with a constant keeps
// its answer for as long as the key is used (the key promises the set stays as it is); it reads
// again under another key or without one, and state paths, values that are not constant and
// conditions assigned anew are always read.
TEST(BindingConditions, AnswersOnAKeyedSetAreKept)
{
    using namespace slicer;
    FdmSlicer slicer;
    slicer.state().layerIndex = 2;
    SlicerParameters<float> set;
    set.segmentParams.temperature = 200.0f;
    SlicerParameters<float> other;
    other.segmentParams.temperature = 200.0f;
    BindingCondition constant("actParameters.segmentParams.temperature", new TarnConstValue<float>(200.0f));
    // The value to compare with is itself read from the other set at each check. It is no
    // constant, so this answer may not be kept.
    const BindingCondition followsOther("actParameters.segmentParams.temperature",
                                        new TarnValue<SlicerParameters<float>>(&other, "segmentParams.temperature"));
    const BindingCondition thirdLayer("state.layerIndex", new TarnConstValue<int>(2));
    const std::uint64_t key = FixedConditions::newKey();
    {
        // From here the key applies together with the set. The first check of a condition reads
        // the set, and later ones under the same key may reuse the answer.
        const BindingConditionParameters read(set, key);
        EXPECT_EQ(BindingConditionParameters::currentKey(), key);
        EXPECT_TRUE(holds(constant, slicer));
        EXPECT_TRUE(holds(followsOther, slicer));
        EXPECT_TRUE(holds(thirdLayer, slicer));
        // Changing the set under its key goes against what the key promises. Here it tells a kept
        // answer from a fresh one: reading again would compare 190 with 200 and give false.
        set.segmentParams.temperature = 190.0f;
        other.segmentParams.temperature = 190.0f;
        slicer.state().layerIndex = 3;
        EXPECT_TRUE(holds(constant, slicer)); // kept
        EXPECT_TRUE(holds(followsOther, slicer)); // read: 190 == 190
        EXPECT_FALSE(holds(thirdLayer, slicer));
        {
            // The same set without a key is read at each check: 190 is not 200. While this object
            // lives, the current key is 0.
            const BindingConditionParameters unkeyed(set);
            EXPECT_FALSE(holds(constant, slicer));
            EXPECT_EQ(BindingConditionParameters::currentKey(), 0u);
        }
        // The outer key is in force again and the kept answer with it; the check without a key did
        // not overwrite it.
        EXPECT_TRUE(holds(constant, slicer));
        constant = BindingCondition("actParameters.segmentParams.temperature", new TarnConstValue<float>(190.0f));
        // Assigning dropped the kept answer, so this check reads the set: 190 equals the new 190.
        // Without that, an answer for the old constant would go on being used.
        EXPECT_TRUE(holds(constant, slicer));
        set.segmentParams.temperature = 200.0f;
        EXPECT_TRUE(holds(constant, slicer)); // kept again, for the new comparison
    }
    EXPECT_EQ(BindingConditionParameters::currentKey(), 0u);
    const BindingConditionParameters renewed(set, FixedConditions::newKey());
    // A new key forces a fresh read, and the set holds 200 while the condition now asks for 190.
    EXPECT_FALSE(holds(constant, slicer));
}

TEST(BindingConditions, WithoutAValueNeverHoldsAndIsReportedOnce)
{
    using namespace slicer;
    FdmSlicer slicer;
    slicer.state().layerIndex = 0;
    LogCapture log;
    const BindingCondition empty("state.layerIndex", nullptr);
    const std::unique_ptr<EventCondition> copy(empty.clone());
    EXPECT_FALSE(holds(empty, slicer));
    EXPECT_FALSE(holds(*copy, slicer));
    EXPECT_FALSE(holds(empty, slicer));
    // Three failing checks on the condition and its clone give a single report, as the copies
    // share the mark that it was made.
    EXPECT_EQ(log.count("has no value to compare with"), 1);

    // The placeholder of a value stored under an unknown class holds nothing either, and copies.
    const BindingCondition placeholder("state.layerIndex", new TarnValueInheritance());
    const BindingCondition placeholderCopy = placeholder;
    EXPECT_FALSE(holds(placeholderCopy, slicer));
    // Looks at the dynamic class of the copied value: copying the condition must keep the
    // placeholder's class.
    const TarnValueBase& copiedValue = *placeholderCopy.value;
    EXPECT_EQ(typeid(copiedValue), typeid(TarnValueInheritance));
    // The placeholder is not null but has nothing to compare either. As a separate condition it
    // adds one report of its own to the first.
    EXPECT_EQ(log.count("has no value to compare with"), 2);
}

TEST(BindingConditions, EqualityIsIdentityOfTheValue)
{
    using namespace slicer;
    LogCapture log;
    const BindingCondition condition("state.layerIndex", new TarnConstValue<int>(1));
    // Equality compares the value objects by identity. The condition equals itself, but its clone
    // owns another value and is unequal, even with the same path and constant.
    EXPECT_TRUE(condition == condition);
    const std::unique_ptr<EventCondition> clone(condition.clone());
    EXPECT_FALSE(condition == *clone);
    // Both comparisons so far are logged, the one that gave true as well.
    EXPECT_EQ(log.count("BindingCondition equality is not implemented well. (TarnValue == is missing)"), 2);
    EXPECT_FALSE(condition == TrueCondition());

    BindingCondition assigned;
    assigned = condition;
    EXPECT_EQ(assigned.path, "state.layerIndex");
    EXPECT_NE(assigned.value.get(), condition.value.get());
    const BindingCondition& same = assigned;
    // A self-assignment through a reference. The value has to survive it, so assigning must not
    // destroy the old value before it has been copied.
    assigned = same;
    EXPECT_EQ(assigned.value->value().as<int>(), 1);
}

} // namespace
} // namespace tarn::test
