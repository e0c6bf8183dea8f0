#include "render/device/GLRenderCommandListExecutor.h"

#include "core/log.h"

// The transfer commands (blits, mipmap generation, copies, updates and read-backs) are read from
// the stream like every other command, but this device does not carry them out yet: each is skipped
// with an error, and the replay goes on.
namespace tarn::_3d {

void GLRenderCommandListExecutor::reportTransferNotSupported(const char* command)
{
    log::error("The {} command is not supported by the OpenGL render device yet; it is skipped.", command);
}

void GLRenderCommandListExecutor::__blit(const RenderBlitCmd&)
{
    reportTransferNotSupported("blit");
}

void GLRenderCommandListExecutor::__generateMipmap(const RenderGenerateMipmapCmd&)
{
    reportTransferNotSupported("generate-mipmap");
}

void GLRenderCommandListExecutor::__copyBuffer(const RenderCopyBufferCmd&)
{
    reportTransferNotSupported("copy-buffer");
}

void GLRenderCommandListExecutor::__copyImage(const RenderCopyImageCmd&)
{
    reportTransferNotSupported("copy-image");
}

void GLRenderCommandListExecutor::__copyBufferToImage(const RenderCopyBufferToImageCmd&)
{
    reportTransferNotSupported("copy-buffer-to-image");
}

void GLRenderCommandListExecutor::__copyImageToBuffer(const RenderCopyImageToBufferCmd&)
{
    reportTransferNotSupported("copy-image-to-buffer");
}

void GLRenderCommandListExecutor::__updateBuffer(const RenderUpdateBufferCmdView&)
{
    reportTransferNotSupported("update-buffer");
}

void GLRenderCommandListExecutor::__updateImage(const RenderUpdateImageCmdView&)
{
    reportTransferNotSupported("update-image");
}

} // namespace tarn::_3d
