// A parameter row of the Prepare panel's overrides editor that is linked to another parameter:
// once its category is opened, the row's source combo names the linked parameter, as its tree
// chose it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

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

class ProgramOverridesLinkedSource : public test::ProgramOverridesWindowTest {
protected:
    // The strategy's first constant made a value linked to its own parameter, in the window at the
    // size given; the row and the item, both null when the strategy has no constant.
    std::pair<CategoryPropertyItem*, PropertyItem*> linkFirstConstant(const QString& file)
    {
        OverridesListModel& model = *app().overridesListModel();
        if (!showBoxWithStrategy(file, LinkedStrategy))
            return {};
        for (CategoryPropertyItem* each : model.container()) {
            if (each->strategy().toStdString() != LinkedStrategy)
                continue;
            PropertyItemListModel& rows = *each->propertyItemListModel();
            for (int i = 0; i < rows.rowCount(); ++i)
                if (rows.data(rows.index(i), PropertyItemListModel::BindingRole).toInt() ==
                    static_cast<int>(BindingTypes::ConstValue)) {
                    PropertyItem* item = rows.items()[static_cast<std::size_t>(i)];
                    model.toggleBinding(QVariant::fromValue(static_cast<QObject*>(item)));
                    return {each, item};
                }
        }
        return {};
    }
    // The source combo of the item, its row opened; null when it does not show.
    QQuickItem* shownCombo(CategoryPropertyItem& row, PropertyItem& item)
    {
        const QString category = QStringLiteral("overridesCategory_") + row.name();
        const QString combo = QStringLiteral("bindingControl_") + item.name() + QStringLiteral("_source");
        if (shown(combo) == nullptr)
            click(category + QStringLiteral("_title"));
        return waitShown(combo) ? shown(combo) : nullptr;
    }
};

TEST_F(ProgramOverridesLinkedSource, AnOpenedRowsLinkedValueShowsItsSourcesName)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    OverridesListModel& model = *app().overridesListModel();
    const OverridesSnapshot atStart = model.snapshot();
    const auto [row, item] = linkFirstConstant(folder.filePath(QStringLiteral("box.stl")));
    ASSERT_NE(row, nullptr) << "the strategy has no constant to link";
    PropertyItemListModel& rows = *row->propertyItemListModel();
    const int at = rows.indexOf(item);
    ASSERT_EQ(rows.data(rows.index(at), PropertyItemListModel::BindingRole).toInt(),
              static_cast<int>(BindingTypes::LinearValue));
    auto* tree = rows.data(rows.index(at), PropertyItemListModel::SrcPathComboTreeRole).value<ComboTree*>();
    ASSERT_NE(tree, nullptr);
    auto* chosen = qobject_cast<BindingTreeDataObject*>(
        tree->comboTreeViewModel().rootTreeNode()->findItemByIndex(tree->currentIndex()));
    ASSERT_NE(chosen, nullptr);

    QQuickItem* combo = shownCombo(*row, *item);
    ASSERT_NE(combo, nullptr);
    QQuickItem* text = test::windowtest::visibleItem(combo, QStringLiteral("filteringComboElidedText"));
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(test::windowtest::waitUntil([&] { return text->property("text").toString() == chosen->displayName(); }))
        << text->property("text").toString().toStdString() << " instead of " << chosen->displayName().toStdString();
    EXPECT_FALSE(chosen->displayName().isEmpty());
    test::windowtest::saveScreenshot(scene(), "overrides", "linked-value-source");

    model.restore(atStart);
}

