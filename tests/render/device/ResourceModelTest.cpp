/*
 * Exercises the life of device resources: creation through the fixture's device, the back pointer
 * to that device, the private copy of the description and release through handles. Handles are
 * released in reverse order of declaration, so what a framebuffer or pipeline refers to is
 * declared before it. Trouble shows up either as an exception from a constructor or as lines in
 * the log, and the tests look at both. The last test needs no device and checks the error texts.
 */
#include "render/device/DeviceTestSupport.h"
#include "render/device/GraphicsErrors.h"

#include <stdexcept>

namespace tarn::_3d::test {
namespace {

using ResourceModelTest = DeviceTest;

TEST_F(ResourceModelTest, ResourcesKnowTheirDeviceUntilDetached)
{
    // Held as a raw pointer so that each stage of release can be seen; nothing frees the object
    // until the handle further down takes it.
    auto* buffer = device().createBuffer({16, RenderBufferUsageFlagsEnum::VertexBufferBit});
    EXPECT_EQ(buffer->device(), &device());
    device().release(buffer);
    buffer->release();
    EXPECT_EQ(buffer->device(), nullptr);
    // A second release finds no device and changes nothing, so detaching twice is allowed.
    buffer->release();
    EXPECT_EQ(buffer->device(), nullptr);
    // Detached, the handle only deletes it.
    RenderHandle<RenderBuffer> owner(buffer);
    owner.reset();

    EXPECT_THROW(GLRenderBuffer(nullptr, RenderBufferDesc::makeDefault()), std::invalid_argument);
    // Caught by hand because EXPECT_THROW checks the type and not the text.
    try {
        GLRenderShaderResourceSet set(nullptr);
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "Invalid device pointer.");
    }
}

TEST_F(ResourceModelTest, DescribedResourcesKeepTheirOwnCopy)
{
    RenderFramebufferDesc framebufferDesc;
    auto color = handle(device().createImage({RenderImageTypeEnum::Image2d, RenderImageFormatEnum::R8G8B8A8Unorm,
        RenderImageAspectFlagsEnum::ColorBit, {8, 8, {1}}, 1, 1, 0, RenderImageUsageFlagsEnum::ColorAttachmentBit}));
    framebufferDesc.extent = {8, 8, {1}};
    framebufferDesc.colorAttachments = {color.get()};
    auto framebuffer = handle(device().createFramebuffer(framebufferDesc));
    ASSERT_NE(framebuffer, nullptr);
    // The caller's description is changed after creation; a framebuffer that kept a reference to
    // it would now report 0 attachments and a width of 1.
    framebufferDesc.colorAttachments.clear();
    framebufferDesc.extent.width = 1;
    EXPECT_EQ(framebuffer->colorAttachmentCount(), 1u);
    EXPECT_EQ(framebuffer->width(), 8u);

    RenderPipelineVertexInputStateDesc inputs;
    inputs.inputs = {{0, 0, RenderVertexFormatEnum::R32Sfloat, 0, 0, RenderVertexInputRateEnum::Vertex}};
    auto state = handle(device().createPipelineVertexInputState(inputs));
    inputs.inputs.clear();
    EXPECT_EQ(state->desc().inputs.size(), 1u);
}

TEST_F(ResourceModelTest, EveryKindIsCreatedAndReleasedWithoutGlError)
{
    auto& dev = device();
    auto buffer = handle(dev.createBuffer({256, RenderBufferUsageFlagsEnum::UniformBufferBit
            | RenderBufferUsageFlagsEnum::HostTransferDstBit}));
    auto fence = handle(dev.createFence({}));
    // 7 levels are the full chain of a 64 texel square: 64, 32, 16, 8, 4, 2, 1.
    auto texture = handle(dev.createImage({RenderImageTypeEnum::Image2d, RenderImageFormatEnum::R8G8B8A8Unorm,
        RenderImageAspectFlagsEnum::ColorBit, {64, 64, {1}}, 7, 1, 0,
        RenderImageUsageFlagsEnum::TransferDstBit | RenderImageUsageFlagsEnum::SampledBit
            | RenderImageUsageFlagsEnum::ColorAttachmentBit}));
    auto depth = handle(dev.createImage({RenderImageTypeEnum::Image2d, RenderImageFormatEnum::D24UnormS8Uint,
        RenderImageAspectFlagsEnum::DepthBit | RenderImageAspectFlagsEnum::StencilBit, {64, 64, {1}}, 1, 1, 0,
        RenderImageUsageFlagsEnum::DepthStencilAttachmentBit}));
    RenderFramebufferDesc framebufferDesc;
    framebufferDesc.extent = {64, 64, {1}};
    framebufferDesc.colorAttachments = {texture.get()};
    framebufferDesc.depthStencilAttachment = depth.get();
    auto framebuffer = handle(dev.createFramebuffer(framebufferDesc));
    auto sampler = handle(dev.createSampler(RenderSamplerDesc::makeDefault()));
    const char* vertexSource = "#version 330 core\nvoid main() { gl_Position = vec4(0.0, 0.0, 0.0, 1.0); }\n";
    const char* fragmentSource = "#version 330 core\nuniform sampler2D albedo;\nlayout(location = 0) out vec4 color;\n"
                                 "void main() { color = texture(albedo, vec2(0.5)); }\n";
    auto vertex = handle(dev.createShaderModule({RenderShaderStageFlagsEnum::VertexBit, vertexSource, 0}));
    auto fragment = handle(dev.createShaderModule({RenderShaderStageFlagsEnum::FragmentBit, fragmentSource, 0}));
    RenderShaderResourceSetDesc setDesc;
    // Each item draws the next descriptor from the list of its kind: Block gets the buffer range
    // of 256 bytes from 0, albedo the image and sampler pair. albedo is also the name of the
    // sampler uniform in the fragment shader.
    setDesc.layoutItems = {{"Block", 0, RenderShaderResourceTypeEnum::UniformBuffer, RenderShaderStageFlagsEnum::VertexBit},
        {"albedo", 0, RenderShaderResourceTypeEnum::SampledImage, RenderShaderStageFlagsEnum::FragmentBit}};
    setDesc.bufferDescriptors = {{buffer.get(), 0, 256}};
    setDesc.imageDescriptors = {{texture.get(), sampler.get()}};
    auto set = handle(dev.createShaderResourceSet(setDesc));

    auto vertexInput = handle(dev.createPipelineVertexInputState({}));
    auto assembly = handle(dev.createPipelineVertexInputAssemblyState({}));
    auto tessellation = handle(dev.createPipelineTessellationState({}));
    auto viewport = handle(dev.createPipelineViewportState(RenderPipelineViewportStateDesc::makeDefault()));
    auto rasterization = handle(dev.createPipelineRasterizationState({}));
    auto multisample = handle(dev.createPipelineMultisampleState({}));
    auto depthStencil = handle(dev.createPipelineDepthStencilState({}));
    auto colorBlend = handle(dev.createPipelineColorBlendState({}));
    // The description holds plain pointers taken from the handles above, so those handles have to
    // be alive when the pipeline is created; declared earlier, they are also released after it.
    RenderPipelineDesc pipelineDesc;
    pipelineDesc.shaderStages = {vertex.get(), fragment.get()};
    pipelineDesc.vertexInputState = vertexInput.get();
    pipelineDesc.vertexInputAssemblyState = assembly.get();
    pipelineDesc.tessellationState = tessellation.get();
    pipelineDesc.viewportState = viewport.get();
    pipelineDesc.rasterizationState = rasterization.get();
    pipelineDesc.multisampleState = multisample.get();
    pipelineDesc.depthStencilState = depthStencil.get();
    pipelineDesc.colorBlendState = colorBlend.get();
    auto pipeline = handle(dev.createPipeline(pipelineDesc));

    // The element type is spelled out because the pointers have different classes and a bare
    // braced list could not be deduced.
    for (const RenderDeviceResource* resource : std::initializer_list<const RenderDeviceResource*>{buffer.get(),
             fence.get(), texture.get(), depth.get(), framebuffer.get(), sampler.get(), vertex.get(), fragment.get(),
             set.get(), vertexInput.get(), assembly.get(), tessellation.get(), viewport.get(), rasterization.get(),
             multisample.get(), depthStencil.get(), colorBlend.get(), pipeline.get()}) {
        // Fatal, since the next line would dereference a null resource.
        ASSERT_NE(resource, nullptr);
        EXPECT_EQ(resource->device(), &dev);
    }
    EXPECT_EQ(pipeline->desc(), pipelineDesc);
    // 0 names the default framebuffer, so any other value means a framebuffer object was made for
    // this image.
    EXPECT_EQ(dev.provideImageLayerFbo(resource_cast<GLRenderImagePtr>(texture.get()), 2, 0) != 0, true);
    dev.releaseShaderModuleCompiler();
    // A broken description rule can be logged without stopping creation, so non-null objects are
    // not proof enough.
    EXPECT_EQ(log().count("Assertion failed"), 0);
    // The handles release everything in reverse order; TearDown checks the log for GL errors.
}

TEST(GraphicsErrorsTest, TheApplicationsTexts)
{
    // This error brings its own fixed text, while graphics_error passes on the text it is given.
    EXPECT_STREQ(tarn::graphics_requirement_error().what(),
        "The graphics card or driver doesn't meet the minimum requirements of the application");
    EXPECT_STREQ(tarn::graphics_error("Graphics error due to the application or driver").what(),
        "Graphics error due to the application or driver");
}

} // namespace
} // namespace tarn::_3d::test
