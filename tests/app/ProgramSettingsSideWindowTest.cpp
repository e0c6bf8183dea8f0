// The settings side of the window by clicks: a parameter's dictionary editor on a right click,
// the slicer page's strategy statistics beside the dialog, the printer page's head count and its
// read-only identities, the template list scrolled to its selection, and pillars and strategy
// edits undone in the title bar.
#include <gtest/gtest.h>

#include <string>

#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app/AppTestSupport.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "app/ProgramWindowFixture.h"
#include "app/SceneWindowSupport.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "app/WindowTestSupport.h"
#include "slicer/machine/FdmPrinter.h"
#include "tarnAppCore/dictionary/SlicerParameterDictionary.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/project/SequenceIdHandler.h"
#include "tarnAppCore/project/UndoEngine.h"
#include "tarnAppCore/qmlModels/ComboTabModel.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settingsPages/NewSettingPageModelBase.h"
#include "tarnAppCore/settingsPages/PrinterConfigModel.h"
#include "tarnAppCore/settingsPages/SettingsDataObject.h"
#include "tarnAppCore/settingsPages/SettingsWizard.h"
#include "tarnAppCore/tasks/ModalPopupBase.h"

namespace tarn::app::settingsside {
namespace {

using test::windowtest::waitFrames;
using test::windowtest::visibleItem;
using test::windowtest::waitUntil;


class ProgramSettingsSide : public test::ProgramWindowTest {
protected:
    QQuickItem* shown(const QString& name) { return visibleItem(view().contentItem(), name); }
    bool waitShown(const QString& name) { return waitUntil([&] { return shown(name) != nullptr; }, 10000); }
    QPoint centre(QQuickItem& item) { return item.mapToScene(QPointF(item.width() / 2, item.height() / 2)).toPoint(); }
    // The visible item of that name inside the visible item named `within`.
    QQuickItem* shownIn(const QString& within, const QString& name)
    {
        return visibleItem(shown(within), name);
    }
    bool click(const QString& name, Qt::MouseButton button = Qt::LeftButton) { return click(shown(name), name, button); }
    bool click(QQuickItem* item, const QString& name, Qt::MouseButton button = Qt::LeftButton)
    {
        return test::windowtest::clickVisible(scene(), item, name, button);
    }
    void type(const QString& field, const QString& text)
    {
        test::windowtest::typeIntoVisible(scene(), shown(field), field, text);
    }
    void openSettings(int tab)
    {
        app().onOpenSettings();
        ASSERT_TRUE(waitShown(QStringLiteral("settingsDialogBox")));
        click(QStringLiteral("settingsTab%1").arg(tab));
    }
    void closeSettings()
    {
        click(QStringLiteral("settingsDialogClose"));
        waitUntil([&] { return shown(QStringLiteral("settingsDialogBox")) == nullptr; });
    }
    // The pointer enters the item from the window's corner: a move to where the pointer already
    // is would not be delivered, and the item would not learn that it is hovered.
    void hoverOver(QQuickItem& item)
    {
        QTest::mouseMove(&view(), QPoint(2, 2));
        QTest::mouseMove(&view(), centre(item));
    }
    int undoSteps() { return static_cast<int>(services().undoEngine().undoStack().size()); }
    void screenshot(const std::string& name) { test::windowtest::saveScreenshot(scene(), "settings-side", name); }
    // The box on the Prepare page, with an expert strategy (whose overrides editor shows).
    void boxOnThePreparePage()
    {
        ASSERT_TRUE(folder.isValid());
        const QString box = folder.filePath(QStringLiteral("box.stl"));
        test::writeBoxStl(box.toStdString(), 0, 0, 0, 10, 10, 5);
        ASSERT_TRUE(importFiles({box}));
        ProjectObjectSet objects;
        services().designProject().for_each_child([&objects](ProjectObject* object) { objects.insert(object); });
        services().sequenceIdHandler().setCurrentStrategyAndApply("Default", objects);
        ASSERT_TRUE(showPage(PageType::Prepare));
        // The panel shows the strategy of its tab strip: the person picks the box's one there.
        ASSERT_TRUE(waitShown(QStringLiteral("strategyComboTab.Default")));
        click(QStringLiteral("strategyComboTab.Default"));
    }