// The source list of a linked value near the window's bottom opens above its field, wholly in the
// window, with eight rows or more; near the top it opens below the field.
TEST_F(ProgramOverridesLinkedSource, TheSourceListOpensWhereTheWindowHasRoomForItsRows)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    OverridesListModel& model = *app().overridesListModel();
    const OverridesSnapshot atStart = model.snapshot();
    const auto [row, item] = linkFirstConstant(folder.filePath(QStringLiteral("box.stl")));
    ASSERT_NE(row, nullptr) << "the strategy has no constant to link";
    resizeWindow(1600, 900);
    QQuickItem* combo = shownCombo(*row, *item);
    ASSERT_NE(combo, nullptr);

    // The rows of the opened list that a person sees: inside the list's view and the window.
    const auto seenRows = [&](QQuickItem* list) {
        int seen = 0;
        const QRectF window(0, 0, view().width(), view().height());
        const QRectF inList = list->mapRectToScene(QRectF(0, 0, list->width(), list->height()));
        auto* content = list->property("contentItem").value<QQuickItem*>();
        for (QQuickItem* entry : content != nullptr ? content->childItems() : QList<QQuickItem*>()) {
            if (!entry->isVisible() || entry->height() <= 0)
                continue;
            const QRectF at = entry->mapRectToScene(QRectF(0, 0, entry->width(), entry->height()));
            seen += window.contains(at) && inList.contains(at) ? 1 : 0;
        }
        return seen;
    };
    const struct {
        const char* where;
        qreal fromBottom; // the field's bottom above the window's bottom; below 0: at the list's top
        bool above;
    } cases[] = {{"near the bottom", 90, true}, {"near the top", -1, false}};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.where);
        // The panel scrolled as a person scrolls it, so that the field stands where the case says.
        QQuickItem* panel = nullptr;
        for (QQuickItem* up = combo->parentItem(); up != nullptr && panel == nullptr; up = up->parentItem())
            if (up->inherits("QQuickFlickable"))
                panel = up;
        ASSERT_NE(panel, nullptr);
        const qreal bottom = combo->mapToScene(QPointF(0, combo->height())).y();
        const qreal wanted = each.fromBottom >= 0 ? view().height() - each.fromBottom
                                                  : panel->mapToScene(QPointF(0, 0)).y() + combo->height() + 4;
        const qreal top = panel->property("contentY").toReal();
        const qreal room = panel->property("contentHeight").toReal() - panel->height();
        panel->setProperty("contentY", std::clamp(top + bottom - wanted, 0.0, std::max(room, 0.0)));
        test::windowtest::waitFrames(scene());
        const qreal fieldTop = combo->mapToScene(QPointF(0, 0)).y();
        if (each.fromBottom >= 0)
            ASSERT_GT(fieldTop + combo->height(), view().height() - 2 * each.fromBottom)
                << "the panel does not scroll the field near the bottom";

        QQuickItem* field = test::windowtest::visibleItem(combo, QStringLiteral("filteringComboText"));
        ASSERT_TRUE(test::windowtest::clickVisible(scene(), field, QStringLiteral("filteringComboText")));
        QQuickItem* list = nullptr;
        ASSERT_TRUE(test::windowtest::waitUntil([&] {
            list = shown(QStringLiteral("filteringComboList"));
            return list != nullptr && list->height() > 0 && seenRows(list) >= 8;
        }, 5000)) << "the list shows " << (list != nullptr ? seenRows(list) : 0) << " rows";
        test::windowtest::saveScreenshot(scene(), "overrides", std::string("linked-value-list-") + each.where);
        const QRectF at = list->mapRectToScene(QRectF(0, 0, list->width(), list->height()));
        EXPECT_GE(at.top(), 0.0);
        EXPECT_LE(at.bottom(), view().height());
        EXPECT_EQ(at.bottom() <= fieldTop + 1, each.above) << "the list from " << at.top() << " to " << at.bottom()
                                                           << ", the field at " << fieldTop;
        // Closed for the next case (the keyboard stays with the field, so Escape does not reach it).
        QMetaObject::invokeMethod(combo->property("popup").value<QObject*>(), "close");
        ASSERT_TRUE(test::windowtest::waitUntil(
            [&] { return shown(QStringLiteral("filteringComboList")) == nullptr; }));
    }
    model.restore(atStart);
}

} // namespace
} // namespace tarn::app
