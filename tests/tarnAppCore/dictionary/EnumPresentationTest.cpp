// The choice lists of enumeration, head and area-type entries.
#include "DictionaryTestSupport.h"

#include <stdexcept>

#include "slicer/parameters/DrawingOrder.h"
#include "slicer/parameters/ExtrusionModulationType.h"
#include "slicer/parameters/FillType.h"
#include "slicer/paths/PolyId.h"

namespace tarn::test {
namespace {

using app::EnumBindingPresentationData;

TEST(EnumPresentation, AHeadEntryListsMultiHeadUndefinedAndSixteenHeads)
{
    const auto entry = EnumBindingPresentationData::createHeadType(0);
    EXPECT_EQ(entry->type, SlicerParameterType::Head);
    EXPECT_EQ(entry->defaultValue->value().as<int>(), 0);
    const auto choices = entry->headChoices();
    ASSERT_EQ(choices.size(), 18u);
    for (std::size_t i = 0; i < choices.size(); ++i) {
        EXPECT_EQ(choices[i].index, static_cast<int>(i));
        EXPECT_EQ(choices[i].value, static_cast<int>(i) - 2);
        EXPECT_EQ(choices[i].hidden, i == 0) << i;
        EXPECT_EQ(choices[i].color, QColor(0, 0, 0));
    }
    EXPECT_EQ(choices[0].viewName, "Multi-Head");
    EXPECT_EQ(choices[1].viewName, "Undefined");
    EXPECT_EQ(choices[2].viewName, "Head#1");
    EXPECT_EQ(choices[17].viewName, "Head#16");

    // The values follow the positions, whatever the keys say.
    auto renamed = EnumBindingPresentationData::createHeadType(3);
    for (auto& pair : renamed->stringPairs)
        pair.key = "x";
    EXPECT_EQ(renamed->headChoices()[5].value, 3);
}

TEST(EnumPresentation, EnumerationEntriesListEveryNameInTableOrder)
{
    const auto order = EnumBindingPresentationData::create(slicer::DrawingOrder::Fixed);
    EXPECT_EQ(order->type, SlicerParameterType::Enumerable);
    EXPECT_EQ(order->typeId, typeid(slicer::DrawingOrder).name());
    std::vector<std::string> keys;
    for (const auto& pair : order->stringPairs) {
        keys.push_back(pair.key);
        EXPECT_EQ(pair.key, pair.value);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"Optimizable", "Fixed", "FreelyRevertible", "FixedReverted", "Circulatable"}));
    std::vector<int> values;
    for (const auto& choice : order->createEnumData<slicer::DrawingOrder>())
        values.push_back(choice.value);
    EXPECT_EQ(values, (std::vector<int>{3, 0, 1, 2, 4}));

    const auto fill = EnumBindingPresentationData::create(slicer::FillType::Lines);
    ASSERT_EQ(fill->stringPairs.size(), 30u);
    EXPECT_EQ(fill->stringPairs[19].key, "Westvale");
    EXPECT_EQ(fill->createEnumData<slicer::FillType>()[19].value, 19);

    // Its own list too, since it has names like every other.
    const auto modulation = EnumBindingPresentationData::create(slicer::ExtrusionModulationType::Speed);
    EXPECT_EQ(modulation->createEnumData<slicer::ExtrusionModulationType>().size(), 2u);

    auto unknown = EnumBindingPresentationData::create(slicer::DrawingOrder::Fixed);
    unknown->stringPairs.push_back({"Sideways", "Sideways"});
    EXPECT_THROW(unknown->createEnumData<slicer::DrawingOrder>(), std::invalid_argument);
}

TEST(EnumPresentation, AreaTypeEntriesHoldTheAreaIndexAndThePolygonTypeNames)
{
    const auto entry = EnumBindingPresentationData::createAreaType(app::AreaType::Perimeter);
    EXPECT_EQ(entry->type, SlicerParameterType::AreaType);
    EXPECT_EQ(entry->defaultValue->value().as<int>(), slicer::PolyId::typeIdx("Perimeter"));
    const auto names = slicer::PolyId::typeStrings();
    ASSERT_EQ(entry->stringPairs.size(), names.size());
    const auto choices = entry->areaTypeChoices();
    for (std::size_t i = 0; i < choices.size(); ++i) {
        EXPECT_EQ(choices[i].value, slicer::PolyId::typeIdx(names[i]));
        // "Unknown" means no area: kept for the values that hold it, not offered.
        EXPECT_EQ(choices[i].hidden, names[i] == "Unknown") << names[i];
    }
    EXPECT_EQ(choices[1].viewName, "Perimeter");
}

} // namespace
} // namespace tarn::test
