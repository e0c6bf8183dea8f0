#pragma once

#include <array>
#include <bitset>
#include <optional>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "render/device/GLRenderCommandListExecutor.h"
#include "render/device/GLRenderResources.h"
#include "render/device/GLTypes.h"
#include "render/device/RenderDevice.h"

namespace tarn::_3d {

// What dynamic-state commands last sent, so that a command equal to it sends nothing. init copies
// the default pipeline's viewports, depth ranges and scissors into it. A value counts only while it
// is known to be what GL holds: everything is unknown after init and after endFrame (the host may
// change any of it), and pipeline application and attachment clears make unknown what they send.
// An unknown value is always sent; for the stencil function, the applied pipeline's compare
// operation, reference and compare mask stand in for what the record lacks.
struct GLRenderDynamicState {
    float lineWidth = 1.0f;
    std::array<float, TARN_MAX_VIEWPORTS * 4> viewportArray{};
    std::array<double, TARN_MAX_VIEWPORTS * 2> depthRangeArray{};
    std::array<int32_t, TARN_MAX_VIEWPORTS * 4> scissorArray{};
    std::array<float, 4> blendConstants{};
    float depthBiasConstantFactor = 0.0f;
    float depthBiasSlopeFactor = 0.0f;
    float depthBiasClamp = 0.0f;
    float minDepthBounds = 0.0f;
    float maxDepthBounds = 1.0f;
    GLRenderStencilOpStateDesc stencilFront;
    GLRenderStencilOpStateDesc stencilBack;

    // Which values GL is known to hold. Stencil faces: 0 front, 1 back; the function covers the
    // compare operation, reference and compare mask.
    std::bitset<TARN_MAX_VIEWPORTS> knownViewports;
    std::bitset<TARN_MAX_VIEWPORTS> knownDepthRanges;
    std::bitset<TARN_MAX_VIEWPORTS> knownScissors;
    bool knownLineWidth = false;
    bool knownBlendConstants = false;
    bool knownDepthBias = false;
    bool knownDepthBounds = false;
    std::array<bool, 2> knownStencilFunction{};
    std::array<bool, 2> knownStencilWriteMask{};

    // Nothing is known any more.
    void forget();
};

// A vertex binding that steps per instance, with the buffer and offset last sent for it: where GL
// cannot start a draw at a first instance, the draw moves the buffer instead.
struct GLRenderBaseInstanceEmulationInfo {
    uint32_t bindingIndex = 0;
    GLuint bufferId = 0;
    int64_t bufferOffset = 0;
};

inline constexpr uint32_t TARN_MAX_RESOURCE_BINDINGS = 5;

// The render device over desktop OpenGL 3.3 or later. Per operation it takes the newest path the
// context's version or extensions allow: direct state access, else binding the object to a fixed
// target, editing it and binding 0 again. Construct, use and destroy it on one thread with the
// context current; debug builds check that every call comes from the thread that ran init.
//
// With a logger, every GL call is followed by a check that logs "GL error '{}' (#{}) in: {}" at
// warning level with the text of the call, and the driver's debug output reaches the logger.
// Without one, GL errors are left to whoever reads them next. Consistency checks log "Assertion
// failed [<condition>] : " at error level on the default logger and go on.
class GLRenderDevice : public RenderDevice {
public:
    // Identifies what a GL name of an image names: textures and renderbuffers have name spaces of
    // their own, so one number can name one of each.
    enum class ImageObjectKind : uint32_t { Texture = 0, Renderbuffer = 1 };

    GLRenderDevice();
    ~GLRenderDevice() override;
    GLRenderDevice(const GLRenderDevice&) = delete;
    GLRenderDevice& operator=(const GLRenderDevice&) = delete;

    void init(const RenderVersion& version, std::shared_ptr<spdlog::logger> logger) override;
    void init(std::shared_ptr<spdlog::logger> logger) override;

    std::string getDeviceName() const override;
    std::string getVendorName() const override;
    std::string getVersionName() const override;
    std::string getShadingLanguageVersionName() const override;
    // Asks the context again; init's version is what hasVersion reads.
    RenderVersion getVersion() const override;
    bool hasVersion(uint32_t major, uint32_t minor) const override;
    bool isSupportedFormat(RenderImageFormatEnum format) const override;
    bool isSupportedFormat(RenderVertexFormatEnum format) const override;
    const RenderFeatures& features() const override { return mFeatures; }
    const RenderLimits& limits() const override { return mLimits; }

