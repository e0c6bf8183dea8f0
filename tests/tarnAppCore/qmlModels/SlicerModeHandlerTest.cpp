/*
 * Checks the panels of easy and smart strategies against the stored settings behind them. Items
 * are built from the parameter maps, write back into them when their value is set, and are looked
 * up by strategy and item name. Changes to the strategy registry reach both sides, so panels and
 * map entries appear, move and vanish together. The last test covers the current strategy and the
 * number reported for its mode.
 */
#include <gtest/gtest.h>

#include <QVector2D>

#include "slicer/parameters/AdhesionType.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/SequenceIdHandler.h"
#include "tarnAppCore/propertyItems/PropertyItem.h"
#include "tarnAppCore/qmlModels/SlicerModeHandler.h"
#include "tarnAppCore/qmlModels/SlicerModeItemsContainer.h"
#include "tarnAppCore/settings/SlicerSettingParams.h"

namespace tarn::test {
namespace {

using app::PropertyItem;
using app::SlicerModeHandler;
using EntryType = app::SequenceId::EntryType;
using StrategyType = app::SequenceId::StrategyType;

// Reduces a panel to the names of its items, in list order. The list carries plain QObject
// pointers, so each is cast back to its item type before its name is read.
std::vector<QString> itemNames(const QVariantList& items)
{
    std::vector<QString> names;
    for (const QVariant& item : items)
        names.push_back(qobject_cast<PropertyItem*>(item.value<QObject*>())->name());
    return names;
}

// Two easy strategies and one smart one are stored before the handler reads the settings. E2 and
// S1 get values that differ from the defaults, while E1 is created by the bare map access and
// keeps its defaults.
class ModePanels : public ::testing::Test {
protected:
    ModePanels()
    {
        setting.easyParamsMap["E2"].wallThickness = 2.0f;
        setting.easyParamsMap["E1"];
        setting.smartParamsMap["S1"].quality = 0.9f;
        handler.discoverStrategies(setting);
    }
    PropertyItem* item(const char* strategy, const char* name, bool easy = true) const
    {
        // Looks the item up anew on each call, which matters because a rename replaces the panel
        // and its items.
        return SlicerModeHandler::getProperty(easy ? handler.easyItems(strategy) : handler.smartItems(strategy), name);
    }

