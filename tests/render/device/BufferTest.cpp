/*
 * Runs buffers, image mapping and fences of the render device against a live OpenGL context and
 * compares the outcome with GL's own state and with the log. Expectations split on gl33(): there
 * buffers are checked by their usage hint, elsewhere by immutable storage and its flags. Misuse is
 * expected to be logged and then passed on, so some tests count both the device's assertions and
 * the GL errors that follow. The fence tests put sync objects into the GL fence directly, because
 * no commands are submitted.
 */
#include "render/device/DeviceTestSupport.h"

#include <cstring>
#include <numeric>

namespace tarn::_3d::test {
namespace {

using BufferUsage = RenderBufferUsageFlagsEnum;
using Map = RenderMapMemoryFlagsEnum;
using BufferTest = DeviceTest;

GLuint glName(RenderBuffer* buffer)
{
    return resource_cast<GLRenderBufferPtr>(buffer)->glId;
}

TEST_F(BufferTest, StorageFollowsTheUsage)
{
    // Pairs a usage with what GL should report for it. A run checks one of the two expectations:
    // the hint on 3.3, the storage flags elsewhere.
    struct Case {
        BufferUsage usage;
        GLint storageFlags;
        GLint hint;
    };
    for (const Case& c : {Case{BufferUsage::HostVisibleSrcBit | BufferUsage::TransferDstBit, 0x41, GL_DYNAMIC_READ},
             Case{BufferUsage::HostTransferDstBit | BufferUsage::UniformBufferBit, GL_DYNAMIC_STORAGE_BIT, GL_DYNAMIC_DRAW},
             Case{BufferUsage::IndexBufferBit, 0, GL_STATIC_DRAW}}) {
        auto buffer = handle(device().createBuffer({256, c.usage}));
        ASSERT_NE(buffer, nullptr);
        EXPECT_EQ(buffer->size(), 256u);
        EXPECT_EQ(buffer->usage(), c.usage);
        EXPECT_NE(glName(buffer.get()), 0u);
        EXPECT_EQ(bufferParameter(glName(buffer.get()), GL_BUFFER_SIZE), 256);
        if (gl33()) {
            EXPECT_EQ(bufferParameter(glName(buffer.get()), GL_BUFFER_USAGE), c.hint);
        } else {
            EXPECT_EQ(bufferParameter(glName(buffer.get()), GL_BUFFER_IMMUTABLE_STORAGE), GL_TRUE);
            EXPECT_EQ(bufferParameter(glName(buffer.get()), GL_BUFFER_STORAGE_FLAGS), c.storageFlags);
        }
    }
}

TEST_F(BufferTest, WriteMappingThenReadMappingRoundTrips)
{
    auto upload = handle(device().createBuffer({64, BufferUsage::HostVisibleDstBit | BufferUsage::TransferSrcBit}));
    auto* bytes = static_cast<uint8_t*>(device().mapBufferMemory(upload.get(), 0, 64, Map::WriteBit));
    ASSERT_NE(bytes, nullptr);
    // Byte n holds n + 1, so each position can be told apart and a wrong offset shows up when the
    // bytes are read back.
    std::iota(bytes, bytes + 64, uint8_t{1});
    // The flush has to come while the buffer is still mapped, since GL flushes ranges of a current
    // mapping only.
    device().flushMappedBufferMemory(upload.get(), 0, 64);
    device().unmapBufferMemory(upload.get());

    // The upload buffer was created for host writes, so the bytes are copied into a second buffer
    // whose usage allows reading.
    auto readback = handle(device().createBuffer({64, BufferUsage::HostVisibleSrcBit | BufferUsage::TransferDstBit}));
    glBindBuffer(GL_COPY_READ_BUFFER, glName(upload.get()));
    glBindBuffer(GL_COPY_WRITE_BUFFER, glName(readback.get()));
    glCopyBufferSubData(GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, 0, 0, 64);
    glBindBuffer(GL_COPY_READ_BUFFER, 0);
    glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
    // The copy must have finished on the GPU before its result is read through the mapping.
    device().waitIdle();

    // Maps 8 bytes from offset 16, and the pointer starts at that offset: read[0] is byte 16 of
    // the buffer, which holds 17.
    const auto* read = static_cast<const uint8_t*>(device().mapBufferMemory(readback.get(), 16, 8, Map::ReadBit));
    ASSERT_NE(read, nullptr);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(read[i], 17 + i);
    device().unmapBufferMemory(readback.get());
    EXPECT_EQ(log().count("Assertion failed"), 0);
}

TEST_F(BufferTest, MisuseIsLoggedAndGlDecides)
{
    expectProblems();
    // A zero size is logged and still reaches GL.
    auto empty = handle(device().createBuffer({0, BufferUsage::VertexBufferBit}));
    EXPECT_NE(empty, nullptr);
    EXPECT_EQ(log().count("Assertion failed [desc.size >= 1] : "), 1);

    // Reading a buffer made without the host-visible source bit: logged, and refused by GL where the
    // storage is immutable.
    auto vertices = handle(device().createBuffer({64, BufferUsage::VertexBufferBit}));
    void* mapped = device().mapBufferMemory(vertices.get(), 0, 64, Map::ReadBit);
    EXPECT_EQ(log().count("Assertion failed [!hasFlag(flags, RenderMapMemoryFlagsEnum::ReadBit) || "
                          "hasFlag(buffer->usage(), RenderBufferUsageFlagsEnum::HostVisibleSrcBit)] : "),
        1);
    // On 3.3 the usage is only a hint, so GL may grant the mapping; it is then unmapped before the
    // buffer goes away.
    if (!gl33())
        EXPECT_EQ(mapped, nullptr);
    else if (mapped != nullptr)
        device().unmapBufferMemory(vertices.get());

    // Neither bit asks for an unsynchronised mapping without access, which GL refuses.
    auto visible = handle(device().createBuffer({64, BufferUsage::HostVisibleSrcBit}));
    EXPECT_EQ(device().mapBufferMemory(visible.get(), 0, 64, Map::None), nullptr);
    // The count covers the whole test. With immutable storage the refused read mapping above has
    // already logged one such error, so this refusal makes two.
    EXPECT_EQ(deviceLog().count("GL error 'INVALID OPERATION' (#1282) in: void* ptr = GL::glMap"), gl33() ? 1 : 2);

    if (gl33()) {
        auto coherent = handle(device().createBuffer({64, BufferUsage::HostCoherentAccessBit | BufferUsage::HostVisibleDstBit}));
        EXPECT_EQ(log().count("Assertion failed [!hasAny(desc.usage, RenderBufferUsageFlagsEnum::HostCoherentAccessBit)] : "), 1);
    }
}

TEST_F(BufferTest, ImagesAreNeverMapped)
{
    auto image = handle(device().createImage(
        {RenderImageTypeEnum::Image2d, RenderImageFormatEnum::R8G8B8A8Unorm, RenderImageAspectFlagsEnum::ColorBit,
            {4, 4, {1}}, 1, 1, 0, RenderImageUsageFlagsEnum::SampledBit}));
    // Mapping an image quietly returns null, while flushing and unmapping one each log an
    // assertion, hence 0 messages here and 2 at the end.
    EXPECT_EQ(device().mapImageMemory(image.get(), 0, 16, Map::ReadBit), nullptr);
    EXPECT_EQ(log().count("Assertion failed"), 0);
    device().flushMappedImageMemory(image.get(), 0, 16);
    device().unmapImageMemory(image.get());
    EXPECT_EQ(log().count("Assertion failed [false] : "), 2);
}

using FenceTest = DeviceTest;

TEST_F(FenceTest, EmptyFencesAreSignalledAndWaitsEmptyThem)
{
    auto fence = handle(device().createFence({7}));
    EXPECT_EQ(fence->desc().flags, 7);
    auto* glFence = resource_cast<GLRenderFencePtr>(fence.get());
    // A fence without a sync object has nothing to wait for and counts as signalled, even with a
    // timeout of 0.
    EXPECT_TRUE(device().queryFence(fence.get()));
    EXPECT_TRUE(device().waitFence(fence.get(), 0));
    EXPECT_TRUE(device().waitFence(fence.get()));

    // A sync object placed by hand stands for a submission.
    glFence->glId = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    // Pushes the sync command to the GPU; left in GL's queue it might never be signalled.
    device().flush();
    EXPECT_TRUE(device().waitFence(fence.get()));
    // A completed wait drops the sync object, which returns the fence to its empty, signalled
    // state.
    EXPECT_EQ(glFence->glId, nullptr);

    glFence->glId = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    // Lets the GPU reach the sync object first, so that the query, which does not wait, can
    // already answer true.
    device().waitIdle();
    EXPECT_TRUE(device().queryFence(fence.get()));
    EXPECT_NE(glFence->glId, nullptr) << "a query keeps the sync object";
    device().resetFence(fence.get());
    EXPECT_EQ(glFence->glId, nullptr);

    glFence->glId = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    // The wait on the device empties the fence too, like the wait on the host and the reset.
    device().waitFenceOnDevice(fence.get());
    EXPECT_EQ(glFence->glId, nullptr);

    // Release deletes a pending sync object; the handle then deletes the fence.
    glFence->glId = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

} // namespace
} // namespace tarn::_3d::test
