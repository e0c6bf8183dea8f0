#include <cstddef>
#include <string>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARN_TEST_HEAP_FROM_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TARN_TEST_HEAP_FROM_SANITIZER 1
#endif

#ifdef TARN_TEST_HEAP_FROM_SANITIZER
#include <sanitizer/allocator_interface.h>
#else
#include <malloc.h>
#endif

#include "render/engine/SceneTestSupport.h"
#include "render/scene/meshes/BoxMeshes.h"
#include "render/scene/meshes/QuadMeshes.h"
#include "render/scene/techniques/CombinePasses.h"
#include "render/scene/techniques/ModelPasses.h"

// The frame targets the render system makes again (a new size) give their memory back on the
// software rasteriser, after frames that left the rasteriser far behind as well: nothing of the
// old targets, and nothing the remaking adds, stays on the heap once a few quiet frames were drawn.
namespace tarn::_3d::test::targets {
namespace {

// The bytes the process's heap holds allocated now (the driver's images are on it).
std::size_t heapBytes()
{
#ifdef TARN_TEST_HEAP_FROM_SANITIZER
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

constexpr uint32_t bigSize = 1024;
constexpr uint32_t smallSize = 256;
constexpr double mebibyte = 1024.0 * 1024.0;

class FrameTargetsRelease : public SceneTest {
protected:
    FrameTargetsRelease()
    {
        viewWidth = bigSize;
        viewHeight = bigSize;
    }

    // A lit cube and a translucent box before it: the frame draws into every target.
    void addScene()
    {
        addCamera({0.0f, 1.5f, 4.0f}, {0.0f, 0.0f, 0.0f}, RenderViewport{0.0f, 0.0f, float(bigSize), float(bigSize), 0.0f, 1.0f});
        addModel(screen, technique(std::make_shared<TransparencyCombinePass>()));
        TestTechnique& solid = technique(std::make_shared<ModelPass>());
        solid.set(0, "Color", glm::vec4(0.2f, 0.5f, 0.8f, 1.0f));
        addModel(cube, solid, {0.0f, 0.6f, 0.0f});
        TestTechnique& glass = technique(std::make_shared<TransparentModelPass>());
        glass.set(0, "Color", glm::vec4(1.0f, 0.6f, 0.0f, 0.5f));
        addModel(cube, glass, {-0.3f, 0.3f, -0.8f});
    }

    // Targets of the size, then quiet frames: each waits for its picture, as a window's do.
    std::size_t quietFramesAt(uint32_t size)
    {
        renderer->resize(size, size);
        for (int k = 0; k < 3; ++k)
            frame();
        return heapBytes();
    }

    const ShadedMesh cube = boxMesh(glm::vec3(0.0f), glm::vec3(0.5f));
    const FullscreenQuadMesh<float> screen;
};

TEST_F(FrameTargetsRelease, TargetsMadeAgainAfterBusyFramesLeaveNothingOfTheOldOnTheHeap)
{
    addScene();
    const std::size_t small = quietFramesAt(smallSize);
    // Large targets and frames one after the other without waiting: the rasteriser falls behind,
    // and the driver queues many scenes that draw into the large targets.
    renderer->resize(bigSize, bigSize);
    for (int k = 0; k < 24; ++k)
        drawFrame();
    frame();
    const std::size_t big = heapBytes();
    ASSERT_GT(big, small + std::size_t(8 * mebibyte)) << "the large targets take no memory";

    // Small targets again: the large ones were released and, after a few quiet frames, nothing
    // keeps them, nor anything else the remaking made. The frames' own bookkeeping may differ by
    // a little.
    const std::size_t again = quietFramesAt(smallSize);
    const double kept = (double(again) - double(small)) / mebibyte;
    EXPECT_LT(kept, (double(big) - double(small)) / mebibyte / 20.0)
        << "MiB still held: " << kept << " of the " << (double(big) - double(small)) / mebibyte << " the large targets took";
    EXPECT_EQ(renderer->targetWidth(), smallSize);
}

} // namespace
} // namespace tarn::_3d::test::targets