    app::ApplicationServices services;
    app::SequenceIdHandler& registry = services.sequenceIdHandler();
    app::SlicerSettingParams setting;
    // Refers to the setting and the registry above, so it has to stay the last member.
    SlicerModeHandler handler{nullptr, setting, registry};
};

TEST_F(ModePanels, PanelsListTheirItemsInDisplayOrder)
{
    // The item with the empty name just before Reset is part of the expected list, so positions
    // count it too.
    EXPECT_EQ(itemNames(handler.easyItemsList(QStringLiteral("E1"))),
              (std::vector<QString>{"LayerThicknessRange", "WallThickness", "InfillDensity", "Speed", "Adhesion",
                                    "Ironing", "Vase", "Support", "", "Reset"}));
    EXPECT_EQ(itemNames(handler.smartItemsList(QStringLiteral("S1"))),
              (std::vector<QString>{"SpeedQuality", "EconomyStrength", "Support", "", "Reset"}));
    // A name known only to the other mode gives an empty list, just as an unknown name does.
    EXPECT_TRUE(handler.easyItemsList(QStringLiteral("S1")).isEmpty());
    EXPECT_TRUE(handler.smartItemsList(QStringLiteral("Nobody")).isEmpty());
    // The factory strategies get their panels with default values; the panels in name order.
    EXPECT_NE(handler.easyItems("Easy"), nullptr);
    EXPECT_NE(handler.smartItems("Smart"), nullptr);
    EXPECT_EQ(item("E2", "WallThickness")->value().toFloat(), 2.0f);
    EXPECT_FLOAT_EQ(item("S1", "SpeedQuality", false)->value().toFloat(), 0.9f);
    EXPECT_EQ(item("E1", "Adhesion")->value().toInt(), static_cast<int>(slicer::AdhesionType::Skirt));
}

TEST_F(ModePanels, ControlsWriteTheStoredValuesAndResetRestoresThem)
{
    int announced = 0;
    struct Counter {
        int* count;
        void onChanged() { ++*count; }
    } counter{&announced};
    // The counter lives on the stack, so it is disconnected again before the test ends.
    handler.modeValuesChanged.connect<&Counter::onChanged>(&counter);
    item("E1", "WallThickness")->setValue(QVariant(3.5f));
    item("E1", "InfillDensity")->setValue(QVariant(QVector2D(50.0f, 70.0f)));
    item("E1", "Support")->setValue(QVariant(true));
    item("S1", "EconomyStrength", false)->setValue(QVariant(0.75f));
    EXPECT_EQ(setting.easyParamsMap["E1"].wallThickness, 3.5f);
    EXPECT_EQ(setting.easyParamsMap["E1"].infillDensity.max, 70.0f);
    EXPECT_TRUE(setting.easyParamsMap["E1"].support);
    EXPECT_EQ(setting.smartParamsMap["S1"].strength, 0.75f);
    // Four items were set, across an easy and a smart panel, and each write announced itself once.
    EXPECT_EQ(announced, 4);

    // Reset acts when it is set to true, like a switch, and puts back the defaults: the walls go
    // from 3.5 to 1, the infill to 15 and 30.
    item("E1", "Reset")->setValue(QVariant(true));
    const app::EasySettingParams& reset = setting.easyParamsMap["E1"];
    EXPECT_EQ(reset.wallThickness, 1.0f);
    EXPECT_EQ(reset.infillDensity.min, 15.0f);
    EXPECT_EQ(reset.infillDensity.max, 30.0f);
    EXPECT_FALSE(reset.support);
    EXPECT_EQ(setting.easyParamsMap["E2"].wallThickness, 2.0f) << "another panel keeps its values";
    handler.modeValuesChanged.disconnect<&Counter::onChanged>(&counter);
}

TEST_F(ModePanels, VaseModeRelabelsTheWallsAndDisablesInfillAndIroning)
{
    item("E1", "Vase")->setValue(QVariant(true));
    EXPECT_EQ(item("E1", "WallThickness")->viewName(), QStringLiteral("Bottom thickness"));
    EXPECT_FALSE(item("E1", "InfillDensity")->enabled());
    EXPECT_FALSE(item("E1", "Ironing")->enabled());
    item("E1", "Vase")->setValue(QVariant(false));
    EXPECT_EQ(item("E1", "WallThickness")->viewName(), QStringLiteral("Wall thickness"));
    EXPECT_TRUE(item("E1", "InfillDensity")->enabled());
    EXPECT_TRUE(item("E1", "Ironing")->enabled());
}

TEST_F(ModePanels, PanelsFollowTheRegistry)
{
    // The setting is a fixture member that is destroyed before the services, so the test takes it
    // back out with a null pointer at its end.
    services.setWorkingStrategy(&setting);
    int easyChanges = 0;
    QObject::connect(&handler, &SlicerModeHandler::easyItemsChanged, [&] { ++easyChanges; });

    registry.addStrategy("E2", EntryType::Custom, StrategyType::Easy);
    EXPECT_EQ(setting.easyParamsMap["E2"].wallThickness, 2.0f) << "an existing panel keeps its values";
    registry.duplicateStrategy("E2", "E2 copy", false);
    EXPECT_EQ(setting.easyParamsMap.at("E2 copy").wallThickness, 2.0f);
    EXPECT_EQ(item("E2 copy", "WallThickness")->value().toFloat(), 2.0f);
    registry.addStrategy("New", EntryType::Custom, StrategyType::Easy);
    EXPECT_EQ(setting.easyParamsMap.at("New").wallThickness, 1.0f);
    // Three edits but two signals: E2 already had its panel, so only the copy and the new strategy
    // change the list.
    EXPECT_EQ(easyChanges, 2);

    registry.addStrategy("S1", EntryType::Custom, StrategyType::Smart);
    ASSERT_TRUE(registry.renameStrategy("S1", "S2"));
    EXPECT_TRUE(handler.smartItemsList(QStringLiteral("S1")).isEmpty());
    EXPECT_FLOAT_EQ(item("S2", "SpeedQuality", false)->value().toFloat(), 0.9f);
    EXPECT_EQ(setting.smartParamsMap.count("S1"), 0u);
    item("S2", "SpeedQuality", false)->setValue(QVariant(0.2f));
    EXPECT_FLOAT_EQ(setting.smartParamsMap.at("S2").quality, 0.2f) << "the rebuilt panel is bound to the moved values";

    // Erasing removes the stored values along with the panel.
    registry.eraseStrategy("New");
    EXPECT_EQ(handler.easyItems("New"), nullptr);
    EXPECT_EQ(setting.easyParamsMap.count("New"), 0u);
    services.setWorkingStrategy(nullptr);
}

TEST_F(ModePanels, TheCurrentStrategyAndItsMode)
{
    EXPECT_EQ(handler.currentStrategy(), QStringLiteral("Easy"));
    EXPECT_EQ(handler.currentStrategyType(), 1);
    int changes = 0;
    QObject::connect(&handler, &SlicerModeHandler::currentStrategyChanged, [&] { ++changes; });
    registry.setCurrentStrategy("Smart");
    EXPECT_EQ(handler.currentStrategyType(), 2);
    registry.addStrategy("Mine", EntryType::Custom, StrategyType::Expert);
    registry.setCurrentStrategy("Mine");
    EXPECT_EQ(handler.currentStrategyType(), 0);
    // A name the registry does not have still becomes current and is announced, with -1 as its
    // type. That makes three changes: Smart, Mine and Gone.
    registry.setCurrentStrategy("Gone");
    EXPECT_EQ(handler.currentStrategyType(), -1);
    EXPECT_EQ(changes, 3);
}

} // namespace
} // namespace tarn::test