    RenderBuffer* createBuffer(const RenderBufferDesc& desc) override;
    RenderCommandList* createCommandList() override;
    RenderFramebuffer* createFramebuffer(const RenderFramebufferDesc& desc) override;
    RenderFence* createFence(const RenderFenceDesc& desc) override;
    RenderImage* createImage(const RenderImageDesc& desc) override;
    RenderPipeline* createPipeline(const RenderPipelineDesc& desc) override;
    RenderPipelineVertexInputState* createPipelineVertexInputState(
        const RenderPipelineVertexInputStateDesc& desc) override;
    RenderPipelineVertexInputAssemblyState* createPipelineVertexInputAssemblyState(
        const RenderPipelineVertexInputAssemblyStateDesc& desc) override;
    RenderPipelineTessellationState* createPipelineTessellationState(
        const RenderPipelineTessellationStateDesc& desc) override;
    RenderPipelineViewportState* createPipelineViewportState(const RenderPipelineViewportStateDesc& desc) override;
    RenderPipelineRasterizationState* createPipelineRasterizationState(
        const RenderPipelineRasterizationStateDesc& desc) override;
    RenderPipelineMultisampleState* createPipelineMultisampleState(
        const RenderPipelineMultisampleStateDesc& desc) override;
    RenderPipelineDepthStencilState* createPipelineDepthStencilState(
        const RenderPipelineDepthStencilStateDesc& desc) override;
    RenderPipelineColorBlendState* createPipelineColorBlendState(
        const RenderPipelineColorBlendStateDesc& desc) override;
    RenderSampler* createSampler(const RenderSamplerDesc& desc) override;
    RenderShaderModule* createShaderModule(const RenderShaderModuleDesc& desc) override;
    RenderShaderResourceSet* createShaderResourceSet(const RenderShaderResourceSetDesc& desc) override;

    void release(RenderBuffer* buffer) override;
    void release(RenderCommandList* list) override;
    void release(RenderFence* fence) override;
    void release(RenderFramebuffer* framebuffer) override;
    void release(RenderImage* image) override;
    void release(RenderPipeline* pipeline) override;
    void release(RenderPipelineVertexInputState* state) override;
    void release(RenderPipelineVertexInputAssemblyState* state) override;
    void release(RenderPipelineTessellationState* state) override;
    void release(RenderPipelineViewportState* state) override;
    void release(RenderPipelineRasterizationState* state) override;
    void release(RenderPipelineMultisampleState* state) override;
    void release(RenderPipelineDepthStencilState* state) override;
    void release(RenderPipelineColorBlendState* state) override;
    void release(RenderSampler* sampler) override;
    void release(RenderShaderModule* module) override;
    void release(RenderShaderResourceSet* set) override;

    void* mapBufferMemory(RenderBuffer* buffer, uint64_t offset, uint64_t size, RenderMapMemoryFlagsEnum flags) override;
    // Images are never mapped: always null.
    void* mapImageMemory(RenderImage* image, uint64_t offset, uint64_t size, RenderMapMemoryFlagsEnum flags) override;
    void flushMappedBufferMemory(RenderBuffer* buffer, uint64_t offset, uint64_t size) override;
    void flushMappedImageMemory(RenderImage* image, uint64_t offset, uint64_t size) override;
    void unmapBufferMemory(RenderBuffer* buffer) override;
    void unmapImageMemory(RenderImage* image) override;

    void submit(RenderCommandList* list) override;
    void execute(RenderCommandList* list) override;
    void submit(RenderCommandList* list, RenderFence* fence) override;
    void beginFrame() override;
    void forgetSharedBindings() override;
    void endFrame(RenderCompromise compromise, int width, int height) override;
    // Whether the context was handed to the host by endFrame and not yet taken back.
    bool frameStateHandedBack() const { return mFrameStateHandedBack; }

    bool queryFence(RenderFence* fence) override;
    void resetFence(RenderFence* fence) override;
    bool waitFence(RenderFence* fence) override;
    bool waitFence(RenderFence* fence, uint64_t timeoutNanoseconds) override;
    void waitIdle() override;

    // Makes the GPU wait for the fence, then empties it; never blocks the CPU.
    void waitFenceOnDevice(RenderFence* fence);
    void flush();

