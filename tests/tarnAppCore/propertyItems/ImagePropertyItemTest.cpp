/*
 * Builds a small folder tree on disk for each test and checks an image item whose value is a row
 * number in a list of SVG files. Setting a path fills the list model; choosing a row then moves
 * the selected name, URL and index together. The item and its list model are two views of that one
 * selection, so the tests drive one and read the other. A model tester watches the model from
 * construction and aborts the run when it breaks the Qt model contract.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "reflection/TarnConstValue.h"
#include "tarnAppCore/propertyItems/ImagePropertyItem.h"

namespace tarn::app {
namespace {

// Must return void, because ASSERT_TRUE leaves the function with a plain return. The destructor of
// QFile closes and flushes the file before the caller goes on.
void touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<svg xmlns=\"http://www.w3.org/2000/svg\"/>");
}

class ImagePropertyItemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(QDir(folder.path()).mkdir("shapes"));
        // c.txt must be filtered out, A.SVG tests the suffix in capitals, and C.svg tests the
        // order: a sort by character code would put it before b.svg.
        for (const char* name : {"shapes/b.svg", "shapes/A.SVG", "shapes/c.txt", "shapes/C.svg", "top.svg"})
            touch(folder.filePath(name));
        // A folder with a matching name; it is absent from the expected lists, so the suffix alone
        // does not make an entry.
        ASSERT_TRUE(QDir(folder.filePath("shapes")).mkdir("folder.svg"));
    }

    QStringList listed() const
    {
        QStringList names;
        ImageListModel& model = *item.listModel();
        for (int row = 0; row < model.rowCount(); ++row)
            names << model.data(model.index(row, 0), ImageListModel::FileNameRole).toString();
        return names;
    }

    // The order of these members matters: the tester's initializer needs the item's model, and
    // destruction in reverse order removes the tester before the model it watches.
    QTemporaryDir folder;
    ImagePropertyItem item{nullptr};
    QAbstractItemModelTester tester{item.listModel(), QAbstractItemModelTester::FailureReportingMode::Fatal};
};

// A path ending in "/" lists its own folder; without it, its parent folder. SVG files only (either
// case of the suffix), by name ignoring case; a missing folder gives an empty list.
TEST_F(ImagePropertyItemTest, AFolderListsItsSvgFilesByName)
{
    // The cases run on one item, so the last one also shows that a filled list is emptied again.
    const struct {
        QString path;
        QStringList names;
    } cases[] = {
        {folder.filePath("shapes") + "/", {"A.SVG", "b.svg", "C.svg"}},
        {folder.filePath("shapes"), {"top.svg"}},
        {folder.filePath("missing") + "/", {}},
    };
    for (const auto& sample : cases) {
        SCOPED_TRACE(sample.path.toStdString());
        item.setImagesPath(sample.path);
        EXPECT_EQ(listed(), sample.names);
    }
    // The last case left the list empty, so the path is set again before row 0 is read.
    item.setImagesPath(folder.filePath("shapes") + "/");
    const QModelIndex first = item.listModel()->index(0, 0);
    EXPECT_EQ(item.listModel()->data(first, ImageListModel::UrlRole).toUrl(),
              QUrl::fromLocalFile(QDir(folder.filePath("shapes")).absolutePath() + "/A.SVG"));
    EXPECT_EQ(item.listModel()->roleNames().value(ImageListModel::UrlRole), QByteArray("urlRole"));
}

// Selecting a row announces name, URL and index in that order; the same row announces nothing; a
// row outside the list reads as empty.
TEST_F(ImagePropertyItemTest, SelectionAnnouncesNameUrlAndIndex)
{
    item.setImagesPath(folder.filePath("shapes") + "/");
    ImageListModel& model = *item.listModel();
    QStringList order;
    QObject::connect(&model, &ImageListModel::selectedItemNameChanged, [&order] { order << "name"; });
    QObject::connect(&model, &ImageListModel::selectedItemUrlChanged, [&order] { order << "url"; });
    QObject::connect(&model, &ImageListModel::selectedIndexChanged, [&order] { order << "index"; });
    // Row 0 is already the selected one here, hence no signal.
    model.setSelectedIndex(0);
    EXPECT_TRUE(order.isEmpty());
    model.setSelectedIndex(2);
    EXPECT_EQ(order, (QStringList{"name", "url", "index"}));
    EXPECT_EQ(model.selectedItemName(), "C.svg");
    ASSERT_NE(item.selectedItemData(), nullptr);
    EXPECT_EQ(item.selectedItemData()->fileName, "C.svg");
    // The list has rows 0 to 2, so 5 lies past its end.
    model.setSelectedIndex(5);
    EXPECT_TRUE(model.selectedItemName().isEmpty());
    EXPECT_TRUE(model.selectedItemUrl().isEmpty());
    EXPECT_EQ(item.selectedItemData(), nullptr);
}

// The value is the chosen row: a change is written through the binding and announced once; the
// default row is stored silently.
TEST_F(ImagePropertyItemTest, TheValueIsTheChosenRow)
{
    EXPECT_EQ(item.type(), PropertyItemType::Image);
    item.valueBinding().setTarget(TarnConstValue<int>(0));
    QSignalSpy changes(&item, &PropertyItem::valueChanged);
    // Equal to the value already held, so nothing is announced.
    item.setValue(0);
    EXPECT_EQ(changes.count(), 0);
    item.setValue(2);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.front().at(0), QVariant(2));
    EXPECT_EQ(item.value(), QVariant(2));
    EXPECT_EQ(item.valueBinding().targetValue().as<int>(), 2);
    EXPECT_EQ(item.valueBinding().sourceValue().as<int>(), 2);
    item.setValue(QStringLiteral("not a row"));
    EXPECT_EQ(item.value(), QVariant(0)) << "a value that is no number selects row 0";

    QSignalSpy defaults(&item, &PropertyItem::defaultValueChanged);
    item.setDefaultValue(3);
    EXPECT_EQ(item.defaultValue(), QVariant(3));
    EXPECT_EQ(defaults.count(), 0);
}

} // namespace
} // namespace tarn::app
