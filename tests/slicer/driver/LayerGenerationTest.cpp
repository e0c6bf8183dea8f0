#include "DriverTestSupport.h"

#include <algorithm>
#include <cmath>

namespace tarn::test {
namespace {

using namespace slicer;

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
            const auto* middle = layer->findContours(PolyId("Middle", PolyId::Contour));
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

} // namespace
} // namespace tarn::test
