// The override manager of the Prepare panel answers its Update and Delete at once: the manager
// closes, the panel shows the result, and the row that was edited keeps its items, which go on
// editing the override. A rule's switch in a row's title reads as the rule.
#include <gtest/gtest.h>

#include <string>

#include <QQuickItem>
#include <QRectF>
#include <QStringList>
#include <QTemporaryDir>

#include "app/ProgramOverridesWindowTest.h"
#include "slicer/overrides/SlicerOverrides.h"
#include "tarnAppCore/overridesEditor/OverridesListModel.h"
#include "tarnAppCore/propertyItems/CategoryPropertyItem.h"
#include "tarnAppCore/settings/SlicerSettingParams.h"

namespace tarn::app::overridemanager {
namespace {

using test::windowtest::waitUntil;

const QString SpeedPath = QStringLiteral("segmentParams.speed");
const QString LayerRangeRow = QStringLiteral("overridesCategory_Layer from 0.3 mm to 3.0 mm");

class ProgramOverrideManager : public test::ProgramOverridesWindowTest {
protected:
    slicer::SlicerOverrides& overrides() { return app().slicerSettingParams().paramsHandler.overrides(); }
    bool managerClosed()
    {
        return waitUntil([&] { return shown(QStringLiteral("overrideManagerTitle")) == nullptr; });
    }
    // A box on the Default strategy and a new override for 0.3-3 mm whose row shows (LayerRangeRow).
    bool showLayerRangeRow(const QTemporaryDir& folder)
    {
        if (!showBoxWithStrategy(folder.filePath(QStringLiteral("box.stl")), "Default")
            || !openNewLayerRangeOverride(QStringLiteral("0.3"), QStringLiteral("3")))
            return false;
        click(QStringLiteral("overrideManagerApply"));
        return managerClosed() && waitShown(LayerRangeRow + QStringLiteral("_title"));
    }
    void layerRange(const QString& bottom, const QString& top)
    {
        type(QStringLiteral("spinBox_layerRange.field"), bottom);
        type(QStringLiteral("spinBox_layerRange_1.field"), top);
    }
};

TEST_F(ProgramOverrideManager, UpdateAndDeleteCloseTheManagerWithTheirResultShown)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    OverridesListModel& model = *app().overridesListModel();
    const OverridesSnapshot atStart = model.snapshot();
    const std::size_t count = overrides().size();
    ASSERT_TRUE(showBoxWithStrategy(folder.filePath(QStringLiteral("box.stl")), "Default"));

    // An override on 2 to 5 mm with a print speed, its row open.
    ASSERT_TRUE(openNewLayerRangeOverride(QStringLiteral("2"), QStringLiteral("5")));
    click(QStringLiteral("overrideManagerApply"));
    ASSERT_TRUE(managerClosed());
    const QString first = QStringLiteral("overridesCategory_Layer from 2.0 mm to 5.0 mm");
    ASSERT_TRUE(waitShown(first + QStringLiteral("_title")));
    const unsigned uid = overrides().back().uid();
    ASSERT_TRUE(model.addBinding(QVariant::fromValue(static_cast<QObject*>(model.container().back()->comboTree())),
                                 SpeedPath));
    const QString field = QStringLiteral("spinBox_") + SpeedPath + QStringLiteral(".field");
    if (shownIn(first, field) == nullptr)
        click(first + QStringLiteral("_title"));
    ASSERT_TRUE(waitShownIn(first, field));

