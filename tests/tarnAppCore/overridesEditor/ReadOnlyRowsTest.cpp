// The rows the program makes anew on the working strategy (its own rules, an easy or smart
// strategy's overrides) take no change in the model itself, whatever road the change comes by; no
// override is added where saving would erase it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "reflection/Reflection.h"
#include "slicer/overrides/SlicerEventConditions.h"
#include "tarnAppCore/overridesEditor/OverridesListModel.h"
#include "tarnAppCore/propertyItems/BoolPropertyItem.h"
#include "tarnAppCore/propertyItems/CategoryPropertyItem.h"
#include "tarnAppCore/propertyItems/ChoicesPropertyItem.h"
#include "tarnAppCore/propertyItems/NumericPropertyItem.h"
#include "tarnAppCore/propertyItems/PropertyItemListModel.h"
#include "tarnAppCore/qmlModels/ComboTree.h"
#include "OverridesEditorTestWorld.h"

namespace tarn::test {
namespace {

using app::CategoryPropertyItem;
using app::OverridesListModel;
using app::PropertyItem;

class ReadOnlyRows : public ::testing::Test, protected OverridesEditorTestWorld {
protected:
    void SetUp() override
    {
        setUpWorld();
        app::OverridesEditorContext context = editorContext();
        context.showMessage = [this](const QString& title, const QString& text) {
            mMessages.push_back((title + ": " + text).toStdString());
        };
        mModel = std::make_unique<OverridesListModel>(nullptr, app::Overrides::Panel, context);
        mModel->init(mStrategy.paramsHandler.overrides(), nullptr, nullptr);
        mModel->bindingsChanged.connect([this] { ++mRaised; });
    }

    std::string strategyJson() const { return createPropertiesJson(mStrategy).dump(); }

    // The rows that say why they take no typing, and those a person edits.
    std::vector<CategoryPropertyItem*> rows(bool readOnly) const
    {
        std::vector<CategoryPropertyItem*> found;
        for (CategoryPropertyItem* row : mModel->container())
            if (row->readOnlyNote().isEmpty() != readOnly)
                found.push_back(row);
        return found;
    }

    static QVariant asVariant(QObject* object) { return QVariant::fromValue(object); }

