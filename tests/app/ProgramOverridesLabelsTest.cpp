// The overrides editor names values, areas, roles and sources by the dictionary's labels where a
// person reads them: the rows' titles, the override manager's area types and the linked value's
// source list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

#include "app/ProgramOverridesWindowTest.h"
#include "support/MemberNames.h"
#include "tarnAppCore/dictionaryItems/ConditionManager.h"
#include "tarnAppCore/overridesEditor/OverridesListModel.h"
#include "tarnAppCore/propertyItems/CategoryPropertyItem.h"
#include "tarnAppCore/propertyItems/ChoicesPropertyItem.h"
#include "tarnAppCore/propertyItems/PropertyItem.h"
#include "tarnAppCore/propertyItems/PropertyItemListModel.h"
#include "tarnAppCore/qmlModels/AppEnums.h"

namespace tarn::app::overrideslabels {
namespace {

using test::windowtest::waitFrames;
using test::windowtest::waitUntil;

const std::string Strategy = "Default";

class ProgramOverridesLabels : public test::ProgramOverridesWindowTest {
protected:
    // The texts of the shown text items at or below the item, depth first.
    static void shownTexts(QQuickItem* item, std::vector<QString>& texts)
    {
        if (item == nullptr || !item->isVisible() || item->height() <= 0)
            return;
        if (item->inherits("QQuickText"))
            texts.push_back(item->property("text").toString());
        for (QQuickItem* child : item->childItems())
            shownTexts(child, texts);
    }
    // The shown texts below the item that read as member names.
    static std::vector<std::string> memberNamesIn(QQuickItem* item)
    {
        std::vector<QString> texts;
        shownTexts(item, texts);
        std::vector<std::string> members;
        for (const QString& text : texts)
            if (!text.isEmpty() && text.size() > 1 && test::readsAsMemberName(text.toStdString(), std::string()))
                members.push_back(text.toStdString());
        return members;
    }
};

TEST_F(ProgramOverridesLabels, RowsAreaTypesAndSourcesReadAsTheDictionarysLabels)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    OverridesListModel& model = *app().overridesListModel();
    const OverridesSnapshot atStart = model.snapshot();
    ASSERT_TRUE(showBoxWithStrategy(folder.filePath(QStringLiteral("box.stl")), Strategy));
    resizeWindow(1600, 900);

    // The rows' titles: the support's interface row, the blade wall's, every other one.
    ASSERT_TRUE(waitShown(QStringLiteral("overridesCategory_Support & Support interface_title")));
    EXPECT_TRUE(waitShown(QStringLiteral("overridesCategory_Blade wall_title")));
    for (CategoryPropertyItem* row : model.container())
        if (row->strategy().toStdString() == Strategy)
            EXPECT_FALSE(test::readsAsMemberName(row->viewName().toStdString(), std::string()))
                << "a row titled " << row->viewName().toStdString();
    test::windowtest::saveScreenshot(scene(), "overrides", "labelled-row-titles");

    // The override manager's area types.
    click(QStringLiteral("overridesAddOverride"));
    ASSERT_TRUE(waitShown(QStringLiteral("overrideManagerTitle")));
    click(QStringLiteral("overrideCondition_areaTypeCheck"));
    auto* manager = qobject_cast<ConditionManager*>(model.conditionManager().value<QObject*>());
    ASSERT_NE(manager, nullptr);
    ChoicesPropertyItem* areaType = nullptr;
    for (PropertyItem* item : manager->propertyItems())
        if (item->name() == QStringLiteral("areaType"))
            areaType = qobject_cast<ChoicesPropertyItem*>(item);
    ASSERT_NE(areaType, nullptr);
    // Chosen as the list's click chooses it.
    areaType->setCurrentText(QStringLiteral("Support perimeter"));
    const QString combo = QStringLiteral("comboBox_areaType");
    ASSERT_TRUE(waitUntil([&] {
        QQuickItem* text = shown(combo + QStringLiteral(".text"));
        return text != nullptr && text->property("text").toString() == QStringLiteral("Support perimeter");
    })) << "the combo does not show the area type's label";
    ASSERT_TRUE(click(combo));
    QQuickItem* list = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (list = shown(combo + QStringLiteral(".list"))) != nullptr; }));
    waitFrames(scene());
    test::windowtest::saveScreenshot(scene(), "overrides", "labelled-area-types");
    EXPECT_FALSE(test::windowtest::visibleTextWith(list, QStringLiteral("Support perimeter")).isEmpty());
    const std::vector<std::string> listed = memberNamesIn(list);
    EXPECT_TRUE(listed.empty()) << listed.front();
    QTest::keyClick(&view(), Qt::Key_Escape);
    click(QStringLiteral("overrideManagerCancel"));
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("overrideManagerTitle")) == nullptr; }));

    // The linked value's sources: the first constant of the strategy's rows linked, its list
    // filtered for the model offsets of the printer and its parts.
    PropertyItem* linked = nullptr;
    CategoryPropertyItem* linkedRow = nullptr;
    for (CategoryPropertyItem* each : model.container()) {
        if (each->strategy().toStdString() != Strategy || linked != nullptr)
            continue;
        PropertyItemListModel& rows = *each->propertyItemListModel();
        for (int i = 0; i < rows.rowCount() && linked == nullptr; ++i)
            if (rows.data(rows.index(i), PropertyItemListModel::BindingRole).toInt() ==
                static_cast<int>(BindingTypes::ConstValue)) {
                linked = rows.items()[static_cast<std::size_t>(i)];
                linkedRow = each;
            }
    }
    ASSERT_NE(linked, nullptr) << "the strategy has no constant to link";
    model.toggleBinding(QVariant::fromValue(static_cast<QObject*>(linked)));
    const QString source = QStringLiteral("bindingControl_") + linked->name() + QStringLiteral("_source");
    if (shown(source) == nullptr)
        click(QStringLiteral("overridesCategory_") + linkedRow->name() + QStringLiteral("_title"));
    ASSERT_TRUE(waitShown(source));
    QQuickItem* field = test::windowtest::visibleItem(shown(source), QStringLiteral("filteringComboText"));
    ASSERT_NE(field, nullptr);
    test::windowtest::typeIntoVisible(scene(), field, QStringLiteral("filteringComboText"),
                                      QStringLiteral("model offset"));
    QQuickItem* sources = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        sources = shown(QStringLiteral("filteringComboList"));
        return sources != nullptr &&
               !test::windowtest::visibleTextWith(sources, QStringLiteral("Model offset Y")).isEmpty();
    })) << "the sources show no model offset";
    test::windowtest::saveScreenshot(scene(), "overrides", "labelled-linked-value-sources");
    const std::vector<std::string> members = memberNamesIn(sources);
    EXPECT_TRUE(members.empty()) << members.size() << " rows such as \"" << members.front() << "\"";
    QMetaObject::invokeMethod(shown(source)->property("popup").value<QObject*>(), "close");

    model.restore(atStart);
}

} // namespace
} // namespace tarn::app::overrideslabels
