#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "render/device/GLRenderFormats.h"
#include "render/device/GLTypes.h"
#include "render/device/RenderBuffer.h"
#include "render/device/RenderFence.h"
#include "render/device/RenderFramebuffer.h"
#include "render/device/RenderImage.h"
#include "render/device/RenderPipeline.h"
#include "render/device/RenderSampler.h"
#include "render/device/RenderShader.h"

// The OpenGL classes of the device resources: each adds the GL objects it owns and the GL facts
// derived once at creation. Only the OpenGL device and its command execution use them.
namespace tarn::_3d {

class GLRenderBuffer : public RenderBuffer {
public:
    using RenderBuffer::RenderBuffer;

    GLuint glId = 0;
};

class GLRenderImage : public RenderImage {
public:
    using RenderImage::RenderImage;

    // The texture or renderbuffer; 0 when nothing was created.
    GLuint glId = 0;
    // The texture target, GL_RENDERBUFFER for a renderbuffer, 0 when nothing was created.
    GLenum glImageType = 0;
    GLRenderImageFormatInfo glFormat;

    bool isRenderbuffer() const;
};

class GLRenderFramebuffer : public RenderFramebuffer {
public:
    using RenderFramebuffer::RenderFramebuffer;

    GLuint glId = 0;
};

class GLRenderSampler : public RenderSampler {
public:
    using RenderSampler::RenderSampler;

    GLuint glId = 0;
};

class GLRenderFence : public RenderFence {
public:
    using RenderFence::RenderFence;

    // The sync object of the pending submission; null when the fence holds none.
    GLsync glId = nullptr;
};

class GLRenderShaderModule : public RenderShaderModule {
public:
    enum ModuleType : uint32_t {
        Program = 0, // glId is a separable program
        Shader = 1, // glId is a shader object
    };

    GLRenderShaderModule(RenderDevice* device, const RenderShaderModuleInfo& info, std::string source)
        : RenderShaderModule(device, info), source(std::move(source))
    {
    }

    GLuint glId = 0;
    // The module's own copy of its text.
    std::string source;
    uint32_t moduleType = Shader;
};

struct GLRenderBufferDescriptorDesc {
    std::string name;
    uint32_t stages = 0;
    uint32_t binding = 0;
    GLuint buffer = 0;
    uint64_t offset = 0;
    uint64_t size = 0;
};

struct GLRenderImageDescriptorDesc {
    std::string name;
    uint32_t stages = 0;
    uint32_t binding = 0;
    GLuint image = 0;
    // The GL target of a sampled image, the GL internal format of a storage image.
    GLenum imageValue = 0;
    // 0 for storage images.
    GLuint sampler = 0;
};

// A set holds GL names, not resources: it stays valid only while they exist.
class GLRenderShaderResourceSet : public RenderShaderResourceSet {
public:
    using RenderShaderResourceSet::RenderShaderResourceSet;

    std::vector<GLRenderBufferDescriptorDesc> uniformBuffers;
    std::vector<GLRenderBufferDescriptorDesc> storageBuffers;
    std::vector<GLRenderImageDescriptorDesc> sampledImages;
    std::vector<GLRenderImageDescriptorDesc> storageImages;
};

inline constexpr uint32_t TARN_MAX_VERTEX_BINDINGS = 16;

struct GLRenderVertexAttributeDesc {
    uint32_t index = 0;
    GLRenderVertexFormatInfo vertexFormat;
    uint32_t relativeOffset = 0;
};

class GLRenderPipelineVertexInputState : public RenderPipelineVertexInputState {
public:
    using RenderPipelineVertexInputState::RenderPipelineVertexInputState;

    // The vertex array object.
    GLuint glId = 0;
    // Per binding slot, its attributes; filled on the attribute-pointer route only, where binding a
    // vertex buffer specifies them again.
    std::array<std::vector<GLRenderVertexAttributeDesc>, TARN_MAX_VERTEX_BINDINGS> mBindingAttributes;
    std::array<uint32_t, TARN_MAX_VERTEX_BINDINGS> mBindingStrides{};
    // The slots stepping per instance, in input order; attribute-pointer route only.
    std::vector<uint32_t> mInstanceRateBindings;
};

class GLRenderPipelineVertexInputAssemblyState : public RenderPipelineVertexInputAssemblyState {
public:
    using RenderPipelineVertexInputAssemblyState::RenderPipelineVertexInputAssemblyState;

    bool primitiveRestartEnable = false;
    GLenum topology = 0;
};

class GLRenderPipelineTessellationState : public RenderPipelineTessellationState {
public:
    using RenderPipelineTessellationState::RenderPipelineTessellationState;

    uint32_t patchControlPoints = 3;
};

class GLRenderPipelineViewportState : public RenderPipelineViewportState {
public:
    using RenderPipelineViewportState::RenderPipelineViewportState;

    // Per viewport x, y, width, height.
    std::array<float, TARN_MAX_VIEWPORTS * 4> viewportArray{};
    // Per viewport near, far; the float array where the NV or OES viewport arrays are listed, the
    // double one otherwise.
    std::array<float, TARN_MAX_VIEWPORTS * 2> depthRangeArrayFloat{};
    std::array<double, TARN_MAX_VIEWPORTS * 2> depthRangeArray{};
    // Per viewport x, y, width, height of the scissor box.
    std::array<int32_t, TARN_MAX_VIEWPORTS * 4> scissorArray{};
};

class GLRenderPipelineRasterizationState : public RenderPipelineRasterizationState {
public:
    using RenderPipelineRasterizationState::RenderPipelineRasterizationState;

