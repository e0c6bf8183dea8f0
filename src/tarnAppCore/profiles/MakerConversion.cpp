// The conversion of a generic or copied entry into one of the maker's own entries.
#include "core/StringUtils.h"
#include "tarnAppCore/profiles/MakerWebAddresses.h"
#include "tarnAppCore/profiles/ProfileGenerator.h"

namespace tarn::app {

void ProfileGenerator::makeItTarnMachineComponent(slicer::MachineComponent& component)
{
    const MakerWebAddresses& addresses = makerWebAddresses();
    component.setProductName(component.id());
    component.setAuthorUrl(addresses.home());
    component.setManufacturer(slicer::MachineComponent::defaultManufacturer);
    component.setProductUrl(addresses.shop());
    // Maker entries describe the maker's own products: no disclaimer.
    component.setWarnings(std::string());
}

template <typename T>
void ProfileGenerator::makeItTarnSetting(SetEntry<T>& entry)
{
    replace(entry.name, "Generic ", "Tarn_");
    entry.setting.setId(entry.name);
    makeItTarnMachineComponent(entry.setting);
    entry.actPath = std::string(makerFolder) + entry.name + ".json";
    entry.visible = true;
    entry.editable = false;
}

template void ProfileGenerator::makeItTarnSetting(SetEntry<BedTemplate>&);
template void ProfileGenerator::makeItTarnSetting(SetEntry<ExtruderTemplate>&);
template void ProfileGenerator::makeItTarnSetting(SetEntry<PrinterTemplate>&);
template void ProfileGenerator::makeItTarnSetting(SetEntry<FilamentTemplate>&);

} // namespace tarn::app
