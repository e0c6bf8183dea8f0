/*
 * Covers the tab strips used to pick a strategy, from the plain tab model to the strip of the
 * prepare page. The plain tests work on tabs made by hand and check selection, signals and the
 * list of hidden tabs. The strategy tests run a strip over a registry and a selected cube: an
 * action on a tab changes the registry, the rebuilt strip follows it, and the cube's strategy and
 * the undo stack change along. Tabs are therefore looked up by name after each step instead of
 * being held. Popup actions also need the event loop to run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QCoreApplication>
#include <QObject>
#include <QSignalSpy>

#include "LogLines.h"
#include "reflection/Reflection.h"
#include "tarnAppCore/defaults/SlicerDefaultSetup.h"
#include "tarnAppCore/settings/SlicerSettingParams.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/project/SequenceIdHandler.h"
#include "tarnAppCore/project/UndoEngine.h"
#include "tarnAppCore/qmlModels/ComboTabListModel.h"
#include "tarnAppCore/qmlModels/ComboTabModel.h"
#include "tarnAppCore/qmlModels/StrategiesComboTabModel.h"
#include "tarnAppCore/qmlModels/StrategyEditListModel.h"

namespace tarn::app {
namespace {

// The names in strip order, as plain strings, so that a failed comparison prints them readably.
std::vector<std::string> namesOf(const ComboTabModel& model)
{
    std::vector<std::string> names;
    for (const ComboTabItem* tab : model.tabs())
        names.push_back(tab->name().toStdString());
    return names;
}

// The model is the tab's parent, and the shown name equals the internal one.
ComboTabItem* plainTab(ComboTabModel& model, const QString& name)
{
    auto* tab = new ComboTabItem(&model);
    tab->setName(name);
    tab->setViewName(name);
    return tab;
}

// A duplicated tab shares its original's name: deleting it must not unlist the original.
TEST(ComboTabs, DeletingADuplicateKeepsTheOriginalListedAndSelectable)
{
    ComboTabModel model;
    model.setItems({plainTab(model, "A"), plainTab(model, "B")});
    model.onTabClicked(0);
    model.onDuplicateSelectedClicked();
    // The copy is put at the end of the strip, not beside its original, which is why it is found
    // at index 2.
    ASSERT_EQ(namesOf(model), (std::vector<std::string>{"A", "B", "A"}));
    ComboTabItem* original = model.tabByIndex(0);
    ComboTabItem* copy = model.tabByIndex(2);
    model.onDeleteClicked(copy);
    EXPECT_EQ(namesOf(model), (std::vector<std::string>{"A", "B"}));
    // Both tabs are called "A", so the names alone could not tell which one went. Comparing the
    // pointer shows that the original stayed.
    EXPECT_EQ(model.tabByIndex(0), original);
    // Selecting the other tab first makes the click on the original a real change of selection.
    model.onTabClicked(1);
    model.onTabClicked(0);
    EXPECT_EQ(model.selectedTabName(), QStringLiteral("A"));

    // The same again by the other route: here the copy is selected and deleted as the selected
    // tab, not passed as an argument.
    model.onDuplicateSelectedClicked();
    model.onTabClicked(2);
    model.onDeleteSelectedClicked();
    EXPECT_EQ(namesOf(model), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(model.tabByIndex(0), original);
}

TEST(ComboTabs, SelectionSignalsAndTheInitializedFlag)
{
    ComboTabModel model;
    int indexFired = 0;
    model.tabIndexSelected.connect([&indexFired](int) { ++indexFired; });
    QSignalSpy names(&model, &ComboTabModel::selectedTabNameChanged);
    QSignalSpy data(&model, &ComboTabModel::dataChanged);
    model.setItems({plainTab(model, "A"), plainTab(model, "B")});
    EXPECT_EQ(data.count(), 1);
    // Filling the strip does not count as initialized; the first click on a tab sets the flag.
    EXPECT_FALSE(model.initialized());
    model.onTabClicked(1);
    EXPECT_TRUE(model.initialized());
    model.onTabClicked(1, false);
    EXPECT_EQ(indexFired, 1) << "the selected tab clicked again emits nothing";
    // The second argument forces the signals for a tab that is already selected. The first click
    // and this one make the two counts of both signals.
    model.onTabClicked(1, true);
    EXPECT_EQ(indexFired, 2);
    EXPECT_EQ(names.count(), 2);
    model.removeItem(QStringLiteral("none"));
    EXPECT_FALSE(model.initialized()) << "an unchanged list still resets the flag";
    EXPECT_EQ(data.count(), 1);
    model.deselectAllTabs();
    EXPECT_EQ(model.selectedTabName(), QString());
    EXPECT_EQ(model.selectedTabTypeInt(), -1);
    // Indices past either end are ignored, so the cleared selection stays at -1.
    model.onTabClicked(5);
    model.onTabClicked(-1);
    EXPECT_EQ(model.selectedTabIndex(), -1);
}

TEST(ComboTabs, TheListModelListsTheHiddenTabs)
{
    ComboTabModel model;
    model.setItems({plainTab(model, "A"), plainTab(model, "B"), plainTab(model, "C")});
    ComboTabListModel list;
    // The cast makes the variant hold a plain QObject pointer, the type the list model is handed
    // here.
    list.setComboTabModel(QVariant::fromValue(static_cast<QObject*>(&model)));
    // Reported as 2 before 1, yet listed in strip order: B comes first and C second. Index 7 has
    // no tab, so three indices are kept and two tabs are listed.
    list.onTabVisibleChanged(2, false);
    list.onTabVisibleChanged(1, false);
    list.onTabVisibleChanged(7, false);
    EXPECT_EQ(list.hiddenTabIndices().size(), 3u) << "an index past the tabs is kept but not listed";
    ASSERT_EQ(list.listedTabs().size(), 2u);
    EXPECT_EQ(list.listedTabs()[0]->name(), QStringLiteral("B"));
    list.show(QPointF(3, 4));
    list.show(QPointF(9, 9));
    EXPECT_EQ(list.position(), QPointF(3, 4)) << "opening while open keeps the first position";
    list.onItemClicked(5);
    EXPECT_TRUE(list.visible()) << "an index past the listed tabs does nothing";
    // Row 1 of the list is C, which is index 2 of the strip. The row has to be translated through
    // the hidden indices, or B would be picked.
    list.onItemClicked(1);
    EXPECT_FALSE(list.visible());
    EXPECT_EQ(namesOf(model), (std::vector<std::string>{"C", "A", "B"})) << "the base moves the pick to the front";
    EXPECT_TRUE(list.hiddenTabIndices().empty()) << "a changed strip reports its tabs anew";
}

// The prepare page's strategy strip over a registry with a selected cube.
class StrategyTabs : public ::testing::Test {
protected:
    StrategyTabs()
    {
        services.setActivePage(PageType::Prepare);
        for (const char* name : {"Default", "Draft", "Fine"})
            registry().addStrategy(name, SequenceId::EntryType::Factory, SequenceId::StrategyType::Expert);
        // The cube is selected before the strip gets its list, so the strip starts on the cube's
        // strategy, Easy.
        cube = new ProjectObject();
        cube->setName("Cube");
        cube->setObjectType(ProjectObjectType::Object);
        cube->setStrategy("Easy");
        cube->setParent(&services.prepareProject());
        cube->setSelected(true);
        tabs.onStrategiesChanged(registry().strategyList());
        // Stands in for the message popup: it records title and text and returns the answer the
        // test has set, so no window is needed to delete.
        tabs.setDeleteQuestion([this](const QString& title, const QString& text, const MessagePopupParams&) {
            questions.push_back((title + "|" + text).toStdString());
            return answer;
        });
    }

    SequenceIdHandler& registry() { return services.sequenceIdHandler(); }
    // Index and tab are found by name at the time of the call. Rebuilding the strip deletes its
    // tabs, so a pointer from before a list change must not be used after it.
    int tabIndex(const char* name) { return tabs.findTabIndexByName(QString::fromLatin1(name)); }
    StrategyComboTabItem* tab(const char* name)
    {
        return qobject_cast<StrategyComboTabItem*>(tabs.findTabByName(QString::fromLatin1(name)));
    }

    QObject parent;
    ApplicationServices services;
    // Takes the parent and the services by reference, so both are declared above it.
    StrategiesComboTabModel tabs{parent, services.sequenceIdHandler(), services, true};
    ProjectObject* cube = nullptr;
    std::vector<std::string> questions;
    int answer = 0;
};

TEST_F(StrategyTabs, ChoosingATabAssignsItAsOneUndoStep)
{
    EXPECT_EQ(tabs.selectedTabName(), QStringLiteral("Easy"));
    UndoEngine& undo = services.undoEngine();
    // Closes whatever the setup left open, so that it cannot merge with the click. The group is
    // closed again after the click, before the steps are counted.
    undo.closePendingOperationGroup();
    const std::size_t steps = undo.undoStack().size();
    tabs.onTabClicked(tabIndex("Fine"));
    EXPECT_EQ(cube->strategy(), "Fine");
    EXPECT_EQ(registry().currentStrategy(), "Fine");
    undo.closePendingOperationGroup();
    EXPECT_EQ(undo.undoStack().size(), steps + 1);
    ASSERT_TRUE(undo.undo());
    EXPECT_EQ(cube->strategy(), "Easy");
    EXPECT_EQ(tabs.selectedTabName(), QStringLiteral("Easy")) << "the strip follows the selection";
}

TEST_F(StrategyTabs, DuplicateConvertRenameAndDelete)
{
    // Duplicating the same tab twice takes the next free number each time. The newest copy is
    // selected and assigned to the cube.
    tabs.onDuplicateClicked(tab("Fine"));
    tabs.onDuplicateClicked(tab("Fine"));
    EXPECT_NE(tab("Fine (1)"), nullptr);
    EXPECT_NE(tab("Fine (2)"), nullptr);
    EXPECT_EQ(tabs.selectedTabName(), QStringLiteral("Fine (2)"));
    EXPECT_EQ(cube->strategy(), "Fine (2)");
    // Converting adds a new strategy and keeps Easy itself, as the second conversion of the same
    // tab shows. Here the first result has no number and the second gets (1).
    tabs.onConvertClicked(tab("Easy"));
    tabs.onConvertClicked(tab("Easy"));
    ASSERT_NE(tab("Easy converted"), nullptr);
    EXPECT_EQ(tab("Easy converted")->type(), 0);
    EXPECT_NE(tab("Easy converted (1)"), nullptr);
    EXPECT_EQ(cube->strategy(), "Easy converted (1)") << "the new strategy goes to the selection";
    // Brings the cube back to the strategy that the last row of the table renames, so that the
    // rename can be seen to reach the object.
    tabs.onTabClicked(tabIndex("Fine (2)"));

    struct Rename {
        const char* from;
        QString to;
        bool accepted;
    };
    const std::vector<Rename> renames = {
        {"Fine (1)", QStringLiteral("Fine"), false},        // another strategy's name
        {"Fine (1)", QStringLiteral("Fine (1)"), false},    // its own, unchanged
        {"Fine", QStringLiteral("Not factory"), false},     // a factory strategy
        {"Fine (1)", QStringLiteral("a/b"), false},         // not a settings entry name
        {"Fine (2)", QStringLiteral("My fine"), true},
    };
    // The rows run in order on one strip. The refused ones leave the names as they are, so "Fine
    // (1)" is still found by each later row, and the accepted one stands last.
    for (const Rename& r : renames)
        EXPECT_EQ(tabs.requestValidateRename(tabIndex(r.from), r.to), r.accepted) << r.from << " -> " << r.to.toStdString();
    EXPECT_EQ(cube->strategy(), "My fine");
    EXPECT_EQ(tabs.selectedTabName(), QStringLiteral("My fine"));
    EXPECT_FALSE(tabs.requestValidateRename(99, QStringLiteral("x")));

    // Only the confirming answer deletes.
    for (int refused : {-2, -1, 1, 7}) {
        // A refused deletion still asks its question but leaves the strategy registered, so the
        // same tab can be tried with each answer.
        answer = refused;
        tabs.onDeleteClicked(tab("My fine"));
        EXPECT_NE(registry().strategyByName("My fine"), nullptr) << refused;
    }
    answer = StrategiesComboTabModel::ConfirmButton;
    tabs.onDeleteClicked(tab("My fine"));
    EXPECT_EQ(registry().strategyByName("My fine"), nullptr);
    EXPECT_EQ(tab("My fine"), nullptr);
    // The cube used the deleted strategy and falls back to Easy, and the strip's selection goes
    // with it.
    EXPECT_EQ(cube->strategy(), "Easy");
    EXPECT_EQ(tabs.selectedTabName(), QStringLiteral("Easy"));
    ASSERT_FALSE(questions.empty());
    EXPECT_EQ(questions.back(),
              "Delete strategy|Do you really want to delete the following strategies?<br><br><b>My fine</b>");
}

// Renaming, duplicating, converting and deleting are each one undo step, which brings back the
// list with its colours, the current strategy, the objects' strategies and the overrides exactly.
TEST_F(StrategyTabs, EachListEditIsOneUndoStepThatRestoresTheStrategiesExactly)
{
    SlicerSettingParams strategy;
    SlicerDefaultSetup().apply(strategy.paramsHandler);
    // The strategy is local to this test while the services belong to the fixture, so the pointer
    // is cleared again before the test ends.
    services.setWorkingStrategy(&strategy);
    int restored = 0;
    services.strategySettingRestored.connect([&restored] { ++restored; });
    // Writes everything an undo has to restore into one string: names, colours and types in list
    // order, the current strategy, the cube's strategy and the settings as JSON. Comparing two
    // states is then a comparison of strings, and a difference shows up in the failure message.
    const auto state = [&] {
        std::string text;
        for (const SequenceId::Entry& entry : registry().strategyList())
            text += entry.name + "(" + std::to_string(entry.color.x) + "," + std::to_string(entry.color.y) + ","
                    + std::to_string(entry.color.z) + "," + std::to_string(static_cast<int>(entry.strategyType)) + ") ";
        return text + "| current " + registry().currentStrategy() + " | cube " + cube->strategy() + " | "
               + createPropertiesJson(strategy).dump();
    };
    UndoEngine& undo = services.undoEngine();
    undo.closePendingOperationGroup();
    const std::size_t first = undo.undoStack().size();
    std::vector<std::string> states{state()};
    // Called after each edit. The list starts with the state before any edit, so its size equals
    // the number of edits made so far, this one included: the first call expects one step more
    // than at the start, the second two. The new state is appended only after that check, and it
    // must differ from the one before.
    const auto step = [&](const char* what) {
        undo.closePendingOperationGroup();
        EXPECT_EQ(undo.undoStack().size(), first + states.size()) << what << " is one step";
        states.push_back(state());
        EXPECT_NE(states.back(), states[states.size() - 2]) << what << " changed nothing";
    };

    tabs.onDuplicateClicked(tab("Fine"));
    step("duplicate");
    ASSERT_TRUE(tabs.requestValidateRename(tabIndex("Fine (1)"), QStringLiteral("My fine")));
    step("rename");
    tabs.onConvertClicked(tab("Easy"));
    step("convert");
    answer = StrategiesComboTabModel::ConfirmButton;
    tabs.onDeleteClicked(tab("My fine"));
    step("delete");
    EXPECT_EQ(registry().strategyByName("My fine"), nullptr);

    // Four edits give five states. The loop undoes from state 4 down to 0 and compares after each
    // step, so a step that restores too little is found where it happens.
    for (std::size_t i = states.size() - 1; i > 0; --i) {
        ASSERT_TRUE(undo.undo());
        EXPECT_EQ(state(), states[i - 1]) << "undo to state " << i - 1;
    }
    EXPECT_NE(tab("Fine"), nullptr);
    EXPECT_EQ(tab("Fine (1)"), nullptr) << "the tabs follow the list";
    for (std::size_t i = 1; i < states.size(); ++i) {
        ASSERT_TRUE(undo.redo());
        EXPECT_EQ(state(), states[i]) << "redo to state " << i;
    }
    // Four undos and four redos, each announced once, make eight.
    EXPECT_EQ(restored, 2 * static_cast<int>(states.size() - 1));
    services.setWorkingStrategy(nullptr);
}

// Strategy names come with projects and packs: the question shows them as written, never as
// markup of their own.
TEST_F(StrategyTabs, TheDeleteQuestionShowsNamesAsWritten)
{
    QString asked;
    const auto question = [&asked](const QString&, const QString& text, const MessagePopupParams&) {
        asked = text;
        return -1;
    };
    // The question answers -1, which does not confirm, so the call returns false. The names are
    // joined by line breaks, and only the bold tags around each one are markup.
    EXPECT_FALSE(StrategiesComboTabModel::showDeleteStrategiesPopup(
        question, {QStringLiteral("<b>Bold</b> & co"), QStringLiteral("<img src=\"https://tracker.example/p.png\">")}));
    EXPECT_EQ(asked.toStdString(), "Do you really want to delete the following strategies?<br><br>"
                                   "<b>&lt;b&gt;Bold&lt;/b&gt; &amp; co</b><br>"
                                   "<b>&lt;img src=&quot;https://tracker.example/p.png&quot;&gt;</b>");
}

TEST_F(StrategyTabs, ATabPickedFromTheHiddenListLandsAfterEasy)
{
    const int draft = tabIndex("Draft");
    tabs.onTabClickedInList(draft);
    // This strip differs from the plain one, which moves a picked tab to the very front: here Easy
    // keeps its place before it.
    EXPECT_EQ(tabIndex("Draft"), tabIndex("Easy") + 1);
    EXPECT_EQ(tabs.selectedTabName(), QStringLiteral("Draft"));
    EXPECT_EQ(cube->strategy(), "Draft");
}

// The edit popup's actions follow the tab and run from the event loop, never on a deleted tab.
TEST_F(StrategyTabs, TheEditPopupEnablesByTabAndRunsQueued)
{
    StrategyEditListModel edit;
    edit.setStrategiesComboTabModel(QVariant::fromValue(static_cast<QObject*>(&tabs)));
    // Reads the four actions by position. In the cases below the first is enabled for all three
    // tabs, the two in the middle only for the copy, and the last only for Easy.
    const auto enabled = [&edit] {
        std::vector<bool> result;
        for (int i = 0; i < 4; ++i)
            result.push_back(edit.item(i)->enabled());
        return result;
    };
    edit.onOpen(tabIndex("Easy"), QPointF(1, 2));
    EXPECT_EQ(enabled(), (std::vector<bool>{true, false, false, true}));
    // The popup is still open from Easy. It takes over the new tab and its enabled actions, though
    // not the new position.
    edit.onOpen(tabIndex("Fine"), QPointF(5, 5));
    EXPECT_EQ(enabled(), (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(edit.position(), QPointF(1, 2)) << "opening while open keeps the first position";
    tabs.onDuplicateClicked(tab("Fine"));
    edit.onOpen(tabIndex("Fine (1)"), QPointF(5, 5));
    EXPECT_EQ(enabled(), (std::vector<bool>{true, true, true, false}));

    edit.onItemClicked(StrategyEditListModel::Rename);
    EXPECT_FALSE(edit.visible());
    EXPECT_FALSE(tab("Fine (1)")->renaming()) << "the action waits for the event loop";
    // Runs the queued action. Until then the popup is closed but the tab is not yet in renaming.
    QCoreApplication::processEvents();
    EXPECT_TRUE(tab("Fine (1)")->renaming());

    // The strip rebuilt before the queued action runs: nothing acts on the deleted tab.
    edit.onOpen(tabIndex("Fine (1)"), QPointF());
    edit.onItemClicked(StrategyEditListModel::Duplicate);
    // Handing over an unchanged list is enough to replace the tabs, so the one the queued action
    // was meant for is gone when the events are processed.
    tabs.onStrategiesChanged(registry().strategyList());
    QCoreApplication::processEvents();
    EXPECT_EQ(registry().strategyByName("Fine (2)"), nullptr);

    test::LogLines log;
    // With the popup closed there is no tab to act on. The click is then answered by a log line,
    // searched for below among whatever else was logged since the recorder was created.
    edit.onPopupClosed();
    edit.onItemClicked(StrategyEditListModel::Duplicate);
    QCoreApplication::processEvents();
    bool logged = false;
    for (const std::string& line : log.lines())
        logged = logged || line.find("Invalid tab") != std::string::npos;
    EXPECT_TRUE(logged);
}

} // namespace
} // namespace tarn::app
