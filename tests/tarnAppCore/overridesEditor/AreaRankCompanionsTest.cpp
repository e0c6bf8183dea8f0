// The area-rank companions the overrides editor keeps beside an override whose condition names no
// area: which bindings get one, and how they follow the override's edits, its undo and its rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <QVector2D>

#include "OverridesEditorTestWorld.h"
#include "reflection/Reflection.h"
#include "slicer/overrides/SlicerEventConditions.h"
#include "slicer/overrides/SlicerOverrides.h"
#include "tarnAppCore/dictionaryItems/ConditionManager.h"
#include "tarnAppCore/overridesEditor/AreaRankCompanions.h"
#include "tarnAppCore/overridesEditor/OverridesListModel.h"
#include "tarnAppCore/propertyItems/CategoryPropertyItem.h"
#include "tarnAppCore/propertyItems/PropertyItemListModel.h"

namespace tarn::test {
namespace {

using app::AreaRankCompanions;
using app::CategoryPropertyItem;
using app::OverridesListModel;
using slicer::SlicerParamsOverride;

class AreaRankCompanionsTest : public ::testing::Test, protected OverridesEditorTestWorld {
protected:
    void SetUp() override
    {
        setUpWorld();
        mModel = std::make_unique<OverridesListModel>(nullptr, app::Overrides::Panel, editorContext());
        mModel->init(list(), nullptr, nullptr);
    }

    slicer::SlicerOverrides& list() { return mStrategy.paramsHandler.overrides(); }

    // "Add override" on the Default tab with a layer range, as the window does; the new row.
    CategoryPropertyItem& addLayerRangeOverride(float bottom, float top)
    {
        mModel->initializeConditionManager(QVariant(0), QStringLiteral("Default"));
        setLayerRange(bottom, top, true);
        EXPECT_TRUE(mModel->addOverrideToSelectedStrategy(QStringLiteral("Default")));
        return *mModel->container().back();
    }

    void setLayerRange(float bottom, float top, bool tick)
    {
        auto* manager = mModel->conditionManager().value<app::ConditionManager*>();
        ASSERT_NE(manager, nullptr);
        for (app::PropertyItem* item : manager->propertyItems()) {
            if (tick && item->name() == QStringLiteral("layerRangeCheck"))
                item->setValue(true);
            if (item->name() == QStringLiteral("layerRange"))
                item->setValue(QVector2D(bottom, top));
        }
    }

    bool bind(CategoryPropertyItem& row, const char* path)
    {
        return mModel->addBinding(QVariant::fromValue(static_cast<QObject*>(row.comboTree())), QString::fromLatin1(path));
    }

    const SlicerParamsOverride& ownerOf(const CategoryPropertyItem& row)
    {
        return *list().find_id(static_cast<unsigned>(row.overrideUID()));
    }

    // The companions in the list made for the override, each as (its area types, its paths).
    std::vector<std::pair<std::set<std::string>, std::set<std::string>>> companionsOf(const SlicerParamsOverride& owner)
    {
        std::vector<std::pair<std::set<std::string>, std::set<std::string>>> found;
        for (const SlicerParamsOverride& each : list()) {
            const auto condition = AreaRankCompanions::ownerCondition(each);
            if (condition == nullptr || !(*condition == *owner.condition()))
                continue;
            std::set<std::string> areas;
            slicer::CompositeEventCondition::for_each<slicer::AreaEventCondition>(
                each.condition(), [&](const slicer::AreaEventCondition* area) {
                    areas.insert(area->areaTypes.begin(), area->areaTypes.end());
                });
            std::set<std::string> paths;
            for (const TarnBinding& binding : each.bindings().items)
                paths.insert(binding.target()->path());
            found.emplace_back(areas, paths);
        }
        return found;
    }

    std::string listJson() { return createPropertiesJson(list()).dump(); }

