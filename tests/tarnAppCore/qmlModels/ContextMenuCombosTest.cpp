/*
 * Puts objects on a project and runs four combos over the selected ones: colour, role, slicing
 * strategy and printer head. A data provider lists the items and works out which one stands for a
 * selection, while a combo model takes a pick by row, writes it to the selected objects and leaves
 * one undo step. The tests share a fixture holding settings, services and the four providers, and
 * they activate a combo after setting up the objects so that it takes in the selection. Undo steps
 * are counted against a baseline read after that set-up.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QAbstractItemModelTester>
#include <QObject>
#include <QSignalSpy>

#include "slicer/machine/FdmPrinter.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/project/SequenceIdHandler.h"
#include "tarnAppCore/project/UndoEngine.h"
#include "tarnAppCore/qmlModels/ComboDataProviders.h"
#include "tarnAppCore/qmlModels/ContextMenuComboItem.h"
#include "tarnAppCore/qmlModels/ContextMenuComboModel.h"
#include "tarnAppCore/settings/AppSettings.h"

namespace tarn::app {
namespace {

// Objects on the prepare page's project, selected or not, with the four combos over them.
class Combos : public ::testing::Test {
protected:
    // The providers are members and so are built before this body runs. The strategy list is
    // therefore regenerated here, after "Fine" has been registered.
    Combos()
    {
        services.setSettings(&settings);
        services.setActivePage(PageType::Prepare);
        services.sequenceIdHandler().addStrategy("Fine", SequenceId::EntryType::Factory,
                                                 SequenceId::StrategyType::Expert);
        strategies.regenerateItems();
    }

    // The object is handed to the project through setParent, and the tests do not delete it. It is
    // selected by default, since the combos work on the selection.
    ProjectObject* addObject(const std::string& name, bool selected = true)
    {
        auto* object = new ProjectObject();
        object->setName(name);
        object->setObjectType(ProjectObjectType::Object);
        object->setParent(&services.prepareProject());
        object->setSelected(selected);
        return object;
    }

    // This changes the settings only. A test that reads the head list from the provider directly
    // regenerates it afterwards.
    void usePrinterWithHeads(int heads)
    {
        settings.printers.addSetting("Printer", slicer::FdmPrinter<float>(heads), SettingImportOptions::Replace);
        settings.printers.setActSetting("Printer");
    }

    // Closes the open group of changes before counting, so that changes just made are counted as a
    // step. The call thus has an effect of its own: it ends the current step, and later changes go
    // into a new one.
    std::size_t undoSteps()
    {
        services.undoEngine().closePendingOperationGroup();
        return services.undoEngine().undoStack().size();
    }

    static std::vector<std::string> texts(const ComboModelDataProvider& provider)
    {
        std::vector<std::string> result;
        for (const ContextMenuComboItem* item : provider.items())
            result.push_back(item->text().toStdString());
        return result;
    }

    QObject parent;
    // The order matters: services hold a pointer to the settings, and the providers are built from
    // the services. Members are destroyed in reverse, so the providers go first and the settings
    // outlive both.
    AppSettings settings;
    ApplicationServices services;
    ObjectColorsComboDataProvider colors{services};
    SlicingRolesComboDataProvider roles{services};
    SlicingStrategiesComboDataProvider strategies{services};
    PrinterHeadComboDataProvider heads{services};
};

TEST_F(Combos, TheListsStartWithTheTwoHiddenItemsAndFollowTheRegistry)
{
    EXPECT_EQ(texts(colors), (std::vector<std::string>{"Not set", "Different values", "Default", "Green", "Orange",
                                                       "Magenta", "Yellow", "Aqua", "White", "Add color.."}));
    EXPECT_EQ(texts(roles),
              (std::vector<std::string>{"Not set", "Different values", "Perimeter", "Modifier", "Support", "Pillar"}));
    // The label and the stored value differ: the item shown as "Perimeter" stores the role
    // "Contour". Compare objects with the setting name and lists with the text.
    EXPECT_EQ(roles.items()[2]->settingName(), QStringLiteral("Contour"));
    EXPECT_EQ(roles.items()[2]->iconType(), static_cast<int>(UIProjectObjectIconType::Icon_rolePerimeter));
    // With no active printer there are no numbered heads, and only the fixed items remain.
    EXPECT_EQ(texts(heads), (std::vector<std::string>{"Not set", "Different values", "Different printers",
                                                      "Strategy Controlled"}))
        << "without an active printer";
    for (const ComboModelDataProvider* provider :
         std::vector<const ComboModelDataProvider*>{&colors, &roles, &strategies, &heads}) {
        EXPECT_TRUE(provider->items()[0]->hidden());
        EXPECT_TRUE(provider->items()[1]->hidden());
        EXPECT_EQ(provider->selectedIndex(), 0) << "a regeneration selects \"Not set\"";
    }
    EXPECT_EQ(strategies.items()[2]->settingName(), QStringLiteral("Smart"));
    EXPECT_EQ(strategies.items()[3]->settingName(), QStringLiteral("Easy"));
    // A component above 1 cannot be turned into a colour, so the result is an invalid QColor, not
    // one clamped to full red.
    EXPECT_EQ(ComboModelDataProvider::entryColor(glm::vec3(1.2f, 0.0f, 0.0f)), QColor()) << "out of range";
}

// The shown value of a selection: the first object's value unless two non-empty values differ.
TEST_F(Combos, TheValueOfASelectionTable)
{
    struct Case {
        std::vector<std::string> roles;
        std::string shown;
    };
    // In {"", "Support"} only one value is non-empty, so nothing differs and the empty role shows
    // as "Not set". A role that no item stands for, such as "Unknown", falls back to "Not set" as
    // well.
    const std::vector<Case> cases = {
        {{}, "Not set"},
        {{"Contour"}, "Perimeter"},
        {{"Contour", "Contour"}, "Perimeter"},
        {{"Contour", "Contour", "Support"}, "Different values"},
        // An object without a role neither differs nor hides the others' difference.
        {{"Contour", "", "Support"}, "Different values"},
        {{"", "Support"}, "Not set"},
        {{"Unknown"}, "Not set"},
    };
    for (const Case& c : cases) {
        ProjectObjectSet objects;
        // The set holds plain pointers, so this vector keeps the objects alive until the provider
        // has been asked.
        std::vector<std::unique_ptr<ProjectObject>> owned;
        for (const std::string& role : c.roles) {
            owned.push_back(std::make_unique<ProjectObject>());
            owned.back()->setRole(role);
            objects.insert(owned.back().get());
        }
        EXPECT_EQ(roles.selectedItemForProjectObjects(objects)->text().toStdString(), c.shown)
            << "roles: " << c.roles.size();
    }
}

TEST_F(Combos, AStrategyTheRegistryLacksAndAHeadThePrinterLacksShowAsTheirOwnItems)
{
    usePrinterWithHeads(2);
    ProjectObject* gone = addObject("A");
    gone->setStrategy("Removed one");
    // Heads are stored from zero and labelled from one. A printer with two heads has 0 and 1, so
    // head 2 shows as "Head#3" and is unavailable.
    gone->setHead(2);
    // Regenerated after the object has its values, because the unavailable items come from what
    // the objects use and not from the registry or the printer.
    strategies.regenerateItems();
    heads.regenerateItems();
    const ContextMenuComboItem* unavailable = strategies.items().back();
    EXPECT_EQ(unavailable->text(), QStringLiteral("Removed one (unavailable)"));
    EXPECT_FALSE(unavailable->available());
    EXPECT_EQ(texts(heads), (std::vector<std::string>{"Not set", "Different values", "Different printers",
                                                      "Strategy Controlled", "Head#1", "Head#2", "Unavailable Head#3"}));
    ContextMenuComboItem* shown = heads.selectedItemForProjectObjects(ProjectObjectSet{gone});
    EXPECT_EQ(shown->text(), QStringLiteral("Unavailable Head#3"));
    // The item is hidden from the list, yet it can still be the one that stands for the selection.
    EXPECT_TRUE(shown->hidden());
    EXPECT_EQ(strategies.selectedItemForProjectObjects(ProjectObjectSet{gone}), unavailable);
}

// Each choice is one undo step; undo gives every object its value and colours back exactly.
TEST_F(Combos, EachChoiceIsOneUndoStepThatRestoresTheObjectsExactly)
{
    usePrinterWithHeads(2);
    ProjectObject* a = addObject("A");
    ProjectObject* b = addObject("B");
    services.sequenceIdHandler().applyObjectColor(*a, "Green");
    services.sequenceIdHandler().applyObjectColor(*b, "Orange");
    a->setRole("Contour");
    b->setRole("Support");
    // Taken by value, so that later choices do not change what the undo is compared with.
    const ProjectObjectColors colorsA = a->colors();
    const ProjectObjectColors colorsB = b->colors();
    // The baseline is read after the set-up, which also closes the group that the set-up may have
    // left open. Otherwise the first choice could not be told apart from it.
    const std::size_t steps = undoSteps();
    ContextMenuComboModel colorCombo(parent, services, colors);
    ContextMenuComboModel roleCombo(parent, services, roles);
    ContextMenuComboModel headCombo(parent, services, heads);
    ContextMenuComboModel strategyCombo(parent, services, strategies);
    for (ContextMenuComboModel* combo : {&colorCombo, &roleCombo, &headCombo, &strategyCombo}) {
        // The tester lives for one pass of the loop, so it watches the activation and not the
        // choices made later.
        QAbstractItemModelTester tester(combo, QAbstractItemModelTester::FailureReportingMode::Fatal);
        combo->onActivated();
    }
    EXPECT_EQ(colorCombo.selectedItem()->text(), QStringLiteral("Different values"));

    // Looks an item up by its label and picks it by row, as a click would. The result is that of
    // onItemSelected, where true means that the list closes; a label that is not found also gives
    // false.
    const auto choose = [](ContextMenuComboModel& combo, const QString& text) {
        for (std::size_t i = 0; i < combo.provider().items().size(); ++i)
            if (combo.provider().items()[i]->text() == text)
                return combo.onItemSelected(static_cast<int>(i));
        return false;
    };
    EXPECT_TRUE(choose(colorCombo, QStringLiteral("Yellow")));
    EXPECT_EQ(a->colorSetting(), "Yellow");
    EXPECT_EQ(b->colorSetting(), "Yellow");
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_FALSE(choose(colorCombo, QStringLiteral("Yellow"))) << "the selected item keeps the list open";
    EXPECT_TRUE(choose(roleCombo, QStringLiteral("Modifier")));
    // Two steps after three picks: choosing "Yellow" again added none.
    EXPECT_EQ(undoSteps(), steps + 2);
    EXPECT_TRUE(choose(headCombo, QStringLiteral("Head#2")));
    // "Head#2" is stored as 1.
    EXPECT_EQ(a->head(), 1);
    EXPECT_EQ(undoSteps(), steps + 3);
    EXPECT_TRUE(choose(strategyCombo, QStringLiteral("Fine")));
    EXPECT_EQ(b->strategy(), "Fine");
    EXPECT_EQ(undoSteps(), steps + 4);

    UndoEngine& undo = services.undoEngine();
    // Four undos, one for each counted choice, lead back past the colour change to the state
    // before the first pick.
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(undo.undo());
    EXPECT_EQ(a->colorSetting(), "Green");
    EXPECT_EQ(b->colorSetting(), "Orange");
    EXPECT_EQ(a->role(), "Contour");
    EXPECT_EQ(b->role(), "Support");
    // The heads were not set before the choice, and -1 is that unset value.
    EXPECT_EQ(a->head(), -1);
    // The setting name alone would not show that the drawn colour came back, so the colour itself
    // is compared too.
    EXPECT_EQ(a->colors().currentColor, colorsA.currentColor);
    EXPECT_EQ(b->colors().currentColor, colorsB.currentColor);
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(undo.redo());
    EXPECT_EQ(a->colorSetting(), "Yellow");
    EXPECT_EQ(b->role(), "Modifier");
    EXPECT_EQ(b->head(), 1);
    EXPECT_EQ(a->strategy(), "Fine");
}

TEST_F(Combos, HiddenItemsPickedByIndexChangeNothing)
{
    ProjectObject* a = addObject("A");
    a->setRole("Contour");
    ContextMenuComboModel roleCombo(parent, services, roles);
    roleCombo.onActivated();
    const std::size_t steps = undoSteps();
    // Row 1 is "Different values", which is no value to write. The pick is answered with true, but
    // the role stays and no step is recorded.
    EXPECT_TRUE(roleCombo.onItemSelected(1)) << "\"Different values\" while another item is selected closes the list";
    EXPECT_EQ(a->role(), "Contour");
    EXPECT_FALSE(roleCombo.onItemSelected(-1));
    // The row count is one past the last row, so it is refused just like -1.
    EXPECT_FALSE(roleCombo.onItemSelected(roleCombo.rowCount()));
    EXPECT_EQ(undoSteps(), steps);
}

// A contour next to a mesh object leaves the contour out; contours alone are changed.
TEST_F(Combos, ContoursCountOnlyWhenNothingElseIsSelected)
{
    // No type is set here, and the default counts as something other than a contour, which is
    // enough to push the contour out. The project is dropped in both selections.
    ProjectObject object;
    ProjectObject contour;
    contour.setObjectType(ProjectObjectType::Contour);
    ProjectObject project;
    project.setObjectType(ProjectObjectType::Project);
    EXPECT_EQ(ContextMenuComboModel::filterSelection(ProjectObjectSet{&object, &contour, &project}),
              ProjectObjectSet{&object});
    EXPECT_EQ(ContextMenuComboModel::filterSelection(ProjectObjectSet{&contour, &project}), ProjectObjectSet{&contour});
}

// The colour dialog previews on the selected objects and cancelling gives each its own colour
// back, whatever the combo shows; accepting adds the next "New color#" and records one step.
TEST_F(Combos, TheColourDialogPreviewsAndCancelRestoresEachObjectsColour)
{
    ProjectObject* a = addObject("A");
    ProjectObject* b = addObject("B");
    services.sequenceIdHandler().applyObjectColor(*a, "Green");
    services.sequenceIdHandler().applyObjectColor(*b, "Orange");
    // One colour per object, because the two differ. Restoring a single shared colour on cancel
    // would get one of them wrong.
    const glm::vec4 before[] = {a->colors().currentColor, b->colors().currentColor};
    ContextMenuComboModel colorCombo(parent, services, colors);
    colorCombo.setUseColorDialog(true);
    colorCombo.onActivated();
    ASSERT_EQ(colorCombo.selectedItem()->text(), QStringLiteral("Different values"));
    QSignalSpy dialog(&colorCombo, &ContextMenuComboModel::showColorDialogChanged);
    const std::size_t steps = undoSteps();

    // "Add color.." is the last row, and picking it opens the dialog instead of writing a value.
    const int addRow = colorCombo.rowCount() - 1;
    EXPECT_TRUE(colorCombo.onItemSelected(addRow));
    EXPECT_TRUE(colorCombo.showColorDialog());
    colorCombo.onColorDialogColorPreviewChanged(QColor(255, 0, 0));
    // A second preview replaces the first. Components of 0 to 255 become 0 to 1 with full opacity,
    // so (0, 0, 255) is expected as (0, 0, 1, 1).
    colorCombo.onColorDialogColorPreviewChanged(QColor(0, 0, 255));
    EXPECT_EQ(a->colors().currentColor, glm::vec4(0.0f, 0.0f, 1.0f, 1.0f));
    colorCombo.onColorDialogCanceled();
    EXPECT_FALSE(colorCombo.showColorDialog());
    EXPECT_EQ(a->colors().currentColor, before[0]);
    EXPECT_EQ(b->colors().currentColor, before[1]);
    EXPECT_EQ(a->colorSetting(), "Green");
    EXPECT_EQ(undoSteps(), steps) << "the preview is never recorded";

    // Two custom colours with the same components but different names still count as two, so the
    // next one is number 3. The cancelled dialog added none.
    services.sequenceIdHandler().addObjectColor("Mine", glm::vec3(0.1f, 0.2f, 0.3f), SequenceId::EntryType::Custom);
    services.sequenceIdHandler().addObjectColor("Mine too", glm::vec3(0.1f, 0.2f, 0.3f), SequenceId::EntryType::Custom);
    colorCombo.onActivated();
    // The row is worked out again because the list has grown by two, and the earlier addRow no
    // longer points at the last row.
    EXPECT_TRUE(colorCombo.onItemSelected(colorCombo.rowCount() - 1));
    colorCombo.onColorDialogColorPreviewChanged(QColor(0, 0, 255));
    // The accepted colour differs from the previewed one on purpose. The preview is already on the
    // objects at this moment, so the undo step must hold the colour from before it, not the blue.
    colorCombo.onColorDialogAccepted(QColor(0, 255, 0));
    EXPECT_EQ(a->colorSetting(), "New color#3");
    EXPECT_EQ(b->colorSetting(), "New color#3");
    EXPECT_EQ(colorCombo.selectedItem()->text(), QStringLiteral("New color#3"));
    EXPECT_EQ(undoSteps(), steps + 1);
    ASSERT_TRUE(services.undoEngine().undo());
    EXPECT_EQ(a->colorSetting(), "Green");
    EXPECT_EQ(a->colors().currentColor, before[0]) << "undo returns to the colour before the preview";
    // Opened, cancelled, opened again and accepted: four changes. Previewing a colour does not
    // signal.
    EXPECT_EQ(dialog.count(), 4);
}

} // namespace
} // namespace tarn::app
