#pragma once

#include <stdexcept>

namespace tarn::_3d {

class RenderDevice;

// Base of every resource a render device creates. A resource keeps a plain pointer to its device;
// the device keeps no list of what it created.
class RenderDeviceResource {
public:
    virtual ~RenderDeviceResource() = default;
    // The creating device; null after release().
    virtual RenderDevice* device() const = 0;
    // Detaches the resource from its device and frees nothing: the device's release(resource) frees
    // the GPU side, RenderHandle does both.
    virtual void release() = 0;

protected:
    RenderDeviceResource() = default;
    RenderDeviceResource(const RenderDeviceResource&) = default;
    RenderDeviceResource& operator=(const RenderDeviceResource&) = default;
};

// Instantiated on the resource class that derives from it.
template <typename Resource>
class RenderDeviceResourceImpl : public RenderDeviceResource {
public:
    // Throws std::invalid_argument "Invalid device pointer." for a null device.
    explicit RenderDeviceResourceImpl(RenderDevice* device) : mDevice(device)
    {
        if (device == nullptr)
            throw std::invalid_argument("Invalid device pointer.");
    }
    ~RenderDeviceResourceImpl() override { mDevice = nullptr; }

    RenderDevice* device() const override { return mDevice; }
    void release() override { mDevice = nullptr; }

private:
    RenderDevice* mDevice;
};

// A resource that keeps its own copy of the descriptor it was created from; the copy never changes.
template <typename Resource, typename Desc>
class RenderDescriptedDeviceResourceImpl : public RenderDeviceResourceImpl<Resource> {
public:
    RenderDescriptedDeviceResourceImpl(RenderDevice* device, const Desc& desc)
        : RenderDeviceResourceImpl<Resource>(device), mDesc(desc)
    {
    }

    const Desc& desc() const { return mDesc; }

protected:
    const Desc mDesc;
};

// The OpenGL device turns interface pointers into its own classes; resources of another device are
// never passed in.
template <typename To, typename From>
To resource_cast(From* resource)
{
    return static_cast<To>(resource);
}

} // namespace tarn::_3d
