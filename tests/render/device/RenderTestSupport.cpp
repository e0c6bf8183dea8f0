/*
 * Builds the offscreen targets, buffers, pipelines and command sequences that drawing tests need,
 * and reads the rendered pixels back for comparison. The pieces fit together in that order:
 * appendQuad() vertices go into a buffer, submitCommands() records a list that starts with
 * beginTarget(), and readColor() then gives pixels to compare with rgba8() values. A framebuffer,
 * buffer, shader or pipeline that cannot be made throws, which ends the test during setup. The
 * readback calls GL directly, so the device's context must be current.
 */
#include "render/device/RenderTestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include <QImage>

namespace tarn::_3d::test {

// Compares all four channels without tolerance, so a pixel one step off in alpha is not counted.
std::size_t Picture::count(const Rgba8& color) const
{
    return static_cast<std::size_t>(std::count(pixels.begin(), pixels.end(), color));
}

std::string Picture::save(const std::string& name) const
{
    QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGBA8888);
    for (uint32_t y = 0; y < height; ++y) {
        auto* row = image.scanLine(static_cast<int>(height - 1 - y));
        std::memcpy(row, &pixels[static_cast<std::size_t>(y) * width], width * sizeof(Rgba8));
    }
    return tarn::test::saveScreenshot(image, "render/" + name);
}

namespace {

RenderImageDesc attachmentDesc(RenderImageFormatEnum format, RenderImageUsageFlagsEnum usage,
    RenderImageAspectFlagsEnum aspect, uint32_t width, uint32_t height)
{
    RenderImageDesc desc;
    desc.format = format;
    desc.defaultAspectMask = aspect;
    desc.extent = {width, height, {1}};
    desc.usage = usage;
    return desc;
}

GLuint glName(RenderFramebuffer* framebuffer)
{
    return resource_cast<GLRenderFramebufferPtr>(framebuffer)->glId;
}

// Reads from the target's framebuffer and leaves the read binding as it found it.
template <typename T>
std::vector<T> readPixels(RenderFramebuffer* framebuffer, GLenum attachment, uint32_t width, uint32_t height,
    GLenum format, GLenum type, std::size_t components)
{
    // Restoring the binding does not undo glReadBuffer, which is state of the framebuffer itself.
    // No pixel pack buffer may be bound here, or GL would take the result pointer as an offset
    // into it.
    GLint previous = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, glName(framebuffer));
    // Depth and stencil reads ignore the read buffer, so those callers pass GL_NONE.
    if (attachment != GL_NONE)
        glReadBuffer(attachment);
    // The vector has no room for row padding. At the default alignment of 4, a stencil row 5
    // pixels wide would take 8 bytes and the read would run past the end. Afterwards the alignment
    // goes back to GL's initial 4, not to a saved value.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<T> result(static_cast<std::size_t>(width) * height * components);
    glReadPixels(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), format, type, result.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
    return result;
}

} // namespace

RenderTarget::RenderTarget(GLRenderDevice& device, uint32_t width, uint32_t height, uint32_t colorCount)
    : mWidth(width), mHeight(height)
{
    using Usage = RenderImageUsageFlagsEnum;
    RenderFramebufferDesc desc;
    desc.extent = {width, height, {1}};
    // The framebuffer must list just the images made below, whatever the description starts with.
    desc.colorAttachments.clear();
    for (uint32_t i = 0; i < colorCount; ++i) {
        mColors.emplace_back(device.createImage(attachmentDesc(RenderImageFormatEnum::R8G8B8A8Unorm,
            Usage::ColorAttachmentBit | Usage::TransferSrcBit | Usage::TransferDstBit, RenderImageAspectFlagsEnum::ColorBit,
            width, height)));
        // The description borrows the image while mColors owns it. Growth of the vector moves the
        // handles, not the images, so earlier pointers stay valid.
        desc.colorAttachments.push_back(mColors.back().get());
    }
    // One image serves both aspects, so depth and stencil tests share this attachment.
    mDepthStencil.reset(device.createImage(attachmentDesc(RenderImageFormatEnum::D24UnormS8Uint,
        Usage::DepthStencilAttachmentBit, RenderImageAspectFlagsEnum::DepthBit | RenderImageAspectFlagsEnum::StencilBit,
        width, height)));
    desc.depthStencilAttachment = mDepthStencil.get();
    mFramebuffer.reset(device.createFramebuffer(desc));
    // The destructor does not run after a throw from here, but the members are still destroyed in
    // reverse order of declaration, framebuffer first.
    if (mFramebuffer == nullptr)
        throw std::runtime_error("the test framebuffer could not be made");
}

// The framebuffer goes before the images it refers to.
RenderTarget::~RenderTarget()
{
    mFramebuffer.reset();
    mDepthStencil.reset();
    mColors.clear();
}

