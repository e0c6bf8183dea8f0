#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render/device/RenderDeviceResource.h"
#include "render/device/RenderFlags.h"

namespace tarn::_3d {

class RenderBuffer;
class RenderImage;
class RenderSampler;

enum class RenderShaderStageFlagsEnum : uint32_t {
    None = 0,
    VertexBit = 0x1,
    TessellationControlBit = 0x2,
    TessellationEvaluationBit = 0x4,
    GeometryBit = 0x8,
    FragmentBit = 0x10,
    ComputeBit = 0x20,
};
TARN_RENDER_FLAGS(RenderShaderStageFlagsEnum)

// Every stage of a draw (vertex to fragment), for resources all of them may read.
inline constexpr auto allGraphicsStages = static_cast<RenderShaderStageFlagsEnum>(0x1f);

// One shader stage from GLSL text. The caller keeps the text alive for createShaderModule only.
struct RenderShaderModuleDesc {
    RenderShaderStageFlagsEnum stage = RenderShaderStageFlagsEnum::VertexBit;
    const char* source = nullptr;
    // The length of the text in bytes; 0 means the text is NUL-terminated.
    uint64_t sourceSize = 0;

    static RenderShaderModuleDesc makeDefault() { return {}; }
};

// The same stage and the same text pointer; the text itself is not compared.
bool operator==(const RenderShaderModuleDesc& a, const RenderShaderModuleDesc& b);
bool operator!=(const RenderShaderModuleDesc& a, const RenderShaderModuleDesc& b);

// What a module keeps of its descriptor.
struct RenderShaderModuleInfo {
    RenderShaderStageFlagsEnum stage = RenderShaderStageFlagsEnum::VertexBit;
};

// One compiled shader stage.
class RenderShaderModule : public RenderDescriptedDeviceResourceImpl<RenderShaderModule, RenderShaderModuleInfo> {
public:
    using RenderDescriptedDeviceResourceImpl::RenderDescriptedDeviceResourceImpl;

    RenderShaderStageFlagsEnum stage() const { return mDesc.stage; }
};

enum class RenderShaderResourceTypeEnum : uint32_t {
    UniformBuffer = 0,
    StorageBuffer = 1,
    SampledImage = 2, // an image read through a sampler
    StorageImage = 3, // an image read and written by shaders
};

struct RenderShaderResourceLayoutItemDesc {
    // The GLSL block or uniform name.
    std::string name;
    // The binding point, or the texture or image unit.
    uint32_t binding = 0;
    RenderShaderResourceTypeEnum resourceType = RenderShaderResourceTypeEnum::UniformBuffer;
    // The stages that use the resource.
    RenderShaderStageFlagsEnum stages = RenderShaderStageFlagsEnum::None;
};

struct RenderBufferDescriptorDesc {
    RenderBuffer* buffer = nullptr;
    uint64_t offset = 0;
    uint64_t size = 0;
};

struct RenderImageDescriptorDesc {
    RenderImage* image = nullptr;
    // Not used for storage images.
    RenderSampler* sampler = nullptr;
};

// The k-th buffer item (uniform or storage buffer) takes the k-th buffer descriptor, the k-th image
// item (sampled or storage image) the k-th image descriptor.
struct RenderShaderResourceSetDesc {
    std::vector<RenderShaderResourceLayoutItemDesc> layoutItems;
    std::vector<RenderBufferDescriptorDesc> bufferDescriptors;
    std::vector<RenderImageDescriptorDesc> imageDescriptors;
};

// The buffers, images and samplers shaders read, each with its binding point. The device's release
// of a set destroys it.
class RenderShaderResourceSet : public RenderDeviceResourceImpl<RenderShaderResourceSet> {
public:
    using RenderDeviceResourceImpl::RenderDeviceResourceImpl;
};

} // namespace tarn::_3d
