/*
 * Brings up the device on a GL context and answers questions about that context, such as its
 * version, extensions and formats. init must run with the context current; it records version and
 * thread, sets up debug output and fixed state, queries limits and features, then applies a
 * default pipeline. Capability checks compare the recorded version or search an extension set that
 * is read from GL on first use. Driver messages reach the logger through a static callback that
 * finds the device by its user pointer.
 */
#include <epoxy/gl.h>

#include "render/device/GLRenderDevice.h"

#include <atomic>
#include <cstring>
#include <stdexcept>

#include <spdlog/spdlog.h>

#include "core/Assert.h"
#include "core/log.h"
#include "render/device/GLCallCheck.h"

namespace tarn::_3d {

namespace {

std::string glString(GLenum name)
{
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    return text != nullptr ? std::string(text) : std::string();
}

// The ids drivers repeat on every call; each is logged once per process, whatever device sees it.
constexpr GLuint onceOnlyMessageIds[] = {8, 131076, 131139, 131154, 131169, 131184, 131185, 131204, 131218, 131220};
std::atomic<bool> onceOnlyMessageSeen[std::size(onceOnlyMessageIds)];

// False when the message must be dropped because its id was logged before.
bool firstOfOnceOnly(GLuint id)
{
    for (std::size_t i = 0; i < std::size(onceOnlyMessageIds); ++i) {
        // exchange sets the flag and returns its old value in one step, so when two threads report
        // the same id at once, only one of them gets true.
        if (onceOnlyMessageIds[i] == id)
            return !onceOnlyMessageSeen[i].exchange(true);
    }
    return true;
}

spdlog::level::level_enum levelOfSeverity(GLenum severity)
{
    switch (severity) {
    case GL_DEBUG_SEVERITY_HIGH: return spdlog::level::err;
    case GL_DEBUG_SEVERITY_MEDIUM: return spdlog::level::warn;
    case GL_DEBUG_SEVERITY_LOW: return spdlog::level::info;
    default: return spdlog::level::debug;
    }
}

} // namespace

GLRenderDevice::GLRenderDevice() = default;

GLRenderDevice::~GLRenderDevice()
{
    if (!mInitialized)
        return;
    for (const auto& [key, fbo] : mImageLayerFbos)
        glDeleteFramebuffers(1, &fbo);
    mImageLayerFbos.clear();
    mImageLayerFbosByImage.clear();
    destroyDefaultPipeline();
    // The registered callback holds a pointer to this device, so it is removed before the device
    // goes. This must precede the logger's reset: hasDebugOutput is false without a logger, and
    // the callback would stay registered. Coming after the deletions, it still lets their messages
    // be logged.
    if (hasDebugOutput())
        glDebugMessageCallback(&GLRenderDevice::glad_glDebugMessageCallback, nullptr);
    mDebugLogger.reset();
    mExtensions.clear();
}

void GLRenderDevice::init(std::shared_ptr<spdlog::logger> logger)
{
    GLint major = 0;
    GLint minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    init(RenderVersion{static_cast<uint32_t>(major), static_cast<uint32_t>(minor), 0}, std::move(logger));
}

void GLRenderDevice::init(const RenderVersion& version, std::shared_ptr<spdlog::logger> logger)
{
    // Checked before any member is written, so a version that is too low throws and leaves the
    // state as it was. A repeated init with an accepted version returns below and keeps the first
    // logger and version.
    if (version < RenderVersion{3, 3, 0})
        throw std::runtime_error("The OpenGL render device requires OpenGL 3.3 or above.");
    if (mInitialized)
        return;
    mDebugLogger = std::move(logger);
    mVersion = version;
    mInitialized = true;
    mInitThread = std::this_thread::get_id();

    // glGetError stands first so that it runs even without a logger. It takes an error left by
    // earlier code off the context, which the test after enableDebugOutput would otherwise blame
    // on the debug output.
    if (glGetError() != GL_NO_ERROR && mDebugLogger)
        mDebugLogger->warn("The OpenGL context is not error-free at the creation of the render device!");

    if (hasDebugOutput()) {
        enableDebugOutput();
        if (glGetError() != GL_NO_ERROR) {
            mDebugLogger->warn("The OpenGL debug output cannot be enabled!");
        } else {
            const std::string welcome = "OpenGL render device has been initialized on physical device:\nName: "
                + getDeviceName() + "\nVendor: " + getVendorName() + "\nOpenGL Version: " + getVersionName()
                + "\nOpenGL Shading Language Version: " + getShadingLanguageVersionName();
            // The length of -1 tells GL that the text is null-terminated. The message comes back
            // through the callback, where its notification severity makes it a debug-level entry.
            TARN_GL(glDebugMessageInsert(GL_DEBUG_SOURCE_APPLICATION, GL_DEBUG_TYPE_OTHER, 0,
                GL_DEBUG_SEVERITY_NOTIFICATION, -1, welcome.c_str()));
            // GL starts with low-severity messages disabled; the wildcards with a count of 0
            // enable every message.
            TARN_GL(glDebugMessageControl(GL_DONT_CARE, GL_DONT_CARE, GL_DONT_CARE, 0, nullptr, GL_TRUE));
        }
    }

    applyFixedState();
    // GL's own default is the last vertex; from here on flat-shaded values come from the first
    // vertex of each primitive.
    TARN_GL(glProvokingVertex(GL_FIRST_VERTEX_CONVENTION));
    mDrawPartPrimitives = keepsBinnedScenes(getDeviceName()) ? binningRasteriserDrawPart : 0;

    queryLimits();
    queryFeatures();

    mDefaultPipeline = createDefaultPipeline();
    mPipeline = mDefaultPipeline;
    // GL starts with its own defaults, which are not all the default pipeline's (culling, blending,
    // the sample mask): the applied pipeline is what GL holds from here on.
    updatePipelineStates();
    const auto* viewports = resource_cast<GLRenderPipelineViewportStatePtr>(mDefaultPipeline->viewportState());
    mDynamicState.viewportArray = viewports->viewportArray;
    mDynamicState.scissorArray = viewports->scissorArray;
    // The depth range calls of these two extensions take floats, so with either of them the record
    // starts from the float ranges, copied one by one.
    if (hasExtension("GL_NV_viewport_array") || hasExtension("GL_OES_viewport_array")) {
        for (std::size_t i = 0; i < mDynamicState.depthRangeArray.size(); ++i)
            mDynamicState.depthRangeArray[i] = viewports->depthRangeArrayFloat[i];
    } else {
        mDynamicState.depthRangeArray = viewports->depthRangeArray;
    }
}

void GLRenderDevice::applyFixedState()
{
    TARN_GL(glHint(GL_TEXTURE_COMPRESSION_HINT, GL_NICEST));
    TARN_GL(glHint(GL_FRAGMENT_SHADER_DERIVATIVE_HINT, GL_NICEST));
    TARN_GL(glDisable(GL_DITHER));
    TARN_GL(glEnable(GL_MULTISAMPLE));
    TARN_GL(glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS));
    // With the scissor test on, GL limits clears and framebuffer blits to the scissor rectangle as
    // well as draws.
    TARN_GL(glEnable(GL_SCISSOR_TEST));
}

