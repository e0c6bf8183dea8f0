#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include "tarnAppCore/qmlModels/LogLines.h"
#include "tarnAppCore/qmlModels/Page.h"
#include "tarnAppCore/qmlModels/PageNavModel.h"

namespace tarn::app {
namespace {

// Every announcement of the model and its pages, in order.
struct Announcements {
    std::vector<std::string> seen;
    Page* previous = reinterpret_cast<Page*>(1);
    Page* next = nullptr;

    explicit Announcements(PageNavModel& model)
    {
        QObject::connect(&model, &PageNavModel::pageChanged, [this](Page* before, Page* after) {
            previous = before;
            next = after;
            seen.push_back("pageChanged");
        });
        QObject::connect(&model, &PageNavModel::activeMenuModelChanged, [this] { seen.push_back("menu"); });
        QObject::connect(&model, &PageNavModel::activeRibbonModelChanged, [this] { seen.push_back("ribbon"); });
        QObject::connect(&model, &PageNavModel::activeTreeViewModelChanged, [this] { seen.push_back("tree"); });
        QObject::connect(&model, &PageNavModel::activePageIndexChanged,
                         [this](int index) { seen.push_back("index " + std::to_string(index)); });
        for (PageType::Type type : {PageType::Design, PageType::Prepare, PageType::GCode}) {
            Page* page = model.page(type);
            QObject::connect(page, &Page::activeChanged, [this, page](bool active) {
                seen.push_back(page->name().toStdString() + (active ? " on" : " off"));
            });
        }
    }
};

class PageNavModelTest : public testing::Test {
protected:
    PageNavModel model{nullptr};
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

// Before the first activation no page is active: the index reads 0, the type -1, the models are
// invalid. The first activation announces a null previous page.
TEST_F(PageNavModelTest, TheFirstActivationHasNoPreviousPage)
{
    EXPECT_EQ(model.activePage(), nullptr);
    EXPECT_EQ(model.activePageIndex(), 0);
    EXPECT_EQ(model.activePageType(), -1);
    EXPECT_FALSE(model.activeRibbonModel().isValid());
    for (PageType::Type type : {PageType::Design, PageType::Prepare, PageType::GCode})
        EXPECT_FALSE(model.page(type)->active());

    Announcements announced(model);
    test::LogLines log;
    model.activatePage(PageType::Prepare);
    EXPECT_EQ(announced.previous, nullptr);
    EXPECT_EQ(announced.next, model.page(PageType::Prepare));
    EXPECT_EQ(announced.seen,
              (std::vector<std::string>{"PREPARE on", "pageChanged", "menu", "ribbon", "tree", "index 1"}));
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"info: Activating page: PREPARE"}));
    EXPECT_EQ(model.activePageType(), 1);
    EXPECT_TRUE(model.activeRibbonModel().isValid());
}

// A switch deactivates the page left before it activates the new one; the page already active
// again, and indexes outside 0 to 2, change and announce nothing (the latter are logged).
TEST_F(PageNavModelTest, SwitchingDeactivatesThePreviousPageAndRepeatsChangeNothing)
{
    model.activatePage(PageType::Design);
    Announcements announced(model);
    bool activation = false;
    model.page(PageType::GCode)->activation.connect([&activation](bool active) { activation = active; });
    model.activatePage(PageType::GCode);
    EXPECT_EQ(announced.previous, model.page(PageType::Design));
    EXPECT_EQ(announced.seen, (std::vector<std::string>{"DESIGN off", "GCODE on", "pageChanged", "menu", "ribbon",
                                                        "tree", "index 2"}));
    EXPECT_TRUE(activation) << "observers outside QML hear the activation";

    announced.seen.clear();
    for (int index : {2, -1, 3, 100}) {
        test::LogLines log;
        model.activatePage(index);
        const std::vector<std::string> lines = log.lines();
        if (index == 2)
            EXPECT_TRUE(lines.empty()) << "the active page again logs nothing";
        else
            EXPECT_EQ(lines, (std::vector<std::string>{"error: No page of index " + std::to_string(index) +
                                                       ": the active page stays"}));
    }
    EXPECT_TRUE(announced.seen.empty());
    EXPECT_EQ(model.activePageIndex(), 2);
    EXPECT_TRUE(model.page(PageType::GCode)->active());
    EXPECT_FALSE(model.page(PageType::Design)->active());
}

// Three rows in page order under the root and none under a row; one role 257 "pageRole"; a role
// looked up by name, and unknown names and rows give an invalid value.
TEST_F(PageNavModelTest, RowsAreThePagesUnderTheOnePageRole)
{
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.rowCount(model.index(0, 0)), 0);
    EXPECT_EQ(model.roleNames(), (QHash<int, QByteArray>{{257, "pageRole"}}));
    const QStringList names{"DESIGN", "PREPARE", "GCODE"};
    for (int row = 0; row < 3; ++row) {
        auto* page = qobject_cast<Page*>(model.data(model.index(row, 0), 257).value<QObject*>());
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->pageType(), row);
        EXPECT_EQ(page->name(), names[row]);
    }
    EXPECT_EQ(model.data(1, "pageRole").value<QObject*>(), model.page(PageType::Prepare));
    EXPECT_FALSE(model.data(1, "name").isValid());
    EXPECT_FALSE(model.data(3, "pageRole").isValid());
    EXPECT_FALSE(model.data(model.index(0, 0), Qt::DisplayRole).isValid());
    EXPECT_EQ(model.flags(model.index(2, 0)), Qt::ItemIsEditable);
    EXPECT_EQ(model.flags(QModelIndex()), Qt::NoItemFlags);
}

// setData stores nothing: the value data already gives is refused, another one is announced, and
// nothing is announced without a row.
TEST_F(PageNavModelTest, SetDataOnlyAnnouncesADifferentValue)
{
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    const QModelIndex prepare = model.index(1, 0);
    EXPECT_FALSE(model.setData(prepare, model.data(prepare, 257), 257));
    EXPECT_EQ(changes.count(), 0);
    EXPECT_TRUE(model.setData(prepare, QVariant(5), 257));
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0).at(0).toModelIndex(), prepare);
    EXPECT_EQ(changes.at(0).at(2).value<QVector<int>>(), QVector<int>{257});
    EXPECT_EQ(model.data(prepare, 257).value<QObject*>(), model.page(PageType::Prepare)) << "nothing is stored";
    EXPECT_FALSE(model.setData(QModelIndex(), QVariant(5), 257));
    EXPECT_EQ(changes.count(), 1);
}

// A page's name and active state change and announce only when they differ.
TEST(Page, ChangesAreAnnouncedOnce)
{
    Page page(PageType::Prepare, QStringLiteral("PREPARE"), nullptr);
    QSignalSpy names(&page, &Page::nameChanged);
    QSignalSpy actives(&page, &Page::activeChanged);
    page.setName(QStringLiteral("PREPARE"));
    page.setActive(false);
    EXPECT_EQ(names.count() + actives.count(), 0);
    page.setName(QStringLiteral("TRAYS"));
    page.setActive(true);
    EXPECT_EQ(names.count(), 1);
    EXPECT_EQ(actives.count(), 1);
    EXPECT_EQ(page.name(), QStringLiteral("TRAYS"));
}

} // namespace
} // namespace tarn::app
