// The overrides editor's model over the factory strategy: rows, names, edits and warnings.
#include <gtest/gtest.h>

#include <memory>

#include <QAbstractItemModelTester>
#include <QVector2D>

#include "reflection/Inheritance.h"
#include "reflection/Reflection.h"
#include "reflection/TarnConstValue.h"
#include "reflection/TypeKeyedList.h"
#include "slicer/parameters/AreaProcessor.h"
#include "reflection/TarnLinearValue.h"
#include "slicer/machine/FdmPrinter.h"
#include "slicer/overrides/SlicerEventConditions.h"
#include "tarnAppCore/defaults/SlicerDefaultSetup.h"
#include "tarnAppCore/dictionary/NumericBindingPresentationData.h"
#include "tarnAppCore/dictionary/SlicerParameterDictionary.h"
#include "slicer/overrides/SlicerState.h"
#include "tarnAppCore/qmlModels/BindingTreeDataObject.h"
#include "tarnAppCore/qmlModels/ComboTree.h"
#include "tarnAppCore/dictionaryItems/ConditionManager.h"
#include "tarnAppCore/overridesEditor/OverridesListModel.h"
#include "tarnAppCore/propertyItems/CategoryPropertyItem.h"
#include "tarnAppCore/propertyItems/OverridePriorityWarning.h"
#include "tarnAppCore/propertyItems/PropertyItemListModel.h"
#include "tarnAppCore/qmlModels/BindingDataCache.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settings/SlicerSettingParams.h"
#include "OverridesEditorTestWorld.h"

namespace tarn::test {
namespace {

using app::CategoryPropertyItem;
using app::OverridesListModel;
using app::PropertyItemListModel;

// Each test gets its own world, since gtest builds a fresh fixture object per test, so edits to
// the strategy, settings or dictionary never reach another test. The models work through pointers
// into this world and call back into the fixture, so a model must not outlive it.
class OverridesListModelTest : public ::testing::Test, protected test::OverridesEditorTestWorld {
protected:
    void SetUp() override { setUpWorld(); }

    // The flags are app::Overrides bits that can be joined with |. The model comes back without a
    // list to show; the caller passes one to init() first. The context leaves bindingSwitches as
    // it is by default, unlike the one in rowsBuiltAnew().
    std::unique_ptr<OverridesListModel> makeModel(int flags)
    {
        app::OverridesEditorContext context = editorContext();
        // The callback captures this and writes into the fixture's list, so refusals can be
        // checked as text. Title and text are joined with ": ", which is why the tests look for a
        // part of the message and not for the whole.
        context.showMessage = [this](const QString& title, const QString& text) {
            mMessages.push_back((title + ": " + text).toStdString());
        };
        return std::make_unique<OverridesListModel>(nullptr, flags, context);
    }

    // Serialises the whole strategy through reflection, so comparing two dumps notices a change in
    // any property that is written out, not just in the one a test edits.
    std::string strategyJson() const { return createPropertiesJson(mStrategy).dump(); }

    // Gives the active printer by reference, so writes land in the settings themselves. Such a
    // write tells the model nothing: a test has to call the matching onSettings_ handler
    // afterwards.
    slicer::FdmPrinter<float>& printer() { return mSettings.printers.getActSetting(); }

    // The first row entry, over all rows, whose item edits a constant float binding.
    std::pair<CategoryPropertyItem*, int> firstConstantEntry(OverridesListModel& model)
    {
        for (CategoryPropertyItem* row : model.container()) {
            PropertyItemListModel& list = *row->propertyItemListModel();
            // The index counts within this row's own list, not within the model, so callers need
            // both halves of the returned pair to reach the item.
            for (int i = 0; i < list.rowCount(); ++i)
                if (list.data(list.index(i), PropertyItemListModel::BindingRole).toInt()
                    == static_cast<int>(app::BindingTypes::ConstValue))
                    return {row, i};
        }
        // Callers assert that the row is not null before they use the index: cast to std::size_t,
        // the -1 would become a huge position.
        return {nullptr, -1};
    }

