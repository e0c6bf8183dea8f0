#include "slicer/machine/MachineComponent.h"

namespace tarn::slicer {

MachineComponent::MachineComponent()
    : mManufacturer(defaultManufacturer),
      mProductUrl(defaultProfileUrl),
      mAuthorUrl(defaultProfileUrl),
      mDescription(defaultDescription),
      mWarnings(defaultDescription)
{
}

MachineComponent::MachineComponent(const std::string& manufacturer, const std::string& material,
                                   const std::string& productName)
    : MachineComponent()
{
    mManufacturer = manufacturer;
    mMaterial = material;
    mProductName = productName;
    generateId();
}

std::string MachineComponent::fullName() const
{
    return mManufacturer + " " + mProductName;
}

void MachineComponent::generateId()
{
    mId = fullName();
}

} // namespace tarn::slicer
