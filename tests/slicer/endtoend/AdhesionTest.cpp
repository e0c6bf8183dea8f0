#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "EndToEndSlice.h"
#include "PrintedMoves.h"
#include "mesh/PrimitiveFactory.h"
#include "slicer/gcode/GCodeTestSupport.h"

namespace tarn::slicer::endtoend {
namespace {

using test::TemporaryFolder;

// The adhesion aids and shields a strategy switches on.
enum class Aid { None, Brim, Skirt, Raft, Ooze };

const char* nameOf(Aid aid)
{
    switch (aid) {
    case Aid::Brim:
        return "Brim";
    case Aid::Skirt:
        return "Skirt";
    case Aid::Raft:
        return "Raft";
    case Aid::Ooze:
        return "Ooze";
    default:
        return "None";
    }
}

// The factory strategy with only the aid switched on, through the strategy's own switches.
app::SlicerSettingParams factoryWith(Aid aid)
{
    app::SlicerDefaultSetup setup;
    setup.ruleSwitches().brim = aid == Aid::Brim;
    setup.ruleSwitches().skirt = aid == Aid::Skirt;
    setup.ruleSwitches().raft = aid == Aid::Raft;
    setup.ruleSwitches().ooze = aid == Aid::Ooze;
    Handler handler;
    setup.apply(handler);
    return settingOf(handler);
}

// The factory strategy with an easy strategy "Easy" whose adhesion choice is the aid.
app::SlicerSettingParams easyWith(Aid aid)
{
    app::SlicerSettingParams setting = settingOf(strategy());
    app::EasySettingParams& easy = setting.easyParamsMap["Easy"];
    switch (aid) {
    case Aid::Brim:
        easy.adhesion = AdhesionType::Brim;
        break;
    case Aid::Skirt:
        easy.adhesion = AdhesionType::Skirt;
        break;
    case Aid::Raft:
        easy.adhesion = AdhesionType::Raft;
        break;
    default:
        easy.adhesion = AdhesionType::None;
    }
    return setting;
}

struct Box {
    glm::vec2 min{std::numeric_limits<float>::max()};
    glm::vec2 max{std::numeric_limits<float>::lowest()};

    void add(const glm::vec2& p)
    {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    bool encloses(const Box& other, float margin) const
    {
        return min.x <= other.min.x - margin && min.y <= other.min.y - margin && max.x >= other.max.x + margin
               && max.y >= other.max.y + margin;
    }
    // The distance of the point from the box (0 inside).
    float distance(const glm::vec2& p) const
    {
        return glm::length(glm::max(glm::vec2(0.0f), glm::max(min - p, p - max)));
    }
};

// What the slice of the cube printed, by area.
struct Printed {
    PrintedMoves moves;
    // The Z and the thickness of each layer marker, in order.
    std::vector<float> markerZ;
    std::vector<float> markerH;
    // The Z of every object and area marker, with the layer (counted from 0) it stands in.
    std::vector<std::pair<int, float>> innerMarkerZ;

    std::vector<const PrintedExtrusion*> of(const std::string& area) const
    {
        std::vector<const PrintedExtrusion*> found;
        for (const PrintedExtrusion& each : moves.extrusions)
            if (each.area == area)
                found.push_back(&each);
        return found;
    }
    Box boxOf(const std::string& area) const
    {
        Box box;
        for (const PrintedExtrusion* each : of(area)) {
            box.add(each->from);
            box.add(each->to);
        }
        return box;
    }
    std::set<int> layersOf(const std::string& area) const
    {
        std::set<int> layers;
        for (const PrintedExtrusion* each : of(area))
            layers.insert(each->layer);
        return layers;
    }
    float lowestZ(const std::string& area) const
    {
        float z = std::numeric_limits<float>::max();
        for (const PrintedExtrusion* each : of(area))
            z = std::min(z, each->z);
        return z;
    }
    float highestZ(const std::string& area) const
    {
        float z = std::numeric_limits<float>::lowest();
        for (const PrintedExtrusion* each : of(area))
            z = std::max(z, each->z);
        return z;
    }
};

class Adhesion : public ::testing::Test {
protected:
    static void SetUpTestSuite() { installSlicingTypes(); }

    // A cube 10 mm wide and 4 mm high, sliced with the setting under the strategy name.
    static Printed slice(const app::SlicerSettingParams& setting, const std::string& strategyName)
    {
        std::unique_ptr<Graph> cube = PrimitiveFactory<float>::createCuboid(10.0f, 4.0f, 10.0f);
        TemporaryFolder folder;
        SliceJob job;
        job.setting = setting;
        job.strategyName = strategyName;
        job.folder = folder.path().string();
        const SliceReport report = sliceToGCode(*cube, standOnBed(*cube), job);
        const std::string text = test::readFile(report.path);
        Printed printed{readPrintedMoves(text), {}, {}, {}};
        std::istringstream lines(text);
        std::string line;
        const auto valueOf = [&line](const char* word) {
            const std::size_t at = line.rfind(word);
            return at == std::string::npos ? std::numeric_limits<float>::quiet_NaN() : std::stof(line.substr(at + 2));
        };
        while (std::getline(lines, line)) {
            if (line.rfind("; @LayerBegin", 0) == 0) {
                printed.markerZ.push_back(valueOf(" Z"));
                printed.markerH.push_back(valueOf(" H"));
            } else if (line.rfind("; @AreaBegin", 0) == 0 || line.rfind("; @ObjectBegin", 0) == 0) {
                printed.innerMarkerZ.emplace_back(static_cast<int>(printed.markerZ.size()) - 1, valueOf(" Z"));
            }
        }
        return printed;
    }