    // Filled in the order the messages are shown. Nothing empties it between two models of one
    // test, so a test that runs several rounds clears it itself.
    std::vector<std::string> mMessages;
};

// Goes through what a panel does to display the strategy (init, opening rows, reading names and
// display values, closing, clearing) and compares the JSON dump before and after. Merely looking
// at a strategy must not write to it.
TEST_F(OverridesListModelTest, ShowingTheFactoryStrategyChangesNothing)
{
    // Taken before the model exists, so that anything its construction or init() might write would
    // show up as a difference too.
    const std::string before = strategyJson();
    auto model = makeModel(app::Overrides::Panel);
    // Attached before init(), so the tester also watches the rows being inserted. In Fatal mode a
    // breach of the item model's contract ends the run at the spot where it happens.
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
        // The testers are kept until after the loop, so a row's list is still watched while the
        // row is closed again.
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
    // Guards the loop above: with empty lists its checks would pass without having looked at a
    // single item.
    EXPECT_GT(shownItems, 0);
    // The index one past the last row must yield an invalid QVariant instead of reading beyond the
    // rows.
    EXPECT_FALSE(model->data(model->index(model->rowCount()), OverridesListModel::PropertyItemRole).isValid());
    // Rows cannot be replaced through this role: setData answers false, and the dump compared next
    // confirms that nothing was written.
    EXPECT_FALSE(model->setData(model->index(0), QVariant(), OverridesListModel::PropertyItemRole));
    EXPECT_EQ(strategyJson(), before);
    // The testers refer to the lists of the rows, so they go before clear() takes those rows away.
    rowTesters.clear();
    model->clear();
    EXPECT_EQ(model->rowCount(), 0);
    // Clearing empties the view and leaves the overrides it showed in the strategy.
    EXPECT_EQ(strategyJson(), before);
}

// Edits one item and uses a JSON diff of the whole strategy to show that a single value moved,
// that it sits in a binding's source, and that the change was announced once.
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
    // Stepping from the current value makes sure the edit is a real change. The step is 1/8, which
    // binary floating point holds exactly: 30 would become 30.125 with no rounding.
    const double next = item->value().toDouble() + 0.125;
    item->setValue(QVariant(next));
    EXPECT_EQ(raised, 1);
    const nlohmann::json after = createPropertiesJson(mStrategy);
    // The diff is a JSON Patch, a list of operations with a path and, for a replacement, the new
    // value. One changed number gives one entry; a second entry would mean the edit touched
    // something else.
    const nlohmann::json patch = nlohmann::json::diff(before, after);
    ASSERT_EQ(patch.size(), 1u) << patch.dump();
    EXPECT_NE(patch[0]["path"].get<std::string>().find("/source/"), std::string::npos) << patch.dump();
    // Compared as floats because the binding holds a float while the item is set with a double.
    EXPECT_FLOAT_EQ(patch[0]["value"].get<float>(), static_cast<float>(next));
}

// Walks one item through no warning, filament, filament and bed, and none again. The settings are
// edited directly, and the model looks at them again when an onSettings_ handler is called, so
// each step is an edit followed by a notification.
TEST_F(OverridesListModelTest, PriorityWarningsFollowTheFilament)
{
    auto model = makeModel(app::Overrides::Panel);
    model->init(mStrategy.paramsHandler.overrides(), nullptr, nullptr);
    // The pair is unpacked into plain variables because the lambda below captures the index, and
    // before C++20 a lambda could not capture a structured binding.
    const auto found = firstConstantEntry(*model);
    CategoryPropertyItem* row = found.first;
    const int at = found.second;
    ASSERT_NE(row, nullptr);
    PropertyItemListModel& list = *row->propertyItemListModel();
    app::PropertyItem* item = list.items()[static_cast<std::size_t>(at)];
    const auto warningAt = [&] {
        // Read through the role on each call and not kept, since the warning appears, changes its
        // icon and goes away in the course of the test.
        return list.data(list.index(at), PropertyItemListModel::OverridePriorityWarningRole)
            .value<app::OverridePriorityWarning*>();
    };
    EXPECT_EQ(warningAt(), nullptr);

    // The active filament overrides the parameter with a constant of its own.
    slicer::SlicerParamsOverride filamentOverride;
    filamentOverride.setCondition(slicer::TrueCondition());
    // The target path is the item's own name, and that shared path is what makes the two bindings
    // compete. The value 1.0 plays no part in the checks.
    filamentOverride.bindings().items.push_back(
        TarnBinding::createValued<slicer::SlicerParameters<float>>(1.0f, item->name().toStdString()));
    // The same id is passed to the handler below and expected back from the warning's
    // instanceId().
    printer().heads[0].filament.setInstanceId("PLA white");
    printer().heads[0].filament.overrides().push_back(filamentOverride);
    model->onSettings_printerFilamentChanged(printer(), "PLA white", 0);
    app::OverridePriorityWarning* warning = warningAt();
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(warning->icon().toStdString(), "overridePriorityWarning/filament_3d.svg");
    EXPECT_EQ(warning->toolTip().toStdString(), "The selected filament sets this value too, and its value wins: the value set here is not printed.");
    EXPECT_EQ(warning->settingType(), app::AppSettingType::Filament);
    EXPECT_EQ(warning->instanceId(), "PLA white");
    // With the filament as the sole competitor the item is disabled, in line with the tooltip: a
    // value typed here would not be printed.
    EXPECT_FALSE(item->enabled());

    // The bed too: several components.
    printer().bed.overrides().push_back(filamentOverride);
    model->onSettings_printerBedChanged(printer(), "Bed");
    ASSERT_NE(warningAt(), nullptr);
    EXPECT_EQ(warningAt()->icon().toStdString(), "overridePriorityWarning/multiple_3d.svg");
    // Unlike with the filament alone, the item can be edited while two components set the value,
    // though the warning stays.
    EXPECT_TRUE(item->enabled());

    // Another filament without overrides: the warning goes.
    printer().bed.overrides().clear();
    printer().heads[0].filament.overrides().clear();
    // The bed was emptied as well, but no bed notification follows. This one call has to make the
    // model look at both again, or the warning would stay.
    model->onSettings_printerFilamentChanged(printer(), "PETG", 0);
    EXPECT_EQ(warningAt(), nullptr);
    EXPECT_TRUE(item->enabled());

    // No warnings on settings pages.
    printer().heads[0].filament.overrides().push_back(filamentOverride);
    // The filament override is back in place, so this page has a reason to warn and only the
    // NoPriorityWarnings flag can be what keeps it quiet.
    auto page = makeModel(app::Overrides::NoPriorityWarnings | app::Overrides::Panel | app::Overrides::OpenCategories);
    const QString none;
    page->init(mStrategy.paramsHandler.overrides(), &none, &none);
    // Asked for explicitly, so that the missing warnings below cannot be explained by the
    // evaluation never having run.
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

// Adding, updating and removing share one pattern: initializeConditionManager() chooses what is
// edited, 0 for a new override or the uid of an existing one, and the calls after it act on that
// choice. Success shows in the model's rows and in the list passed to init() alike.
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
    // Exactly one message after two attempts: the refusal is explained to the user, while the
    // successful add before it stayed silent.
    ASSERT_EQ(mMessages.size(), 1u);
    EXPECT_NE(mMessages.front().find("Please use \"Always evaluated\" to add new bindings there."), std::string::npos);

    // Its own condition never collides.
    const unsigned uid = overrides.front().uid();
    // This one choice serves the four calls that follow. Update and remove succeed; repeated, both
    // answer false because the list no longer holds an override with this uid.
    model->initializeConditionManager(QVariant(uid), QString());
    EXPECT_TRUE(model->updateOverride());
    EXPECT_TRUE(model->removeOverride());
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_TRUE(overrides.empty());
    EXPECT_FALSE(model->removeOverride());
    EXPECT_FALSE(model->updateOverride()) << "the edited override is gone";

    // An override without a condition collides like an always-true one.
    overrides.push_back(slicer::SlicerParamsOverride());
    model->initializeConditionManager(QVariant(0), QString());
    // The override was pushed straight into the list and has no row, so the refusal must come from
    // comparing the overrides themselves, not the rows on display.
    EXPECT_FALSE(model->addOverrideToSelectedStrategy(QString()));
    EXPECT_EQ(overrides.size(), 1u);
}

// Update gives the override its new condition in place: every row stays the object it was (the
// panel builds nothing anew), the override's row takes the new name, its items go on editing the
// override's bindings and its binding manager offers the rules of the new area type only.
TEST_F(OverridesListModelTest, AnUpdatedConditionKeepsEveryRowAndItsItems)
{
    auto model = makeModel(app::Overrides::Panel);
    model->init(mStrategy.paramsHandler.overrides(), nullptr, nullptr);
    model->initializeConditionManager(QVariant(0), QStringLiteral("Default"));
    ASSERT_TRUE(model->addOverrideToSelectedStrategy(QStringLiteral("Default")));
    // addOverrideToSelectedStrategy() answers only whether it worked, so the new row is taken from
    // the end of the container, and its uid is read from the row.
    CategoryPropertyItem* row = model->container().back();
    const unsigned uid = static_cast<unsigned>(row->overrideUID());
    // The row's combo tree is what tells addBinding() which row is meant; the string is the path
    // of the parameter to bind.
    ASSERT_TRUE(model->addBinding(QVariant::fromValue(static_cast<QObject*>(row->comboTree())),
                                  QStringLiteral("segmentParams.speed")));
    app::PropertyItem* item = row->propertyItemListModel()->items().front();
    // A copy of the row pointers. Comparing it after the update fails if a row was replaced,
    // added, removed or moved, even when the new rows look the same.
    const DynamicArray<CategoryPropertyItem*> rows = model->container();

    model->initializeConditionManager(QVariant(uid), QStringLiteral("Default"));
    auto* manager = model->conditionManager().value<app::ConditionManager*>();
    ASSERT_NE(manager, nullptr);
    const QString before = row->name();
    for (app::PropertyItem* each : manager->propertyItems()) {
        // Two checks are ticked, area type and layer range, so the override ends up with two
        // conditions at once. That is why a CompositeEventCondition is expected further down.
        if (each->name() == QStringLiteral("areaTypeCheck") || each->name() == QStringLiteral("layerRangeCheck"))
            each->setValue(true); // the first area type: "Perimeter"
        if (each->name() == QStringLiteral("layerRange"))
            each->setValue(QVector2D(1.0f, 2.0f));
    }
    ASSERT_TRUE(model->updateOverride());

    EXPECT_EQ(model->container(), rows);
    // Looked up by the uid from before the update: finding the override again shows that its
    // condition changed in place and that the uid was kept.
    const auto own = mStrategy.paramsHandler.overrides().find_id(uid);
    EXPECT_NE(row->name(), before);
    EXPECT_EQ(row->name(), model->conditionName(*own));
    EXPECT_TRUE(row->name().contains(QStringLiteral("Perimeter"))) << row->name().toStdString();
    EXPECT_EQ(row->viewName(), row->name());
    ASSERT_EQ(row->propertyItemListModel()->items().front(), item);
    // An edit through the old item pointer must still reach this override's binding; an item left
    // on a stale binding would fail the next check. 12.5 is exact in binary.
    item->setValue(QVariant(12.5));
    EXPECT_FLOAT_EQ(own->bindings()["segmentParams.speed"].sourceValue<float>(), 12.5f);
    EXPECT_NE(dynamic_cast<const slicer::CompositeEventCondition*>(own->condition()), nullptr);
    QStringList rules;
    row->comboTree()->comboTreeViewModel().rootTreeNode()->for_each([&](app::TreeDataObjectBase& node, int) {
        const auto* binding = qobject_cast<app::BindingTreeDataObject*>(&node);
        // rfind with position 0 can match only at the start, so this tests for a prefix. It
        // collects the contour creation rules with "Loop" in their path, none of which may be
        // offered for the area type "Perimeter".
        if (binding->path().rfind("contourCreationRules.", 0) == 0 && binding->path().find("Loop") != std::string::npos)
            rules.push_back(binding->pathName());
        // The tree's content follows the new condition, yet the parameter the row already binds
        // must still be marked as bound.
        if (binding->path() == "segmentParams.speed") {
            EXPECT_TRUE(binding->active());
        }
    });
    EXPECT_TRUE(rules.isEmpty()) << rules.join(' ').toStdString();
}

// The refusals put the condition's name into a message shown as markup: a name that came with a
// pack reads as written there.
TEST_F(OverridesListModelTest, TheRefusalsShowConditionNamesAsWritten)
{
    for (const char* mode : {"<b>x</b>", "<font size=7>x", "<img src=\"file:///etc/hosts\">"}) {
        SCOPED_TRACE(mode);
        // The list lives as long as the fixture, so without this the second round would count four
        // messages where two are expected.
        mMessages.clear();
        auto model = makeModel(app::Overrides::Panel);
        slicer::SlicerOverrides overrides;
        // Two overrides with the same condition: an override never collides with itself, so it
        // takes a twin to get an update refused.
        for (int copy = 0; copy < 2; ++copy) {
            overrides.push_back(slicer::SlicerParamsOverride());
            overrides.back().setCondition(slicer::PrintingModeEventCondition(mode));
        }
        model->init(overrides, nullptr, nullptr);
        model->initializeConditionManager(QVariant(overrides.front().uid()), QString());
        EXPECT_FALSE(model->updateOverride()) << "it would collide with the other";
        model->initializeConditionManager(QVariant(overrides.front().uid()), QString());
        // The manager was loaded with the first override's condition, so adding it as a new
        // override collides with what is already there.
        EXPECT_FALSE(model->addOverrideToSelectedStrategy(QString())) << "the same conditions exist";
        ASSERT_EQ(mMessages.size(), 2u);
        // Escaping turns "<b>x</b>" into "&lt;b&gt;x&lt;/b&gt;". The quotes the condition's name
        // puts around the mode are escaped as well, hence the &quot; on both sides in the check
        // below.
        const std::string escaped = QString::fromLatin1(mode).toHtmlEscaped().toStdString();
        for (const std::string& message : mMessages) {
            EXPECT_NE(message.find("Printing Mode: &quot;" + escaped + "&quot;"), std::string::npos) << message;
            // The raw form must be absent too, since a message holding both forms would pass the
            // check above and still be drawn as markup.
            EXPECT_EQ(message.find(mode), std::string::npos) << message;
        }
    }
}

// The strategy list is kept apart from the rows: a strategy without overrides can be added,
// renamed and removed while the row count stays the same.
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
    // Adding a name that is already known changes nothing and raises no second signal, so the
    // counter stays at 1.
    model->onStrategyAdded(entry, nullptr);
    EXPECT_EQ(announced, 1);
    app::SequenceId::Entry renamed = entry;
    renamed.name = "Renamed";
    // The old name is passed by itself because the entry already carries the new one.
    model->onStrategyRenamed("Nothing bound", renamed);
    EXPECT_TRUE(model->strategies().contains("Renamed"));
    model->onStrategyRemoved(renamed);
    EXPECT_FALSE(model->strategies().contains("Renamed"));
    // Removing a strategy that is already gone must be harmless.
    model->onStrategyRemoved(renamed);
    EXPECT_EQ(model->rowCount(), rows);
}