bool GLRenderDevice::hasDebugOutput() const
{
    return mDebugLogger && (hasVersion(4, 3) || hasExtension("GL_KHR_debug"));
}

void GLRenderDevice::enableDebugOutput()
{
    glEnable(GL_DEBUG_OUTPUT);
    // Synchronous output runs the callback on the calling thread, inside the GL call that caused
    // the message. An error from these calls stays pending for init, which tests glGetError right
    // afterwards.
    glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
    glDebugMessageCallback(&GLRenderDevice::glad_glDebugMessageCallback, this);
}

bool GLRenderDevice::keepsBinnedScenes(const std::string& rendererName)
{
    // Searched as a substring, because the renderer string can carry more than the name. A match
    // makes init set a draw part size; other renderers get 0.
    return rendererName.find("llvmpipe") != std::string::npos;
}

std::string GLRenderDevice::getDeviceName() const
{
    return glString(GL_RENDERER);
}

std::string GLRenderDevice::getVendorName() const
{
    return glString(GL_VENDOR);
}

std::string GLRenderDevice::getVersionName() const
{
    return glString(GL_VERSION);
}

std::string GLRenderDevice::getShadingLanguageVersionName() const
{
    return glString(GL_SHADING_LANGUAGE_VERSION);
}

// Asks the context each time, whereas hasVersion uses the version given to init. The two differ
// when the caller passed a version other than the context's.
RenderVersion GLRenderDevice::getVersion() const
{
    GLint major = 0;
    GLint minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    return {static_cast<uint32_t>(major), static_cast<uint32_t>(minor), 0};
}

