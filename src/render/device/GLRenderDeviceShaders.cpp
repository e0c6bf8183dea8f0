/*
 * Compiles shader text into GL objects and resolves shader resource descriptions into lists of GL
 * bindings. A new module owns a copy of its text and becomes either a separable program or a plain
 * shader object, depending on what the device supports; the module type recorded at that point
 * later selects the matching delete call. A failure on the way is logged, the half-built module is
 * destroyed and the caller gets null. Resource sets are built by walking the layout items and
 * drawing descriptors from two separate arrays in order. A set is forgotten by the device before
 * it is freed.
 */
#include <epoxy/gl.h>

#include "render/device/GLRenderDevice.h"

#include <cstring>
#include <limits>

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "core/Assert.h"
#include "core/log.h"
#include "render/device/GLCallCheck.h"
#include "render/device/GLInfoLog.h"
#include "render/device/GLRenderConversions.h"

namespace tarn::_3d {

namespace {

// The shared reader gets the query pair that fits the object: the shader functions here, the
// program functions in the next helper.
std::string shaderInfoLog(GLuint shader)
{
    return readGlInfoLog(shader, GL_INFO_LOG_LENGTH, glGetShaderiv, glGetShaderInfoLog);
}

std::string programInfoLog(GLuint program)
{
    return readGlInfoLog(program, GL_INFO_LOG_LENGTH, glGetProgramiv, glGetProgramInfoLog);
}

// The module's copy of its text: sourceSize bytes, or up to the NUL when the size is 0. A NUL that
// the size counts at the end is not part of the text.
std::string copySource(const RenderShaderModuleDesc& desc)
{
    // With size 0 the text must be NUL-terminated, because its length is found by scanning for the
    // NUL.
    if (desc.sourceSize == 0)
        return std::string(desc.source);
    // Exactly sourceSize bytes are read, so the buffer must hold that many; NULs inside the text
    // are kept.
    std::string text(desc.source, static_cast<std::size_t>(desc.sourceSize));
    // At most one NUL is dropped: the text "main" passed with a size of 5 becomes 4 characters.
    if (!text.empty() && text.back() == '\0')
        text.pop_back();
    return text;
}

} // namespace

void GLRenderDevice::reportShaderLog(RenderShaderStageFlagsEnum stage, const char* what, const std::string& log)
{
    // The word is both printed and compared: exactly "compilation" selects the compile fallback
    // text, and any other word selects the linking one. A new caller has to keep that spelling.
    const bool compilation = std::strcmp(what, "compilation") == 0;
    const std::string details = !log.empty() ? log
        : compilation                        ? std::string("Shader compilation error, no info log available")
                                             : std::string("Program linking error, no info log available");
    reportDriverLog(fmt::format("Shader {} failed in the {} stage:\n{}", what, getShaderStageName(stage), details));
}

void GLRenderDevice::reportDriverLog(const std::string& text)
{
    if (mDebugLogger && (hasVersion(4, 3) || hasExtension("GL_KHR_debug"))) {
        glad_glDebugMessageCallback(GL_DEBUG_SOURCE_APPLICATION, GL_DEBUG_TYPE_ERROR, 0xFFFFFFFFu,
            GL_DEBUG_SEVERITY_HIGH, 0, text.c_str(), this);
    } else if (mDebugLogger) {
        mDebugLogger->error(text);
    } else {
        log::error(text);
    }
}

// Ends a module that never reached the caller. The release call deletes the GL object but leaves
// the C++ object alive, so the delete must follow it. With no GL name yet, the release is skipped.
// The module type has to be set before this is called with a name, since release chooses its GL
// call by it.
void GLRenderDevice::destroyFailedModule(GLRenderShaderModule* module)
{
    if (module->glId != 0)
        release(module);
    delete module;
}

// Refuses unusable text, then hands the module to one of two builders. The builder takes
// ownership: it returns the same module on success, or destroys it and returns null. The caller
// must therefore expect null and must not touch the module through another pointer.
RenderShaderModule* GLRenderDevice::createShaderModule(const RenderShaderModuleDesc& desc)
{
    checkThread("createShaderModule");
    if (desc.source == nullptr) {
        log::error("A {} shader module without source text is refused.", getShaderStageName(desc.stage));
        return nullptr;
    }
    // The module keeps its own copy, so the builders read the text from the module and not from
    // the caller's buffer.
    auto* module = new GLRenderShaderModule(this, RenderShaderModuleInfo{desc.stage}, copySource(desc));
    // GL takes the length as a signed int. A larger size would turn negative in the cast, and GL
    // reads a negative length as "NUL-terminated". No GL object exists yet, so a plain delete is
    // enough here.
    if (module->source.size() > static_cast<std::size_t>(std::numeric_limits<GLint>::max())) {
        log::error("A {} shader module of {} bytes is refused.", getShaderStageName(desc.stage), module->source.size());
        delete module;
        return nullptr;
    }
    if (hasSeparateShaderObjects())
        return createProgramModule(module, desc);
    return createShaderObjectModule(module, desc);
}

// A separable program, from an explicit shader object when the text has a size, else in one call.
RenderShaderModule* GLRenderDevice::createProgramModule(GLRenderShaderModule* module, const RenderShaderModuleDesc& desc)
{
    // Set before the first step that can fail, because cleanup through release depends on it.
    module->moduleType = GLRenderShaderModule::Program;
    // Points into the module's own string, so it holds as long as the module lives and its text is
    // unchanged.
    const GLchar* sourceCstr = module->source.c_str();
    const RenderShaderStageFlagsEnum stage = desc.stage;
    // The one-call route has no length parameter and reads up to a NUL. Text that came with a size
    // goes through a shader object instead, where the length is passed and an embedded NUL does
    // not cut it short.
    if (desc.sourceSize != 0) {
        const GLuint shader = glCreateShader(getGlShaderStageEnum(desc.stage));
        checkGlError("const GLuint shader = GL::glCreateShader(getGlShaderStageEnum(desc.stage))");
        if (shader == 0) {
            log::error("No {} shader object could be created.", getShaderStageName(stage));
            destroyFailedModule(module);
            return nullptr;
        }
        const auto glSourceSize = static_cast<GLint>(module->source.size());
        TARN_GL(glShaderSource(shader, 1, &sourceCstr, &glSourceSize));
        TARN_GL(glCompileShader(shader));
        GLint compiled = GL_FALSE;
        TARN_GL(glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled));
        if (compiled == GL_TRUE) {
            module->glId = glCreateProgram();
            checkGlError("module->glId = GL::glCreateProgram()");
            // Separability takes effect at link time, so it must be set before glLinkProgram.
            TARN_GL(glProgramParameteri(module->glId, GL_PROGRAM_SEPARABLE, GL_TRUE));
            TARN_GL(glAttachShader(module->glId, shader));
            TARN_GL(glLinkProgram(module->glId));
            // GL keeps a deleted shader alive while it is attached. Detaching it after the link
            // lets the delete below free it at once.
            TARN_GL(glDetachShader(module->glId, shader));
        } else {
            // The log belongs to the shader object, so it is read before the delete that follows.
            reportShaderLog(stage, "compilation", shaderInfoLog(shader));
        }
        // The linked program no longer needs the shader object, and a failed one has no further
        // use, so both outcomes delete it.
        TARN_GL(glDeleteShader(shader));
        if (compiled != GL_TRUE) {
            destroyFailedModule(module);
            return nullptr;
        }
    } else {
        // Compiles and links a separable program in one step. A compile error still returns a
        // program, with the compiler's text in the program log, so it is reported below as a
        // linking failure. A zero name means no program was made at all.
        module->glId = glCreateShaderProgramv(getGlShaderStageEnum(desc.stage), 1, &sourceCstr);
        checkGlError("module->glId = GL::glCreateShaderProgramv(getGlShaderStageEnum(desc.stage), 1, &sourceCstr)");
        if (module->glId == 0) {
            log::error("No {} shader program could be created.", getShaderStageName(stage));
            destroyFailedModule(module);
            return nullptr;
        }
    }
    // Both routes meet here with a program whose link result is still unread.
    GLint status = 0;
    TARN_GL(glGetProgramiv(module->glId, GL_LINK_STATUS, &status));
    if (status == GL_TRUE)
        return module;
    // The program log disappears with the program, so it is read before the module is destroyed.
    reportShaderLog(stage, "linking", programInfoLog(module->glId));
    destroyFailedModule(module);
    return nullptr;
}

