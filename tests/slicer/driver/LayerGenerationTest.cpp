#include "DriverTestSupport.h"

#include "mesh/MeshGraphMeasurements.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace tarn::test {
namespace {

// A pipeline slicing the given meshes with the parameters, its layer tree kept.
struct Sliced {
    explicit Sliced(const std::function<void(Parameters&)>& edit = [](Parameters&) {})
    {
        pipeline.setParams(handlerWith(edit));
    }
    Sliced& add(Mesh&& mesh)
    {
        pipeline.sliceMeshes()[mesh.mStrategy].push_back(std::move(mesh));
        return *this;
    }
    Sliced& run()
    {
        pipeline.slice(false, false);
        return *this;
    }
    SequenceF& sequence(const std::string& strategy, int object, const std::string& role = "Contour")
    {
        SequenceF* found = pipeline.layers().findSequence(strategy, object, role);
        if (found == nullptr)
            throw std::runtime_error("no sequence " + strategy + "/" + std::to_string(object) + "/" + role);
        return *found;
    }

    Pipeline pipeline;
};

std::vector<float> rounded(const std::vector<float>& values)
{
    std::vector<float> result;
    for (float v : values)
        result.push_back(std::round(v * 1000.0f) / 1000.0f);
    return result;
}

TEST(LayerGeneration, ACubeGetsConstantOrSteppedLayers)
{
    {
        Sliced cube([](Parameters& p) { p.faceSlicerParams.maxLayerThicknessStep = 0.0f; });
        cube.add(cubeMesh(10.0f, "Gen-Cube", 1)).run();
        const SequenceF& sequence = cube.sequence("Gen-Cube", 1);
        ASSERT_EQ(sequence.children().size(), 50u);
        for (float t : thicknesses(sequence))
            EXPECT_NEAR(t, 0.2f, 1e-4f);
        EXPECT_EQ(sequence.children().front()->thickness().bottom, 0.0f);
        EXPECT_NEAR(sequence.children().back()->thickness().top, 10.0f, 1e-4f);
        // Every layer has its middle outline, the 10 mm square.
        for (const LayerF* layer : sequence) {
            const auto* middle = layer->findContours(slicer::PolyId("Middle", slicer::PolyId::Contour));
            ASSERT_NE(middle, nullptr);
            EXPECT_NEAR(treeArea(*middle->find(0.0f)->polygon), 100.0, 1e-2);
            EXPECT_EQ(middle->find(0.0f)->thickness, layer->thickness());
        }
    }
    {
        Sliced cube; // steps of 0.02 up to 0.24
        cube.add(cubeMesh(10.0f, "Gen-Cube", 1)).run();
        const std::vector<float> t = rounded(thicknesses(cube.sequence("Gen-Cube", 1)));
        ASSERT_GT(t.size(), 4u);
        EXPECT_EQ(std::vector<float>(t.begin(), t.begin() + 4), (std::vector<float>{0.22f, 0.24f, 0.24f, 0.24f}));
        for (std::size_t i = 0; i + 1 < t.size(); ++i)
            EXPECT_LE(t[i], 0.24f);
    }
}

const slicer::PolyId middle("Middle", slicer::PolyId::Contour);

// The outline area of the layer's generation-0 contour of the type; 0 when it has none.
double contourArea(const LayerF& layer, const slicer::PolyId& id)
{
    const auto* entry = layer.findContours(id);
    if (entry == nullptr || entry->find(0.0f) == nullptr)
        return 0.0;
    return treeArea(*entry->find(0.0f)->polygon);
}

// A standing open sheet x 0..2, y 0..2 (world) at z 0.
std::unique_ptr<Graph> standingSheet()
{
    auto graph = std::make_unique<Graph>();
    const auto a = graph->add_vertex({0, 0, 0});
    const auto b = graph->add_vertex({2, 0, 0});
    const auto c = graph->add_vertex({2, 2, 0});
    const auto d = graph->add_vertex({0, 2, 0});
    graph->add_face(a, b, c);
    graph->add_face(a, c, d);
    return graph;
}

// However the thicknesses step, the last layer ends at the model's top within half the thinnest
// layer, and every layer keeps within the thickness limits.
TEST(LayerGeneration, AdaptiveLayersEndAtTheModelsTop)
{
    struct Case {
        float side, base, min, max, step;
    };
    const Case cases[] = {
        {20.0f, 0.32f, 0.16f, 0.32f, 0.08f}, // the factory strategy's limits for a 0.4 mm nozzle
        {20.0f, 0.2f, 0.1f, 0.24f, 0.02f},   // the parameter defaults
        {7.3f, 0.32f, 0.16f, 0.32f, 0.08f},
        {10.05f, 0.2f, 0.12f, 0.2f, 0.04f},
        {3.1f, 0.28f, 0.12f, 0.28f, 0.02f},
        {4.8f, 0.2f, 0.2f, 0.2f, 0.0f}, // fixed layers
    };
    for (const Case& c : cases) {
        Sliced cube([&](Parameters& p) {
            p.faceSlicerParams.baseLayerThickness = c.base;
            p.faceSlicerParams.minLayerThickness = c.min;
            p.faceSlicerParams.maxLayerThickness = c.max;
            p.faceSlicerParams.maxLayerThicknessStep = c.step;
        });
        cube.add(cubeMesh(c.side, "Gen-Top", 1)).run();
        const SequenceF& sequence = cube.sequence("Gen-Top", 1);
        const std::string label = std::to_string(c.side) + " mm, layers " + std::to_string(c.min) + " to "
                                  + std::to_string(c.max);
        EXPECT_NEAR(sequence.children().back()->thickness().top, c.side, c.min / 2.0f) << label;
        for (float t : thicknesses(sequence)) {
            EXPECT_GE(t, c.min - 1e-4f) << label;
            EXPECT_LE(t, c.max + 1e-4f) << label;
        }
    }
}

TEST(LayerGeneration, ASphereGetsThinLayersWhereItsSurfaceFlattens)
{
    // Overhangs and upward slopes limited alike, so that both poles get thin layers.
    Sliced sphere([](Parameters& p) { p.faceSlicerParams.maxShrinkingPerLayer = 0.2f; });
    sphere.add(ownedMesh(Factory::createIcoSphere(5.0f, 3), standing(10.0f), "Gen-Sphere", 1)).run();
    const SequenceF& sequence = sphere.sequence("Gen-Sphere", 1);
    const std::vector<float> t = thicknesses(sequence);
    ASSERT_GT(t.size(), 10u);
    float equator = 0.0f;
    for (const LayerF* layer : sequence) {
        if (layer->thickness().bottom <= 5.0f && 5.0f < layer->thickness().top)
            equator = layer->thickness().top - layer->thickness().bottom;
    }
    const float thinnest = *std::min_element(t.begin(), t.end());
    EXPECT_GE(thinnest, 0.1f - 1e-4f);
    EXPECT_LT(thinnest, 0.15f);
    EXPECT_NEAR(equator, 0.24f, 1e-4f);
    EXPECT_LT(t[2], equator);
    EXPECT_LT(t[t.size() - 3], equator);
    // Constant layers without refinement passes.
    Sliced constant([](Parameters& p) { p.faceSlicerParams.maxIterationCount = 0; });
    constant.add(ownedMesh(Factory::createIcoSphere(5.0f, 3), standing(10.0f), "Gen-Sphere", 1)).run();
    for (float each : thicknesses(constant.sequence("Gen-Sphere", 1)))
        EXPECT_NEAR(each, 0.2f, 1e-4f);
}

TEST(LayerGeneration, HeightsFollowTheGridAndTheOverrides)
{
    {
        // The lowest point at 0.05 on a grid of 0.02: the first layer starts at 0.06.
        Sliced raised;
        raised.add(boxBetween(0.05f, 2.05f, 2.0f, "Gen-Grid", 1)).run();
        EXPECT_NEAR(raised.sequence("Gen-Grid", 1).children().front()->thickness().bottom, 0.06f, 1e-6f);
    }
    {
        // A fixed thickness under key 0 makes every layer that thick.
        Sliced fixed([](Parameters& p) { p.faceSlicerParams.overrideLayerHeight[0] = 0.25f; });
        fixed.add(cubeMesh(3.0f, "Gen-Grid", 1)).run();
        const std::vector<float> t = thicknesses(fixed.sequence("Gen-Grid", 1));
        EXPECT_EQ(t, std::vector<float>(12, 0.25f));
    }
    {
        // Limits that are not numbers still end the loop.
        Sliced odd([](Parameters& p) {
            p.faceSlicerParams.maxLayerThickness = std::numeric_limits<float>::quiet_NaN();
            p.faceSlicerParams.minLayerThickness = 0.0f;
        });
        odd.add(cubeMesh(1.0f, "Gen-Grid", 1)).run();
        const std::vector<float> t = thicknesses(odd.sequence("Gen-Grid", 1));
        ASSERT_FALSE(t.empty());
        for (float each : t)
            EXPECT_GT(each, 0.0f);
    }
}

TEST(LayerGeneration, SamplingHeightsAndBladeWalls)
{
    {
        // With the top and the bottom sampled, a layer's bottom outline is the top outline of the
        // layer below.
        Sliced all([](Parameters& p) { p.faceSlicerParams.samplingHeights = slicer::ContourFlags::All; });
        all.add(cubeMesh(2.0f, "Gen-Sample", 1)).run();
        const auto& layers = all.sequence("Gen-Sample", 1).children();
        ASSERT_GT(layers.size(), 2u);
        const slicer::PolyId bottom("Bottom", slicer::PolyId::Contour);
        const slicer::PolyId top("Top", slicer::PolyId::Contour);
        EXPECT_NEAR(contourArea(*layers[0], bottom), 4.0, 1e-3);
        for (std::size_t i = 1; i < layers.size(); ++i) {
            if (layers[i]->thickness().middle() >= 2.0f)
                break; // the last layer reaches beyond the cube
            ASSERT_NE(layers[i]->findContours(bottom), nullptr);
            ASSERT_NE(layers[i - 1]->findContours(top), nullptr) << i;
            EXPECT_EQ(layers[i]->findContours(bottom)->find(0.0f)->polygon,
                      layers[i - 1]->findContours(top)->find(0.0f)->polygon);
            EXPECT_EQ(layers[i]->findContours(bottom)->find(0.0f)->thickness, layers[i]->thickness());
            EXPECT_NEAR(contourArea(*layers[i], middle), 4.0, 1e-3);
        }
    }
    {
        // The open chains of a single sheet become a blade wall at the sampled height.
        Sliced wall;
        wall.add(ownedMesh(standingSheet(), glm::mat4(1.0f), "Gen-Blade", 1)).run();
        const auto& layers = wall.sequence("Gen-Blade", 1).children();
        ASSERT_FALSE(layers.empty());
        for (const LayerF* layer : layers) {
            if (layer->thickness().middle() >= 2.0f)
                break; // the last layer reaches beyond the sheet
            EXPECT_EQ(layer->findContours(middle), nullptr);
            const auto* blade = layer->findAreas(slicer::PolyId("BladeWall", slicer::PolyId::Contour));
            ASSERT_NE(blade, nullptr);
            const AreaF& area = *blade->find(0.0f);
            EXPECT_EQ(area.thickness, layer->thickness());
            ASSERT_EQ(area.fillPathsForPoly(area.polygon.get()).size(), 1u);
            EXPECT_FALSE(area.fillPathsForPoly(area.polygon.get())[0]->closed());
        }
        Sliced none([](Parameters& p) { p.faceSlicerParams.bladeWallSamplingHeight = slicer::ContourFlags::None; });
        none.add(ownedMesh(standingSheet(), glm::mat4(1.0f), "Gen-Blade", 1)).run();
        for (const LayerF* layer : none.sequence("Gen-Blade", 1))
            EXPECT_TRUE(layer->allAreas().empty());
    }
}

TEST(LayerGeneration, GroupsOfMeshes)
{
    {
        // Without per-mesh slicing, two objects printed by the same head are cut together and
        // filed into the first object.
        Sliced together([](Parameters& p) { p.faceSlicerParams.perMeshSlice = false; });
        together.add(cubeMesh(2.0f, "Gen-Group", 1)).add(cubeMesh(2.0f, "Gen-Group", 2, 0.0f, 5.0f)).run();
        const auto& first = together.sequence("Gen-Group", 1).children();
        ASSERT_FALSE(first.empty());
        EXPECT_NEAR(contourArea(*first.front(), middle), 8.0, 1e-3);
        EXPECT_EQ(first.front()->findContours(middle)->find(0.0f)->polygon->children.size(), 2u);
        EXPECT_TRUE(together.sequence("Gen-Group", 2).children().empty());
        EXPECT_EQ(together.sequence("Gen-Group", 1).meshes().size(), 2u);
    }
    {
        // With it, every object has heights of its own.
        Sliced apart;
        apart.add(cubeMesh(2.0f, "Gen-Group", 1)).add(boxBetween(0.05f, 2.05f, 2.0f, "Gen-Group", 2, 5.0f)).run();
        EXPECT_EQ(apart.sequence("Gen-Group", 1).children().front()->thickness().bottom, 0.0f);
        EXPECT_NEAR(apart.sequence("Gen-Group", 2).children().front()->thickness().bottom, 0.06f, 1e-6f);
    }
    {
        // Two meshes of one object (two roles) are sliced in one work item: every sequence of the
        // object has the same layers, each with its own mesh's outlines.
        Sliced parts;
        parts.add(cubeMesh(2.0f, "Gen-Parts", 1)).add(cubeMesh(1.0f, "Gen-Parts", 1, 0.0f, 5.0f, "Support")).run();
        const SequenceF& contour = parts.sequence("Gen-Parts", 1, "Contour");
        const SequenceF& support = parts.sequence("Gen-Parts", 1, "Support");
        ASSERT_EQ(contour.children().size(), support.children().size());
        EXPECT_EQ(contour.children().front()->thickness(), support.children().front()->thickness());
        EXPECT_NEAR(contourArea(*contour.children().front(), middle), 4.0, 1e-3);
        EXPECT_NEAR(contourArea(*support.children().front(), middle), 1.0, 1e-3);
        EXPECT_EQ(contourArea(*support.children().back(), middle), 0.0);
    }
}

TEST(LayerGeneration, PillarsAreCutAtTheirObjectsHeights)
{
    // The tray gives a pillar its printed object's index and the skip flag.
    Sliced withPillar;
    // Taller than its object: it is cut only where the object has layers.
    Mesh pillar = ownedMesh(Factory::createCuboid(1.0f, 1.0f, 6.0f), standing(6.0f, 0.0f, 10.0f), "Gen-Pillar", 1, "Pillar");
    pillar.mSkipFaceSlicing = true;
    withPillar.add(cubeMesh(4.0f, "Gen-Pillar", 1)).add(std::move(pillar)).run();
    const SequenceF& object = withPillar.sequence("Gen-Pillar", 1, "Contour");
    const SequenceF& pillars = withPillar.sequence("Gen-Pillar", 1, "Pillar");
    ASSERT_EQ(pillars.children().size(), object.children().size());
    for (std::size_t i = 0; i < object.children().size(); ++i) {
        EXPECT_EQ(pillars.children()[i]->thickness(), object.children()[i]->thickness());
        EXPECT_NEAR(contourArea(*pillars.children()[i], middle), 1.0, 1e-3) << i;
        EXPECT_NEAR(contourArea(*object.children()[i], middle), 16.0, 1e-3) << i;
    }
    EXPECT_EQ(pillars.meshes().size(), 1u);
}

TEST(LayerGeneration, AnEmptyInputGivesAnEmptyTree)
{
    Pipeline pipeline;
    std::vector<float> fractions;
    pipeline.setProgressCallback([&](const std::string&, float fraction) { fractions.push_back(fraction); });
    pipeline.slice(false, false);
    EXPECT_TRUE(pipeline.layers().children().empty());
    EXPECT_EQ(pipeline.sliceTaskCount(), 0u);
    // Layer generation's thirds, then the outline, area, fill, tool-path and printer-command stages
    // announced at their sixths even without layers.
    EXPECT_EQ(fractions, (std::vector<float>{0.0f, (1.0f / 3.0f) * (1.0f / 6.0f), (2.0f / 3.0f) * (1.0f / 6.0f),
                                             1.0f / 6.0f, 1.0f / 3.0f, 0.5f, 4.0f / 6.0f, 5.0f / 6.0f, 1.0f}));
}

TEST(LayerGeneration, OutlinesMakeUpTheVolumeOfTheMesh)
{
    // A sphere and a tube (outlines with holes), adaptive layers; the sum of outline area times
    // layer thickness against the mesh's volume, every outline closed, and a second slice alike.
    struct Case {
        const char* name;
        std::function<std::unique_ptr<Graph>()> make;
        float height;
    };
    const Case cases[] = {
        {"sphere", [] { return Factory::createIcoSphere(5.0f, 3); }, 10.0f},
        {"tube", [] { return Factory::createTube(4.0f, 6.0f, 2.5f, 48); }, 6.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sliced sliced;
        Mesh mesh = ownedMesh(c.make(), standing(c.height), "Gen-Volume", 1);
        const double meshVolume = std::abs(MeshGraphMeasurements<float>::volume(*mesh.mMesh));
        sliced.add(std::move(mesh));
        const auto summary = [&] {
            std::vector<double> areas;
            double volume = 0;
            for (const LayerF* layer : sliced.run().sequence("Gen-Volume", 1)) {
                const auto* entry = layer->findContours(middle);
                if (entry == nullptr)
                    continue;
                Poly& tree = *entry->find(0.0f)->polygon;
                tree.forAllPoly([&](Poly& polygon) {
                    if (polygon.contour.size() > 0) {
                        EXPECT_TRUE(polygon.contour.closed() && polygon.contour.isValid());
                    }
                });
                areas.push_back(treeArea(tree));
                volume += areas.back() * static_cast<double>(layer->thickness().thickness());
            }
            return std::make_pair(volume, areas);
        };
        const auto first = summary();
        EXPECT_NEAR(first.first / meshVolume, 1.0, 0.01);
        EXPECT_EQ(summary().second, first.second);
    }
}

// Every layer's range and the exact points of its outlines of every sampled type, as text.
std::string outlineText(const SequenceF& sequence)
{
    std::string text;
    char number[64];
    for (const LayerF* layer : sequence) {
        std::snprintf(number, sizeof number, "layer %a %a\n", static_cast<double>(layer->thickness().bottom),
                      static_cast<double>(layer->thickness().top));
        text += number;
        for (const char* type : {"Bottom", "Middle", "Top"}) {
            const auto* entry = layer->findContours(slicer::PolyId(type, slicer::PolyId::Contour));
            if (entry == nullptr)
                continue;
            text += type;
            entry->find(0.0f)->polygon->forAllPoly([&](Poly& polygon) {
                text += " |";
                for (int i = 0; i < static_cast<int>(polygon.contour.size()); ++i) {
                    std::snprintf(number, sizeof number, " %a,%a", static_cast<double>(polygon.contour.pos(i).x),
                                  static_cast<double>(polygon.contour.pos(i).y));
                    text += number;
                }
            });
            text += "\n";
        }
    }
    return text;
}

TEST(LayerGeneration, OutlinesDoNotDependOnHowManyWorkersMakeThem)
{
    // The outlines of one object's layers are made in ranges spread over the workers: with one
    // worker, two and seven, adaptive layers (the sweep also samples slopes) with all three heights
    // sampled (bottoms taken from the layer below), two objects and a tube with holes, every layer
    // and every point stay the same.
    const auto slice = [](std::uint64_t threads) {
        Sliced sliced([](Parameters& p) { p.faceSlicerParams.samplingHeights = slicer::ContourFlags::All; });
        sliced.pipeline.setThreadCount(threads);
        sliced.add(ownedMesh(Factory::createIcoSphere(5.0f, 3), standing(10.0f), "Gen-Workers", 1))
            .add(ownedMesh(Factory::createTube(4.0f, 6.0f, 2.5f, 48), standing(6.0f), "Gen-Workers", 2))
            .run();
        return outlineText(sliced.sequence("Gen-Workers", 1)) + outlineText(sliced.sequence("Gen-Workers", 2));
    };
    const std::string one = slice(1);
    EXPECT_GT(std::count(one.begin(), one.end(), '\n'), 100);
    EXPECT_EQ(slice(2), one);
    EXPECT_EQ(slice(7), one);
}

} // namespace
} // namespace tarn::test
