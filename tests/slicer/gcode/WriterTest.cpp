#include <gtest/gtest.h>

#include <csignal>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "GCodeTestSupport.h"

namespace tarn::slicer::test {
namespace {

using Lines = std::vector<std::string>;

struct LineCase {
    const char* name;
    PrinterCommand* command;
    const char* line;
};

TEST(GCodeWriter, LineFormsOfEveryCommandKind)
{
    const LineCase cases[] = {
        {"move", gcode(1, {P('X', 10.0f), P('Y', 20.5f), P('E', 0.123456f), P('F', 1800.0f)}),
         "G1 X10.000 Y20.500 E0.12345 F1800"},
        {"temperature", mcode(104, {P('S', 210.0f)}), "M104 S210"},
        {"tool", command(Id::SelectTool, {P('\0', 1)}), "T1"},
        {"tool zero", command(Id::SelectTool, {P('\0', 0)}), "T0"},
        {"tool with lettered arguments", command(Id::SelectTool, {P('\0', 2), P('X', 1.5f), P(';', "park")}),
         "T2 X1.500 ;park"},
        {"sub-code", gcode(29, {P('.', 1)}), "G29.1"},
        {"quoted text", gcode(197, {P('\0', "Pause layer at #3")}), "G197 \"Pause layer at #3\""},
        {"trailing comment", gcode(1, {P('X', 1.0f), P(';', "wipe")}), "G1 X1.000 ;wipe"},
        // A comment runs to the line's end: it goes after the other parameters.
        {"comment before a parameter", gcode(28, {P(';', "home"), P('S', 1)}), "G28 S1 ;home"},
        {"real sub-code", gcode(9, {P('.', 9.0f)}), "G9.9."},
        {"comment", command(Id::Comment, {P('\0', "LAYER:5")}), ";LAYER:5"},
        {"empty comment", command(Id::Comment), ";"},
        {"layer marker", command(Id::LayerBegin, {P('@', "LayerBegin"), P('N', 5)}), "; @LayerBegin N5"},
        {"thickness", command(Id::SetThickness, {P('@', "Thickness"), P('H', 0.2f), P('W', 0.48f)}),
         "; @Thickness H0.2 W0.48"},
        {"area marker", command(Id::AreaBegin, {P('@', "AreaBegin"), P('\0', "Perimeter"), P('Z', 0.2f)}),
         "; @AreaBegin \"Perimeter\" Z0.200"},
        {"empty line", command(Id::EmptyLine), ""},
        {"invalid line", command(Id::Invalid, {P('@', "Invalid"), P('\0', "N10 G1 X5*33")}), "N10 G1 X5*33"},
        {"zeros", gcode(1, {P('X', 0.0f), P('E', 0.0f), P('F', 0.0f), P('S', 0.5f)}), "G1 X0.000 E0 F0 S0.5"},
        {"cut, not rounded", gcode(1, {P('E', 0.123456f)}), "G1 E0.12345"},
        {"integer under a real format", gcode(1, {P('X', 10)}), "G1 X10"},
        {"negative values", gcode(1, {P('X', -0.5f), P('E', -1.0f), P('Z', -0.0001f)}), "G1 X-0.500 E-1 Z0.000"},
        {"letter without value", gcode(28, {P('X'), P('Y')}), "G28 X0 Y0"},
        {"no-letter number", mcode(900, {P('\0', 2.25f)}), "M900 2.25"},
    };
    for (const LineCase& entry : cases) {
        const auto root = node({entry.command});
        EXPECT_EQ(writeGCode(*root), std::string(entry.line) + "\r\n") << entry.name;
    }
}

// Every control character that a name or a comment may carry, each in a name that tries to start
// a line of its own.
TEST(GCodeWriter, NamesAndCommentsStayOnTheirLine)
{
    const char controls[] = {'\n', '\r', '\v', '\f', '\t', '\0', '\x01', '\x1b', '\x1f', '\x7f'};
    for (const char control : controls) {
        const std::string name = std::string("Fine") + control + "G28 X0 Y0 Z0";
        const auto root = node({command(Id::ObjectBegin, {P('@', "ObjectBegin"), P('\0', name), P('N', 0)}),
                                command(Id::AreaBegin, {P('@', "AreaBegin"), P('\0', name)}),
                                command(Id::Comment, {P('\0', name)}),
                                gcode(1, {P('X', 1.0f), P(';', name)}),
                                mcode(117, {P('\0', name)}),
                                command(Id::Invalid, {P('@', "Invalid"), P('\0', name)})});
        const std::string text = writeGCode(*root);
        const std::string shown = "control 0x" + std::to_string(static_cast<unsigned char>(control));
        EXPECT_EQ(text,
                  "; @ObjectBegin \"Fine G28 X0 Y0 Z0\" N0\r\n"
                  "; @AreaBegin \"Fine G28 X0 Y0 Z0\"\r\n"
                  ";Fine G28 X0 Y0 Z0\r\n"
                  "G1 X1.000 ;Fine G28 X0 Y0 Z0\r\n"
                  "M117 \"Fine G28 X0 Y0 Z0\"\r\n"
                  // A line kept as read keeps its other bytes; a line break becomes a '?'.
                  + (control == '\n' || control == '\r' || control == '\v' || control == '\f'
                         ? std::string("Fine?G28 X0 Y0 Z0")
                         : name)
                  + "\r\n")
            << shown;
        // Read back, the names are whole and no home move appears.
        GCodeParser parser;
        parser.parse(text, GCodeDialect::MarlowPro);
        const Lines read = describeAll(parser.commands);
        ASSERT_EQ(read.size(), 6u) << shown;
        EXPECT_EQ(read[0], "ObjectBegin @s'ObjectBegin' _s'Fine G28 X0 Y0 Z0' Ni0") << shown;
        EXPECT_EQ(read[4], "M117 _s'Fine G28 X0 Y0 Z0'") << shown;
        for (const PrinterCommand* each : parser.commands.container())
            EXPECT_NE(each->getId(), Id::MoveToOrigin) << shown;
    }

    // A quote inside a quoted name would end it early: it is written as the other quote.
    const auto quoted = node({command(Id::AreaBegin, {P('@', "AreaBegin"), P('\0', "a \"b\" c"), P('Z', 0.2f)})});
    EXPECT_EQ(writeGCode(*quoted), "; @AreaBegin \"a 'b' c\" Z0.200\r\n");
}

// A comment that begins with '@' (like one of the program's own markers or not) is written after
// "@ " and reads back as the same comment, '@' and all; the words after blanks and control
// characters, which the reader drops, are the comment read back.
TEST(GCodeWriter, CommentsThatBeginWithAnAtSignReadBackAsThemselves)
{
    const struct {
        const char* comment;
        const char* line;
        const char* read;
    } cases[] = {
        {"@LayerBegin N5", ";@ @LayerBegin N5", "@LayerBegin N5"},
        {"@AreaEnd \"Perimeter\"", ";@ @AreaEnd \"Perimeter\"", "@AreaEnd \"Perimeter\""},
        {"@ObjectBeginning", ";@ @ObjectBeginning", "@ObjectBeginning"},
        {"@IslandEnd", ";@ @IslandEnd", "@IslandEnd"},
        {"@Invalid", ";@ @Invalid", "@Invalid"},
        {"@Thickness H0.2", ";@ @Thickness H0.2", "@Thickness H0.2"},
        {"@Areas of note", ";@ @Areas of note", "@Areas of note"},
        {"@ LayerBegin", ";@ @ LayerBegin", "@ LayerBegin"},
        {"@", ";@ @", "@"},
        {"@1", ";@ @1", "@1"},
        {"@@", ";@ @@", "@@"},
        {"@ @x", ";@ @ @x", "@ @x"},
        // Blanks and control characters before the words are left out, as the reader drops them.
        {"  @LayerEnd", ";@ @LayerEnd", "@LayerEnd"},
        {"\t\x01@LayerEnd", ";@ @LayerEnd", "@LayerEnd"},
        {"\x01 comment", ";comment", "comment"},
        // No '@' in front: written as it is.
        {"mail me@LayerBegin", ";mail me@LayerBegin", "mail me@LayerBegin"},
    };
    for (const auto& entry : cases) {
        const auto root = node({command(Id::Comment, {P('\0', entry.comment)})});
        const std::string text = writeGCode(*root);
        EXPECT_EQ(text, std::string(entry.line) + "\r\n") << entry.comment;
        GCodeParser parser;
        EXPECT_TRUE(parser.parse(text, GCodeDialect::MarlowPro)) << entry.comment;
        ASSERT_EQ(parser.commands.container().size(), 1u) << entry.comment;
        EXPECT_EQ(parser.commands.container()[0]->getId(), Id::Comment) << entry.comment;
        EXPECT_EQ(parser.commands.container()[0]->getParameterString('\0'), entry.read) << entry.comment;
        EXPECT_EQ(writeGCode(parser.commands), text) << entry.comment;
    }
    // Lines written before, with a blank after the '@' and a word, still read as those words.
    GCodeParser parser;
    parser.parse(";@ LayerBegin N5\n", GCodeDialect::MarlowPro);
    ASSERT_EQ(parser.commands.container().size(), 1u);
    EXPECT_EQ(parser.commands.container()[0]->getParameterString('\0'), "@ LayerBegin N5");
}

// What the writer writes of the commands read from a text, the parser reads back, in the program's
// own dialect, into the same commands: the same identifiers and parameters, of the same kinds.
TEST(GCodeWriter, ReadCommandsReadBackTheSameOnceWritten)
{
    const struct {
        const char* text;
        GCodeDialect dialect;
        const char* written;
    } cases[] = {
        {";@\n", GCodeDialect::MarlowPro, ";\r\n"},
        {";@1\n", GCodeDialect::Basic, ";@ @1\r\n"},
        {";@LayerBegin N5\n", GCodeDialect::Basic, ";@ @LayerBegin N5\r\n"},
        // A real sub-code keeps its point; an integer one has none.
        {"G9.9.\n", GCodeDialect::Basic, "G9.9.\r\n"},
        {"G9.9.5\n", GCodeDialect::Basic, "G9.9.5\r\n"},
        {"G9.-1.5 X1\n", GCodeDialect::Basic, "G9.-1.5 X1\r\n"},
        {"G29.1\n", GCodeDialect::Basic, "G29.1\r\n"},
        // A comment another dialect could not read stays a line kept unread.
        {"; tool a\n", GCodeDialect::Simplify3D, "; @Invalid \"; tool a\"\r\n"},
        {"; layer 3, Z\n", GCodeDialect::Simplify3D, "; @Invalid \"; layer 3, Z\"\r\n"},
        {"; @Thickness H\n", GCodeDialect::MarlowPro, "; @Invalid \"; @Thickness H\"\r\n"},
        // An unread line that is no comment is written as it was read.
        {"N10 G1 X5*33\n", GCodeDialect::Basic, "N10 G1 X5*33\r\n"},
    };
    for (const auto& entry : cases) {
        GCodeParser first;
        first.parse(entry.text, entry.dialect);
        const std::string text = writeGCode(first.commands);
        EXPECT_EQ(text, entry.written) << entry.text;
        GCodeParser again;
        again.parse(text, GCodeDialect::MarlowPro);
        EXPECT_EQ(describeAll(again.commands), describeAll(first.commands)) << entry.text;
        EXPECT_EQ(writeGCode(again.commands), text) << entry.text;
    }
}

// Lines the fuzzing of the reader and writer found: once written, a text reads and writes the
// same, the second time as the first.
TEST(GCodeWriter, WrittenTextReadsAndWritesTheSame)
{
    const struct {
        std::string text;
        std::string written;
    } cases[] = {
        // The comment runs to the line's end; the control characters it begins with are no words.
        {std::string("G1 X1000.000 ; \r") + '\0' + "irt\n", "G1 X1000.000 ;irt\r\n"},
        {"M8 ;\x01\n", "M8\r\n"},
        {"\f\f\xEF\xBB\xBF\f\fM117 say \"hi\"\f\n", "??\xEF\xBB\xBF??M117 say \"hi\"?\r\n"},
        {"G1 X\f5\n", "G1 X?5\r\n"},
        {"M117 say \"hi\"\n", "M117 \"say 'hi'\"\r\n"},
        {"G1 \"\x01\" X1\n", "G1 X1\r\n"},
    };
    for (const auto& entry : cases) {
        GCodeParser parser;
        parser.parse(entry.text, GCodeDialect::Basic);
        const std::string first = writeGCode(parser.commands);
        EXPECT_EQ(first, entry.written) << entry.text;
        parser.parse(first, GCodeDialect::MarlowPro);
        const std::string second = writeGCode(parser.commands);
        EXPECT_EQ(second, first) << entry.text;
        parser.parse(second, GCodeDialect::MarlowPro);
        EXPECT_EQ(writeGCode(parser.commands), second) << entry.text;
    }
}

TEST(GCodeWriter, NestedNodesWriteOnlyTheirLeaves)
{
    auto layer = node({gcode(1, {P('X', 1.0f)}), command(Id::Comment, {P('\0', "inside")})}, Id::LayerNode);
    layer->addParameter(P('N', 0));
    auto inner = node({}, Id::AreaNode);
    inner->container().push_back(gcode(0, {P('Z', 0.3f)}));
    layer->container().push_back(inner.release());
    const auto root = node({layer.release(), node({}, Id::FooterNode).release(), mcode(107)});
    EXPECT_EQ(writeGCode(*root), "G1 X1.000\r\n;inside\r\nG0 Z0.300\r\nM107\r\n");
    EXPECT_EQ(writeGCode(*node({})), "");
}

TEST(GCodeWriter, CommentsOffDropsCommentsButKeepsMarkers)
{
    const auto root = node({command(Id::Comment, {P('\0', "gone")}), gcode(1, {P('X', 1.0f), P(';', "gone too")}),
                            command(Id::SetThickness, {P('@', "Thickness"), P('H', 0.2f)}),
                            command(Id::LayerEnd, {P('@', "LayerEnd")}),
                            command(Id::SelectTool, {P('\0', 1), P(';', "dropped")})});
    GCodeBuilder builder;
    builder.comments = false;
    EXPECT_EQ(builder.build(*root), "G1 X1.000\r\n; @Thickness H0.2\r\n; @LayerEnd\r\nT1\r\n");
}

TEST(GCodeWriter, LineNumbersStartAtOneAndCountEveryLine)
{
    const auto root = node({gcode(28), command(Id::Comment, {P('\0', "c")}), gcode(1, {P('X', 1.0f)})});
    GCodeBuilder builder;
    builder.lineNumbers = true;
    EXPECT_EQ(builder.build(*root), "N1 G28\r\nN2 ;c\r\nN3 G1 X1.000\r\n");
    EXPECT_EQ(builder.lineCount(), 3u);
    // A second build starts again from 1.
    EXPECT_EQ(builder.build(*root).substr(0, 7), "N1 G28\r");
}

TEST(GCodeWriter, FormatsAndQuoting)
{
    // Zero decimals round half away from zero.
    const auto root = node({gcode(1, {P('A', 2.5f), P('B', -2.5f), P('C', 1.4f)}),
                            gcode(1, {P('Q', "text"), P('\0', "quoted")}),
                            command(Id::Comment, {P('\0', "after a quoted text")})});
    GCodeBuilder builder;
    builder.setParameterPrecisions({{'A', static_cast<PrecisionMask>(0)},
                                    {'B', static_cast<PrecisionMask>(0)},
                                    {'C', static_cast<PrecisionMask>(0)}});
    builder.format('Q').quoting = TextBuilder::singleQuotes;
    EXPECT_EQ(builder.build(*root), "G1 A3 B-3 C1\r\nG1 Q'text' \"quoted\"\r\n;after a quoted text\r\n");

    // The generic writer: a blank before each line, nothing between parameters, strings unquoted.
    TextBuilder text;
    EXPECT_EQ(text.build(*node({gcode(1, {P('X', 1.0f), P('\0', "s")})})), " G1X1s\r\n");
}

TEST(GCodeWriter, FormatSettersCheckTheDecimals)
{
    LogCapture log;
    GCodeBuilder builder;
    builder.setParameterPrecisions({{'X', static_cast<PrecisionMask>(12)}});
    EXPECT_EQ(static_cast<int>(builder.format('X').precision), 12);
    EXPECT_TRUE(log.contains("Assertion failed [static_cast<unsigned char>(enumFlags::operator&(precision, "
                             "PrecisionMask::PrecisionNumberMask)) < 10] : "));
    builder.setParameterFormat({static_cast<PrecisionMask>(0x8a), 0x80});
    EXPECT_TRUE(log.contains("Assertion failed [static_cast<unsigned char>(enumFlags::operator&(format.precision, "
                             "PrecisionMask::PrecisionNumberMask)) < 10] : "));
    EXPECT_EQ(static_cast<int>(builder.currentFormat().precision), 0x8a);
}

TEST(GCodeWriter, UnknownCategoryIsLoggedAndWrittenWithoutName)
{
    LogCapture log;
    const auto root = node({command(static_cast<Id>(0x90001), {P('X', 1.0f)})});
    EXPECT_EQ(writeGCode(*root), " X1.000\r\n");
    EXPECT_TRUE(log.contains("Assertion failed [false] : Unknown PrinterCommandCategory"));
}

TEST(GCodeWriter, ValuesThatAreNotFiniteFailTheBuildNamingTheLayer)
{
    LogCapture log;
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 1e30f}) {
        auto layer = node({gcode(1, {P('X', 1.0f)}), gcode(1, {P('Y', bad)})}, Id::LayerNode);
        layer->addParameter(P('N', 7));
        const auto root = node({gcode(28), layer.release()});
        GCodeBuilder builder;
        builder.build(*root);
        EXPECT_NE(builder.buildError().find("in layer 7"), std::string::npos) << builder.buildError();
        EXPECT_NE(builder.buildError().find("of Y in G1"), std::string::npos) << builder.buildError();

        TemporaryFolder folder;
        EXPECT_FALSE(builder.saveResultAs((folder.path() / "out.gcode").string()));
        EXPECT_TRUE(folder.entries().empty());
    }
    // Before any layer.
    GCodeBuilder builder;
    builder.build(*node({gcode(1, {P('E', std::numeric_limits<float>::infinity())})}));
    EXPECT_NE(builder.buildError().find("before the first layer"), std::string::npos);
}

