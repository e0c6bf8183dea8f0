// The area-rank companions a slice job makes for a person's override whose condition names no
// area: which areas a value reaches, that nothing of them is stored, and which of two of the
// person's overrides prints where both set a value.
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
#include "tarnAppCore/bindings/TarnValueHelpers.h"
#include "tarnAppCore/dictionaryItems/ConditionManager.h"
#include "tarnAppCore/overridesEditor/OverridesListModel.h"
#include "tarnAppCore/propertyItems/CategoryPropertyItem.h"
#include "tarnAppCore/qmlModels/BindingTreeDataObject.h"
#include "tarnAppCore/qmlModels/ComboTree.h"
#include "tarnAppCore/qmlModels/ComboTreeViewModel.h"
#include "tarnAppCore/propertyItems/ChoicesPropertyItem.h"
#include "tarnAppCore/propertyItems/EnumListModel.h"
#include "tarnAppCore/propertyItems/OverridePriorityWarning.h"
#include "tarnAppCore/propertyItems/PropertyItemListModel.h"
#include "tarnAppCore/strategies/AreaRankCompanions.h"
#include "tarnAppCore/strategies/PrintedValueProbe.h"
#include "tarnAppCore/strategies/SlicerConfigurator.h"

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

    // "Add override" on the Default tab with a layer range (and an area type), as the window does;
    // the new row. (The strategy's own rows hold an area type alone.)
    CategoryPropertyItem& addOverride(float bottom, float top, const char* area = nullptr)
    {
        mModel->initializeConditionManager(QVariant(0), QStringLiteral("Default"));
        auto* manager = mModel->conditionManager().value<app::ConditionManager*>();
        EXPECT_NE(manager, nullptr);
        for (app::PropertyItem* item : manager->propertyItems()) {
            if (item->name() == QStringLiteral("layerRangeCheck"))
                item->setValue(true);
            if (item->name() == QStringLiteral("layerRange"))
                item->setValue(QVector2D(bottom, top));
            if (area != nullptr && item->name() == QStringLiteral("areaTypeCheck"))
                item->setValue(true);
        }
        if (area != nullptr) {
            for (app::PropertyItem* item : manager->propertyItems()) {
                auto* choices = qobject_cast<app::ChoicesPropertyItem*>(item);
                if (choices == nullptr || item->name() != QStringLiteral("areaType"))
                    continue;
                const app::EnumInternalData* entry = choices->enumListModel()->itemByViewName(area);
                EXPECT_NE(entry, nullptr) << area;
                if (entry != nullptr)
                    item->setProperty("currentIndex", entry->index);
            }
        }
        EXPECT_TRUE(mModel->addOverrideToSelectedStrategy(QStringLiteral("Default")));
        return *mModel->container().back();
    }

    // Types the value into the row's item of the path, ticked in its binding manager first.
    void set(CategoryPropertyItem& row, const char* path, const QVariant& value)
    {
        ASSERT_TRUE(mModel->addBinding(QVariant::fromValue(static_cast<QObject*>(row.comboTree())),
                                       QString::fromLatin1(path)));
        for (app::PropertyItem* item : row.propertyItemListModel()->items())
            if (item->name() == QString::fromLatin1(path))
                item->setValue(value);
        if (QVariant shown = row.enabledCategory(); shown.value<app::PropertyItem*>() != nullptr
            && shown.value<app::PropertyItem*>()->name() == QString::fromLatin1(path))
            shown.value<app::PropertyItem*>()->setValue(value);
    }

    const SlicerParamsOverride& ownerOf(const CategoryPropertyItem& row)
    {
        return *list().find_id(static_cast<unsigned>(row.overrideUID()));
    }

    // The companions a job makes for the override, each as (its area types, its paths).
    std::vector<std::pair<std::set<std::string>, std::set<std::string>>> companionsOf(const SlicerParamsOverride& owner,
                                                                                      std::vector<std::string>* moved = nullptr)
    {
        std::vector<std::pair<std::set<std::string>, std::set<std::string>>> found;
        for (const SlicerParamsOverride& each : AreaRankCompanions::companionsFor(list(), owner, std::nullopt, moved)) {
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

    // What the strategy prints for the path in the area (none: the base) on a layer at the height.
    heterogenous_value printed(const std::string& path, const std::string& area, float height)
    {
        slicer::CompositeEventCondition condition(
            {new slicer::ObjectEventCondition(slicer::ObjectEventCondition::strategyEventCondition("Default")),
             new slicer::LayerEventRangeCondition<float>(slicer::HeightRange<float>(height - 0.1f, height + 0.1f),
                                                         slicer::HeightRange<float>::Partial)});
        if (!area.empty())
            condition.add(slicer::AreaEventCondition(area));
        const SlicerParamsOverride where(condition, {});
        const auto value = app::PrintedValueProbe::printedValue(mSettings.printers.getActSetting(), mStrategy, where, path);
        EXPECT_TRUE(value.has_value()) << path;
        return value.value_or(heterogenous_value());
    }

    std::string listJson() { return createPropertiesJson(list()).dump(); }

    // Whether the lower row's value of the path prints over the upper row's, by the note's reading.
    bool printsOver(const CategoryPropertyItem& lower, const CategoryPropertyItem& upper, const std::string& path)
    {
        return AreaRankCompanions::printsOver(list(), ownerOf(lower), ownerOf(upper), path, std::nullopt);
    }

    // The warning beside the row's item of the path, or null.
    static const app::OverridePriorityWarning* warningOf(CategoryPropertyItem& row, const char* path)
    {
        app::PropertyItemListModel& items = *row.propertyItemListModel();
        const int at = items.indexOf(QString::fromLatin1(path));
        if (at < 0)
            return nullptr;
        return items.data(items.index(at), app::PropertyItemListModel::OverridePriorityWarningRole)
            .value<app::OverridePriorityWarning*>();
    }

    std::unique_ptr<OverridesListModel> mModel;
};

// A value set for some layers reaches the area it means, and only that one: a rule's value its
// rule's area, a fill value the sparse infill; any other value is the base, which the areas that
// set their own keep. Only the fill values leave the base (the loops scale the base density).
TEST_F(AreaRankCompanionsTest, AValueReachesTheAreaItMeansOnly)
{
    struct Case {
        const char* path;
        std::set<std::string> areas; // empty: no companion
        bool moves = false;
    };
    const Case cases[] = {
        {"contourCreationRules.Loop.loopCount", {"Loop"}},
        {"contourCreationRules.Shell.topThickness", {"Shell"}},
        {"contourCreationRules.Ironing.enabled", {"Ironing"}},
        {"areaGenerationParams.fill.density", {"Infill"}, true},
        {"areaGenerationParams.fill.fill", {"Infill"}, true},
        // Scaled from the base everywhere; the contraction areas keep the speed of their own.
        {"segmentParams.speed", {}},
        {"layerParams.minimumTime", {}},
    };
    const std::size_t stored = list().size();
    for (const Case& each : cases) {
        SCOPED_TRACE(each.path);
        CategoryPropertyItem& row = addOverride(2.0f, 4.0f + static_cast<float>(&each - cases));
        ASSERT_TRUE(mModel->addBinding(QVariant::fromValue(static_cast<QObject*>(row.comboTree())),
                                       QString::fromLatin1(each.path)));
        std::vector<std::string> moved;
        const auto companions = companionsOf(ownerOf(row), &moved);
        if (each.areas.empty()) {
            EXPECT_TRUE(companions.empty());
        } else {
            ASSERT_EQ(companions.size(), 1u);
            EXPECT_EQ(companions.front().first, each.areas);
            EXPECT_EQ(companions.front().second, std::set<std::string>{each.path});
        }
        EXPECT_EQ(moved, each.moves ? std::vector<std::string>{each.path} : std::vector<std::string>{});
    }
    EXPECT_EQ(list().size(), stored + std::size(cases)) << "the editor stores no companion";
}

// A value ticked in a row's binding manager starts at what the strategy prints where the row's
// override acts: in its area, or in the area the value means when it names none (the infill's
// density, not the base's 100 %); the loops', the skins' and the bridges' values in theirs.
TEST_F(AreaRankCompanionsTest, ATickedValueStartsAtWhatTheStrategyPrintsWhereTheOverrideActs)
{
    struct Case {
        const char* area; // null: a layer range alone
        const char* path;
        double printed;
    };
    const Case cases[] = {
        {nullptr, "areaGenerationParams.fill.density", 0.15},
        {"Infill", "areaGenerationParams.fill.density", 0.15},
        {"Shell", "areaGenerationParams.fill.density", 1.0},
        {"Bridge", "areaGenerationParams.fill.density", 0.8},
        {nullptr, "contourCreationRules.Loop.loopCount", 1.0},
        {nullptr, "contourCreationRules.Shell.topThickness", 1.0},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(std::string(each.area != nullptr ? each.area : "no area") + ", " + each.path);
        CategoryPropertyItem& row = addOverride(2.0f, 4.0f + static_cast<float>(&each - cases), each.area);
        ASSERT_TRUE(mModel->addBinding(QVariant::fromValue(static_cast<QObject*>(row.comboTree())),
                                       QString::fromLatin1(each.path)));
        const int at = row.propertyItemListModel()->indexOf(QString::fromLatin1(each.path));
        ASSERT_GE(at, 0);
        EXPECT_NEAR(row.propertyItemListModel()->items()[static_cast<std::size_t>(at)]->value().toDouble(),
                    each.printed, 1e-6);
    }
}

// Below a value the strategy sets per area, the binding manager of a row without an area offers
// each such area (the infill, which the value itself means, aside): ticked, the value starts at
// what that area prints and is set in the override of the row's condition and that area, a row of
// its own, which slices print there; unticked, it goes again.
TEST_F(AreaRankCompanionsTest, AValueTheStrategySetsPerAreaIsOfferedUnderEachArea)
{
    const char* const density = "areaGenerationParams.fill.density";
    CategoryPropertyItem& row = addOverride(5.0f, 10.0f);
    const QVariant tree = QVariant::fromValue(static_cast<QObject*>(row.comboTree()));
    std::set<std::string> offered;
    row.comboTree()->comboTreeViewModel().rootTreeNode()->for_each([&](app::TreeDataObjectBase& node, int) {
        const auto* binding = qobject_cast<app::BindingTreeDataObject*>(&node);
        if (binding != nullptr && binding->path().rfind(std::string(density) + "@", 0) == 0)
            offered.insert(binding->path().substr(std::string(density).size() + 1));
    });
    for (const char* area : {"Shell", "Perimeter", "Bridge"})
        EXPECT_EQ(offered.count(area), 1u) << area;
    EXPECT_EQ(offered.count("Infill"), 0u) << "the row's own fill density is the infill's";

    const int rows = mModel->rowCount();
    const std::string shell = std::string(density) + "@Shell";
    ASSERT_TRUE(mModel->addBinding(tree, QString::fromStdString(shell)));
    ASSERT_EQ(mModel->rowCount(), rows + 1) << "the area's override shows as a row of its own";
    CategoryPropertyItem& areaRow = *mModel->container().back();
    EXPECT_TRUE(areaRow.name().contains(QStringLiteral("Shell"))) << areaRow.name().toStdString();
    const int at = areaRow.propertyItemListModel()->indexOf(QString::fromLatin1(density));
    ASSERT_GE(at, 0);
    app::PropertyItem* item = areaRow.propertyItemListModel()->items()[static_cast<std::size_t>(at)];
    EXPECT_NEAR(item->value().toDouble(), 1.0, 1e-6) << "the skins' density";
    item->setValue(QVariant(0.4));
    EXPECT_NEAR(printed(density, "Shell", 7.0f).as<float>(), 0.4, 1e-4);
    EXPECT_NEAR(printed(density, "Infill", 7.0f).as<float>(), 0.15, 1e-4);
    EXPECT_NEAR(printed(density, "Shell", 12.0f).as<float>(), 1.0, 1e-4) << "other layers keep it";

    // Another area reuses nothing of it; the same area again is the same override.
    ASSERT_TRUE(mModel->removeBinding(tree, QString::fromStdString(shell)));
    EXPECT_EQ(areaRow.propertyItemListModel()->indexOf(QString::fromLatin1(density)), -1);
    EXPECT_NEAR(printed(density, "Shell", 7.0f).as<float>(), 1.0, 1e-4);
    ASSERT_TRUE(mModel->addBinding(tree, QString::fromStdString(shell)));
    EXPECT_EQ(mModel->rowCount(), rows + 1);

    // A refused tick leaves no override behind.
    const std::size_t stored = list().size();
    EXPECT_FALSE(mModel->addBinding(tree, QStringLiteral("no.such.value@Bridge")));
    EXPECT_EQ(list().size(), stored);
    EXPECT_EQ(mModel->rowCount(), rows + 1);
}

// Which of two of the person's overrides prints where both set a value does not depend on the
// order they were made in but on the order of the list (the panel's rows): the lower one prints.
// Each pair is made in both orders, and the value read where both hold.
TEST_F(AreaRankCompanionsTest, TheLowerOfTwoOverridesPrintsWhereBothSetAValue)
{
    struct Side {
        const char* area; // null: none (both have a layer range of 5 to 10 mm)
        double value;
    };
    struct Case {
        const char* name;
        const char* path;
        Side first;
        Side second;
        const char* readIn;
    };
    const Case cases[] = {
        {"the infill's density", "areaGenerationParams.fill.density", {"Infill", 0.3}, {nullptr, 0.6}, "Infill"},
        {"a speed in the infill", "segmentParams.speed", {"Infill", 21.0}, {nullptr, 37.0}, "Infill"},
        {"two layer ranges", "segmentParams.speed", {nullptr, 21.0}, {nullptr, 37.0}, ""},
    };
    const std::string factory = listJson();
    for (const Case& each : cases) {
        for (const bool swapped : {false, true}) {
            SCOPED_TRACE(std::string(each.name) + (swapped ? ", made the other way round" : ""));
            const Side& upper = swapped ? each.second : each.first;
            const Side& lower = swapped ? each.first : each.second;
            CategoryPropertyItem& top = addOverride(5.0f, 10.0f, upper.area);
            set(top, each.path, QVariant(upper.value));
            CategoryPropertyItem& bottom = addOverride(upper.area == nullptr && lower.area == nullptr ? 4.0f : 5.0f,
                                                       10.0f, lower.area);
            set(bottom, each.path, QVariant(lower.value));
            EXPECT_NEAR(printed(each.path, each.readIn, 7.0f).as<float>(), lower.value, 1e-4);
            EXPECT_TRUE(printsOver(bottom, top, each.path));
            // The window says so beside the upper row's value, naming the lower row.
            const app::OverridePriorityWarning* said = warningOf(top, each.path);
            ASSERT_NE(said, nullptr);
            EXPECT_EQ(said->printingRow(), bottom.name());
            EXPECT_TRUE(said->toolTip().contains(QStringLiteral("the lower one prints"))) << said->toolTip().toStdString();
            EXPECT_EQ(warningOf(bottom, each.path), nullptr);
            // As the person leaves it for the next case: the factory strategy alone.
            for (const unsigned uid : {static_cast<unsigned>(top.overrideUID()), static_cast<unsigned>(bottom.overrideUID())}) {
                mModel->initializeConditionManager(QVariant(uid), QStringLiteral("Default"));
                ASSERT_TRUE(mModel->removeOverride());
            }
            ASSERT_EQ(listJson(), factory);
        }
    }
}

// An override of the person's from a stored strategy or a pack: the infill's density on the layers
// from the bottom to 10 mm, for those layers alone or also for the first object (whose rows have the
// same name, as no condition name tells objects apart).
SlicerParamsOverride storedDensityOverride(float bottom, bool forTheObject, float density)
{
    slicer::CompositeEventCondition condition;
    condition.add(slicer::ObjectEventCondition::strategyEventCondition("Default"));
    if (forTheObject)
        condition.add(slicer::ObjectEventCondition::objectIndexCondition(1));
    condition.add(slicer::LayerEventRangeCondition<float>(slicer::HeightRange<float>(bottom, 10.0f),
                                                          slicer::HeightRange<float>::Partial));
    const TarnConstValue<float> value(density);
    return SlicerParamsOverride(condition,
                                {app::tarnValueHelpers::createTargeted("areaGenerationParams.fill.density", value)});
}

// Below a value for some layers, an override of an object sets it too; the value for some layers
// reaches the infill above the object's rank and prints there: the note stands beside the object's
// row and names the row above, and the upper row has none.
TEST_F(AreaRankCompanionsTest, TheNoteStandsBesideTheValueThatDoesNotPrint)
{
    const char* const density = "areaGenerationParams.fill.density";
    list().push_back(storedDensityOverride(4.0f, false, 0.5f));
    list().push_back(storedDensityOverride(5.0f, true, 0.3f));
    const unsigned layersUid = std::prev(list().end(), 2)->uid();
    const unsigned objectUid = list().back().uid();
    mModel = std::make_unique<OverridesListModel>(nullptr, app::Overrides::Panel, editorContext());
    mModel->init(list(), nullptr, nullptr);
    CategoryPropertyItem* layers = nullptr;
    CategoryPropertyItem* object = nullptr;
    for (CategoryPropertyItem* row : mModel->container()) {
        if (row->overrideUID() == static_cast<int>(layersUid))
            layers = row;
        if (row->overrideUID() == static_cast<int>(objectUid))
            object = row;
    }
    ASSERT_NE(layers, nullptr);
    ASSERT_NE(object, nullptr);
    EXPECT_NEAR(printed(density, "Infill", 7.0f).as<float>(), 0.5, 1e-4) << "the value for some layers prints";
    EXPECT_EQ(warningOf(*layers, density), nullptr);
    const app::OverridePriorityWarning* said = warningOf(*object, density);
    ASSERT_NE(said, nullptr);
    EXPECT_EQ(said->printingRow(), layers->name());
    EXPECT_TRUE(said->toolTip().contains(QStringLiteral("higher in the list"))) << said->toolTip().toStdString();
}

// Where two of the person's overrides cannot print in the same place, neither prints over the
// other: other layers, or another area than the one a value means.
TEST_F(AreaRankCompanionsTest, OverridesThatDoNotMeetDoNotPrintOverEachOther)
{
    CategoryPropertyItem& layers = addOverride(5.0f, 10.0f);
    set(layers, "areaGenerationParams.fill.density", QVariant(0.6));
    CategoryPropertyItem& shell = addOverride(5.0f, 10.0f, "Shell");
    set(shell, "areaGenerationParams.fill.density", QVariant(0.5));
    CategoryPropertyItem& below = addOverride(11.0f, 12.0f);
    set(below, "areaGenerationParams.fill.density", QVariant(0.7));
    EXPECT_FALSE(printsOver(shell, layers, "areaGenerationParams.fill.density"));
    EXPECT_FALSE(printsOver(below, layers, "areaGenerationParams.fill.density"));
    // The Shell row acts on every layer, the lower range's fill value in the infill only.
    EXPECT_FALSE(printsOver(below, shell, "areaGenerationParams.fill.density"));
    EXPECT_NEAR(printed("areaGenerationParams.fill.density", "Shell", 7.0f).as<float>(), 0.5, 1e-4);
    EXPECT_NEAR(printed("areaGenerationParams.fill.density", "Infill", 7.0f).as<float>(), 0.6, 1e-4);
}

// Companions that an earlier version stored beside their owner are left out of the panel's rows,
// dropped when the strategy is saved or read and made anew by every job: the override slices as
// one made now.
TEST_F(AreaRankCompanionsTest, StoredCompanionsAreDroppedAndMadeForEachJob)
{
    CategoryPropertyItem& row = addOverride(5.0f, 10.0f);
    set(row, "contourCreationRules.Loop.loopCount", QVariant(4));
    const SlicerParamsOverride owner = ownerOf(row);
    const std::size_t madeNowCount = list().size();
    // The stored form: the owner's members, the area, the rank; the base value handed on.
    slicer::CompositeEventCondition condition;
    slicer::CompositeEventCondition::for_each<slicer::EventCondition>(owner.condition(), [&](const slicer::EventCondition* member) {
        if (dynamic_cast<const slicer::CompositeEventCondition*>(member) == nullptr)
            condition.add(*member);
    });
    condition.add(slicer::AreaEventCondition("Loop"));
    condition.add(slicer::ScopedCondition(slicer::ConditionScope::Area));
    DynamicArray<TarnBinding> handOn;
    handOn.push_back(app::tarnValueHelpers::createTargeted(
        "contourCreationRules.Loop.loopCount",
        app::tarnValueHelpers::ParametersValue(nullptr, "contourCreationRules.Loop.loopCount", "BaseParameters")));
    list().push_back(SlicerParamsOverride(condition, handOn));
    ASSERT_TRUE(AreaRankCompanions::isStoredCompanion(list().back()));
    const int rows = mModel->rowCount();
    mModel->rebuild();
    EXPECT_EQ(mModel->rowCount(), rows) << "no row of its own";

    const heterogenous_value withStored = printed("contourCreationRules.Loop.loopCount", "Loop", 7.0f);
    EXPECT_EQ(withStored.as<int>(), 4);

    app::SlicerSettingParams saved = mStrategy;
    app::SlicerConfigurator::eraseFactoryStrategy(saved.paramsHandler, std::nullopt);
    EXPECT_EQ(std::count_if(saved.paramsHandler.overrides().begin(), saved.paramsHandler.overrides().end(),
                            AreaRankCompanions::isStoredCompanion),
              0);
    app::SlicerConfigurator::regenerateFactoryStrategy(saved.paramsHandler, std::nullopt);
    EXPECT_EQ(saved.paramsHandler.overrides().size(), madeNowCount) << "read back, the strategy is the one made now";
    mStrategy = saved;
    EXPECT_EQ(printed("contourCreationRules.Loop.loopCount", "Loop", 7.0f).as<int>(), 4);
}

} // namespace
} // namespace tarn::test