bool GLRenderDevice::hasVersion(uint32_t major, uint32_t minor) const
{
    return RenderVersion{major, minor, 0} <= mVersion;
}

bool GLRenderDevice::hasDirectStateAccess() const
{
    return hasVersion(4, 5) || hasExtension("GL_ARB_direct_state_access");
}

bool GLRenderDevice::hasSeparateShaderObjects() const
{
    return hasVersion(4, 1) || hasExtension("GL_ARB_separate_shader_objects");
}

bool GLRenderDevice::hasViewportArrays() const
{
    return hasVersion(4, 1) || hasExtension("GL_ARB_viewport_array");
}

bool GLRenderDevice::isSupportedFormat(RenderImageFormatEnum format) const
{
    const auto info = getGlFormatInfo(format);
    if (info.formatSize == 0 || info.internalFormat == 0)
        return false;
    switch (info.internalFormat) {
    case GL_RGB565: return hasVersion(4, 1) || hasExtension("GL_ARB_ES2_compatibility");
    case GL_STENCIL_INDEX8: return hasVersion(4, 4) || hasExtension("GL_ARB_texture_stencil8");
    case GL_COMPRESSED_RGBA_S3TC_DXT1_EXT:
    case GL_COMPRESSED_RGBA_S3TC_DXT3_EXT:
    case GL_COMPRESSED_RGBA_S3TC_DXT5_EXT: return hasExtension("GL_EXT_texture_compression_s3tc");
    // Formats without a case of their own count as supported from 3.3 on, with no query to GL, so
    // one that needs a later version or an extension has to be listed above.
    default: return true;
    }
}

bool GLRenderDevice::isSupportedFormat(RenderVertexFormatEnum format) const
{
    const auto info = getGlFormatInfo(format);
    if (info.formatSize == 0 || info.externalType == 0)
        return false;
    // Unlike the image formats, vertex types are accepted only when listed; a new type is refused
    // until it gets a case.
    switch (info.externalType) {
    case GL_BYTE:
    case GL_UNSIGNED_BYTE:
    case GL_SHORT:
    case GL_UNSIGNED_SHORT:
    case GL_INT:
    case GL_UNSIGNED_INT:
    case GL_FLOAT:
    case GL_DOUBLE:
    case GL_HALF_FLOAT:
    case GL_UNSIGNED_INT_2_10_10_10_REV:
    case GL_INT_2_10_10_10_REV: return true;
    case GL_UNSIGNED_INT_10F_11F_11F_REV: return hasVersion(4, 4) || hasExtension("GL_ARB_vertex_type_10f_11f_11f_rev");
    default: return false;
    }
}

bool GLRenderDevice::hasExtension(std::string_view name) const
{
    const auto& extensions = getExtensions();
    return extensions.find(std::string(name)) != extensions.end();
}

