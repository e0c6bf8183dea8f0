/*
 * Checks how a tool's property panel takes in items, groups them, finds them by name and passes on
 * their changes. Each test builds named items, adds them with addProperty and then calls
 * createPropertyItems, which turns the flat list into category items with the added ones beneath.
 * The order of those two steps matters, since lookups and properties() answer differently before
 * and after grouping. One application object serves the whole suite, while the parent object for
 * the models is new for each test.
 */
#include <gtest/gtest.h>

#include <memory>

#include <QAbstractItemModelTester>
#include <QPointer>

#include "app/AppTestSupport.h"
#include "app/QTarnApplication.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "slicer/parameters/SlicerParameterType.h"
#include "slicer/parameters/SlicerParameterUnit.h"
#include "tarnAppCore/propertyItems/ActionPropertyItem.h"
#include "tarnAppCore/propertyItems/BoolPropertyItem.h"
#include "tarnAppCore/propertyItems/DecimalPropertyItem.h"
#include "tarnAppCore/propertyItems/IntPropertyItem.h"
#include "tarnAppCore/propertyItems/PropertyItemListModel.h"
#include "tarnAppCore/tools/TarnTool.h"

namespace tarn::app {
namespace {

// A tool whose panel is filled by the test; its bound members record what they were given.
class PanelOnlyTool : public TarnTool {
public:
    using TarnTool::TarnTool;
    // Keeps the QVariant as delivered, so a test can check its type and the number of calls as
    // well as the value.
    void onValue(const QVariant& value) { received.push_back(value); }
    std::vector<QVariant> received;
};

// Returns the concrete Item type, so a new item can be named and stored in one expression. An
// empty category leaves the item among the uncategorised ones.
template <typename Item>
Item* named(Item* item, const char* name, const char* category = "")
{
    item->setName(QString::fromLatin1(name));
    item->setViewName(QString::fromLatin1(name));
    item->setCategory(QString::fromLatin1(category));
    return item;
}

// Turns items into plain strings, so a whole order can be compared in a single expectation.
std::vector<std::string> names(const TarnTool::Items& items)
{
    std::vector<std::string> result;
    for (const PropertyItem* item : items)
        result.push_back(item->name().toStdString());
    return result;
}

class ToolProperties : public ::testing::Test {
protected:
    // Runs once before the first test of the suite; the application made here is shared until
    // TearDownTestSuite deletes it.
    static void SetUpTestSuite()
    {
        test::prepareProgram();
        app = new TarnApplication(test::testApplication());
    }
    static void TearDownTestSuite()
    {
        delete app;
        app = nullptr;
    }

