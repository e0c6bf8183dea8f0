/*
 * Checks the bytes a GLRenderCommandList writes: the size of the recorded commands, the order of
 * the bytes, how storage grows and is given back, and which calls are refused. A recording starts
 * with begin, after which the tests read the size, the capacity or the raw bytes. Refused commands
 * and misplaced calls are logged, not thrown, so the tests count messages in a LogCapture.
 */
#include <cstring>
#include <functional>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "core/LogCapture.h"
#include "render/device/GLRenderCommandList.h"
#include "render/device/GLRenderDevice.h"

// Recording needs no GL context: a device that was never initialised owns the lists.
namespace tarn::_3d::test::recording {
namespace {

constexpr const char* idleWrite = "Assertion failed [mRecordEnabled] : ";

class CommandListTest : public ::testing::Test {
protected:
    GLRenderDevice mDevice;
    tarn::test::LogCapture mLog;
    // Declared after the device whose address it takes, so it is built later and destroyed first.
    GLRenderCommandList mList{&mDevice};

    std::vector<uint8_t> bytes() const
    {
        const auto* begin = reinterpret_cast<const uint8_t*>(mList.dataBegin());
        return {begin, begin + mList.size()};
    }
};

TEST_F(CommandListTest, CommandsTakeTheirStreamSizes)
{
    // The list stores the address itself as eight bytes, so a made-up value will do; eight
    // different bytes make their order visible below.
    auto* pipeline = reinterpret_cast<RenderPipeline*>(uintptr_t{0x1122334455667788});
    const RenderDrawArgs drawArgs{3, 1, 0, 0};
    const RenderDrawIndexedArgs indexedArgs{6, 1, 0, 0, 0};
    RenderBuffer* buffers[4] = {};
    const int64_t offsets[4] = {0, 16, 32, 48};
    struct Case {
        const char* what;
        std::function<void(RenderCommandList&)> record;
        std::size_t size;
    };
    // The commands are packed without padding. A draw takes 1 code byte, 8 for the offset, 4 for
    // the stride and 4 for the count, 17 in all, plus 16 for each entry, which gives 33; an
    // indexed entry has 20 bytes, hence 37. Four vertex buffers take 1 + 4 + 4 + 4 * 8 + 4 * 8 =
    // 73.
    const Case cases[] = {
        {"bind pipeline", [&](RenderCommandList& l) { l.bindPipeline({pipeline}); }, 9},
        {"draw, one entry", [&](RenderCommandList& l) { l.draw({0, 0, 1, &drawArgs}); }, 33},
        {"indexed draw, one entry", [&](RenderCommandList& l) { l.drawIndexed({0, 20, 1, &indexedArgs}); }, 37},
        {"bind four vertex buffers", [&](RenderCommandList& l) { l.bindVertexBuffers({0, 4, buffers, offsets}); }, 73},
        {"update with no data", [&](RenderCommandList& l) { l.updateBuffer({nullptr, 0, 0, nullptr}); }, 25},
        {"clear, one clear and two rectangles",
            [&](RenderCommandList& l) {
                const RenderAttachmentClear clear{1, 0, {}};
                const RenderRect rects[2] = {};
                l.clear({1, &clear, 2, rects});
            },
            1 + 8 + 24 + 32},
    };
    for (const Case& c : cases) {
        mList.begin();
        c.record(mList);
        mList.end();
        EXPECT_EQ(mList.size(), c.size) << c.what;
    }
    EXPECT_EQ(mLog.count("Assertion failed"), 0);

    mList.begin();
    mList.bindPipeline({pipeline});
    mList.end();
    // Code 1, then the address with its lowest byte first.
    const std::vector<uint8_t> expected{1, 0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11};
    EXPECT_EQ(bytes(), expected);
}

TEST_F(CommandListTest, AnIdleListLogsEveryPieceAndKeepsItsStream)
{
    EXPECT_EQ(mList.dataBegin(), mList.dataEnd());
    mList.begin();
    mList.setLineWidth({2.0f});
    mList.end();
    const auto recorded = bytes();

    const RenderDrawArgs args{3, 1, 0, 0};
    mList.draw({0, 0, 1, &args});
    EXPECT_EQ(mLog.count(idleWrite), 5) << "the code byte, argsOffset, argsStride, argsCount and the entries";
    EXPECT_EQ(bytes(), recorded);

    // An end without a begin fails the same assertion, hence six.
    mList.end();
    EXPECT_EQ(mLog.count(idleWrite), 6);
}

TEST_F(CommandListTest, BeginEmptiesTheListAndKeepsItsCapacity)
{
    mList.begin();
    for (int i = 0; i < 10; ++i)
        mList.setLineWidth({1.0f});
    const std::size_t capacity = mList.capacity();
    EXPECT_EQ(mList.size(), 50u);
    // Ten commands of 1 + 4 bytes make 50; doubling from 1 passes 32 and stops at 64.
    EXPECT_EQ(capacity, 64u) << "the storage doubles from one byte";

    // A begin during a recording logs its assertion, yet still empties the stream and leaves the
    // list recording.
    mList.begin();
    EXPECT_EQ(mLog.count("Assertion failed [!mRecordEnabled] : "), 1);
    EXPECT_EQ(mList.size(), 0u);
    EXPECT_EQ(mList.capacity(), capacity);
    EXPECT_TRUE(mList.isRecording());
}

TEST_F(CommandListTest, TheStorageOfALargeUploadGoesBackAfterASmallRecording)
{
    const std::vector<std::byte> upload(3 * GLRenderCommandList::keptCapacity);
    mList.begin();
    mList.writeBytes(upload.data(), upload.size());
    mList.end();
    const std::size_t large = mList.capacity();
    ASSERT_GE(large, upload.size());

    // The recording after the upload keeps the storage: the upload used most of it.
    mList.begin();
    EXPECT_EQ(mList.capacity(), large);
    mList.setLineWidth({1.0f});
    mList.end();
    // That recording used almost nothing of it: the next one starts small again, and grows as before.
    mList.begin();
    EXPECT_EQ(mList.size(), 0u);
    EXPECT_LT(mList.capacity(), large);
    mList.setLineWidth({1.0f});
    EXPECT_EQ(mList.size(), 5u);
    mList.end();
    mList.begin();
    EXPECT_EQ(mList.capacity(), 8u) << "a small list keeps its storage";
}

TEST_F(CommandListTest, CapacityDoublesAsBlocksArrive)
{
    mList.begin();
    std::vector<std::byte> block(100);
    std::size_t lastCapacity = 0;
    for (int i = 0; i < 20; ++i) {
        mList.writeBytes(block.data(), block.size() - static_cast<std::size_t>(i));
        const std::size_t capacity = mList.capacity();
        EXPECT_GE(capacity, mList.size());
        // A power of two shares no bit with the number below it: 128 & 127 is 0, while 100 & 99 is
        // 96.
        EXPECT_EQ(capacity & (capacity - 1), 0u) << "capacities run 1, 2, 4, 8 and so on";
        EXPECT_GE(capacity, lastCapacity);
        lastCapacity = capacity;
    }
}

TEST_F(CommandListTest, CommandsTheStreamCannotCarryAreRefused)
{
    const RenderDrawArgs args[2] = {{3, 1, 0, 0}, {3, 1, 3, 0}};
    const RenderDrawIndexedArgs indexed[2] = {};
    mList.begin();
    // The six refusals are a nonzero offset, a stride of 20 where a draw entry has 16 bytes, a
    // stride of 16 where an indexed entry has 20, and three null arrays with a nonzero count or
    // size. A refused command leaves no partial record, so the size stays 0.
    mList.draw({16, 0, 1, args});
    mList.draw({0, 20, 2, args});
    mList.drawIndexed({0, 16, 2, indexed});
    mList.draw({0, 0, 2, nullptr});
    mList.bindVertexBuffers({0, 2, nullptr, nullptr});
    mList.updateBuffer({nullptr, 0, 8, nullptr});
    EXPECT_EQ(mList.size(), 0u);
    EXPECT_EQ(mLog.count("is not recorded"), 6);

    mList.draw({0, 16, 2, args});
    mList.draw({0, 0, 2, args});
    mList.drawIndexed({0, 20, 2, indexed});
    // A stride of 0 and one of the exact entry size are both accepted: 3 * 17 header bytes, two
    // draws of 2 * 16 and one indexed draw of 2 * 20 make 155.
    EXPECT_EQ(mList.size(), 3u * 17 + 2 * 32 + 40);
}

TEST_F(CommandListTest, AListNeedsADevice)
{
    EXPECT_THROW(GLRenderCommandList(nullptr), std::invalid_argument);
    auto* list = mDevice.createCommandList();
    EXPECT_EQ(list->device(), &mDevice);
    mDevice.release(list);
    EXPECT_EQ(list->device(), &mDevice) << "the device's release leaves the list to its owner";
    // The list's own release drops its device pointer; the object itself lives until the delete.
    list->release();
    EXPECT_EQ(list->device(), nullptr);
    delete list;
}

} // namespace
} // namespace tarn::_3d::test::recording
