#include <cmath>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "FillTestSupport.h"
#include "core/WorkSharing.h"
#include "geometry/Path2D.h"
#include "geometry/Polygon2D.h"
#include "slicer/fills/BridgeFiller.h"
#include "slicer/fills/FillPolygon2D.h"
#include "slicer/fills/FillerFactory.h"

namespace tarn::slicer::test {

namespace {

// A rectangle from low to high, clockwise (an outer contour).
std::unique_ptr<Polygon2D<float>> rectangle(glm::vec2 low, glm::vec2 high)
{
    return outline({low, {low.x, high.y}, high, {high.x, low.y}});
}

// The layer's platform: a root without outline holding the rectangles.
std::unique_ptr<Polygon2D<float>> platformOf(std::initializer_list<std::pair<glm::vec2, glm::vec2>> parts)
{
    auto root = std::make_unique<Polygon2D<float>>();
    for (const auto& [low, high] : parts)
        root->attach(rectangle(low, high).release());
    return root;
}

struct Bridge {
    std::unique_ptr<BridgeFiller<float>> filler;

    explicit Bridge(const Polygon2D<float>* platform)
    {
        FillParameters<float> parameters;
        parameters.fill = FillType::Bridge;
        parameters.density = 1.0f;
        filler.reset(dynamic_cast<BridgeFiller<float>*>(FillerFactory::getFiller(parameters, 0.4f)));
        filler->mPlatform = platform;
    }

    float angleFor(const Polygon2D<float>& area)
    {
        FillPolygon2D<float> polygon(area, 0.4f);
        return filler->bestAngle(*filler->areaFillers()[0], polygon, filler->mDensity / filler->mWidth);
    }
};

// Lends every job to a thread of its own, joined when the lender goes.
class BridgeTestLender : public WorkLender {
public:
    ~BridgeTestLender() override
    {
        for (std::thread& thread : threads)
            thread.join();
    }
    bool tryLend(std::function<void()> job) override
    {
        threads.emplace_back(std::move(job));
        return true;
    }
    std::vector<std::thread> threads;
};

// The rectangle from low to high turned by the angle about the origin (still clockwise).
std::unique_ptr<Polygon2D<float>> turnedRectangle(glm::vec2 low, glm::vec2 high, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const auto turn = [&](glm::vec2 p) { return glm::vec2(c * p.x - s * p.y, s * p.x + c * p.y); };
    return outline({turn(low), turn({low.x, high.y}), turn(high), turn({high.x, low.y})});
}

} // namespace

// The factory's bridge filler holds one line generator and starts without a platform.
TEST(BridgeFiller, FactoryMakesOneLineGenerator)
{
    Bridge bridge(nullptr);
    ASSERT_NE(bridge.filler, nullptr);
    EXPECT_EQ(bridge.filler->areaFillers().size(), 1u);
    EXPECT_TRUE(bridge.filler->areaFillers()[0]->mBoundingBoxFiller);
}

// A 20 x 4 bridge resting with its short sides on two strips: at angle 0 the lines cross the
// bridge's width and end in the air, at 90 degrees (the first angle tried after 0) they run from
// strip to strip. Resting on its long sides, angle 0 scores 1 already and is kept. Without a
// platform the angle is 0, and a platform around the whole bridge ties every angle, so the first
// tried (0) wins.
TEST(BridgeFiller, LinesRunFromSupportToSupport)
{
    auto span = rectangle({0, 0}, {20, 4});
    auto shortSides = platformOf({{{-3, -1}, {0.5f, 5}}, {{19.5f, -1}, {23, 5}}});
    auto longSides = platformOf({{{-1, -3}, {21, 0.5f}}, {{-1, 3.5f}, {21, 7}}});
    auto around = outline({{-3, -3}, {-3, 7}, {23, 7}, {23, -3}});
    around->attach(rectangle({1, 1}, {19, 3}).release());
    around->children.front()->contour.reverse();
    around->children.front()->isContour = false;
    auto aroundRoot = std::make_unique<Polygon2D<float>>();
    aroundRoot->attach(around.release());

    EXPECT_FLOAT_EQ(Bridge(shortSides.get()).angleFor(*span), 1.5707964f);
    EXPECT_EQ(Bridge(longSides.get()).angleFor(*span), 0.0f);
    EXPECT_EQ(Bridge(nullptr).angleFor(*span), 0.0f);
    EXPECT_EQ(Bridge(aroundRoot.get()).angleFor(*span), 0.0f);
}

// A bridge turned by 0.6 rad on supports at its short ends: the search goes down to its finer
// levels, whose angles are judged on borrowed threads when a lender is there, and finds the same
// angle either way, one that lays the lines along the bridge (the generator's rotation runs the
// other way round: a quarter turn less the bridge's).
TEST(BridgeFiller, TheAngleIsTheSameWhenAnglesAreJudgedOnOtherThreads)
{
    const float turn = 0.6f;
    auto span = turnedRectangle({0, 0}, {20, 4}, turn);
    auto root = std::make_unique<Polygon2D<float>>();
    root->attach(turnedRectangle({-3, -1}, {0.5f, 5}, turn).release());
    root->attach(turnedRectangle({19.5f, -1}, {23, 5}, turn).release());
    const float alone = Bridge(root.get()).angleFor(*span);
    BridgeTestLender lender;
    float shared = 0.0f;
    {
        const WorkLenderScope scope(&lender);
        shared = Bridge(root.get()).angleFor(*span);
    }
    EXPECT_EQ(shared, alone);
    EXPECT_FALSE(lender.threads.empty());
    EXPECT_NEAR(alone, 1.5707964f - turn, 3.1415927f / 16.0f);
}

// Filling through the filler: on the short-side platform every extruded line of the bridge runs
// along its length; the generator's own rotation is given back afterwards.
TEST(BridgeFiller, FillsAtTheBestAngleAndRestoresTheGenerator)
{
    auto span = rectangle({0, 0}, {20, 4});
    auto platform = platformOf({{{-3, -1}, {0.5f, 5}}, {{19.5f, -1}, {23, 5}}});
    Bridge bridge(platform.get());
    const float before = bridge.filler->areaFillers()[0]->mTransform.mRotation;
    auto root = std::make_unique<Polygon2D<float>>();
    root->attach(span.release());
    bridge.filler->mPolygon = root.get();
    bridge.filler->fill(0, 0.2f);
    OwnedPaths laid(bridge.filler->createExtrusionPaths());
    ASSERT_FALSE(laid.paths.empty());
    int along = 0;
    for (const Path2D<float>* path : laid.paths)
        for (int i = 1; i < static_cast<int>(path->size()); ++i) {
            const glm::vec2 d = path->pos(i) - path->pos(i - 1);
            if (path->segmentWidth(i) > 0.0f && glm::length(d) > 5.0f) {
                EXPECT_LT(std::fabs(d.y), 1e-3f * glm::length(d));
                ++along;
            }
        }
    EXPECT_GE(along, 8) << "about one line per 0.4 mm of the bridge's 4 mm width";
    EXPECT_EQ(bridge.filler->areaFillers()[0]->mTransform.mRotation, before);
}

} // namespace tarn::slicer::test
