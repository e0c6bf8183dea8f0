/*
 * Records a render pass's batch into a command list without submitting it, then walks the recorded
 * stream to check the commands, their order and their data. The record helper does the round trip:
 * it begins a list, lets the test's callback fill it, ends it and hands the stream to a Recorder,
 * whose overrides turn each command into a name and copy out update bytes and draw arguments. One
 * test compares the full sequence of names for three entities; the other decodes the uniform
 * updates of one entity and compares them with matrices computed by glm.
 */
#include "render/engine/EngineTestSupport.h"

#include <cstring>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "render/device/GLRenderCommandList.h"
#include "render/device/RenderCommandStream.h"

// What a pass records for a batch, read back from the command list's stream.
namespace tarn::_3d::test::recording {
namespace {

// Names every command of a walk in order and keeps the bytes of the buffer updates.
class Recorder final : public RenderCommandHandler {
public:
    std::vector<std::string> names;
    // Destination offset and bytes of each buffer update, in stream order. The bytes are copied
    // because the view's data pointer must not be relied on once record has let go of its list.
    std::vector<std::pair<uint64_t, std::vector<std::byte>>> updates;
    // The arguments of all draws in one flat list: a command carrying several adds one name but
    // several entries here.
    std::vector<RenderDrawIndexedArgs> indexedDraws;
    std::vector<RenderDrawArgs> draws;

private:
    void note(const char* name) { names.emplace_back(name); }
    void __bindFramebuffer(const RenderBindFramebufferCmd&) override { note("framebuffer"); }
    void __bindPipeline(const RenderBindPipelineCmd&) override { note("pipeline"); }
    void __bindIndexBuffer(const RenderBindIndexBufferCmd&) override { note("index"); }
    void __bindVertexBuffers(const RenderBindVertexBuffersCmdView&) override { note("vertex"); }
    void __bindShaderResourceSets(const RenderBindShaderResourceSetsCmdView& cmd) override
    {
        // The first binding is part of the name, so a set bound at the wrong index or out of turn
        // changes the compared sequence.
        names.push_back("set" + std::to_string(cmd.bindingFirst));
    }
    // Commands that a batch is not expected to record share one name. They are still noted, so a
    // stray one breaks the comparison instead of passing unseen.
    void __dispatchCompute(const RenderDispatchComputeCmd&) override { note("other"); }
    void __dispatchComputeIndirect(const RenderDispatchComputeIndirectCmd&) override { note("other"); }
    void __blit(const RenderBlitCmd&) override { note("other"); }
    void __clear(const RenderClearCmdView&) override { note("other"); }
    void __draw(const RenderDrawCmdView& cmd) override
    {
        note("draw");
        for (uint32_t i = 0; i < cmd.args.size(); ++i)
            draws.push_back(cmd.args[i]);
    }
    void __drawIndexed(const RenderDrawIndexedCmdView& cmd) override
    {
        note("drawIndexed");
        for (uint32_t i = 0; i < cmd.args.size(); ++i)
            indexedDraws.push_back(cmd.args[i]);
    }
    void __drawIndirect(const RenderDrawIndirectCmd&) override { note("other"); }
    void __drawIndexedIndirect(const RenderDrawIndexedIndirectCmd&) override { note("other"); }
    void __clearImage(const RenderClearImageCmd&) override { note("other"); }
    void __copyBuffer(const RenderCopyBufferCmd&) override { note("other"); }
    void __copyImage(const RenderCopyImageCmd&) override { note("other"); }
    void __copyBufferToImage(const RenderCopyBufferToImageCmd&) override { note("other"); }
    void __copyImageToBuffer(const RenderCopyImageToBufferCmd&) override { note("other"); }
    void __updateBuffer(const RenderUpdateBufferCmdView& cmd) override
    {
        note("update");
        updates.emplace_back(cmd.dstOffset, std::vector<std::byte>(cmd.data, cmd.data + cmd.dataSize));
    }
    void __updateImage(const RenderUpdateImageCmdView&) override { note("other"); }
    void __setViewport(const RenderSetViewportCmd&) override { note("other"); }
    void __setViewports(const RenderSetViewportsCmdView&) override { note("other"); }
    void __setScissor(const RenderSetScissorCmd&) override { note("other"); }
    void __setScissors(const RenderSetScissorsCmdView&) override { note("other"); }
    void __setLineWidth(const RenderSetLineWidthCmd&) override { note("other"); }
    void __setBlendConstants(const RenderSetBlendConstantsCmd&) override { note("other"); }
    void __setDepthBias(const RenderSetDepthBiasCmd&) override { note("other"); }
    void __setDepthBounds(const RenderSetDepthBoundsCmd&) override { note("other"); }
    void __setStencilCompareMask(const RenderSetStencilCompareMaskCmd&) override { note("other"); }
    void __setStencilWriteMask(const RenderSetStencilWriteMaskCmd&) override { note("other"); }
    void __setStencilReference(const RenderSetStencilReferenceCmd&) override { note("other"); }
    void __generateMipmap(const RenderGenerateMipmapCmd&) override { note("other"); }
};

// Nothing here reaches GL through a submit: the commands are only read back. The list is ended
// before the walk, and the Recorder is returned by value with its own copies, so it stays valid
// after the list's handle goes.
Recorder record(GLRenderDevice& device, const std::function<void(RenderCommandList&)>& commands)
{
    RenderHandle<RenderCommandList> list(device.createCommandList());
    list->begin();
    commands(*list);
    list->end();
    auto* gl = static_cast<GLRenderCommandList*>(list.get());
    Recorder recorder;
    walkRenderCommandStream(gl->dataBegin(), gl->dataEnd(), recorder);
    return recorder;
}

glm::mat4 matrixAt(const std::vector<std::byte>& bytes)
{
    // The bytes are copied into a real matrix because a byte vector's contents are not a glm
    // object. The size check is an EXPECT since an ASSERT returns without a value, which a
    // function returning a matrix cannot do.
    glm::mat4 m;
    EXPECT_EQ(bytes.size(), sizeof(m));
    std::memcpy(&m, bytes.data(), sizeof(m));
    return m;
}

using BatchRecording = EngineTest;

TEST_F(BatchRecording, ABatchBindsOnceThenUpdatesAndDrawsEachEntity)
{
    GreyPass pass;
    pass.init(&device());
    TestMesh indexed(quadPoints(0, 0, 1, 1), {0, 1, 2, 3, 4, 5});
    // A range of first 2 and count 3 must reach the draw as indexFirst 2 and indexCount 3, see the
    // checks below.
    indexed.setRange({2, 3});
    TestMesh plain(quadPoints(0, 0, 1, 1));
    // With full as the count, the draw takes what is left after the first vertex: it starts at 1
    // and draws 5.
    plain.setRange({1, MeshRange::full});
    // The plain mesh stands between two uses of the indexed one, so the third entity has to bind
    // its vertex and index buffers again.
    std::vector<Entity*> entities = {show(resources().createMesh(&indexed)), show(resources().createMesh(&plain)),
                                     show(resources().createMesh(&indexed))};
    const RenderBatchKey key{0, &camera, false, 1, &pass, nullptr, nullptr};
    const Recorder recorder = record(device(), [&](RenderCommandList& list) { pass.render(&list, key, entities); });

    const std::vector<std::string> perIndexed = {"update", "update", "update", "update", "vertex", "index", "drawIndexed"};
    const std::vector<std::string> perPlain = {"update", "update", "update", "update", "vertex", "draw"};
    // The pipeline and the three sets appear once for the whole batch. With 7 commands for each
    // indexed entity and 6 for the plain one, the full sequence is 4 + 7 + 6 + 7 = 24 names.
    std::vector<std::string> expected = {"pipeline", "set1", "set2", "set3"};
    for (const auto* part : {&perIndexed, &perPlain, &perIndexed})
        expected.insert(expected.end(), part->begin(), part->end());
    EXPECT_EQ(recorder.names, expected);
    // An ASSERT, so that the test stops before indexing a list that is too short.
    ASSERT_EQ(recorder.indexedDraws.size(), 2u);
    EXPECT_EQ(recorder.indexedDraws[0].indexCount, 3u);
    EXPECT_EQ(recorder.indexedDraws[0].indexFirst, 2u);
    EXPECT_EQ(recorder.indexedDraws[0].vertexOffset, 0);
    ASSERT_EQ(recorder.draws.size(), 1u);
    EXPECT_EQ(recorder.draws[0].vertexCount, 5u);
    EXPECT_EQ(recorder.draws[0].vertexFirst, 1u);
}

TEST_F(BatchRecording, PerEntityUniformsAreTheModelViewAndNormalMatrices)
{
    GreyPass pass;
    pass.init(&device());
    TestMesh mesh(quadPoints(0, 0, 1, 1));
    Entity* entity = show(resources().createMesh(&mesh));
    auto* transform = entity->component<TransformComponent>();
    transform->rotation = glm::mat3(glm::rotate(glm::mat4(1.0f), 0.5f, glm::vec3(0, 0, 1)));
    // Unequal factors tell the normal matrix from the plain model-view one: its columns have
    // lengths 1/2, 1/3 and 1/4, where the model-view's have 2, 3 and 4.
    transform->scale = {2.0f, 3.0f, 4.0f};
    transform->translation = {1.0f, -2.0f, 3.0f};
    camera.view = glm::lookAt(glm::vec3(0, -10, 5), glm::vec3(0), glm::vec3(0, 0, 1));
    camera.viewProjection = glm::perspective(1.0f, 1.5f, 0.1f, 100.0f) * camera.view;
    const RenderBatchKey key{0, &camera, false, 1, &pass, nullptr, nullptr};
    const Recorder recorder = record(device(), [&](RenderCommandList& list) { pass.render(&list, key, {entity}); });

    // Scale applies first, then rotation, then translation: the point (1, 0, 0) becomes (2, 0, 0),
    // turns by 0.5 radians to about (1.755, 0.959, 0) and ends at (2.755, -1.041, 3).
    const glm::mat4 model = glm::translate(glm::mat4(1.0f), transform->translation)
                            * glm::mat4(transform->rotation) * glm::scale(glm::mat4(1.0f), transform->scale);
    ASSERT_EQ(recorder.updates.size(), 4u);
    // Each 4 x 4 matrix takes 64 bytes, so the four updates start at multiples of 64 and the
    // normal matrix comes last.
    EXPECT_EQ(recorder.updates[0].first, 0u);
    EXPECT_EQ(recorder.updates[1].first, 64u);
    EXPECT_EQ(recorder.updates[2].first, 128u);
    EXPECT_EQ(recorder.updates[3].first, 192u);
    auto near = [](const glm::mat4& a, const glm::mat4& b) {
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                if (std::abs(a[c][r] - b[c][r]) > 1e-4f)
                    return false;
        return true;
    };
    EXPECT_TRUE(near(matrixAt(recorder.updates[0].second), model));
    EXPECT_TRUE(near(matrixAt(recorder.updates[1].second), camera.view * model));
    EXPECT_TRUE(near(matrixAt(recorder.updates[2].second), camera.viewProjection * model));
    // The normal matrix: three columns of three floats, each followed by a 0.
    const std::vector<std::byte>& normalBytes = recorder.updates[3].second;
    ASSERT_EQ(normalBytes.size(), 48u);
    float columns[12];
    std::memcpy(columns, normalBytes.data(), sizeof(columns));
    // Taken from the upper 3 x 3 part, so the translations of the model and the view have no
    // effect on normals.
    const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(camera.view * model)));
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 3; ++r)
            EXPECT_NEAR(columns[c * 4 + r], normal[c][r], 1e-4f);
        EXPECT_EQ(columns[c * 4 + 3], 0.0f);
    }
    // The buffer holds the whole std140 block.
    EXPECT_EQ(pass.entityBuffer()->size(), 256u);
}

} // namespace
} // namespace tarn::_3d::test::recording
