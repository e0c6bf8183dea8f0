// The condition changes of the condition manager's rows.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "reflection/PropertyJson.h"
#include "slicer/overrides/SlicerEventConditions.h"
#include "slicer/overrides/SlicerParamsOverride.h"
#include "tarnAppCore/dictionary/ConditionEditing.h"

namespace tarn::test {
namespace {

namespace editing = app::conditionEditing;

// Hands the condition to the override as a raw pointer that the tests then leave undeleted. They
// still compare that pointer after the return, so the returned override must hold the same object
// and not a copy of it. A null pointer skips setCondition and leaves the override with its default
// condition.
slicer::SlicerParamsOverride overrideWith(slicer::EventCondition* condition)
{
    using namespace slicer;
    SlicerParamsOverride override;
    if (condition != nullptr)
        override.setCondition(condition);
    return override;
}

TEST(ConditionEditing, LayerConditionsFromTwoHeights)
{
    using namespace slicer;
    // Two equal heights give a single-height condition rather than a range of no thickness. 2.0
    // twice ends as layerHeight 2.0 with TopIncluded, which is code 2.
    const auto at2 = editing::generateLayerCondition(2.0f, 2.0f);
    const auto* layer = dynamic_cast<LayerEventCondition<float>*>(at2.get());
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->layerHeight, 2.0f);
    EXPECT_EQ(layer->containment, HeightRange<float>::TopIncluded);
    EXPECT_EQ(static_cast<int>(layer->containment), 2);

    // Height zero is a case of its own: the heights are equal as before, but the containment code
    // is 1 instead of 2.
    const auto at0 = editing::generateLayerCondition(0.0f, 0.0f);
    EXPECT_EQ(static_cast<int>(dynamic_cast<LayerEventCondition<float>*>(at0.get())->containment), 1);

    // Unequal heights give the range class. The 5.0 passed first comes out as top and the 1.0
    // passed second as bottom, so top stays above bottom.
    const auto range = editing::generateLayerCondition(5.0f, 1.0f);
    const auto* between = dynamic_cast<LayerEventRangeCondition<float>*>(range.get());
    ASSERT_NE(between, nullptr);
    EXPECT_EQ(between->range.bottom, 1.0f);
    EXPECT_EQ(between->range.top, 5.0f);
    EXPECT_EQ(static_cast<int>(between->containment), 12);
}

TEST(ConditionEditing, KindCodesByClass)
{
    using namespace slicer;
    // None of these conditions is given to an override, so the test owns them and the loop below
    // deletes them. The single-height class and the range class share code 3, which is why one can
    // take the place of the other as "the layer condition".
    const std::pair<EventCondition*, int> cases[] = {
        {new TrueCondition(), 0},
        {new AreaEventCondition("Perimeter"), 1},
        {new AreaThicknessCondition<float>(), 2},
        {new LayerEventCondition<float>(), 3},
        {new LayerEventRangeCondition<float>(), 3},
        {new LayerIndexEventCondition(), 4},
        {new CompositeEventCondition(), 5},
        {new ObjectEventCondition(), 6},
        {new PrintingModeEventCondition(), 7},
        {new HeadCondition(), 8},
    };
    for (const auto& [condition, kind] : cases) {
        // The failure text reads the dynamic class through the pointer, so the delete has to come
        // after this check.
        EXPECT_EQ(editing::conditionType(condition), kind) << typeid(*condition).name();
        delete condition;
    }
    // Null answers 8, the same code as HeadCondition, so a code of 8 does not prove that there is
    // an object behind the pointer.
    EXPECT_EQ(editing::conditionType(nullptr), 8);
}

TEST(ConditionEditing, TickingAreaTypeOverAStrategyConditionAndUntickingIt)
{
    using namespace slicer;
    auto* strategy = new ObjectEventCondition();
    SlicerParamsOverride override = overrideWith(strategy);
    // A snapshot of the whole override as JSON. Comparing it after the untick shows that adding
    // and removing a condition leaves no trace in the other properties either.
    const nlohmann::json before = createPropertiesJson(override);

    // The override already holds a condition that is not a TrueCondition, so both are wrapped in a
    // new And composite: the old one at index 0, the added one at index 1. The returned pointer is
    // the placed condition itself, as the check against container()[1] shows.
    EventCondition* area = editing::addCondition(override, editing::rowCondition(editing::AreaType));
    const auto* composite = dynamic_cast<CompositeEventCondition*>(override.condition());
    ASSERT_NE(composite, nullptr);
    EXPECT_EQ(composite->logicalOperator(), CompositeEventCondition::And);
    ASSERT_EQ(composite->container().size(), 2u);
    EXPECT_EQ(composite->container()[0].get(), strategy) << "the strategy condition keeps its identity";
    EXPECT_EQ(composite->container()[1].get(), area);
    EXPECT_EQ(dynamic_cast<AreaEventCondition*>(area)->areaTypes[0], "Perimeter");

    // Removing the area leaves the composite with one child, and the composite then gives way to
    // that child. The override holds the strategy pointer directly again, with no And around it.
    EXPECT_TRUE(editing::removeCondition(override, editing::AreaType));
    EXPECT_EQ(override.condition(), strategy);
    EXPECT_EQ(createPropertiesJson(override), before);

    // A lone condition of another kind stays; a lone one of the kind gives way to TrueCondition.
    EXPECT_FALSE(editing::removeCondition(override, editing::LayerIndex));
    EXPECT_EQ(override.condition(), strategy);
    SlicerParamsOverride single = overrideWith(new LayerIndexEventCondition(3, -1));
    EXPECT_TRUE(editing::removeCondition(single, editing::LayerIndex));
    EXPECT_EQ(editing::conditionType(single.condition()), editing::TrueKind);
}

TEST(ConditionEditing, TwoTicksThenUntickingTheFirstKeepsTheSecondBound)
{
    using namespace slicer;
    SlicerParamsOverride override;
    // The first condition added to a fresh override becomes its condition directly. A composite
    // appears with the second one, when there are two conditions to join.
    EventCondition* first = editing::addCondition(override, editing::rowCondition(editing::AreaThickness));
    EXPECT_EQ(override.condition(), first);
    EventCondition* second = editing::addCondition(override, editing::rowCondition(editing::LayerIndex));
    ASSERT_EQ(editing::conditionType(override.condition()), editing::Composite);
    // This removes the child at index 0, where the test above removes the last one. The pointer
    // kept in second must stay valid: the surviving child moves up as the same object.
    EXPECT_TRUE(editing::removeCondition(override, editing::AreaThickness));
    EXPECT_EQ(override.condition(), second);

    // A TrueCondition is replaced by the ticked one.
    SlicerParamsOverride always = overrideWith(new TrueCondition());
    EventCondition* mode = editing::addCondition(always, editing::rowCondition(editing::PrintingMode));
    EXPECT_EQ(always.condition(), mode);
}

TEST(ConditionEditing, RemovalReachesNestedCompositesAndEmptyCompositesBecomeTrue)
{
    using namespace slicer;
    // Or[strategy, And[layer index, area]]: unticking the area leaves Or[strategy, layer index].
    auto* strategy = new ObjectEventCondition();
    auto* index = new LayerIndexEventCondition(2, -1);
    auto* nested = new CompositeEventCondition({index, new AreaEventCondition("Infill")});
    // Traced: the area goes from the nested And, which is left with the layer index alone and is
    // replaced by it in slot 1. The outer Or still has two children, so it keeps its operator and
    // its order.
    SlicerParamsOverride override =
        overrideWith(new CompositeEventCondition({strategy, nested}, CompositeEventCondition::Or));
    EXPECT_TRUE(editing::removeCondition(override, editing::AreaType));
    const auto* top = dynamic_cast<CompositeEventCondition*>(override.condition());
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->logicalOperator(), CompositeEventCondition::Or);
    ASSERT_EQ(top->container().size(), 2u);
    EXPECT_EQ(top->container()[0].get(), strategy);
    EXPECT_EQ(top->container()[1].get(), index) << "the nested composite gave way to its last child";

