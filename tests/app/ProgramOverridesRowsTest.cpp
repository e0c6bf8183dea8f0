// The overrides editor of an expert strategy makes the binding rows of a category only while the
// category is open on the chosen tab: a closed category, or one on another tab, holds none, and
// opening it makes its rows where they show.
#include <gtest/gtest.h>

#include <vector>

#include <QQuickItem>
#include <QTemporaryDir>

#include "app/ProgramOverridesWindowTest.h"

namespace tarn::app::overridesrows {
namespace {

using test::windowtest::waitFrames;
using test::windowtest::waitUntil;

class ProgramOverridesRows : public test::ProgramOverridesWindowTest {
protected:
    // The categories of the editor: every row of its column, on every tab.
    std::vector<QQuickItem*> categories()
    {
        std::vector<QQuickItem*> found;
        QQuickItem* column = test::windowtest::visibleItem(view().contentItem(), QStringLiteral("overridesRows"));
        if (column == nullptr)
            return found;
        for (QQuickItem* child : column->childItems())
            if (child->objectName().startsWith(QStringLiteral("overridesCategory_")))
                found.push_back(child);
        return found;
    }
    // The item of that name at or below the item, shown or not; null when none.
    static QQuickItem* below(QQuickItem* item, const QString& name)
    {
        if (item->objectName() == name)
            return item;
        for (QQuickItem* child : item->childItems())
            if (QQuickItem* found = below(child, name))
                return found;
        return nullptr;
    }
    // The rows the category has made (its repeater is no row).
    static int madeRows(QQuickItem* category)
    {
        QQuickItem* rows = below(category, category->objectName() + QStringLiteral("_rows"));
        if (rows == nullptr)
            return -1;
        int count = 0;
        for (QQuickItem* child : rows->childItems())
            if (!child->inherits("QQuickRepeater"))
                ++count;
        return count;
    }
    static bool isOpen(QQuickItem* category)
    {
        QObject* item = category->property("item").value<QObject*>();
        return item != nullptr && item->property("isOpen").toBool();
    }
    static int listedRows(QQuickItem* category)
    {
        QObject* rows = category->property("rows").value<QObject*>();
        int count = 0;
        return rows != nullptr && QMetaObject::invokeMethod(rows, "rowCount", Q_RETURN_ARG(int, count)) ? count : 0;
    }
    // The rows made by categories that are closed or on another tab than the chosen one.
    int rowsOfHiddenCategories()
    {
        int count = 0;
        for (QQuickItem* category : categories())
            if (!category->isVisible() || !isOpen(category))
                count += madeRows(category);
        return count;
    }
};

TEST_F(ProgramOverridesRows, AClosedCategoryOrOneOnAnotherTabMakesNoRowsAndOpeningItMakesThem)
{
    QTemporaryDir dir;
    ASSERT_TRUE(showBoxWithStrategy(dir.filePath(QStringLiteral("box.stl")), "Default"));
    waitFrames(scene());
    const std::vector<QQuickItem*> all = categories();
    ASSERT_GT(all.size(), 10u) << "The editor shows too few categories over its tabs";
    EXPECT_EQ(rowsOfHiddenCategories(), 0) << "Closed categories and those of other tabs made binding rows";

    // A closed category of the chosen tab that lists rows opens with its rows shown. The shared
    // program keeps the categories an earlier test opened: one of them is closed first.
    QQuickItem* chosen = nullptr;
    for (QQuickItem* category : all)
        if (category->isVisible() && listedRows(category) > 0 && (chosen == nullptr || !isOpen(category))) {
            chosen = category;
            if (!isOpen(category))
                break;
        }
    ASSERT_NE(chosen, nullptr) << "No category with rows on the Default tab";
    const QString title = chosen->objectName() + QStringLiteral("_title");
    QQuickItem* titleItem = below(chosen, title);
    if (isOpen(chosen)) {
        ASSERT_TRUE(test::windowtest::clickVisible(scene(), titleItem, title));
        ASSERT_TRUE(waitUntil([&] { return !isOpen(chosen) && madeRows(chosen) == 0; }, 10000))
            << "The closed category kept " << madeRows(chosen) << " rows";
    }
    ASSERT_TRUE(test::windowtest::clickVisible(scene(), titleItem, title));
    EXPECT_TRUE(waitUntil([&] { return isOpen(chosen) && madeRows(chosen) == listedRows(chosen); }, 10000))
        << "The opened category " << chosen->objectName().toStdString() << " made " << madeRows(chosen)
        << " of its " << listedRows(chosen) << " rows";

    // On another tab its rows go, and they come back with the tab; closed, it has none.
    ASSERT_TRUE(click(QStringLiteral("overridesTab_Expert")));
    EXPECT_TRUE(waitUntil([&] { return !chosen->isVisible() && madeRows(chosen) == 0; }, 10000))
        << "The open category of a tab not chosen kept " << madeRows(chosen) << " rows";
    ASSERT_TRUE(click(QStringLiteral("overridesTab_Default")));
    EXPECT_TRUE(waitUntil([&] { return chosen->isVisible() && madeRows(chosen) == listedRows(chosen); }, 10000));
    ASSERT_TRUE(test::windowtest::clickVisible(scene(), titleItem, title));
    EXPECT_TRUE(waitUntil([&] { return !isOpen(chosen) && madeRows(chosen) == 0; }, 10000))
        << "The closed category kept " << madeRows(chosen) << " rows";
    EXPECT_EQ(rowsOfHiddenCategories(), 0);
}

} // namespace
} // namespace tarn::app::overridesrows
