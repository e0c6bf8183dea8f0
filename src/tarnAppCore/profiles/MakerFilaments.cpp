// The maker's filaments: hidden maker copies of six generic kinds.
#include "tarnAppCore/profiles/ProfileGenerator.h"

namespace tarn::app {

SettingSet<ProfileGenerator::FilamentTemplate> ProfileGenerator::tarnFilaments()
{
    const SettingSet<FilamentTemplate> generic = genericFilaments();
    DynamicArray<SetEntry<FilamentTemplate>> entries;
    for (const char* source : {"Generic PLA", "Generic ABS", "Generic PET-G", "Generic HIPS", "Generic TPU", "Generic PVA"}) {
        SetEntry<FilamentTemplate> entry = generic.getSettingSetEntryByName(source);
        makeItTarnSetting(entry);
        entry.visible = false;
        entries.push_back(entry);
    }
    return SettingSet<FilamentTemplate>(entries);
}

} // namespace tarn::app
