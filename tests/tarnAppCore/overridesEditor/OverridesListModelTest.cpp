// The overrides editor's model over the factory strategy: rows, names, edits and warnings.
#include <gtest/gtest.h>

#include <memory>

#include <QAbstractItemModelTester>

#include "reflection/Reflection.h"
#include "slicer/machine/FdmPrinter.h"
#include "slicer/overrides/SlicerEventConditions.h"
#include "tarnAppCore/defaults/SlicerDefaultSetup.h"
#include "tarnAppCore/dictionary/SlicerParameterDictionary.h"
#include "tarnAppCore/overridesEditor/OverridesListModel.h"
#include "tarnAppCore/propertyItems/CategoryPropertyItem.h"
#include "tarnAppCore/propertyItems/OverridePriorityWarning.h"
#include "tarnAppCore/propertyItems/PropertyItemListModel.h"
#include "tarnAppCore/qmlModels/BindingDataCache.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settings/SlicerSettingParams.h"

namespace tarn::test {
namespace {

using app::CategoryPropertyItem;
using app::OverridesListModel;
using app::PropertyItemListModel;

class OverridesListModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app::SlicerDefaultSetup setup;
        setup.apply(mStrategy.paramsHandler);
        mDictionary.init(mStrategy.paramsHandler.baseParameters());
        mCache = std::make_unique<app::BindingDataCache>(mDictionary, mSettings, mStrategy);
        mCache->init();
        app::SetEntry<app::AppSettings::Printer> entry;
        entry.name = "P";
        entry.setting = slicer::FdmPrinter<float>(1);
        mSettings.printers.container()["P"] = entry;
        mSettings.printers.setActSetting("P");
    }

    std::unique_ptr<OverridesListModel> makeModel(int flags)
    {
        app::OverridesEditorContext context;
        context.dictionary = &mDictionary;
        context.bindingDataCache = mCache.get();
        context.settings = &mSettings;
        context.liveStrategy = &mStrategy;
        context.showMessage = [this](const QString& title, const QString& text) {
            mMessages.push_back((title + ": " + text).toStdString());
        };
        return std::make_unique<OverridesListModel>(nullptr, flags, context);
    }

    std::string strategyJson() const { return createPropertiesJson(mStrategy).dump(); }

    slicer::FdmPrinter<float>& printer() { return mSettings.printers.getActSetting(); }

    // The first row entry, over all rows, whose item edits a constant float binding.
    std::pair<CategoryPropertyItem*, int> firstConstantEntry(OverridesListModel& model)
    {
        for (CategoryPropertyItem* row : model.container()) {
            PropertyItemListModel& list = *row->propertyItemListModel();
            for (int i = 0; i < list.rowCount(); ++i)
                if (list.data(list.index(i), PropertyItemListModel::BindingRole).toInt()
                    == static_cast<int>(app::BindingTypes::ConstValue))
                    return {row, i};
        }
        return {nullptr, -1};
    }

    app::SlicerParameterDictionary mDictionary;
    app::AppSettings mSettings;
    app::SlicerSettingParams mStrategy;
    std::unique_ptr<app::BindingDataCache> mCache;
    std::vector<std::string> mMessages;
};

