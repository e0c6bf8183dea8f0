/*
 * Walks recorded and damaged command streams with walkRenderCommandStream and checks what reaches
 * the handler and what status comes back. recordEveryCommand supplies a stream with each command
 * in it; Rerecorder turns a walk back into a recording, so that a round trip can be compared byte
 * by byte, while CommandStreamProbe counts the commands that arrive. The other tests change, cut
 * or invent streams and expect the walk to stop at the start of the record it cannot read. The
 * status carries that offset, the code found there, the number of commands handed over and whether
 * the end was reached.
 */
#include <cstring>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "core/LogCapture.h"
#include "render/device/GLRenderCommandList.h"
#include "render/device/GLRenderDevice.h"
#include "render/support/CommandStreamProbe.h"

// The stream walk, without a GL context: what a list records is what a walk reads back, and no
// stream, however broken, makes the walk read outside it.
namespace tarn::_3d::test::streams {
namespace {

template <typename T>
T* fakeAddress(uintptr_t value)
{
    // Nothing exists behind these addresses; recording, walking and comparing treat them as plain
    // numbers, and they must not be dereferenced.
    return reinterpret_cast<T*>(value);
}

// Records one of each of the 32 commands, with values that differ from field to field.
void recordEveryCommand(RenderCommandList& list)
{
    // The call order follows the command codes: bindVertexBuffers is the fourth call and has code
    // 3, updateImage is the twentieth and has code 19. CountsThatOutrunTheStreamAreMalformed
    // writes such codes by hand. Adding a command here also changes the totals of 32 and 33 that
    // other tests expect.
    auto* buffer = fakeAddress<RenderBuffer>(0x1000);
    auto* image = fakeAddress<RenderImage>(0x2000);
    list.bindFramebuffer({fakeAddress<RenderFramebuffer>(0x3000)});
    list.bindPipeline({fakeAddress<RenderPipeline>(0x4000)});
    list.bindIndexBuffer({buffer, 1, 0});
    RenderBuffer* buffers[] = {buffer, nullptr, fakeAddress<RenderBuffer>(0x1100)};
    // The offset 2^40 would come back as 0 if only its low 32 bits were kept. The null buffer
    // above checks that an empty slot keeps its place in the array.
    const int64_t offsets[] = {4, -8, 1LL << 40};
    list.bindVertexBuffers({2, 3, buffers, offsets});
    RenderShaderResourceSet* sets[] = {fakeAddress<RenderShaderResourceSet>(0x5000), nullptr};
    list.bindShaderResourceSets({1, 2, sets});
    list.dispatchCompute({1, 2, 3});
    list.dispatchComputeIndirect({buffer, 48});
    list.blit({image, 1, {2, 3, {4}}, nullptr, 5, {6, 7, {8}}, {9, 10, {11}}, 12, 13, 0});
    const RenderAttachmentClear clears[] = {{1, 0, {{0.25f, 0.5f, 0.75f, 1.0f}}}, {6, 0, {{1.0f, 0, 0, 0}}}};
    const RenderRect rects[] = {{1, 2, 3, 4}, {-5, -6, 7, 8}, {9, 10, 11, 12}};
    list.clear({2, clears, 3, rects});
    const RenderDrawArgs draws[] = {{3, 1, 0, 0}, {6, 2, 3, 1}};
    list.draw({0, 0, 2, draws});
    const RenderDrawIndexedArgs indexed[] = {{36, 1, 12, -4, 0}};
    list.drawIndexed({0, 20, 1, indexed});
    list.drawIndirect({64, 16, 3, buffer});
    list.drawIndexedIndirect({128, 0, 2, buffer});
    list.clearImage({image, 0, 2, {1, 2, {3}}, {4, 5, {6}}, {{7.0f, 8.0f, 9.0f, 10.0f}}});
    list.copyBuffer({buffer, 1, buffer, 2, 3});
    list.copyImage({image, 1, {2, 3, {4}}, image, 5, {6, 7, {8}}, {9, 10, {11}}, 0});
    list.copyBufferToImage({buffer, 1, 2, 3, 4, image, 5, {6, 7, {8}}, {9, 10, {11}}, 0});
    list.copyImageToBuffer({image, 1, {2, 3, {4}}, {5, 6, {7}}, 0, buffer, 8, 9, 10, 11});
    const uint8_t data[] = {1, 2, 3, 4, 5, 6, 7};
    list.updateBuffer({buffer, 32, sizeof(data), data});
    list.updateImage({image, 1, 2, 3, {4, 5, {6}}, {7, 8, {9}}, sizeof(data), data, 10, 11});
    list.setViewport({3, {1.5f, 2.5f, 100.0f, 50.0f, 0.25f, 0.75f}});
    const RenderViewport viewports[] = {{0, 0, 10, 10, 0, 1}, {10, 10, 20, 20, 0.5f, 1}};
    list.setViewports({2, 2, viewports});
    list.setScissor({1, {-1, -2, 3, 4}});
    const RenderRect scissors[] = {{5, 6, 7, 8}};
    list.setScissors({0, 1, scissors});
    list.setLineWidth({2.5f});
    list.setBlendConstants({{0.1f, 0.2f, 0.3f, 0.4f}});
    list.setDepthBias({1.0f, 2.0f, 3.0f});
    list.setDepthBounds({0.1f, 0.9f});
    list.setStencilCompareMask({3, 0xF0});
    list.setStencilWriteMask({1, 0x0F});
    list.setStencilReference({2, 7});
    list.generateMipmap({image, 1, 0});
}

// Records what a walk hands it into a second list, so that the two streams can be compared.
class Rerecorder final : public RenderCommandHandler {
public:
    // Holds only a reference: the list has to outlive the walk and to be recording while it runs.
    explicit Rerecorder(RenderCommandList& list) : mList(list) {}

private:
    template <typename T>
    static std::vector<T> copy(const RenderStreamArray<T>& array)
    {
        // In the stream an array follows its header without padding and may lie unaligned, whereas
        // the list's calls take a pointer to ordinary elements. So each element is read through
        // the array's operator and stored in a vector.
        std::vector<T> result;
        for (uint32_t i = 0; i < array.size(); ++i)
            result.push_back(array[i]);
        return result;
    }