// One always-true override with a constant speed, on a list of its own.
class OverrideEditsTest : public OverridesListModelTest {
protected:
    // The base set-up comes first because makeModel() needs the cache and settings it creates. The
    // override goes into the list before init(), so the model starts with one row, and the row's
    // tester can be attached only once that row exists.
    void SetUp() override
    {
        OverridesListModelTest::SetUp();
        slicer::SlicerParamsOverride override;
        override.setCondition(slicer::TrueCondition());
        override.bindings().items.push_back(
            TarnBinding::createValued<slicer::SlicerParameters<float>>(30.0f, "segmentParams.speed"));
        mOverrides.push_back(override);
        mModel = makeModel(app::Overrides::Panel);
        mTester = std::make_unique<QAbstractItemModelTester>(mModel.get(),
                                                             QAbstractItemModelTester::FailureReportingMode::Fatal);
        mModel->init(mOverrides, nullptr, nullptr);
        // front() needs a row to return. A fatal failure in SetUp() also makes gtest skip the test
        // body, so no test runs with a null mRow.
        ASSERT_EQ(mModel->rowCount(), 1);
        mRow = mModel->container().front();
        mRowTester = std::make_unique<QAbstractItemModelTester>(mRow->propertyItemListModel(),
                                                                QAbstractItemModelTester::FailureReportingMode::Fatal);
    }
    PropertyItemListModel& rows() { return *mRow->propertyItemListModel(); }
    // Looked up by target path on each call, so it gives the binding as it stands now, also after
    // an edit has replaced its source.
    TarnBinding& stored() { return mOverrides.front().bindings()["segmentParams.speed"]; }
    int bindingType(int row) { return rows().data(rows().index(row), PropertyItemListModel::BindingRole).toInt(); }