bool GLRenderDevice::hasExtensions(const std::vector<std::string>& names) const
{
    const auto& extensions = getExtensions();
    for (const auto& name : names) {
        if (extensions.find(name) == extensions.end())
            return false;
    }
    return true;
}

const std::unordered_set<std::string>& GLRenderDevice::getExtensions() const
{
    if (!mExtensionsCached)
        cacheExtensions();
    return mExtensions;
}

void GLRenderDevice::cacheExtensions() const
{
    mExtensions.clear();
    // Set before the query, so that a failed one leaves an empty set which counts as cached and is
    // not tried again until uncacheExtensions.
    mExtensionsCached = true;
    // GL leaves the output untouched on an error, so -1 survives and the check below catches it; a
    // start value of 0 would look like a context without extensions.
    GLint count = -1;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    if (!TARN_ASSERT_TEXT(count >= 0, "n >= 0", ""))
        return;
    for (GLint i = 0; i < count; ++i) {
        const auto* name = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (name != nullptr)
            mExtensions.insert(name);
    }
}

void GLRenderDevice::uncacheExtensions() const
{
    mExtensions.clear();
    mExtensionsCached = false;
}

void GLRenderDevice::checkGlError(std::string_view callText) const
{
    // Without a logger the error flag is not read and stays set in GL. With one, each call reports
    // a single flag, which may stem from an earlier unchecked call.
    if (!mDebugLogger)
        return;
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR)
        mDebugLogger->warn("GL error '{}' (#{}) in: {}", getDebugMessageIdString(error), error, callText);
}

void GLRenderDevice::checkThread([[maybe_unused]] const char* operation) const
{
#ifndef NDEBUG
    // Before init there is no thread to compare with, so mInitialized is tested first. Builds with
    // NDEBUG leave the check out.
    if (mInitialized && std::this_thread::get_id() != mInitThread)
        reportAssertion("std::this_thread::get_id() == mInitThread",
            std::string(operation) + " called from another thread than the one that initialised the render device");
#endif
}

int GLRenderDevice::glGetInt(GLenum pname, int fallback)
{
    // GL writes nothing when it rejects pname, so the caller then gets the fallback. The getters
    // below work the same way, and those for ranges need a pname that yields no more than two
    // values.
    GLint value = fallback;
    glGetIntegerv(pname, &value);
    return value;
}

std::array<int, 2> GLRenderDevice::glGetIntRange(GLenum pname, std::array<int, 2> fallback)
{
    glGetIntegerv(pname, fallback.data());
    return fallback;
}

std::array<uint32_t, 2> GLRenderDevice::glGetUintRange(GLenum pname, std::array<uint32_t, 2> fallback)
{
    // The values pass through GL as signed and are cast back: a fallback of 4294967295 becomes -1
    // here and returns as 4294967295 if GL writes nothing.
    std::array<GLint, 2> values{static_cast<GLint>(fallback[0]), static_cast<GLint>(fallback[1])};
    glGetIntegerv(pname, values.data());
    return {static_cast<uint32_t>(values[0]), static_cast<uint32_t>(values[1])};
}

float GLRenderDevice::glGetFloat(GLenum pname, float fallback)
{
    GLfloat value = fallback;
    glGetFloatv(pname, &value);
    return value;
}

std::array<float, 2> GLRenderDevice::glGetFloatRange(GLenum pname, std::array<float, 2> fallback)
{
    glGetFloatv(pname, fallback.data());
    return fallback;
}

const char* GLRenderDevice::getDebugMessageSourceString(GLenum source)
{
    switch (source) {
    case GL_DEBUG_SOURCE_API: return "API";
    case GL_DEBUG_SOURCE_WINDOW_SYSTEM: return "Window System";
    case GL_DEBUG_SOURCE_SHADER_COMPILER: return "Shader Compiler";
    case GL_DEBUG_SOURCE_THIRD_PARTY: return "Third Party";
    case GL_DEBUG_SOURCE_APPLICATION: return "Application";
    case GL_DEBUG_SOURCE_OTHER: return "Other";
    default: return "Unknown";
    }
}

