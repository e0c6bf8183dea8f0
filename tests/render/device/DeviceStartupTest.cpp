/*
 * Checks what GLRenderDevice establishes when it is initialised: version, extensions, limits,
 * features, debug output, the default pipeline and the thread it belongs to. The fixture supplies
 * an initialised device, its logger as deviceLog() and the log of failed assertions as log();
 * gl33() tells a 3.3 context from the 4.5 one, and several expectations depend on it. Some tests
 * build further devices on the same context to try other loggers or versions. GL's error state
 * belongs to that context, so an error raised for one device can be seen by another.
 */
#include "render/device/DeviceTestSupport.h"

#include <stdexcept>
#include <thread>

namespace tarn::_3d::test {
namespace {

using DeviceStartupTest = DeviceTest;

// The -1 survives a query the context refuses, and as uint32_t it becomes 4294967295, so a refused
// query does not pass for a real limit.
GLint glInt(GLenum name)
{
    GLint value = -1;
    glGetIntegerv(name, &value);
    return value;
}

TEST_F(DeviceStartupTest, InitStoresTheContextVersionAndSoftwareRasteriserFacts)
{
    auto& dev = device();
    const RenderVersion expected = gl33() ? RenderVersion{3, 3, 0} : RenderVersion{4, 5, 0};
    EXPECT_EQ(dev.getVersion(), expected);
    EXPECT_TRUE(dev.hasVersion(expected.major, expected.minor));
    // One minor version higher must be denied: 3.4 on a 3.3 context, 4.6 on 4.5.
    EXPECT_FALSE(dev.hasVersion(expected.major, expected.minor + 1));
    EXPECT_NE(dev.getDeviceName().find("llvmpipe"), std::string::npos) << dev.getDeviceName();
    EXPECT_NE(dev.getVersionName().find("Mesa 22."), std::string::npos) << dev.getVersionName();
    EXPECT_FALSE(dev.getShadingLanguageVersionName().empty());
    EXPECT_FALSE(dev.getVendorName().empty());

    EXPECT_TRUE(dev.hasExtension("GL_EXT_texture_compression_s3tc"));
    EXPECT_FALSE(dev.hasExtension("GL_EXT_depth_bounds_test"));
    EXPECT_FALSE(dev.features().depthBounds);
    EXPECT_EQ(dev.limits().maxImageSamples, 4u);
    EXPECT_EQ(dev.limits().maxFramebufferColorAttachments, 8u);
    EXPECT_EQ(dev.limits().maxImageMipLevels, 1000u);
    EXPECT_TRUE(dev.features().defaultFramebuffer);
    EXPECT_TRUE(dev.features().imageMultisample);

    if (gl33()) {
        // The hidden extensions are gone, and the limits they would answer take their fallbacks.
        for (const char* hidden : {"GL_KHR_debug", "GL_ARB_direct_state_access", "GL_ARB_buffer_storage",
                 "GL_ARB_separate_shader_objects", "GL_ARB_vertex_attrib_binding", "GL_ARB_texture_storage",
                 "GL_ARB_framebuffer_no_attachments", "GL_ARB_base_instance"})
            EXPECT_FALSE(dev.hasExtension(hidden)) << hidden;
        // The queries for framebuffer size and vertex bindings became core in 4.3 and the one for
        // the attribute stride in 4.4. So fixed fallback values are expected here, and the context
        // is asked only in the other branch.
        EXPECT_EQ(dev.limits().maxFramebufferWidth, 16384u);
        EXPECT_EQ(dev.limits().maxFramebufferHeight, 16384u);
        EXPECT_EQ(dev.limits().maxFramebufferLayers, 2048u);
        EXPECT_EQ(dev.limits().maxFramebufferSamples, 4u);
        EXPECT_EQ(dev.limits().maxVertexInputBindings, 16u);
        EXPECT_EQ(dev.limits().maxVertexInputAttributeOffset, 2047u);
        EXPECT_EQ(dev.limits().maxVertexInputAttributeStride, 2048u);
        EXPECT_FALSE(dev.features().vertexAttribBinding);
        EXPECT_FALSE(dev.features().bufferStorage);
        EXPECT_FALSE(dev.features().imageSubReadback);
        EXPECT_FALSE(dev.features().sampleRateShading);
    } else {
        EXPECT_TRUE(dev.hasExtension("GL_KHR_debug"));
        EXPECT_EQ(dev.limits().maxFramebufferWidth, static_cast<uint32_t>(glInt(GL_MAX_FRAMEBUFFER_WIDTH)));
        EXPECT_EQ(dev.limits().maxVertexInputBindings, static_cast<uint32_t>(glInt(GL_MAX_VERTEX_ATTRIB_BINDINGS)));
        EXPECT_EQ(dev.limits().maxVertexInputAttributeStride, static_cast<uint32_t>(glInt(GL_MAX_VERTEX_ATTRIB_STRIDE)));
        for (bool feature : {dev.features().independentBlend, dev.features().vertexAttribBinding,
                 dev.features().multiViewport, dev.features().depthBiasClamp, dev.features().samplerAnisotropy,
                 dev.features().samplerMirrorClampToEdge, dev.features().imageSubReadback,
                 dev.features().imageCubeArray, dev.features().storageBuffers, dev.features().imageViews,
                 dev.features().drawIndirect, dev.features().bufferStorage, dev.features().stencilTexturing,
                 dev.features().sampleRateShading})
            EXPECT_TRUE(feature);
    }
}

TEST_F(DeviceStartupTest, LimitsAreWhatTheContextAnswers)
{
    const RenderLimits& limits = device().limits();
    struct Case {
        uint32_t value;
        GLenum query;
        const char* name;
    };
    // Each row pairs a stored limit with the query it must equal. The queries all exist in 3.3, so
    // the table runs on both contexts; the 1D and 2D extents share GL_MAX_TEXTURE_SIZE, which
    // covers both.
    for (const Case& c : {Case{limits.maxVertexInputAttributes, GL_MAX_VERTEX_ATTRIBS, "vertex attributes"},
             Case{limits.maxUniformInputs, GL_MAX_UNIFORM_BUFFER_BINDINGS, "uniform bindings"},
             Case{limits.maxFramebufferDrawBuffers, GL_MAX_DRAW_BUFFERS, "draw buffers"},
             Case{limits.maxImageExtent1d, GL_MAX_TEXTURE_SIZE, "1D extent"},
             Case{limits.maxImageExtent2d, GL_MAX_TEXTURE_SIZE, "2D extent"},
             Case{limits.maxImageExtent3d, GL_MAX_3D_TEXTURE_SIZE, "3D extent"},
             Case{limits.maxImageExtentCube, GL_MAX_CUBE_MAP_TEXTURE_SIZE, "cube extent"},
             Case{limits.maxImageExtentRenderbuffer, GL_MAX_RENDERBUFFER_SIZE, "renderbuffer extent"},
             Case{limits.maxImageArrayLayers, GL_MAX_ARRAY_TEXTURE_LAYERS, "array layers"},
             Case{limits.maxImageIntegerSamples, GL_MAX_INTEGER_SAMPLES, "integer samples"},
             Case{limits.maxImageColorSamples, GL_MAX_COLOR_TEXTURE_SAMPLES, "colour samples"},
             Case{limits.maxImageDepthSamples, GL_MAX_DEPTH_TEXTURE_SAMPLES, "depth samples"},
             Case{limits.maxImageUnits, GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, "combined texture units"},
             Case{limits.maxSampleMaskWords, GL_MAX_SAMPLE_MASK_WORDS, "sample mask words"},
             Case{limits.uniformBufferOffsetAlignment, GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, "uniform alignment"}})
        EXPECT_EQ(c.value, static_cast<uint32_t>(glInt(c.query))) << c.name;
    // This query writes two integers, for which glInt has no room.
    GLint dimensions[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, dimensions);
    EXPECT_EQ(limits.maxViewportDimensions[0], static_cast<uint32_t>(dimensions[0]));
    EXPECT_EQ(limits.maxViewportDimensions[1], static_cast<uint32_t>(dimensions[1]));
    // Both flags follow from the upper end of a range: a maximum of 1.0 means no wide lines, 1.5
    // would mean there are.
    EXPECT_EQ(device().features().wideLines, limits.lineWidthRange[1] > 1.0f);
    EXPECT_EQ(device().features().largePoints, limits.pointSizeRange[1] > 1.0f);
}

TEST_F(DeviceStartupTest, LaterInitOnlyRepeatsTheVersionCheck)
{
    auto& dev = device();
    const auto firstLimits = dev.limits().maxImageExtent2d;
    tarn::test::CapturingLogger other("other");
    // The device is already initialised, so this call passes the version check and changes nothing
    // else: the new logger is not taken over, the limits stay, and 4.6 does not become available.
    dev.init(RenderVersion{4, 6, 0}, other.logger());
    EXPECT_FALSE(dev.hasVersion(4, 6));
    EXPECT_EQ(dev.debugLogger(), deviceLog().logger());
    EXPECT_EQ(dev.limits().maxImageExtent2d, firstLimits);

    try {
        // The minimum of 3.3 is enforced on each call, so even a device that already works throws
        // here.
        dev.init(RenderVersion{3, 2, 0}, deviceLog().logger());
        FAIL() << "3.2 was accepted";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "The OpenGL render device requires OpenGL 3.3 or above.");
    }
    GLRenderDevice fresh;
    EXPECT_THROW(fresh.init(RenderVersion{2, 1, 0}, nullptr), std::runtime_error);
    EXPECT_FALSE(fresh.hasVersion(2, 1)) << "a refused init leaves the device uninitialised";
}

TEST_F(DeviceStartupTest, InitTrustsTheVersionItIsGiven)
{
    if (gl33())
        GTEST_SKIP() << "needs a context whose version the device's paths can run above";
    GLRenderDevice trusting;
    // The context is 4.5 but the argument says 4.6. getVersion reports what the context answers,
    // while hasVersion goes by the argument, so a caller who passes too high a version is told
    // that features of that version are there.
    trusting.init(RenderVersion{4, 6, 0}, nullptr);
    EXPECT_EQ(trusting.getVersion(), (RenderVersion{4, 5, 0}));
    EXPECT_TRUE(trusting.hasVersion(4, 6));
}

TEST_F(DeviceStartupTest, WithoutLoggerGlErrorsAreLeftForTheNextReader)
{
    // GL may hold several error flags and returns one per call, so the loop runs until none is
    // left. A leftover error could otherwise be taken for the one raised below.
    while (glGetError() != GL_NO_ERROR) {
    }
    {
        GLRenderDevice quiet;
        quiet.init(nullptr);
        // 0x1234 is no capability, so GL records INVALID_ENUM and keeps it until someone reads it.
        // If createBuffer called glGetError, the flag would be gone by the check below.
        glEnable(0x1234);
        auto buffer = handle(quiet.createBuffer({64, RenderBufferUsageFlagsEnum::VertexBufferBit}));
        EXPECT_EQ(glGetError(), GLenum(GL_INVALID_ENUM)) << "the device must not have read the error";
    }
    EXPECT_EQ(log().count("GL error"), 0);

    // With a logger the check names the error and the call.
    glEnable(0x1234);
    // checkGlError reads the flag raised just above and puts the given text into its message; 1280
    // is 0x0500, the value of GL_INVALID_ENUM.
    device().checkGlError("GL::glEnable(0x1234)");
    expectProblems();
    EXPECT_EQ(deviceLog().count("warning: GL error 'INVALID ENUM' (#1280) in: GL::glEnable(0x1234)"), 1);
}

TEST_F(DeviceStartupTest, PendingErrorAtInitIsReported)
{
    expectProblems(); // the first device's debug output reports the provoked error
    // The error has to be raised before init, which looks for one already pending and warns
    // through the logger it was given.
    glEnable(0x1234);
    tarn::test::CapturingLogger logger("second");
    GLRenderDevice second;
    second.init(logger.logger());
    EXPECT_EQ(logger.count("warning: The OpenGL context is not error-free at the creation of the render device!"), 1);
}

TEST_F(DeviceStartupTest, DebugOutputWelcomesAtDebugLevel)
{
    const int welcomes = deviceLog().count("OpenGL render device has been initialized on physical device:\nName: llvmpipe");
    if (gl33()) {
        EXPECT_EQ(welcomes, 0) << "no debug output without KHR_debug";
        return;
    }
    EXPECT_EQ(welcomes, 1);
    // The welcome has the same format as other debug messages. Its id of 0 equals GL_NO_ERROR,
    // which is where the name in brackets comes from.
    EXPECT_EQ(deviceLog().count("debug: Type: Other | Source: Application | Severity: Notification | ID: 0 (NO ERROR)"), 1);
}

TEST_F(DeviceStartupTest, DebugCallbackLevelsAndOnceOnlyIds)
{
    auto& dev = device();
    // Calls the callback directly, without waiting for a driver. The last argument is the user
    // pointer, through which the callback finds the device and its logger; a length of -1 means
    // that the text ends with a zero byte.
    const auto send = [](GLenum severity, GLuint id, const void* device) {
        GLRenderDevice::glad_glDebugMessageCallback(
            GL_DEBUG_SOURCE_API, GL_DEBUG_TYPE_PERFORMANCE, id, severity, -1, "message text", device);
    };
    deviceLog().clear();
    send(GL_DEBUG_SEVERITY_HIGH, 1, &dev);
    send(GL_DEBUG_SEVERITY_MEDIUM, 2, &dev);
    send(GL_DEBUG_SEVERITY_LOW, 3, &dev);
    send(GL_DEBUG_SEVERITY_NOTIFICATION, 4, &dev);
    // Without a device there is no logger to write to, so this fifth message leaves no line and
    // four are expected.
    send(GL_DEBUG_SEVERITY_HIGH, 5, nullptr);
    const auto lines = deviceLog().lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0],
        "error: Type: Performance Issue | Source: API | Severity: High | ID: 1 (UNKNOWN) | Message:\nmessage text");
    // rfind with position 0 matches only at the start, so this tests a prefix. High, medium, low
    // and notification become error, warning, info and debug.
    EXPECT_EQ(lines[1].rfind("warning: ", 0), 0u);
    EXPECT_EQ(lines[2].rfind("info: ", 0), 0u);
    EXPECT_EQ(lines[3].rfind("debug: ", 0), 0u);

    // 131185 is one of the ids logged once per process, whatever device receives it.
    deviceLog().clear();
    tarn::test::CapturingLogger logger("second");
    GLRenderDevice second;
    second.init(logger.logger());
    // The first receiver uses up the id: dev logs it once, and second stays silent although it has
    // not met the id before. The count of 1 also needs this to be the first time the process sees
    // the id.
    send(GL_DEBUG_SEVERITY_NOTIFICATION, 131185, &dev);
    send(GL_DEBUG_SEVERITY_NOTIFICATION, 131185, &second);
    send(GL_DEBUG_SEVERITY_NOTIFICATION, 131185, &dev);
    EXPECT_EQ(deviceLog().count("ID: 131185"), 1);
    EXPECT_EQ(logger.count("ID: 131185"), 0);
    expectProblems();
}