    // Declared before the model and the testers on purpose of order: members are destroyed in
    // reverse, so the testers go first, then the model, and the overrides it edits go last.
    slicer::SlicerOverrides mOverrides;
    std::unique_ptr<OverridesListModel> mModel;
    std::unique_ptr<QAbstractItemModelTester> mTester;
    std::unique_ptr<QAbstractItemModelTester> mRowTester;
    // Points to a row of mModel and is not owned here. After rebuild() it has to be fetched again
    // before rows() or the combo tree is used.
    CategoryPropertyItem* mRow = nullptr;
};

// Toggling turns a constant into a link to the same parameter with factor 1, and back into a
// constant computed from the dictionary's default. The item stays the same object throughout and
// edits whichever source the binding currently has.
TEST_F(OverrideEditsTest, AConstantTogglesToTheParameterItselfAndBack)
{
    ASSERT_EQ(rows().rowCount(), 1);
    app::PropertyItem* item = rows().items().front();
    EXPECT_EQ(bindingType(0), static_cast<int>(app::BindingTypes::ConstValue));
    EXPECT_FLOAT_EQ(item->value().toFloat(), 30.0f);

    mModel->toggleBinding(QVariant::fromValue(static_cast<QObject*>(item)));
    EXPECT_EQ(bindingType(0), static_cast<int>(app::BindingTypes::LinearValue));
    // Points into the binding's present source, so it is good only until the next toggle puts
    // another source in its place; the checks on it all come before that.
    const auto* linear = dynamic_cast<const TarnLinearValue<slicer::SlicerParameters<float>, float>*>(stored().source());
    ASSERT_NE(linear, nullptr);
    EXPECT_EQ(linear->path(), "segmentParams.speed");
    EXPECT_FLOAT_EQ(linear->factor(), 1.0f);
    EXPECT_EQ(stored().targetPath(), "segmentParams.speed");

    // Half the parameter, then back to a constant: the dictionary's default times the factor.
    item->setValue(QVariant(0.5));
    // On a linked value the item edits the factor and not an absolute number. The change shows
    // through the earlier pointer, so the source was altered in place.
    EXPECT_FLOAT_EQ(linear->factor(), 0.5f);
    mModel->toggleBinding(QVariant::fromValue(static_cast<QObject*>(item)));
    EXPECT_EQ(bindingType(0), static_cast<int>(app::BindingTypes::ConstValue));
    ASSERT_NE(dynamic_cast<const TarnConstValue<float>*>(stored().source()), nullptr);
    const auto entry = mDictionary.find("segmentParams.speed");
    const auto* numeric = dynamic_cast<const app::NumericBindingPresentationData*>(entry.get());
    ASSERT_NE(numeric, nullptr);
    // The fixture's constant of 30 is not restored. With a dictionary default of 40, say, a factor
    // of 0.5 would give a constant of 20.
    EXPECT_FLOAT_EQ(stored().sourceValue<float>(), numeric->defaultValue->value().as<float>() * 0.5f);
    // The item edits the new constant.
    item->setValue(QVariant(12.0));
    EXPECT_FLOAT_EQ(stored().sourceValue<float>(), 12.0f);

    // An integer constant does not toggle at all.
    stored().setSource(TarnConstValue<int>(3));
    mModel->toggleBinding(QVariant::fromValue(static_cast<QObject*>(item)));
    EXPECT_EQ(bindingType(0), static_cast<int>(app::BindingTypes::ConstValue));
    // The refusal leaves the source as it was, still an int and not converted to a float constant.
    EXPECT_NE(dynamic_cast<const TarnConstValue<int>*>(stored().source()), nullptr);
}

