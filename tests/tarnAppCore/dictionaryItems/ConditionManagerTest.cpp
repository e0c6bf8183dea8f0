// The condition manager's rows over an override's condition.
#include <gtest/gtest.h>

#include <QStringList>
#include <QVector2D>
#include <nlohmann/json.hpp>

#include "reflection/PropertyJson.h"
#include "slicer/overrides/SlicerEventConditions.h"
#include "slicer/overrides/SlicerParamsOverride.h"
#include "tarnAppCore/dictionary/EnumBindingPresentationData.h"
#include "tarnAppCore/dictionary/SlicerParameterDictionary.h"
#include "tarnAppCore/dictionaryItems/ConditionManager.h"
#include "tarnAppCore/propertyItems/ChoicesPropertyItem.h"
#include "tarnAppCore/propertyItems/ConditionItemListModel.h"
#include "tarnAppCore/propertyItems/NumericPropertyItem.h"
#include "tarnAppCore/propertyItems/PropertyItem.h"

namespace tarn::test {
namespace {

using app::ConditionManager;

// The check box and the value editor of a row (0 area type, 1 area thickness, 2 layer index,
// 3 layer range, 4 printing mode).
app::PropertyItem* check(const ConditionManager& manager, int row) { return manager.propertyItems()[2 * row]; }
// The items alternate between check box and editor, so row 3 has its check box at 6 and its editor
// at 7. A new row has to be added as such a pair, or all the later rows shift.
app::PropertyItem* editor(const ConditionManager& manager, int row) { return manager.propertyItems()[2 * row + 1]; }

// Writes the whole override as text. Equal texts before and after a step show that nothing in its
// stored form has changed, without comparing the conditions one by one.
std::string conditionText(const slicer::SlicerParamsOverride& override)
{
    return createPropertiesJson(override).dump();
}

TEST(ConditionManager, RowsWithAndWithoutThePrintingMode)
{
    using namespace slicer;
    SlicerParamsOverride override;
    const ConditionManager plain(override, false, nullptr);
    // Four rows of two items; the printing mode adds a fifth pair at the end, so the row numbers
    // of the others stay the same.
    ASSERT_EQ(plain.propertyItems().size(), 8);
    EXPECT_EQ(check(plain, 0)->viewName(), QStringLiteral("Area type"));
    EXPECT_EQ(editor(plain, 3)->name(), QStringLiteral("layerRange"));
    const ConditionManager withMode(override, true, nullptr);
    ASSERT_EQ(withMode.propertyItems().size(), 10);
    EXPECT_EQ(check(withMode, 4)->viewName(), QStringLiteral("Printing Mode"));
    EXPECT_EQ(editor(withMode, 4)->value().toString(), QStringLiteral("Default"));
    // A fresh override has no condition to show, so all rows start unticked with their editors
    // disabled.
    for (int row = 0; row < 5; ++row) {
        EXPECT_FALSE(check(withMode, row)->value().toBool()) << row;
        EXPECT_FALSE(editor(withMode, row)->enabled()) << row;
        // The two items of a row are tied by name: layerRange belongs to layerRangeCheck.
        EXPECT_EQ(check(withMode, row)->name(), editor(withMode, row)->name() + QStringLiteral("Check"));
    }
    // The views read the same items, in the same order, from the list model.
    auto* rows = qobject_cast<app::ConditionItemListModel*>(withMode.rowsModel());
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->itemCount(), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(rows->data(i, "propertyItemRole").value<app::PropertyItem*>(),
                  withMode.propertyItems()[i]) << i;
}

TEST(ConditionManager, TickingAreaTypeOverAStrategyConditionAndUntickingIt)
{
    using namespace slicer;
    SlicerParamsOverride override;
    // The pointer is kept to recognise the object later; the test hands the condition over and
    // never deletes it.
    auto* strategy = new ObjectEventCondition();
    override.setCondition(strategy);
    const std::string before = conditionText(override);
    ConditionManager manager(override, false, nullptr);
    check(manager, 0)->setValue(true);
    const auto* composite = dynamic_cast<CompositeEventCondition*>(override.condition());
    ASSERT_NE(composite, nullptr);
    ASSERT_EQ(composite->container().size(), 2u);
    // The existing condition is moved into the composite as it is, in first place, and the new one
    // is appended. A copy would have another address.
    EXPECT_EQ(composite->container()[0].get(), strategy);
    const auto* area = dynamic_cast<AreaEventCondition*>(composite->container()[1].get());
    ASSERT_NE(area, nullptr);
    // Ticking the row writes a usable condition at once, with the same area type that the editor
    // shows.
    EXPECT_EQ(area->areaTypes[0], "Perimeter");
    EXPECT_EQ(editor(manager, 0)->value().toString(), QStringLiteral("Perimeter"));
    EXPECT_TRUE(editor(manager, 0)->enabled());

    check(manager, 0)->setValue(false);
    // Unticking dissolves the composite instead of leaving it with one member, and the very same
    // strategy object is the condition again. The pointers composite and area are not used beyond
    // this step.
    EXPECT_EQ(override.condition(), strategy);
    EXPECT_EQ(conditionText(override), before);
    EXPECT_FALSE(editor(manager, 0)->enabled());
}

// The area types show the dictionary's labels and the condition keeps their names: a loaded name
// selects its label, a chosen label writes its name.
TEST(ConditionManager, TheAreaTypesShowTheirLabelsAndStoreTheirNames)
{
    using namespace slicer;
    app::SlicerParameterDictionary dictionary;
    const auto areaTypes = app::EnumBindingPresentationData::createAreaType(app::AreaType::Perimeter);
    // Changes the text shown for two types and leaves their keys alone; the other types keep what
    // createAreaType gave them.
    for (app::StringPair& pair : areaTypes->stringPairs)
        if (pair.key == "SupportPerimeter" || pair.key == "SupportInterface")
            pair.value = pair.key == "SupportPerimeter" ? "Support perimeter" : "Support interface";
    // The labels come from an entry of the dictionary that is passed to the manager, so it is
    // stored before the manager is made.
    dictionary.set("contourCreationRules.Support.guardArea", areaTypes);
    SlicerParamsOverride override;
    override.setCondition(new AreaEventCondition(std::string("SupportInterface")));
    ConditionManager manager(override, false, nullptr, &dictionary);
    auto* areaType = qobject_cast<app::ChoicesPropertyItem*>(editor(manager, 0));
    ASSERT_NE(areaType, nullptr);
    // The condition holds the name SupportInterface, so the editor had to find the label by the
    // name.
    EXPECT_EQ(areaType->currentText(), QStringLiteral("Support interface"));
    QStringList shown;
    for (int row = 0; row < areaType->enumListModel()->rowCount(); ++row)
        shown.push_back(areaType->enumListModel()->itemByIndex(row)->viewName);
    EXPECT_TRUE(shown.contains(QStringLiteral("Support perimeter"))) << shown.join(", ").toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("SupportPerimeter")));
    EXPECT_TRUE(shown.contains(QStringLiteral("Perimeter"))) << "a type without a label shows its name";