    std::unique_ptr<OverridesListModel> mModel;
    std::vector<std::string> mMessages;
    int mRaised = 0;
};

// Each road by which a value or a binding of a row changes, tried on every read-only row: a plain
// value, a typed number, a choice, a rule's switch, the eye, a link, the row's binding manager,
// and the override manager's update and delete. Nothing of the strategy changes and no change is
// announced; a row of the person's takes the same value.
TEST_F(ReadOnlyRows, TheProgramsOwnRowsRefuseEveryChange)
{
    const std::vector<CategoryPropertyItem*> fixed = rows(true);
    ASSERT_FALSE(fixed.empty());
    const std::string before = strategyJson();
    int numbers = 0;
    int choices = 0;
    for (CategoryPropertyItem* row : fixed) {
        EXPECT_TRUE(row->readOnly()) << row->viewName().toStdString();
        app::PropertyItemListModel& list = *row->propertyItemListModel();
        for (PropertyItem* item : list.flattenedPropertyItems()) {
            EXPECT_TRUE(item->readOnly()) << item->name().toStdString();
            if (auto* numeric = qobject_cast<app::NumericPropertyItem*>(item)) {
                ++numbers;
                const QVariant shown = numeric->displayValue(0);
                if (item->type() == app::PropertyItemType::Decimal || item->type() == app::PropertyItemType::Int)
                    item->setValue(QVariant(item->value().toDouble() + 1.0));
                EXPECT_TRUE(numeric->takeTypedDisplayValue(QVariant(shown.toDouble() + 1.0), 0))
                    << "a typed number is shown back as refused: " << item->name().toStdString();
            } else if (auto* choice = qobject_cast<app::ChoicesPropertyItem*>(item)) {
                ++choices;
                const int count = choice->enumListModel()->rowCount();
                if (count > 1)
                    choice->setCurrentIndex((choice->currentIndex() + 1) % count);
            } else if (item->type() == app::PropertyItemType::Bool) {
                item->setValue(QVariant(!item->value().toBool()));
            }
            mModel->toggleBinding(asVariant(item));
            mModel->toggleEnabledCheckbox(asVariant(item));
        }
        for (const QVariant& ruleSwitch : row->enabledCategories())
            if (auto* rule = ruleSwitch.value<PropertyItem*>())
                rule->setValue(QVariant(!rule->value().toBool()));
    }
    // The row's binding manager and the override manager, on a row with bindings (taken apart
    // before the mend, the row is not used after).
    CategoryPropertyItem* first = nullptr;
    for (CategoryPropertyItem* row : fixed)
        if (first == nullptr && row->comboTree() != nullptr && !row->propertyItemListModel()->items().empty())
            first = row;
    ASSERT_NE(first, nullptr);
    const QVariant uid(first->overrideUID());
    const QString strategy = first->strategy();
    const QVariant tree = asVariant(first->comboTree());
    const QString bound = first->propertyItemListModel()->items().front()->name();
    EXPECT_FALSE(mModel->addBinding(tree, QStringLiteral("layerParams.minimumTime")));
    EXPECT_FALSE(mModel->removeBinding(tree, bound));
    mModel->initializeConditionManager(uid, strategy);
    EXPECT_FALSE(mModel->updateOverride());
    EXPECT_FALSE(mModel->removeOverride());
    EXPECT_GT(numbers, 0);
    EXPECT_GT(choices + numbers, 1);
    EXPECT_EQ(strategyJson(), before) << "a read-only row's value reached the strategy";
    EXPECT_EQ(mRaised, 0) << "a refused change was announced as a change";
    EXPECT_EQ(mModel->container().size(), fixed.size() + rows(false).size());

    // A row of the person's takes a value as before.
    PropertyItem* own = nullptr;
    for (CategoryPropertyItem* row : rows(false))
        for (PropertyItem* item : row->propertyItemListModel()->flattenedPropertyItems())
            if (own == nullptr && item->type() == app::PropertyItemType::Decimal)
                own = item;
    ASSERT_NE(own, nullptr);
    EXPECT_FALSE(own->readOnly());
    own->setValue(QVariant(own->value().toDouble() + 0.25));
    EXPECT_NE(strategyJson(), before);
    EXPECT_EQ(mRaised, 1);
}

// On the working strategy an override goes only where a save keeps it: to a strategy of the
// person's, never to the easy strategy (made from its panel) or to none (the program's own rules).
// Another list (a machine component's) takes an override that names no strategy.
TEST_F(ReadOnlyRows, NoOverrideIsAddedWhereSavingWouldEraseIt)
{
    EXPECT_FALSE(mModel->takesNewOverrides(QStringLiteral("Expert")));
    EXPECT_FALSE(mModel->takesNewOverrides(QString()));
    EXPECT_FALSE(mModel->takesNewOverrides(QStringLiteral("Easy")));
    EXPECT_FALSE(mModel->takesNewOverrides(QStringLiteral("Smart")));
    EXPECT_TRUE(mModel->takesNewOverrides(QStringLiteral("Default")));
    const std::size_t rowsBefore = mModel->container().size();
    const std::size_t overridesBefore = mStrategy.paramsHandler.overrides().size();

    struct Case {
        QString tab;
        QString strategy;
        const char* said;
    };
    for (const Case& each : {Case{QStringLiteral("Expert"), QString(), "names no strategy"},
                             Case{QStringLiteral("Easy"), QStringLiteral("Easy"), "made from its panel"}}) {
        mMessages.clear();
        mModel->initializeConditionManager(QVariant(0), each.strategy);
        EXPECT_FALSE(mModel->addOverrideToSelectedStrategy(each.tab)) << each.tab.toStdString();
        ASSERT_EQ(mMessages.size(), 1u) << each.tab.toStdString();
        EXPECT_NE(mMessages.front().find(each.said), std::string::npos) << mMessages.front();
    }
    EXPECT_EQ(mModel->container().size(), rowsBefore);
    EXPECT_EQ(mStrategy.paramsHandler.overrides().size(), overridesBefore);

    // An override of the person's strategy is added.
    mModel->initializeConditionManager(QVariant(0), QStringLiteral("Default"));
    EXPECT_TRUE(mModel->addOverrideToSelectedStrategy(QStringLiteral("Default")));
    EXPECT_EQ(mStrategy.paramsHandler.overrides().size(), overridesBefore + 1);

    // A component's list is no working strategy: there an override of no strategy is added.
    slicer::SlicerOverrides component;
    app::OverridesListModel componentModel(nullptr, app::Overrides::Panel, editorContext());
    componentModel.init(component, nullptr, nullptr);
    EXPECT_TRUE(componentModel.takesNewOverrides(QStringLiteral("Expert")));
    componentModel.initializeConditionManager(QVariant(0), QString());
    EXPECT_TRUE(componentModel.addOverrideToSelectedStrategy(QString()));
    EXPECT_EQ(component.size(), 1u);
}

} // namespace
} // namespace tarn::test