    // A composite whose only child goes is no empty And.
    SlicerParamsOverride lone = overrideWith(new CompositeEventCondition({new AreaEventCondition("Infill")}));
    EXPECT_TRUE(editing::removeCondition(lone, editing::AreaType));
    EXPECT_EQ(editing::conditionType(lone.condition()), editing::TrueKind);
}

TEST(ConditionEditing, TheLayerConditionIsReplacedInPlace)
{
    using namespace slicer;
    auto* strategy = new ObjectEventCondition();
    SlicerParamsOverride override =
        overrideWith(new CompositeEventCondition({strategy, new LayerEventCondition<float>(1.0f, HeightRange<float>::TopIncluded)}));
    // The old condition is a single height and the new one a range, so the search goes by kind and
    // not by class. The new condition takes slot 1 of the old one, and its sibling in slot 0 is
    // untouched.
    EventCondition* placed = editing::replaceLayerCondition(override, editing::generateLayerCondition(5.0f, 1.0f));
    const auto* top = dynamic_cast<CompositeEventCondition*>(override.condition());
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->container()[0].get(), strategy);
    EXPECT_EQ(top->container()[1].get(), placed);
    EXPECT_NE(dynamic_cast<LayerEventRangeCondition<float>*>(placed), nullptr);

    // A composite without a layer condition has no slot to replace, so the result is null and a
    // caller has to check it before use.
    SlicerParamsOverride without = overrideWith(new CompositeEventCondition({new ObjectEventCondition()}));
    EXPECT_EQ(editing::replaceLayerCondition(without, editing::generateLayerCondition(1.0f, 1.0f)), nullptr);
    // A lone condition is replaced whatever its kind: here an ObjectEventCondition gives way to
    // the layer condition, where the composite above refused.
    SlicerParamsOverride plain = overrideWith(new ObjectEventCondition());
    EventCondition* alone = editing::replaceLayerCondition(plain, editing::generateLayerCondition(1.0f, 1.0f));
    EXPECT_EQ(plain.condition(), alone);
}

} // namespace
} // namespace tarn::test