    // Update: the manager closes, the row takes the new condition's name and stays open, and its
    // field still edits the override.
    click(first + QStringLiteral("_conditions"));
    ASSERT_TRUE(waitShown(QStringLiteral("overrideManagerTitle")));
    layerRange(QStringLiteral("1"), QStringLiteral("3"));
    click(QStringLiteral("overrideManagerApply"));
    ASSERT_TRUE(managerClosed());
    const QString second = QStringLiteral("overridesCategory_Layer from 1.0 mm to 3.0 mm");
    ASSERT_TRUE(waitShownIn(second, field)) << "the row is open with its field";
    EXPECT_EQ(shown(first + QStringLiteral("_title")), nullptr);
    test::windowtest::saveScreenshot(scene(), "overrides", "updated-override");
    test::windowtest::typeIntoVisible(scene(), shownIn(second, field), field, QStringLiteral("23"));
    const auto own = overrides().find_id(uid);
    ASSERT_NE(own, overrides().end());
    EXPECT_FLOAT_EQ(own->bindings()[SpeedPath.toStdString()].sourceValue<float>(), 23.0f);

    // Delete: the manager closes and the row and the override are gone.
    click(second + QStringLiteral("_conditions"));
    ASSERT_TRUE(waitShown(QStringLiteral("overrideManagerDelete")));
    click(QStringLiteral("overrideManagerDelete"));
    ASSERT_TRUE(managerClosed());
    ASSERT_TRUE(waitUntil([&] { return shown(second + QStringLiteral("_title")) == nullptr; }));
    EXPECT_EQ(overrides().find_id(uid), overrides().end());
    EXPECT_EQ(overrides().size(), count);
    test::windowtest::saveScreenshot(scene(), "overrides", "deleted-override");

    model.restore(atStart);
}

// The switch of a contour rule that an override sets reads as the rule: after the title of a
// layer-range row, with the rule's name; before the name of the rule's own row, where the title
// says it. Its click switches the override's binding.
TEST_F(ProgramOverrideManager, ARuleSwitchReadsAsItsRule)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    OverridesListModel& model = *app().overridesListModel();
    const OverridesSnapshot atStart = model.snapshot();
    ASSERT_TRUE(showLayerRangeRow(folder));
    const QString row = LayerRangeRow;
    const unsigned uid = overrides().back().uid();
    const std::string bridge = "contourCreationRules.Bridge.enabled";
    ASSERT_TRUE(tickInBindingManager(row, QStringLiteral("Bridge"), QString::fromStdString(bridge)));
    // A press beside the modal manager closes it.
    test::windowtest::clickAt(view(), QPoint(40, view().height() / 2));
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("bindingManagerFilter")) == nullptr; }));

    QQuickItem* title = shown(row + QStringLiteral("_title"));
    ASSERT_NE(title, nullptr);
    QQuickItem* ruleSwitch = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        ruleSwitch = test::windowtest::visibleItem(title, row + QStringLiteral("_enabled"));
        return ruleSwitch != nullptr;
    })) << "the row's title shows no switch";
    EXPECT_EQ(ruleSwitch->property("text").toString(), QStringLiteral("Bridge"));
    QQuickItem* name = test::windowtest::visibleItem(title, row + QStringLiteral("_name"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->property("text").toString(), QStringLiteral("Layer from 0.3 mm to 3.0 mm"));
    // After the title, within the title bar.
    const QRectF at = ruleSwitch->mapRectToItem(title, QRectF(0, 0, ruleSwitch->width(), ruleSwitch->height()));
    EXPECT_GE(at.left(), name->mapRectToItem(title, QRectF(0, 0, name->width(), name->height())).right());
    EXPECT_TRUE(QRectF(0, 0, title->width(), title->height()).contains(at));
    test::windowtest::saveScreenshot(scene(), "overrides", "rule-switch-in-a-layer-row");

    // A click switches the binding.
    const auto own = overrides().find_id(uid);
    ASSERT_NE(own, overrides().end());
    const bool before = own->bindings()[bridge].sourceValue<bool>();
    ASSERT_TRUE(test::windowtest::clickVisible(scene(), ruleSwitch, row + QStringLiteral("_enabled")));
    EXPECT_TRUE(waitUntil([&] { return own->bindings()[bridge].sourceValue<bool>() != before; }, 5000));
    EXPECT_EQ(ruleSwitch->property("checked").toBool(), !before);

    // The rule's own row says the rule in its title: its switch adds no name.
    const QString ruleRow = QStringLiteral("overridesCategory_Bridge");
    ASSERT_TRUE(waitShown(ruleRow + QStringLiteral("_title")));
    QQuickItem* ownSwitch = test::windowtest::visibleItem(shown(ruleRow + QStringLiteral("_title")),
                                                           ruleRow + QStringLiteral("_enabled"));
    ASSERT_NE(ownSwitch, nullptr);
    EXPECT_EQ(ownSwitch->property("text").toString(), QString());

    model.restore(atStart);
}