    static TarnApplication* app;
    // Serves as the parent of each tool's model. As a fixture member it outlives a tool declared
    // inside a test body.
    QObject button;
};

TarnApplication* ToolProperties::app = nullptr;

using Names = std::vector<std::string>;

// The added items are grouped by category in order of first occurrence, the uncategorised ones
// last; the tool's model owns them all, also one that came with a foreign parent, and deletes them
// with the tool.
TEST_F(ToolProperties, TheToolGroupsAndOwnsItsPanelItems)
{
    auto* tool = new PanelOnlyTool(*app, "Design.TestTool", &button);
    PropertyItemListModel* model = tool->propertiesModel();
    EXPECT_EQ(model->objectName(), QStringLiteral("Design.TestTool"));
    EXPECT_EQ(model->parent(), &button);
    // Checks the model's consistency on every change it signals, and aborts the run on a
    // violation.
    auto tester = std::make_unique<QAbstractItemModelTester>(model, QAbstractItemModelTester::FailureReportingMode::Fatal);

    QObject foreign;
    // QPointer turns null when its object is destroyed, which lets the end of the test detect
    // deletion without touching freed memory.
    QPointer<PropertyItem> a = named(new BoolPropertyItem(nullptr), "a", "Move");
    QPointer<PropertyItem> b = named(new BoolPropertyItem(nullptr), "b");
    QPointer<PropertyItem> c = named(new IntPropertyItem(nullptr), "c", "Rotate");
    QPointer<PropertyItem> d = named(new DecimalPropertyItem(nullptr), "d", "Move");
    // The only item that starts with a parent, so the expected count of each parent message below
    // is 1.
    QPointer<PropertyItem> e = named(new ActionPropertyItem(&foreign), "e");
    test::AllLinesLog log;
    for (PropertyItem* item : {a.data(), b.data(), c.data(), d.data(), e.data()})
        tool->addProperty(item);
    EXPECT_EQ(log.count("Assertion failed [!prop->parent() || (prop->parent() == mPropertyItemListModel)] : Parent "
                        "must be nullptr or 'PropertyItemListModel'"),
              1);
    EXPECT_EQ(a->parent(), model);
    EXPECT_EQ(e->parent(), &foreign) << "a foreign parent is only reported";
    EXPECT_EQ(names(tool->properties()), (Names{"a", "b", "c", "d", "e"}));
    EXPECT_EQ(model->rowCount(), 5);

    // Grouping replaces the five flat rows with three category rows and moves the items below
    // them. It also reports the foreign parent a second time, with a different message.
    tool->createPropertyItems();
    EXPECT_EQ(log.count("Parent must be nullptr or this 'PropertyItemListModel'"), 1);
    EXPECT_EQ(names(tool->properties()), (Names{"Move_category", "Rotate_category", "No category"}));
    EXPECT_EQ(model->rowCount(), 3);
    const struct {
        QString viewName;
        QString objectName;
    } categories[] = {
        {"Move", "Design.TestTool.Move"},
        {"Rotate", "Design.TestTool.Rotate"},
        {"", "Design.TestTool."},
    };
    // The uncategorised group has an empty view name, so its object name ends in the dot after the
    // tool's name.
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(tool->properties()[i]->viewName(), categories[i].viewName) << i;
        EXPECT_EQ(tool->properties()[i]->objectName(), categories[i].objectName) << i;
        EXPECT_EQ(tool->properties()[i]->type(), PropertyItemType::Category) << i;
    }
    // Move comes first and gathers a and d, Rotate holds c, and the uncategorised b and e follow.
    // Within a group the order added is kept.
    EXPECT_EQ(names(tool->flattenPropertyItems()), (Names{"a", "d", "c", "b", "e"}));
    EXPECT_EQ(d->objectName(), QStringLiteral("Design.TestTool.d"));
    EXPECT_EQ(e->objectName(), QStringLiteral("Design.TestTool.e"));
    EXPECT_TRUE(foreign.children().isEmpty()) << "the model took the foreign item over";