TEST_F(OverrideEditsTest, ALinkedValueBuiltAgainShowsItsSourceAmongTheSourcesOfItsType)
{
    mModel->toggleBinding(QVariant::fromValue(static_cast<QObject*>(rows().items().front())));
    // The rows are made anew from the list: the row's combo names the linked parameter.
    mModel->rebuild();
    ASSERT_EQ(mModel->rowCount(), 1);
    // rebuild() made new rows, so the pointer from SetUp() no longer stands for the row on
    // display, and rows() depends on it.
    mRow = mModel->container().front();
    ASSERT_EQ(bindingType(0), static_cast<int>(app::BindingTypes::LinearValue));
    auto* tree = rows().data(rows().index(0), PropertyItemListModel::SrcPathComboTreeRole).value<app::ComboTree*>();
    ASSERT_NE(tree, nullptr);
    app::TreeDataObjectBase* root = tree->comboTreeViewModel().rootTreeNode();
    ASSERT_NE(root, nullptr);
    // The combo's current index is translated back into a tree node, which proves that the
    // selection points at the linked parameter and not just that the text matches.
    auto* chosen = qobject_cast<app::BindingTreeDataObject*>(root->findItemByIndex(tree->currentIndex()));
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->path(), "segmentParams.speed");
    EXPECT_EQ(tree->comboTreeViewModel().filterText(), chosen->displayName());
    // Only sources of the item's value type are offered.
    const std::string floatType = chosen->valueTypeName();
    root->for_each([&](app::TreeDataObjectBase& node, int) {
        auto* binding = qobject_cast<app::BindingTreeDataObject*>(&node);
        // Parent nodes and nodes without a type name are passed over, as they are no values to
        // link to; the remaining leaves must all have the type of the chosen one.
        if (!binding->hasChild() && !binding->valueTypeName().empty())
            EXPECT_EQ(binding->valueTypeName(), floatType) << binding->path();
    });
}

// Marks belong to one row's tree. The test reads the marks of the first row, builds a second model
// on the same dictionary and cache with another binding, and then checks that the first tree is
// unchanged.
TEST_F(OverrideEditsTest, TheRowsBindingManagerMarksWhatTheRowBinds)
{
    ASSERT_NE(mRow->comboTree(), nullptr);
    app::TreeDataObjectBase* root = mRow->comboTree()->comboTreeViewModel().rootTreeNode();
    ASSERT_NE(root, nullptr);
    int targets = 0;
    QStringList active;
    root->for_each([&](app::TreeDataObjectBase& node, int) {
        auto* binding = qobject_cast<app::BindingTreeDataObject*>(&node);
        targets += binding->checkable() ? 1 : 0;
        if (binding->active()) {
            EXPECT_TRUE(binding->checkable()) << binding->path();
            active.push_back(binding->pathName());
        }
    });
    // Comparing the whole list also rules out extra marks. Together with the count below it shows
    // that the tree offers more targets than the row binds.
    EXPECT_EQ(active, QStringList{QStringLiteral("segmentParams.speed")});
    EXPECT_GT(targets, 1);
    // A second list's row marks its own binding; the first row's tree stays as it was.
    slicer::SlicerOverrides others;
    slicer::SlicerParamsOverride override;
    override.setCondition(slicer::TrueCondition());
    override.bindings().items.push_back(
        TarnBinding::createValued<slicer::SlicerParameters<float>>(3.0f, "layerParams.minimumTime"));
    others.push_back(override);
    // Both models get the same dictionary and binding cache from the context, so a mark kept in
    // that shared data would show up in both trees.
    std::unique_ptr<OverridesListModel> second = makeModel(app::Overrides::Panel);
    second->init(others, nullptr, nullptr);
    ASSERT_EQ(second->rowCount(), 1);
    app::TreeDataObjectBase* secondRoot =
        second->container().front()->comboTree()->comboTreeViewModel().rootTreeNode();
    QStringList secondActive;
    secondRoot->for_each([&](app::TreeDataObjectBase& node, int) {
        auto* binding = qobject_cast<app::BindingTreeDataObject*>(&node);
        if (binding->active())
            secondActive.push_back(binding->pathName());
    });
    EXPECT_EQ(secondActive, QStringList{QStringLiteral("layerParams.minimumTime")});
    const auto* speed = qobject_cast<app::BindingTreeDataObject*>(root->findItemBy([](const app::TreeDataObjectBase& node) {
        return qobject_cast<const app::BindingTreeDataObject*>(&node)->path() == "segmentParams.speed";
    }));
    ASSERT_NE(speed, nullptr);
    EXPECT_TRUE(speed->active());
}