// The index is not checked against the number of colour attachments, so it must be below the
// colorCount given to the constructor.
Picture RenderTarget::readColor(uint32_t attachment) const
{
    Picture picture;
    picture.width = mWidth;
    picture.height = mHeight;
    const auto bytes = readPixels<uint8_t>(
        mFramebuffer.get(), GL_COLOR_ATTACHMENT0 + attachment, mWidth, mHeight, GL_RGBA, GL_UNSIGNED_BYTE, 4);
    picture.pixels.resize(static_cast<std::size_t>(mWidth) * mHeight);
    std::memcpy(picture.pixels.data(), bytes.data(), bytes.size());
    return picture;
}

// Depth is stored in 24 bits, so values come back rounded: 0.5 is stored as 8388608 / 16777215,
// slightly above one half. Comparisons need a tolerance.
std::vector<float> RenderTarget::readDepth() const
{
    return readPixels<float>(mFramebuffer.get(), GL_NONE, mWidth, mHeight, GL_DEPTH_COMPONENT, GL_FLOAT, 1);
}

std::vector<uint8_t> RenderTarget::readStencil() const
{
    return readPixels<uint8_t>(mFramebuffer.get(), GL_NONE, mWidth, mHeight, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, 1);
}

RenderHandle<RenderBuffer> makeBuffer(
    GLRenderDevice& device, RenderBufferUsageFlagsEnum usage, const void* data, std::size_t size)
{
    // The added flag gives the buffer storage that may be mapped for writing, whatever usage the
    // caller asks for.
    RenderHandle<RenderBuffer> buffer(device.createBuffer({size, usage | RenderBufferUsageFlagsEnum::HostVisibleDstBit}));
    if (buffer == nullptr)
        throw std::runtime_error("the test buffer could not be made");
    void* mapped = device.mapBufferMemory(buffer.get(), 0, size, RenderMapMemoryFlagsEnum::WriteBit);
    if (mapped == nullptr)
        throw std::runtime_error("the test buffer could not be mapped");
    std::memcpy(mapped, data, size);
    // Write mappings are made with explicit flushing, so without this call the copied bytes might
    // never reach the buffer. It has to come before the unmap.
    device.flushMappedBufferMemory(buffer.get(), 0, size);
    device.unmapBufferMemory(buffer.get());
    return buffer;
}

TestPipeline::TestPipeline(GLRenderDevice& device, const PipelineSpec& spec)
{
    using Stage = RenderShaderStageFlagsEnum;
    mVertex.reset(device.createShaderModule({Stage::VertexBit, spec.vertexSource, 0}));
    mFragment.reset(device.createShaderModule({Stage::FragmentBit, spec.fragmentSource, 0}));
    if (mVertex == nullptr || mFragment == nullptr)
        throw std::runtime_error("a test shader does not compile");
    mVertexInput.reset(device.createPipelineVertexInputState(spec.vertexInput));
    mAssembly.reset(device.createPipelineVertexInputAssemblyState({false, spec.topology}));
    RenderPipelineDesc desc;
    // The description holds plain pointers to objects that the members own. mPipeline is declared
    // last and so is destroyed before the modules and states.
    desc.shaderStages = {mVertex.get(), mFragment.get()};
    desc.vertexInputState = mVertexInput.get();
    desc.vertexInputAssemblyState = mAssembly.get();
    // A state missing from the spec leaves its pointer in the description as it was, which selects
    // the default.
    if (spec.rasterization) {
        mRasterization.reset(device.createPipelineRasterizationState(*spec.rasterization));
        desc.rasterizationState = mRasterization.get();
    }
    if (spec.multisample) {
        mMultisample.reset(device.createPipelineMultisampleState(*spec.multisample));
        desc.multisampleState = mMultisample.get();
    }
    if (spec.depthStencil) {
        mDepthStencil.reset(device.createPipelineDepthStencilState(*spec.depthStencil));
        desc.depthStencilState = mDepthStencil.get();
    }
    if (spec.colorBlend) {
        mColorBlend.reset(device.createPipelineColorBlendState(*spec.colorBlend));
        desc.colorBlendState = mColorBlend.get();
    }
    mPipeline.reset(device.createPipeline(desc));
    if (mPipeline == nullptr)
        throw std::runtime_error("a test pipeline could not be made");
}

// Positions are passed on as clip coordinates with w = 1, so a quad from -1 to 1 fills the
// viewport. The two locations must match positionColorInput().
const char* const colorVertexSource = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec4 color;
out vec4 vertexColor;
void main()
{
    vertexColor = color;
    gl_Position = vec4(position, 1.0);
}
)";

const char* const colorFragmentSource = R"(#version 330 core
in vec4 vertexColor;
layout(location = 0) out vec4 result;
void main()
{
    result = vertexColor;
}
)";

