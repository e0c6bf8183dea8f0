/*
 * Checks the contour rules that the factory builds by inspecting them directly: keys, targets,
 * operator lists and bound properties, without running a slicer. A rule holds its operators
 * through base pointers. The tests cast them to a concrete type by reference, so an operator of
 * another type throws and fails the test instead of giving a null pointer.
 */
#include "DefaultsTestSupport.h"

#include <limits>
#include <memory>

#include "slicer/contours/OffsetContourOperator.h"
#include "slicer/contours/SetOperators.h"
#include "slicer/rules/ContourAddressers.h"

namespace tarn::test {
namespace {

using Address = slicer::GenerationAddress<float>;
using slicer::ContourSummaryOperation;

TEST(ContourRuleFactory, FinalOutlineUnitesOrIntersectsTheFaceSlicerOutlines)
{
    for (const auto operation : {ContourSummaryOperation::Union, ContourSummaryOperation::Intersection}) {
        const Rule rule = RuleFactory::finalContour(operation);
        EXPECT_EQ(rule.key(), "Final");
        EXPECT_FALSE(rule.needsFirstArea);
        EXPECT_TRUE(rule.enabled);
        EXPECT_EQ(program(rule), (std::vector<std::string>{"ContourAddresser", "ContourAddresser", "ContourAddresser",
                                                           "SummaryContourOperator"}));
        const std::vector<std::string> outlines{"Top", "Middle", "Bottom"};
        for (int i = 0; i < 3; ++i) {
            const auto& addresser = dynamic_cast<const slicer::LayerContourAddresser<float>&>(*rule.operators[i]);
            EXPECT_EQ(addresser.polyId.typeString(), outlines[static_cast<std::size_t>(i)]);
            EXPECT_EQ(addresser.scope, slicer::AddressScope::Layer);
            EXPECT_EQ(addresser.id, slicer::AddresserId());
        }
        // The property names its operator by position: 3 is the summary operator behind the
        // outline readers 0 to 2. Another operator put in front would shift it, and this text and
        // the path below would both have to follow.
        EXPECT_EQ(properties(rule), std::vector<std::string>{"Perimeter.summary 3 operation"});
        EXPECT_EQ(ruleValue<ContourSummaryOperation>(rule, "operators[3].operation"), operation);
        EXPECT_TRUE(rule.checkProperties());
    }
}

TEST(ContourRuleFactory, OuterAndInnerContoursAndAreas)
{
    const Rule outer = RuleFactory::outerContour("Defaults-Area", "Defaults-Source", Address::Max);
    const Rule inner = RuleFactory::innerContour("Defaults-Area", "Defaults-Source", Address::Min);
    EXPECT_EQ(outer.key(), "Defaults-Area_Outer");
    EXPECT_EQ(inner.key(), "Defaults-Area_Inner");
    EXPECT_EQ(outer.targetId, PolyId("Defaults-Area", PolyId::OuterContour));
    EXPECT_EQ(inner.targetId, PolyId("Defaults-Area", PolyId::InnerContour));
    ASSERT_EQ(outer.operators.size(), 1u);
    const auto& read = dynamic_cast<const slicer::LayerContourAddresser<float>&>(*outer.operators[0]);
    EXPECT_EQ(read.polyId, PolyId("Defaults-Source", PolyId::Contour));
    EXPECT_EQ(read.generation.addressType, Address::Max);
    EXPECT_TRUE(outer.ruleProperties.empty());
    EXPECT_TRUE(outer.needsFirstArea);

    // An empty hole name yields the outer rule alone; the last address then has no rule to go to.
    EXPECT_EQ(keys(RuleFactory::area("Defaults-Area", "Defaults-Source", Address::Min, "", Address::Max)),
              std::vector<std::string>{"Defaults-Area_Outer"});
    const Rules both = RuleFactory::area("Defaults-Area", "Defaults-Source", Address::Min, "Defaults-Hole", Address::Max);
    EXPECT_EQ(keys(both), (std::vector<std::string>{"Defaults-Area_Outer", "Defaults-Area_Inner"}));
    // Index 1 is the inner rule, which must read the hole name and the second address, not those
    // of the outer rule.
    const auto& hole = dynamic_cast<const slicer::LayerContourAddresser<float>&>(*setOf(both).rules()[1].operators[0]);
    EXPECT_EQ(hole.polyId.typeString(), "Defaults-Hole");
    EXPECT_EQ(hole.generation.addressType, Address::Max);

    // A given addresser becomes the rule's only operator, owned by the rule.
    auto* given = new slicer::SingleValueContourAddresser<float>("Defaults-Source", slicer::AddresserId(), Address());
    // There is no delete for the pointer here, as the rule frees it. Comparing addresses below
    // shows that the object itself was taken over, not a clone.
    const Rule adopted = RuleFactory::innerContour("Defaults-Area", given);
    EXPECT_EQ(adopted.operators[0], given);
}

TEST(ContourRuleFactory, CopiesOwnTheirOperators)
{
    const Rule rule = RuleFactory::perimeterContour(0.0f, 0.48f, 0.24f, 0, 1);
    auto copy = std::make_unique<Rule>(rule);
    ASSERT_EQ(copy->operators.size(), rule.operators.size());
    // Equal pointers would mean two rules owning one operator, which both would free.
    for (std::size_t i = 0; i < rule.operators.size(); ++i)
        EXPECT_NE(copy->operators[i], rule.operators[i]);
    // The copy dies before the original is read, so an operator shared between them would already
    // be gone. The 0.48 is the second argument above, found in the eighth operator.
    copy.reset();
    EXPECT_EQ(ruleValue<float>(rule, "operators[7].ew"), 0.48f);
}

} // namespace
} // namespace tarn::test
