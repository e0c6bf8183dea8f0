/*
 * Feeds hand-built bytes and packed integers to the pick decoders and checks the values that come
 * back. The texel test fills a zeroed buffer field by field, so it pins the byte layout as well as
 * the arithmetic. The others cover unit normals, scene depth, viewport bounds and the result that
 * stands for a miss.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>

#include "render/view/PickReadback.h"

namespace tarn::_3d {
namespace {

template <typename T>
void writeAt(std::array<std::byte, PickReadbackLayout::size>& buffer, std::size_t offset, T value)
{
    // memcpy works at any alignment and stores the value in the host's byte order. The caller
    // keeps offset + sizeof(T) within the buffer.
    std::memcpy(buffer.data() + offset, &value, sizeof(T));
}

TEST(PickReadback, TheFiveTexelsAreReadFromTheirOffsets)
{
    std::array<std::byte, PickReadbackLayout::size> buffer{};
    writeAt<std::uint64_t>(buffer, 0, 0x0000'7f12'3456'789aull);
    writeAt<std::uint32_t>(buffer, 8, 0xAB'123456u); // the top byte is not part of the group
    writeAt<std::uint32_t>(buffer, 12, 4711u);
    writeAt<float>(buffer, 16, 0.25f);
    writeAt<std::uint32_t>(buffer, 20, 0x00FF8080u); // (0, 0, 1) as n * 0.5 + 0.5, rounded up
    const PickTexel texel = decodePickTexel(buffer.data());
    EXPECT_EQ(texel.modelId, 0x0000'7f12'3456'789aull);
    EXPECT_EQ(texel.group, 0x123456);
    EXPECT_EQ(texel.face, 4711u);
    EXPECT_FLOAT_EQ(texel.depth, 0.25f);
    // 0x80 is 128, and 128 / 255 * 2 - 1 is about 0.004 rather than 0, hence the wider tolerance
    // for x and y.
    EXPECT_NEAR(texel.normal.x, 0.0f, 0.01f);
    EXPECT_NEAR(texel.normal.y, 0.0f, 0.01f);
    EXPECT_NEAR(texel.normal.z, 1.0f, 1e-4f);
}

TEST(PickReadback, NormalsDecodeToUnitVectors)
{
    // The lowest byte holds x, the next y, the third z: 0xFF gives 1, 0x00 gives -1 and 0x80
    // almost 0.
    const std::pair<std::uint32_t, glm::vec3> cases[] = {
        {0x008080FFu, {1, 0, 0}}, {0x0080FF80u, {0, 1, 0}}, {0x00008080u, {0, 0, -1}},
        {0x00FFFFFFu, glm::normalize(glm::vec3(1, 1, 1))}, {0x00000000u, glm::normalize(glm::vec3(-1, -1, -1))},
    };
    for (const auto& [packed, expected] : cases) {
        const glm::vec3 n = decodePickNormal(packed);
        EXPECT_NEAR(glm::length(n), 1.0f, 1e-5f) << std::hex << packed;
        EXPECT_NEAR(glm::dot(n, expected), 1.0f, 1e-3f) << std::hex << packed;
    }
}

TEST(PickReadback, TheSceneDepthCountsAsAHitNearerThanTheFarPlane)
{
    EXPECT_FALSE(decodeWorldDepth(0xFFFFFF00u).has_value());
    EXPECT_FALSE(decodeWorldDepth(0xFFFFFF7Fu).has_value()) << "the stencil byte plays no part";
    ASSERT_TRUE(decodeWorldDepth(0u).has_value());
    EXPECT_EQ(*decodeWorldDepth(0u), 0.0f);
    // The depth sits in the upper 24 bits, here 0x800000, half of the range.
    EXPECT_NEAR(*decodeWorldDepth(0x80000000u), 0.5f, 1e-6f);
}

TEST(PickReadback, ViewportsTakePointsOnBothEdges)
{
    struct Case {
        float x, y;
        bool inside;
    };
    // A viewport at (10, 20), 100 x 50.
    const Case cases[] = {
        {10, 20, true},    {110, 70, true},  {110.9f, 70.9f, true}, {111, 50, false}, {9.5f, 30, false},
        {9, 30, false},    {50, 71, false},  {50, 19, false},       {NAN, 30, false}, {INFINITY, 30, false},
    };
    // The far edge counts as a whole pixel: 10 + 100 = 110, so 110.9 is taken and 111 is not.
    for (const auto& c : cases)
        EXPECT_EQ(viewportTakesPoint(10, 20, 100, 50, c.x, c.y), c.inside) << c.x << ", " << c.y;
}

TEST(PickReadback, AMissIsInfinitelyFarWithoutARay)
{
    const auto missed = missedPickResult();
    EXPECT_FALSE(missed.hit);
    EXPECT_EQ(missed.model, nullptr);
    EXPECT_TRUE(std::isinf(missed.position.x) && std::isinf(missed.position.y) && std::isinf(missed.position.z));
    EXPECT_EQ(missed.normal, glm::vec3(0, 0, 1));
    EXPECT_EQ(missed.rayOrigin, glm::vec3(0));
    EXPECT_EQ(missed.rayDirection, glm::vec3(0));
}

} // namespace
} // namespace tarn::_3d