    GLenum polygonMode = 0;
    // 0 means no culling.
    GLenum cullMode = 0;
    GLenum frontFace = 0;
    bool depthClampEnable = false;
    bool rasterizerDiscardEnable = false;
    bool depthBiasEnable = false;
    float depthBiasConstantFactor = 0.0f;
    float depthBiasSlopeFactor = 0.0f;
    float depthBiasClamp = 0.0f;
    float lineWidth = 1.0f;
};

class GLRenderPipelineMultisampleState : public RenderPipelineMultisampleState {
public:
    using RenderPipelineMultisampleState::RenderPipelineMultisampleState;

    uint32_t rasterizationSamples = 1;
    bool sampleShadingEnable = false;
    bool sampleAlphaToCoverageEnable = false;
    bool sampleAlphaToOneEnable = false;
    float minSampleShading = 0.0f;
    std::vector<uint32_t> sampleMask;
};

struct GLRenderStencilOpStateDesc {
    GLenum stencilFailOp = 0;
    GLenum depthFailOp = 0;
    GLenum passOp = 0;
    GLenum compareOp = 0;
    uint32_t compareMask = 0;
    uint32_t reference = 0;
    uint32_t writeMask = 0;
};

class GLRenderPipelineDepthStencilState : public RenderPipelineDepthStencilState {
public:
    using RenderPipelineDepthStencilState::RenderPipelineDepthStencilState;

    bool depthWriteEnable = true;
    bool depthTestEnable = false;
    GLenum depthCompareOp = 0;
    bool depthBoundsTestEnable = false;
    float minDepthBounds = 0.0f;
    float maxDepthBounds = 1.0f;
    bool stencilTestEnable = false;
    GLRenderStencilOpStateDesc stencilFront;
    GLRenderStencilOpStateDesc stencilBack;
};

struct GLRenderColorBlendAttachmentStateDesc {
    bool blendEnable = false;
    GLenum colorBlendOp = 0;
    GLenum srcColorBlendFactor = 0;
    GLenum dstColorBlendFactor = 0;
    GLenum alphaBlendOp = 0;
    GLenum srcAlphaBlendFactor = 0;
    GLenum dstAlphaBlendFactor = 0;
    // Red to alpha.
    std::array<GLboolean, 4> colorWriteMask{};
};

class GLRenderPipelineColorBlendState : public RenderPipelineColorBlendState {
public:
    using RenderPipelineColorBlendState::RenderPipelineColorBlendState;

    bool logicOpEnable = false;
    GLenum logicOp = 0;
    std::array<float, 4> blendConstants{};
    std::vector<GLRenderColorBlendAttachmentStateDesc> blendStates;
};

class GLRenderPipeline : public RenderPipeline {
public:
    enum PipelineType : uint32_t {
        ProgramPipeline = 0,
        Program = 1,
        Undefined = 2,
    };

    // Stage slots of stagePrograms.
    static constexpr uint32_t stageSlotCount = 5;

    using RenderPipeline::RenderPipeline;

    // The linked program or the program pipeline object; 0 for the default pipeline.
    GLuint glProgramId = 0;
    // The separable program per stage slot (0 vertex or compute, 1 tessellation control,
    // 2 tessellation evaluation, 3 geometry, 4 fragment); program pipelines only.
    std::array<GLuint, stageSlotCount> stagePrograms{};
    uint32_t pipelineType = Undefined;
    // Whether a stage reads gl_PrimitiveID (gl_PrimitiveIDIn), which counts from 0 in every draw
    // call: such a pipeline's draws go whole, never in parts.
    bool numbersPrimitives = false;
};

using GLRenderBufferPtr = GLRenderBuffer*;
using GLRenderImagePtr = GLRenderImage*;
using GLRenderFramebufferPtr = GLRenderFramebuffer*;
using GLRenderSamplerPtr = GLRenderSampler*;
using GLRenderFencePtr = GLRenderFence*;
using GLRenderShaderModulePtr = GLRenderShaderModule*;
using GLRenderShaderResourceSetPtr = GLRenderShaderResourceSet*;
using GLRenderPipelinePtr = GLRenderPipeline*;
using GLRenderPipelineVertexInputStatePtr = GLRenderPipelineVertexInputState*;
using GLRenderPipelineVertexInputAssemblyStatePtr = GLRenderPipelineVertexInputAssemblyState*;
using GLRenderPipelineTessellationStatePtr = GLRenderPipelineTessellationState*;
using GLRenderPipelineViewportStatePtr = GLRenderPipelineViewportState*;
using GLRenderPipelineRasterizationStatePtr = GLRenderPipelineRasterizationState*;
using GLRenderPipelineMultisampleStatePtr = GLRenderPipelineMultisampleState*;
using GLRenderPipelineDepthStencilStatePtr = GLRenderPipelineDepthStencilState*;
using GLRenderPipelineColorBlendStatePtr = GLRenderPipelineColorBlendState*;

} // namespace tarn::_3d
