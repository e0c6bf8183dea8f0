/*
 * Checks the technique catalogue's passes against a real GL context. The first test initialises
 * every technique, gathers the distinct passes and compiles each shader stage once more through
 * stageLog, whose text mentionsError searches. The second builds one technique on a short-lived
 * second context, releases its device objects there, and then draws a box with the same pass
 * objects on the fixture's device. Both rely on DefaultRenderPass::releaseEveryPassDeviceObjects
 * being called while the context that owns the objects is current.
 */
#include <epoxy/gl.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <typeinfo>
#include <vector>

#include "reflection/TypeName.h"
#include "render/engine/SceneTestSupport.h"
#include "render/scene/techniques/TechniqueCatalogue.h"

// The catalogue's program-wide passes on the GL device: every one compiles with a clean info log,
// and their device objects go while a context is current, so that the passes can outlive it.
namespace tarn::_3d::test::catalogue_passes {
namespace {

// The info log of one stage compiled on its own, or "compile failed" when it did not compile.
std::string stageLog(const PassShaderStage& stage)
{
    // A stage that is neither vertex nor geometry is compiled as a fragment shader.
    const GLenum kind = stage.stage == RenderShaderStageFlagsEnum::VertexBit     ? GL_VERTEX_SHADER
                        : stage.stage == RenderShaderStageFlagsEnum::GeometryBit ? GL_GEOMETRY_SHADER
                                                                                 : GL_FRAGMENT_SHADER;
    const GLuint shader = glCreateShader(kind);
    const char* text = stage.text.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // GL reports length 0 when there is no log. One zero byte is kept even then, so the buffer
    // handed to GL is never empty.
    std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    glDeleteShader(shader);
    // GL's length counts the terminating zero, which is cut off here so that an empty log compares
    // as an empty string.
    log.resize(std::strlen(log.c_str()));
    // The prefix makes a failure visible to mentionsError even if the driver left the log empty.
    return compiled == GL_TRUE ? log : "compile failed: " + log;
}

// Takes a copy to lower its case, so "ERROR: 0:1" matches as well. Warnings pass, but a log that
// merely contains the word, such as "0 errors", counts as one.
bool mentionsError(std::string text)
{
    // The parameter is unsigned char because tolower is undefined for negative values, which a
    // plain char can hold.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text.find("error") != std::string::npos || text.find("compile failed") != std::string::npos;
}

class CataloguePasses : public SceneTest {
protected:
    // Also runs after a failed ASSERT has left a test early, so whatever the passes had built by
    // then is still released.
    void TearDown() override
    {
        // As the renderer does before its device goes.
        DefaultRenderPass::releaseEveryPassDeviceObjects();
        SceneTest::TearDown();
    }
};

TEST_F(CataloguePasses, EveryPassCompilesOnThisDriverWithACleanLog)
{
    const std::vector<std::shared_ptr<RenderTechnique>> techniques = everyCatalogueTechnique();
    std::vector<std::shared_ptr<RenderPass>> passes;
    for (const auto& technique : techniques) {
        ASSERT_NO_THROW(technique->init(&device()));
        // Techniques may share a pass object, so each is kept once, compared by pointer; otherwise
        // the count of 40 would include repeats.
        for (const auto& entry : technique->passes())
            if (std::find(passes.begin(), passes.end(), entry.first) == passes.end())
                passes.push_back(entry.first);
    }
    EXPECT_EQ(passes.size(), 40u) << "the 40 pass classes";

    int geometryStages = 0;
    for (const auto& pass : passes) {
        const RenderPass& object = *pass;
        // typeid on a reference to a polymorphic object gives its actual class, so a failure names
        // the concrete pass.
        SCOPED_TRACE(demangle(typeid(object).name()));
        const auto* drawn = dynamic_cast<const DefaultRenderPass*>(pass.get());
        ASSERT_NE(drawn, nullptr);
        EXPECT_NE(drawn->pipeline(), nullptr);
        EXPECT_FALSE(drawn->failed());
        for (const PassShaderStage& stage : pass->pipelineStageDescriptors()) {
            geometryStages += stage.stage == RenderShaderStageFlagsEnum::GeometryBit ? 1 : 0;
            const std::string log = stageLog(stage);
            EXPECT_FALSE(mentionsError(log)) << log;
        }
    }
    EXPECT_GE(geometryStages, 9) << "wide lines, wireframes, outline, cages, contour pick and both tool-path passes";
    EXPECT_EQ(log().count("error"), 0);
}

TEST_F(CataloguePasses, PassesReleaseTheirDeviceObjectsBeforeTheirContextGoesAndBuildThemAgain)
{
    const std::shared_ptr<ModelTechnique> look = createModelTechnique();
    // Plain pointers in the order of look->passes(), which the loop over k below depends on. The
    // technique owns the passes and must outlive this list.
    std::vector<DefaultRenderPass*> passes;
    for (const auto& entry : look->passes())
        passes.push_back(dynamic_cast<DefaultRenderPass*>(entry.first.get()));

    {
        // A second context and device, as a view that is shown and closed again.
        tarn::test::GLTestContext context;
        tarn::test::CapturingLogger deviceLog;
        // Declared after the context and the logger, so it is destroyed before both of them.
        GLRenderDevice other;
        other.init(deviceLog.logger());
        look->init(&other);
        for (DefaultRenderPass* pass : passes)
            ASSERT_NE(pass->pipeline(), nullptr);
        // Must run inside this scope: once the context is gone, its GL objects can no longer be
        // deleted through it.
        DefaultRenderPass::releaseEveryPassDeviceObjects();
        for (DefaultRenderPass* pass : passes) {
            EXPECT_EQ(pass->pipeline(), nullptr);
            EXPECT_EQ(pass->entityBuffer(), nullptr);
            EXPECT_EQ(pass->shaderResourceSet(), nullptr);
        }
        EXPECT_EQ(deviceLog.problems(), std::vector<std::string>{});
    }
    // The second context was the current one and has just been destroyed, so the fixture's must be
    // current before any further GL call.
    mContext->makeCurrent();

    // The same pass objects draw on the next device.
    Entity* camera = addCamera({0.0f, 3.0f, 6.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 512.0f, 512.0f, 0.0f, 1.0f});
    const ShadedMesh cube = boxMesh(glm::vec3(0.0f), glm::vec3(1.0f));
    look->set<ModelPass>("Color", Any(glm::vec4(0.2f, 0.6f, 0.9f, 1.0f)));
    Entity* entity = engine.createEntity();
    auto* transform = entity->add<TransformComponent>();
    transform->scale = glm::vec3(1.0f);
    entity->add(resources().createMesh(&cube));
    entity->add(resources().createTechnique(look.get()));
    entity->add(resources().createParams(&look->params()));
    entity->add<BoundingSphereComponent>()->radius = 2.0f;
    entity->add<ViewComponent>();
    entity->add<WorldComponent>();
    useTexture(entity, *whiteMatcap);
    // The passes that are on are made again when the technique reaches the resources; the others
    // wait until they are first drawn.
    for (std::size_t k = 0; k < passes.size(); ++k)
        EXPECT_EQ(passes[k]->pipeline() != nullptr, look->passes()[k].second) << "pass " << k;
    // The cameras are updated before the renderer draws, and the projection below uses the same
    // camera's viewProjection and viewport to find the pixel.
    cameras.setFrustumsDirty(true);
    cameras.update(0.0);
    renderer->update(0.0);
    const Picture picture = view->readColor();
    const auto* component = camera->component<CameraComponent>();
    const glm::vec3 centre =
        RenderSystemBase::computeScreenPosition(component->viewProjection, component->viewport, {0.0f, 1.0f, 0.0f});
    const Rgba8 top = picture.at(static_cast<uint32_t>(centre.x), static_cast<uint32_t>(centre.y));
    // The expected channels keep the ratios of the colour set above: 0.2, 0.6 and 0.9 of 255 are
    // 51, 153 and 229.5, and each expected value is about 1.1 times that. Every channel may be off
    // by 2.
    EXPECT_TRUE(near(top, Rgba8{56, 168, 252, 255}, 2)) << top;
    EXPECT_EQ(renderer->lastFrame().opaque, 1u) << "the model pass only; the pick pass is the picking system's";
}

} // namespace
} // namespace tarn::_3d::test::catalogue_passes
