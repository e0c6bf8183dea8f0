#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "EndToEndSlice.h"
#include "PrintedMoves.h"
#include "mesh/PrimitiveFactory.h"
#include "slicer/gcode/GCodeTestSupport.h"

namespace tarn::slicer::endtoend {
namespace {

using test::readFile;
using test::TemporaryFolder;

class ShieldLayers : public ::testing::Test {
protected:
    static void SetUpTestSuite() { installSlicingTypes(); }
};

// The factory strategy with the ooze shield on, the raft as asked, and, when given, layers of that
// thickness where the model allows (the strategy's limits stay: 0.16 to 0.32 mm with the 0.4 mm
// nozzle).
app::SlicerSettingParams shieldStrategy(bool raft, float baseLayer = 0.0f)
{
    app::SlicerDefaultSetup setup;
    setup.ruleSwitches().ooze = true;
    setup.ruleSwitches().raft = raft;
    Handler handler;
    setup.apply(handler);
    if (baseLayer > 0.0f) {
        DynamicArray<TarnBinding> base;
        base.push_back(
            TarnBinding::createValued<SlicerParameters<float>, float>(baseLayer, "faceSlicerParams.baseLayerThickness"));
        handler.addOverride(SlicerParamsOverride(ObjectEventCondition::anyRoleStrategyEventCondition("Default"), base));
    }
    return settingOf(handler);
}

// The lines of a written file with the Z that each layer marker states.
struct MarkedLayers {
    PrintedMoves moves;
    std::vector<float> markerZ;
};

MarkedLayers readMarkedLayers(const std::string& text)
{
    MarkedLayers result{readPrintedMoves(text), {}};
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("; @LayerBegin", 0) != 0)
            continue;
        const std::size_t z = line.find(" Z");
        result.markerZ.push_back(z == std::string::npos ? std::numeric_limits<float>::quiet_NaN()
                                                        : std::stof(line.substr(z + 2)));
    }
    return result;
}

bool isAid(const std::string& area)
{
    return area == "Ooze" || area == "Raft" || area == "Skirt" || area == "Brim";
}

// A height in thousandths of a millimetre, as the file writes it.
long micro(float z)
{
    return std::lround(z * 1000.0f);
}

// Every layer marker states the height all of its lines print at, the markers rise, and no two
// share a height: one marker per printed height. The shield stands at every height the object
// prints at, and at no other.
void expectShieldOnTheObjectsLayers(const MarkedLayers& printed)
{
    ASSERT_FALSE(printed.markerZ.empty());
    for (std::size_t i = 1; i < printed.markerZ.size(); ++i)
        ASSERT_GT(printed.markerZ[i], printed.markerZ[i - 1]) << "marker " << i;
    std::vector<bool> used(printed.markerZ.size(), false);
    std::set<long> objectHeights;
    std::set<long> shieldHeights;
    std::size_t shieldLines = 0;
    for (const PrintedExtrusion& line : printed.moves.extrusions) {
        if (line.area.empty())
            continue;
        ASSERT_GE(line.layer, 0);
        ASSERT_LT(static_cast<std::size_t>(line.layer), printed.markerZ.size());
        ASSERT_NEAR(line.z, printed.markerZ[static_cast<std::size_t>(line.layer)], 1e-3f)
            << line.area << " line in layer " << line.layer << " prints at another height than its marker states";
        used[static_cast<std::size_t>(line.layer)] = true;
        if (line.area == "Ooze") {
            shieldHeights.insert(micro(line.z));
            ++shieldLines;
        } else if (!isAid(line.area)) {
            objectHeights.insert(micro(line.z));
        }
    }
    for (std::size_t i = 0; i < used.size(); ++i)
        EXPECT_TRUE(used[i]) << "marker " << i << " at Z " << printed.markerZ[i] << " holds no line";
    EXPECT_GT(shieldLines, 0u);
    EXPECT_EQ(shieldHeights, objectHeights);
}

MarkedLayers slice(Graph& mesh, const app::SlicerSettingParams& setting)
{
    TemporaryFolder folder;
    SliceJob job;
    job.setting = setting;
    job.folder = folder.path().string();
    return readMarkedLayers(readFile(sliceToGCode(mesh, standOnBed(mesh), job).path));
}

// A cube whose layers are thinner than the strategy's largest (so that two of them would fit in
// one): the shield beside it keeps each layer's height, with and without a raft under both.
TEST_F(ShieldLayers, AShieldBesideThinLayersKeepsTheirHeights)
{
    std::unique_ptr<Graph> cube = PrimitiveFactory<float>::createCuboid(10.0f, 3.0f, 10.0f);
    for (const float layer : {0.16f, 0.2f}) {
        for (const bool raft : {false, true}) {
            SCOPED_TRACE(::testing::Message() << layer << " mm layers" << (raft ? " on a raft" : ""));
            const MarkedLayers printed = slice(*cube, shieldStrategy(raft, layer));
            expectShieldOnTheObjectsLayers(printed);
            // The first layer over the raft is one printed height, the shield's lines in it.
            if (raft) {
                float raftTop = std::numeric_limits<float>::lowest();
                float lowestShield = std::numeric_limits<float>::max();
                for (const PrintedExtrusion& line : printed.moves.extrusions) {
                    if (line.area == "Raft")
                        raftTop = std::max(raftTop, line.z);
                    if (line.area == "Ooze")
                        lowestShield = std::min(lowestShield, line.z);
                }
                EXPECT_GT(lowestShield, raftTop);
            }
        }
    }
}

// 3DBenchy with the factory strategy and the shield on (its layers between 0.16 and 0.32 mm follow
// the model's slopes), also on a raft: one marker per printed height, and the shield's lines in
// the layer whose height they print at.
TEST_F(ShieldLayers, BenchysShieldIsPrintedOnTheObjectsLayers)
{
    const std::string path = std::string(TARN_SHARED_MODELS_DIR) + "/3DBenchy.3mf";
    if (!std::filesystem::exists(path))
        GTEST_SKIP() << "shared model not found: " << path;
    std::unique_ptr<Graph> model = loadModel(path);
    for (const bool raft : {false, true}) {
        SCOPED_TRACE(raft ? "on a raft" : "without a raft");
        expectShieldOnTheObjectsLayers(slice(*model, shieldStrategy(raft)));
    }
}

} // namespace
} // namespace tarn::slicer::endtoend