    // Chooses by label, as a user would; the condition and the item's value must both end up with
    // the name, because the name is what gets stored.
    areaType->setCurrentText(QStringLiteral("Support perimeter"));
    const auto* area = dynamic_cast<AreaEventCondition*>(override.condition());
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->areaTypes[0], "SupportPerimeter");
    EXPECT_EQ(areaType->value().toString(), QStringLiteral("SupportPerimeter"));
}

// "Unknown" means no area: the list does not offer it, yet a stored condition that holds it still
// shows it, and opening and closing the manager leaves it as it was.
TEST(ConditionManager, TheAreaTypeThatMeansNoAreaIsNotOfferedButAStoredOneStays)
{
    using namespace slicer;
    SlicerParamsOverride fresh;
    const ConditionManager offered(fresh, false, nullptr);
    const auto* list = qobject_cast<app::ChoicesPropertyItem*>(editor(offered, 0))->enumListModel();
    QStringList shown;
    // entries() also gives the hidden ones, so they have to be filtered out to get what the list
    // offers.
    for (const app::EnumInternalData& entry : list->entries())
        if (!entry.hidden)
            shown.push_back(entry.viewName);
    EXPECT_FALSE(shown.contains(QStringLiteral("Unknown"))) << shown.join(", ").toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Perimeter")));
    // The two counts differ by the one hidden entry.
    EXPECT_EQ(list->itemCount(), list->rowCount() - 1);

    SlicerParamsOverride stored;
    stored.setCondition(new AreaEventCondition(std::string("Unknown")));
    const std::string before = conditionText(stored);
    {
        // Lives in a block of its own so that its destructor has run before the texts are
        // compared; a write on closing would be noticed too.
        const ConditionManager manager(stored, false, nullptr);
        EXPECT_TRUE(check(manager, 0)->value().toBool());
        const auto* areaType = qobject_cast<app::ChoicesPropertyItem*>(editor(manager, 0));
        // A hidden entry can still be the current one, so the stored name is shown and not
        // replaced by the first offered type.
        EXPECT_EQ(areaType->currentText(), QStringLiteral("Unknown"));
    }
    EXPECT_EQ(conditionText(stored), before);
}

