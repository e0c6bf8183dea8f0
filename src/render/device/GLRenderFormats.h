#pragma once

#include <cstdint>

#include "render/device/GLTypes.h"
#include "render/device/RenderFormats.h"

namespace tarn::_3d {

// The OpenGL terms of an image format; all zero for a format the device does not support.
struct GLRenderImageFormatInfo {
    // Number of components (1 to 4).
    uint32_t formatSize = 0;
    // Sized internal format for texture and renderbuffer storage.
    GLenum internalFormat = 0;
    // Pixel-transfer format and component type of uploads, read-backs and clears; both 0 for a
    // compressed format.
    GLenum externalFormat = 0;
    GLenum externalType = 0;

    // GL_COLOR, GL_DEPTH, GL_STENCIL, GL_DEPTH_STENCIL, or 0 when it cannot be attached.
    GLenum attachmentCompatibility() const;
    // The glClearBuffer variant of a colour clear (GL_FLOAT, GL_INT, GL_UNSIGNED_INT), or 0 for
    // formats that are not cleared as colour.
    GLenum clearType() const;
    bool isColorRenderable() const;
    bool isDepthRenderable() const;
    bool isStencilRenderable() const;
    bool isCompressed() const;
    // The framebuffer attachment point, from the external format; 0 for 0.
    GLenum imageAspect() const;
    // Bytes of one 4 x 4 block of a compressed format; 0 for the others.
    uint32_t compressedBlockSize() const;
};

// The OpenGL terms of a vertex format; all zero for an unsupported one.
struct GLRenderVertexFormatInfo {
    enum AttributeKind : uint32_t {
        Float = 0,
        Integer = 1,
        Double = 2,
        Integer64 = 3,
    };

    // Component count 1 to 4, or GL_BGRA for components stored in B, G, R, A order.
    int32_t formatSize = 0;
    GLenum externalType = 0;
    bool normalized = false;
    uint32_t attributeKind = Float;
};

GLRenderImageFormatInfo getGlFormatInfo(RenderImageFormatEnum format);
GLRenderVertexFormatInfo getGlFormatInfo(RenderVertexFormatEnum format);

} // namespace tarn::_3d
