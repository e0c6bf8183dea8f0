/*
 * Tests the per-page and global view options, the menu model that shows and changes them, and the
 * colours they give to project objects. The fixture points SettingsUser at its own general
 * settings, so values stored by one ViewSettings can be read by the next one built over the same
 * services. Changes enter through the slots of ViewSettings, a menu row or the colouring combo,
 * and the tests read the result back from the settings, the services or signal spies. Without a
 * project activation the current page is page 0; setActivePage followed by onProjectActivated
 * moves to another one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <QAbstractItemModelTester>
#include <QPointer>
#include <QSignalSpy>

#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/project/ProjectObjectReference.h"
#include "tarnAppCore/project/SequenceIdHandler.h"
#include "tarnAppCore/propertyItems/EnumChoicesPropertyItem.h"
#include "tarnAppCore/qmlModels/LogLines.h"
#include "tarnAppCore/qmlModels/ViewSettings.h"
#include "tarnAppCore/qmlModels/ViewSettingsModel.h"
#include "tarnAppCore/settings/GeneralSettings.h"
#include "tarnAppCore/settings/SettingsUser.h"

namespace tarn::app {
namespace {

// Name and type are set before the parent, so the object is already complete when it is attached
// to the project tree.
ProjectObject* makeObject(const std::string& name, ProjectObject* parent, ProjectObjectType kind = ProjectObjectType::Object)
{
    auto* object = new ProjectObject();
    object->setName(name);
    object->setObjectType(kind);
    object->setParent(parent);
    return object;
}

// The view settings over fresh project services and a general settings store of their own.
class ViewSettingsTest : public testing::Test {
protected:
    // Members are initialised before this body runs, so the fixture's ViewSettings is constructed
    // before the store is set. Stored values reach a ViewSettings through updateFromSettings,
    // which the restart tests call explicitly.
    ViewSettingsTest() { SettingsUser::setStore(&general); }
    // This body runs before the members are destroyed, so SettingsUser stops pointing at the
    // general settings while they still exist.
    ~ViewSettingsTest() override { SettingsUser::setStore(nullptr); }

    // The entries' enabled states in row order, "-" for separators.
    std::string enabledStates() const
    {
        // One character per row: "11-000-0-1" means rows 0 and 1 enabled, a separator at row 2,
        // rows 3 to 5 disabled, a separator, row 7 disabled, a separator and row 9 enabled.
        std::string states;
        for (const ViewSettingsItem* item : settings->menuModel().items())
            states += item->type() == ViewSettingsItemType::Separator_VS ? '-' : item->enabled() ? '1' : '0';
        return states;
    }

    // The declaration order matters. Members are destroyed in reverse, so the view settings go
    // first, and their destruction still changes the services: viewOptions() becomes null.
    // Declared before the services, they would outlive what they work on.
    GeneralSettings general;
    ApplicationServices services;
    std::unique_ptr<ViewSettings> settings = std::make_unique<ViewSettings>(nullptr, services);
};

TEST_F(ViewSettingsTest, AFreshInstallationShowsTheDefaults)
{
    // Pages 0, 1 and 2 are design, prepare and G-code; the stored keys and page types used further
    // down show the same mapping. Only page 1 starts with strategy colours.
    EXPECT_EQ(settings->pageViewSettings(0).objectColorDisplayMode, ObjectColorDisplayMode::DesignColors);
    EXPECT_EQ(settings->pageViewSettings(1).objectColorDisplayMode, ObjectColorDisplayMode::StrategyColors);
    EXPECT_EQ(settings->pageViewSettings(2).objectColorDisplayMode, ObjectColorDisplayMode::DesignColors);
    for (int page = 0; page < 3; ++page)
        EXPECT_FALSE(settings->pageViewSettings(page).showWireFrame) << page;
    const GlobalViewSettings& global = settings->globalViewSettings();
    EXPECT_TRUE(global.showBedModel);
    EXPECT_FALSE(global.showPrinterModel);
    EXPECT_TRUE(global.showExtruderModel);
    EXPECT_TRUE(global.showGrid);
    EXPECT_EQ(global.uiScale, 1.0f);
    EXPECT_EQ(services.viewOptions(), settings.get()) << "the services ask these settings";
    // Destroying the settings must unregister them, otherwise the services would keep asking a
    // dead object. With no view options left, design colours may be applied.
    settings.reset();
    EXPECT_EQ(services.viewOptions(), nullptr);
    EXPECT_TRUE(services.canApplyDesignColors());
}

// The menu's ten entries per page: which are enabled, and that disabled ones still show the stored
// states; every opening makes new entries.
TEST_F(ViewSettingsTest, TheMenuEntriesFollowThePage)
{
    ViewSettingsModel& menu = settings->menuModel();
    // In Fatal mode the tester aborts on an inconsistent model, so each initModel below is also
    // checked for correct row and reset signals.
    QAbstractItemModelTester tester(&menu, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The printer model is off by default. Turning it on before the first menu is built proves
    // that entries take their checked state from the settings and not from a fixed default.
    settings->onShowPrinterModelChanged(true);
    const struct {
        int page;
        const char* enabled;
    } cases[] = {
        {0, "11-000-0-1"},
        {1, "11-110-0-1"},
        {2, "10-111-1-1"},
    };
    for (const auto& c : cases) {
        menu.initModel(c.page);
        ASSERT_EQ(menu.rowCount(), 10);
        EXPECT_EQ(enabledStates(), c.enabled) << c.page;
        EXPECT_TRUE(menu.findItemByType(ViewSettingsActionType::ShowPrinterModel)->checked()) << c.page;
        EXPECT_TRUE(menu.findItemByType(ViewSettingsActionType::ShowGrid)->checked()) << c.page;
        EXPECT_FALSE(menu.findItemByType(ViewSettingsActionType::ShowWireFrame)->checked()) << c.page;
        // Row 9 is the slider, the last entry on each page. It has no checked state to toggle,
        // which is why triggering it below has no effect.
        EXPECT_EQ(menu.data(menu.index(9, 0), ViewSettingsModel::TypeRole).toInt(), int(ViewSettingsItemType::Slider));
        // An entry finds its own index from its position in the model, so the first and last rows
        // reveal an offset by one.
        EXPECT_EQ(menu.items()[0]->index().row(), 0);
        EXPECT_EQ(menu.items()[9]->index().row(), 9);
    }
    EXPECT_EQ(menu.items()[0]->text(), "Grid");
    EXPECT_EQ(menu.items()[7]->tooltip(), "Toggle high-quality g-code shaders");

    // QPointer turns null as soon as its QObject is destroyed. No event loop runs here, so the
    // check needs an immediate delete; a deferred one would still be pending.
    QPointer<ViewSettingsItem> old = menu.items()[0];
    menu.initModel(0);
    EXPECT_TRUE(old.isNull()) << "an opening deletes the entries of the last one";
}

TEST_F(ViewSettingsTest, TriggeringAnEntry)
{
    ViewSettingsModel& menu = settings->menuModel();
    menu.initModel(1);
    QSignalSpy resets(&menu, &QAbstractItemModel::modelReset);
    // Rows that must do nothing: one before the start, the separator at row 2, the slider at row 9
    // and one past the end. Grid and wire frame serve as witnesses that no option moved.
    for (int row : {-1, 2, 9, 10}) {
        menu.triggerItem(row);
        EXPECT_TRUE(settings->globalViewSettings().showGrid) << row;
        EXPECT_FALSE(settings->currentPageViewSettings().showWireFrame) << row;
    }
    // The spy holds on to the entry for row 0, so the count also proves that the existing entry is
    // updated in place and not replaced.
    QSignalSpy toggles(menu.items()[0], &ViewSettingsItem::isCheckedChanged);
    menu.triggerItem(0);
    EXPECT_FALSE(settings->globalViewSettings().showGrid);
    ASSERT_EQ(toggles.count(), 1);
    EXPECT_FALSE(toggles.at(0).at(0).toBool());
    menu.triggerItem(7);
    EXPECT_FALSE(general.useHQGCodeShaders()) << "the shader option lives in the general settings";
    menu.onActionUseHQGcodeShader();
    EXPECT_TRUE(general.useHQGCodeShaders());
    // Toggling must not reset the model, because that would rebuild the entries while the menu is
    // open.
    EXPECT_EQ(resets.count(), 0);

    QSignalSpy closes(&menu, &ViewSettingsModel::closeRequestedChanged);
    menu.emitCloseMenu();
    // Closing is a pulse: the property goes to true and straight back to false, giving two
    // signals. Ending at false lets the next request be seen as a change again.
    ASSERT_EQ(closes.count(), 2);
    EXPECT_TRUE(closes.at(0).at(0).toBool());
    EXPECT_FALSE(menu.closeRequested());
}

TEST_F(ViewSettingsTest, ChoosingAColouringMode)
{
    QSignalSpy changes(settings.get(), &ViewSettings::objectColorDisplayModeChanged);
    // Page 0 already uses design colours, so this is a repeat and is dropped without a signal.
    settings->onObjectColorDisplayModeChanged(ObjectColorDisplayMode::DesignColors);
    EXPECT_EQ(changes.count(), 0) << "the page's own mode again";
    settings->onObjectColorDisplayModeChanged(ObjectColorDisplayMode::HeadColors);
    EXPECT_EQ(changes.count(), 2) << "once from the re-application, once after it";
    EXPECT_TRUE(services.canApplyHeadColors());
    EXPECT_FALSE(services.canApplyDesignColors());
    // Combo rows match the order of the modes: 0 is design, 1 is strategy and 2 is head colours.
    EXPECT_EQ(settings->menuModel().coloringCombo().currentIndex(), 2) << "the combo follows";

    // The combo's choice reaches the page's mode.
    settings->menuModel().coloringCombo().setCurrentIndex(1);
    EXPECT_EQ(settings->currentPageViewSettings().objectColorDisplayMode, ObjectColorDisplayMode::StrategyColors);
    EXPECT_TRUE(services.canApplyStrategyColors());
}

// Each page keeps its own mode: switching pages changes what the registry may paint.
TEST_F(ViewSettingsTest, EachPageKeepsItsMode)
{
    // The active page is only picked up by the settings when a project is activated, so the two
    // calls belong together and in this order.
    services.setActivePage(PageType::Prepare);
    settings->onProjectActivated(services.project());
    EXPECT_TRUE(services.canApplyStrategyColors());
    // Wire frame is switched on while page 1 is current, so it has to stay behind when the design
    // page becomes active.
    settings->onShowWireFrameModeChanged(true);
    services.setActivePage(PageType::Design);
    settings->onProjectActivated(services.project());
    EXPECT_TRUE(services.canApplyDesignColors());
    EXPECT_FALSE(settings->currentPageViewSettings().showWireFrame);
    EXPECT_TRUE(settings->pageViewSettings(1).showWireFrame);
}

TEST_F(ViewSettingsTest, TheSwatchColourOfEachMode)
{
    SequenceIdHandler& registry = services.sequenceIdHandler();
    ProjectBase& page = services.prepareProject();
    ProjectObject* coloured = makeObject("Coloured", &page);
    coloured->setColorSetting("Orange");
    ProjectObject* plain = makeObject("Plain", &page);
    plain->setColorSetting("");
    ProjectObject* unknownColour = makeObject("UnknownColour", &page);
    unknownColour->setColorSetting("No such colour");
    ProjectObject* smart = makeObject("Smart", &page);
    smart->setStrategy("Smart");
    ProjectObject* unknownStrategy = makeObject("UnknownStrategy", &page);
    unknownStrategy->setStrategy("No such strategy");
    ProjectObjectColors own;
    own.currentColor = glm::vec4(0.2f, 0.4f, 0.6f, 1.0f);
    unknownStrategy->setColors(own);
    ProjectObject* group = makeObject("Group", &page, ProjectObjectType::Group);
    // The reference points at the orange object but is flagged as removed. Grey in all three modes
    // shows that the flag outranks the colour of the object it refers to.
    auto* removed = new ProjectObjectReference(*coloured);
    removed->setParent(&page);
    removed->setRemovedFlag(true);

    // Channels are truncated, not rounded, and alpha is fixed at 255. The object's own colour
    // (0.2, 0.4, 0.6) thus becomes 51, 102, 153.
    const auto rgba = [](const glm::vec3& c) {
        return QColor(int(c.r * 255.0f), int(c.g * 255.0f), int(c.b * 255.0f), 255);
    };
    const QColor transparent(0, 0, 0, 0);
    const QColor grey(127, 127, 127, 255);
    // In design mode an empty or unknown colour name gives transparent. In strategy mode an object
    // without a set strategy counts as "Easy", and an unknown strategy falls back to the object's
    // own current colour. Groups have no swatch in strategy or head mode.
    const struct {
        ObjectColorDisplayMode mode;
        const ProjectObject* object;
        QColor expected;
    } cases[] = {
        {ObjectColorDisplayMode::DesignColors, coloured, rgba(registry.objectColorByName("Orange")->color)},
        {ObjectColorDisplayMode::DesignColors, plain, transparent},
        {ObjectColorDisplayMode::DesignColors, unknownColour, transparent},
        {ObjectColorDisplayMode::DesignColors, &page, transparent},
        {ObjectColorDisplayMode::DesignColors, removed, grey},
        {ObjectColorDisplayMode::StrategyColors, plain, rgba(registry.strategyByName("Easy")->color)},
        {ObjectColorDisplayMode::StrategyColors, smart, rgba(registry.strategyByName("Smart")->color)},
        {ObjectColorDisplayMode::StrategyColors, unknownStrategy, QColor(51, 102, 153, 255)},
        {ObjectColorDisplayMode::StrategyColors, group, transparent},
        {ObjectColorDisplayMode::StrategyColors, removed, grey},
        {ObjectColorDisplayMode::HeadColors, group, transparent},
        {ObjectColorDisplayMode::HeadColors, removed, grey},
    };
    for (const auto& c : cases) {
        // The swatch depends on the current page's mode, so the mode is set before each query.
        // Repeating the same mode for consecutive cases changes nothing.
        settings->onObjectColorDisplayModeChanged(c.mode);
        EXPECT_EQ(settings->objectDisplayColor(c.object), c.expected)
            << c.object->name() << " in mode " << int(c.mode);
    }
    // The expected head colour is computed from the registry, since it depends on the object's
    // head. Unlike the other modes, alpha comes from the colour itself.
    settings->onObjectColorDisplayModeChanged(ObjectColorDisplayMode::HeadColors);
    const glm::vec4 head = registry.objectHeadColorByHead(plain->head());
    EXPECT_EQ(settings->objectDisplayColor(plain),
              QColor(int(head.r * 255.0f), int(head.g * 255.0f), int(head.b * 255.0f), int(head.a * 255.0f)));
}

// What is stored comes back in a new run; a key of another type costs that key only, and a stored
// mode the program does not know keeps the page's own.
TEST_F(ViewSettingsTest, TheOptionsSurviveARestart)
{
    settings->onShowGridChanged(false);
    settings->onShowPrinterModelChanged(true);
    settings->onObjectColorDisplayModeChanged(ObjectColorDisplayMode::HeadColors);
    settings->onShowWireFrameModeChanged(true);
    settings->storeSettings();
    // The first instance is destroyed before the second is built, so the services have one set of
    // view options at a time.
    settings.reset();

    ViewSettings again(nullptr, services);
    again.updateFromSettings();
    EXPECT_FALSE(again.globalViewSettings().showGrid);
    EXPECT_TRUE(again.globalViewSettings().showPrinterModel);
    EXPECT_EQ(again.pageViewSettings(0).objectColorDisplayMode, ObjectColorDisplayMode::HeadColors);
    EXPECT_TRUE(again.pageViewSettings(0).showWireFrame);
    // Only page 0 was changed, so page 1 must come back with its own default and not with the mode
    // of page 0.
    EXPECT_EQ(again.pageViewSettings(1).objectColorDisplayMode, ObjectColorDisplayMode::StrategyColors);

    // Three kinds of unusable value: an integer where a flag is expected, a mode number outside
    // the known ones, and a text where a mode number is expected.
    SettingsUser::settingsStore<int>("ViewSettings.GlobalViewSettings.showBedModel", 0);
    SettingsUser::settingsStore<int>("ViewSettings.Prepare.objectColorDisplayMode", 7);
    SettingsUser::settingsStore<std::string>("ViewSettings.GCode.objectColorDisplayMode", "Head");
    test::LogLines log;
    // Moves the flag away from its default first. If reading merely kept the present value it
    // would stay false, so the true below proves that the default is restored.
    again.onShowBedModelChanged(false);
    again.updateFromSettings();
    EXPECT_TRUE(again.globalViewSettings().showBedModel) << "the default of a key of another type";
    EXPECT_FALSE(again.globalViewSettings().showGrid) << "the other keys still count";
    EXPECT_EQ(again.pageViewSettings(1).objectColorDisplayMode, ObjectColorDisplayMode::StrategyColors);
    EXPECT_EQ(again.pageViewSettings(2).objectColorDisplayMode, ObjectColorDisplayMode::DesignColors);
    const std::vector<std::string> lines = log.lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("ViewSettings.GlobalViewSettings.showBedModel") != std::string::npos;
    }));
}

TEST_F(ViewSettingsTest, TheInterfaceScale)
{
    ViewSettingsModel& menu = settings->menuModel();
    QSignalSpy scales(&menu, &ViewSettingsModel::uiScaleChanged);
    // None of these may signal: 1.0 is already the current scale, and NaN and negative scales are
    // refused.
    menu.setUiScale(1.0f);
    menu.setUiScale(std::nanf(""));
    menu.setUiScale(-2.0f);
    EXPECT_EQ(scales.count(), 0);
    menu.setUiScale(1.5f);
    ASSERT_EQ(scales.count(), 1);
    EXPECT_EQ(menu.uiScale(), 1.5f);
    EXPECT_EQ(general.uiScale(), 1.5f) << "kept by the general settings";
    // The same value arriving through ViewSettings is no change either, so the menu does not
    // signal a second time.
    settings->setUiScale(1.5f);
    EXPECT_EQ(scales.count(), 1);

    // A new run takes the general settings' scale.
    settings.reset();
    ViewSettings again(nullptr, services);
    // The spy is attached before the settings are read. The new instance starts at 1.0 and moves
    // once to the stored 1.5, hence exactly one signal.
    QSignalSpy restored(&again.menuModel(), &ViewSettingsModel::uiScaleChanged);
    again.updateFromSettings();
    EXPECT_EQ(again.menuModel().uiScale(), 1.5f);
    EXPECT_EQ(restored.count(), 1);
}

} // namespace
} // namespace tarn::app