TEST_F(OverrideEditsTest, BindingsAreRemovedAndAddedThroughTheRowsTree)
{
    // Adding and removing bindings keeps the row and its tree, so this one handle serves the whole
    // test.
    const QVariant tree = QVariant::fromValue(static_cast<QObject*>(mRow->comboTree()));
    ASSERT_NE(mRow->comboTree(), nullptr);
    int raised = 0;
    mModel->bindingsChanged.connect([&] { ++raised; });

    EXPECT_TRUE(mModel->removeBinding(tree, QStringLiteral("segmentParams.speed")));
    EXPECT_EQ(rows().rowCount(), 0);
    EXPECT_TRUE(mOverrides.front().bindings().items.empty());
    // Removing a binding that is no longer there, or a path that does not exist, answers false.
    EXPECT_FALSE(mModel->removeBinding(tree, QStringLiteral("segmentParams.speed")));
    EXPECT_FALSE(mModel->removeBinding(tree, QStringLiteral("no.such.parameter")));

    EXPECT_TRUE(mModel->addBinding(tree, QStringLiteral("layerParams.minimumTime")));
    ASSERT_EQ(rows().rowCount(), 1);
    ASSERT_EQ(mOverrides.front().bindings().items.size(), 1u);
    TarnBinding& added = mOverrides.front().bindings()["layerParams.minimumTime"];
    app::PropertyItem* item = rows().items().front();
    EXPECT_EQ(item->name().toStdString(), "layerParams.minimumTime");
    // The new binding starts from some value of its own; adding 1 to it makes the edit a real
    // change that must arrive in the stored binding.
    item->setValue(QVariant(item->value().toDouble() + 1.0));
    EXPECT_FLOAT_EQ(added.sourceValue<float>(), item->value().toFloat());
    // One removal, one addition and one edit succeeded, so at least 3 signals are due. The lower
    // bound leaves room for an operation that announces more than once.
    EXPECT_GE(raised, 3);

    // Edits aimed at something that is no row answer false.
    EXPECT_FALSE(mModel->addBinding(QVariant(), QStringLiteral("layerParams.minimumTime")));
    // A property item is a QObject too, but not a row's combo tree, so the handle is turned down
    // before the path matters.
    EXPECT_FALSE(mModel->removeBinding(QVariant::fromValue(static_cast<QObject*>(item)), QStringLiteral("x")));
}

// A rule's switch ticked in the binding manager becomes the row's enable item, not an entry; the
// row and its record let go of it once (the model cleared with it in place, then again after it
// was unticked).
TEST_F(OverrideEditsTest, ARulesSwitchTickedInTheTreeIsTheRowsEnableItem)
{
    const QVariant tree = QVariant::fromValue(static_cast<QObject*>(mRow->comboTree()));
    const QString path = QStringLiteral("contourCreationRules.Ironing.enabled");
    ASSERT_TRUE(mModel->addBinding(tree, path));
    auto* enable = mRow->enabledCategory().value<app::PropertyItem*>();
    ASSERT_NE(enable, nullptr);
    EXPECT_EQ(enable->name(), path);
    // The switch must not be listed among the row's entries as well, or the user would see the
    // same setting twice.
    EXPECT_EQ(rows().indexOf(path), -1);
    enable->setValue(true);
    EXPECT_TRUE(mOverrides.front().bindings()[path.toStdString()].sourceValue<bool>());

    // The tester watches the list of the row that rebuild() is about to replace, so it is released
    // first.
    mRowTester.reset();
    mModel->rebuild();
    mRow = mModel->container().front();
    // The rebuilt row has its switch again, found from the binding in the override, as nothing
    // else carries it over.
    ASSERT_NE(mRow->enabledCategory().value<app::PropertyItem*>(), nullptr);
    // The handle is made from the new row; the one at the top of the test names the tree of the
    // replaced row.
    ASSERT_TRUE(mModel->removeBinding(QVariant::fromValue(static_cast<QObject*>(mRow->comboTree())), path));
    EXPECT_EQ(mRow->enabledCategory().value<app::PropertyItem*>(), nullptr);
    ASSERT_TRUE(mModel->addBinding(QVariant::fromValue(static_cast<QObject*>(mRow->comboTree())), path));
    mModel->clear();
    EXPECT_EQ(mModel->rowCount(), 0);
}

