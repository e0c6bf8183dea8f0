/*
 * Checks how STL data is told apart as ASCII, binary or neither, and what the reader delivers from
 * it or logs when it stops. The reader hands its results to callbacks that a Delivery records,
 * while a log capture counts messages, and the tests compare both. Facets delivered before an
 * error stay recorded, so a failed read can leave a non-empty delivery. Tests that read more than
 * once therefore reset the delivery before they build the next reader; the log is not reset and
 * keeps counting through the whole test.
 */
#include <limits>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "mesh/io/StlReader.h"
#include "mesh/io/MeshIoTestSupport.h"

namespace tarn::test {
namespace {

// One complete facet in seven lines, without the solid line, which callers put in front. The line
// end is a parameter so that the same facet can be written with CR LF.
std::string stlFacetLines(const std::string& lineEnd = "\n")
{
    return "facet normal 0 0 1" + lineEnd + "outer loop" + lineEnd + "vertex 0 0 0" + lineEnd + "vertex 1 0 0" +
           lineEnd + "vertex 0 1 0" + lineEnd + "endloop" + lineEnd + "endfacet" + lineEnd;
}

struct EncodingCase {
    const char* name;
    std::string content;
    // Expected result of getSTLEncoding: 0 for ASCII, 1 for binary, 2 for neither.
    int encoding;
};

TEST(StlEncodingTest, DetectsAsciiBinaryAndNeither)
{
    std::string solidHeader = "solid part";
    solidHeader.resize(80, ' ');
    // The header text holds a solid line followed by a facet line. That is enough to be taken as
    // ASCII, so 0 is expected although the data is binary.
    const std::string asciiLookingBinary = binaryStl(tetrahedron(), "solid x\nfacet normal 0 0 0\n");
    // 65 bytes, fewer than the 84 that a binary header and count take, and the second line opens
    // with endsolid instead of facet, so neither format fits.
    const std::string endsolidOnly = "solid part\nendsolid part\n" + std::string(40, ' ');
    const EncodingCase cases[] = {
        {"ascii", "solid part\n" + stlFacetLines() + "endsolid part\n", 0},
        {"ascii with leading empty line", "\nsolid part\n" + stlFacetLines(), 0},
        {"upper-case keywords", "SOLID PART\nFACET NORMAL 0 0 1\nOUTER LOOP\n", 0},
        {"fourteen bytes", "solid a\nfacet ", 2},
        {"84 zero bytes", std::string(84, '\0'), 1},
        {"binary tetrahedron", binaryStl(tetrahedron()), 1},
        {"binary whose header reads as ascii", asciiLookingBinary, 0},
        {"solid without name or blank", "solid\n" + stlFacetLines(), 2},
        {"solid with carriage return", "solid\r\n" + stlFacetLines("\r\n"), 2},
        {"line of blanks first", "   \nsolid part\n" + stlFacetLines(), 2},
        {"carriage return line first", "\r\nsolid part\n" + stlFacetLines(), 2},
        {"solid then endsolid", endsolidOnly, 2},
        {"facet keyword glued to text", "solid part\nfacetnormal 0 0 1\nouter loop\n", 2},
    };
    for (const auto& c : cases) {
        std::istringstream stream(c.content);
        stream.seekg(0);
        EXPECT_EQ(getSTLEncoding(stream), c.encoding) << c.name;
        // tellg() gives -1 on a failed stream, so this also catches a failbit left behind after
        // probing a short input; good() below rules out a leftover eofbit too.
        EXPECT_EQ(stream.tellg(), 0) << c.name << ": the tests leave the stream where it was";
        EXPECT_TRUE(stream.good()) << c.name;
    }
}

TEST(StlEncodingTest, StreamInBadStateIsNeither)
{
    std::istringstream stream(std::string(84, '\0'));
    // The same 84 zero bytes count as binary in a good stream, so the 2 expected here comes from
    // the failbit alone.
    stream.setstate(std::ios::failbit);
    EXPECT_EQ(getSTLEncoding(stream), 2);
}

TEST(StlEncodingTest, GetnwslineSkipsEmptyLinesAndRejectsBlankOnes)
{
    std::string line;
    std::istringstream stream("\n\n  solid x\n \t \n");
    // The result matches the two empty lines passed over before the text, and the line keeps its
    // leading blanks.
    EXPECT_EQ(getnwsline(stream, line), 2);
    EXPECT_EQ(line, "  solid x");
    // A line of blanks and a tab is not skipped like an empty one but gives -1, in keeping with
    // the "line of blanks first" case above.
    EXPECT_EQ(getnwsline(stream, line), -1);
    EXPECT_EQ(getnwsline(stream, line), -1);
}

// Each test gets a fresh fixture, so deliveries and log counts do not carry over from one test to
// the next.
class StlAsciiTest : public ::testing::Test {
protected:
    // Builds a new reader per call, but its callbacks fill the shared delivery, so a second call
    // in one test adds to the first unless the delivery is reset.
    bool read(const std::string& text)
    {
        _STLReader reader(delivery.reserve(), delivery.position(), delivery.triangle(), delivery.facet());
        std::istringstream stream(text);
        return reader.read(stream);
    }