    void __bindFramebuffer(const RenderBindFramebufferCmd& cmd) override { mList.bindFramebuffer(cmd); }
    void __bindPipeline(const RenderBindPipelineCmd& cmd) override { mList.bindPipeline(cmd); }
    void __bindIndexBuffer(const RenderBindIndexBufferCmd& cmd) override { mList.bindIndexBuffer(cmd); }
    void __bindVertexBuffers(const RenderBindVertexBuffersCmdView& cmd) override
    {
        const auto buffers = copy(cmd.buffers);
        const auto offsets = copy(cmd.offsets);
        mList.bindVertexBuffers({cmd.bindingFirst, cmd.bindingCount, buffers.data(), offsets.data()});
    }
    void __bindShaderResourceSets(const RenderBindShaderResourceSetsCmdView& cmd) override
    {
        const auto sets = copy(cmd.sets);
        mList.bindShaderResourceSets({cmd.bindingFirst, cmd.bindingCount, sets.data()});
    }
    void __dispatchCompute(const RenderDispatchComputeCmd& cmd) override { mList.dispatchCompute(cmd); }
    void __dispatchComputeIndirect(const RenderDispatchComputeIndirectCmd& cmd) override
    {
        mList.dispatchComputeIndirect(cmd);
    }
    void __blit(const RenderBlitCmd& cmd) override { mList.blit(cmd); }
    void __clear(const RenderClearCmdView& cmd) override
    {
        const auto clears = copy(cmd.clears);
        const auto rects = copy(cmd.rects);
        mList.clear({cmd.clearsCount, clears.data(), cmd.rectsCount, rects.data()});
    }
    void __draw(const RenderDrawCmdView& cmd) override
    {
        // Offset and stride go on as the walk reports them, not recomputed, so a changed value
        // shows in the comparison.
        const auto args = copy(cmd.args);
        mList.draw({cmd.argsOffset, cmd.argsStride, cmd.argsCount, args.data()});
    }
    void __drawIndexed(const RenderDrawIndexedCmdView& cmd) override
    {
        const auto args = copy(cmd.args);
        mList.drawIndexed({cmd.argsOffset, cmd.argsStride, cmd.argsCount, args.data()});
    }
    void __drawIndirect(const RenderDrawIndirectCmd& cmd) override { mList.drawIndirect(cmd); }
    void __drawIndexedIndirect(const RenderDrawIndexedIndirectCmd& cmd) override { mList.drawIndexedIndirect(cmd); }
    void __clearImage(const RenderClearImageCmd& cmd) override { mList.clearImage(cmd); }
    void __copyBuffer(const RenderCopyBufferCmd& cmd) override { mList.copyBuffer(cmd); }
    void __copyImage(const RenderCopyImageCmd& cmd) override { mList.copyImage(cmd); }
    void __copyBufferToImage(const RenderCopyBufferToImageCmd& cmd) override { mList.copyBufferToImage(cmd); }
    void __copyImageToBuffer(const RenderCopyImageToBufferCmd& cmd) override { mList.copyImageToBuffer(cmd); }
    void __updateBuffer(const RenderUpdateBufferCmdView& cmd) override
    {
        // The data pointer goes on as the walk hands it over, without a copy. The walk runs over a
        // separate vector, so growth of the list being written cannot move the bytes it reads.
        mList.updateBuffer({cmd.dst, cmd.dstOffset, cmd.dataSize, cmd.data});
    }
    void __updateImage(const RenderUpdateImageCmdView& cmd) override
    {
        mList.updateImage({cmd.dst, cmd.dstMipLevel, cmd.dstArrayLayerBase, cmd.dstArrayLayerCount, cmd.dstOffset,
            cmd.dstExtent, cmd.dataSize, cmd.data, cmd.dataRowStride, cmd.dataColStride});
    }
    void __setViewport(const RenderSetViewportCmd& cmd) override { mList.setViewport(cmd); }
    void __setViewports(const RenderSetViewportsCmdView& cmd) override
    {
        const auto viewports = copy(cmd.viewports);
        mList.setViewports({cmd.indexFirst, cmd.indexCount, viewports.data()});
    }
    void __setScissor(const RenderSetScissorCmd& cmd) override { mList.setScissor(cmd); }
    void __setScissors(const RenderSetScissorsCmdView& cmd) override
    {
        const auto scissors = copy(cmd.scissors);
        mList.setScissors({cmd.indexFirst, cmd.indexCount, scissors.data()});
    }
    void __setLineWidth(const RenderSetLineWidthCmd& cmd) override { mList.setLineWidth(cmd); }
    void __setBlendConstants(const RenderSetBlendConstantsCmd& cmd) override { mList.setBlendConstants(cmd); }
    void __setDepthBias(const RenderSetDepthBiasCmd& cmd) override { mList.setDepthBias(cmd); }
    void __setDepthBounds(const RenderSetDepthBoundsCmd& cmd) override { mList.setDepthBounds(cmd); }
    void __setStencilCompareMask(const RenderSetStencilCompareMaskCmd& cmd) override
    {
        mList.setStencilCompareMask(cmd);
    }
    void __setStencilWriteMask(const RenderSetStencilWriteMaskCmd& cmd) override { mList.setStencilWriteMask(cmd); }
    void __setStencilReference(const RenderSetStencilReferenceCmd& cmd) override { mList.setStencilReference(cmd); }
    void __generateMipmap(const RenderGenerateMipmapCmd& cmd) override { mList.generateMipmap(cmd); }

