/*
 * Checks how a flat list of property items is grouped into category items, and how a single
 * category item starts out, takes over a record and signals changes. In the grouping tests,
 * parentless rows go into the builder, which hangs them below new categories; the result is
 * flattened to plain names for comparison and then deleted through the categories alone. The other
 * tests work on one category on the stack and count its signals with spies.
 */
#include <gtest/gtest.h>

#include <memory>

#include <QSignalSpy>

#include "tarnAppCore/propertyItems/BoolPropertyItem.h"
#include "tarnAppCore/propertyItems/CategoryBuilder.h"
#include "tarnAppCore/propertyItems/CategoryPropertyItem.h"
#include "tarnAppCore/propertyItems/LabelPropertyItem.h"
#include "tarnAppCore/propertyItems/PropertyItemListModel.h"
#include "tarnAppCore/strategies/SlicerParameterCategory.h"

namespace tarn::app {
namespace {

using Items = DynamicArray<PropertyItem*>;

// The item has no parent, so it belongs to the caller until the builder places it below a
// category. An empty category string makes it uncategorised.
PropertyItem* makeItem(const QString& name, const QString& category)
{
    auto* item = new LabelPropertyItem(nullptr);
    item->setName(name);
    item->setCategory(category);
    return item;
}

// What a built category reads as: its name and the names of its rows.
struct Built {
    // For a built category this carries a suffix that the title lacks: "A_category" here against
    // "A" in viewName.
    QString name;
    QString viewName;
    QStringList rows;
};

// Expects a list that came from the builder, as each entry is cast to a category without a check.
// A wrong parent is recorded as a failure but does not stop the walk, so the caller still gets the
// full description to compare.
std::vector<Built> describe(const Items& categories)
{
    std::vector<Built> built;
    for (PropertyItem* item : categories) {
        auto* category = static_cast<CategoryPropertyItem*>(item);
        Built entry{category->name(), category->viewName(), {}};
        for (PropertyItem* row : category->items()) {
            entry.rows << row->name();
            EXPECT_EQ(row->parent(), category) << "a row is a Qt child of its category";
        }
        built.push_back(entry);
    }
    return built;
}

// Deleting a category also deletes its rows, because they are its Qt children. The rows must
// therefore not be deleted separately.
void destroy(const Items& items)
{
    for (PropertyItem* item : items)
        delete item;
}

// Categories keep the order their names first occur in, items their order within a category; the
// uncategorised items (a category item among them) form "No category", first or last as asked.
// Names differing in case make two categories.
TEST(CategoryBuilder, GroupsByCategoryInFirstOccurrenceOrder)
{
    const struct {
        bool noCategoryFirst;
        std::vector<QString> order;
    } cases[] = {
        {false, {"A_category", "B_category", "a_category", "No category"}},
        {true, {"No category", "A_category", "B_category", "a_category"}},
    };
    for (const auto& sample : cases) {
        SCOPED_TRACE(sample.noCategoryFirst);
        // The rows are made anew for each sample, since destroying the built categories at the end
        // of a pass takes them along.
        Items items;
        items.push_back(makeItem("a1", "A"));
        items.push_back(makeItem("b1", "B"));
        // Comes after an item of B on purpose: it must still join a1 in the first category rather
        // than open a second "A".
        items.push_back(makeItem("a2", "A"));
        items.push_back(makeItem("free", ""));
        items.push_back(makeItem("lower", "a"));
        auto* nested = new CategoryPropertyItem(nullptr);
        nested->setName("Nested_category");
        // This category is ignored in the grouping: the item ends up under "No category", and the
        // rows of A stay a1 and a2.
        nested->setCategory("A");
        items.push_back(nested);

        const Items built = CategoryBuilder::createCategorizedProperties("page", items, false, sample.noCategoryFirst);
        const std::vector<Built> seen = describe(built);
        // Has to stop the test on a mismatch, because the loop below uses one index for the built
        // items, their descriptions and the expected order.
        ASSERT_EQ(seen.size(), sample.order.size());
        for (std::size_t i = 0; i < seen.size(); ++i) {
            EXPECT_EQ(seen[i].name, sample.order[i]);
            EXPECT_EQ(built[i]->parent(), nullptr) << "the caller owns the category items";
            if (seen[i].name == "A_category") {
                EXPECT_EQ(seen[i].rows, (QStringList{"a1", "a2"}));
                EXPECT_EQ(seen[i].viewName, "A");
                // The object name joins the page name and the title with a dot, so the untitled
                // group further down ends up as "page." with nothing after the dot.
                EXPECT_EQ(built[i]->objectName(), "page.A");
                EXPECT_EQ(built[i]->category(), "A");
            }
            if (seen[i].name == "No category") {
                EXPECT_EQ(seen[i].rows, (QStringList{"free", "Nested_category"}));
                EXPECT_TRUE(seen[i].viewName.isEmpty()) << "QML hides its title";
                EXPECT_EQ(built[i]->objectName(), "page.");
            }
        }
        destroy(built);
    }
}

TEST(CategoryBuilder, EmptyAndFullyCategorisedLists)
{
    // An empty list gives no categories at all, not even an empty "No category".
    EXPECT_TRUE(CategoryBuilder::createCategorizedProperties("page", {}, false, false).empty());
    Items items;
    items.push_back(makeItem("x", "X"));
    const Items built = CategoryBuilder::createCategorizedProperties("page", items, true, false);
    // The only item has a category, so no group for uncategorised items is added beside it.
    ASSERT_EQ(built.size(), 1u);
    EXPECT_EQ(built[0]->name(), "X_category");
    // With dictionary lists, the rows still carry the (empty) list the dictionary helper gives.
    auto* category = static_cast<CategoryPropertyItem*>(built[0]);
    // Index (0, 0) is the row "x". Only validity is checked, which a QVariant holding an empty
    // list still satisfies.
    EXPECT_TRUE(category->propertyItemListModel()
                    ->data(category->propertyItemListModel()->index(0, 0), PropertyItemListModel::DictionaryModelRole)
                    .isValid());
    destroy(built);
}

// A new category is open, titled, allows bindings and protects its conditions; it has no value,
// no conditions and no enable item until a record initialises it.
TEST(CategoryPropertyItem, NewAndInitialisedFromARecord)
{
    CategoryPropertyItem category(nullptr);
    EXPECT_TRUE(category.isOpen());
    EXPECT_TRUE(category.showTitle());
    EXPECT_TRUE(category.addBindingEnabled());
    EXPECT_TRUE(category.conditionsProtected());
    EXPECT_FALSE(category.value().isValid());
    EXPECT_FALSE(category.defaultValue().isValid());
    EXPECT_FALSE(category.hasConditions());
    EXPECT_FALSE(category.enabledCategory().isValid());
    // -1 is what a category reports as long as it has no override id.
    EXPECT_EQ(category.overrideUID(), -1);
    EXPECT_EQ(category.type(), PropertyItemType::Category);

    BoolPropertyItem enable(nullptr);
    BoolPropertyItem second(nullptr);
    SlicerParameterCategory record;
    record.strategyName = "Fine";
    record.name = "Layer 3 to 7";
    record.conditionsProtected = false;
    record.enableItems = {&enable, &second};
    record.overrideIds = {42, 7};
    // Attached before the record is applied, so the count below covers exactly the signals that
    // initFrom causes.
    QSignalSpy strategies(&category, &CategoryPropertyItem::strategyChanged);
    category.initFrom(&record);
    // Name, title and category all take the record's name unchanged; the "_category" suffix of
    // built categories does not appear here.
    EXPECT_EQ(category.name(), "Layer 3 to 7");
    EXPECT_EQ(category.viewName(), "Layer 3 to 7");
    EXPECT_EQ(category.category(), "Layer 3 to 7");
    EXPECT_EQ(category.strategy(), "Fine");
    EXPECT_EQ(strategies.count(), 1);
    EXPECT_FALSE(category.conditionsProtected());
    EXPECT_TRUE(category.hasConditions());
    // The record lists 42 and 7, and the first id is the one reported. The single enable item
    // below is likewise the first of the two, while enabledCategories gives both in the record's
    // order.
    EXPECT_EQ(category.overrideUID(), 42);
    EXPECT_EQ(category.enabledCategory().value<BoolPropertyItem*>(), &enable);
    const QVariantList switches = category.enabledCategories();
    ASSERT_EQ(switches.size(), 2) << "every rule switch of the record";
    EXPECT_EQ(switches.at(1).value<BoolPropertyItem*>(), &second);
}

// The setters announce only changes.
TEST(CategoryPropertyItem, SettersAnnounceOnlyChanges)
{
    CategoryPropertyItem category(nullptr);
    QSignalSpy open(&category, &CategoryPropertyItem::isOpenChanged);
    QSignalSpy title(&category, &CategoryPropertyItem::showTitleChanged);
    QSignalSpy binding(&category, &CategoryPropertyItem::addBindingEnabledChanged);
    QSignalSpy strategy(&category, &CategoryPropertyItem::strategyChanged);
    // The first pass changes every value, for example open from true to false, and the second sets
    // the same values again. A count of one per spy therefore shows that the repeat stayed silent.
    for (int pass = 0; pass < 2; ++pass) {
        category.setOpen(false);
        category.setShowTitle(false);
        category.setAddBindingEnabled(false);
        category.setStrategy("Draft");
    }
    EXPECT_EQ(open.count(), 1);
    EXPECT_EQ(title.count(), 1);
    EXPECT_EQ(binding.count(), 1);
    EXPECT_EQ(strategy.count(), 1);
    // A new category starts with this set to true, so reading false proves that the setter took
    // effect; no signal is checked for it.
    category.setConditionsProtected(false);
    EXPECT_FALSE(category.conditionsProtected());
}

} // namespace
} // namespace tarn::app