    // The most primitives one GL draw call sends; a longer draw goes in parts. After each part a
    // fence and a flush, then a wait until the part before it was drawn. 0 sends every draw whole. init
    // sets it for Mesa's llvmpipe: that rasteriser bins a draw's primitives into scenes of up to
    // 36 MB and frees a scene's bins only when it takes that scene up again, so the scenes that one
    // long draw fills at once stay allocated after it (the G-code preview of a print kept about
    // 70 MB that way). In parts, two small scenes take turns.
    void setDrawPartPrimitives(uint32_t primitives) { mDrawPartPrimitives = primitives; }
    uint32_t drawPartPrimitives() const { return mDrawPartPrimitives; }
    // Whether the renderer is a rasteriser that keeps its scenes' bins so (Mesa's llvmpipe).
    static bool keepsBinnedScenes(const std::string& rendererName);
    static constexpr uint32_t binningRasteriserDrawPart = 32768;

    // The GL framebuffer that stands for the screen (the Qt Quick item's); what a null framebuffer
    // means. 0 until set.
    void setDefaultFramebuffer(unsigned int name) override { mDefaultFramebuffer = name; }
    unsigned int defaultFramebuffer() const { return mDefaultFramebuffer; }

    // Extension names match the driver's exactly, "GL_" included. The set is read from the driver
    // on the first question and kept until cacheExtensions or uncacheExtensions.
    bool hasExtension(std::string_view name) const;
    // True for an empty list.
    bool hasExtensions(const std::vector<std::string>& names) const;
    const std::unordered_set<std::string>& getExtensions() const;
    void cacheExtensions() const;
    void uncacheExtensions() const;

    std::shared_ptr<spdlog::logger> debugLogger() const { return mDebugLogger; }

    // The GL call check: with a logger, reads glGetError once and logs a pending error with the text.
    void checkGlError(std::string_view callText) const;

    // A framebuffer with one level and one layer of the image attached, made on first use and kept
    // until the image is released. A null image stands for the default framebuffer.
    unsigned int provideImageLayerFbo(GLRenderImage* image, unsigned int mipLevel, unsigned int layer);
    // Deletes every cached framebuffer of the image.
    void releaseImageLayerFbos(ImageObjectKind kind, unsigned int image);
    std::size_t imageLayerFboCount() const { return mImageLayerFbos.size(); }

    // Lets the driver free its compiler resources.
    void releaseShaderModuleCompiler();

    // The device's default state of each kind, as its default pipeline uses them.
    GLRenderPipelineVertexInputState* createPipelineVertexInputState();
    GLRenderPipelineVertexInputAssemblyState* createPipelineVertexInputAssemblyState();
    GLRenderPipelineTessellationState* createPipelineTessellationState();
    GLRenderPipelineViewportState* createPipelineViewportState();
    GLRenderPipelineRasterizationState* createPipelineRasterizationState();
    GLRenderPipelineMultisampleState* createPipelineMultisampleState();
    GLRenderPipelineDepthStencilState* createPipelineDepthStencilState();
    GLRenderPipelineColorBlendState* createPipelineColorBlendState();
    // No modules and the eight default states; no GL program.
    GLRenderPipeline* createDefaultPipeline();
    // Made by init and owned by the device, with its states.
    GLRenderPipeline* defaultPipeline() const { return mDefaultPipeline; }
    // The pipeline whose program and states GL holds; init makes it the default pipeline.
    GLRenderPipeline* appliedPipeline() const { return mPipeline; }
    const GLRenderDynamicState& dynamicState() const { return mDynamicState; }

    // The binding cache of the command lists (what the last commands asked for, and what was sent).
    GLRenderFramebuffer* pendingFramebuffer() const { return mPendingFbo; }
    GLRenderFramebuffer* appliedFramebuffer() const { return mFbo; }
    GLRenderPipeline* pendingPipeline() const { return mPendingPipeline; }
    GLRenderShaderResourceSet* boundShaderResourceSet(uint32_t slot) const { return mShaderResourceSets.at(slot); }
    GLuint boundVertexBuffer(uint32_t slot) const { return mVertexBufferIds.at(slot); }
    int64_t boundVertexBufferOffset(uint32_t slot) const { return mVertexBufferOffsets.at(slot); }
    GLenum boundIndexType() const { return mIndexType; }
    const std::vector<GLRenderBaseInstanceEmulationInfo>& instanceBindings() const { return mInstanceBindings; }

