#pragma once

#include <array>
#include <cstdint>

namespace tarn::_3d {

// What the device may ask of the driver, read once by init. Counts are unsigned 32-bit; the sampler
// limits and the ranges (minimum, maximum) are floats.
struct RenderLimits {
    uint32_t maxVertexInputAttributes = 0;
    uint32_t maxVertexInputBindings = 0;
    uint32_t maxVertexInputAttributeOffset = 0;
    uint32_t maxVertexInputAttributeStride = 0;
    uint32_t maxUniformInputs = 0;
    uint32_t maxFramebufferColorAttachments = 0;
    uint32_t maxFramebufferDrawBuffers = 0;
    uint32_t maxFramebufferWidth = 0;
    uint32_t maxFramebufferHeight = 0;
    uint32_t maxFramebufferLayers = 0;
    uint32_t maxFramebufferSamples = 0;
    uint32_t maxImageExtent1d = 0;
    uint32_t maxImageExtent2d = 0;
    uint32_t maxImageExtent3d = 0;
    uint32_t maxImageExtentCube = 0;
    uint32_t maxImageExtentRenderbuffer = 0;
    uint32_t maxImageArrayLayers = 0;
    uint32_t maxImageMipLevels = 0;
    uint32_t maxImageSamples = 0;
    uint32_t maxImageIntegerSamples = 0;
    uint32_t maxImageColorSamples = 0;
    uint32_t maxImageDepthSamples = 0;
    // The combined texture-unit count: storage-image bindings are held to it.
    uint32_t maxImageUnits = 0;
    // The image-unit count: sampler and sampled-image bindings are held to it.
    uint32_t maxCombinedImageUnits = 0;
    uint32_t maxSampleMaskWords = 0;
    float maxSamplerMaxAnisotropy = 0.0f;
    float maxSamplerMipLodBias = 0.0f;
    std::array<float, 2> lineWidthRange{};
    std::array<float, 2> pointSizeRange{};
    uint32_t maxViewports = 0;
    std::array<uint32_t, 2> maxViewportDimensions{};
    uint32_t minBufferMapAlignment = 0;
    uint32_t storageBufferOffsetAlignment = 0;
    uint32_t uniformBufferOffsetAlignment = 0;
};

// One flag per optional capability, true when the context offers it at init.
struct RenderFeatures {
    bool independentBlend = false;
    bool vertexAttribBinding = false;
    bool multiViewport = false;
    bool wideLines = false;
    bool largePoints = false;
    bool depthBiasClamp = false;
    bool depthBounds = false;
    bool samplerAnisotropy = false;
    bool samplerMirrorClampToEdge = false;
    bool imageSubReadback = false;
    // The framebuffer bound at init is complete.
    bool defaultFramebuffer = false;
    bool imageCubeArray = false;
    bool storageBuffers = false;
    bool imageViews = false;
    bool drawIndirect = false;
    bool bufferStorage = false;
    bool stencilTexturing = false;
    bool imageMultisample = false;
    bool sampleRateShading = false;
};

} // namespace tarn::_3d