// Links a value to the printing state instead of a parameter, by choosing another node in the
// source tree, and then checks how the eye box behaves on that item.
TEST_F(OverrideEditsTest, ALinkedValueReadsTheChosenSource)
{
    app::PropertyItem* item = rows().items().front();
    mModel->toggleBinding(QVariant::fromValue(static_cast<QObject*>(item)));
    auto* tree = rows().data(rows().index(0), PropertyItemListModel::SrcPathComboTreeRole).value<app::ComboTree*>();
    ASSERT_NE(tree, nullptr);
    // The first state entry of the source tree.
    int stateRow = -1;
    tree->comboTreeViewModel().rootTreeNode()->for_each_while([&](app::TreeDataObjectBase& node, int) {
        auto* binding = qobject_cast<app::BindingTreeDataObject*>(&node);
        // Nodes with children are skipped because they group others. Returning false ends the
        // walk, so the first match is the one that counts.
        if (binding != nullptr && binding->objectType() == QStringLiteral("State") && !binding->hasChild()) {
            stateRow = node.index();
            return false;
        }
        return true;
    });
    ASSERT_GE(stateRow, 0);
    tree->setCurrentIndex(stateRow);
    // Selecting in the combo and changing the binding are two steps: the model is given the same
    // tree index and replaces the source. The target path stays, as checked below.
    mModel->changeBindingSourcePath(QVariant::fromValue(static_cast<QObject*>(item)), stateRow);
    const auto* state = dynamic_cast<const TarnLinearValue<slicer::SlicerState<slicer::FdmPrinter<float>>, float>*>(
        stored().source());
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(stored().targetPath(), "segmentParams.speed");

    // The eye box switches between checked and unchecked only.
    EXPECT_EQ(mModel->enabledCheckedState(item), app::EnabledCheckboxType::EnabledCheckboxType_None);
    mModel->toggleEnabledCheckbox(QVariant::fromValue(static_cast<QObject*>(item)));
    EXPECT_EQ(mModel->enabledCheckedState(item), app::EnabledCheckboxType::EnabledCheckboxType_None);
    // The box starts as None, which a toggle leaves alone, so it has to be set to Checked through
    // the role before toggling has an effect.
    rows().setData(rows().index(0), static_cast<int>(app::EnabledCheckboxType::EnabledCheckboxType_Checked),
                   PropertyItemListModel::EnabledCheckboxRole);
    mModel->toggleEnabledCheckbox(QVariant::fromValue(static_cast<QObject*>(item)));
    EXPECT_EQ(mModel->enabledCheckedState(item), app::EnabledCheckboxType::EnabledCheckboxType_Unchecked);
    // Unchecking the eye also disables the item, so the two states go together.
    EXPECT_FALSE(item->enabled());
}

// Area processors are added and removed as groups of field rows; the processor list follows them.
class ProcessorGroupsTest : public OverrideEditsTest {
protected:
    // Made from mRow on each call, so it follows the pointer if a test fetches the row anew.
    QVariant tree() const { return QVariant::fromValue(static_cast<QObject*>(mRow->comboTree())); }
    slicer::SlicerParamsOverride& override() { return mOverrides.front(); }
    bool bound(const std::string& path) { return override().bindings().find(path) != override().bindings().items.end(); }
    std::size_t countOf(const std::string& path)
    {
        std::size_t count = 0;
        // Counts duplicates on purpose: a lookup by path would return one binding and hide a
        // second one with the same target.
        for (const TarnBinding& binding : override().bindings().items)
            count += binding.targetPath() == path ? 1 : 0;
        return count;
    }
    // The kinds of the override's processor list, in order; empty without a list binding.
    std::vector<std::string> processorKinds()
    {
        if (!bound("areaGenerationParams.processors"))
            return {};
        const auto* list = dynamic_cast<const TarnConstValue<TypeKeyedList<slicer::AreaProcessor<float>>>*>(
            override().bindings()["areaGenerationParams.processors"].source());
        // A source of another type gives a text that matches no processor kind, so the comparison
        // fails with a readable message instead of a null access.
        if (list == nullptr)
            return {"<not a processor list>"};
        std::vector<std::string> kinds;
        for (const slicer::AreaProcessor<float>* processor : list->get().items)
            kinds.push_back(inheritedTypeTag<slicer::AreaProcessor<float>>(processor));
        return kinds;
    }
    // Null when the row has no entry of this name, and also when the entry is a plain item and not
    // a group.
    CategoryPropertyItem* group(const QString& name)
    {
        const int at = rows().indexOf(name);
        return at < 0 ? nullptr : qobject_cast<CategoryPropertyItem*>(rows().items()[static_cast<std::size_t>(at)]);
    }
};

