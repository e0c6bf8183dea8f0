/*
 * Pins the byte layout that writeBuffer produces and the sizes, GLSL types and format numbers the
 * two vertex descriptors report. The packing tests append values to byte vectors and look at
 * single bytes, so padding, reordering or overwriting of earlier content shows up. The descriptor
 * test reads both layouts through their common base and then checks texture coordinates, where
 * they differ.
 */
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <gtest/gtest.h>

#include "render/scene/VertexDescriptor.h"
#include "render/scene/WriteBuffer.h"

namespace tarn::_3d::test {
namespace {

// Integers can be compared with plain literal lists, which std::byte does not convert from, and
// they print readably when a check fails.
std::vector<int> asInts(const std::vector<std::byte>& bytes)
{
    std::vector<int> values;
    for (const std::byte b : bytes)
        values.push_back(std::to_integer<int>(b));
    return values;
}

TEST(WriteBufferTest, ValuesAreAppendedAsTheyLieInMemory)
{
    std::vector<std::byte> bytes;
    writeBuffer(bytes, 1.0f);
    // 1.0f has the bits 0x3F800000, and the lowest byte comes first, as on a little-endian
    // machine.
    EXPECT_EQ(asInts(bytes), (std::vector<int>{0x00, 0x00, 0x80, 0x3F}));

    bytes.clear();
    writeBuffer(bytes, 0x01020304u);
    EXPECT_EQ(asInts(bytes), (std::vector<int>{0x04, 0x03, 0x02, 0x01}));

    bytes.clear();
    // Three values of three bytes give nine bytes, with no fourth byte filled in between.
    writeBuffer(bytes, glm::vec<3, unsigned char>(255, 0, 0), glm::vec<3, unsigned char>(0, 255, 0),
                glm::vec<3, unsigned char>(0, 0, 255));
    EXPECT_EQ(asInts(bytes), (std::vector<int>{0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF}));

    // No alignment: a float followed by a vec3 takes sixteen bytes, appended after what is there.
    bytes.assign(3, std::byte{0xAA});
    writeBuffer(bytes, 2.0f, glm::vec3(1.0f, 2.0f, 3.0f));
    ASSERT_EQ(bytes.size(), 19u);
    // The last old byte is untouched. The float 2.0, bits 0x40000000, fills bytes 3 to 6 and ends
    // in 0x40; the 3.0 of the vector, bits 0x40400000, ends at byte 18.
    EXPECT_EQ(std::to_integer<int>(bytes[2]), 0xAA);
    EXPECT_EQ(std::to_integer<int>(bytes[6]), 0x40);
    EXPECT_EQ(std::to_integer<int>(bytes[18]), 0x40);

    std::vector<std::uint8_t> mesh;
    // Eight bytes of vec2 and two ints of four make 16. The 7 ends at byte 11 with a zero high
    // byte; -1 has 0xFF in all its bytes.
    writeBuffer(mesh, glm::vec2(1.0f, 0.0f), 7, -1);
    EXPECT_EQ(mesh.size(), 16u);
    EXPECT_EQ(mesh[11], 0u);
    EXPECT_EQ(mesh[15], 0xFFu);
}

TEST(VertexDescriptorTest, TheTwoLayouts)
{
    const StandardVertexDescriptor standard;
    const WideTexCoordVertexDescriptor wide;
    const VertexDescriptorBase* descriptors[] = {&standard, &wide};
    for (const VertexDescriptorBase* d : descriptors) {
        EXPECT_EQ(d->positionSize(), 12);
        // A colour takes three bytes where a position takes twelve, yet both reach the shader as
        // vec3, so the size cannot be derived from the GLSL type.
        EXPECT_EQ(d->colourSize(), 3);
        EXPECT_EQ(d->normalSize(), 12);
        EXPECT_EQ(d->indexSize(), 4);
        EXPECT_EQ(d->positionGLSLType(), "vec3");
        EXPECT_EQ(d->colourGLSLType(), "vec3");
        EXPECT_EQ(d->normalGLSLType(), "vec3");
        EXPECT_EQ(d->indexGLSLType(), "uint");
        // Comparing plain numbers makes a renumbered enum fail here, which a comparison with its
        // own names would not notice.
        EXPECT_EQ(static_cast<int>(d->positionVertexFormat()), 106);
        EXPECT_EQ(static_cast<int>(d->colourVertexFormat()), 23);
        EXPECT_EQ(static_cast<int>(d->normalVertexFormat()), 106);
        EXPECT_EQ(static_cast<int>(d->indexVertexFormat()), 98);
    }
    EXPECT_EQ(standard.texSize(), 8);
    EXPECT_EQ(standard.texGLSLType(), "vec2");
    EXPECT_EQ(static_cast<int>(standard.texVertexFormat()), 103);
    EXPECT_EQ(wide.texSize(), 16);
    EXPECT_EQ(wide.texGLSLType(), "vec4");
    EXPECT_EQ(static_cast<int>(wide.texVertexFormat()), 109);
}

} // namespace
} // namespace tarn::_3d::test
