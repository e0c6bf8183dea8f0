/*
 * Checks the arithmetic that cuts one long draw into parts, without drawing anything. A table
 * compares the exact parts for small counts of each topology, and a second test walks the parts of
 * very long strips and adds up their primitives. A last test checks which renderer names the
 * device reports as keeping binned scenes.
 */
#include "render/device/DrawParts.h"
#include "render/device/GLRenderDevice.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <vector>

// How a long draw is cut into parts; what the parts draw is checked in DrawTest.
namespace tarn::_3d::test::drawparts {
namespace {

struct PartsCase {
    const char* name;
    unsigned int topology;
    uint32_t count;
    // The bound counts primitives, not vertices, and 0 means no bound: 3 allows 9 vertices of a
    // triangle list but 4 points of a line strip.
    uint32_t maxPrimitives;
    std::vector<DrawPart> parts;
};

TEST(DrawParts, CutsBetweenPrimitivesAndSharesTheVerticesOfStrips)
{
    const PartsCase cases[] = {
        {"no bound", GL_TRIANGLES, 300, 0, {{0, 300}}},
        {"within the bound", GL_TRIANGLES, 9, 3, {{0, 9}}},
        {"triangles", GL_TRIANGLES, 21, 3, {{0, 9}, {9, 9}, {18, 3}}},
        {"a triangle list's spare vertices stay with the last part", GL_TRIANGLES, 11, 3, {{0, 9}, {9, 2}}},
        {"lines", GL_LINES, 10, 2, {{0, 4}, {4, 4}, {8, 2}}},
        {"points", GL_POINTS, 5, 2, {{0, 2}, {2, 2}, {4, 1}}},
        {"lines with adjacency", GL_LINES_ADJACENCY, 12, 2, {{0, 8}, {8, 4}}},
        {"triangles with adjacency", GL_TRIANGLES_ADJACENCY, 18, 2, {{0, 12}, {12, 6}}},
        {"a line strip shares each part's last vertex", GL_LINE_STRIP, 10, 4, {{0, 5}, {4, 5}, {8, 2}}},
        {"a line strip within the bound", GL_LINE_STRIP, 5, 4, {{0, 5}}},
        {"a line strip ending on a part's end", GL_LINE_STRIP, 9, 4, {{0, 5}, {4, 5}}},
        {"a triangle strip shares two vertices", GL_TRIANGLE_STRIP, 10, 4, {{0, 6}, {4, 6}}},
        {"a triangle strip's parts start at even vertices", GL_TRIANGLE_STRIP, 10, 3, {{0, 4}, {2, 4}, {4, 4}, {6, 4}}},
        {"a triangle strip's part holds two triangles at least", GL_TRIANGLE_STRIP, 6, 1, {{0, 4}, {2, 4}}},
        {"a fan goes whole", GL_TRIANGLE_FAN, 100, 3, {{0, 100}}},
        {"a loop goes whole", GL_LINE_LOOP, 100, 3, {{0, 100}}},
        {"a strip with adjacency goes whole", GL_LINE_STRIP_ADJACENCY, 100, 3, {{0, 100}}},
        {"nothing", GL_TRIANGLES, 0, 3, {{0, 0}}},
    };
    for (const PartsCase& c : cases)
        EXPECT_EQ(drawParts(c.topology, c.count, c.maxPrimitives), c.parts) << c.name;
}

TEST(DrawParts, EveryPrimitiveOfALongStripIsDrawnOnce)
{
    const uint32_t count = 100001;
    for (const unsigned int topology : {GL_LINE_STRIP, GL_TRIANGLE_STRIP}) {
        // A strip of n vertices holds n - 1 lines or n - 2 triangles, so this is also how many
        // vertices neighbouring parts share.
        const uint32_t perPrimitive = topology == GL_LINE_STRIP ? 1 : 2;
        uint64_t primitives = 0;
        uint32_t next = 0;
        for (const DrawPart& part : drawParts(topology, count, 32768)) {
            EXPECT_EQ(part.first, next) << topology;
            // Stops here because the unsigned subtractions below would wrap for a part too short
            // to hold a primitive.
            ASSERT_GT(part.count, perPrimitive);
            EXPECT_LE(part.count - perPrimitive, 32768u);
            primitives += part.count - perPrimitive;
            // The next part steps back over the shared vertices: a first line part of 32769
            // vertices puts the second at 32768.
            next = part.first + part.count - perPrimitive;
        }
        EXPECT_EQ(primitives, count - perPrimitive) << topology;
    }
}

TEST(DrawParts, OnlyLlvmpipeKeepsItsScenesBins)
{
    EXPECT_TRUE(GLRenderDevice::keepsBinnedScenes("llvmpipe (LLVM 15.0.6, 256 bits)"));
    EXPECT_FALSE(GLRenderDevice::keepsBinnedScenes("softpipe"));
    EXPECT_FALSE(GLRenderDevice::keepsBinnedScenes("Mesa Intel(R) UHD Graphics 620 (KBL GT2)"));
    EXPECT_FALSE(GLRenderDevice::keepsBinnedScenes(""));
}

} // namespace
} // namespace tarn::_3d::test::drawparts
