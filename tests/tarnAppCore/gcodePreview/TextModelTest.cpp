#include <gtest/gtest.h>

#include <memory>

#include <QSignalSpy>

#include "../../reflection/LogCapture.h"
#include "PreviewTestSupport.h"
#include "slicer/gcode/GCodeBuilder.h"
#include "tarnAppCore/gcodePreview/GCodeTextModel.h"

// The G-code text panel's window: which lines show on which rows, the highlighted current line,
// and lines from files shown as the characters they hold.
namespace tarn::app {
namespace {

using slicer::test::command;
using Tree = std::shared_ptr<const slicer::PrinterCommands>;

Tree shared(slicer::test::Node tree)
{
    return Tree(tree.release());
}

// The lines the rich text shows, read back as plain text: rows split at the breaks, markup taken
// off, entities turned back into characters. Empty rows stay.
struct Shown {
    QStringList rows;
    int current = -1;
};

Shown shownRows(QString text)
{
    Shown shown;
    const QString open = QStringLiteral("<P><font color='#ffffff'>");
    const QString close = QStringLiteral("</P></font>");
    EXPECT_TRUE(text.startsWith(open));
    EXPECT_TRUE(text.endsWith(close));
    text = text.mid(open.size(), text.size() - open.size() - close.size());
    QStringList parts = text.split(QStringLiteral("<br>"));
    EXPECT_TRUE(parts.back().isEmpty());
    parts.removeLast();
    const QString mark = QStringLiteral("<font color='%1'>").arg(QLatin1String(GCodeTextModel::currentLineColor));
    for (int i = 0; i < parts.size(); ++i) {
        QString row = parts[i];
        if (row.startsWith(mark)) {
            shown.current = i;
            row = row.mid(mark.size());
            EXPECT_TRUE(row.endsWith(QStringLiteral("</font>")));
            row.chop(7);
        }
        EXPECT_FALSE(row.contains(QLatin1Char('<'))) << "markup in a line: " << row.toStdString();
        row.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
            .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        shown.rows << row;
    }
    return shown;
}

TEST(GCodeText, TheWindowKeepsTheCurrentLineOnTheActiveRow)
{
    QObject owner;
    GCodeTextModel model(owner);
    const Tree tree = shared(test::layersOfLeaves({6, 6}));
    model.updateGCodeText(tree);
    ASSERT_EQ(model.lines().size(), 12);
    const QStringList& lines = model.lines();

    // rows, position -> the first line shown (negative: empty rows before it), the row of the
    // current line, the number of rows.
    const struct {
        int rows;
        std::uint64_t position;
        int first;
        int currentRow;
        int count;
    } cases[] = {
        {7, 0, -3, 3, 7},   // three empty rows above the first line
        {7, 5, 2, 3, 7},    // odd: the exact middle
        {6, 5, 2, 3, 6},    // even: just below the middle
        {7, 11, 8, 3, 4},   // the end of the file: fewer rows below
        {7, 500, 8, 3, 4},  // beyond the last line: the last one
        {1, 4, 4, 0, 1},
        {0, 4, 0, -1, 0},   // no room: no line
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("rows " + std::to_string(c.rows) + ", position " + std::to_string(c.position));
        model.onNumAvailableRowsChanged(c.rows);
        model.setPosition(c.position);
        EXPECT_EQ(model.activeRowIndex(), c.rows / 2);
        const Shown shown = shownRows(model.text());
        ASSERT_EQ(shown.rows.size(), c.count);
        EXPECT_EQ(shown.current, c.currentRow);
        for (int row = 0; row < c.count; ++row) {
            const int line = c.first + row;
            EXPECT_EQ(shown.rows[row], line < 0 ? QString() : lines[line]) << "row " << row;
        }
    }
    model.onNumAvailableRowsChanged(-4);
    EXPECT_EQ(model.availableRows(), 0);

    // A cleared model: the opening, one empty row per active row, the closing.
    model.onNumAvailableRowsChanged(5);
    model.clear();
    model.update();
    EXPECT_EQ(model.text(), QStringLiteral("<P><font color='#ffffff'><br><br></P></font>"));
}

TEST(GCodeText, CommentsFromFilesShowAsTheirCharacters)
{
    QObject owner;
    GCodeTextModel model(owner);
    using slicer::CommandParameter;
    const char* comments[] = {"<b>bold</b>", "&amp; stays", "<img src=\"http://example.invalid/x.png\">", "a < b && c > d"};
    slicer::test::Node tree = slicer::test::root();
    slicer::PrinterCommands* layer = slicer::test::node(slicer::test::Id::LayerNode);
    for (const char* text : comments)
        layer->add(command(slicer::test::Id::Comment, {CommandParameter('\0', std::string(text))}));
    tree->add(layer);
    tree->updateCommandCount();
    tree->updateLayerTransitions();
    const Tree kept = shared(std::move(tree));
    model.updateGCodeText(kept);
    model.onNumAvailableRowsChanged(9);
    model.setPosition(1);
    const Shown shown = shownRows(model.text());
    EXPECT_FALSE(model.text().contains(QStringLiteral("<img")));
    EXPECT_FALSE(model.text().contains(QStringLiteral("<b>")));
    QStringList visible;
    for (const QString& row : shown.rows)
        if (!row.isEmpty())
            visible << row;
    EXPECT_EQ(visible, model.lines()) << "the panel's text is the file's lines";
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(model.lines()[i].contains(QString::fromUtf8(comments[i]))) << model.lines()[i].toStdString();
}

TEST(GCodeText, AnUnchangedWindowAnnouncesNothing)
{
    QObject owner;
    GCodeTextModel model(owner);
    QSignalSpy texts(&model, &GCodeTextModel::textChanged);
    const Tree tree = shared(test::layersOfLeaves({4, 4}));
    model.onNumAvailableRowsChanged(5);
    model.updateGCodeText(tree);
    const int afterFirst = texts.count();
    model.updateGCodeText(tree);
    model.setPosition(0);
    EXPECT_EQ(texts.count(), afterFirst);
    EXPECT_EQ(model.header(), QStringLiteral("G-code"));
}

TEST(GCodeText, TheTextIsWrittenOnlyOnceThePanelShows)
{
    QObject owner;
    GCodeTextModel model(owner);
    model.setVisible(false);
    std::shared_ptr<slicer::PrinterCommands> tree(test::layersOfLeaves({4, 4}).release());
    model.updateGCodeText(std::shared_ptr<const slicer::PrinterCommands>(tree));
    model.onNumAvailableRowsChanged(5);
    EXPECT_TRUE(model.textPending()) << "hidden: nothing written";
    EXPECT_TRUE(model.text().isEmpty());
    model.setVisible(true);
    EXPECT_FALSE(model.textPending());
    EXPECT_EQ(model.lineCount(), 8);
    EXPECT_FALSE(model.text().isEmpty());

    // Commands gone before the panel showed leave an empty panel, never a dangling tree.
    model.setVisible(false);
    model.updateGCodeText(std::shared_ptr<const slicer::PrinterCommands>(tree));
    tree.reset();
    model.setVisible(true);
    EXPECT_FALSE(model.textPending());
    EXPECT_EQ(shownRows(model.text()).current, -1);

    // Gone while the panel shows: the next cut shows no line (the sanitizers see no read of it).
    tree.reset(test::layersOfLeaves({4, 4}).release());
    model.updateGCodeText(std::shared_ptr<const slicer::PrinterCommands>(tree));
    model.setPosition(2);
    EXPECT_EQ(shownRows(model.text()).current, 2);
    tree.reset();
    model.setPosition(3);
    EXPECT_EQ(shownRows(model.text()).current, -1);
    EXPECT_EQ(model.lineCount(), 0);
}

// A pause added or taken out changes the tree in place: the panel lists the leaves again, so that
// no cut reads a leaf that was taken out (the sanitizers see none), before the owner hands the
// tree over again.
TEST(GCodeText, ATreeChangedInPlaceIsListedAgain)
{
    QObject owner;
    GCodeTextModel model(owner);
    std::shared_ptr<slicer::PrinterCommands> tree(test::layersOfLeaves({4, 4}).release());
    model.onNumAvailableRowsChanged(9);
    model.updateGCodeText(std::shared_ptr<const slicer::PrinterCommands>(tree));
    model.setPosition(5);
    const QStringList before = model.lines();
    ASSERT_EQ(before.size(), 8);

    model.onTreeChanging();
    slicer::PrinterCommandIterator at = tree->iteratorAt(5);
    ASSERT_TRUE(at.valid());
    std::unique_ptr<slicer::PrinterCommand> taken(*at);
    tree->erase(at);
    tree->updateCommandCount();
    tree->updateLayerTransitions();
    model.setPosition(5);
    QStringList expected = before;
    expected.removeAt(5);
    EXPECT_EQ(model.lines(), expected);
    EXPECT_EQ(shownRows(model.text()).rows[4], expected[5]) << "the current line is the one after it";
}

TEST(GCodeText, TheLinesAreTheLinesOfTheWrittenFile)
{
    QObject owner;
    GCodeTextModel model(owner);
    const Tree tree = shared(test::layersOfLeaves({5, 3, 4}));
    model.updateGCodeText(tree);
    slicer::GCodeBuilder writer;
    const QString file = QString::fromStdString(writer.build(*tree));
    QStringList lines = file.split(QStringLiteral("\r\n"));
    ASSERT_TRUE(lines.back().isEmpty());
    lines.removeLast();
    EXPECT_EQ(model.lines(), lines);
}

TEST(GCodeText, ALineCountOtherThanTheCommandCountIsReported)
{
    QObject owner;
    GCodeTextModel model(owner);
    slicer::test::Node tree = test::layersOfLeaves({4});
    // A stale count, as a tree changed without updating it.
    tree->add(slicer::test::g1(1.0f, 1.0f, 0.2f, 1.0f));
    tarn::test::LogCapture log;
    const Tree kept = shared(std::move(tree));
    model.onNumAvailableRowsChanged(3);
    model.updateGCodeText(kept);
    EXPECT_EQ(log.count("Assertion failed [commandCount == textLineCount] : Command count (4) <-> line count(5) mismatch."), 1);
    EXPECT_EQ(model.lines().size(), 5) << "the lines are used all the same";
}

} // namespace
} // namespace tarn::app