TEST(GCodeWriter, SavingReplacesTheFileWholeOrNotAtAll)
{
    TemporaryFolder folder;
    const auto path = folder.path() / "part.gcode";
    GCodeBuilder builder;
    builder.build(*node({gcode(28), gcode(1, {P('X', 1.0f)})}));
    ASSERT_TRUE(builder.saveResultAs(path.string()));
    EXPECT_EQ(readFile(path), "G28\r\nG1 X1.000\r\n");
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"part.gcode"});

    // A folder that does not exist: false, nothing written.
    EXPECT_FALSE(builder.saveResultAs((folder.path() / "missing" / "part.gcode").string()));
    EXPECT_FALSE(builder.saveError().empty());

    // A target that cannot be replaced (a folder of that name): the failure is reported and no
    // temporary file is left behind.
    std::filesystem::create_directory(folder.path() / "taken.gcode");
    std::filesystem::create_directory(folder.path() / "taken.gcode" / "inside");
    EXPECT_FALSE(builder.saveResultAs((folder.path() / "taken.gcode").string()));
    EXPECT_EQ(folder.entries().size(), 2u);
}

TEST(GCodeWriter, AFullDiskIsReportedAndKeepsTheOldFile)
{
    TemporaryFolder folder;
    const auto path = folder.path() / "part.gcode";
    writeFile(path, "good old file\n");
    GCodeBuilder builder;
    auto root = node({});
    for (int i = 0; i < 200; ++i)
        root->container().push_back(gcode(1, {P('X', static_cast<float>(i)), P('E', 0.5f)}));
    builder.build(*root);

    // A file size limit makes the writes fail as on a full disk (EFBIG instead of ENOSPC).
    struct rlimit previous {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = previous;
    small.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved = builder.saveResultAs(path.string());
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saved);
    EXPECT_NE(builder.saveError().find("Cannot write"), std::string::npos) << builder.saveError();
    EXPECT_EQ(readFile(path), "good old file\n");
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"part.gcode"});
}

