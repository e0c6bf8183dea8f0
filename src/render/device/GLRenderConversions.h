#pragma once

#include <cstdint>

#include "render/device/GLTypes.h"
#include "render/device/RenderBuffer.h"
#include "render/device/RenderImage.h"
#include "render/device/RenderPipelineStateDescs.h"
#include "render/device/RenderSampler.h"
#include "render/device/RenderShader.h"

// The OpenGL values of the device's descriptions. A value outside its enumeration converts to the
// value of the last rule given (mostly 0, which GL rejects and the GL call check logs).
namespace tarn::_3d {

// Immutable storage: dynamic storage for host updates, map read and write for the host-visible bits,
// persistent for either, coherent for coherent host-visible buffers.
GLbitfield getGlBufferStorageFlags(RenderBufferUsageFlagsEnum usage);
// Mutable storage: the usage hint (static or dynamic, draw, copy or read).
GLenum getGlBufferUsageHint(RenderBufferUsageFlagsEnum usage);
// Read maps for reading; write maps unsynchronised with explicit flushes; neither is an
// unsynchronised mapping without access, which GL refuses.
GLbitfield getGlMapMemoryFlagsBits(RenderMapMemoryFlagsEnum flags, bool persistent, bool coherent);

// The colour, depth and stencil buffer bits of a blit; other aspect bits are dropped.
GLbitfield getGlAspectMaskBits(RenderImageAspectFlagsEnum mask);

GLenum getGlSamplerWrapEnum(RenderSamplerWrapModeEnum mode);
GLenum getGlMagFilterEnum(RenderSamplerFilterEnum filter);
GLenum getGlMinFilterEnum(RenderSamplerFilterEnum minFilter, RenderSamplerFilterEnum mipFilter, bool mipmaps);
GLenum getGlCompareOpEnum(RenderCompareOpEnum op);

GLenum getGlShaderStageEnum(RenderShaderStageFlagsEnum stage);
GLbitfield getGlShaderStageBits(RenderShaderStageFlagsEnum stage);
// The stage slot of a pipeline's stage programs: 0 vertex or compute, 1 tessellation control,
// 2 tessellation evaluation, 3 geometry, 4 fragment; -1 for anything else.
int getShaderStageSlot(RenderShaderStageFlagsEnum stage);
// "vertex", "fragment" and so on, for messages.
const char* getShaderStageName(RenderShaderStageFlagsEnum stage);

GLenum getGlPrimitiveTopology(RenderPrimitiveTopologyEnum topology);
GLenum getGlPolygonMode(RenderPolygonModeEnum mode);
GLenum getGlCullMode(RenderCullModeFlagsEnum mode);
GLenum getGlFrontFace(RenderFrontFaceEnum face);
GLenum getGlStencilOp(RenderStencilOpEnum op);
GLenum getGlLogicOp(RenderLogicOpEnum op);
GLenum getGlBlendFactor(RenderBlendFactorEnum factor);
GLenum getGlBlendOp(RenderBlendOpEnum op);

} // namespace tarn::_3d
