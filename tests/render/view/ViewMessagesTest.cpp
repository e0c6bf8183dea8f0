/*
 * Posts messages of two types from a second thread and takes them back by type, checking their
 * order and contents and that a taken batch can be handled while new messages are posted.
 */
#include <gtest/gtest.h>

#include <thread>

#include "render/scene/PickResult.h"
#include "render/view/ViewMessages.h"

namespace tarn::_3d {
namespace {

TEST(ViewMessages, MessagesFromTheRenderThreadAreTakenInOrderAndHandledOutsideTheLock)
{
    AsyncMessageBus bus;
    EXPECT_TRUE(takeMessages<PickEventCommand>(bus).empty());

    std::thread renderThread([&bus] {
        for (int i = 0; i < 100; ++i) {
            PickEventCommand command;
            command.request.x = float(i);
            bus.post(command);
        }
        bus.post(GraphicsRendererInitializedInfo{"vendor", "device", "4.5", "4.50"});
    });
    // Joining first makes the counts below exact, since every post has finished.
    renderThread.join();

    // Posted last but taken first: taking one type leaves the 100 commands queued.
    const auto infos = takeMessages<GraphicsRendererInitializedInfo>(bus);
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0].deviceName, "device");
    EXPECT_EQ(infos[0].shadingLanguageVersionName, "4.50");

    const auto commands = takeMessages<PickEventCommand>(bus);
    ASSERT_EQ(commands.size(), 100u);
    for (std::size_t i = 0; i < commands.size(); ++i) {
        EXPECT_EQ(commands[i].request.x, float(i));
        // A receiver may post again: the lock is not held while messages are handled.
        bus.post(commands[i]);
    }
    // 100 and not 200, because the earlier take removed the originals.
    EXPECT_EQ(takeMessages<PickEventCommand>(bus).size(), 100u);
}

} // namespace
} // namespace tarn::_3d
