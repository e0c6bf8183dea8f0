/*
 * Checks the visual debugger's dumps by writing them to disk and reading them back, and the JSON
 * built from layer trees and joint graphs. The debugger keeps its document, paths and on/off state
 * in static members, so each test that dumps first creates a DebuggerFolder, which redirects the
 * output and restores the settings at scope end. A test then puts a document in place or lets the
 * graph build one, dumps it, and compares the raw bytes or the JSON cut out of the page.
 */
#include "DriverTestSupport.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "geometry/JointGraph.h"
#include "slicer/driver/LayerTreeJson.h"
#include "slicer/driver/VisualDebugger.h"

namespace tarn::test {
namespace {

namespace fs = std::filesystem;

// Read as binary so that "\r\n" and "\n" stay distinct in comparisons. A file that cannot be
// opened also gives "", so an empty result does not show that the file exists.
std::string readFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// A folder of its own for the dumps of one test, and the debugger's settings back afterwards.
class DebuggerFolder {
public:
    // The old settings are saved in the initializers, before the body overwrites the output
    // folder. Two tests need different names, because the folder of that name is deleted here.
    explicit DebuggerFolder(const std::string& name)
        : mFolder(fs::temp_directory_path() / ("tarn-visual-debugger-" + name)),
          mOutput(slicer::VisualDebugger::outputFolder),
          mTemplate(slicer::VisualDebugger::templatePath)
    {
        // Files left by an interrupted run would upset the checks that a dump wrote nothing.
        fs::remove_all(mFolder);
        fs::create_directories(mFolder);
        slicer::VisualDebugger::outputFolder = mFolder.string();
    }
    // Runs also when an ASSERT leaves the test early, so no document, path or started state leaks
    // into the next test.
    ~DebuggerFolder()
    {
        slicer::VisualDebugger::stop();
        slicer::VisualDebugger::reset();
        slicer::VisualDebugger::outputFolder = mOutput;
        slicer::VisualDebugger::templatePath = mTemplate;
        fs::remove_all(mFolder);
    }
    fs::path operator/(const std::string& file) const { return mFolder / file; }
    void writeTemplate(const std::string& text) const
    {
        // The temporary stream is closed at the end of this statement, so the template is complete
        // on disk before a dump reads it.
        std::ofstream(mFolder / "template.html", std::ios::binary) << text;
        slicer::VisualDebugger::templatePath = (mFolder / "template.html").string();
    }

private:
    fs::path mFolder;
    std::string mOutput;
    std::string mTemplate;
};

// The document of a dumped page.
Json pageData(const std::string& page)
{
    const std::string begin = "var data=";
    const auto from = page.find(begin);
    // The end is searched from the start marker on, so script tags earlier in the page do not
    // count. If the marker is missing, this search starts at npos and fails too.
    const auto to = page.find(";</script>", from);
    if (from == std::string::npos || to == std::string::npos)
        return Json();
    // For `var data={"b":[1,2]};</script>` from is 0, the marker has 9 characters and to is 20,
    // which leaves the 11 characters of the object.
    return Json::parse(page.substr(from + begin.size(), to - from - begin.size()));
}

TEST(VisualDebugger, DumpForms)
{
    using namespace slicer;
    DebuggerFolder folder("forms");
    VisualDebugger::j = Json{{"a", 1}};
    VisualDebugger::dump("before");
    EXPECT_FALSE(fs::exists(folder / "before.html"));
    EXPECT_FALSE(fs::exists(folder / "before.js"));

    VisualDebugger::start(false);
    // The document assigned before the start is gone by now, so it has to be set again after each
    // start.
    EXPECT_TRUE(VisualDebugger::empty());
    VisualDebugger::j = Json{{"a", 1}};
    EXPECT_FALSE(VisualDebugger::empty());
    VisualDebugger::dump("script");
    EXPECT_EQ(readFile(folder / "script.js"), "var data={\"a\":1};\n");

    VisualDebugger::start(true);
    VisualDebugger::j = Json{{"b", Json::array({1, 2})}};
    // The whole line that names the script is replaced by the inline data, and bare "\n" endings
    // come out as "\r\n".
    folder.writeTemplate("<html>\n<script src='C:/dl/visualDebugger.js'></script>\n</html>\n");
    VisualDebugger::dump("page");
    EXPECT_EQ(readFile(folder / "page.html"),
              "<html>\r\n<script type='text/javascript'>var data={\"b\":[1,2]};</script>\r\n</html>\r\n");

    // Without the marker line the page is a copy of the template.
    folder.writeTemplate("<p>one</p>\r\n<p>two</p>\n");
    // The first template line already ends in "\r\n" and must not gain a second "\r"; the second
    // gets one.
    VisualDebugger::dump("plain");
    EXPECT_EQ(readFile(folder / "plain.html"), "<p>one</p>\r\n<p>two</p>\r\n");

    VisualDebugger::stop();
    VisualDebugger::dump("after");
    EXPECT_FALSE(fs::exists(folder / "after.html"));

    // Null, an empty object and an empty array all count as empty.
    for (const Json& document : {Json(), Json::object(), Json::array()}) {
        VisualDebugger::j = document;
        EXPECT_TRUE(VisualDebugger::empty());
    }
    VisualDebugger::j = Json::array({0});
    VisualDebugger::reset();
    EXPECT_TRUE(VisualDebugger::j.is_null());
}

TEST(VisualDebugger, FileErrorsAreLoggedWithTheirPaths)
{
    using namespace slicer;
    DebuggerFolder folder("errors");
    VisualDebugger::start(true);
    VisualDebugger::templatePath = (folder / "missing.html").string();
    LogCapture log;
    VisualDebugger::dump("page");
    // Needed beside the next check, since readFile gives "" for a missing file as well.
    EXPECT_TRUE(fs::exists(folder / "page.html"));
    EXPECT_EQ(readFile(folder / "page.html"), "");
    EXPECT_TRUE(log.contains((folder / "missing.html").string()));

    // Relies on the page created by the dump above: a path below a regular file cannot be opened.
    VisualDebugger::outputFolder = (folder / "page.html").string(); // a file, not a folder
    VisualDebugger::dump("nowhere");
    EXPECT_TRUE(log.contains((folder / "page.html" / "nowhere.html").string()));
}

TEST(VisualDebugger, LayerTreeJson)
{
    using namespace slicer;
    EXPECT_EQ(layerTreeJson(LayersF()), Json::parse(R"({"StrategyObjectSequences": []})"));

    LayersF layers;
    SequenceF& sequence = singleSequence(layers, "Debug-S", 2, "Contour");
    sequence.addLayer(LayerF(Range(0.0f, 0.5f)));
    LayerF& layer = *sequence.children().front();
    layer.addContour(squareContour(0, 0, 1, Range(0.0f, 0.5f)), PolyId("Debug-Middle", PolyId::Contour), 0.0f);
    const Json json = layerTreeJson(layers);
    const Json& strategy = json["StrategyObjectSequences"][0];
    EXPECT_EQ(strategy["Strategy"], "Debug-S");
    EXPECT_EQ(strategy["Objects"][0]["ObjectIndex"], 2);
    const Json& dumped = strategy["Objects"][0]["Roles"][0];
    EXPECT_EQ(dumped["ObjectRole"], "Contour");
    const Json& layerJson = dumped["Layers"][0];
    EXPECT_EQ(layerJson["AllAreas"], Json::array());
    // 0.5 is exact in float and double; a bound such as 0.2f would differ from the parsed 0.2.
    EXPECT_EQ(layerJson["Thickness"], Json::parse(R"({"bottom": 0.0, "top": 0.5})"));
    EXPECT_EQ(layerJson["Id"]["objectIdx"], 2);
    EXPECT_EQ(layerJson["Id"]["strategy"], "Debug-S");
    const Json& contours = layerJson["AllContours"][0];
    EXPECT_EQ(contours["PolyId"]["type"], "Debug-Middle");
    ASSERT_EQ(contours["Generations"].size(), 1u);
    EXPECT_EQ(contours["Generations"][0]["key"], 0.0);
    EXPECT_EQ(contours["Generations"][0]["value"]["Poly"]["InnerContours"].size(), 1u);

    // The None generation comes last, under a null key; fill paths are keyed by their polygon.
    AreaF area;
    area.polygon = squareTree(0, 0, 1);
    area.thickness = Range(0.0f, 0.5f);
    area.addFillPath(area.polygon.get(), new Path(squarePath(0.1f, 0.1f, 0.5f)));
    layer.addArea(area, PolyId("Debug-Fill", PolyId::Contour), 1.0f);
    // Same area and PolyId as above, but with NaN as the key, which marks the None generation.
    // JSON has no NaN, hence the null key below.
    layer.addArea(area, PolyId("Debug-Fill", PolyId::Contour), std::numeric_limits<float>::quiet_NaN());
    const Json areas = layerTreeJson(layer)["AllAreas"][0]["Generations"];
    ASSERT_EQ(areas.size(), 2u);
    EXPECT_EQ(areas[0]["key"], 1.0);
    EXPECT_TRUE(areas[1]["key"].is_null());
    const Json& fill = areas[0]["value"]["FillPaths"][0];
    EXPECT_EQ(fill["value"].size(), 1u);
    EXPECT_EQ(fill["value"][0]["Positions"]["data"].size(), 4u);
}

TEST(VisualDebugger, JointGraphDumpWithTheShippedPage)
{
    using namespace slicer;
    DebuggerFolder folder("graph");
    VisualDebugger::templatePath = std::string(TARN_TEST_DATA_DIR) + "/../../assets/visualDebugger.html";
    Path first = squarePath(0, 0, 2);
    Path second = squarePath(1, 1, 2);
    JointGraph<float> graph;
    graph.add(first, 1);
    graph.add(second, 1);
    // Shifted by 1 against each other, the squares form two L-shaped faces and the common square
    // between them, the three faces counted at the end.
    graph.selfIntersect(false, {});
    LogCapture log;
    // The test never calls start itself, yet a page is written; the folder's destructor stops the
    // debugger afterwards.
    graph.PathRefDump("graph", true);
    EXPECT_EQ(VisualDebugger::areaIndex, -1);

    const std::string page = readFile(folder / "graph.html");
    // An empty page would pass this too; the data read from the page below shows that the marker
    // was really replaced.
    EXPECT_EQ(page.find("C:/dl/visualDebugger.js"), std::string::npos);
    const Json data = pageData(page);
    const Json& strategy = data["StrategyObjectSequences"][0];
    EXPECT_EQ(strategy["Strategy"], "strategy");
    EXPECT_EQ(strategy["Objects"][0]["ObjectIndex"], 0);
    const Json& layer = strategy["Objects"][0]["Roles"][0]["Layers"][0];
    EXPECT_EQ(layer["Thickness"], Json::parse(R"({"bottom": 0.0, "top": 1.0})"));
    const Json& area = layer["AllAreas"][0];
    EXPECT_EQ(area["PolyId"]["type"], "custom");
    const Json& dumped = area["Generations"][0]["value"];
    // Every reference once, its weight as the width; the unkeyed paths under the key 0.
    ASSERT_EQ(dumped["FillPaths"].size(), 1u);
    EXPECT_EQ(dumped["FillPaths"][0]["key"], 0);
    EXPECT_EQ(dumped["FillPaths"][0]["value"].size(), graph.getPathRefs().size());
    // Compared with the float 0.1f, because the double 0.1 is a different number.
    EXPECT_EQ(dumped["FillPaths"][0]["value"][0]["Widths"]["data"][0], 0.1f);
    // The inner faces: the two squares overlap in three faces.
    EXPECT_EQ(dumped["Poly"]["InnerContours"].size(), 3u);
}

} // namespace
} // namespace tarn::test
