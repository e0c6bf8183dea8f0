#pragma once

#include <memory>
#include <type_traits>

#include "render/device/RenderDevice.h"

namespace tarn::_3d {

// Frees a resource the one right way: its device releases the GPU side, then the object is deleted
// (a shader resource set is destroyed by its release). A resource detached from its device by its
// own release() is only deleted.
struct RenderResourceDeleter {
    template <typename Resource>
    void operator()(Resource* resource) const
    {
        if (resource == nullptr)
            return;
        RenderDevice* device = resource->device();
        if constexpr (std::is_base_of_v<RenderShaderResourceSet, Resource>) {
            if (device != nullptr) {
                device->release(resource);
                return;
            }
        } else {
            if (device != nullptr)
                device->release(resource);
        }
        delete resource;
    }
};

// Frees a resource held by a plain pointer and clears the pointer.
template <typename Resource>
void releaseRenderResource(Resource*& resource)
{
    RenderResourceDeleter{}(resource);
    resource = nullptr;
}

// The owner of one device resource, for every render-side owner.
template <typename Resource>
using RenderHandle = std::unique_ptr<Resource, RenderResourceDeleter>;

template <typename Resource>
RenderHandle<Resource> makeRenderHandle(Resource* resource)
{
    return RenderHandle<Resource>(resource);
}

} // namespace tarn::_3d