RenderPipelineVertexInputStateDesc positionColorInput()
{
    using Format = RenderVertexFormatEnum;
    RenderPipelineVertexInputStateDesc desc;
    // The colour starts at byte 12, after three position floats, and the stride is 28 bytes for
    // seven floats. A change to ColorVertex has to be repeated here and in the vertex shader.
    desc.inputs = {{0, 0, Format::R32G32B32Sfloat, 0, sizeof(ColorVertex), RenderVertexInputRateEnum::Vertex},
        {1, 0, Format::R32G32B32A32Sfloat, 12, sizeof(ColorVertex), RenderVertexInputRateEnum::Vertex}};
    return desc;
}

PipelineSpec colorPipelineSpec()
{
    PipelineSpec spec;
    spec.vertexSource = colorVertexSource;
    spec.fragmentSource = colorFragmentSource;
    spec.vertexInput = positionColorInput();
    return spec;
}

// The callback runs before this function returns, so it may capture the caller's locals by
// reference.
void submitCommands(GLRenderDevice& device, const std::function<void(RenderCommandList&)>& record)
{
    RenderHandle<RenderCommandList> list(device.createCommandList());
    list->begin();
    record(*list);
    list->end();
    device.submit(list.get());
}

// Holds six vertices at z = 0, 168 bytes in all, so a draw of it needs a vertex count of 6.
RenderHandle<RenderBuffer> quadBuffer(
    GLRenderDevice& device, float x0, float y0, float x1, float y1, const std::array<float, 4>& color)
{
    std::vector<ColorVertex> quad;
    appendQuad(quad, x0, y0, x1, y1, 0.0f, color);
    return makeBuffer(device, RenderBufferUsageFlagsEnum::VertexBufferBit, quad);
}

GLint glInteger(GLenum name)
{
    // A failed query leaves the variable untouched, so -1 shows up as the result. Names with
    // several values, such as GL_VIEWPORT, must not be passed, as GL would write past the single
    // integer.
    GLint value = -1;
    glGetIntegerv(name, &value);
    return value;
}

// Appends without clearing, so quads can share one buffer, the second starting at vertex 6. The
// winding is counter-clockwise only while x0 < x1 and y0 < y1; swapping one pair reverses it.
void appendQuad(std::vector<ColorVertex>& vertices, float x0, float y0, float x1, float y1, float z,
    const std::array<float, 4>& color)
{
    const auto vertex = [&](float x, float y) { return ColorVertex{x, y, z, color[0], color[1], color[2], color[3]}; };
    for (const auto& v : {vertex(x0, y0), vertex(x1, y0), vertex(x1, y1), vertex(x0, y0), vertex(x1, y1), vertex(x0, y1)})
        vertices.push_back(v);
}

void beginTarget(RenderCommandList& list, const RenderTarget& target)
{
    list.bindFramebuffer({target.framebuffer()});
    const auto width = static_cast<float>(target.width());
    const auto height = static_cast<float>(target.height());
    list.setViewport({0, {0.0f, 0.0f, width, height, 0.0f, 1.0f}});
    list.setScissor({0, {0, 0, target.width(), target.height()}});
}

void clearColor(RenderCommandList& list, const RenderTarget& target, const std::array<float, 4>& color)
{
    // The clear and the rectangle are locals, so the list must take what it needs from them during
    // the call, before it is submitted.
    RenderAttachmentClear clear{static_cast<uint32_t>(RenderImageAspectFlagsEnum::ColorBit), 0, {}};
    std::copy(color.begin(), color.end(), clear.clearValue.float32);
    const RenderRect rect{0, 0, target.width(), target.height()};
    list.clear({1, &clear, 1, &rect});
}

void clearDepthStencil(RenderCommandList& list, const RenderTarget& target)
{
    RenderAttachmentClear clear{6, 0, {}};
    // Depth is passed as a float in slot 0, stencil as an integer in slot 1.
    clear.clearValue.float32[0] = 1.0f;
    clear.clearValue.int32[1] = 0;
    const RenderRect rect{0, 0, target.width(), target.height()};
    list.clear({1, &clear, 1, &rect});
}

void bindVertexBuffer(RenderCommandList& list, uint32_t binding, RenderBuffer* buffer, int64_t offset)
{
    RenderBuffer* buffers[] = {buffer};
    const int64_t offsets[] = {offset};
    list.bindVertexBuffers({binding, 1, buffers, offsets});
}

void drawVertices(RenderCommandList& list, uint32_t vertexCount, uint32_t vertexFirst, uint32_t instanceCount,
    uint32_t instanceFirst)
{
    // The order differs from this function's parameters: the instance count comes before the first
    // vertex.
    const RenderDrawArgs args{vertexCount, instanceCount, vertexFirst, instanceFirst};
    list.draw({0, 0, 1, &args});
}

// Clamps, scales by 255 and rounds halves up: 0.25 gives 63.75 and so 64, 0.5 gives 127.5 and so
// 128, and 1.5 gives 255.
uint8_t unorm8(float value)
{
    return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

Rgba8 rgba8(const std::array<float, 4>& color)
{
    return {unorm8(color[0]), unorm8(color[1]), unorm8(color[2]), unorm8(color[3])};
}

} // namespace tarn::_3d::test