// The lookups are static and need neither a device nor a context, hence a plain TEST. Values
// without an entry give a fallback name; ids are named after GL's error codes, so 42 has none.
TEST(DebugMessageNamesTest, NamesOfSourcesTypesSeveritiesAndIds)
{
    EXPECT_STREQ(GLRenderDevice::getDebugMessageSourceString(GL_DEBUG_SOURCE_SHADER_COMPILER), "Shader Compiler");
    EXPECT_STREQ(GLRenderDevice::getDebugMessageSourceString(0), "Unknown");
    EXPECT_STREQ(GLRenderDevice::getDebugMessageTypeString(GL_DEBUG_TYPE_PORTABILITY), "Portability Issue");
    EXPECT_STREQ(GLRenderDevice::getDebugMessageTypeString(GL_DEBUG_TYPE_POP_GROUP), "Pop Group");
    EXPECT_STREQ(GLRenderDevice::getDebugMessageSeverityString(GL_DEBUG_SEVERITY_LOW), "Low");
    EXPECT_STREQ(GLRenderDevice::getDebugMessageSeverityString(7), "Unknown");
    EXPECT_STREQ(GLRenderDevice::getDebugMessageIdString(GL_INVALID_FRAMEBUFFER_OPERATION), "INVALID FRAMEBUFFER OPERATION");
    EXPECT_STREQ(GLRenderDevice::getDebugMessageIdString(GL_CONTEXT_LOST), "CONTEXT LOST");
    EXPECT_STREQ(GLRenderDevice::getDebugMessageIdString(42), "UNKNOWN");
}