// Writing while building gives the file the bytes build() makes, pieces and all, and fails as
// saving a built text does: a value that cannot be written (here in the last layer, after pieces
// went to the disk), a missing folder or a full disk leave no file and no temporary file, and an
// old file keeps what it held.
TEST(GCodeWriter, WritingWhileBuildingGivesTheBuiltBytesOrNothing)
{
    LogCapture log;
    // About 2.4 MB of text in 40 layers, so that several pieces are written before the last layer.
    const auto tree = [](float lastValue) {
        auto root = node({gcode(28)});
        for (int layerIndex = 0; layerIndex < 40; ++layerIndex) {
            auto layer = node({}, Id::LayerNode);
            layer->addParameter(P('N', layerIndex));
            for (int i = 0; i < 2000; ++i)
                layer->container().push_back(gcode(1, {P('X', static_cast<float>(i) * 0.1f), P('Y', 3.25f),
                                                       P('E', static_cast<float>(layerIndex) + 0.5f)}));
            root->container().push_back(layer.release());
        }
        static_cast<PrinterCommands*>(root->container().back())->container().push_back(gcode(1, {P('X', lastValue)}));
        return root;
    };
    GCodeBuilder reference;
    const std::string expected = reference.build(*tree(1.0f));
    ASSERT_GT(expected.size(), 2'000'000u);

    struct Case {
        const char* name;
        float lastValue;
        bool missingFolder;
        bool fullDisk;
    };
    const float notFinite = std::numeric_limits<float>::quiet_NaN();
    for (const Case& c : {Case{"written", 1.0f, false, false}, Case{"value not finite", notFinite, false, false},
                          Case{"missing folder", 1.0f, true, false},
                          Case{"missing folder and value", notFinite, true, false},
                          Case{"full disk", 1.0f, false, true}}) {
        SCOPED_TRACE(c.name);
        TemporaryFolder folder;
        const auto path = c.missingFolder ? folder.path() / "missing" / "part.gcode" : folder.path() / "part.gcode";
        if (!c.missingFolder)
            writeFile(path, "good old file\n");
        const auto root = tree(c.lastValue);
        GCodeBuilder builder;

        struct rlimit previous {};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        if (c.fullDisk) {
            struct rlimit small = previous;
            small.rlim_cur = 1'500'000;
            ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        }
        const bool written = builder.buildInto(*root, path.string());
        ::setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, oldHandler);

        EXPECT_TRUE(builder.result().empty());
        const bool good = !std::isnan(c.lastValue) && !c.missingFolder && !c.fullDisk;
        EXPECT_EQ(written, good);
        EXPECT_EQ(builder.buildError().empty(), !std::isnan(c.lastValue));
        if (std::isnan(c.lastValue)) {
            EXPECT_NE(builder.buildError().find("in layer 39"), std::string::npos) << builder.buildError();
            EXPECT_EQ(builder.saveError(), builder.buildError());
        }
        if (c.fullDisk) {
            EXPECT_NE(builder.saveError().find("Cannot write"), std::string::npos) << builder.saveError();
        }
        if (c.missingFolder) {
            EXPECT_FALSE(builder.saveError().empty());
            EXPECT_TRUE(folder.entries().empty());
            continue;
        }
        EXPECT_EQ(folder.entries(), std::vector<std::string>{"part.gcode"});
        EXPECT_EQ(readFile(path), good ? expected : std::string("good old file\n"));
    }
}