    QTemporaryDir folder;
};

// A right click on an override row's parameter opens its dictionary editor; a new view name shows
// on the row at once.
TEST_F(ProgramSettingsSide, ARightClickOnAParameterOpensItsDictionaryEditor)
{
    boxOnThePreparePage();
    ASSERT_TRUE(waitShown(QStringLiteral("overridesTab_Default")));
    click(QStringLiteral("overridesTab_Default"));
    const QString row = QStringLiteral("overridesCategory_Base Parameters");
    const QString label = QStringLiteral("paramRow_segmentParams.speed.label");
    if (shown(label) == nullptr)
        click(row + QStringLiteral("_title"));
    ASSERT_TRUE(waitShown(label));
    const QString name = shown(label)->property("text").toString();
    click(QStringLiteral("paramRow_segmentParams.speed.dictionaryArea"), Qt::RightButton);
    ASSERT_TRUE(waitShown(QStringLiteral("dictionaryEditorTitle")));
    EXPECT_EQ(shown(QStringLiteral("dictionaryEditorTitle"))->property("text").toString(), name);
    type(QStringLiteral("editBox_viewName"), QStringLiteral("Line speed"));
    screenshot("dictionary-editor");
    EXPECT_EQ(app().dictionary().find("segmentParams.speed")->viewName, "Line speed");
    EXPECT_TRUE(waitUntil([&] { return shown(label) && shown(label)->property("text") == QStringLiteral("Line speed"); }));
    // The dictionary is the program's: the name goes back.
    type(QStringLiteral("editBox_viewName"), name);
    EXPECT_EQ(app().dictionary().find("segmentParams.speed")->viewName, name.toStdString());
    // A press outside closes the editor.
    test::windowtest::clickAt(view(), QPoint(40, view().height() / 2));
    EXPECT_TRUE(waitUntil([&] { return shown(QStringLiteral("dictionaryEditorTitle")) == nullptr; }));
}

// The slicer page shows the statistics of its own strategy tab beside the dialog while the pointer
// is over the page and the summary button is on.
TEST_F(ProgramSettingsSide, TheSlicerPageShowsItsTabsStatisticsBesideTheDialog)
{
    boxOnThePreparePage();
    const std::string current = services().sequenceIdHandler().currentStrategy();
    openSettings(1);
    ASSERT_TRUE(waitShown(QStringLiteral("settingsStrategyStrip")));
    const QString strip = QStringLiteral("settingsStrategyStrip");
    click(shownIn(strip, QStringLiteral("strategyComboTab.Fine")), QStringLiteral("strategyComboTab.Fine"));
    QQuickItem* pages = shown(QStringLiteral("settingsPages"));
    ASSERT_NE(pages, nullptr);
    hoverOver(*pages);
    ASSERT_TRUE(waitShown(QStringLiteral("settingsSlicerStatsPanel")));
    QQuickItem* statistics = shown(QStringLiteral("settingsSlicerStatsPanel"));
    EXPECT_TRUE(statistics->property("statistics").toString().startsWith(QStringLiteral("<b>Base Parameters</b>")));
    EXPECT_EQ(services().sequenceIdHandler().currentStrategy(), current) << "the page's tabs only select";
    // The Prepare panel under the dialog is not hovered: its own summary stays hidden.
    EXPECT_EQ(shown(QStringLiteral("slicerParamsStatsPanel")), nullptr);
    screenshot("slicer-page-statistics");
    const QString ribbon = QStringLiteral("settingsStrategiesButtonRibbon");
    const QString toggle = QStringLiteral("strategySummaryToggle");
    click(shownIn(ribbon, toggle), toggle);
    hoverOver(*pages);
    EXPECT_TRUE(waitUntil([&] { return shown(QStringLiteral("settingsSlicerStatsPanel")) == nullptr; }));
    click(shownIn(ribbon, toggle), toggle);
    closeSettings();
}

// The printer page's head count is chosen with clicks and the configurator follows; a component's
// catalogue identifier and instance name are plain texts.
TEST_F(ProgramSettingsSide, TheHeadCountIsChosenAndIdentitiesAreReadOnly)
{
    const std::string printer = app().settings().actSetting(AppSettingType::Printer);
    const std::size_t heads = app().settings().printers.getActSetting().heads.size();
    openSettings(2);
    ASSERT_TRUE(waitShown(QStringLiteral("comboBox_HeadCount")));
    click(QStringLiteral("comboBox_HeadCount"));
    ASSERT_TRUE(waitShown(QStringLiteral("comboBox_HeadCount.entry1")));
    click(QStringLiteral("comboBox_HeadCount.entry1"));
    EXPECT_TRUE(waitUntil([&] { return app().settings().printers.getSettingByName(printer).heads.size() == 2; }));
    EXPECT_EQ(app().printerConfigModel()->headTabs()->tabs().size(), 2u) << "the configurator shows both heads";
    screenshot("printer-page-two-heads");
    // Back to the printer's own count.
    click(QStringLiteral("comboBox_HeadCount"));
    ASSERT_TRUE(waitShown(QStringLiteral("comboBox_HeadCount.entry%1").arg(heads - 1)));
    click(QStringLiteral("comboBox_HeadCount.entry%1").arg(heads - 1));
    EXPECT_TRUE(waitUntil([&] { return app().settings().printers.getSettingByName(printer).heads.size() == heads; }));

    // A filament's catalogue identifier and instance name: texts, no edit boxes.
    click(QStringLiteral("settingsTab3"));
    ASSERT_TRUE(waitShown(QStringLiteral("settingsItems_filament")));
    const QString page = QStringLiteral("settingsItems_filament");
    for (const char* name : {"Id", "instanceId"}) {
        EXPECT_NE(shownIn(page, QStringLiteral("textBox_") + QLatin1String(name)), nullptr) << name;
        EXPECT_EQ(shownIn(page, QStringLiteral("editBox_") + QLatin1String(name)), nullptr) << name;
    }
    if (QQuickItem* id = shownIn(page, QStringLiteral("textBox_Id"))) {
        test::scrollIntoView(*id);
        screenshot("filament-identities");
    }
    closeSettings();
}

// The template list shows its selected template: the one it opens with (the active filament's,
// at the end of the list) and one chosen later.
TEST_F(ProgramSettingsSide, TheTemplateListScrollsToItsSelection)
{
    openSettings(3);
    bool opened = false;
    bool firstInView = false;
    bool lastInView = false;
    // Whether the row of the selected template lies wholly in the list.
    const auto selectedInView = [&](const QString& name) {
        // Looked at once the list has settled.
        waitFrames(scene(), 4);
        return waitUntil([&] {
            QQuickItem* list = shown(QStringLiteral("wizardTemplateView"));
            QQuickItem* entry = visibleItem(list, QStringLiteral("wizardTemplate_") + name);
            if (entry == nullptr)
                return false;
            const QRectF area = list->mapRectToScene(QRectF(0, 0, list->width(), list->height()));
            return area.contains(entry->mapRectToScene(QRectF(0, 0, entry->width(), entry->height())));
        });
    };
    const auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(app().settingsWizard(), &ModalPopupBase::showPopupChanged, &app(), [&](bool showing) {
        if (!showing)
            return;
        QObject::disconnect(*connection);
        QTimer::singleShot(0, &app(), [&] {
            auto* page = dynamic_cast<NewSettingPageModelBase*>(app().settingsWizard()->pages().front());
            if (page != nullptr && waitShown(QStringLiteral("wizardTemplateView"))) {
                opened = true;
                firstInView = selectedInView(page->selectedName());
                screenshot("template-list-opened");
                // The last template of the last manufacturer.
                const QVariantList groups = page->modelData();
                auto* group = groups.isEmpty() ? nullptr : qobject_cast<SettingsDataObject*>(groups.back().value<QObject*>());
                const auto* last = group != nullptr && !group->children().empty()
                                       ? qobject_cast<const SettingsDataObject*>(group->children().back())
                                       : nullptr;
                if (last != nullptr) {
                    page->setSelectedItem(last->index());
                    lastInView = selectedInView(last->displayName());
                    screenshot("template-list-last");
                }
            }
            click(QStringLiteral("settingsWizardCancel"));
        });
    });
    click(QStringLiteral("settingsStartWizard_filament"));
    EXPECT_TRUE(waitUntil([&] { return opened && !app().settingsWizard()->showPopup(); }, 30000));
    EXPECT_TRUE(firstInView) << "the template the wizard opened with is out of sight";
    EXPECT_TRUE(lastInView) << "the chosen template is out of sight";
    closeSettings();
}

// A generated pillar and a renamed strategy are one undo step each in the title bar.
TEST_F(ProgramSettingsSide, PillarsAndStrategyEditsAreUndoneInTheTitleBar)
{
    boxOnThePreparePage();
    const auto pillars = [&] {
        int count = 0;
        services().prepareProject().for_each([&count](ProjectObject* object) { count += object->generatedPillar() ? 1 : 0; });
        return count;
    };
    int steps = undoSteps();
    click(QStringLiteral("Prepare.GeneratePillarTool"));
    ASSERT_TRUE(waitUntil([&] { return pillars() == 1; }));
    EXPECT_TRUE(waitUntil([&] { return undoSteps() == steps + 1; }));
    click(QStringLiteral("appMenu.undoButton"));
    EXPECT_TRUE(waitUntil([&] { return pillars() == 0; }));

    // The Default strategy duplicated in the strip, then undone.
    click(QStringLiteral("strategyComboTab.Default"));
    steps = undoSteps();
    click(QStringLiteral("strategyDuplicateButton"));
    ASSERT_TRUE(waitUntil([&] { return services().sequenceIdHandler().strategyByName("Default (1)") != nullptr; }));
    screenshot("duplicated-strategy");
    EXPECT_TRUE(waitUntil([&] { return undoSteps() == steps + 1; })) << "one step";
    click(QStringLiteral("appMenu.undoButton"));
    EXPECT_TRUE(waitUntil([&] { return services().sequenceIdHandler().strategyByName("Default (1)") == nullptr; }));
    EXPECT_TRUE(waitUntil([&] { return shown(QStringLiteral("strategyComboTab.Default (1)")) == nullptr; }));
}

} // namespace
} // namespace tarn::app::settingsside