TEST_F(DeviceStartupTest, ExtensionNamesMatchExactly)
{
    auto& dev = device();
    EXPECT_TRUE(dev.hasExtensions({}));
    EXPECT_TRUE(dev.hasExtension("GL_ARB_texture_cube_map_array"));
    EXPECT_FALSE(dev.hasExtension("ARB_texture_cube_map_array"));
    // All names have to be present; one unknown name is enough for a no.
    EXPECT_FALSE(dev.hasExtensions({"GL_ARB_texture_cube_map_array", "GL_no_such_extension"}));
    const auto count = dev.getExtensions().size();
    EXPECT_EQ(count, static_cast<std::size_t>(glInt(GL_NUM_EXTENSIONS)));
    dev.uncacheExtensions();
    EXPECT_EQ(dev.getExtensions().size(), count) << "the set is read again on the next question";
}

TEST_F(DeviceStartupTest, DefaultPipelineIsAppliedAndSeedsTheDynamicState)
{
    auto& dev = device();
    GLRenderPipeline* pipeline = dev.defaultPipeline();
    ASSERT_NE(pipeline, nullptr);
    EXPECT_EQ(dev.appliedPipeline(), pipeline);
    EXPECT_EQ(pipeline->glProgramId, 0u);
    EXPECT_EQ(pipeline->stagesCount(), 0u);
    EXPECT_EQ(resource_cast<GLRenderPipelineVertexInputAssemblyStatePtr>(pipeline->vertexInputAssemblyState())->topology,
        GLenum(GL_TRIANGLES));
    const auto* blend = resource_cast<GLRenderPipelineColorBlendStatePtr>(pipeline->colorBlendState());
    // There is one blend state for each colour attachment the device allows. Looking at the last
    // one catches an array that was sized but filled only at the front.
    ASSERT_EQ(blend->blendStates.size(), dev.limits().maxFramebufferColorAttachments);
    EXPECT_TRUE(blend->blendStates.back().blendEnable);
    EXPECT_EQ(blend->blendStates.back().srcColorBlendFactor, GLenum(GL_ONE));
    EXPECT_EQ(blend->blendStates.back().dstAlphaBlendFactor, GLenum(GL_ZERO));

    GLfloat viewport[4] = {};
    glGetFloatv(GL_VIEWPORT, viewport);
    GLint scissor[4] = {};
    glGetIntegerv(GL_SCISSOR_BOX, scissor);
    // Each viewport has four values in a row, so the height of viewport 2 is element 2 * 4 + 3 =
    // 11; depth ranges take two, so viewport 3 has elements 6 and 7. Every slot starts with the
    // one viewport and scissor box that GL reports.
    const auto& state = dev.dynamicState();
    for (uint32_t i = 0; i < TARN_MAX_VIEWPORTS; ++i) {
        for (uint32_t k = 0; k < 4; ++k) {
            EXPECT_EQ(state.viewportArray[i * 4 + k], viewport[k]);
            EXPECT_EQ(state.scissorArray[i * 4 + k], scissor[k]);
        }
        EXPECT_EQ(state.depthRangeArray[i * 2], 0.0);
        EXPECT_EQ(state.depthRangeArray[i * 2 + 1], 1.0);
    }
    // Releasing the default pipeline is a mistake the device only logs.
    dev.release(static_cast<RenderPipeline*>(pipeline));
    EXPECT_EQ(log().count("Assertion failed [false] : Cannot release unknown pipeline type!"), 1);
}

TEST_F(DeviceStartupTest, CallsFromAnotherThreadAreReported)
{
#ifdef NDEBUG
    GTEST_SKIP() << "the device checks its calling thread in debug builds only";
#endif
    RenderShaderResourceSet* set = nullptr;
    // A call from the wrong thread is logged, not refused: it still returns a set, and join makes
    // that result visible to this thread before it is used.
    std::thread other([&] { set = device().createShaderResourceSet({}); });
    other.join();
    EXPECT_EQ(log().count("Assertion failed [std::this_thread::get_id() == mInitThread] : createShaderResourceSet called "
                          "from another thread"),
        1);
    device().release(set);
    EXPECT_EQ(log().count("mInitThread"), 1) << "the initialising thread is not reported";
}

} // namespace
} // namespace tarn::_3d::test
