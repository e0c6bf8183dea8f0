// A parameter row of the Prepare panel's overrides editor that is linked to another parameter:
// once its category is opened, the row's source combo names the linked parameter, as its tree
// chose it.
#include <gtest/gtest.h>

#include <QQuickItem>
#include <QTemporaryDir>

#include "app/ProgramOverridesWindowTest.h"
#include "app/SceneWindowSupport.h"
#include "app/WindowTestSupport.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "tarnAppCore/overridesEditor/OverridesListModel.h"
#include "tarnAppCore/propertyItems/CategoryPropertyItem.h"
#include "tarnAppCore/propertyItems/PropertyItem.h"
#include "tarnAppCore/propertyItems/PropertyItemListModel.h"
#include "tarnAppCore/qmlModels/AppEnums.h"
#include "tarnAppCore/qmlModels/BindingTreeDataObject.h"
#include "tarnAppCore/qmlModels/ComboTree.h"

namespace tarn::app {
namespace {

const std::string LinkedStrategy = "Default";

class ProgramOverridesLinkedSource : public test::ProgramOverridesWindowTest {};

TEST_F(ProgramOverridesLinkedSource, AnOpenedRowsLinkedValueShowsItsSourcesName)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    OverridesListModel& model = *app().overridesListModel();
    const OverridesSnapshot atStart = model.snapshot();
    ASSERT_TRUE(showBoxWithStrategy(folder.filePath(QStringLiteral("box.stl")), LinkedStrategy));

    // The first constant of the strategy's rows becomes a value linked to its own parameter.
    CategoryPropertyItem* row = nullptr;
    int at = -1;
    for (CategoryPropertyItem* each : model.container()) {
        if (each->strategy().toStdString() != LinkedStrategy)
            continue;
        PropertyItemListModel& rows = *each->propertyItemListModel();
        for (int i = 0; i < rows.rowCount() && at < 0; ++i)
            if (rows.data(rows.index(i), PropertyItemListModel::BindingRole).toInt() ==
                static_cast<int>(BindingTypes::ConstValue))
                at = i;
        if (at >= 0) {
            row = each;
            break;
        }
    }
    ASSERT_NE(row, nullptr) << "the strategy has no constant to link";
    PropertyItemListModel& rows = *row->propertyItemListModel();
    PropertyItem* item = rows.items()[static_cast<std::size_t>(at)];
    model.toggleBinding(QVariant::fromValue(static_cast<QObject*>(item)));
    ASSERT_EQ(rows.data(rows.index(at), PropertyItemListModel::BindingRole).toInt(),
              static_cast<int>(BindingTypes::LinearValue));
    auto* tree = rows.data(rows.index(at), PropertyItemListModel::SrcPathComboTreeRole).value<ComboTree*>();
    ASSERT_NE(tree, nullptr);
    auto* chosen = qobject_cast<BindingTreeDataObject*>(
        tree->comboTreeViewModel().rootTreeNode()->findItemByIndex(tree->currentIndex()));
    ASSERT_NE(chosen, nullptr);

    const QString category = QStringLiteral("overridesCategory_") + row->name();
    const QString combo = QStringLiteral("bindingControl_") + item->name() + QStringLiteral("_source");
    if (shown(combo) == nullptr)
        ASSERT_TRUE(click(category + QStringLiteral("_title")));
    ASSERT_TRUE(waitShown(combo));
    QQuickItem* text = test::windowtest::visibleItem(shown(combo), QStringLiteral("filteringComboElidedText"));
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(test::windowtest::waitUntil([&] { return text->property("text").toString() == chosen->displayName(); }))
        << text->property("text").toString().toStdString() << " instead of " << chosen->displayName().toStdString();
    EXPECT_FALSE(chosen->displayName().isEmpty());
    test::windowtest::saveScreenshot(scene(), "overrides", "linked-value-source");

    model.restore(atStart);
}

} // namespace
} // namespace tarn::app
