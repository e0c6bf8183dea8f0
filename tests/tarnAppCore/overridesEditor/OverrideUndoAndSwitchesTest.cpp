// The Prepare page's editor of overrides: every edit of an override or a binding is one undo step
// that brings back the list exactly, and the eye switches a binding off for the slices (it leaves
// its override) and on again (back at its place).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QAbstractItemModelTester>
#include <QVector2D>

#include "reflection/Reflection.h"
#include "slicer/machine/FdmPrinter.h"
#include "slicer/overrides/SlicerEventConditions.h"
#include "slicer/overrides/SlicerOverrides.h"
#include "tarnAppCore/defaults/SlicerDefaultSetup.h"
#include "tarnAppCore/dictionary/SlicerParameterDictionary.h"
#include "tarnAppCore/dictionaryItems/ConditionManager.h"
#include "tarnAppCore/overridesEditor/OverridesListModel.h"
#include "tarnAppCore/project/UndoEngine.h"
#include "tarnAppCore/propertyItems/CategoryPropertyItem.h"
#include "tarnAppCore/propertyItems/PropertyItemListModel.h"
#include "tarnAppCore/qmlModels/BindingDataCache.h"
#include "tarnAppCore/qmlModels/ComboTree.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settings/SlicerSettingParams.h"
#include "OverridesEditorTestWorld.h"

namespace tarn::test::overridesteps {
namespace {

using app::CategoryPropertyItem;
using app::EnabledCheckboxType;
using app::OverridesListModel;
using app::PropertyItem;
using app::PropertyItemListModel;

// These paths name a binding three ways: as the target of a TarnBinding, as the path given to
// addBinding and removeBinding, and as the name entry looks up in a row.
const std::string Speed = "segmentParams.speed";
const std::string Width = "segmentParams.ew";

// The model takes its arguments as QVariant, so a property item or a combo tree is wrapped as a
// plain QObject pointer, whatever its own class is.
QVariant object(QObject* item)
{
    return QVariant::fromValue(item);
}

// Fixture with one override of two bindings, an undo engine and the editor model on top. A test
// edits through the model or an item, calls endStep, then compares listJson with an earlier text
// of the list.
class OverrideSteps : public ::testing::Test, protected test::OverridesEditorTestWorld {
protected:
    void SetUp() override
    {
        setUpWorld();

        // A list of its own: the one override below, made by the user on the Default strategy (a
        // factory override would offer no eye).
        overrides() = slicer::SlicerOverrides();
        slicer::SlicerParamsOverride always;
        always.setCondition(slicer::CompositeEventCondition(
            {new slicer::ObjectEventCondition(slicer::ObjectEventCondition::strategyEventCondition("Default")),
             new slicer::TrueCondition()}));
        // The order matters: speed is at index 0 and width at 1. With speed switched off the front
        // binding is width, and with speed on again the front must be speed, which is how the
        // tests tell that a binding came back to its place.
        always.bindings().items.push_back(TarnBinding::createValued<slicer::SlicerParameters<float>>(30.0f, Speed));
        always.bindings().items.push_back(TarnBinding::createValued<slicer::SlicerParameters<float>>(0.5f, Width));
        mStrategy.paramsHandler.overrides().push_back(always);

        // The context decides what the editor offers: with the undo engine its edits are recorded
        // as steps, and bindingSwitches turns on the eyes.
        app::OverridesEditorContext context = editorContext();
        context.undoEngine = &mUndo;
        context.bindingSwitches = true;
        context.showMessage = [this](const QString& title, const QString&) { mMessages.push_back(title.toStdString()); };
        mModel = std::make_unique<OverridesListModel>(nullptr, app::Overrides::Panel, context);
        // The tester is attached before init, so the first filling of the model is checked too. In
        // Fatal mode a wrong row signal or index ends the test program at once instead of counting
        // as one failed expectation.
        mTester = std::make_unique<QAbstractItemModelTester>(mModel.get(),
                                                             QAbstractItemModelTester::FailureReportingMode::Fatal);
        mModel->init(overrides(), nullptr, nullptr);
    }