    // Pipeline state application. The full forms send every value of the pipeline's (or one
    // state's) settings; the difference forms send what differs between the applied and the next
    // one, nothing when both are one object. Seven kinds, in this order: vertex input, input
    // assembly, tessellation, rasterization, multisample, depth-stencil, colour blend; the viewport
    // state's full form sends the dynamic-state record, its difference form nothing.
    void updatePipelineStates();
    void updatePipelineStates(GLRenderPipeline* pipeline);
    void updatePipelineState(GLRenderPipelineVertexInputState* b);
    void updatePipelineState(GLRenderPipelineVertexInputState* a, GLRenderPipelineVertexInputState* b);
    void updatePipelineState(GLRenderPipelineVertexInputAssemblyState* b);
    void updatePipelineState(GLRenderPipelineVertexInputAssemblyState* a, GLRenderPipelineVertexInputAssemblyState* b);
    void updatePipelineState(GLRenderPipelineTessellationState* b);
    void updatePipelineState(GLRenderPipelineTessellationState* a, GLRenderPipelineTessellationState* b);
    void updatePipelineState(GLRenderPipelineViewportState* b);
    void updatePipelineState(GLRenderPipelineViewportState* a, GLRenderPipelineViewportState* b);
    void updatePipelineState(GLRenderPipelineRasterizationState* b);
    void updatePipelineState(GLRenderPipelineRasterizationState* a, GLRenderPipelineRasterizationState* b);
    void updatePipelineState(GLRenderPipelineMultisampleState* b);
    void updatePipelineState(GLRenderPipelineMultisampleState* a, GLRenderPipelineMultisampleState* b);
    void updatePipelineState(GLRenderPipelineDepthStencilState* b);
    void updatePipelineState(GLRenderPipelineDepthStencilState* a, GLRenderPipelineDepthStencilState* b);
    void updatePipelineState(GLRenderPipelineColorBlendState* b);
    void updatePipelineState(GLRenderPipelineColorBlendState* a, GLRenderPipelineColorBlendState* b);
    void enableGlCapability(GLenum cap, uint8_t enable);
    void enableGlCapability(GLenum cap, uint8_t enable, uint32_t index);

    // The typed queries: the output is preset to the fallback, which stays when GL rejects the query.
    static int glGetInt(GLenum pname, int fallback);
    static std::array<int, 2> glGetIntRange(GLenum pname, std::array<int, 2> fallback);
    static std::array<uint32_t, 2> glGetUintRange(GLenum pname, std::array<uint32_t, 2> fallback);
    static float glGetFloat(GLenum pname, float fallback);
    static std::array<float, 2> glGetFloatRange(GLenum pname, std::array<float, 2> fallback);

    static const char* getDebugMessageSourceString(GLenum source);
    static const char* getDebugMessageTypeString(GLenum type);
    static const char* getDebugMessageSeverityString(GLenum severity);
    static const char* getDebugMessageIdString(GLenum id);

    // The debug-output callback; userParam is the device. Ids the drivers repeat endlessly are
    // logged once per process.
    static void glad_glDebugMessageCallback(GLenum source, GLenum type, GLuint id, GLenum severity,
        GLsizei length, const GLchar* message, const void* userParam);

    // Debug builds: logs when called from another thread than the one that ran init.
    void checkThread(const char* operation) const;

private:
    friend class GLRenderCommandListExecutor;

    struct ImageFboKey {
        ImageObjectKind kind;
        uint32_t image;
        uint32_t mipLevel;
        uint32_t layer;
    };
    struct ImageFboKeyHash {
        std::size_t operator()(const ImageFboKey& key) const;
    };
    struct ImageFboKeyEqual {
        bool operator()(const ImageFboKey& a, const ImageFboKey& b) const;
    };
    using ImageFboMap = std::unordered_map<ImageFboKey, unsigned int, ImageFboKeyHash, ImageFboKeyEqual>;

    static uint64_t imageObjectKey(ImageObjectKind kind, unsigned int image);

    void queryLimits();
    void queryFeatures();
    bool hasDebugOutput() const;
    void enableDebugOutput();
    // The state every frame starts from: hints, no dithering, multisampling, seamless cube maps and
    // the scissor test.
    void applyFixedState();

    bool hasDirectStateAccess() const;
    bool hasSeparateShaderObjects() const;
    bool hasViewportArrays() const;

