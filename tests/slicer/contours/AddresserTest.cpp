/*
 * Checks how contour addresses are stored, compared and matched: the enums behind them, the
 * operators that decide which sequences an AddresserId accepts, and the order of SeqPolyId keys.
 * The enum tests pass a Holder through JSON and back, including values without a name and input
 * that is refused. The addresser tests build sequence ids from bare indices with the helper at and
 * ask whether an id accepts them. Where a message is part of the expected behaviour, a LogCapture
 * is opened before the call that logs it.
 */
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "../../reflection/LogCapture.h"
#include "reflection/Reflection.h"
#include "slicer/contours/AddresserId.h"
#include "slicer/contours/ContourEnums.h"
#include "slicer/contours/GenerationAddress.h"
#include "slicer/contours/SeqPolyId.h"
#include "slicer/parameters/ContourFlags.h"

namespace tarn::test {
namespace {

using Json = nlohmann::json;
using slicer::AddresserId;
using slicer::SequenceId;
using Address = slicer::GenerationAddress<float>;

// A sequence id with these indices, whatever names the shared tables hold at them.
SequenceId at(int strategy, int object, int role)
{
    // Declared ahead of the setters so that it is alive while all three of them run.
    LogCapture quiet; // indices outside the tables are logged
    SequenceId id;
    id.setStrategy(strategy);
    id.setObjectIndex(object);
    id.setObjectRole(role);
    return id;
}

// Has one property for each enum under test, so a single object covers them all in JSON. The
// property names are the JSON keys, and the defaults show whether a refused value left its field
// alone.
struct Holder {
    slicer::ThicknessCalculationMode mode = slicer::ThicknessCalculationMode::Layer;
    slicer::ContourFlags flags = slicer::ContourFlags::All;
    slicer::AddressScope scope = slicer::AddressScope::Layer;
    AddresserId::Op op = AddresserId::Any;
    slicer::AddressReference reference = slicer::AddressReference::Top;
    slicer::ContourSummaryOperation summary = slicer::ContourSummaryOperation::Union;
    Address::AddressType type = Address::Value;
    TARN_PROPERTIES(Holder, TARN_PROP(mode), TARN_PROP(flags), TARN_PROP(scope), TARN_PROP(op), TARN_PROP(reference),
                    TARN_PROP(summary), TARN_PROP(type))
};

TEST(ContourEnums, WrittenByTheFirstNameOrAsAnInteger)
{
    Holder holder;
    holder.mode = slicer::ThicknessCalculationMode::Bottom; // 0, whose first name is Min
    // The values 3, 0 and 256 are set by cast and have no single name to be written by, so the
    // JSON below holds them as integers.
    holder.flags = static_cast<slicer::ContourFlags>(3);
    holder.scope = static_cast<slicer::AddressScope>(0);
    holder.op = static_cast<AddresserId::Op>(256);
    holder.reference = slicer::AddressReference::Absolute;
    holder.summary = slicer::ContourSummaryOperation::Intersection;
    holder.type = Address::Max;
    const Json json = createPropertiesJson(holder);
    EXPECT_EQ(json, (Json{{"mode", "Min"}, {"flags", 3}, {"scope", 0}, {"op", 256}, {"reference", "Absolute"},
                          {"summary", "Intersection"}, {"type", "Max"}}));

    Holder read;
    fillPropertiesFromJson(read, json);
    EXPECT_EQ(createPropertiesJson(read), json);
    // Reading takes any name of a value as well as its integer: "Bottom" gives the same value as
    // Min, and 5 gives After. The name used in the input is not kept, so writing again yields
    // "Min".
    fillPropertiesFromJson(read, Json{{"mode", "Bottom"}, {"op", 5}, {"type", "None"}});
    EXPECT_EQ(read.mode, slicer::ThicknessCalculationMode::Min);
    EXPECT_EQ(read.op, AddresserId::After);
    EXPECT_EQ(read.type, Address::None);
    EXPECT_EQ(createPropertiesJson(read)["mode"], "Min");
}

TEST(ContourEnums, RefusedNamesAndKinds)
{
    LogCapture log;
    Holder holder;
    // A name in another letter case is no name: logged, then the JSON library's type error.
    try {
        fillPropertiesFromJson(holder, Json{{"op", "after"}});
        // Reached only if the wrong name was accepted, since the call above has to throw.
        FAIL() << "no error";
    } catch (const nlohmann::json::type_error& error) {
        // 302 is the library's id for a value of the wrong JSON type, here a string where a number
        // was wanted.
        EXPECT_EQ(error.id, 302);
    }
    EXPECT_TRUE(log.contains("There is no value provided for this enum key: "));
    EXPECT_EQ(holder.op, AddresserId::Any);
    // A real number is refused with a log; reading goes on.
    fillPropertiesFromJson(holder, Json{{"op", 5.0}, {"summary", "Intersection"}});
    // 5.0 is refused although the integer 5 is read as After in the test above. The summary after
    // it is still read, so one bad value does not end the whole object.
    EXPECT_TRUE(log.contains("Enum from Json deserialization error: "));
    EXPECT_EQ(holder.op, AddresserId::Any);
    EXPECT_EQ(holder.summary, slicer::ContourSummaryOperation::Intersection);
}

TEST(ContourEnums, NameLists)
{
    EXPECT_EQ(enumKeys<slicer::ContourSummaryOperation>(), (DynamicArray<std::string>{"Intersection", "Union"}));
    const auto modes = enumKeys<slicer::ThicknessCalculationMode>();
    ASSERT_EQ(modes.size(), 13u);
    EXPECT_EQ(modes.front(), "Min");
    EXPECT_EQ(modes.back(), "FirstLayer");
    EXPECT_EQ(enumKeys<AddresserId::Op>().size(), 13u);
    EXPECT_EQ(enumKeys<AddresserId::Op>().front(), "Not");
    EXPECT_EQ(enumKeys<slicer::AddressScope>(),
              (DynamicArray<std::string>{"Layer", "Sequence", "Object", "Group", "All"}));
    EXPECT_EQ(to_enum<slicer::ThicknessCalculationMode>("ExplicitSequence"),
              slicer::ThicknessCalculationMode::ExplicitSequence);
    // An enum has no properties inside it, so any path but the empty one throws. The empty path
    // gives the enum itself.
    EXPECT_THROW(getProperty(slicer::AddressReference::Layer, "x"), std::invalid_argument);
    EXPECT_TRUE(getProperty(slicer::AddressReference::Layer, "").holds<slicer::AddressReference>());
}

TEST(AddresserId, DefaultAndFromSequence)
{
    const AddresserId any;
    // Roles are compared by their index, so the names are turned into indices once and reused for
    // all candidates.
    const int contour = SequenceId::objectRoleIdx("Contour");
    const int support = SequenceId::objectRoleIdx("Addresser-Support");
    // The default id leaves strategy and object open but demands the Contour role, so even the
    // indices -1 pass while the support role fails.
    EXPECT_TRUE(any.isSequenceAcceptable(at(3, 9, contour)));
    EXPECT_TRUE(any.isSequenceAcceptable(at(-1, -1, contour)));
    EXPECT_FALSE(any.isSequenceAcceptable(at(3, 9, support)));
    EXPECT_EQ(createPropertiesJson(any), (Json{{"id", {{"strategy", ""}, {"objectIdx", -1}, {"objectRole", "Contour"}}},
                                               {"strategyOp", "Any"},
                                               {"indexOp", "Any"},
                                               {"roleOp", "Exactly"}}));

    // Each component that is given gets the operator Exactly and each negative one gets Any. Here
    // (2, -1, contour) gives Exactly, Any, Exactly.
    const AddresserId fromSequence(at(2, -1, contour));
    EXPECT_EQ(fromSequence.strategyOp, AddresserId::Exactly);
    EXPECT_EQ(fromSequence.indexOp, AddresserId::Any);
    EXPECT_EQ(fromSequence.roleOp, AddresserId::Exactly);
    const AddresserId nothingGiven(at(-1, -1, -1)); // every operator Any
    EXPECT_EQ(nothingGiven.roleOp, AddresserId::Any);
    EXPECT_TRUE(nothingGiven.isSequenceAcceptable(at(4, 4, support)));

    // Ids that differ only in their names are equal, as whole objects and by path.
    AddresserId renamed = fromSequence;
    setProperty(renamed, "id.strategy", heterogenous_value(std::string("Addresser-Other")));
    EXPECT_TRUE(propertyEqual(renamed, "", heterogenous_value(fromSequence)));
    EXPECT_TRUE(setProperty(renamed, "", heterogenous_value(fromSequence)));
    // The operators do count for equality, unlike the names.
    renamed.roleOp = AddresserId::Not;
    EXPECT_FALSE(renamed == fromSequence);
}

TEST(AddresserId, PlainAndGlobalComparisons)
{
    // One candidate with the three operators to test it under, and the expected answer.
    struct Case {
        AddresserId::Op strategyOp, indexOp, roleOp;
        SequenceId candidate;
        bool accepted;
    };
    // The id is (strategy 0, object 3, role 1).
    const Case cases[] = {
        // Strategy Exactly, index BeforeOrSame, role GlobalBefore: the sequences of the strategy
        // before (0, 3, 1).
        {AddresserId::Exactly, AddresserId::BeforeOrSame, AddresserId::GlobalBefore, at(0, 2, 5), true},
        {AddresserId::Exactly, AddresserId::BeforeOrSame, AddresserId::GlobalBefore, at(0, 3, 0), true},
        {AddresserId::Exactly, AddresserId::BeforeOrSame, AddresserId::GlobalBefore, at(0, 3, 1), false},
        {AddresserId::Exactly, AddresserId::BeforeOrSame, AddresserId::GlobalBefore, at(0, 3, 2), false},
        {AddresserId::Exactly, AddresserId::BeforeOrSame, AddresserId::GlobalBefore, at(0, 4, 0), false},
        {AddresserId::Exactly, AddresserId::BeforeOrSame, AddresserId::GlobalBefore, at(1, 2, 0), false},
        // Role Any, index GlobalAfter: another strategy passes whatever its object, the own one only
        // with a larger object index.
        {AddresserId::Any, AddresserId::GlobalAfter, AddresserId::Any, at(5, 0, 9), true},
        {AddresserId::Any, AddresserId::GlobalAfter, AddresserId::Any, at(0, 4, 9), true},
        {AddresserId::Any, AddresserId::GlobalAfter, AddresserId::Any, at(0, 3, 9), false},
        {AddresserId::Any, AddresserId::GlobalAfter, AddresserId::Any, at(0, 2, 9), false},
        // Plain comparisons.
        {AddresserId::Not, AddresserId::Any, AddresserId::Any, at(0, 3, 1), false},
        {AddresserId::Not, AddresserId::Any, AddresserId::Any, at(1, 3, 1), true},
        {AddresserId::Any, AddresserId::Before, AddresserId::Any, at(0, 2, 1), true},
        {AddresserId::Any, AddresserId::AfterOrSame, AddresserId::Any, at(0, 2, 1), false},
        {AddresserId::Any, AddresserId::Any, AddresserId::BeforeOrSame, at(0, 3, 1), true},
        {AddresserId::Any, AddresserId::Any, AddresserId::After, at(0, 3, 1), false},
    };
    // Global operators compare in sequence, so a later component matters only when the earlier
    // ones are equal. In the first group (0, 2, 5) passes because object 2 is below 3, whatever
    // its role, while (0, 3, 0) ties on the object and passes because role 0 is below 1.
    for (const Case& c : cases) {
        AddresserId id(at(0, 3, 1));
        // The constructor has set all three operators to Exactly, as no component is negative, so
        // each is replaced before the check.
        id.strategyOp = c.strategyOp;
        id.indexOp = c.indexOp;
        id.roleOp = c.roleOp;
        EXPECT_EQ(id.isSequenceAcceptable(c.candidate), c.accepted)
            << c.strategyOp << " " << c.indexOp << " " << c.roleOp << " " << c.candidate.strategy() << ","
            << c.candidate.objectIndex() << "," << c.candidate.objectRole();
    }
}

TEST(AddresserId, UnrecognisedOperatorsAndPrefilters)
{
    AddresserId id(at(0, 3, 1));
    id.roleOp = AddresserId::GlobalNot;
    id.indexOp = AddresserId::GlobalExactly;
    // The candidate equals the id in every component, so the exception comes from the operators
    // and not from a mismatch.
    try {
        id.isSequenceAcceptable(at(0, 3, 1));
        FAIL() << "no error";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "not recognised Op");
    }
    // The check on the object alone lets 7 through although the id holds 3, and does not throw for
    // GlobalExactly. The strategy check below does throw for the same operator.
    EXPECT_TRUE(id.mayObjectAcceptable(7));
    id.strategyOp = AddresserId::GlobalExactly;
    EXPECT_THROW(id.mayStrategyAcceptable(0), std::invalid_argument);
    id.strategyOp = static_cast<AddresserId::Op>(7);
    EXPECT_THROW(id.isStrategyAcceptable(0), std::invalid_argument);
}

TEST(AddresserId, SubstituteFillsNegativeComponents)
{
    const int role = SequenceId::objectRoleIdx("Substitute-Role");
    const int strategy = SequenceId::strategyIdx("Substitute-Strategy");
    // Both -2 and -1 count as open: substitute fills any negative component, not just -1. The role
    // is already set, so the Contour role offered below is ignored.
    AddresserId id(at(-2, -1, role));
    id.substitute(at(strategy, 6, SequenceId::objectRoleIdx("Contour")));
    EXPECT_EQ(id.id.strategy(), strategy);
    EXPECT_EQ(id.id.strategyString(), "Substitute-Strategy");
    EXPECT_EQ(id.id.objectIndex(), 6);
    EXPECT_EQ(id.id.objectRole(), role);
}

TEST(GenerationAddress, NoEqualityAndStoredForm)
{
    LogCapture log;
    const Address address(0.5f, Address::Value);
    // Even an address compared with itself is unequal here, because the type has no equality
    // operator. The log line tells this apart from a real difference.
    EXPECT_FALSE(propertyEqual(address, "", heterogenous_value(address)));
    EXPECT_TRUE(log.contains("No equality operator provided for this type"));
    Address target;
    // False does not mean that the write failed: the next line finds the new address type stored.
    // The member generationValue is a float and can be compared as usual.
    EXPECT_FALSE(setProperty(target, "", heterogenous_value(Address(1.0f, Address::Min))));
    EXPECT_EQ(target.addressType, Address::Min);
    EXPECT_TRUE(propertyEqual(target, "generationValue", heterogenous_value(1.0f)));
    EXPECT_EQ(createPropertiesJson(Address()), (Json{{"generationValue", 0.0}, {"addressType", "Value"}}));
}

TEST(SeqPolyId, OrdersBySequenceThenRoleThenType)
{
    using slicer::PolyId;
    using slicer::SeqPolyId;
    const SequenceId first = at(0, 1, 0);
    const SequenceId second = at(0, 2, 0);
    const PolyId outer("Seq-A", PolyId::OuterContour);
    const PolyId contour("Seq-A", PolyId::Contour);
    const PolyId otherType("Seq-B", PolyId::OuterContour);
    // The entries are listed out of order, so the order of the loop comes from the key comparison
    // alone. The second sequence goes last although its role is the lowest, and the outer contour
    // of Seq-B precedes the Contour role of Seq-A.
    std::map<SeqPolyId, int> ordered{{{second, outer}, 3}, {{first, contour}, 2}, {{first, otherType}, 1},
                                     {{first, outer}, 0}};
    int expected = 0;
    // The values must come out as 0, 1, 2, 3. Two keys taken as equal would drop an entry and
    // leave a gap.
    for (const auto& [key, value] : ordered)
        EXPECT_EQ(value, expected++);
}

} // namespace
} // namespace tarn::test