// The file gets the children of the root built side by side: whatever the shape of the tree, the
// bytes are those of the whole walk on one thread, and a value that cannot be written fails the
// export with the message that walk gives (the layer counted across all children before it).
TEST(GCodeWriter, WritingChildrenSideBySideGivesTheTextOfOneWalk)
{
    LogCapture log;
    const float notFinite = std::numeric_limits<float>::infinity();
    // 30 layers of 1500 moves, one of them of more than a streamed piece of text, numbered or not,
    // with loose leaves between them and nested area nodes; badLayer gets an unwritable Y.
    const auto tree = [](bool numbered, int badLayer, float badValue) {
        auto root = node({gcode(28), command(Id::Comment, {P('\0', "start")})});
        root->container().push_back(node({mcode(104, {P('S', 200)})}, Id::HeaderNode).release());
        for (int layerIndex = 0; layerIndex < 30; ++layerIndex) {
            auto layer = node({}, Id::LayerNode);
            if (numbered)
                layer->addParameter(P('N', layerIndex));
            auto area = node({}, Id::AreaNode);
            for (int i = 0; i < (layerIndex == 20 ? 40000 : 1500); ++i)
                area->container().push_back(gcode(1, {P('X', static_cast<float>(i) * 0.25f),
                                                      P('Y', layerIndex == badLayer && i == 700 ? badValue : 2.5f),
                                                      P('E', static_cast<float>(layerIndex) + 0.125f)}));
            layer->container().push_back(area.release());
            root->container().push_back(layer.release());
            if (layerIndex % 7 == 3)
                root->container().push_back(command(Id::Comment, {P('\0', "between")}));
        }
        root->container().push_back(mcode(107));
        // As a slice leaves its tree: the counts tell the writer where to cut the text into pieces.
        root->updateCommandCount();
        return root;
    };
    struct Case {
        const char* name;
        bool numbered;
        int badLayer;
        bool lineNumbers;
        bool comments;
    };
    for (const Case& c : {Case{"numbered layers", true, -1, false, true}, Case{"layers counted", false, -1, false, true},
                          Case{"comments off", true, -1, false, false}, Case{"line numbers", false, -1, true, true},
                          Case{"bad value, counted layer", false, 17, false, true},
                          Case{"bad value, first layer", true, 0, false, true}}) {
        SCOPED_TRACE(c.name);
        const float bad = c.badLayer >= 0 ? notFinite : 1.0f;
        GCodeBuilder reference;
        reference.lineNumbers = c.lineNumbers;
        reference.comments = c.comments;
        const std::string expected = reference.build(*tree(c.numbered, c.badLayer, bad));

        TemporaryFolder folder;
        const auto path = folder.path() / "sides.gcode";
        GCodeBuilder builder;
        builder.lineNumbers = c.lineNumbers;
        builder.comments = c.comments;
        const bool written = builder.buildInto(*tree(c.numbered, c.badLayer, bad), path.string());
        EXPECT_EQ(builder.buildError(), reference.buildError());
        if (c.badLayer >= 0) {
            EXPECT_FALSE(written);
            EXPECT_NE(builder.buildError().find("in layer " + std::to_string(c.badLayer)), std::string::npos)
                << builder.buildError();
            EXPECT_TRUE(folder.entries().empty());
            continue;
        }
        ASSERT_TRUE(written) << builder.saveError();
        EXPECT_EQ(readFile(path), expected);
        // The same writer again gives the same bytes.
        ASSERT_TRUE(builder.buildInto(*tree(c.numbered, c.badLayer, bad), path.string()));
        EXPECT_EQ(readFile(path), expected);
    }
}

TEST(GCodeWriter, StringSprintf)
{
    EXPECT_EQ(tarn::string_sprintf("%s%d %.2f", "G", 1, 1.5), "G1 1.50");
    EXPECT_EQ(tarn::string_sprintf("%s", ""), "");
    const std::string longText(1000, 'x');
    EXPECT_EQ(tarn::string_sprintf("[%s]", longText.c_str()), "[" + longText + "]");
}

} // namespace
} // namespace tarn::slicer::test