// Used where separate shader objects are not available. The module holds a compiled shader and
// nothing is linked here, so only compile errors can surface at this point.
RenderShaderModule* GLRenderDevice::createShaderObjectModule(GLRenderShaderModule* module, const RenderShaderModuleDesc& desc)
{
    module->moduleType = GLRenderShaderModule::Shader;
    const RenderShaderStageFlagsEnum stage = desc.stage;
    module->glId = glCreateShader(getGlShaderStageEnum(desc.stage));
    checkGlError("module->glId = GL::glCreateShader(getGlShaderStageEnum(desc.stage))");
    if (module->glId == 0) {
        log::error("No {} shader object could be created.", getShaderStageName(stage));
        destroyFailedModule(module);
        return nullptr;
    }
    const GLchar* sourceCstr = module->source.c_str();
    const auto glSourceSize = static_cast<GLint>(module->source.size());
    // The explicit length covers the text exactly as stored, including NULs inside it.
    TARN_GL(glShaderSource(module->glId, 1, &sourceCstr, &glSourceSize));
    TARN_GL(glCompileShader(module->glId));
    GLint compiled = GL_FALSE;
    TARN_GL(glGetShaderiv(module->glId, GL_COMPILE_STATUS, &compiled));
    if (compiled == GL_TRUE)
        return module;
    reportShaderLog(stage, "compilation", shaderInfoLog(module->glId));
    destroyFailedModule(module);
    return nullptr;
}

