// The readable names of override conditions.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "slicer/overrides/SlicerEventConditions.h"
#include "slicer/overrides/SlicerParamsOverride.h"
#include "slicer/parameters/DrawingGroup.h"
#include "slicer/parameters/SlicerParameters.h"
#include "tarnAppCore/dictionary/BindingPresentationData.h"
#include "tarnAppCore/dictionary/EnumBindingPresentationData.h"
#include "tarnAppCore/dictionary/SlicerParameterDictionary.h"
#include "tarnAppCore/files/AppFileUtils.h"
#include "tarnAppCore/overridesEditor/OverrideConditionNames.h"

namespace tarn::test {
namespace {

using app::OverrideConditionNames;

// The value is a fixed 1.0f even where a test passes a path that ends in enabled or loopCount. The
// tests compare titles, so the path is the part of the binding that matters to them.
TarnBinding floatBinding(const std::string& path)
{
    using namespace slicer;
    return TarnBinding::createValued<SlicerParameters<float>>(1.0f, path);
}

// Puts the condition and bindings into a fresh override and returns its name as a std::string, so
// that expectations can compare it with plain literals. The null passed to OverrideConditionNames
// means no dictionary: titles got through this helper must come from built-in words, the
// condition's own values and the binding paths. Tests that need dictionary labels build the
// override themselves.
std::string nameOf(const slicer::EventCondition* condition, std::initializer_list<TarnBinding> bindings = {})
{
    using namespace slicer;
    SlicerParamsOverride override;
    // A null condition leaves the override as constructed, which is how the "Undetermined" case is
    // reached.
    if (condition != nullptr)
        override.setCondition(*condition);
    for (const TarnBinding& binding : bindings)
        override.bindings().items.push_back(binding);
    return OverrideConditionNames(nullptr).extractConditionName(override).toStdString();
}

TEST(OverrideConditionNames, Ordinals)
{
    // The suffix can't be chosen from the last digit alone: 11, 12 and 13 take "th" while 21 takes
    // "st". 111 shows that the last two digits decide this, as 111 % 100 is 11 and gives "111th".
    // A negative number is printed without a suffix.
    const std::pair<int, const char*> cases[] = {{0, "0th"},   {1, "1st"},   {2, "2nd"},   {3, "3rd"},  {11, "11th"},
                                                 {12, "12th"}, {13, "13th"}, {21, "21st"}, {111, "111th"}, {-1, "-1"}};
    for (const auto& [n, text] : cases)
        EXPECT_EQ(app::addOrdinal(n).toStdString(), text) << n;
}

TEST(OverrideConditionNames, NamesOfEachKind)
{
    using namespace slicer;
    AreaThicknessCondition<float> under;
    under.range = {0.0f, 2.0f};
    AreaThicknessCondition<float> above;
    // The largest float stands for an open upper end, so the name gives only the lower bound:
    // "above 0.5 mm". With a finite upper bound, as in the range 0.5 to 2 below, both numbers
    // appear.
    above.range = {0.5f, std::numeric_limits<float>::max()};
    AreaThicknessCondition<float> between;
    between.range = {0.5f, 2.0f};
    LayerEventRangeCondition<float> below;
    // The open lower end has to be lowest(): for a float, min() is the smallest positive normal
    // value, not the most negative one.
    below.range = HeightRange<float>(std::numeric_limits<float>::lowest(), 3.0f);
    LayerEventRangeCondition<float> higher;
    higher.range = HeightRange<float>(1.5f, std::numeric_limits<float>::max());
    const TrueCondition always;
    const AreaEventCondition perimeter("Perimeter");
    // With several area types, the expected name gives only the first, "Perimeter"; "Loop" is
    // dropped.
    const AreaEventCondition twoTypes({"Perimeter", "Loop"});
    const CompositeEventCondition alwaysPerimeter({always.clone(), perimeter.clone()});
    const LayerIndexEventCondition first(1, -1);
    // Two equal members must read once, as "1st layer" and not "1st layer & 1st layer".
    const CompositeEventCondition twice({first.clone(), first.clone()});
    const PrintingModeEventCondition mode("Mirror");
    // This condition and the next differ in both height and included end: 0.2 with the top
    // included reads "Layer at 0.2 mm", while 0.0 with the bottom included reads "First layer".
    const LayerEventCondition<float> height(0.2f, HeightRange<float>::TopIncluded);
    const LayerEventCondition<float> bed(0.0f, HeightRange<float>::BottomIncluded);

    // The entries point at the locals above, except the range condition at index 3, which is
    // released from its unique_ptr and so belongs to this table. Thickness and layer height are
    // formatted differently: a thickness of 2 reads "2 mm", a layer height of 3 reads "3.0 mm".
    const std::pair<const EventCondition*, const char*> cases[] = {
        {nullptr, "Undetermined"},
        {&always, "Always evaluated"},
        {&first, "1st layer"},
        {std::make_unique<LayerIndexRangeEventCondition>(2, 5).release(), "2nd to 5th layers"},
        {&under, "Thickness under 2 mm"},
        {&above, "Thickness above 0.5 mm"},
        {&between, "Thickness between 0.5 mm and 2 mm"},
        {&below, "Layer below 3.0 mm"},
        {&higher, "Layer above 1.5 mm"},
        {&height, "Layer at 0.2 mm"},
        {&bed, "First layer"},
        {&alwaysPerimeter, "Always evaluated & Perimeter"},
        {&twice, "1st layer"},
        {&twoTypes, "Perimeter"},
        {&mode, "Printing Mode: \"Mirror\""},
    };
    for (const auto& [condition, text] : cases)
        EXPECT_EQ(nameOf(condition), text) << text;
    // Frees the one heap-allocated entry. The index is fixed, so inserting or moving rows before
    // it means changing it too; otherwise this would delete a local. EXPECT_EQ does not leave the
    // test on a mismatch, so a failed comparison still gets here.
    delete cases[3].first;
}

// A scoped condition reads as the rank it gives its override, never as the scope's number or
// member name: the factory's rule copies rank last inside their area type.
TEST(OverrideConditionNames, ScopedConditionsReadAsTheRankTheyGive)
{
    using namespace slicer;
    // The scopes are held as int so that plain numbers can stand beside the enumerators. -3 must
    // read as "Applied first", and 42 must read the same as ConditionScopeMax.
    const std::pair<int, const char*> cases[] = {
        {-3, "Applied first"},
        {static_cast<int>(ConditionScope::Always), "Always evaluated"},
        {static_cast<int>(ConditionScope::Layer), "Applied with the layer overrides"},
        {static_cast<int>(ConditionScope::MachineComponents), "Applied with the machine component overrides"},
        {static_cast<int>(ConditionScope::Binding), "Applied with the parameter value overrides"},
        {static_cast<int>(ConditionScope::ConditionScopeMax), "Applied last"},
        {42, "Applied last"},
    };
    for (const auto& [scope, text] : cases) {
        const ScopedCondition scoped(static_cast<ConditionScope>(scope));
        EXPECT_EQ(nameOf(&scoped), text) << scope;
    }
    // Inside a composite the scope's words are joined to the other member's with " & ", in member
    // order.
    const CompositeEventCondition copy({new ScopedCondition(ConditionScope::ConditionScopeMax),
                                        new AreaEventCondition("Perimeter")});
    EXPECT_EQ(nameOf(&copy), "Applied last & Perimeter");
}

TEST(OverrideConditionNames, StrategyConditionsAreNamedAfterTheirFirstBinding)
{
    using namespace slicer;
    const ObjectEventCondition strategy = ObjectEventCondition::strategyEventCondition("Fine");
    // Without a binding there is no rule to name, so the title falls back to "Base Parameters". A
    // binding to layerParams.height gives the same result.
    EXPECT_EQ(nameOf(&strategy), "Base Parameters");
    EXPECT_EQ(nameOf(&strategy, {floatBinding("layerParams.height")}), "Base Parameters");
    const TarnBinding enable =
        TarnBinding::createValued<SlicerParameters<float>>(true, "contourCreationRules.Ironing.enabled");
    // The title is the path segment after contourCreationRules, since no dictionary is there to
    // give a label.
    EXPECT_EQ(nameOf(&strategy, {enable}), "Ironing");
    const TarnBinding order = TarnBinding::createValued<SlicerParameters<float>>(DynamicArray<DrawingGroup>{},
                                                                                 "layerParams.areaDrawingGroups");
    // The areaDrawingGroups path has a title of its own, although it starts with layerParams just
    // as the height path above does.
    EXPECT_EQ(nameOf(&strategy, {order}), "Drawing Order Manager");

    // Inside a composite a strategy condition gives no text, but still files the override.
    const CompositeEventCondition composite({strategy.clone(), new AreaEventCondition("Perimeter")});
    EXPECT_EQ(nameOf(&composite), "Perimeter");
    // The string starts with a name other than the strategy's, so the check can tell an
    // overwritten value from an untouched one.
    std::string filed = "Expert";
    OverrideConditionNames::updateStrategyName(&composite, filed);
    EXPECT_EQ(filed, "Fine");

    // Unequal strategies file nothing.
    ObjectEventCondition unequal = strategy;
    // The copy still carries the strategy "Fine"; only the operator changes. Filing must therefore
    // look at the operator as well as the name, and leave the caller's string alone. A null
    // condition leaves it alone too.
    unequal.id.strategyOp = AddresserId::Not;
    filed = "Expert";
    OverrideConditionNames::updateStrategyName(&unequal, filed);
    EXPECT_EQ(filed, "Expert");
    OverrideConditionNames::updateStrategyName(nullptr, filed);
    EXPECT_EQ(filed, "Expert");
}

// The factory's rows of the objects with a role read as the rule they set and the condition
// editor's words, without the role's own area type.
TEST(OverrideConditionNames, RoleRowsReadAsTheirRuleAndLayer)
{
    using namespace slicer;
    app::SlicerParameterDictionary dictionary;
    // The category differs from the path segment for Pillar ("Pillars"), so a title built from the
    // raw path would fail the first two rows below.
    for (const auto& [path, category] : {std::pair{"contourCreationRules.Pillar.loopCount", "Pillars"},
                                         std::pair{"contourCreationRules.Skirt.enabled", "Skirt"},
                                         std::pair{"contourCreationRules.Brim.enabled", "Brim"}}) {
        auto entry = std::make_shared<app::BindingPresentationData>();
        entry->category = category;
        dictionary.set(path, entry);
    }
    // The area types and roles read as the dictionary's labels.
    const auto areaTypes = app::EnumBindingPresentationData::createAreaType(app::AreaType::Perimeter);
    // Only these two labels are replaced, each with text unlike its key, which shows whether a
    // title used the label or the key. The else belongs to the inner if, as the loop body has no
    // braces.
    for (app::StringPair& pair : areaTypes->stringPairs)
        if (pair.key == "SupportInterface")
            pair.value = "Support interface";
        else if (pair.key == "Pillar")
            pair.value = "Pillars";
    dictionary.set("contourCreationRules.Support.guardArea", areaTypes);
    // Every role condition here also carries the strategy "Default", which must not show up in any
    // title.
    const auto role = [](const char* name) { return ObjectEventCondition::roleStrategyEventCondition(name, "Default"); };
    const LayerEventCondition<float> first(0.0f, HeightRange<float>::BottomIncluded);
    // In each row the role comes first, then the area type, then optionally the first layer. An
    // area type matching the role is left out, even when a second type such as "BrimAvoid"
    // accompanies it. One that differs is kept: role Support with SupportInterface reads "Support
    // & Support interface".
    const struct {
        std::vector<const EventCondition*> conditions;
        const char* binding;
        const char* title;
    } cases[] = {
        {{new ObjectEventCondition(role("Pillar")), new AreaEventCondition("Pillar")},
         "contourCreationRules.Pillar.loopCount", "Pillars"},
        {{new ObjectEventCondition(role("Pillar")), new AreaEventCondition("Pillar"), first.clone()},
         "contourCreationRules.Pillar.loopCount", "Pillars & First layer"},
        {{new ObjectEventCondition(role("Skirt")), new AreaEventCondition("Skirt"), first.clone()},
         "contourCreationRules.Skirt.enabled", "Skirt & First layer"},
        {{new ObjectEventCondition(role("Brim")), new AreaEventCondition({"Brim", "BrimAvoid"}), first.clone()},
         "contourCreationRules.Brim.enabled", "Brim & First layer"},
        // A binding of no rule: the row is the role's.
        {{new ObjectEventCondition(role("Support")), new AreaEventCondition("SupportInterface")},
         "areaGenerationParams.fill.density", "Support & Support interface"},
        {{new ObjectEventCondition(role("Pillar")), new AreaEventCondition("SupportInterface")},
         "areaGenerationParams.fill.density", "Pillars & Support interface"},
        {{new ObjectEventCondition(role("Support")), new AreaEventCondition("Support")}, "areaGenerationParams.fill.density",
         "Support"},
    };
    for (const auto& each : cases) {
        DynamicArray<EventCondition*> members;
        // The table holds pointers to const while the composite's member array takes mutable ones,
        // hence the cast.
        for (const EventCondition* condition : each.conditions)
            members.push_back(const_cast<EventCondition*>(condition));
        SlicerParamsOverride override;
        override.setCondition(CompositeEventCondition(members, CompositeEventCondition::And));
        override.bindings().items.push_back(floatBinding(each.binding));
        EXPECT_EQ(OverrideConditionNames(&dictionary).extractConditionName(override).toStdString(), each.title);
    }
    // A strategy's own rule row reads as the rule's label.
    auto rule = std::make_shared<app::BindingPresentationData>();
    // This entry sits at the rule's own path and sets viewName, unlike the property entries above,
    // which set category. The lone strategy condition has no role, so the title has to come from
    // the binding's rule.
    rule->viewName = "Pillars";
    dictionary.set("contourCreationRules.Pillar", rule);
    SlicerParamsOverride strategyRow;
    strategyRow.setCondition(ObjectEventCondition::strategyEventCondition("Default"));
    strategyRow.bindings().items.push_back(
        TarnBinding::createValued<SlicerParameters<float>>(true, "contourCreationRules.Pillar.enabled"));
    EXPECT_EQ(OverrideConditionNames(&dictionary).extractConditionName(strategyRow).toStdString(), "Pillars");
}

// A binding condition reads as the parameter it watches, by its label: the live parameters' and the
// slicer state's paths by the dictionary's key, a rule's property with its rule.
TEST(OverrideConditionNames, BindingConditionsReadAsTheirParameters)
{
    using namespace slicer;
    app::SlicerParameterDictionary dictionary;
    for (const auto& [path, category, label] :
         {std::tuple{"contourCreationRules.Raft.enabled", "Raft", "On"},
          std::tuple{"segmentParams.speed", "Extrusion", "Print speed"}, std::tuple{"layerIndex", "Slicer state", "Layer number"}}) {
        auto entry = std::make_shared<app::BindingPresentationData>();
        entry->category = category;
        entry->viewName = label;
        dictionary.set(path, entry);
    }
    // The prefixes actParameters. and state. are not part of the dictionary keys, so they must be
    // removed before the lookup. A rule's property is shown with its category, "Raft: On", while
    // segmentParams.speed gives its label alone, without "Extrusion". A path without an entry is
    // shown whole, prefix included.
    const std::pair<const char*, const char*> cases[] = {
        {"actParameters.contourCreationRules.Raft.enabled", "Raft: On"},
        {"actParameters.segmentParams.speed", "Print speed"},
        {"state.layerIndex", "Layer number"},
        {"actParameters.segmentParams.unknown", "actParameters.segmentParams.unknown"},
    };
    for (const auto& [path, title] : cases) {
        SlicerParamsOverride override;
        override.setCondition(BindingCondition(path, nullptr));
        EXPECT_EQ(OverrideConditionNames(&dictionary).extractConditionName(override).toStdString(), title) << path;
    }
}

TEST(OverrideConditionNames, AreaTypeNames)
{
    using namespace slicer;
    const AreaEventCondition twoTypes({"Perimeter", "Loop"});
    EXPECT_EQ(OverrideConditionNames::extractAreaTypeName(&twoTypes), "Perimeter");
    const CompositeEventCondition both({new AreaEventCondition("Perimeter"), new AreaEventCondition("Infill")});
    // Area types from several members are joined without a separator, whereas a single condition
    // listing two types gives only its first.
    EXPECT_EQ(OverrideConditionNames::extractAreaTypeName(&both), "PerimeterInfill");
    // Both a null condition and one without an area type give an empty string.
    EXPECT_EQ(OverrideConditionNames::extractAreaTypeName(nullptr), "");
    const TrueCondition always;
    EXPECT_EQ(OverrideConditionNames::extractAreaTypeName(&always), "");
}

} // namespace
} // namespace tarn::test