// Adds two groups, edits a field, and removes them again, checking after each step that the
// processor list is rebuilt in the order of the groups while field values, once set, survive.
TEST_F(ProcessorGroupsTest, GroupsBuildTheProcessorListInTheirOrder)
{
    const std::string cut = "areaGenerationParams.processors[CutAreaProcessor].";
    const std::string wipe = "areaGenerationParams.processors[WipeAreaProcessor].";
    // The dictionary's default differs from the class's: a new group takes the class's.
    const auto gapEntry = mDictionary.find(wipe + "gapDistance");
    auto* gapNumeric = dynamic_cast<app::NumericBindingPresentationData*>(gapEntry.get());
    ASSERT_NE(gapNumeric, nullptr);
    // Changes the default in this test's own dictionary, so that a group filled from the
    // dictionary would show 123 and could not be mistaken for one filled from the class.
    gapNumeric->defaultValue = std::make_shared<TarnConstValue<float>>(123.0f);
    const auto* wipeKind = inheritanceOf<slicer::AreaProcessor<float>>().findTag("WipeAreaProcessor");
    ASSERT_NE(wipeKind, nullptr);
    // create() hands over a raw pointer to a new processor, and the unique_ptr takes care of
    // deleting it.
    const std::unique_ptr<slicer::AreaProcessor<float>> wipeDefault(wipeKind->create());
    const float classGap = wipeKind->get(*wipeDefault, "gapDistance").as<float>();
    // If the class's default happened to be 123 as well, the checks below could not tell the two
    // sources apart.
    ASSERT_NE(classGap, 123.0f);

    ASSERT_TRUE(mModel->addBinding(tree(), QStringLiteral("CutAreaProcessor")));
    CategoryPropertyItem* cutGroup = group(QStringLiteral("CutAreaProcessor"));
    ASSERT_NE(cutGroup, nullptr);
    EXPECT_EQ(processorKinds(), std::vector<std::string>{"CutAreaProcessor"});
    EXPECT_TRUE(bound(cut + "frontCutPosition"));
    // Adding the cut group also binds the two running positions, once each, besides the
    // processor's own fields.
    EXPECT_EQ(countOf(cut + "actBackCutPosition"), 1u);
    EXPECT_EQ(countOf(cut + "actFrontCutPosition"), 1u);
    EXPECT_NE(cutGroup->propertyItemListModel()->indexOf(QString::fromStdString(cut + "frontCutPosition")), -1);
    // A second add of the same kind is refused and changes nothing.
    EXPECT_FALSE(mModel->addBinding(tree(), QStringLiteral("CutAreaProcessor")));
    EXPECT_EQ(countOf(cut + "frontCutPosition"), 1u);

    // The user's value of a field stays when another group comes and goes.
    app::PropertyItem* front = cutGroup->propertyItemListModel()->findPropertyItem(QString::fromStdString(cut + "frontCutPosition"));
    ASSERT_NE(front, nullptr);
    front->setValue(QVariant(4.0));
    EXPECT_FLOAT_EQ(override().bindings()[cut + "frontCutPosition"].sourceValue<float>(), 4.0f);

    ASSERT_TRUE(mModel->addBinding(tree(), QStringLiteral("WipeAreaProcessor")));
    EXPECT_EQ(processorKinds(), (std::vector<std::string>{"CutAreaProcessor", "WipeAreaProcessor"}));
    // The list binding is replaced, not joined by a second one, when another group is added.
    EXPECT_EQ(countOf("areaGenerationParams.processors"), 1u);
    EXPECT_FLOAT_EQ(override().bindings()[wipe + "gapDistance"].sourceValue<float>(), classGap);
    app::PropertyItem* gapItem =
        group(QStringLiteral("WipeAreaProcessor"))->propertyItemListModel()->findPropertyItem(QString::fromStdString(wipe + "gapDistance"));
    ASSERT_NE(gapItem, nullptr);
    EXPECT_FLOAT_EQ(gapItem->value().toFloat(), classGap);
    EXPECT_FLOAT_EQ(override().bindings()[cut + "frontCutPosition"].sourceValue<float>(), 4.0f);

    ASSERT_TRUE(mModel->removeBinding(tree(), QStringLiteral("CutAreaProcessor")));
    EXPECT_EQ(group(QStringLiteral("CutAreaProcessor")), nullptr);
    EXPECT_EQ(processorKinds(), std::vector<std::string>{"WipeAreaProcessor"});
    EXPECT_FALSE(bound(cut + "frontCutPosition"));
    // The running positions go with the group that brought them, so no binding to a removed
    // processor is left.
    EXPECT_FALSE(bound(cut + "actBackCutPosition"));
    EXPECT_FALSE(mModel->removeBinding(tree(), QStringLiteral("CutAreaProcessor")));

    // The last group gone, so is the list; the plain binding of the fixture is untouched.
    ASSERT_TRUE(mModel->removeBinding(tree(), QStringLiteral("WipeAreaProcessor")));
    EXPECT_TRUE(processorKinds().empty());
    EXPECT_FALSE(bound("areaGenerationParams.processors"));
    ASSERT_EQ(override().bindings().items.size(), 1u);
    EXPECT_EQ(override().bindings().items.front().targetPath(), "segmentParams.speed");
    EXPECT_EQ(rows().rowCount(), 1);
}

// Calls updateAreaprocessors() directly on rows and bindings set up by hand. The list is derived
// from the row's groups, whatever list was bound before.
TEST_F(ProcessorGroupsTest, TheListIsRebuiltFromTheRowsGroupsOnly)
{
    // A stale list binding goes when the row holds no group.
    override().bindings().items.push_back(TarnBinding(
        TarnConstValue<TypeKeyedList<slicer::AreaProcessor<float>>>(TypeKeyedList<slicer::AreaProcessor<float>>()),
        TarnValue<slicer::SlicerParameters<float>>(nullptr, "areaGenerationParams.processors")));
    mModel->updateAreaprocessors(mRow, override());
    EXPECT_FALSE(bound("areaGenerationParams.processors"));

    // An existing back cut binding: the cut group adds no second pair of running positions.
    const std::string back = "areaGenerationParams.processors[CutAreaProcessor].actBackCutPosition";
    // Only the back position is bound in advance; the front one is left out so that the checks
    // below can tell whether a pair was added.
    override().bindings().items.push_back(
        TarnBinding::createValued<slicer::SlicerParameters<float>>(2.0f, back));
    auto* odd = new CategoryPropertyItem(nullptr);
    odd->setName(QStringLiteral("CutAreaProcessor"));
    // The group has a name and no fields, which is enough here: the processor kind is found by the
    // name.
    rows().appendRow(odd, app::BindingTypes::None, nullptr, nullptr, {});
    auto* unknown = new CategoryPropertyItem(nullptr);
    unknown->setName(QStringLiteral("NoSuchAreaProcessor"));
    rows().appendRow(unknown, app::BindingTypes::None, nullptr, nullptr, {});
    mModel->updateAreaprocessors(mRow, override());
    EXPECT_EQ(countOf(back), 1u);
    // One existing position is enough to keep the pair from being added: back stays at a count of
    // 1 with its value 2.0, and front stays at 0.
    EXPECT_EQ(countOf("areaGenerationParams.processors[CutAreaProcessor].actFrontCutPosition"), 0u);
    EXPECT_FLOAT_EQ(override().bindings()[back].sourceValue<float>(), 2.0f);
    // The unknown name adds no processor, yet the list is rebuilt.
    EXPECT_EQ(processorKinds(), std::vector<std::string>{"CutAreaProcessor"});
}

} // namespace
} // namespace tarn::test
