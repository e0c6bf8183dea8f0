/*
 * These tests drive a list model of property items in its two ways of being filled: createItems
 * sorts items into category rows, while appendRow and appendFromListModel add plain rows that
 * carry extras such as a warning, a picker and a dictionary. The fixture gives each test a fresh
 * model watched by a model tester, so a wrong row or index signal stops the run at once. Much of
 * the checking is about ownership. Raw pointers identify objects that must live on, and QPointers
 * show which ones were destroyed and when. The remaining tests cover folding, pulling bound values
 * and hover signals.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QPointer>
#include <QSignalSpy>

#include "reflection/TarnConstValue.h"
#include "slicer/overrides/SlicerOverrides.h"
#include "slicer/parameters/FillType.h"
#include "tarnAppCore/propertyItems/ActionPropertyItem.h"
#include "tarnAppCore/propertyItems/BoolPropertyItem.h"
#include "tarnAppCore/propertyItems/CategoryPropertyItem.h"
#include "tarnAppCore/propertyItems/EnumChoicesPropertyItem.h"
#include "tarnAppCore/propertyItems/LabelPropertyItem.h"
#include "tarnAppCore/propertyItems/OverridePriorityWarning.h"
#include "tarnAppCore/propertyItems/PropertyItemListModel.h"
#include "tarnAppCore/propertyItems/PropertyItemPackage.h"
#include "tarnAppCore/qmlModels/ComboTree.h"
#include "tarnAppCore/qmlModels/LogLines.h"

namespace tarn::app {
namespace {

using Items = DynamicArray<PropertyItem*>;
using Roles = PropertyItemListModel::Roles;

// The item is created without a Qt parent because createItems reports an item that belongs to some
// other object. An empty category is allowed, and such an item can still be found by its plain
// name.
PropertyItem* makeBool(const QString& name, const QString& category = QString())
{
    auto* item = new BoolPropertyItem(nullptr);
    item->setName(name);
    item->setCategory(category);
    return item;
}

// The tester keeps a pointer to the model, so the model is declared first. Members are destroyed
// in reverse order, which ends the tester before the model it watches.
class PropertyItemListModelTest : public ::testing::Test {
protected:
    PropertyItemListModel model{nullptr, "page"};
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
    slicer::SlicerOverrides overrides;
};

// Grouping: the items become Qt children named "<id>.<name>" and the rows are the category items;
// a grouped model answers the defaults for every per-row extra, and refuses writes to them.
TEST_F(PropertyItemListModelTest, AGroupedModelListsCategoriesWithoutExtras)
{
    // The two Speed items are deliberately separated by a Walls item: three items in the order
    // Speed, Walls, Speed must give two rows, not three.
    Items items;
    items.push_back(makeBool("speed", "Speed"));
    items.push_back(makeBool("wall", "Walls"));
    items.push_back(makeBool("speed2", "Speed"));
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    model.createItems(items, false, false);
    // The whole rebuild is announced as a single reset, however many items and categories it
    // creates.
    EXPECT_EQ(resets.count(), 1);
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(items[0]->objectName(), "page.speed");
    // A category row is looked up by its category text with "_category" added, so "Speed" is found
    // as "Speed_category". The item hangs below that row object, and the row object in turn hangs
    // below the model.
    EXPECT_EQ(items[0]->parent(), model.findCategory("Speed_category"));
    EXPECT_EQ(model.findCategory("Speed_category")->parent(), &model);
    EXPECT_EQ(model.findCategory("speed"), nullptr) << "findCategory looks at categories only";

    for (int row = 0; row < model.rowCount(); ++row) {
        SCOPED_TRACE(row);
        const QModelIndex index = model.index(row, 0);
        EXPECT_EQ(model.data(index, Roles::BindingRole).value<BindingTypes>(), BindingTypes::None);
        EXPECT_EQ(model.data(index, Roles::EnabledCheckboxRole).value<EnabledCheckboxType>(),
                  EnabledCheckboxType::EnabledCheckboxType_None);
        // The warning role answers the integer 0 here, whereas the package, picker and dictionary
        // roles below answer an invalid variant. Readers of these roles have to tell the two kinds
        // of "nothing" apart.
        EXPECT_EQ(model.data(index, Roles::OverridePriorityWarningRole), QVariant(0));
        EXPECT_FALSE(model.data(index, Roles::PropertyItemPackageRole).isValid());
        EXPECT_FALSE(model.data(index, Roles::SrcPathComboTreeRole).isValid());
        EXPECT_FALSE(model.data(index, Roles::DictionaryModelRole).isValid());
        EXPECT_FALSE(model.setData(index, 1, Roles::EnabledCheckboxRole));
        // Reading by role name with an unknown name gives a valid variant holding an empty string,
        // not an invalid variant.
        EXPECT_EQ(model.data(row, "noSuchRole"), QVariant(QString()));
        EXPECT_EQ(model.flags(index), Qt::ItemIsEditable);
    }
    EXPECT_EQ(model.flags(QModelIndex()), Qt::NoItemFlags);
}

// An item that already has another Qt parent is reported and taken over.
TEST_F(PropertyItemListModelTest, AnItemOfAnotherParentIsReportedAndTakenOver)
{
    QObject other;
    PropertyItem* item = makeBool("adopted");
    item->setParent(&other);
    // The log is set up before createItems runs, since the message is expected during that call.
    test::LogLines log;
    model.createItems({item}, false, false);
    bool reported = false;
    for (const std::string& line : log.lines())
        reported = reported || line.find("Parent must be nullptr or this 'PropertyItemListModel'") != std::string::npos;
    EXPECT_TRUE(reported);
    // The local parent is destroyed at the end of this test, before the fixture's model. An item
    // that was still its child would be deleted with it while the model went on listing it.
    EXPECT_NE(item->parent(), &other);
    EXPECT_EQ(model.findPropertyItem("adopted"), item);
}

// Look-ups search categories, flattening never yields categories, itemsOfType never categories.
TEST_F(PropertyItemListModelTest, LookUpsSearchInsideCategories)
{
    // The categories arrive as One, Two, One. Grouping puts "b" next to "a", so the flattened
    // order is a, b, go and differs from the order of insertion.
    Items items;
    items.push_back(makeBool("a", "One"));
    auto* action = new ActionPropertyItem(nullptr);
    action->setName("go");
    action->setCategory("Two");
    items.push_back(action);
    items.push_back(makeBool("b", "One"));
    model.createItems(items, false, false);

    EXPECT_EQ(model.findPropertyItem("go"), action);
    EXPECT_EQ(model.findPropertyItem("One_category"), model.findCategory("One_category"));
    EXPECT_EQ(model.findPropertyItem("missing"), nullptr);
    const Items flat = model.flattenedPropertyItems();
    ASSERT_EQ(flat.size(), 3u);
    EXPECT_EQ(flat[0]->name(), "a");
    EXPECT_EQ(flat[1]->name(), "b");
    EXPECT_EQ(flat[2], action);
    // The model's own rows are both categories here, and still the result is empty: the function
    // looks inside categories for matches but does not return the categories themselves.
    EXPECT_TRUE(PropertyItemListModel::itemsOfType(model.items(), PropertyItemType::Category).empty());
    EXPECT_EQ(PropertyItemListModel::itemsOfType(model.items(), PropertyItemType::Bool).size(), 2u);
    // Rows follow the first appearance of each category, so One is row 0 and Two is row 1. Items
    // inside a category have no row of their own in this model, hence the -1 below, both by name
    // and by pointer.
    EXPECT_EQ(model.indexOf("Two_category"), 1);
    EXPECT_EQ(model.indexOf(QStringLiteral("a")), -1) << "indexOf looks at the model's own rows";
    EXPECT_EQ(model.indexOf(action), -1);
}

// Appended rows carry their extras; removing a row moves the later rows' extras up with their
// items and deletes the row's item, package, warning and picker (once, also when the picker is a
// Qt child of the item).
TEST_F(PropertyItemListModelTest, RemovingARowMovesTheLaterExtrasUp)
{
    // Keeps the raw pointers handed to the model, so that the test can later tell which row's
    // objects turn up at which index. It owns nothing.
    struct Row {
        PropertyItem* item;
        OverridePriorityWarning* warning;
        ComboTree* picker;
    };
    std::vector<Row> rows;
    for (int i = 0; i < 3; ++i) {
        PropertyItem* item = makeBool(QStringLiteral("row%1").arg(i));
        auto* warning = new OverridePriorityWarning();
        warning->setToolTip(QStringLiteral("warning %1").arg(i));
        auto* picker = new ComboTree(*item, overrides);
        QList<PropertyItem*> dictionary;
        dictionary << makeBool(QStringLiteral("dictionary%1").arg(i));
        // Each row gets a different binding kind, taken from the numbers 1, 2 and 3. The last row
        // has i = 2 and so the number 3, which is expected back as BindingTypes::Value once that
        // row has moved up.
        model.appendRow(item, static_cast<BindingTypes>(i + 1), warning, picker, dictionary);
        rows.push_back({item, warning, picker});
    }
    // Just the last row receives an eye state. Finding Unchecked at row 1 after the removal
    // therefore proves that the state travelled with its item.
    ASSERT_TRUE(model.setData(model.index(2, 0), static_cast<int>(EnabledCheckboxType::EnabledCheckboxType_Unchecked),
                              Roles::EnabledCheckboxRole));
    EXPECT_EQ(model.enabledCheckedState(rows[2].item), EnabledCheckboxType::EnabledCheckboxType_Unchecked);

    // QPointers become null when their object is destroyed, so they must be taken while row 1
    // still exists. Reading the raw pointers after the removal would touch freed memory.
    QPointer<PropertyItem> removedItem = rows[1].item;
    QPointer<OverridePriorityWarning> removedWarning = rows[1].warning;
    QPointer<ComboTree> removedPicker = rows[1].picker;
    auto* removedPackage = model.data(model.index(1, 0), Roles::PropertyItemPackageRole).value<PropertyItemPackage*>();
    ASSERT_NE(removedPackage, nullptr);
    QPointer<PropertyItemPackage> watchedPackage = removedPackage;
    // With three rows the valid numbers are 0 to 2. Both 3, one past the end, and -1 are refused,
    // and the later checks rely on these calls having removed nothing.
    EXPECT_FALSE(model.removeRow(3));
    EXPECT_FALSE(model.removeRow(-1));
    ASSERT_TRUE(model.removeRow(1));
    // No events are processed between removeRow and these checks, so the four objects must be gone
    // when the call returns. A warning replaced through setData is instead deleted later.
    EXPECT_TRUE(removedItem.isNull());
    EXPECT_TRUE(removedWarning.isNull());
    EXPECT_TRUE(removedPicker.isNull());
    EXPECT_TRUE(watchedPackage.isNull());

    ASSERT_EQ(model.rowCount(), 2);
    // The index is requested again after the removal, because a plain QModelIndex is not kept up
    // to date when rows shift. Row 1 now stands for what was row 2.
    const QModelIndex moved = model.index(1, 0);
    EXPECT_EQ(model.data(moved, Roles::PropertyItemRole).value<PropertyItem*>(), rows[2].item);
    EXPECT_EQ(model.data(moved, Roles::BindingRole).value<BindingTypes>(), BindingTypes::Value);
    EXPECT_EQ(model.data(moved, Roles::OverridePriorityWarningRole).value<OverridePriorityWarning*>(),
              rows[2].warning);
    EXPECT_EQ(model.data(moved, Roles::SrcPathComboTreeRole).value<ComboTree*>(), rows[2].picker);
    EXPECT_EQ(model.data(moved, Roles::EnabledCheckboxRole).value<EnabledCheckboxType>(),
              EnabledCheckboxType::EnabledCheckboxType_Unchecked);
    const auto dictionary = model.data(moved, Roles::DictionaryModelRole).value<QList<PropertyItem*>>();
    ASSERT_EQ(dictionary.size(), 1);
    EXPECT_EQ(dictionary.front()->name(), "dictionary2");
    auto* package = model.data(moved, Roles::PropertyItemPackageRole).value<PropertyItemPackage*>();
    ASSERT_NE(package, nullptr);
    // The package has to move along with its item; one left at the old position would offer QML
    // the item of a different row.
    EXPECT_EQ(package->propertyItem(), rows[2].item);
    EXPECT_EQ(package->propertyItemVariant().value<PropertyItem*>(), rows[2].item);
}

// setData stores the binding kind, the eye state and a new warning (the old one is deleted later),
// each announced for its role alone.
TEST_F(PropertyItemListModelTest, SetDataStoresTheRowExtras)
{
    auto* oldWarning = new OverridePriorityWarning();
    model.appendRow(makeBool("row"), BindingTypes::None, oldWarning, nullptr, {});
    QPointer<OverridePriorityWarning> watchedOld = oldWarning;
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    // One index can serve all the calls below because setData changes the contents of a row but
    // neither adds nor removes rows.
    const QModelIndex row = model.index(0, 0);

    EXPECT_TRUE(model.setData(row, static_cast<int>(BindingTypes::LinearValue), Roles::BindingRole));
    EXPECT_TRUE(model.setData(row, static_cast<int>(EnabledCheckboxType::EnabledCheckboxType_HiddenChecked),
                              Roles::EnabledCheckboxRole));
    auto* newWarning = new OverridePriorityWarning();
    EXPECT_TRUE(model.setData(row, QVariant::fromValue(newWarning), Roles::OverridePriorityWarningRole));
    // The item of a row cannot be exchanged through setData, and an invalid index is refused for a
    // role that is otherwise writable. Neither refusal may emit a signal, so five calls lead to
    // three announcements.
    EXPECT_FALSE(model.setData(row, true, Roles::PropertyItemRole));
    EXPECT_FALSE(model.setData(QModelIndex(), 1, Roles::BindingRole));
    ASSERT_EQ(changes.count(), 3);
    // Argument 2 of dataChanged is the list of changed roles. A list with one entry keeps views
    // from reading the other roles of the row again.
    EXPECT_EQ(changes[0].at(2).value<QVector<int>>(), QVector<int>{Roles::BindingRole});
    EXPECT_EQ(changes[2].at(2).value<QVector<int>>(), QVector<int>{Roles::OverridePriorityWarningRole});
    EXPECT_EQ(model.data(row, Roles::BindingRole).value<BindingTypes>(), BindingTypes::LinearValue);
    EXPECT_EQ(model.data(row, Roles::OverridePriorityWarningRole).value<OverridePriorityWarning*>(), newWarning);
    EXPECT_FALSE(watchedOld.isNull()) << "the replaced warning goes through the event loop";
    // Qt carries out deleteLater when deferred-delete events are delivered, and no event loop runs
    // in this test. Sending them by hand makes the deletion happen here, where it can be checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watchedOld.isNull());
}

// Rows appended from another model move with their extras and eye states: deleting the emptied
// source category afterwards frees nothing the target holds.
TEST_F(PropertyItemListModelTest, AppendedRowsSurviveTheirEmptiedSource)
{
    // Both categories are created without a parent, so the test decides when each one dies. That
    // order, source first and target last, is what the test is about.
    auto* target = new CategoryPropertyItem(nullptr);
    auto* source = new CategoryPropertyItem(nullptr);
    PropertyItem* first = makeBool("first");
    // The item is made a child of the source category before it is appended. If the move forgot to
    // change the parent, deleting the source would delete the item as well.
    first->setParent(source);
    auto* warning = new OverridePriorityWarning();
    auto* picker = new ComboTree(*first, overrides);
    source->propertyItemListModel()->appendRow(first, BindingTypes::ConstValue, warning, picker, {});
    PropertyItem* second = makeBool("second");
    second->setParent(source);
    source->propertyItemListModel()->appendRow(second, BindingTypes::None, nullptr, nullptr, {});
    source->propertyItemListModel()->setData(source->propertyItemListModel()->index(0, 0),
                                             static_cast<int>(EnabledCheckboxType::EnabledCheckboxType_Checked),
                                             Roles::EnabledCheckboxRole);

    PropertyItemListModel* merged = target->propertyItemListModel();
    QAbstractItemModelTester mergedTester(merged, QAbstractItemModelTester::FailureReportingMode::Fatal);
    merged->appendFromListModel(*source->propertyItemListModel());
    EXPECT_EQ(source->propertyItemListModel()->rowCount(), 0);
    // Destroying the source destroys whatever is still its child. Everything read from the merged
    // model after this line must therefore have been handed over completely.
    delete source;

    ASSERT_EQ(merged->rowCount(), 2);
    EXPECT_EQ(first->parent(), target);
    EXPECT_EQ(first->name(), "first") << "the moved item is alive";
    EXPECT_EQ(merged->enabledCheckedState(first), EnabledCheckboxType::EnabledCheckboxType_Checked);
    EXPECT_EQ(merged->data(merged->index(0, 0), Roles::OverridePriorityWarningRole).value<OverridePriorityWarning*>(),
              warning);
    EXPECT_EQ(merged->data(merged->index(0, 0), Roles::SrcPathComboTreeRole).value<ComboTree*>(), picker);
    EXPECT_EQ(warning->toolTip(), QString());
    QPointer<PropertyItem> watched = first;
    // Ownership really moved and was not just dropped: the item now dies together with its new
    // category.
    delete target;
    EXPECT_TRUE(watched.isNull());
}

// toggleOpen shows or hides the rows after a category up to the next category; the last row and
// rows outside the list change nothing.
TEST_F(PropertyItemListModelTest, ToggleOpenReachesTheNextCategory)
{
    auto* header = new CategoryPropertyItem(nullptr);
    header->setName("Head");
    auto* next = new CategoryPropertyItem(nullptr);
    next->setName("Next");
    PropertyItem* a = makeBool("a");
    PropertyItem* b = makeBool("b");
    PropertyItem* c = makeBool("c");
    // The casts give all elements the type PropertyItem*, without which the braced list has no
    // common type to loop over. The resulting rows are 0 Head, 1 a, 2 b, 3 Next and 4 c.
    for (PropertyItem* item : {static_cast<PropertyItem*>(header), a, b, static_cast<PropertyItem*>(next), c})
        model.appendRow(item, BindingTypes::None, nullptr, nullptr, {});
    // Closing row 0 hides rows 1 and 2 and stops at row 3, the next category. The header stays
    // visible, since a hidden header could not be opened again.
    model.toggleOpen(0, false);
    EXPECT_FALSE(a->visible());
    EXPECT_FALSE(b->visible());
    EXPECT_TRUE(next->visible());
    EXPECT_TRUE(c->visible());
    EXPECT_TRUE(header->visible());
    // Row 4 is the last row and has nothing after it, and row 9 does not exist. Both calls must be
    // harmless.
    model.toggleOpen(4, false);
    model.toggleOpen(9, false);
    EXPECT_TRUE(c->visible());
    // No category follows Next, so its section runs to the end of the list and takes in "c".
    model.toggleOpen(3, false);
    EXPECT_FALSE(c->visible());
}

// Bound values: updateSourceValues re-reads every flattened item; updateBindingSources copies
// the targets of the given items (no recursion), skipping actions.
TEST_F(PropertyItemListModelTest, SourcesFollowTheirTargets)
{
    PropertyItem* nested = makeBool("nested", "Cat");
    // Setting a target does not yet change the item's value. The value arrives when
    // updateSourceValues pulls it, from false to true, and that is the one change counted below.
    nested->valueBinding().setTarget(TarnConstValue<bool>(true));
    model.createItems({nested}, false, false);
    QSignalSpy changes(nested, &PropertyItem::valueChanged);
    model.updateSourceValues();
    EXPECT_EQ(nested->value(), QVariant(true));
    EXPECT_EQ(changes.count(), 1);
    model.updateSourceValues();
    EXPECT_EQ(changes.count(), 1) << "an unchanged target announces nothing";

    BoolPropertyItem plain(nullptr);
    plain.valueBinding().setTarget(TarnConstValue<bool>(true));
    ActionPropertyItem action(nullptr);
    // An enum choice selects the entry of its target's value.
    EnumChoicesPropertyItem fill(nullptr, UIComboBoxType::ComboBoxType_TextOnly);
    fill.initBindingSource<slicer::FillType>(slicer::FillType::Lines);
    fill.valueBinding().setTarget(TarnConstValue<slicer::FillType>(slicer::FillType::Parallel));
    // The function is static and works on a list of any items, so these need not belong to a
    // model. The action is included because it has no value that a target could be copied into.
    PropertyItemListModel::updateBindingSources({&plain, &action, &fill, model.findCategory("Cat_category")});
    EXPECT_EQ(plain.value(), QVariant(true));
    EXPECT_EQ(fill.valueAsEnum<slicer::FillType>(), slicer::FillType::Parallel);
    EXPECT_EQ(fill.currentText(), QStringLiteral("Parallel"));
}

// The flag starts as false, so setting false is silent and setting true is the first change. Hover
// events are then passed on with the item as argument 0 and the hover state as argument 1.
TEST_F(PropertyItemListModelTest, HoverNotificationAnnouncesOnlyChanges)
{
    QSignalSpy changes(&model, &PropertyItemListModel::notifyItemHoverChanged);
    model.setNotifyItemHover(false);
    EXPECT_EQ(changes.count(), 0);
    model.setNotifyItemHover(true);
    EXPECT_EQ(changes.count(), 1);
    QSignalSpy hovers(&model, &PropertyItemListModel::itemHoverChanged);
    model.emitItemHoveredChanged(QVariant(3), true);
    ASSERT_EQ(hovers.count(), 1);
    EXPECT_EQ(hovers.front().at(1), QVariant(true));
}

} // namespace
} // namespace tarn::app
