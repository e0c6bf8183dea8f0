// The maker's filaments: maker copies of six generic kinds.
#include "tarnAppCore/profiles/ProfileGenerator.h"

namespace tarn::app {

SettingSet<ProfileGenerator::FilamentTemplate> ProfileGenerator::tarnFilaments()
{
    const SettingSet<FilamentTemplate> generic = genericFilaments();
    DynamicArray<SetEntry<FilamentTemplate>> entries;
    for (const char* source : {"Generic PLA", "Generic ABS", "Generic PET-G", "Generic HIPS", "Generic TPU", "Generic PVA"}) {
        SetEntry<FilamentTemplate> entry = generic.getSettingSetEntryByName(source);
        // Visible, as the conversion leaves it: the settings store drops hidden templates when it
        // loads them, and "Tarn_PLA" is the filament of every factory printer and the default
        // filament template, which must be there after a load.
        makeItTarnSetting(entry);
        entries.push_back(entry);
    }
    return SettingSet<FilamentTemplate>(entries);
}

} // namespace tarn::app
