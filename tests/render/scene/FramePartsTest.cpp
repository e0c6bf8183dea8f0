#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "render/scene/ecs/FrameParts.h"

namespace tarn::_3d {

namespace {

constexpr std::chrono::milliseconds noTime{0};

// Draws a frame of `batches` batches as the render system does: each batch not drawn earlier,
// unless the part stops before it. Which batches this part drew.
std::vector<std::size_t> drawPart(FrameParts& parts, std::size_t batches)
{
    std::vector<std::size_t> drawn;
    for (std::size_t batch = 0; batch < batches; ++batch) {
        if (parts.drawnEarlier(batch))
            continue;
        if (parts.stopsBefore(batch))
            break;
        drawn.push_back(batch);
    }
    return drawn;
}

} // namespace

// Without time for a second batch, a spread frame comes one batch a part, each part going on
// where the last one stopped, and the frame ends with its last batch.
TEST(FramePartsTest, ASpreadFrameWithoutTimeDrawsOneBatchAPartUntilItsEnd)
{
    FrameParts parts;
    const std::vector<std::uintptr_t> shape{1, 2, 3};
    for (std::size_t part = 0; part < 3; ++part) {
        parts.begin(shape, true, noTime);
        EXPECT_TRUE(parts.spreading());
        EXPECT_EQ(drawPart(parts, 3), std::vector<std::size_t>{part}) << "part " << part;
        EXPECT_EQ(parts.stopped(), part < 2);
    }
    // A frame after the end begins at its first batch again.
    parts.begin(shape, false, noTime);
    EXPECT_FALSE(parts.spreading());
    EXPECT_EQ(drawPart(parts, 3), (std::vector<std::size_t>{0, 1, 2}));
    EXPECT_FALSE(parts.stopped());
}

// A part goes on only with the frame it belongs to. Another frame's shape, or a change of the
// scene, starts the frame over, drawn whole even where spreading is asked for: a scene that
// changes at every frame is still shown.
TEST(FramePartsTest, AnotherFrameOrAChangedSceneStartsTheFrameOverDrawnWhole)
{
    struct Case {
        const char* what;
        std::vector<std::uintptr_t> next;
        bool changed;
        bool goesOn;
    };
    const std::vector<std::uintptr_t> shape{7, 8};
    const Case cases[] = {
        {"the same frame", shape, false, true},
        {"another shape", {7, 9}, false, false},
        {"a changed scene", shape, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FrameParts parts;
        parts.begin(shape, true, noTime);
        ASSERT_EQ(drawPart(parts, 4), std::vector<std::size_t>{0});
        ASSERT_TRUE(parts.stopped());
        if (c.changed)
            parts.sceneChanged();
        parts.begin(c.next, true, noTime);
        if (c.goesOn) {
            EXPECT_TRUE(parts.drawnEarlier(0));
            EXPECT_EQ(drawPart(parts, 4), std::vector<std::size_t>{1});
        } else {
            EXPECT_FALSE(parts.spreading());
            EXPECT_EQ(drawPart(parts, 4), (std::vector<std::size_t>{0, 1, 2, 3}));
            EXPECT_FALSE(parts.stopped());
        }
    }
}

// Within its budget a spread frame is drawn in one part.
TEST(FramePartsTest, ASpreadFrameWithinItsBudgetIsDrawnInOnePart)
{
    FrameParts parts;
    parts.begin({1}, true, std::chrono::minutes(1));
    EXPECT_TRUE(parts.spreading());
    EXPECT_EQ(drawPart(parts, 5), (std::vector<std::size_t>{0, 1, 2, 3, 4}));
    EXPECT_FALSE(parts.stopped());
}

} // namespace tarn::_3d