    // The aid appears in the G-code where it belongs, and no other aid does.
    static void expectPrinted(const Printed& printed, Aid aid)
    {
        for (const Aid other : {Aid::Brim, Aid::Skirt, Aid::Raft, Aid::Ooze})
            if (other != aid) {
                EXPECT_TRUE(printed.of(nameOf(other)).empty()) << nameOf(other) << " printed as well";
            }
        const Box object = printed.boxOf("Perimeter");
        ASSERT_FALSE(printed.of("Perimeter").empty());
        const float objectBottom = printed.lowestZ("Perimeter");
        const std::set<int> objectLayers = printed.layersOf("Perimeter");
        switch (aid) {
        case Aid::None:
            break;
        case Aid::Brim: {
            // Loops from the object's outline outwards, on the object's first layer only.
            ASSERT_FALSE(printed.of("Brim").empty());
            EXPECT_EQ(printed.layersOf("Brim"), std::set<int>{*objectLayers.begin()});
            EXPECT_EQ(printed.highestZ("Brim"), objectBottom);
            EXPECT_TRUE(printed.boxOf("Brim").encloses(object, 5.0f));
            float nearest = std::numeric_limits<float>::max();
            for (const PrintedExtrusion* line : printed.of("Brim"))
                nearest = std::min({nearest, object.distance(line->from), object.distance(line->to)});
            EXPECT_LT(nearest, 1.0f) << "the brim does not reach the object";
            break;
        }
        case Aid::Skirt:
            // Lines round the object on its first layer, apart from it.
            ASSERT_FALSE(printed.of("Skirt").empty());
            EXPECT_EQ(printed.layersOf("Skirt"), std::set<int>{*objectLayers.begin()});
            EXPECT_TRUE(printed.boxOf("Skirt").encloses(object, 2.0f));
            for (const PrintedExtrusion* line : printed.of("Skirt"))
                ASSERT_GT(object.distance(line->from), 1.0f) << "the skirt touches the object";
            break;
        case Aid::Raft: {
            // Layers under the object, wider than it; the object's first layer on the top one, by
            // its own thickness and at most the air gap above it.
            ASSERT_FALSE(printed.of("Raft").empty());
            EXPECT_GE(printed.layersOf("Raft").size(), 2u);
            EXPECT_LT(*printed.layersOf("Raft").rbegin(), *objectLayers.begin());
            EXPECT_TRUE(printed.boxOf("Raft").encloses(object, 0.5f));
            const float raftTop = printed.highestZ("Raft");
            EXPECT_GT(printed.lowestZ("Raft"), 0.0f);
            EXPECT_GT(objectBottom - raftTop, 0.1f);
            EXPECT_LE(objectBottom - raftTop, 0.32f + 0.2f + 1e-3f);
            // The first object layer its own thickness and the air gap of 0.2 over the raft's top,
            // every later one its own thickness above the one below.
            const std::size_t first = static_cast<std::size_t>(*objectLayers.begin());
            ASSERT_LT(first, printed.markerZ.size());
            EXPECT_NEAR(objectBottom - raftTop, printed.markerH[first] + 0.2f, 1e-3f);
            for (std::size_t i = first + 1; i < printed.markerZ.size(); ++i)
                EXPECT_NEAR(printed.markerZ[i] - printed.markerZ[i - 1], printed.markerH[i], 1e-3f) << "layer " << i;
            break;
        }
        case Aid::Ooze:
            // A wall round the object on every layer of the object, apart from it.
            ASSERT_FALSE(printed.of("Ooze").empty());
            EXPECT_EQ(printed.layersOf("Ooze"), objectLayers);
            EXPECT_TRUE(printed.boxOf("Ooze").encloses(object, 1.0f));
            for (const PrintedExtrusion* line : printed.of("Ooze"))
                ASSERT_GT(object.distance(line->from), 1.0f) << "the shield touches the object";
            break;
        }
        if (aid != Aid::Raft) {
            EXPECT_LT(objectBottom, 0.5f) << "the object is lifted without a raft";
        }
        // One layer marker per printed height, in rising order, each stating the height its
        // layer's lines print at, as the object and area markers inside it do.
        for (std::size_t i = 1; i < printed.markerZ.size(); ++i)
            EXPECT_GT(printed.markerZ[i], printed.markerZ[i - 1]) << "marker " << i;
        ASSERT_FALSE(printed.innerMarkerZ.empty());
        for (const auto& [layer, z] : printed.innerMarkerZ) {
            ASSERT_GE(layer, 0);
            EXPECT_NEAR(z, printed.markerZ[static_cast<std::size_t>(layer)], 1e-3f) << "a marker in layer " << layer;
        }
        for (const PrintedExtrusion& line : printed.moves.extrusions) {
            if (line.area.empty())
                continue;
            ASSERT_GE(line.layer, 0);
            ASSERT_LT(static_cast<std::size_t>(line.layer), printed.markerZ.size());
            EXPECT_NEAR(line.z, printed.markerZ[static_cast<std::size_t>(line.layer)], 1e-3f)
                << line.area << " in layer " << line.layer;
        }
    }
};

TEST_F(Adhesion, EachAidSwitchedOnInTheFactoryStrategyIsPrinted)
{
    for (const Aid aid : {Aid::None, Aid::Brim, Aid::Skirt, Aid::Raft, Aid::Ooze}) {
        SCOPED_TRACE(nameOf(aid));
        expectPrinted(slice(factoryWith(aid), "Default"), aid);
    }
}

TEST_F(Adhesion, TheEasyStrategysAdhesionChoiceIsPrinted)
{
    for (const Aid aid : {Aid::None, Aid::Brim, Aid::Skirt, Aid::Raft}) {
        SCOPED_TRACE(nameOf(aid));
        expectPrinted(slice(easyWith(aid), "Easy"), aid);
    }
}

} // namespace
} // namespace tarn::slicer::endtoend
