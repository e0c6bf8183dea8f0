#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "render/device/DeviceTestSupport.h"

// What the tests that draw share: an offscreen target read back pixel by pixel, buffers filled
// through a mapping, pipelines with their modules and states, and the commands every list starts
// with.
namespace tarn::_3d::test {

struct Rgba8 {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;

    friend bool operator==(const Rgba8& x, const Rgba8& y)
    {
        return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
    }
    friend bool operator!=(const Rgba8& x, const Rgba8& y) { return !(x == y); }
    friend std::ostream& operator<<(std::ostream& out, const Rgba8& c)
    {
        return out << "rgba(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
    }
};

// The pixels of one colour attachment, rows from the bottom as GL window coordinates count them.
struct Picture {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<Rgba8> pixels;

    Rgba8 at(uint32_t x, uint32_t y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    // Pixels of exactly this colour.
    std::size_t count(const Rgba8& color) const;
    // Writes screenshots/render/<name>, top row first, and returns the path.
    std::string save(const std::string& name) const;
};

// Colour attachments of RGBA8 and one depth-stencil attachment of 24-bit depth and 8-bit stencil,
// with their framebuffer.
class RenderTarget {
public:
    RenderTarget(GLRenderDevice& device, uint32_t width, uint32_t height, uint32_t colorCount = 1);
    ~RenderTarget();

    RenderFramebuffer* framebuffer() const { return mFramebuffer.get(); }
    RenderImage* color(uint32_t index) const { return mColors.at(index).get(); }
    uint32_t width() const { return mWidth; }
    uint32_t height() const { return mHeight; }

    Picture readColor(uint32_t attachment = 0) const;
    // Rows from the bottom.
    std::vector<float> readDepth() const;
    std::vector<uint8_t> readStencil() const;

private:
    uint32_t mWidth;
    uint32_t mHeight;
    std::vector<RenderHandle<RenderImage>> mColors;
    RenderHandle<RenderImage> mDepthStencil;
    RenderHandle<RenderFramebuffer> mFramebuffer;
};

// A buffer of the usage (HostVisibleDstBit is added) holding the bytes.
RenderHandle<RenderBuffer> makeBuffer(
    GLRenderDevice& device, RenderBufferUsageFlagsEnum usage, const void* data, std::size_t size);

template <typename T>
RenderHandle<RenderBuffer> makeBuffer(GLRenderDevice& device, RenderBufferUsageFlagsEnum usage, const std::vector<T>& data)
{
    return makeBuffer(device, usage, data.data(), data.size() * sizeof(T));
}

// What a test pipeline is made of; states left empty take the device's defaults.
struct PipelineSpec {
    const char* vertexSource = nullptr;
    const char* fragmentSource = nullptr;
    RenderPipelineVertexInputStateDesc vertexInput;
    RenderPrimitiveTopologyEnum topology = RenderPrimitiveTopologyEnum::TriangleList;
    std::optional<RenderPipelineRasterizationStateDesc> rasterization;
    std::optional<RenderPipelineMultisampleStateDesc> multisample;
    std::optional<RenderPipelineDepthStencilStateDesc> depthStencil;
    std::optional<RenderPipelineColorBlendStateDesc> colorBlend;
};

// A pipeline with the modules and states it refers to; released in the right order.
class TestPipeline {
public:
    TestPipeline(GLRenderDevice& device, const PipelineSpec& spec);

    RenderPipeline* get() const { return mPipeline.get(); }
    GLRenderPipeline* gl() const { return resource_cast<GLRenderPipelinePtr>(mPipeline.get()); }

private:
    RenderHandle<RenderShaderModule> mVertex;
    RenderHandle<RenderShaderModule> mFragment;
    RenderHandle<RenderPipelineVertexInputState> mVertexInput;
    RenderHandle<RenderPipelineVertexInputAssemblyState> mAssembly;
    RenderHandle<RenderPipelineRasterizationState> mRasterization;
    RenderHandle<RenderPipelineMultisampleState> mMultisample;
    RenderHandle<RenderPipelineDepthStencilState> mDepthStencil;
    RenderHandle<RenderPipelineColorBlendState> mColorBlend;
    RenderHandle<RenderPipeline> mPipeline;
};

// Positions (location 0, two floats) and colours (location 1, four floats), interleaved in binding 0.
extern const char* const colorVertexSource;
extern const char* const colorFragmentSource;
RenderPipelineVertexInputStateDesc positionColorInput();

struct ColorVertex {
    float x, y, z;
    float r, g, b, a;
};

// The pipeline of colorVertexSource and colorFragmentSource with the device's default states.
PipelineSpec colorPipelineSpec();

// Records a list, submits it and frees it.
void submitCommands(GLRenderDevice& device, const std::function<void(RenderCommandList&)>& record);

// A vertex buffer with the quad over the rectangle, of one colour.
RenderHandle<RenderBuffer> quadBuffer(
    GLRenderDevice& device, float x0, float y0, float x1, float y1, const std::array<float, 4>& color);

GLint glInteger(GLenum name);

// Two triangles over the rectangle, in counter-clockwise order.
void appendQuad(std::vector<ColorVertex>& vertices, float x0, float y0, float x1, float y1, float z,
    const std::array<float, 4>& color);

// Binds the framebuffer and sets viewport 0 and scissor 0 to the whole target.
void beginTarget(RenderCommandList& list, const RenderTarget& target);
// One colour clear of attachment 0 over the whole target.
void clearColor(RenderCommandList& list, const RenderTarget& target, const std::array<float, 4>& color);
// Depth 1 and stencil 0 over the whole target.
void clearDepthStencil(RenderCommandList& list, const RenderTarget& target);
void bindVertexBuffer(RenderCommandList& list, uint32_t binding, RenderBuffer* buffer, int64_t offset = 0);
void drawVertices(RenderCommandList& list, uint32_t vertexCount, uint32_t vertexFirst = 0, uint32_t instanceCount = 1,
    uint32_t instanceFirst = 0);

// The 8-bit value GL stores for a colour channel.
uint8_t unorm8(float value);
Rgba8 rgba8(const std::array<float, 4>& color);

} // namespace tarn::_3d::test