const char* GLRenderDevice::getDebugMessageTypeString(GLenum type)
{
    switch (type) {
    case GL_DEBUG_TYPE_ERROR: return "Error";
    case GL_DEBUG_TYPE_DEPRECATED_BEHAVIOR: return "Deprecated Behavior";
    case GL_DEBUG_TYPE_UNDEFINED_BEHAVIOR: return "Undefined Behavior";
    case GL_DEBUG_TYPE_PORTABILITY: return "Portability Issue";
    case GL_DEBUG_TYPE_PERFORMANCE: return "Performance Issue";
    case GL_DEBUG_TYPE_OTHER: return "Other";
    case GL_DEBUG_TYPE_MARKER: return "Marker";
    case GL_DEBUG_TYPE_PUSH_GROUP: return "Push Group";
    case GL_DEBUG_TYPE_POP_GROUP: return "Pop Group";
    default: return "Unknown";
    }
}

const char* GLRenderDevice::getDebugMessageSeverityString(GLenum severity)
{
    switch (severity) {
    case GL_DEBUG_SEVERITY_NOTIFICATION: return "Notification";
    case GL_DEBUG_SEVERITY_HIGH: return "High";
    case GL_DEBUG_SEVERITY_MEDIUM: return "Medium";
    case GL_DEBUG_SEVERITY_LOW: return "Low";
    default: return "Unknown";
    }
}

const char* GLRenderDevice::getDebugMessageIdString(GLenum id)
{
    // Serves two callers: checkGlError passes GL error codes, the debug callback passes message
    // ids. So 1280 gives INVALID ENUM, the id 0 of init's welcome message gives NO ERROR, and an
    // id such as 131185 gives UNKNOWN.
    switch (id) {
    case GL_NO_ERROR: return "NO ERROR";
    case GL_INVALID_ENUM: return "INVALID ENUM";
    case GL_INVALID_VALUE: return "INVALID VALUE";
    case GL_INVALID_OPERATION: return "INVALID OPERATION";
    case GL_STACK_OVERFLOW: return "STACK OVERFLOW";
    case GL_STACK_UNDERFLOW: return "STACK UNDERFLOW";
    case GL_OUT_OF_MEMORY: return "OUT OF MEMORY";
    case GL_INVALID_FRAMEBUFFER_OPERATION: return "INVALID FRAMEBUFFER OPERATION";
    case GL_CONTEXT_LOST: return "CONTEXT LOST";
    default: return "UNKNOWN";
    }
}

void GLRenderDevice::glad_glDebugMessageCallback(GLenum source, GLenum type, GLuint id, GLenum severity,
    GLsizei length, const GLchar* message, const void* userParam)
{
    if (userParam == nullptr)
        return;
    const auto logger = static_cast<const GLRenderDevice*>(userParam)->mDebugLogger;
    if (!logger)
        return;
    // Tested after the logger, so that an id is not marked as seen when nothing could be logged.
    if (!firstOfOnceOnly(id))
        return;
    std::string_view text;
    // A positive length is an upper bound: with 20 given and a null character at index 12, the
    // text has 12 characters. Otherwise the message is read up to its null terminator, and a null
    // message is logged as empty text.
    if (message != nullptr)
        text = length > 0 ? std::string_view(message, strnlen(message, static_cast<std::size_t>(length)))
                          : std::string_view(message);
    logger->log(levelOfSeverity(severity), "Type: {} | Source: {} | Severity: {} | ID: {} ({}) | Message:\n{}",
        getDebugMessageTypeString(type), getDebugMessageSourceString(source), getDebugMessageSeverityString(severity),
        id, getDebugMessageIdString(id), text);
}

} // namespace tarn::_3d