// Deletes the GL object by the recorded module type and clears the name, but does not free the
// module itself; destroyFailedModule relies on that. An unknown type is reported and leaves the
// name as it was.
void GLRenderDevice::release(RenderShaderModule* module)
{
    if (module == nullptr)
        return;
    checkThread("release(RenderShaderModule*)");
    auto* glPtr = resource_cast<GLRenderShaderModulePtr>(module);
    switch (glPtr->moduleType) {
    case GLRenderShaderModule::Shader: TARN_GL(glDeleteShader(glPtr->glId)); break;
    case GLRenderShaderModule::Program: TARN_GL(glDeleteProgram(glPtr->glId)); break;
    default: reportAssertion("false", "Cannot release unknown shader module type!"); return;
    }
    glPtr->glId = 0;
}

void GLRenderDevice::releaseShaderModuleCompiler()
{
    checkThread("releaseShaderModuleCompiler");
    // The call came to desktop GL with version 4.1 and the ES2 compatibility extension. It is a
    // hint to free compiler resources; a later compile brings them back.
    if (hasVersion(4, 1) || hasExtension("GL_ARB_ES2_compatibility"))
        TARN_GL(glReleaseShaderCompiler());
}

// Pairs layout items with descriptors by order, not by name. Buffer items draw from one array and
// image items from the other: for the items uniform buffer, sampled image, storage buffer, the set
// takes buffer 0, image 0 and buffer 1. An item without a usable descriptor is logged and left
// out, while the set itself is still returned.
RenderShaderResourceSet* GLRenderDevice::createShaderResourceSet(const RenderShaderResourceSetDesc& desc)
{
    checkThread("createShaderResourceSet");
    auto* result = new GLRenderShaderResourceSet(this);
    std::size_t bufferCursor = 0;
    std::size_t imageCursor = 0;
    for (const auto& item : desc.layoutItems) {
        const auto stages = static_cast<uint32_t>(item.stages);
        switch (item.resourceType) {
        case RenderShaderResourceTypeEnum::UniformBuffer:
        case RenderShaderResourceTypeEnum::StorageBuffer: {
            // Running out does not end the loop, since image items further on may still have
            // descriptors of their own.
            if (bufferCursor >= desc.bufferDescriptors.size()) {
                log::error("The shader resource \"{}\" has no buffer descriptor; it binds nothing.", item.name);
                continue;
            }
            // The cursor moves before the null test, so an empty descriptor uses up its place and
            // the items after it stay paired with the right ones.
            const auto& descriptor = desc.bufferDescriptors[bufferCursor++];
            if (descriptor.buffer == nullptr) {
                log::error("The shader resource \"{}\" names no buffer; it binds nothing.", item.name);
                continue;
            }
            GLRenderBufferDescriptorDesc glDescriptor{item.name, stages, item.binding,
                resource_cast<GLRenderBufferPtr>(descriptor.buffer)->glId, descriptor.offset, descriptor.size};
            if (item.resourceType == RenderShaderResourceTypeEnum::UniformBuffer)
                result->uniformBuffers.push_back(std::move(glDescriptor));
            else
                result->storageBuffers.push_back(std::move(glDescriptor));
            break;
        }
        case RenderShaderResourceTypeEnum::SampledImage:
        case RenderShaderResourceTypeEnum::StorageImage: {
            if (imageCursor >= desc.imageDescriptors.size()) {
                log::error("The shader resource \"{}\" has no image descriptor; it binds nothing.", item.name);
                continue;
            }
            const auto& descriptor = desc.imageDescriptors[imageCursor++];
            if (descriptor.image == nullptr) {
                log::error("The shader resource \"{}\" names no image; it binds nothing.", item.name);
                continue;
            }
            const auto* image = resource_cast<GLRenderImagePtr>(descriptor.image);
            if (item.resourceType == RenderShaderResourceTypeEnum::SampledImage) {
                // Sampler 0 in GL means that no sampler object is bound, so the texture's own
                // sampling parameters apply.
                const GLuint sampler
                    = descriptor.sampler != nullptr ? resource_cast<GLRenderSamplerPtr>(descriptor.sampler)->glId : 0;
                result->sampledImages.push_back({item.name, stages, item.binding, image->glId, image->glImageType, sampler});
            } else {
                // A sampled image records the texture target here, a storage image its internal
                // format, because GL binds image units by format.
                result->storageImages.push_back(
                    {item.name, stages, item.binding, image->glId, image->glFormat.internalFormat, 0});
            }
            break;
        }
        default:
            reportAssertion("false");
            break;
        }
    }
    return result;
}

void GLRenderDevice::release(RenderShaderResourceSet* set)
{
    if (set == nullptr)
        return;
    checkThread("release(RenderShaderResourceSet*)");
    // The device hears of it while the pointer is still valid; the other order would hand it a
    // freed set.
    forgetBoundShaderResourceSet(resource_cast<GLRenderShaderResourceSetPtr>(set));
    delete set;
}

} // namespace tarn::_3d