    Delivery delivery;
    MeshLogCapture log;
};

TEST_F(StlAsciiTest, DeliversFacetsInFileOrderWithoutReserveOrPositions)
{
    ASSERT_TRUE(read(asciiStl(tetrahedron())));
    ASSERT_EQ(delivery.facets.size(), 4u);
    EXPECT_EQ(delivery.facets[3][0], glm::vec3(1, 0, 0));
    EXPECT_EQ(delivery.facets[3][2], glm::vec3(0, 0, 1));
    // ASCII text states no facet count up front, so there is nothing to base a capacity hint on.
    EXPECT_TRUE(delivery.reserves.empty());
    EXPECT_TRUE(delivery.positions.empty());
    EXPECT_TRUE(delivery.triangles.empty());
}

TEST_F(StlAsciiTest, CrLfLineEndsReadNormally)
{
    ASSERT_TRUE(read(asciiStl(tetrahedron(), "\r\n")));
    ASSERT_EQ(delivery.facets.size(), 4u);
    // The third number of a vertex line has the carriage return right behind it, so it must not
    // spoil the parsed value.
    EXPECT_EQ(delivery.facets[1][2], glm::vec3(0, 0, 1));
}

TEST_F(StlAsciiTest, UpperCaseKeywordsYieldNoFacets)
{
    // Detection ignores case and takes this as ASCII, but the upper-case lines deliver nothing.
    // The read still succeeds, so true does not mean that there is any geometry.
    EXPECT_TRUE(read("SOLID X\nFACET NORMAL 0 0 1\nOUTER LOOP\nVERTEX 0 0 0\nVERTEX 1 0 0\nVERTEX 0 1 0\nENDLOOP\n"
                     "ENDFACET\nENDSOLID X\n"));
    EXPECT_TRUE(delivery.facets.empty());
}

TEST_F(StlAsciiTest, VertexLinePieces)
{
    // Four numbers keep three; two numbers change x and y; tabs make one piece (nothing stored);
    // trailing letters are ignored; a leading plus sign is accepted.
    ASSERT_TRUE(read("solid x\nfacet normal 0 0 1\nouter loop\n"
                     "vertex 1 2 3 4\nvertex  5   6\nvertex 1.5mm +2 -3e1\nendloop\nendfacet\n"
                     "facet normal 0 0 1\nouter loop\n"
                     "vertex\t9\t9\t9\nvertex 7 8 9\nvertex 0 0 0\nendloop\nendfacet\n"));
    ASSERT_EQ(delivery.facets.size(), 2u);
    EXPECT_EQ(delivery.facets[0][0], glm::vec3(1, 2, 3));
    // z is 0 and not the 3 of the vertex before it: a missing number leaves what the same corner
    // slot held, not what the previous line stored.
    EXPECT_EQ(delivery.facets[0][1], glm::vec3(5, 6, 0));
    EXPECT_EQ(delivery.facets[0][2], glm::vec3(1.5f, 2, -30));
    // The tab line still counts as the first of three vertices, so 7 8 9 lands in slot 1 and slot
    // 0 keeps 1 2 3 from the first facet.
    EXPECT_EQ(delivery.facets[1][0], glm::vec3(1, 2, 3)) << "a tab-separated line stores nothing";
    EXPECT_EQ(delivery.facets[1][1], glm::vec3(7, 8, 9));
}

TEST_F(StlAsciiTest, BadNumbersEndTheReadKeepingEarlierFacets)
{
    // 1e50 exceeds the float range, abc is no number, and nan and inf are not finite; all four end
    // the read in the same way.
    for (const std::string bad : {"vertex 1e50 0 0", "vertex abc 0 0", "vertex nan 0 0", "vertex inf 0 0"}) {
        delivery = Delivery{};
        EXPECT_FALSE(read("solid x\n" + stlFacetLines() + "facet normal 0 0 1\nouter loop\n" + bad +
                          "\nvertex 0 0 0\nvertex 0 0 0\nendloop\nendfacet\n"))
            << bad;
        EXPECT_EQ(delivery.facets.size(), 1u) << bad;
        // The message contains the offending line, so the count is 1 in each pass although the log
        // still holds the earlier ones.
        EXPECT_EQ(log.count("incorrect vertex format: " + bad), 1) << bad;
    }
}

TEST_F(StlAsciiTest, LoopsWithoutExactlyThreeVerticesFail)
{
    // The fixture's second facet lost a vertex line: its corners must not be made up.
    _STLReader reader(delivery.reserve(), delivery.position(), delivery.triangle(), delivery.facet());
    EXPECT_FALSE(reader.readFile(meshDataPath("missing_vertex_line.stl")));
    EXPECT_EQ(delivery.facets.size(), 1u);
    EXPECT_EQ(log.count("incomplete facet"), 1);

    delivery = Delivery{};
    // Four vertices: the facet is refused as a whole instead of being built from the first three.
    EXPECT_FALSE(read("solid x\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\n"
                      "vertex 0 0 1\nendloop\nendfacet\n"));
    EXPECT_TRUE(delivery.facets.empty());
}

TEST_F(StlAsciiTest, UnrecognisedStreamLogsAndFails)
{
    // With no facet line and just 19 bytes this is neither format, so a solid without facets fails
    // instead of reading as empty.
    EXPECT_FALSE(read("solid x\nendsolid x\n"));
    EXPECT_EQ(log.count("Unrecognized stl format"), 1);
}

class StlBinaryTest : public StlAsciiTest {};

TEST_F(StlBinaryTest, DeliversFacetsIncludingDegenerateOnes)
{
    TestMesh mesh = tetrahedron();
    mesh.triangles.push_back({1, 1, 2});
    ASSERT_TRUE(read(binaryStl(mesh)));
    ASSERT_EQ(delivery.facets.size(), 5u) << "a degenerate facet is delivered like any other";
    for (std::size_t t = 0; t < 5; ++t) {
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(delivery.facets[t][k], mesh.vertices[mesh.triangles[t][k]]);
    }
    EXPECT_TRUE(delivery.positions.empty());
    ASSERT_EQ(delivery.reserves.size(), 1u) << "a capacity hint from the header's count";
    // The second value of the hint is the facet count, here the tetrahedron's four plus the
    // degenerate one.
    EXPECT_EQ(delivery.reserves[0].second, 5u);
}

TEST_F(StlBinaryTest, NonFiniteCoordinateEndsTheRead)
{
    TestMesh mesh = tetrahedron();
    // Facet 0 does not use vertex 3 and facet 1 does, so one facet arrives and the message, which
    // counts from zero, names facet 1.
    mesh.vertices[3].y = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(read(binaryStl(mesh)));
    EXPECT_EQ(delivery.facets.size(), 1u) << "the facet before the bad one stays delivered";
    EXPECT_EQ(log.count("stream: binary STL facet 1 has a coordinate that is not a finite number"), 1);
}

// Facets are read a block at a time: across blocks they arrive in file order, and a stream that
// ends inside a block still delivers the facets complete before its end.
TEST_F(StlBinaryTest, FacetsAcrossReadBlocksArriveInOrder)
{
    TestMesh mesh;
    for (unsigned int f = 0; f < 2500; ++f) {
        // x holds the facet number and y the corner number, so a facet out of order shows up in
        // the coordinates.
        for (unsigned int k = 0; k < 3; ++k)
            mesh.vertices.emplace_back(static_cast<float>(f), static_cast<float>(k), 0.5f);
        mesh.triangles.push_back({3 * f, 3 * f + 1, 3 * f + 2});
    }
    ASSERT_TRUE(read(binaryStl(mesh)));
    ASSERT_EQ(delivery.facets.size(), 2500u);
    for (std::size_t f = 0; f < 2500; ++f)
        ASSERT_EQ(delivery.facets[f][2], glm::vec3(static_cast<float>(f), 2.0f, 0.5f)) << f;

    delivery = Delivery{};
    // 84 bytes of header and count, 1100 facets of 50 bytes, then 20 bytes of the next: the cut
    // falls inside facet 1100, counted from zero.
    const std::string cut = binaryStl(mesh).substr(0, 84 + 1100 * 50 + 20);
    _STLReader reader(delivery.reserve(), delivery.position(), delivery.triangle(), delivery.facet());
    std::istringstream stream(cut);
    // Calls readBinary directly because format detection refuses a file whose size does not fit
    // its count, as the truncated fixture shows, and the block reading would not be reached.
    EXPECT_FALSE(reader.readBinary(stream));
    EXPECT_EQ(delivery.facets.size(), 1100u);
    EXPECT_EQ(log.count("stream: the binary STL ends inside facet 1100"), 1);
}

TEST_F(StlBinaryTest, TruncatedAndOvercountedFilesAreRefused)
{
    for (const char* name : {"truncated_binary.stl", "overcounted_binary.stl"}) {
        delivery = Delivery{};
        _STLReader reader(delivery.reserve(), delivery.position(), delivery.triangle(), delivery.facet());
        EXPECT_FALSE(reader.readFile(meshDataPath(name))) << name;
        EXPECT_TRUE(delivery.triangles.empty()) << name;
    }
    // One message per file; the log spans both passes.
    EXPECT_EQ(log.count("Unrecognized stl format"), 2);
}

TEST_F(StlBinaryTest, FileThatCannotSeekIsReadIntoMemoryFirst)
{
    // The binary test measures the stream, which a pipe cannot do: its bytes are taken whole.
    TempDir dir;
    const std::string path = dir.file("model.stl");
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    // Opening a pipe blocks until its other end is opened too, so writing needs a thread of its
    // own; on a single thread the test would hang.
    std::thread writer([&path] { std::ofstream(path, std::ios::binary) << binaryStl(tetrahedron()); });
    _STLReader reader(delivery.reserve(), delivery.position(), delivery.triangle(), delivery.facet());
    // The result is kept so that the writer is joined before anything is checked; destroying a
    // joinable std::thread ends the program.
    const bool read = reader.readFile(path);
    writer.join();
    EXPECT_TRUE(read);
    EXPECT_EQ(delivery.facets.size(), 4u);
}

TEST_F(StlBinaryTest, MissingFileYieldsFalseWithoutCallbacks)
{
    _STLReader reader(delivery.reserve(), delivery.position(), delivery.triangle(), delivery.facet());
    EXPECT_FALSE(reader.readFile(meshDataPath("no_such_file.stl")));
    EXPECT_TRUE(delivery.reserves.empty());
}

} // namespace
} // namespace tarn::test