    GLRenderImage* createImage1D(const RenderImageDesc& desc);
    GLRenderImage* createImage2D(const RenderImageDesc& desc);
    GLRenderImage* createImage3D(const RenderImageDesc& desc);
    GLRenderImage* createImageCube(const RenderImageDesc& desc);
    GLRenderImage* createImage1DArray(const RenderImageDesc& desc);
    GLRenderImage* createImage2DArray(const RenderImageDesc& desc);
    GLRenderImage* createImageCubeArray(const RenderImageDesc& desc);
    GLRenderImage* newImage(const RenderImageDesc& desc, GLenum glImageType);
    GLRenderImage* createRenderbuffer(const RenderImageDesc& desc);
    void allocateTexture(GLRenderImage* image, const std::function<void()>& namedStorage,
        const std::function<void()>& boundStorage, const std::function<void()>& legacyAllocation);
    void applyStencilTextureMode(GLRenderImage* image, bool directStateAccess);
    void allocateLegacyLevels(GLRenderImage* image, GLenum target, uint32_t dimensions);

    RenderShaderModule* createProgramModule(GLRenderShaderModule* module, const RenderShaderModuleDesc& desc);
    RenderShaderModule* createShaderObjectModule(GLRenderShaderModule* module, const RenderShaderModuleDesc& desc);
    // A compile or link failure: the driver's log at error level, with the stage.
    void reportShaderLog(RenderShaderStageFlagsEnum stage, const char* what, const std::string& log);
    // At error level, through the debug-message handler where the device has debug output, else on
    // the device's logger, else on the default logger.
    void reportDriverLog(const std::string& text);
    void destroyFailedModule(GLRenderShaderModule* module);

    RenderPipeline* createProgramPipeline(GLRenderPipeline* pipeline);
    RenderPipeline* createLinkedProgram(GLRenderPipeline* pipeline);
    RenderPipelineDesc completePipelineDesc(const RenderPipelineDesc& desc) const;
    void destroyDefaultPipeline();

    // A released resource leaves the binding cache, so that nothing replays or restores from it
    // (its GL names may come back for new objects).
    void forgetBoundPipeline(const GLRenderPipeline* pipeline);
    void forgetBoundFramebuffer(const GLRenderFramebuffer* framebuffer);
    void forgetBoundShaderResourceSet(const GLRenderShaderResourceSet* set);
    void forgetBoundBuffer(const GLRenderBuffer* buffer);

    RenderFeatures mFeatures{};
    RenderLimits mLimits{};
    GLRenderPipeline* mDefaultPipeline = nullptr;
    bool mInitialized = false;
    mutable std::unordered_set<std::string> mExtensions;
    mutable bool mExtensionsCached = false;
    RenderVersion mVersion{0, 0, 0};
    std::shared_ptr<spdlog::logger> mDebugLogger;
    unsigned int mDefaultFramebuffer = 0;
    ImageFboMap mImageLayerFbos;
    std::unordered_multimap<uint64_t, ImageFboMap::iterator> mImageLayerFbosByImage;
    std::thread::id mInitThread;
    bool mFrameStateHandedBack = false;

    // The binding cache (command-list executor).
    GLRenderFramebuffer* mPendingFbo = nullptr;
    GLRenderFramebuffer* mFbo = nullptr;
    GLRenderPipeline* mPendingPipeline = nullptr;
    GLRenderPipeline* mPipeline = nullptr;
    // The program or program pipeline GL runs: the applied pipeline's, or a dispatch's; none after
    // the one it was is released.
    std::optional<GLuint> mProgramId = 0u;
    RenderBuffer* mIndexBuffer = nullptr;
    GLenum mIndexType = 0;
    bool mIndexBufferDirty = false;
    std::array<GLRenderShaderResourceSet*, TARN_MAX_RESOURCE_BINDINGS> mShaderResourceSets{};
    std::array<GLuint, TARN_MAX_VERTEX_BINDINGS> mVertexBufferIds{};
    std::array<int64_t, TARN_MAX_VERTEX_BINDINGS> mVertexBufferOffsets{};
    bool mVertexBuffersDirty = false;
    std::optional<uint32_t> mPrimitiveRestartIndex;
    std::vector<GLRenderBaseInstanceEmulationInfo> mInstanceBindings;
    // The first instance the instance-rate bindings were last moved to.
    uint32_t mInstanceBindingsShift = 0;
    uint32_t mDrawPartPrimitives = 0;

    GLRenderDynamicState mDynamicState;
    GLRenderCommandListExecutor mExecutor{this};
};

using GLRenderDevicePtr = GLRenderDevice*;

} // namespace tarn::_3d