    slicer::SlicerOverrides& overrides() { return mStrategy.paramsHandler.overrides(); }
    // The whole list as text, switched-off bindings included, so two equal strings mean the same
    // overrides, values and order of bindings.
    std::string listJson() const { return createPropertiesJson(mStrategy.paramsHandler.overrides()).dump(); }
    // The row titled so, or null.
    CategoryPropertyItem* row(const QString& title) const
    {
        // Rows are found by title, so a row whose condition changed must be asked for by its new
        // title.
        for (CategoryPropertyItem* shown : mModel->container())
            if (shown->viewName() == title)
                return shown;
        return nullptr;
    }
    // The row's item for the path, or null if the row shows no such binding. Look it up again
    // after an undo, a rebuild or a new init, since rows built anew hold new items.
    static PropertyItem* entry(CategoryPropertyItem& row, const std::string& path)
    {
        PropertyItemListModel& list = *row.propertyItemListModel();
        const int at = list.indexOf(QString::fromStdString(path));
        return at < 0 ? nullptr : list.items()[static_cast<std::size_t>(at)];
    }
    static EnabledCheckboxType eye(CategoryPropertyItem& row, PropertyItem& item)
    {
        // Checked and Unchecked are a shown eye, None is no eye at all, and HiddenChecked keeps
        // the eye's place in a row where another binding shows one.
        return row.propertyItemListModel()->enabledCheckedState(&item);
    }
    // The condition manager's row item of that name (the check boxes are named "<editor>Check").
    PropertyItem* conditionItem(const char* name) const
    {
        // Call initializeConditionManager first: it decides which override the manager's items
        // describe. The tests set values on the result directly, so the name must be one that the
        // manager has.
        auto* manager = qobject_cast<app::ConditionManager*>(mModel->conditionManager().value<QObject*>());
        if (manager == nullptr)
            return nullptr;
        for (PropertyItem* item : manager->propertyItems())
            if (item->name() == QLatin1String(name))
                return item;
        return nullptr;
    }
    // Closes the step, as the event loop does after a click.
    void endStep() { mUndo.closePendingOperationGroup(); }