    RenderCommandList& mList;
};

std::vector<std::byte> streamOf(const GLRenderCommandList& list)
{
    return {list.dataBegin(), list.dataEnd()};
}

// The offset of each command's code byte in a well-formed stream, and the end.
std::vector<std::size_t> commandStarts(const std::vector<std::byte>& stream)
{
    std::vector<std::size_t> starts{0};
    // Walking each prefix one command longer finds the boundaries without a second reader.
    for (std::size_t end = 1; end <= stream.size(); ++end) {
        // A prefix is complete only when it ends on a command boundary: a stream of one
        // setLineWidth, 5 bytes long, gives 0 and 5. The other prefixes are failed walks that log
        // a message, and the work grows with the square of the stream length.
        tarn::test::CommandStreamProbe probe;
        if (walkRenderCommandStream(stream.data(), stream.data() + end, probe).complete)
            starts.push_back(end);
    }
    return starts;
}

class CommandStreamTest : public ::testing::Test {
protected:
    GLRenderDevice mDevice;
    tarn::test::LogCapture mLog;
};

TEST_F(CommandStreamTest, AWalkReadsBackEveryFieldOfEveryCommand)
{
    GLRenderCommandList original(&mDevice);
    original.begin();
    recordEveryCommand(original);
    original.end();

    GLRenderCommandList copy(&mDevice);
    copy.begin();
    Rerecorder rerecorder(copy);
    const auto stream = streamOf(original);
    const auto status = walkRenderCommandStream(stream.data(), stream.data() + stream.size(), rerecorder);
    copy.end();
    EXPECT_TRUE(status.complete);
    EXPECT_EQ(status.commands, 32u);
    // Equal bytes mean that the fields came through the walk unchanged; one that was misread,
    // swapped or dropped would be written differently, as recordEveryCommand varies its values.
    EXPECT_EQ(streamOf(copy), stream);
    EXPECT_EQ(mLog.count("error"), 0);
}

TEST_F(CommandStreamTest, AnUnknownCodeEndsTheWalkWithItsOffset)
{
    GLRenderCommandList list(&mDevice);
    list.begin();
    list.setLineWidth({2.0f});
    const uint8_t unknown = 0xFF;
    // writeBytes appends raw bytes, which here plants a code outside the command set at offset 5,
    // right after the 1 + 4 bytes of setLineWidth.
    list.writeBytes(&unknown, 1);
    list.setLineWidth({3.0f});
    list.end();

    tarn::test::CommandStreamProbe probe;
    const auto status = walkRenderCommandStream(list.dataBegin(), list.dataEnd(), probe);
    EXPECT_FALSE(status.complete);
    EXPECT_EQ(status.offset, 5u);
    EXPECT_EQ(status.code, 0xFF);
    EXPECT_EQ(probe.commands, 1u) << "nothing after the unknown code runs";
    EXPECT_EQ(mLog.count("The command list is malformed at byte 5 (command code 255)"), 1);
}

TEST_F(CommandStreamTest, EveryTruncationEndsAtTheCommandItCuts)
{
    GLRenderCommandList list(&mDevice);
    list.begin();
    recordEveryCommand(list);
    list.end();
    const auto stream = streamOf(list);
    // Nearly every prefix below ends in a failed walk that would log a message; nothing counts
    // messages after this point.
    spdlog::default_logger()->set_level(spdlog::level::off);
    const auto starts = commandStarts(stream);
    // These two are ASSERTs because the loop below indexes starts with command + 1 and relies on
    // its last entry being the stream size.
    ASSERT_EQ(starts.size(), 33u) << "32 commands, each ending where the next starts";
    ASSERT_EQ(starts.back(), stream.size());

    std::size_t command = 0;
    for (std::size_t end = 0; end < stream.size(); ++end) {
        // A copy of exactly the prefix, so that a read past it is a read past the allocation.
        const std::vector<std::byte> prefix(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(end));
        tarn::test::CommandStreamProbe probe;
        const auto status = walkRenderCommandStream(prefix.data(), prefix.data() + prefix.size(), probe);
        // starts is sorted and its last entry is greater than any end tried here, so the loop
        // stops before it runs off the vector.
        while (starts[command + 1] <= end)
            ++command;
        // With boundaries at 0 and 5, an end of 0 or 5 is a whole stream of 0 or 1 commands, while
        // ends 1 to 4 fail at offset 0 and hand nothing over.
        if (end == starts[command]) {
            EXPECT_TRUE(status.complete) << end;
            EXPECT_EQ(probe.commands, command) << end;
        } else {
            EXPECT_FALSE(status.complete) << end;
            EXPECT_EQ(status.offset, starts[command]) << end;
            EXPECT_EQ(status.code, static_cast<uint8_t>(stream[starts[command]])) << end;
            EXPECT_EQ(probe.commands, command) << end;
        }
    }
}

TEST_F(CommandStreamTest, CountsThatOutrunTheStreamAreMalformed)
{
    // Hand-written records whose counts promise more than the stream holds, up to 2^64 - 1 bytes.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // Spells a number with its low byte first: 0x20000000 becomes 00 00 00 20.
    const auto le32 = [](uint32_t v) {
        return std::vector<uint8_t>{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    };
    // In the calls below {3} is a vector holding the one byte 3, not a vector of three bytes.
    const auto join = [](std::initializer_list<std::vector<uint8_t>> parts) {
        std::vector<uint8_t> result;
        for (const auto& part : parts)
            result.insert(result.end(), part.begin(), part.end());
        return result;
    };
    const std::vector<uint8_t> max64(8, 0xFF);
    const std::vector<uint8_t> zero64(8, 0);
    // 0x20000000 sets of 8 bytes, like 0x10000000 rectangles or draw entries of 16, come to
    // exactly 2^32 bytes, which is 0 in 32-bit arithmetic; a size check done that way would accept
    // these records. The draws with an offset and with a stride do carry enough bytes for their
    // entry: they fail on the offset of 16 and on the stride of 24 where an entry has 20.
    const Case cases[] = {
        {"vertex buffers", join({{3}, le32(0), le32(0xFFFFFFFF), zero64})},
        {"shader resource sets", join({{4}, le32(0), le32(0x20000000)})},
        {"clears", join({{8}, le32(0xFFFFFFFF)})},
        {"rectangles", join({{8}, le32(0), le32(0x10000000)})},
        {"draw entries", join({{9}, zero64, le32(0), le32(0x10000000)})},
        {"indexed draw entries", join({{10}, zero64, le32(0), le32(0xFFFFFFFF)})},
        {"update data", join({{18}, zero64, zero64, max64})},
        {"image update data", join({{19}, zero64, le32(0), le32(0), le32(0), std::vector<uint8_t>(24, 0), max64})},
        {"viewports", join({{21}, le32(0), le32(0xFFFFFFFF)})},
        {"scissors", join({{23}, le32(0), le32(0xFFFFFFFF)})},
        {"draw entries at an offset", join({{9}, {16, 0, 0, 0, 0, 0, 0, 0}, le32(0), le32(1), std::vector<uint8_t>(32, 0)})},
        {"draw entries with a stride", join({{10}, zero64, le32(24), le32(1), std::vector<uint8_t>(20, 0)})},
        {"a fixed record cut short", join({{2}, zero64})},
    };
    for (const Case& c : cases) {
        // join grows its result by inserts and may leave unused room behind it. A fresh copy fits
        // its bytes closely, so a read past the end is one past the allocation.
        const std::vector<uint8_t> stream(c.bytes);
        tarn::test::CommandStreamProbe probe;
        const auto* begin = reinterpret_cast<const std::byte*>(stream.data());
        const auto status = walkRenderCommandStream(begin, begin + stream.size(), probe);
        EXPECT_FALSE(status.complete) << c.what;
        EXPECT_EQ(status.offset, 0u) << c.what;
        EXPECT_EQ(status.code, c.bytes[0]) << c.what;
        // The whole record is checked before the handler is called, so no half-read command
        // arrives.
        EXPECT_EQ(probe.commands, 0u) << c.what;
    }
}

// Thousands of seeded streams: random bytes, and recorded streams with bytes changed, cut or
// inserted. The probe reads everything the walk hands it; AddressSanitizer stops any read outside.
TEST_F(CommandStreamTest, RandomStreamsNeverReadOutsideTheStream)
{
    GLRenderCommandList list(&mDevice);
    list.begin();
    recordEveryCommand(list);
    list.end();
    const auto recorded = streamOf(list);

    spdlog::default_logger()->set_level(spdlog::level::off);
    // The fixed seed gives the same streams on each run, so a failing round can be repeated.
    std::mt19937_64 random(0x5EED);
    std::size_t complete = 0;
    for (int round = 0; round < 4000; ++round) {
        std::vector<std::byte> stream;
        switch (round % 4) {
        case 0: {
            // Random bytes whose codes are mostly valid.
            const std::size_t size = random() % 200;
            // About a quarter of the bytes are drawn from 0 to 31, as many values as there are
            // commands; the others come from the full range.
            for (std::size_t i = 0; i < size; ++i)
                stream.push_back(static_cast<std::byte>(random() % 4 == 0 ? random() % 32 : random() % 256));
            break;
        }
        case 1: {
            stream = recorded;
            // One to eight writes at random places; two may hit the same byte, and a write may put
            // back the value already there.
            for (int flips = 1 + static_cast<int>(random() % 8); flips > 0; --flips)
                stream[random() % stream.size()] = static_cast<std::byte>(random() % 256);
            break;
        }
        case 2:
            stream.assign(recorded.begin(), recorded.begin() + static_cast<std::ptrdiff_t>(random() % recorded.size()));
            break;
        default: {
            stream = recorded;
            const auto at = static_cast<std::ptrdiff_t>(random() % stream.size());
            // Everything behind the new byte moves by one, so later codes and counts are read from
            // shifted places.
            stream.insert(stream.begin() + at, static_cast<std::byte>(random() % 256));
            break;
        }
        }
        tarn::test::CommandStreamProbe probe;
        const auto status = walkRenderCommandStream(stream.data(), stream.data() + stream.size(), probe);
        // This holds for broken streams too: status.commands counts what was handed over before
        // the walk stopped.
        ASSERT_EQ(status.commands, probe.commands);
        // An incomplete walk points at the code byte of the failing command, so its offset has to
        // lie inside the stream.
        if (status.complete)
            ++complete;
        else
            ASSERT_LT(status.offset, stream.size());
    }
    // Both outcomes have to occur; otherwise the rounds would have exercised just one way for a
    // walk to end.
    EXPECT_GT(complete, 0u);
    EXPECT_LT(complete, 4000u);
}

} // namespace
} // namespace tarn::_3d::test::streams
