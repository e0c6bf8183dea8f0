/*
 * Checks how generic templates become maker templates, and the filaments, beds and extruders the
 * maker's sets contain. The conversion rewrites an entry in place, changing its name, path, maker
 * and web pages while keeping its description and overrides. The set tests compare the names
 * first, then go through the shared bookkeeping, then look at values in which single models
 * differ. Product pages are compared with the shared web address object instead of literal text.
 */
#include "ProfilesTestSupport.h"
#include "tarnAppCore/profiles/MakerWebAddresses.h"

namespace tarn::test {
namespace {

TEST(MakerConversion, GenericEntryBecomesAMakerEntry)
{
    SetEntry<FilamentTemplate> entry = ProfileGenerator::genericFilaments().getSettingSetEntryByName("Generic PET-G");
    // Hidden beforehand, so that the visible flag checked below can only come from the conversion.
    entry.visible = false;
    // Description and override count are noted before the call, because the conversion changes the
    // entry itself.
    const std::string description = entry.setting.description();
    const std::size_t overrides = entry.setting.overrides().size();
    ProfileGenerator::makeItTarnSetting(entry);

    const auto& web = app::makerWebAddresses();
    // "Generic " with its space gives way to "Tarn_", and id, product name and file path all
    // follow the new name.
    EXPECT_EQ(entry.name, "Tarn_PET-G");
    EXPECT_EQ(entry.setting.id(), "Tarn_PET-G");
    EXPECT_EQ(entry.setting.productName(), "Tarn_PET-G");
    EXPECT_EQ(entry.actPath, "Westvale/Tarn_PET-G.json");
    EXPECT_EQ(entry.setting.manufacturer(), "Westvale Ltd.");
    EXPECT_EQ(entry.setting.authorUrl(), web.home());
    EXPECT_EQ(entry.setting.productUrl(), web.shop());
    EXPECT_EQ(entry.setting.warnings(), "");
    EXPECT_TRUE(entry.visible);
    EXPECT_FALSE(entry.editable);
    EXPECT_EQ(entry.mlSettingsVersion, "Backup");
    EXPECT_EQ(entry.setting.description(), description);
    EXPECT_EQ(entry.setting.overrides().size(), overrides);

    const SetEntry<FilamentTemplate> once = entry;
    // Converting twice must change nothing more: the name no longer contains "Generic", and the
    // path is built from the name again, so it does not become
    // "Westvale/Westvale/Tarn_PET-G.json".
    ProfileGenerator::makeItTarnSetting(entry);
    EXPECT_EQ(entry.name, once.name);
    EXPECT_EQ(entry.actPath, once.actPath);
    EXPECT_EQ(entry.setting.id(), once.setting.id());
}

TEST(MakerConversion, OnlyTheFirstGenericBecomesTheMakerPrefix)
{
    SetEntry<BedTemplate> bed;
    bed.name = "Generic Generic Bed";
    ProfileGenerator::makeItTarnSetting(bed);
    EXPECT_EQ(bed.name, "Tarn_Generic Bed");
    bed.name = "Kestrel 3 Bed";
    // A name without "Generic" gets no prefix, but its path still moves into the maker's folder.
    ProfileGenerator::makeItTarnSetting(bed);
    EXPECT_EQ(bed.actPath, "Westvale/Kestrel 3 Bed.json");
}

TEST(MakerWebAddresses, PagesLieBelowOneBase)
{
    // The base is given without a closing slash, and the pages must still come out with exactly
    // one between the parts.
    const app::MakerWebAddresses web("https://docs.example.org/maker");
    EXPECT_EQ(web.home(), "https://docs.example.org/maker/");
    EXPECT_EQ(web.shop(), "https://docs.example.org/maker/shop/");
    EXPECT_EQ(web.collectionPage("kestrel-rill"), "https://docs.example.org/maker/collections/kestrel-rill/");
    // The home page equals the default base unchanged, so a slash is added only where the base
    // does not end in one.
    EXPECT_EQ(app::MakerWebAddresses().home(), app::MakerWebAddresses::defaultBase);
}

// Visible, unlike the generic base: a hidden template is not stored when the settings are loaded,
// and every factory printer names "Tarn_PLA" (see BackupLoad.FirstStartLoadsThePackedBackup).
TEST(MakerFilaments, SixVisibleMakerCopies)
{
    const SettingSet<FilamentTemplate> set = ProfileGenerator::tarnFilaments();
    EXPECT_EQ(entryNames(set), (Names{"Tarn_ABS", "Tarn_HIPS", "Tarn_PET-G", "Tarn_PLA", "Tarn_PVA", "Tarn_TPU"}));
    for (const auto& [name, entry] : set.container()) {
        EXPECT_TRUE(entry.visible) << name;
        EXPECT_FALSE(entry.editable) << name;
        EXPECT_EQ(entry.actPath, "Westvale/" + name + ".json");
        EXPECT_EQ(entry.setting.id(), name);
    }
    const FilamentTemplate& pva = set.getSettingByName("Tarn_PVA");
    // One more than the three overrides that addOverrides gives a filament. The first one slows
    // printing to 0.3, where the base filament's first has a speed factor of 1.0, so code that
    // reads overrides by index must know the material.
    EXPECT_EQ(pva.overrides().size(), 4u);
    EXPECT_EQ(factorOf(bindingOf(overrideAt(pva, 0), "segmentParams.speed")), 0.3f);
    EXPECT_EQ(factorOf(bindingOf(overrideAt(pva, 0), "travelParameters.travel.retract.extrusion")), 1.0f);
    // The soft filament retracts a quarter of the usual length on far travels that cross the
    // print.
    EXPECT_EQ(factorOf(bindingOf(overrideAt(set.getSettingByName("Tarn_TPU"), 0),
                                 "travelParameters.crossingFarTravel.travel.retract.extrusion")),
              0.25f);
    EXPECT_EQ(set.getSettingByName("Tarn_PLA").material(), "PLA");
    // The maker's copy keeps the generic text, so an edit to the generic description reaches both.
    EXPECT_EQ(set.getSettingByName("Tarn_PLA").description(),
              ProfileGenerator::genericFilaments().getSettingByName("Generic PLA").description());
}

TEST(MakerBeds, SevenBedsDerivedInOrder)
{
    const SettingSet<BedTemplate> set = ProfileGenerator::tarnBeds();
    EXPECT_EQ(entryNames(set), (Names{"Kestrel 3 Bed", "Kestrel Bed", "Kestrel Plus Pro Bed", "Kestrel Rill Bed",
                                      "Kestrel Rill Idex Bed", "Kestrel XL Bed", "TarnBed"}));
    for (const auto& [name, entry] : set.container()) {
        EXPECT_EQ(entry.visible, name != "TarnBed") << name;
        EXPECT_FALSE(entry.editable) << name;
        EXPECT_TRUE(entry.setting.overrides().empty()) << name;
        EXPECT_EQ(entry.setting.modelColor(), glm::vec3(0.5f)) << name;
        // The extra parentheses are needed: the preprocessor does not respect braces and would
        // split the macro's arguments at the comma between 20 and 150.
        EXPECT_EQ(entry.setting.temperatureRange, (ScalarRange<float>{20, 150})) << name;
    }
    const BedTemplate& plusPro = set.getSettingByName("Kestrel Plus Pro Bed");
    EXPECT_EQ(plusPro.size, glm::vec2(250, 200));
    EXPECT_EQ(plusPro.heatedElement.balanceTemperature, 300.0f);
    EXPECT_EQ(plusPro.height, 4.0f);
    EXPECT_EQ(plusPro.modelMeshPath(), "printers/kestrel/ks_bed.ply");
    EXPECT_EQ(plusPro.productUrl(), app::makerWebAddresses().shop());
    const BedTemplate& xl = set.getSettingByName("Kestrel XL Bed");
    EXPECT_EQ(xl.size, glm::vec2(300, 200));
    EXPECT_EQ(xl.height, 5.0f);
    EXPECT_EQ(xl.material(), "Kapton");
    // Checks only that this bed departs from the shop page used by the Plus Pro, not which page it
    // names.
    EXPECT_NE(xl.productUrl(), app::makerWebAddresses().shop());
    const BedTemplate& idex = set.getSettingByName("Kestrel Rill Idex Bed");
    EXPECT_EQ(idex.height, 1.0f);
    EXPECT_EQ(idex.material(), "Spring Steel Sheet + Kapton");
    EXPECT_EQ(idex.heatedElement.roomTemperatureHeatingSpeed, 2.0f);
    EXPECT_EQ(idex.heatedElement.balanceTemperature, 400.0f);
    EXPECT_EQ(idex.size, glm::vec2(425, 257.5f));
}

TEST(MakerExtruders, FiveExtrudersDerivedInOrder)
{
    const SettingSet<ExtruderTemplate> set = ProfileGenerator::tarnExtruders();
    EXPECT_EQ(entryNames(set), (Names{"Kestrel 3 Extruder", "Kestrel Extruder", "Kestrel Plus Pro Extruder",
                                      "Kestrel Rill Extruder", "TarnExtruder"}));
    for (const auto& [name, entry] : set.container()) {
        EXPECT_EQ(entry.visible, name != "TarnExtruder") << name;
        // Holds for the hidden root as well as the models, so the variants and the single override
        // are the same in number down the whole line.
        EXPECT_EQ(entry.setting.variants.size(), 4u) << name;
        EXPECT_EQ(entry.setting.overrides().size(), 1u) << name;
    }
    // The two differ from "Kestrel Extruder" in name, description and balance temperature only.
    const ExtruderTemplate& kestrel = set.getSettingByName("Kestrel Extruder");
    for (const auto& [name, balance] : {std::pair{"Kestrel Plus Pro Extruder", 400.0f}, {"Kestrel 3 Extruder", 500.0f}}) {
        // A copy, because the fields below are overwritten to match "Kestrel Extruder".
        ExtruderTemplate other = set.getSettingByName(name);
        // Has to come before the balance temperature is levelled below, after which the difference
        // is gone.
        EXPECT_EQ(other.heatedElement.balanceTemperature, balance);
        other.setId(kestrel.id());
        other.setProductName(kestrel.productName());
        other.setInstanceId(kestrel.instanceId());
        other.setDescription(kestrel.description());
        other.heatedElement.balanceTemperature = kestrel.heatedElement.balanceTemperature;
        // With the naming fields and the balance temperature made equal, a difference in another
        // compared field fails here. A new intended difference between these extruders has to be
        // levelled above as well.
        EXPECT_TRUE(set.settingsEqual(other, kestrel)) << name;
    }
    const ExtruderTemplate& rill = set.getSettingByName("Kestrel Rill Extruder");
    EXPECT_EQ(rill.temperatureRange, (ScalarRange<float>{150, 300}));
    EXPECT_EQ(rill.gantrySize.max, glm::vec3(30, 25, 32));
    EXPECT_EQ(kestrel.extruderSize.max, glm::vec3(0.0f));
}

} // namespace
} // namespace tarn::test