// An override that sets two rules shows both switches, each after the title with its rule's name,
// when they are ticked and when the panel builds the row anew; each switches its own binding.
TEST_F(ProgramOverrideManager, EveryRuleSwitchOfAnOverrideReadsAsItsRule)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    OverridesListModel& model = *app().overridesListModel();
    const OverridesSnapshot atStart = model.snapshot();
    ASSERT_TRUE(showLayerRangeRow(folder));
    const QString row = LayerRangeRow;
    const unsigned uid = overrides().back().uid();
    const struct {
        QString filter;
        std::string path;
    } rules[] = {{QStringLiteral("Bridge"), "contourCreationRules.Bridge.enabled"},
                 {QStringLiteral("Ironing"), "contourCreationRules.Ironing.enabled"}};
    for (const auto& rule : rules) {
        ASSERT_TRUE(tickInBindingManager(row, rule.filter, QString::fromStdString(rule.path))) << rule.path;
        test::windowtest::clickAt(view(), QPoint(40, view().height() / 2));
        ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("bindingManagerFilter")) == nullptr; }));
    }
    // The switches in the title, in the order they were ticked: each with its rule's name.
    const auto switchTexts = [&] {
        QStringList texts;
        QQuickItem* title = shown(row + QStringLiteral("_title"));
        for (const QString& name : {row + QStringLiteral("_enabled"), row + QStringLiteral("_enabled_1")})
            if (QQuickItem* each = title != nullptr ? test::windowtest::visibleItem(title, name) : nullptr)
                texts.push_back(each->property("text").toString());
        return texts;
    };
    const QStringList expected{QStringLiteral("Bridge"), QStringLiteral("Ironing")};
    EXPECT_TRUE(waitUntil([&] { return switchTexts() == expected; }))
        << "the title shows " << switchTexts().join(QStringLiteral(", ")).toStdString();
    test::windowtest::saveScreenshot(scene(), "overrides", "two-rule-switches");

    // The second switch switches the second rule only.
    const auto own = overrides().find_id(uid);
    ASSERT_NE(own, overrides().end());
    const bool bridge = own->bindings()[rules[0].path].sourceValue<bool>();
    const bool ironing = own->bindings()[rules[1].path].sourceValue<bool>();
    const QString second = row + QStringLiteral("_enabled_1");
    ASSERT_TRUE(test::windowtest::clickVisible(scene(), shownIn(row + QStringLiteral("_title"), second), second));
    EXPECT_TRUE(waitUntil([&] { return own->bindings()[rules[1].path].sourceValue<bool>() != ironing; }, 5000));
    EXPECT_EQ(own->bindings()[rules[0].path].sourceValue<bool>(), bridge);

    // Built anew, as a page switch or a reopened project builds it: both switches, as they are.
    model.rebuild();
    ASSERT_TRUE(waitShown(row + QStringLiteral("_title")));
    EXPECT_TRUE(waitUntil([&] { return switchTexts() == expected; }))
        << "built anew, the title shows " << switchTexts().join(QStringLiteral(", ")).toStdString();
    QQuickItem* rebuilt = shownIn(row + QStringLiteral("_title"), second);
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(rebuilt->property("checked").toBool(), !ironing);

    model.restore(atStart);
}

} // namespace
} // namespace tarn::app::overridemanager
