/*
 * Reduces everything the transparent group's result depends on to one byte string, or to nothing
 * when the group has to be drawn anyway. The transparent batches are walked first, because the
 * stencil bits they test and write decide both whether a later group rules out reuse and which
 * opaque batches matter. Only then are the targets, the relevant opaque batches and the
 * transparent batches appended, in a fixed order, so that equal bytes mean equal inputs.
 */
#include "render/scene/ecs/TransparencyInputs.h"

#include "render/device/RenderPipelineStateDescs.h"
#include "render/scene/ecs/BatchRecord.h"
#include "render/scene/techniques/RenderPass.h"

namespace tarn::_3d {

namespace {

// The write flag alone is not enough: with the depth test off, the device writes no depth either.
bool writesDepth(const RenderPipelineDepthStencilStateDesc& desc)
{
    return desc.depthTestEnable && desc.depthWriteEnable;
}

bool keepsStencil(const RenderStencilOpStateDesc& face)
{
    return face.stencilFailOp == RenderStencilOpEnum::Keep && face.depthFailOp == RenderStencilOpEnum::Keep
           && face.passOp == RenderStencilOpEnum::Keep;
}

// The bits that either face may change, whichever faces the pass really draws. A front face that
// replaces with mask 0x0F and a back face that keeps everything give 0x0F.
std::uint32_t stencilWrites(const RenderPipelineDepthStencilStateDesc& desc)
{
    if (!desc.stencilTestEnable)
        return 0;
    const auto of = [](const RenderStencilOpStateDesc& face) { return keepsStencil(face) ? 0u : face.writeMask; };
    return of(desc.stencilFront) | of(desc.stencilBack);
}

// A face that compares with Always passes whatever the buffer holds, so it depends on no bits.
std::uint32_t stencilReads(const RenderPipelineDepthStencilStateDesc& desc)
{
    if (!desc.stencilTestEnable)
        return 0;
    const auto of = [](const RenderStencilOpStateDesc& face) {
        return face.compareOp == RenderCompareOpEnum::Always ? 0u : face.compareMask;
    };
    return of(desc.stencilFront) | of(desc.stencilBack);
}

void addStencilFace(BatchRecord& record, const RenderStencilOpStateDesc& face)
{
    record.add(face.stencilFailOp);
    record.add(face.depthFailOp);
    record.add(face.passOp);
    record.add(face.compareOp);
    record.add(face.compareMask);
    record.add(face.reference);
    record.add(face.writeMask);
}

} // namespace

std::optional<std::vector<std::byte>> recordTransparencyInputs(const TransparencyFrame& frame)
{
    if (frame.opaque == nullptr || frame.transparent == nullptr)
        return std::nullopt;
    std::uint32_t transparentReads = 0;
    std::uint32_t transparentWrites = 0;
    for (const auto& [key, entities] : *frame.transparent) {
        if (key.pass == nullptr)
            continue;
        const RenderPipelineDepthStencilStateDesc desc = key.pass->pipelineDepthStencilStateDesc();
        if (!key.pass->drawnFromTheBatchAlone() || writesDepth(desc))
            return std::nullopt;
        transparentReads |= stencilReads(desc);
        transparentWrites |= stencilWrites(desc);
    }
    for (const RenderSystemBase::BatchMap* group : frame.later) {
        if (group == nullptr)
            continue;
        // A frame that keeps the old images does not write these bits again, so a later test would
        // see other values. Written bits 0x3 against read bits 0x2 leave 0x2, and the group must
        // be drawn.
        for (const auto& [key, entities] : *group)
            if (key.pass != nullptr && (stencilReads(key.pass->pipelineDepthStencilStateDesc()) & transparentWrites) != 0)
                return std::nullopt;
    }

    std::vector<std::byte> bytes;
    BatchRecord record(bytes);
    // The count goes before the list, so that lists of different lengths cannot yield the same
    // bytes together with the fields after them.
    record.add(frame.targets.size());
    for (const void* target : frame.targets)
        record.add(target);
    record.add(frame.width);
    record.add(frame.height);
    record.add(frame.origin);
    record.add(frame.clip.has_value());
    if (frame.clip)
        record.add(*frame.clip);
    record.add(frame.contentGeneration);

    // What the opaque group leaves for the transparent passes' tests.
    for (const auto& [key, entities] : *frame.opaque) {
        if (key.pass == nullptr)
            continue;
        const RenderPipelineDepthStencilStateDesc desc = key.pass->pipelineDepthStencilStateDesc();
        const bool depth = writesDepth(desc);
        // Opaque writes of 0xFF against transparent reads of 0x01 leave 0x01; bits that no
        // transparent pass tests do not count.
        const std::uint32_t stencil = stencilWrites(desc) & transparentReads;
        if (!depth && stencil == 0)
            continue;
        // Asked only after the skip above, so an opaque pass that leaves nothing to test against
        // never forces a redraw.
        if (!key.pass->drawnFromTheBatchAlone())
            return std::nullopt;
        const void* stage = key.pass->depthStage();
        // Without a depth stage the pass itself stands in, and its parameters then have to be
        // recorded too, here and for each entity below.
        record.add(stage != nullptr ? stage : static_cast<const void*>(key.pass));
        record.add(key.textureSet);
        if (stage == nullptr)
            record.add(key.paramsSet);
        record.add(depth);
        if (depth) {
            record.add(desc.depthCompareOp);
            record.add(desc.depthBoundsTestEnable);
        }
        record.add(stencil);
        if (stencil != 0) {
            addStencilFace(record, desc.stencilFront);
            addStencilFace(record, desc.stencilBack);
        }
        record.addCamera(key);
        record.add(entities.size());
        for (const Entity* entity : entities) {
            if (entity == nullptr)
                continue;
            record.addEntity(*entity);
            if (stage == nullptr)
                record.addParameters(*entity, key.paramsSet);
        }
    }

    // The transparent batches themselves.
    record.addBatches(*frame.transparent);
    return bytes;
}

} // namespace tarn::_3d