    // Members are destroyed in reverse order: the tester goes before the model it watches, and the
    // model before the undo engine whose address its context holds. Keep this order when adding
    // members.
    app::UndoEngine mUndo;
    std::vector<std::string> mMessages;
    std::unique_ptr<OverridesListModel> mModel;
    std::unique_ptr<QAbstractItemModelTester> mTester;
};

// Makes seven edits of different kinds, notes the list around each, then walks all the way back
// and forward. Since one undo is made per edit, an edit that recorded two steps would show a wrong
// list at the first undo after it.
TEST_F(OverrideSteps, EveryEditIsOneStepThatUndoesAndRedoesTheListExactly)
{
    // The list right before and right after each step, and the steps' names.
    std::vector<std::string> before;
    std::vector<std::string> after;
    std::vector<std::string> names;
    std::string start = listJson();
    // The edit has already run as the argument when this body starts, so start still holds the
    // list from before it. The group is closed before the list and the step's name are read. A
    // failed ASSERT here leaves the lambda, not the test.
    const auto step = [&](const char* what, bool done) {
        ASSERT_TRUE(done) << what;
        endStep();
        before.push_back(start);
        after.push_back(listJson());
        start = after.back();
        names.push_back(mUndo.undoDisplayName().toStdString());
        EXPECT_TRUE(after.back() != before.back()) << what << " changed nothing";
    };

    // A new override of the Default strategy on the layers from 2 to 5 mm.
    mModel->initializeConditionManager(QVariant(0), QStringLiteral("Default"));
    // The check box makes the range part of the condition and the second item gives its bounds.
    // Both must be set before addOverrideToSelectedStrategy, which builds the override from the
    // manager.
    conditionItem("layerRangeCheck")->setValue(QVariant(true));
    conditionItem("layerRange")->setValue(QVariant(QVector2D(2.0f, 5.0f)));
    step("add override", mModel->addOverrideToSelectedStrategy(QStringLiteral("Default")));
    CategoryPropertyItem* layers = row(QStringLiteral("Layer from 2.0 mm to 5.0 mm"));
    ASSERT_NE(layers, nullptr);
    step("add binding", mModel->addBinding(object(layers->comboTree()), QString::fromStdString(Speed)));
    PropertyItem* speed = entry(*layers, Speed);
    ASSERT_NE(speed, nullptr);
    // A binding just added starts switched on.
    EXPECT_EQ(eye(*layers, *speed), EnabledCheckboxType::EnabledCheckboxType_Checked);
    // A typed value is a step of its own.
    speed->setValue(QVariant(12.0));
    step("type a value", true);
    mModel->toggleBinding(object(speed));
    step("link binding", true);

    // Another condition for it.
    const unsigned uid = static_cast<unsigned>(layers->overrideUID());
    // A uid opens the existing override in the manager, where 0 above meant a new one. The range
    // is ticked already from the override's own condition, so just its bounds are set.
    mModel->initializeConditionManager(QVariant(uid), QStringLiteral("Expert"));
    conditionItem("layerRange")->setValue(QVariant(QVector2D(1.0f, 3.0f)));
    step("change override", mModel->updateOverride());
    // The new bounds change the title from "Layer from 2.0 mm to 5.0 mm" to this one, so the row
    // and its item are looked up again before they are used.
    layers = row(QStringLiteral("Layer from 1.0 mm to 3.0 mm"));
    ASSERT_NE(layers, nullptr);
    speed = entry(*layers, Speed);
    ASSERT_NE(speed, nullptr);
    mModel->toggleEnabledCheckbox(object(speed));
    // toggleEnabledCheckbox reports nothing, so the state of the eye afterwards stands in for its
    // success.
    step("switch off", eye(*layers, *speed) == EnabledCheckboxType::EnabledCheckboxType_Unchecked);

    // removeOverride acts on the override the manager shows, so the manager is opened on it first.
    mModel->initializeConditionManager(QVariant(uid), QStringLiteral("Expert"));
    step("remove override", mModel->removeOverride());
    EXPECT_EQ(row(QStringLiteral("Layer from 1.0 mm to 3.0 mm")), nullptr);
    // These are the names the undo engine displays, not the labels passed to step. A changed
    // display name must be changed here too.
    EXPECT_EQ(names, (std::vector<std::string>{"Add override", "Add binding", "Change value", "Switch binding kind",
                                               "Change override", "Switch binding off", "Remove override"}));

    // Back step by step to the first list, and forward again.
    for (std::size_t i = names.size(); i-- > 0;) {
        // The loop condition compares i and then lowers it, so i runs from 6 down to 0 for the
        // seven steps and the unsigned index is never used below zero.
        ASSERT_TRUE(mUndo.undo());
        EXPECT_TRUE(listJson() == before[i]) << "undo of " << names[i] << ":\n" << listJson();
    }
    // Nothing may be left after the seven undos: filling the model in SetUp must not have recorded
    // a step either.
    EXPECT_FALSE(mUndo.canUndo());
    for (std::size_t i = 0; i < names.size(); ++i) {
        ASSERT_TRUE(mUndo.redo());
        EXPECT_TRUE(listJson() == after[i]) << "redo of " << names[i] << ":\n" << listJson();
    }
    // Undone to the switched-off binding, the row shows it off again.
    ASSERT_TRUE(mUndo.undo());
    layers = row(QStringLiteral("Layer from 1.0 mm to 3.0 mm"));
    ASSERT_NE(layers, nullptr);
    speed = entry(*layers, Speed);
    ASSERT_NE(speed, nullptr);
    EXPECT_EQ(eye(*layers, *speed), EnabledCheckboxType::EnabledCheckboxType_Unchecked);
    // The item is greyed along with its eye, although the row was made anew by the undo and not by
    // a click.
    EXPECT_FALSE(speed->enabled());
}

// A step of a person in the Prepare page's editor, as the window calls the model.
struct Edit {
    // make carries out the kinds up to Delete. Undo and Redo are handled in the test body, because
    // they move through the recorded lists instead of adding one.
    enum Kind { Add, Tick, Untick, Type, Switch, Eye, Link, Update, Delete, Undo, Redo } kind;
    // The row's title at the moment of the edit, empty for Add, whose row does not exist yet.
    QString row;
    // The binding's path, empty for edits that concern the whole row: Add, Switch, Update and
    // Delete.
    std::string path;
    // The bottom and top of the layer range for Add and Update, the typed value for Type, and an
    // invalid QVariant for the other kinds.
    QVariant value;
};

Edit add(float bottom, float top)
{
    return {Edit::Add, {}, {}, QVariant(QVector2D(bottom, top))};
}
Edit tick(const char* row, const std::string& path)
{
    return {Edit::Tick, QString::fromLatin1(row), path, {}};
}
Edit untick(const char* row, const std::string& path)
{
    return {Edit::Untick, QString::fromLatin1(row), path, {}};
}
Edit type(const char* row, const std::string& path, QVariant value)
{
    return {Edit::Type, QString::fromLatin1(row), path, std::move(value)};
}
// Inverts the rule switch of the row. It needs no path, because make takes the switch from the
// row's enabledCategory.
Edit flip(const char* row)
{
    return {Edit::Switch, QString::fromLatin1(row), {}, {}};
}
Edit eyeOf(const char* row, const std::string& path)
{
    return {Edit::Eye, QString::fromLatin1(row), path, {}};
}
Edit link(const char* row, const std::string& path)
{
    return {Edit::Link, QString::fromLatin1(row), path, {}};
}
// The row is named by its title before the change. Later edits must use the new one: after
// update(Middle, 1.0f, 4.0f) the row is found as Moved.
Edit update(const char* row, float bottom, float top)
{
    return {Edit::Update, QString::fromLatin1(row), {}, QVariant(QVector2D(bottom, top))};
}
Edit remove(const char* row)
{
    return {Edit::Delete, QString::fromLatin1(row), {}, {}};
}
const Edit undo{Edit::Undo, {}, {}, {}};
const Edit redo{Edit::Redo, {}, {}, {}};

struct Sequence {
    const char* name;
    std::vector<Edit> edits;
};

const std::string Bridge = "contourCreationRules.Bridge.enabled";
const std::string Density = "areaGenerationParams.fill.density";
// These titles are compared with viewName as whole strings, so they must match it to the
// character, with one decimal for the bounds: add(0.3f, 3.0f) makes the row Low.
const char* const Always = "Always evaluated";
const char* const Low = "Layer from 0.3 mm to 3.0 mm";
const char* const Middle = "Layer from 2.0 mm to 5.0 mm";
const char* const Moved = "Layer from 1.0 mm to 4.0 mm";
const char* const High = "Layer from 20.0 mm to 30.0 mm";

const std::vector<Sequence>& sequences()
{
    // Rules for a new entry: an edit must change the stored list, and the undos and redos must not
    // run past either end. The first entry makes 6 edits, goes back to 3, forward to 6, back to 0
    // and ends at 2. The second edits after an undo, which drops the steps that could be redone.
    static const std::vector<Sequence> table = {
        {"the bridge switch and a typed density, undone and redone",
         {add(0.3f, 3.0f), tick(Low, Bridge), flip(Low), add(20.0f, 30.0f), tick(High, Density),
          type(High, Density, QVariant(0.6)), undo, undo, undo, redo, redo, redo, undo, undo, undo, undo, undo, undo,
          redo, redo}},
        {"typed values and eyes, then a new edit after an undo",
         {type(Always, Speed, QVariant(45.0)), eyeOf(Always, Speed), type(Always, Speed, QVariant(50.0)),
          eyeOf(Always, Speed), type(Always, Width, QVariant(0.6)), undo, undo, undo, redo, undo, undo,
          type(Always, Width, QVariant(0.45)), undo, redo, undo, undo}},
        {"an override typed into, reconditioned, linked and deleted",
         {add(2.0f, 5.0f), tick(Middle, Speed), type(Middle, Speed, QVariant(12.0)), update(Middle, 1.0f, 4.0f),
          link(Moved, Speed), type(Moved, Speed, QVariant(0.5)), link(Moved, Speed), remove(Moved), undo, undo, undo,
          undo, undo, undo, undo, undo, redo, redo, redo, redo, redo, redo, redo, redo}},
        {"a binding ticked, typed and unticked",
         {add(2.0f, 5.0f), tick(Middle, Density), type(Middle, Density, QVariant(0.3)), untick(Middle, Density),
          tick(Middle, Bridge), flip(Middle), flip(Middle), untick(Middle, Bridge), undo, undo, undo, undo, undo,
          redo, redo, undo, undo, undo, undo, redo, redo, redo, redo}},
    };
    return table;
}

// Reuses the fixture above, so a sequence starts from the one "Always evaluated" override. The
// parameter is an index into sequences().
class OverrideStepSequences : public OverrideSteps, public ::testing::WithParamInterface<std::size_t> {
protected:
    void layerRange(QVector2D range)
    {
        // The box is ticked here for Update as well, where it is ticked already; for a new
        // override the range would otherwise not be part of the condition.
        conditionItem("layerRangeCheck")->setValue(QVariant(true));
        conditionItem("layerRange")->setValue(QVariant(range));
    }
    // Makes the edit; whether the editor took it.
    bool make(const Edit& edit)
    {
        // Add comes before the row lookup, since it has no row to find.
        if (edit.kind == Edit::Add) {
            mModel->initializeConditionManager(QVariant(0), QStringLiteral("Default"));
            layerRange(edit.value.value<QVector2D>());
            return mModel->addOverrideToSelectedStrategy(QStringLiteral("Default"));
        }
        // The row is looked up anew for each edit, because an undo or redo in between may have
        // replaced it.
        CategoryPropertyItem* shown = row(edit.row);
        if (shown == nullptr)
            return false;
        const QString path = QString::fromStdString(edit.path);
        // A null item is no failure yet: Tick names a binding that the row does not have so far,
        // and Switch, Update and Delete name none. The kinds that need the item check it
        // themselves.
        PropertyItem* item = edit.path.empty() ? nullptr : entry(*shown, edit.path);
        // A rule's switch, such as the one for the Bridge path, can be the row's enabledCategory
        // instead of an entry in its list. If the path names it, it serves as the item, so Type,
        // Eye and Link can act on it too.
        auto* rule = shown->enabledCategory().value<PropertyItem*>();
        if (item == nullptr && rule != nullptr && rule->name() == path)
            item = rule;
        const QVariant uid(static_cast<unsigned>(shown->overrideUID()));
        switch (edit.kind) {
        case Edit::Tick: return mModel->addBinding(object(shown->comboTree()), path);
        case Edit::Untick: return mModel->removeBinding(object(shown->comboTree()), path);
        case Edit::Type:
            if (item == nullptr)
                return false;
            // setValue returns nothing, so true means that the item was there. Whether the list
            // really changed is checked by the test.
            item->setValue(edit.value);
            return true;
        case Edit::Switch:
            if (rule == nullptr)
                return false;
            // The switch is read and inverted, so flip(Middle) twice in a row turns it over and
            // back, as two separate steps.
            rule->setValue(QVariant(!rule->value().toBool()));
            return true;
        case Edit::Eye:
            if (item == nullptr)
                return false;
            mModel->toggleEnabledCheckbox(object(item));
            return true;
        case Edit::Link:
            if (item == nullptr)
                return false;
            mModel->toggleBinding(object(item));
            return true;
        case Edit::Update:
            // The manager is opened on the row's own uid first, as updateOverride and
            // removeOverride take the override from it and not from an argument.
            mModel->initializeConditionManager(uid, QStringLiteral("Default"));
            layerRange(edit.value.value<QVector2D>());
            return mModel->updateOverride();
        case Edit::Delete:
            mModel->initializeConditionManager(uid, QStringLiteral("Default"));
            return mModel->removeOverride();
        // Add returned above, and Undo and Redo do not belong here. False makes the caller's
        // ASSERT stop the sequence.
        default: return false;
        }
    }
};

// Each edit is one step; each undo and redo brings back the list of that moment exactly, and the
// rows show it as rows built anew on it do.
TEST_P(OverrideStepSequences, EachUndoAndRedoBringsBackTheListAndRowsOfThatMoment)
{
    const Sequence& sequence = sequences()[GetParam()];
    SCOPED_TRACE(sequence.name);
    // The lists made by hand, in order, and the one shown now.
    std::vector<std::string> made{listJson()};
    // At the end of every pass made[at] is the text the list must have: an undo lowers at, a redo
    // raises it, and a new edit cuts made off behind it and appends.
    std::size_t at = 0;
    int step = 0;
    for (const Edit& edit : sequence.edits) {
        SCOPED_TRACE("step " + std::to_string(++step));
        const std::size_t steps = mUndo.undoStack().size();
        if (edit.kind == Edit::Undo) {
            ASSERT_TRUE(mUndo.undo());
            // Checked before the decrement, as at is unsigned and would wrap round to a huge index
            // at 0.
            ASSERT_GT(at, 0u);
            --at;
        } else if (edit.kind == Edit::Redo) {
            ASSERT_TRUE(mUndo.redo());
            ++at;
            // A redo past the newest list would index made beyond its end, so the sequence stops
            // here.
            ASSERT_LT(at, made.size());
        } else {
            ASSERT_TRUE(make(edit));
            endStep();
            EXPECT_EQ(mUndo.undoStack().size(), steps + 1) << "one step";
            // A new edit discards what could be redone, even right after an undo.
            EXPECT_TRUE(mUndo.redoStack().empty());
            // Drops the lists that a redo can no longer reach. In the second sequence at is 1 and
            // made holds 6 lists when the width 0.45 is typed: at becomes 2, made is cut to 2
            // lists, and the new one lands at made[2].
            made.resize(++at);
            made.push_back(listJson());
            EXPECT_NE(made[at], made[at - 1]) << "the edit changed the list";
        }
        EXPECT_TRUE(listJson() == made[at]) << "the list of that moment";
        // The list alone would not show a row left stale by the undo, so the shown rows are
        // compared with those of an editor built anew on the same list.
        EXPECT_EQ(shownRows(*mModel), rowsBuiltAnew());
    }
}

// The end of Range is exclusive, so the indices run from 0 to size() - 1 and a new entry in the
// table is tested without a change here.
INSTANTIATE_TEST_SUITE_P(Orders, OverrideStepSequences, ::testing::Range<std::size_t>(0, sequences().size()));

TEST_F(OverrideSteps, TheEyeTakesABindingOutOfItsOverrideAndPutsItBackInItsPlace)
{
    CategoryPropertyItem* always = row(QStringLiteral("Always evaluated"));
    ASSERT_NE(always, nullptr);
    PropertyItem* speed = entry(*always, Speed);
    ASSERT_NE(speed, nullptr);
    const std::string before = listJson();

    mModel->toggleEnabledCheckbox(object(speed));
    endStep();
    // The binding leaves the override's own items, which the slices apply, and is not merely
    // marked there.
    ASSERT_EQ(overrides().front().bindings().items.size(), 1u);
    EXPECT_EQ(overrides().front().bindings().items.front().targetPath(), Width) << "no slice applies it";
    EXPECT_FALSE(speed->enabled());
    // The item still edits the switched-off binding, and a rebuilt list still shows it off.
    speed->setValue(QVariant(45.0));
    // The rebuild makes new rows, so the old pointers must not be used after it. The value 45
    // typed while the binding was off has to survive in the list, not in the item.
    mModel->rebuild();
    always = row(QStringLiteral("Always evaluated"));
    speed = entry(*always, Speed);
    ASSERT_NE(speed, nullptr);
    EXPECT_EQ(eye(*always, *speed), EnabledCheckboxType::EnabledCheckboxType_Unchecked);
    EXPECT_FLOAT_EQ(speed->value().toFloat(), 45.0f);

    mModel->toggleEnabledCheckbox(object(speed));
    endStep();
    ASSERT_EQ(overrides().front().bindings().items.size(), 2u);
    EXPECT_EQ(overrides().front().bindings().items.front().targetPath(), Speed) << "back at its place";
    // It comes back with the value typed while it was off, not with the 30 it had when it was
    // switched off.
    EXPECT_FLOAT_EQ(overrides().front().bindings()[Speed].sourceValue<float>(), 45.0f);
    EXPECT_TRUE(speed->enabled());
    speed->setValue(QVariant(30.0));
    // With 30 typed back in, the text equals the one from the start, so switching off and on
    // leaves no trace in the stored list.
    EXPECT_TRUE(listJson() == before) << listJson();

    // Switched off and removed, it is gone; the list itself keeps what is switched off, also for an
    // editor bound to it anew.
    mModel->toggleEnabledCheckbox(object(speed));
    EXPECT_TRUE(mModel->removeBinding(object(always->comboTree()), QString::fromStdString(Speed)));
    EXPECT_EQ(entry(*always, Speed), nullptr);
    // Removing a switched-off binding must take it out of switchedOffBindings too, or the eye
    // could bring back a binding the user removed.
    EXPECT_TRUE(overrides().front().switchedOffBindings().empty());
    // Width is the last binding left. With it switched off the override has no active binding, yet
    // it must stay in the list and keep its row.
    mModel->toggleEnabledCheckbox(object(entry(*always, Width)));
    ASSERT_EQ(overrides().front().switchedOffBindings().size(), 1u);
    EXPECT_TRUE(overrides().front().bindings().items.empty());
    mModel->clear();
    mModel->init(overrides(), nullptr, nullptr);
    always = row(QStringLiteral("Always evaluated"));
    ASSERT_NE(always, nullptr);
    ASSERT_NE(entry(*always, Width), nullptr);
    EXPECT_EQ(eye(*always, *entry(*always, Width)), EnabledCheckboxType::EnabledCheckboxType_Unchecked);
}

TEST_F(OverrideSteps, ASwitchedOffBindingIsStoredWithItsOverrideAndReadBackOff)
{
    CategoryPropertyItem* always = row(QStringLiteral("Always evaluated"));
    ASSERT_NE(always, nullptr);
    // The two texts frame the test: off must survive storing and reading, and on must come back
    // exactly when the eye is clicked again.
    const std::string on = listJson();
    mModel->toggleEnabledCheckbox(object(entry(*always, Speed)));
    endStep();
    const std::string off = listJson();
    EXPECT_NE(off.find("SwitchedOffBindings"), std::string::npos) << off;

    // Stored and read back (a saved project opened again, a restart): the editor is built anew on
    // the list read from the stored form.
    mModel->clear();
    // The model is cleared before the list is filled from the JSON, so no row refers to the
    // overrides while they are replaced, and it is bound again afterwards.
    fillPropertiesFromJson(overrides(), nlohmann::json::parse(off));
    mModel->init(overrides(), nullptr, nullptr);
    EXPECT_EQ(listJson(), off);
    ASSERT_EQ(overrides().front().bindings().items.size(), 1u);
    EXPECT_EQ(overrides().front().bindings().items.front().targetPath(), Width) << "no slice applies it";
    always = row(QStringLiteral("Always evaluated"));
    ASSERT_NE(always, nullptr);
    PropertyItem* speed = entry(*always, Speed);
    ASSERT_NE(speed, nullptr) << "the row shows the switched-off binding";
    EXPECT_EQ(eye(*always, *speed), EnabledCheckboxType::EnabledCheckboxType_Unchecked);
    EXPECT_FALSE(speed->enabled());
    EXPECT_FLOAT_EQ(speed->value().toFloat(), 30.0f);

    // On again with the eye: back in its place, one step, stored as before it was switched off.
    const int steps = static_cast<int>(mUndo.undoStack().size());
    mModel->toggleEnabledCheckbox(object(speed));
    endStep();
    EXPECT_EQ(static_cast<int>(mUndo.undoStack().size()), steps + 1);
    EXPECT_EQ(eye(*always, *speed), EnabledCheckboxType::EnabledCheckboxType_Checked);
    EXPECT_TRUE(speed->enabled());
    // Equal text also means equal order: speed is in front of width again, so its place was stored
    // along with the binding.
    EXPECT_EQ(listJson(), on);
    ASSERT_TRUE(mUndo.undo());
    EXPECT_EQ(listJson(), off);
}

TEST_F(OverrideSteps, APriorityEvaluationLeavesASwitchedOffBindingDisabled)
{
    CategoryPropertyItem* always = row(QStringLiteral("Always evaluated"));
    ASSERT_NE(always, nullptr);
    mModel->toggleEnabledCheckbox(object(entry(*always, Speed)));
    // The warnings are evaluated anew at every start, printer change and added binding.
    mModel->evaluateOverridePriorities();
    // The evaluation must not turn the item on again just because it has no warning; the width
    // beside it shows that active bindings stay enabled.
    EXPECT_FALSE(entry(*always, Speed)->enabled());
    EXPECT_TRUE(entry(*always, Width)->enabled());
}

TEST_F(OverrideSteps, AFactoryOverrideOffersNoEyeSinceItsSwitchWouldNotBeStored)
{
    // A factory override (of no strategy, stripped from every stored file and rebuilt on read)
    // beside the user's override of the Default strategy.
    slicer::SlicerParamsOverride factory;
    // The layer range stands alone here. The override from SetUp wraps its condition together with
    // a strategy condition, and that strategy is what sets a user's override apart from a factory
    // one.
    factory.setCondition(slicer::LayerEventRangeCondition<float>(slicer::HeightRange<float>(1.0f, 3.0f),
                                                                 slicer::HeightRange<float>::Partial));
    factory.bindings().items.push_back(TarnBinding::createValued<slicer::SlicerParameters<float>>(0.4f, Width));
    overrides().push_back(factory);
    // The override was pushed straight into the list, past the model, so the model has to be bound
    // anew to show its row.
    mModel->clear();
    mModel->init(overrides(), nullptr, nullptr);
    const QString factoryTitle = QStringLiteral("Layer from 1.0 mm to 3.0 mm");
    CategoryPropertyItem* made = row(QStringLiteral("Always evaluated"));
    CategoryPropertyItem* rebuilt = row(factoryTitle);
    ASSERT_NE(made, nullptr);
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(eye(*made, *entry(*made, Speed)), EnabledCheckboxType::EnabledCheckboxType_Checked);
    ASSERT_NE(entry(*rebuilt, Width), nullptr);
    EXPECT_EQ(eye(*rebuilt, *entry(*rebuilt, Width)), EnabledCheckboxType::EnabledCheckboxType_None);

    // Its eye cannot be clicked into a switch, and the row, which the program makes anew, takes no
    // binding either.
    const std::string before = listJson();
    mModel->toggleEnabledCheckbox(object(entry(*rebuilt, Width)));
    endStep();
    // The click must leave the list as it is: a factory override is rebuilt on reading, so a
    // switch made on it would be lost.
    EXPECT_EQ(listJson(), before);
    EXPECT_TRUE(entry(*rebuilt, Width)->enabled());
    EXPECT_FALSE(mModel->addBinding(object(rebuilt->comboTree()), QString::fromStdString(Speed)));
    EXPECT_EQ(entry(*rebuilt, Speed), nullptr);
    EXPECT_EQ(listJson(), before);

    // One that already holds a switched-off binding shows it, with its eye, as it always did; its
    // other bindings keep the eye's place without one. The eye does not switch it: the row takes
    // no change.
    mModel->clear();
    // The entry in the list is dropped by its uid, and the local override is pushed again with a
    // switched-off binding added. The model is cleared before, so no row points to the removed
    // entry.
    overrides().remove_id(overrides().back().uid());
    factory.switchedOffBindings().push_back({0, TarnBinding::createValued<slicer::SlicerParameters<float>>(20.0f, Speed)});
    overrides().push_back(factory);
    mModel->init(overrides(), nullptr, nullptr);
    rebuilt = row(factoryTitle);
    ASSERT_NE(rebuilt, nullptr);
    ASSERT_NE(entry(*rebuilt, Speed), nullptr);
    EXPECT_EQ(eye(*rebuilt, *entry(*rebuilt, Speed)), EnabledCheckboxType::EnabledCheckboxType_Unchecked);
    EXPECT_EQ(eye(*rebuilt, *entry(*rebuilt, Width)), EnabledCheckboxType::EnabledCheckboxType_HiddenChecked);
    mModel->toggleEnabledCheckbox(object(entry(*rebuilt, Speed)));
    endStep();
    // One switched-off and one active binding, as before the click: the eye is shown for
    // information and changes nothing.
    EXPECT_EQ(overrides().back().switchedOffBindings().size(), 1u);
    EXPECT_EQ(overrides().back().bindings().items.size(), 1u);
}

TEST_F(OverrideSteps, ABindingThatIsSwitchedOffIsNotAddedASecondTime)
{
    CategoryPropertyItem* always = row(QStringLiteral("Always evaluated"));
    ASSERT_NE(always, nullptr);
    mModel->toggleEnabledCheckbox(object(entry(*always, Speed)));
    endStep();
    const std::string off = listJson();
    const int steps = static_cast<int>(mUndo.undoStack().size());
    // The number of shown bindings is noted as well, because a refused binding could leave the
    // list alone and still add a line to the row.
    const int shown = always->propertyItemListModel()->rowCount();
    // The binding manager ticks it still; adding it again is refused (its eye switches it on).
    EXPECT_FALSE(mModel->addBinding(object(always->comboTree()), QString::fromStdString(Speed)));
    endStep();
    EXPECT_EQ(listJson(), off);
    // A refused edit must not leave an empty step behind, or the next undo would seem to do
    // nothing.
    EXPECT_EQ(static_cast<int>(mUndo.undoStack().size()), steps);
    EXPECT_EQ(always->propertyItemListModel()->rowCount(), shown);
    PropertyItem* speed = entry(*always, Speed);
    ASSERT_NE(speed, nullptr);
    EXPECT_EQ(eye(*always, *speed), EnabledCheckboxType::EnabledCheckboxType_Unchecked);
}

TEST_F(OverrideSteps, TheConditionManagerKeepsTheSwitchedOffBindingsWhereTheyAre)
{
    CategoryPropertyItem* always = row(QStringLiteral("Always evaluated"));
    ASSERT_NE(always, nullptr);
    mModel->toggleEnabledCheckbox(object(entry(*always, Speed)));
    endStep();
    const unsigned uid = overrides().front().uid();

    // The override's own conditions changed: its switched-off binding stays with it, shown off.
    mModel->initializeConditionManager(QVariant(uid), QString());
    conditionItem("layerRangeCheck")->setValue(QVariant(true));
    conditionItem("layerRange")->setValue(QVariant(QVector2D(1.0f, 3.0f)));
    // The condition is replaced by the update, but the override must keep its switched-off
    // binding, which the manager does not show among its conditions.
    ASSERT_TRUE(mModel->updateOverride());
    endStep();
    ASSERT_EQ(overrides().front().switchedOffBindings().size(), 1u);
    // The Default strategy's override keeps its strategy (and its always-true member).
    CategoryPropertyItem* layers = row(QStringLiteral("Always evaluated & Layer from 1.0 mm to 3.0 mm"));
    ASSERT_NE(layers, nullptr);
    ASSERT_NE(entry(*layers, Speed), nullptr);
    EXPECT_EQ(eye(*layers, *entry(*layers, Speed)), EnabledCheckboxType::EnabledCheckboxType_Unchecked);

    // A new override made after the manager showed that one takes none of them.
    mModel->initializeConditionManager(QVariant(uid), QString());
    mModel->initializeConditionManager(QVariant(0), QStringLiteral("Default"));
    conditionItem("layerRangeCheck")->setValue(QVariant(true));
    conditionItem("layerRange")->setValue(QVariant(QVector2D(2.0f, 5.0f)));
    ASSERT_TRUE(mModel->addOverrideToSelectedStrategy(QStringLiteral("Default")));
    endStep();
    ASSERT_EQ(overrides().size(), 2u);
    EXPECT_TRUE(overrides().back().switchedOffBindings().empty());
    // The first override still has its binding, so it was neither moved to the new one nor lost.
    EXPECT_EQ(overrides().front().switchedOffBindings().size(), 1u);
}

// A step belongs to the list the editor was bound to when it was recorded. Once the model is
// cleared and bound again, undoing it must not change the list now shown.
TEST_F(OverrideSteps, AStepOfAnEarlierListChangesNothing)
{
    mModel->initializeConditionManager(QVariant(0), QStringLiteral("Default"));
    conditionItem("layerIndexCheck")->setValue(QVariant(true));
    ASSERT_TRUE(mModel->addOverrideToSelectedStrategy(QStringLiteral("Default")));
    endStep();
    // Another strategy setting becomes active: the editor shows its list.
    mModel->clear();
    // The same overrides object is bound again, so an undo that still reached it would take the
    // added override away and show up in the text.
    mModel->init(overrides(), nullptr, nullptr);
    const std::string shown = listJson();
    // The undo itself succeeds and uses up the step; it just has no effect on the list, and the
    // added override stays.
    ASSERT_TRUE(mUndo.undo());
    EXPECT_TRUE(listJson() == shown) << listJson();
}

} // namespace
} // namespace tarn::test::overridesteps
