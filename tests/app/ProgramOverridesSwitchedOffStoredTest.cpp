// A binding switched off with the eye of the Prepare panel's overrides editor is saved with the
// project: opened again, the row shows it with its eye crossed, no slice applies it, and the eye
// switches it on again, which the next slice's G-code shows. The bindings of factory overrides,
// which are never stored, have no eye.
#include <gtest/gtest.h>

#include <string>

#include <QQuickItem>
#include <QTemporaryDir>
#include <QVector2D>

#include "app/LayerRangeOverride.h"
#include "app/ProgramOverridesWindowTest.h"
#include "app/WindowTestSupport.h"
#include "slicer/overrides/SlicerOverrides.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "tarnAppCore/overridesEditor/OverridesListModel.h"
#include "tarnAppCore/propertyItems/CategoryPropertyItem.h"
#include "tarnAppCore/propertyItems/PropertyItemListModel.h"
#include "tarnAppCore/qmlModels/AppEnums.h"
#include "tarnAppCore/settings/SlicerSettingParams.h"
#include "tarnAppCore/tasks/AsyncTaskManager.h"

namespace tarn::app::switchedoffstored {
namespace {

using test::windowtest::visibleItem;
using test::windowtest::waitUntil;

const QString Strategy = QStringLiteral("Default");
const QString SpeedPath = QStringLiteral("segmentParams.speed");
const QString Row = QStringLiteral("overridesCategory_Layer from 2.0 mm to 5.0 mm");
const QString Eye = QStringLiteral("bindingControl_segmentParams.speed_eye");
const QString Control = QStringLiteral("bindingControl_segmentParams.speed");
// 17 mm/s, a speed no other move of the box's G-code has.
constexpr double TypedSpeed = 17.0;
const std::string TypedFeed = " F1020";

// How many lines of the G-code move at the typed speed.
int movesAtTypedSpeed(const std::string& gcode)
{
    int count = 0;
    for (std::size_t at = gcode.find(TypedFeed); at != std::string::npos; at = gcode.find(TypedFeed, at + 1))
        ++count;
    return count;
}

class ProgramOverridesSwitchedOffStored : public test::ProgramOverridesWindowTest {
protected:
    QQuickItem* shownInRow(const QString& name) { return visibleItem(shown(Row), name); }
    // The row open and its eye shown; whether it shows.
    bool showEye()
    {
        if (!waitUntil([&] { return shown(Row + QStringLiteral("_title")) != nullptr; }, 10000))
            return false;
        if (shownInRow(Eye) == nullptr)
            test::windowtest::clickVisible(scene(), shown(Row + QStringLiteral("_title")), Row);
        return waitUntil([&] { return shownInRow(Eye) != nullptr; }, 10000);
    }
    int eyeState()
    {
        QQuickItem* control = shownInRow(Control);
        return control != nullptr ? control->property("eyeState").toInt() : -1;
    }
    bool clickEye() { return test::windowtest::clickVisible(scene(), shownInRow(Eye), Eye); }
    // The row's binding scrolled into view and pictured.
    void screenshot(const std::string& name)
    {
        if (QQuickItem* eye = shownInRow(Eye))
            test::scrollIntoView(*eye);
        test::windowtest::saveScreenshot(scene(), "overrides", name);
    }
    // The override on the layers from 2 to 5 mm with the print speed bound to the typed speed, made
    // through the editor's model as the override manager and the binding manager make it.
    bool addSpeedOverride(OverridesListModel& model)
    {
        return test::addLayerRangeOverride(model, Strategy, QVector2D(2.0f, 5.0f), SpeedPath, TypedSpeed);
    }
    // The box in the folder shown with the strategy, and the speed override added; whether it is.
    bool showBoxWithSpeedOverride(const QTemporaryDir& folder)
    {
        return showBoxWithStrategy(folder.filePath(QStringLiteral("box.stl")), Strategy.toStdString())
               && addSpeedOverride(*app().overridesListModel());
    }
};

TEST_F(ProgramOverridesSwitchedOffStored, ASavedProjectKeepsTheSwitchedOffBindingOff)
{
    test::KeptStrategySettings kept(app());
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(showBoxWithSpeedOverride(folder));
    EXPECT_GT(movesAtTypedSpeed(slice()), 0) << "the override's binding is applied";

    // Switched off with the eye, saved and opened again.
    ASSERT_TRUE(showEye());
    ASSERT_TRUE(clickEye());
    ASSERT_TRUE(waitUntil([&] { return eyeState() == static_cast<int>(EnabledCheckboxType::EnabledCheckboxType_Unchecked); }));
    ASSERT_TRUE(saveAndOpenAgain(folder.filePath(QStringLiteral("switched-off.mlp")).toStdString(), false));
    ASSERT_TRUE(showPage(PageType::Prepare));
    ASSERT_TRUE(waitShown(QStringLiteral("overridesTab_") + Strategy));
    click(QStringLiteral("overridesTab_") + Strategy);
    ASSERT_TRUE(showEye()) << "the opened project has the row with its switched-off binding";
    screenshot("switched-off-after-open");
    EXPECT_EQ(eyeState(), static_cast<int>(EnabledCheckboxType::EnabledCheckboxType_Unchecked));
    EXPECT_EQ(movesAtTypedSpeed(slice()), 0) << "no slice applies the switched-off binding";

    // On again with the eye: the slice moves at the typed speed once more.
    ASSERT_TRUE(showEye());
    ASSERT_TRUE(clickEye());
    ASSERT_TRUE(waitUntil([&] { return eyeState() == static_cast<int>(EnabledCheckboxType::EnabledCheckboxType_Checked); }));
    screenshot("switched-on-after-open");
    EXPECT_GT(movesAtTypedSpeed(slice()), 0) << "the binding is back with its value";
}

TEST_F(ProgramOverridesSwitchedOffStored, AFactoryOverrideShowsNoEyeBesideTheUsersOwn)
{
    test::KeptStrategySettings kept(app());
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(showBoxWithSpeedOverride(folder));

    // A factory override (of no strategy: rebuilt on every read, never stored) in the Expert tab.
    const OverridesListModel& model = *app().overridesListModel();
    QString factoryRow;
    QString factoryBinding;
    for (CategoryPropertyItem* row : model.container()) {
        if (row->strategy() != QStringLiteral("Expert"))
            continue;
        for (PropertyItem* item : row->propertyItemListModel()->items())
            if (qobject_cast<CategoryPropertyItem*>(item) == nullptr) {
                factoryRow = QStringLiteral("overridesCategory_") + row->viewName();
                factoryBinding = QStringLiteral("bindingControl_") + item->name();
                break;
            }
        if (!factoryBinding.isEmpty())
            break;
    }
    ASSERT_FALSE(factoryBinding.isEmpty()) << "the working strategy has a factory override with a binding";
    ASSERT_TRUE(click(QStringLiteral("overridesTab_Expert")));
    ASSERT_TRUE(waitShown(factoryRow + QStringLiteral("_title")));
    const auto factoryControl = [&] { return visibleItem(shown(factoryRow), factoryBinding); };
    if (factoryControl() == nullptr)
        test::windowtest::clickVisible(scene(), shown(factoryRow + QStringLiteral("_title")), factoryRow);
    ASSERT_TRUE(waitUntil([&] { return factoryControl() != nullptr; }, 10000));
    test::scrollIntoView(*factoryControl());
    test::windowtest::saveScreenshot(scene(), "overrides", "factory-override-no-eye");
    EXPECT_EQ(factoryControl()->property("eyeState").toInt(), static_cast<int>(EnabledCheckboxType::EnabledCheckboxType_None));
    EXPECT_EQ(visibleItem(factoryControl(), factoryBinding + QStringLiteral("_eye")), nullptr);

    // The user's override of the Default strategy: its binding has the eye.
    ASSERT_TRUE(click(QStringLiteral("overridesTab_") + Strategy));
    ASSERT_TRUE(showEye());
    EXPECT_EQ(eyeState(), static_cast<int>(EnabledCheckboxType::EnabledCheckboxType_Checked));
    screenshot("own-override-eye");
}

} // namespace
} // namespace tarn::app::switchedoffstored
