/*
 * Each test drives a fresh GCodeLegendModel through setLegendType and reads the result back from
 * items(), whose order is the row order. Continuous types such as Speed spread their rows between
 * a minimum and a maximum, while SegmentType and ActiveHead list fixed rows. createColorMap turns
 * the rows into a table of 256 colours, entry i taking the colour of row i for the fixed types.
 * filterItems and keepItems cut down the rows that the last setLegendType built, so the type is
 * set first and set again before the next filter.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include "slicer/paths/PolyId.h"
#include "tarnAppCore/gcodePreview/GCodeLegendItem.h"
#include "tarnAppCore/gcodePreview/GCodeLegendModel.h"

// The legend's rows, labels, colours and colour table by colouring type, and its filter.
namespace tarn::app {
namespace {

using Type = slicer::GCodeDataType;

QStringList labels(const GCodeLegendModel& model)
{
    QStringList out;
    for (const GCodeLegendItem* item : model.items())
        out << item->label();
    return out;
}

class Legend : public ::testing::Test {
protected:
    // The order of these members matters: the model is built from owner and the tester watches the
    // model, so each is declared after what it refers to and is destroyed before it. With Fatal, a
    // breach of Qt's item model rules aborts the run instead of only being logged.
    QObject owner;
    GCodeLegendModel model{owner};
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST_F(Legend, ContinuousRowsFollowTheirSpacingAndRounding)
{
    // Every case has 17 labels, so 16 steps. Speed grows with the square of the row: row 4 of 0 to
    // 150 is 150 * (4/16)^2 = 9.375, shown as 9. The other types are spaced evenly: (0.56 - 0.4) /
    // 16 is 0.01 mm, hence width labels 10 apart, and 0.16 / 16 is 0.01, hence fan labels 1.000
    // apart.
    const struct {
        Type type;
        float min, max;
        QStringList expected;
    } rows[] = {
        {Type::Speed, 0.0f, 150.0f,
         QStringList{"0", "1", "2", "5", "9", "15", "21", "29", "38", "47", "59", "71", "84", "99", "115", "132", "150"}},
        {Type::ExtrusionRate, 1.0f, 5.0f,
         QStringList{"1.000", "1.250", "1.500", "1.750", "2.000", "2.250", "2.500", "2.750", "3.000", "3.250", "3.500",
                     "3.750", "4.000", "4.250", "4.500", "4.750", "5.000"}},
        // Millimetres shown as micrometres, fractions as percent.
        {Type::ExtrusionWidth, 0.4f, 0.56f,
         QStringList{"400", "410", "420", "430", "440", "450", "460", "470", "480", "490", "500", "510", "520", "530",
                     "540", "550", "560"}},
        {Type::FanSpeed, 0.0f, 0.16f,
         QStringList{"0.000", "1.000", "2.000", "3.000", "4.000", "5.000", "6.000", "7.000", "8.000", "9.000",
                     "10.000", "11.000", "12.000", "13.000", "14.000", "15.000", "16.000"}},
    };
    for (const auto& row : rows) {
        model.setLegendType(row.type, row.min, row.max, {});
        EXPECT_EQ(labels(model), row.expected) << static_cast<int>(row.type);
    }
}

// Whole labels that would repeat (the first rows of a quadratic spacing up to 100 lie less than one
// apart) get the decimals that keep neighbouring rows apart, every row alike.
TEST_F(Legend, NeighbouringLabelsNeverRepeat)
{
    // Row 1 lies at 100 * (1/16)^2 = 0.39, which a whole label would show as a second 0. One
    // decimal makes it 0.4, and the first and last row take that decimal too.
    model.setLegendType(Type::Speed, 0.0f, 100.0f, {});
    const QStringList shown = labels(model);
    ASSERT_EQ(shown.size(), 17);
    EXPECT_EQ(shown.front(), QStringLiteral("0.0"));
    EXPECT_EQ(shown[1], QStringLiteral("0.4"));
    EXPECT_EQ(shown.back(), QStringLiteral("100.0"));
    for (int i = 1; i < shown.size(); ++i)
        EXPECT_NE(shown[i], shown[i - 1]) << i;
    // One speed for the whole print: one value, shown as it is.
    model.setLegendType(Type::Speed, 150.0f, 150.0f, {});
    EXPECT_EQ(labels(model).front(), QStringLiteral("150"));
}

TEST_F(Legend, HeadersAndLabelColoursFollowTheType)
{
    // The spy counts over both temperature calls: the first changes the header, the second only
    // the range. It is read before the switch to the width sends another signal.
    QSignalSpy headers(&model, &GCodeLegendModel::headerChanged);
    model.setLegendType(Type::Temperature, 160.0f, 260.0f, {});
    EXPECT_EQ(model.header(), QString::fromUtf8("TEMPERATURE [\u00b0C]"));
    model.setLegendType(Type::Temperature, 170.0f, 250.0f, {});
    EXPECT_EQ(headers.count(), 1) << "the same header is not announced again";
    model.setLegendType(Type::ExtrusionWidth, 0.0f, 1.0f, {});
    EXPECT_EQ(model.header(), QString::fromUtf8("EXTRUSION WIDTH [\u03bcm]"));
    // A value without a legend of its own leaves neither header nor rows, yet the colour table
    // keeps its 256 entries, so indices 0 to 255 stay valid for it.
    model.setLegendType(static_cast<Type>(9), 0.0f, 1.0f, {});
    EXPECT_TRUE(model.header().isEmpty());
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(GCodeLegendItemFactory::createColorMap(static_cast<Type>(9), model.items()).size(), 256u)
        << "the table is always full";

    // Heat runs from dark red to light yellow: white text first, black text last.
    model.setLegendType(Type::Temperature, 160.0f, 260.0f, {});
    EXPECT_EQ(model.items().front()->labelColor(), QColor(Qt::white));
    EXPECT_EQ(model.items().back()->labelColor(), QColor(Qt::black));
}

TEST_F(Legend, FixedRowsIndexTheTableAndTakeTheHeadsColours)
{
    model.setLegendType(Type::SegmentType, 0.0f, 255.0f, {});
    const auto names = slicer::PolyId::typeStrings();
    ASSERT_EQ(model.items().size(), names.size()) << "one row per polygon type, also past the fixed colours";
    DynamicArray<glm::vec4> table = GCodeLegendItemFactory::createColorMap(Type::SegmentType, model.items());
    ASSERT_EQ(table.size(), 256u);
    // QColor keeps its channels as integers and the table holds floats, hence the tolerance.
    for (std::size_t i = 0; i < model.items().size(); ++i) {
        const QColor c = model.items()[i]->color();
        EXPECT_NEAR(table[i].r, c.redF(), 1e-6) << i;
        EXPECT_NEAR(table[i].g, c.greenF(), 1e-6) << i;
    }
    EXPECT_EQ(model.items()[2]->color(), QColor(239, 63, 80));

    // Heads: the filaments' colours replace the first rows; an out-of-range channel is no colour.
    model.setLegendType(Type::ActiveHead, 0.0f, 255.0f, {glm::vec3(1.0f, 0.0f, 0.0f), glm::vec3(0.0f, 0.0f, 2.0f)});
    ASSERT_EQ(model.rowCount(), 8);
    EXPECT_EQ(model.items()[0]->color(), QColor(255, 0, 0));
    EXPECT_FALSE(model.items()[1]->color().isValid());
    EXPECT_EQ(model.items()[2]->color(), QColor(204, 95, 222)) << "the table's entry 17";
    table = GCodeLegendItemFactory::createColorMap(Type::ActiveHead, model.items());
    EXPECT_EQ(table.size(), 256u);
    EXPECT_EQ(table[0], glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
}

TEST_F(Legend, TheFilterKeepsNamedRowsInTheirOrder)
{
    const struct {
        std::set<std::string> names;
        QStringList kept;
    } rows[] = {
        {{}, QStringList{"T0", "T1", "T2", "T3", "T4", "T5", "T6", "T7"}},
        {{"T1", "T0"}, QStringList{"T0", "T1"}},
        {{"Nothing"}, QStringList{}},
    };
    for (const auto& row : rows) {
        // Filtering removes rows from the model, so the full list is rebuilt for each case. The
        // spy is created afterwards, which keeps the reset of setLegendType out of its count.
        model.setLegendType(Type::ActiveHead, 0.0f, 255.0f, {});
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        model.filterItems(row.names);
        EXPECT_EQ(labels(model), row.kept);
        // An empty set means no filter: all eight rows stay and no reset is sent. A set that
        // matches nothing does filter, with one reset and no rows left.
        EXPECT_EQ(resets.count(), row.names.empty() ? 0 : 1) << "one reset per filter";
    }
}

// Keeping the named rows keeps no row where no name is given.
TEST_F(Legend, KeepingNamedRowsKeepsNoneForNoName)
{
    const struct {
        std::set<std::string> names;
        QStringList kept;
    } rows[] = {
        {{}, QStringList{}},
        {{"T1", "T0"}, QStringList{"T0", "T1"}},
    };
    for (const auto& row : rows) {
        model.setLegendType(Type::ActiveHead, 0.0f, 255.0f, {});
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        // Unlike filterItems, keepItems takes an empty set literally: it drops all the rows and
        // sends its reset for that as well.
        model.keepItems(row.names);
        EXPECT_EQ(labels(model), row.kept);
        EXPECT_EQ(resets.count(), 1);
    }
}

// The segment types show their labels where given, their names otherwise; the filter goes by the
// names the tool paths carry.
TEST_F(Legend, SegmentTypesShowTheirLabelsAndFilterByTheirNames)
{
    slicer::PolyId::addTypeStrings({"Perimeter", "Loop", "SupportPerimeter"});
    // Perimeter gets no label here, so its row falls back to the name.
    model.setSegmentTypeLabels({{"SupportPerimeter", "Support perimeter"}, {"Loop", "Loops"}});
    model.setLegendType(Type::SegmentType, 0.0f, 0.0f, {});
    // Loop is matched although its row reads Loops; a filter that compared labels would lose this
    // row and the support one.
    model.filterItems({"Perimeter", "Loop", "SupportPerimeter"});
    EXPECT_EQ(labels(model), (QStringList{"Perimeter", "Loops", "Support perimeter"}));
    ASSERT_EQ(model.items().size(), 3u);
    EXPECT_EQ(model.items()[2]->name(), QStringLiteral("SupportPerimeter"));
}

TEST_F(Legend, RowsArePublishedAsObjectsInRoleItemRole)
{
    model.setLegendType(Type::ActiveHead, 0.0f, 255.0f, {});
    EXPECT_EQ(model.roleNames().value(Qt::UserRole + 1), QByteArray("itemRole"));
    const QModelIndex first = model.index(0, 0);
    // The cast gives null when the variant holds no legend item, so the pointer is asserted before
    // it is used.
    auto* item = qobject_cast<GCodeLegendItem*>(model.data(first, Qt::UserRole + 1).value<QObject*>());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->label(), QStringLiteral("T0"));
    EXPECT_FALSE(model.data(first, Qt::DisplayRole).isValid());
    // The flags are compared whole, so a row is editable but neither enabled nor selectable.
    EXPECT_EQ(model.flags(first), Qt::ItemIsEditable);
    EXPECT_EQ(model.flags(QModelIndex()), Qt::NoItemFlags);
    // Writing back the object that the row already publishes is no change and returns false; a
    // different value returns true.
    EXPECT_FALSE(model.setData(first, model.data(first, Qt::UserRole + 1), Qt::UserRole + 1));
    EXPECT_TRUE(model.setData(first, QVariant(5), Qt::UserRole + 1));
}

} // namespace
} // namespace tarn::app