    // The tester watches the model, so it is released before deleting the tool destroys that
    // model.
    tester.reset();
    QPointer<PropertyItemListModel> guard = model;
    delete tool;
    EXPECT_TRUE(guard.isNull());
    for (const QPointer<PropertyItem>& item : {a, b, c, d, e})
        EXPECT_TRUE(item.isNull());
    // The model's parent survives the deletion and must no longer list the model as a child.
    EXPECT_TRUE(button.children().isEmpty());
}

// Items are found by exact name in panel order (the grouped order, not the order added), category
// items included; propertyValue gives a decimal's stored value, not the degrees it shows.
TEST_F(ToolProperties, ItemsAndValuesAreFoundByNameInPanelOrder)
{
    PanelOnlyTool tool(*app, "Prepare.TestTool", &button);
    PropertyItem* first = named(new IntPropertyItem(nullptr), "first", "Size");
    // Two items share the name Step. Place's is added first, but Size is the earlier category
    // because of the item before it, so grouping puts Size's Step ahead.
    PropertyItem* addedFirst = named(new IntPropertyItem(nullptr), "Step", "Place");
    PropertyItem* inPanelFirst = named(new IntPropertyItem(nullptr), "Step", "Size");
    auto* angle = named(new DecimalPropertyItem(nullptr), "Angle");
    angle->setParameterType(slicer::SlicerParameterType::Angle);
    angle->setParameterUnit(slicer::SlicerParameterUnit::degree);
    // The limit lies above the value set next, so that value is within range.
    angle->setMaxValue(QVariant(7.0F));
    // A quarter turn in radians: it is displayed as 90 degrees but must be returned as 1.5707964.
    angle->setValue(QVariant(1.5707964F));
    PropertyItem* snap = named(new BoolPropertyItem(nullptr), "Snap");
    snap->setValue(true);
    addedFirst->setValue(4);
    inPanelFirst->setValue(9);
    for (PropertyItem* item : {first, addedFirst, inPanelFirst, static_cast<PropertyItem*>(angle), snap})
        tool.addProperty(item);
    EXPECT_EQ(tool.propertyItem(QStringLiteral("Step")), addedFirst) << "before grouping, the order added";
    tool.createPropertyItems();
    // Confirms that the displayed and stored numbers differ; otherwise the value check for Angle
    // would prove nothing.
    ASSERT_EQ(angle->displayValue().toString().left(2), QStringLiteral("90"));

    // The lowercase "step" and the empty name match no item, so both expect a null pointer and an
    // invalid value.
    const struct {
        const char* name;
        PropertyItem* item;
        QVariant value;
    } cases[] = {
        {"Step", inPanelFirst, QVariant(9)},
        {"first", first, QVariant(0)},
        {"Snap", snap, QVariant(true)},
        {"Angle", angle, QVariant(1.5707964F)},
        {"step", nullptr, QVariant()},
        {"", nullptr, QVariant()},
        {"Size_category", tool.properties()[0], QVariant()},
    };
    for (const auto& c : cases) {
        const QString name = QString::fromLatin1(c.name);
        EXPECT_EQ(tool.propertyItem(name), c.item) << c.name;
        // Category items are compared by pointer only; their value is left out of the check.
        if (c.item != nullptr && c.item->type() == PropertyItemType::Category)
            continue;
        EXPECT_EQ(tool.propertyValue(name), c.value) << c.name;
        // Checked separately so that a found item must give a valid value and an unknown name an
        // invalid one.
        EXPECT_EQ(tool.propertyValue(name).isValid(), c.item != nullptr) << c.name;
    }
}

// enableProperties greys out every item but leaves the categories; a bound member gets the item's
// own value (a decimal's float, whatever number the setter was given) at once, and nothing when the
// value does not change.
TEST_F(ToolProperties, EnablingAndBindingReachEveryItem)
{
    PanelOnlyTool tool(*app, "Design.TestTool", &button);
    auto* size = named(new DecimalPropertyItem(nullptr), "Size", "Shape");
    auto* press = named(new ActionPropertyItem(nullptr), "Press", "Shape");
    auto* loose = named(new BoolPropertyItem(nullptr), "Loose");
    tool.addProperty(size);
    tool.addProperty(press);
    tool.addProperty(loose);
    tool.createPropertyItems();
    // Both items feed the same member, so the received list shows the calls in order across them.
    TarnTool::connect(size, &tool, &PanelOnlyTool::onValue);
    TarnTool::connect(loose, &tool, &PanelOnlyTool::onValue);

    // Disabling comes first and enabling second, so both directions are exercised. The categories
    // must read as enabled in both passes.
    for (const bool enabled : {false, true}) {
        tool.enableProperties(enabled);
        for (PropertyItem* item : tool.flattenPropertyItems())
            EXPECT_EQ(item->enabled(), enabled) << item->name().toStdString();
        for (PropertyItem* category : tool.properties())
            EXPECT_TRUE(category->enabled()) << category->name().toStdString();
    }

    // An integer goes in and a float must come out, which shows that the member receives the
    // stored value. The size is asserted first because the next lines index the list.
    size->setValue(QVariant(2));
    ASSERT_EQ(tool.received.size(), 1u) << "synchronous";
    EXPECT_EQ(tool.received[0].userType(), static_cast<int>(QMetaType::Float)) << "the item's value, not the argument";
    EXPECT_FLOAT_EQ(tool.received[0].toFloat(), 2.0F);
    // Equal to the stored 2.0, although the argument's type differs from the integer passed
    // before, so the count stays at 1.
    size->setValue(QVariant(2.0F));
    EXPECT_EQ(tool.received.size(), 1u) << "an unchanged value calls nothing";
    // The second binding adds one entry at index 1, after the one from size.
    loose->setValue(true);
    ASSERT_EQ(tool.received.size(), 2u);
    EXPECT_EQ(tool.received[1], QVariant(true));
}

} // namespace
} // namespace tarn::app