    std::unique_ptr<OverridesListModel> mModel;
};

// Which areas a binding of a layer-range override of "Default" must reach beside its own value:
// those whose overrides of the strategy (or of no strategy) set the value for themselves. A value
// that those overrides scale from the base (the speed, the width) needs none where they do.
TEST_F(AreaRankCompanionsTest, AValueGetsTheAreasThatSetItThemselves)
{
    struct Case {
        const char* path;
        std::set<std::string> areas;
        // Areas it must not reach (their overrides take the base value, which holds it already).
        std::set<std::string> notAreas = {};
    };
    const Case cases[] = {
        {"contourCreationRules.Loop.loopCount", {"Loop"}},
        {"contourCreationRules.Shell.topThickness", {"Shell"}},
        {"contourCreationRules.Ironing.enabled", {"Ironing"}},
        // Every area with a density of its own (those of the other roles too, where the override
        // never holds); the loops scale the base density.
        {"areaGenerationParams.fill.density",
         {"Bridge", "Contraction", "Infill", "Ironing", "Modifier", "Perimeter", "Shell"}, {"Loop"}},
        // Scaled from the base everywhere but in the contraction areas, which run at a speed of
        // the head's.
        {"segmentParams.speed", {"Contraction"}},
        {"layerParams.minimumTime", {}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.path);
        CategoryPropertyItem& row = addLayerRangeOverride(2.0f, 4.0f + static_cast<float>(&each - cases));
        ASSERT_TRUE(bind(row, each.path));
        const auto companions = companionsOf(ownerOf(row));
        if (each.areas.empty()) {
            EXPECT_TRUE(companions.empty());
            continue;
        }
        ASSERT_EQ(companions.size(), 1u);
        const std::set<std::string>& areas = companions.front().first;
        if (each.notAreas.empty()) {
            EXPECT_EQ(areas, each.areas);
        } else {
            EXPECT_TRUE(std::includes(areas.begin(), areas.end(), each.areas.begin(), each.areas.end()));
            for (const std::string& area : each.notAreas)
                EXPECT_EQ(areas.count(area), 0u) << area;
        }
        EXPECT_EQ(companions.front().second, std::set<std::string>{each.path});
    }
}

// The companion follows the override it serves: its bindings, its condition, its removal and the
// undo of each; the panel shows the override as one row whatever it holds.
TEST_F(AreaRankCompanionsTest, ACompanionFollowsItsOverride)
{
    const std::size_t factoryCount = list().size();
    const int factoryRows = mModel->rowCount();
    CategoryPropertyItem& row = addLayerRangeOverride(5.0f, 10.0f);
    const unsigned uid = static_cast<unsigned>(row.overrideUID());
    const app::OverridesSnapshot empty = mModel->snapshot();
    ASSERT_TRUE(bind(row, "contourCreationRules.Loop.loopCount"));
    ASSERT_TRUE(bind(row, "areaGenerationParams.fill.density"));
    EXPECT_EQ(list().size(), factoryCount + 3) << "the override and a companion for each set of areas";
    EXPECT_EQ(row.propertyItemListModel()->rowCount(), 2) << "the companions show no item";
    const std::string bound = listJson();

    // Stored and read back, the companions are companions still.
    slicer::SlicerOverrides read;
    fillPropertiesFromJson(read, createPropertiesJson(list()));
    EXPECT_EQ(std::count_if(read.begin(), read.end(), AreaRankCompanions::isCompanion), 2);
    EXPECT_EQ(createPropertiesJson(read).dump(), bound);

    // Built anew (as after a restart): the same rows, the companions in their override's.
    mModel->rebuild();
    EXPECT_EQ(mModel->rowCount(), factoryRows + 1);
    EXPECT_EQ(mModel->container().back()->propertyItemListModel()->rowCount(), 2);
    EXPECT_EQ(listJson(), bound);

    // Another condition: the companions take it.
    mModel->initializeConditionManager(QVariant(uid), QStringLiteral("Default"));
    setLayerRange(1.0f, 3.0f, false);
    ASSERT_TRUE(mModel->updateOverride());
    const SlicerParamsOverride& owner = *list().find_id(uid);
    EXPECT_EQ(companionsOf(owner).size(), 2u);
    EXPECT_EQ(list().size(), factoryCount + 3);

    // A binding removed takes its companion along.
    CategoryPropertyItem& shown = *mModel->container().back();
    ASSERT_TRUE(mModel->removeBinding(QVariant::fromValue(static_cast<QObject*>(shown.comboTree())),
                                      QStringLiteral("contourCreationRules.Loop.loopCount")));
    ASSERT_EQ(companionsOf(owner).size(), 1u);
    EXPECT_EQ(companionsOf(owner).front().second, std::set<std::string>{"areaGenerationParams.fill.density"});

    // Deleted: nothing of it stays; restored: all of it is back.
    const app::OverridesSnapshot before = mModel->snapshot();
    mModel->initializeConditionManager(QVariant(uid), QStringLiteral("Default"));
    ASSERT_TRUE(mModel->removeOverride());
    EXPECT_EQ(list().size(), factoryCount);
    EXPECT_EQ(mModel->rowCount(), factoryRows);
    mModel->restore(before);
    EXPECT_EQ(list().size(), factoryCount + 2);
    EXPECT_EQ(mModel->rowCount(), factoryRows + 1);
    mModel->restore(empty);
    EXPECT_EQ(list().size(), factoryCount + 1);
}

// A binding switched off with its eye leaves its companion; switched on, it gets it again.
TEST_F(AreaRankCompanionsTest, ASwitchedOffBindingHasNoCompanion)
{
    app::OverridesEditorContext context = editorContext();
    context.bindingSwitches = true;
    mModel = std::make_unique<OverridesListModel>(nullptr, app::Overrides::Panel, context);
    mModel->init(list(), nullptr, nullptr);
    CategoryPropertyItem& row = addLayerRangeOverride(5.0f, 10.0f);
    ASSERT_TRUE(bind(row, "contourCreationRules.Loop.loopCount"));
    app::PropertyItem* item = row.propertyItemListModel()->items().front();
    const QVariant shown = QVariant::fromValue(static_cast<QObject*>(item));
    mModel->toggleEnabledCheckbox(shown);
    EXPECT_TRUE(companionsOf(ownerOf(row)).empty());
    mModel->toggleEnabledCheckbox(shown);
    EXPECT_EQ(companionsOf(ownerOf(row)).size(), 1u);
}

// An override stored before companions were made keeps its meaning: showing and rebuilding the
// panel adds nothing; only an edit of that override gives it its companions.
TEST_F(AreaRankCompanionsTest, AStoredOverrideIsLeftAsItWasUntilItIsEdited)
{
    SlicerParamsOverride stored;
    stored.setCondition(slicer::CompositeEventCondition(
        {new slicer::ObjectEventCondition(slicer::ObjectEventCondition::strategyEventCondition("Default")),
         new slicer::LayerEventRangeCondition<float>(slicer::HeightRange<float>(5.0f, 10.0f),
                                                     slicer::HeightRange<float>::Partial)}));
    stored.bindings().items.push_back(
        TarnBinding::createValued<slicer::SlicerParameters<float>>(4, "contourCreationRules.Loop.loopCount"));
    list().push_back(stored);
    const std::string before = listJson();
    mModel->clear();
    mModel->init(list(), nullptr, nullptr);
    mModel->rebuild();
    EXPECT_EQ(listJson(), before);

    CategoryPropertyItem& row = *mModel->container().back();
    ASSERT_TRUE(bind(row, "layerParams.minimumTime"));
    EXPECT_EQ(row.overrideUID(), static_cast<int>(stored.uid()));
    EXPECT_EQ(companionsOf(ownerOf(row)).size(), 1u);
}

// A copy of the strategy copies its companions, which serve the copied override there.
TEST_F(AreaRankCompanionsTest, ACopiedStrategyKeepsTheCompanionsWithTheirOverrides)
{
    CategoryPropertyItem& row = addLayerRangeOverride(5.0f, 10.0f);
    ASSERT_TRUE(bind(row, "contourCreationRules.Loop.loopCount"));
    list().duplicateStrategy("Default", "Copy");
    int copies = 0;
    for (const SlicerParamsOverride& each : list()) {
        if (AreaRankCompanions::isCompanion(each) && slicer::SlicerOverrides::belongsToStrategy(each, "Copy"))
            ++copies;
    }
    EXPECT_EQ(copies, 1);
    mModel->clear();
    mModel->init(list(), nullptr, nullptr);
    const auto rowsOf = [&](const QString& strategy) {
        return std::count_if(mModel->container().begin(), mModel->container().end(),
                             [&](const CategoryPropertyItem* each) { return each->strategy() == strategy; });
    };
    EXPECT_EQ(rowsOf(QStringLiteral("Copy")), rowsOf(QStringLiteral("Default"))) << "no row of a companion";
}

} // namespace
} // namespace tarn::test