// Two conditions of one class: opening and closing changes nothing, and the row edits the later.
TEST(ConditionManager, OpeningAndClosingLeavesTheConditionAsItWas)
{
    using namespace slicer;
    SlicerParamsOverride override;
    // The two thickness conditions get different ranges, so the editor's value tells which of them
    // the row has picked.
    auto* first = new AreaThicknessCondition<float>();
    first->range = {0.2f, 0.6f};
    auto* second = new AreaThicknessCondition<float>();
    second->range = {1.0f, 2.0f};
    override.setCondition(new CompositeEventCondition(
        {first, new LayerIndexEventCondition(4, -1), second, new LayerEventCondition<float>(2.0f, HeightRange<float>::TopIncluded)},
        CompositeEventCondition::Or));
    const std::string before = conditionText(override);
    {
        // Opened with the printing mode row although no condition for it exists; showing the row
        // must not add one.
        const ConditionManager manager(override, true, nullptr);
        EXPECT_TRUE(check(manager, 1)->value().toBool());
        EXPECT_EQ(editor(manager, 1)->value().value<QVector2D>(), QVector2D(1.0f, 2.0f));
        EXPECT_EQ(editor(manager, 2)->value().toInt(), 4);
        // A condition on a single height has no range of its own, so the editor shows the height
        // as both ends: 2 and 2.
        EXPECT_EQ(editor(manager, 3)->value().value<QVector2D>(), QVector2D(2.0f, 2.0f));
        EXPECT_FALSE(check(manager, 0)->value().toBool());
    }
    EXPECT_EQ(conditionText(override), before);

    ConditionManager manager(override, false, nullptr);
    // The edit goes into the existing condition object, which is why second can still be read
    // afterwards.
    editor(manager, 1)->setValue(QVector2D(1.5f, 3.0f));
    EXPECT_EQ(first->range.min, 0.2f) << "the earlier condition keeps its range";
    EXPECT_EQ(second->range.min, 1.5f);
    EXPECT_EQ(second->range.max, 3.0f);
}

TEST(ConditionManager, TheLayerRangeMakesItsConditionFromTheEditor)
{
    using namespace slicer;
    SlicerParamsOverride override;
    ConditionManager manager(override, false, nullptr);
    // The row has to be ticked first, since the editor writes to the condition only while its row
    // is ticked.
    check(manager, 3)->setValue(true);
    // Two equal ends mean a single layer, so the manager makes the condition for one height and
    // not one for a range.
    editor(manager, 3)->setValue(QVector2D(2.0f, 2.0f));
    const auto* layer = dynamic_cast<LayerEventCondition<float>*>(override.condition());
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->layerHeight, 2.0f);
    EXPECT_EQ(layer->containment, HeightRange<float>::TopIncluded);

    // Different ends need a condition of another class, so the former object is replaced and the
    // pointer layer is no longer used. The ends are given in reverse, 5 and 1, and have to arrive
    // ordered as bottom 1 and top 5.
    editor(manager, 3)->setValue(QVector2D(5.0f, 1.0f));
    const auto* range = dynamic_cast<LayerEventRangeCondition<float>*>(override.condition());
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(range->range.bottom, 1.0f);
    EXPECT_EQ(range->range.top, 5.0f);
    EXPECT_EQ(static_cast<int>(range->containment), 12);

    check(manager, 3)->setValue(false);
    // When the last condition goes, the override gets one that is always true, not a null pointer.
    EXPECT_NE(dynamic_cast<TrueCondition*>(override.condition()), nullptr);
    // An unticked row's editor writes nothing.
    editor(manager, 3)->setValue(QVector2D(7.0f, 8.0f));
    EXPECT_NE(dynamic_cast<TrueCondition*>(override.condition()), nullptr);
}

// No layer below the bed, no thinner than nothing, no layer before the first: a typed number
// below 0 is refused with the note, the condition keeps its value; the upper ends stay open.
TEST(ConditionManager, TheRowsTakeNoNumberBelowZero)
{
    slicer::SlicerParamsOverride override;
    ConditionManager manager(override, false, nullptr);
    // Ticks the rows for thickness, layer index and layer range, because the editor of an unticked
    // row would write nothing and the unchanged condition would prove nothing.
    for (int row = 1; row <= 3; ++row)
        check(manager, row)->setValue(true);
    // The component picks the lower or upper end of a range, 0 or 1; the layer index has a single
    // one. Its note names no unit, as an index has none.
    const struct {
        int row;
        int component;
        const char* note;
    } cases[] = {{1, 0, "At least 0 mm"}, {1, 1, "At least 0 mm"}, {2, 0, "At least 0"}, {3, 0, "At least 0 mm"},
                 {3, 1, "At least 0 mm"}};
    for (const auto& each : cases) {
        auto* numeric = qobject_cast<app::NumericPropertyItem*>(editor(manager, each.row));
        ASSERT_NE(numeric, nullptr) << each.row;
        // Taken anew for each case, because the large number accepted at the end of the previous
        // one has changed the condition.
        const std::string before = conditionText(override);
        // True means that the typed number was not taken as it stood.
        EXPECT_TRUE(numeric->takeTypedDisplayValue(-2.0, each.component)) << each.row << " " << each.component;
        EXPECT_EQ(numeric->rangeNote().toStdString(), each.note);
        EXPECT_EQ(conditionText(override), before) << "nothing reached the condition";
        // An accepted number returns false and also clears the note left by the refused one.
        EXPECT_FALSE(numeric->takeTypedDisplayValue(1.0e6, each.component)) << "no upper limit";
        EXPECT_TRUE(numeric->rangeNote().isEmpty());
    }
    // The heights and thicknesses show their unit beside the fields; the layer index has none.
    EXPECT_EQ(editor(manager, 1)->postfix().toStdString(), "mm");
    EXPECT_EQ(editor(manager, 3)->postfix().toStdString(), "mm");
    EXPECT_TRUE(editor(manager, 2)->postfix().isEmpty());
}

} // namespace
} // namespace tarn::test