TEST_F(OverridesListModelTest, ShowingTheFactoryStrategyChangesNothing)
{
    const std::string before = strategyJson();
    auto model = makeModel(app::Overrides::Panel);
    QAbstractItemModelTester tester(model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    model->init(mStrategy.paramsHandler.overrides(), nullptr, nullptr);
    ASSERT_GT(model->rowCount(), 0);
    std::vector<std::unique_ptr<QAbstractItemModelTester>> rowTesters;
    int shownItems = 0;
    for (int r = 0; r < model->rowCount(); ++r) {
        auto* row = model->data(model->index(r), OverridesListModel::PropertyItemRole).value<CategoryPropertyItem*>();
        ASSERT_NE(row, nullptr);
        EXPECT_FALSE(row->name().isEmpty());
        row->setOpen(true);
        PropertyItemListModel& list = *row->propertyItemListModel();
        rowTesters.push_back(std::make_unique<QAbstractItemModelTester>(
            &list, QAbstractItemModelTester::FailureReportingMode::Fatal));
        for (int i = 0; i < list.rowCount(); ++i) {
            app::PropertyItem* item = list.items()[static_cast<std::size_t>(i)];
            // Every shown entry carries the dictionary's name (the drawing-order editor is a panel
            // of its own, titled by its row).
            if (item->type() != app::PropertyItemType::DrawingOrder)
                EXPECT_FALSE(item->viewName().isEmpty()) << item->name().toStdString();
            (void)item->displayValue();
            ++shownItems;
        }
        row->setOpen(false);
    }
    EXPECT_GT(shownItems, 0);
    EXPECT_FALSE(model->data(model->index(model->rowCount()), OverridesListModel::PropertyItemRole).isValid());
    EXPECT_FALSE(model->setData(model->index(0), QVariant(), OverridesListModel::PropertyItemRole));
    EXPECT_EQ(strategyJson(), before);
    rowTesters.clear();
    model->clear();
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_EQ(strategyJson(), before);
}

TEST_F(OverridesListModelTest, ATypedValueChangesExactlyThatBinding)
{
    auto model = makeModel(app::Overrides::Panel);
    model->init(mStrategy.paramsHandler.overrides(), nullptr, nullptr);
    const auto [row, at] = firstConstantEntry(*model);
    ASSERT_NE(row, nullptr);
    app::PropertyItem* item = row->propertyItemListModel()->items()[static_cast<std::size_t>(at)];
    int raised = 0;
    model->bindingsChanged.connect([&] { ++raised; });

    const nlohmann::json before = createPropertiesJson(mStrategy);
    const double next = item->value().toDouble() + 0.125;
    item->setValue(QVariant(next));
    EXPECT_EQ(raised, 1);
    const nlohmann::json after = createPropertiesJson(mStrategy);
    const nlohmann::json patch = nlohmann::json::diff(before, after);
    ASSERT_EQ(patch.size(), 1u) << patch.dump();
    EXPECT_NE(patch[0]["path"].get<std::string>().find("/source/"), std::string::npos) << patch.dump();
    EXPECT_FLOAT_EQ(patch[0]["value"].get<float>(), static_cast<float>(next));
}

TEST_F(OverridesListModelTest, PriorityWarningsFollowTheFilament)
{
    auto model = makeModel(app::Overrides::Panel);
    model->init(mStrategy.paramsHandler.overrides(), nullptr, nullptr);
    const auto found = firstConstantEntry(*model);
    CategoryPropertyItem* row = found.first;
    const int at = found.second;
    ASSERT_NE(row, nullptr);
    PropertyItemListModel& list = *row->propertyItemListModel();
    app::PropertyItem* item = list.items()[static_cast<std::size_t>(at)];
    const auto warningAt = [&] {
        return list.data(list.index(at), PropertyItemListModel::OverridePriorityWarningRole)
            .value<app::OverridePriorityWarning*>();
    };
    EXPECT_EQ(warningAt(), nullptr);

    // The active filament overrides the parameter with a constant of its own.
    slicer::SlicerParamsOverride filamentOverride;
    filamentOverride.setCondition(slicer::TrueCondition());
    filamentOverride.bindings().items.push_back(
        TarnBinding::createValued<slicer::SlicerParameters<float>>(1.0f, item->name().toStdString()));
    printer().heads[0].filament.setInstanceId("PLA white");
    printer().heads[0].filament.overrides().push_back(filamentOverride);
    model->onSettings_printerFilamentChanged(printer(), "PLA white", 0);
    app::OverridePriorityWarning* warning = warningAt();
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(warning->icon().toStdString(), "overridePriorityWarning/filament_3d.svg");
    EXPECT_EQ(warning->toolTip().toStdString(), "Warning! The selected filament will overwrite this binding's value!");
    EXPECT_EQ(warning->settingType(), app::AppSettingType::Filament);
    EXPECT_EQ(warning->instanceId(), "PLA white");
    EXPECT_FALSE(item->enabled());

    // The bed too: several components.
    printer().bed.overrides().push_back(filamentOverride);
    model->onSettings_printerBedChanged(printer(), "Bed");
    ASSERT_NE(warningAt(), nullptr);
    EXPECT_EQ(warningAt()->icon().toStdString(), "overridePriorityWarning/multiple_3d.svg");
    EXPECT_TRUE(item->enabled());

    // Another filament without overrides: the warning goes.
    printer().bed.overrides().clear();
    printer().heads[0].filament.overrides().clear();
    model->onSettings_printerFilamentChanged(printer(), "PETG", 0);
    EXPECT_EQ(warningAt(), nullptr);
    EXPECT_TRUE(item->enabled());

    // No warnings on settings pages.
    printer().heads[0].filament.overrides().push_back(filamentOverride);
    auto page = makeModel(app::Overrides::NoPriorityWarnings | app::Overrides::Panel | app::Overrides::OpenCategories);
    const QString none;
    page->init(mStrategy.paramsHandler.overrides(), &none, &none);
    page->evaluateOverridePriorities();
    for (CategoryPropertyItem* each : page->container()) {
        EXPECT_TRUE(each->isOpen());
        EXPECT_EQ(each->strategy(), QString());
        PropertyItemListModel& rows = *each->propertyItemListModel();
        for (int i = 0; i < rows.rowCount(); ++i)
            EXPECT_EQ(rows.data(rows.index(i), PropertyItemListModel::OverridePriorityWarningRole)
                          .value<app::OverridePriorityWarning*>(),
                      nullptr);
    }
}

TEST_F(OverridesListModelTest, OverridesAreAddedChangedAndRemoved)
{
    auto model = makeModel(app::Overrides::Panel);
    QAbstractItemModelTester tester(model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    slicer::SlicerOverrides overrides;
    model->init(overrides, nullptr, nullptr);
    EXPECT_EQ(model->rowCount(), 0);

    // A new override with no strategy is always evaluated.
    model->initializeConditionManager(QVariant(0), QString());
    EXPECT_TRUE(model->conditionManager().value<QObject*>() != nullptr);
    ASSERT_TRUE(model->addOverrideToSelectedStrategy(QString()));
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->container().front()->viewName().toStdString(), "Always evaluated");
    // The same condition again is refused with the message naming the row.
    model->initializeConditionManager(QVariant(0), QString());
    EXPECT_FALSE(model->addOverrideToSelectedStrategy(QString()));
    ASSERT_EQ(mMessages.size(), 1u);
    EXPECT_NE(mMessages.front().find("Please use \"Always evaluated\" to add new bindings there."), std::string::npos);

    // Its own condition never collides.
    const unsigned uid = overrides.front().uid();
    model->initializeConditionManager(QVariant(uid), QString());
    EXPECT_TRUE(model->updateOverride());
    EXPECT_TRUE(model->removeOverride());
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_TRUE(overrides.empty());
    EXPECT_FALSE(model->removeOverride());
}

TEST_F(OverridesListModelTest, StrategiesAddedRenamedAndRemoved)
{
    auto model = makeModel(app::Overrides::Panel);
    QAbstractItemModelTester tester(model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    model->init(mStrategy.paramsHandler.overrides(), nullptr, nullptr);
    const int rows = model->rowCount();
    int announced = 0;
    QObject::connect(model.get(), &OverridesListModel::strategiesChanged, [&] { ++announced; });
    app::SequenceId::Entry entry;
    entry.name = "Nothing bound";
    model->onStrategyAdded(entry, nullptr);
    EXPECT_EQ(model->rowCount(), rows);
    EXPECT_EQ(announced, 1);
    EXPECT_TRUE(model->strategies().contains("Nothing bound"));
    model->onStrategyAdded(entry, nullptr);
    EXPECT_EQ(announced, 1);
    app::SequenceId::Entry renamed = entry;
    renamed.name = "Renamed";
    model->onStrategyRenamed("Nothing bound", renamed);
    EXPECT_TRUE(model->strategies().contains("Renamed"));
    model->onStrategyRemoved(renamed);
    EXPECT_FALSE(model->strategies().contains("Renamed"));
    model->onStrategyRemoved(renamed);
    EXPECT_EQ(model->rowCount(), rows);
}

} // namespace
} // namespace tarn::test
