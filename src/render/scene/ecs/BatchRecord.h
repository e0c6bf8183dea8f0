#pragma once

#include <cstddef>
#include <type_traits>
#include <vector>

#include "render/scene/ecs/RenderSystemBase.h"

namespace tarn::_3d {

// Appends what batches draw from (RenderPass::drawnFromTheBatchAlone) to a byte record: per batch
// its pass, camera and texture and parameter sets; per entity its address, model matrix, mesh on
// the device, picking component and the bytes of its parameter block. Batches with equal records
// draw the same pixels.
class BatchRecord {
public:
    explicit BatchRecord(std::vector<std::byte>& bytes) : mBytes(bytes) {}

    template <typename T>
    void add(const T& value)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        const auto* first = reinterpret_cast<const std::byte*>(&value);
        mBytes.insert(mBytes.end(), first, first + sizeof(T));
    }
    void addBytes(const std::vector<std::byte>& bytes);
    // The key's camera order, camera, HUD flag and layer with the camera's matrices and viewport.
    void addCamera(const RenderBatchKey& key);
    // The entity without its parameters.
    void addEntity(const Entity& entity);
    // The bytes of the entity's parameter block bound as the set (nothing without a set).
    void addParameters(const Entity& entity, const RenderShaderResourceSet* set);
    // Every batch whole.
    void addBatches(const RenderSystemBase::BatchMap& batches);
    std::size_t size() const { return mBytes.size(); }

private:
    std::vector<std::byte>& mBytes;
};

} // namespace tarn::_3d
