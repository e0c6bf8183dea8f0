// The beds and extruders of the maker's printers.
#include "tarnAppCore/profiles/MakerEntryChain.h"
#include "tarnAppCore/profiles/MakerWebAddresses.h"
#include "tarnAppCore/profiles/ProfileGenerator.h"

namespace tarn::app {

namespace {

void setHeatedElement(slicer::HeatedElement<float>& element, float heatingSpeed, float balanceTemperature)
{
    element.roomTemperatureHeatingSpeed = heatingSpeed;
    element.balanceTemperature = balanceTemperature;
}

} // namespace

SettingSet<ProfileGenerator::BedTemplate> ProfileGenerator::tarnBeds()
{
    const MakerWebAddresses& web = makerWebAddresses();
    MakerEntryChain<BedTemplate> chain;

    SetEntry<BedTemplate> base = genericBed().container().begin()->second;
    base.setting.setModelColor({0.5f, 0.5f, 0.5f});
    SetEntry<BedTemplate>& root = chain.root(base, "TarnBed");
    root.visible = false;
    root.editable = false;

    {
        BedTemplate& bed = chain.derive("TarnBed", "Kestrel Bed").setting;
        bed.setDescription("Westvale's Original Kestrel Bed");
        bed.setModelMeshPath("printers/kestrel/ks_bed.ply");
        setHeatedElement(bed.heatedElement, 1.0f, 300.0f);
        bed.height = 5.0f;
        bed.setMaterial("Kapton");
        bed.size = {250.0f, 200.0f};
        bed.setProductUrl(web.sparePartPage("kestrel-bed"));
    }
    {
        BedTemplate& bed = chain.derive("Kestrel Bed", "Kestrel Plus Pro Bed").setting;
        bed.setDescription("Westvale's Kestrel Plus Pro glass bed");
        bed.setModelMeshPath("printers/kestrel/ks_bed.ply");
        bed.height = 4.0f;
        bed.setMaterial("Glass + Kapton");
    }
    {
        BedTemplate& bed = chain.derive("Kestrel Bed", "Kestrel XL Bed").setting;
        bed.setDescription("Westvale's Kestrel XL bed");
        bed.setModelMeshPath("printers/kestrel/ks_xl_bed.ply");
        bed.size.x = 300.0f;
        bed.setProductUrl(web.sparePartPage("kestrel-xl-bed"));
    }
    {
        BedTemplate& bed = chain.derive("Kestrel Bed", "Kestrel 3 Bed").setting;
        bed.setDescription("Westvale's Kestrel 3 bed");
        bed.setModelMeshPath("printers/kestrel/ks3_bed.ply");
        bed.size = {374.0f, 250.0f};
        bed.setProductUrl(web.sparePartPage("kestrel-3-bed"));
    }
    {
        BedTemplate& bed = chain.derive("TarnBed", "Kestrel Rill Bed").setting;
        bed.setDescription("Westvale's Kestrel Rill Flexible bed");
        bed.setModelMeshPath("printers/kestrel/ks_rill_bed.ply");
        setHeatedElement(bed.heatedElement, 2.0f, 400.0f);
        bed.height = 1.0f;
        bed.setMaterial("Spring Steel Sheet + Kapton");
        bed.size = {300.0f, 207.5f};
    }
    {
        BedTemplate& bed = chain.derive("Kestrel Rill Bed", "Kestrel Rill Idex Bed").setting;
        bed.setDescription("Westvale's Kestrel Rill Idex Flexible bed");
        bed.setModelMeshPath("printers/kestrel/ks_rill_idex_bed.ply");
        bed.size = {425.0f, 257.5f};
    }
    return chain.set();
}

SettingSet<ProfileGenerator::ExtruderTemplate> ProfileGenerator::tarnExtruders()
{
    MakerEntryChain<ExtruderTemplate> chain;
    SetEntry<ExtruderTemplate>& root = chain.root(genericExtruder().container().begin()->second, "TarnExtruder");
    root.visible = false;
    root.editable = false;

    struct Row {
        const char* name;
        const char* source;
        const char* description;
        ScalarRange<float> temperatureRange;
        float heatingSpeed;
        float balanceTemperature;
    };
    const Row rows[] = {
        {"Kestrel Extruder", "TarnExtruder", "Westvale's Original Kestrel series extruder", {150, 250}, 3, 300},
        {"Kestrel Plus Pro Extruder", "Kestrel Extruder", "Westvale's Kestrel Plus Pro Extruder", {150, 250}, 3, 400},
        {"Kestrel 3 Extruder", "TarnExtruder", "Westvale Kestrel 3 series All-Metal Extruder", {150, 250}, 3, 500},
        {"Kestrel Rill Extruder", "TarnExtruder", "Westvale Kestrel Rill series All-Metal Extruder", {150, 300}, 4, 400},
    };
    for (const Row& row : rows) {
        ExtruderTemplate& extruder = chain.derive(row.source, row.name).setting;
        extruder.setDescription(row.description);
        extruder.temperatureRange = row.temperatureRange;
        setHeatedElement(extruder.heatedElement, row.heatingSpeed, row.balanceTemperature);
        if (std::string(row.name) == "Kestrel Rill Extruder") {
            // The nozzle block and the gantry around it, relative to the nozzle tip.
            extruder.extruderSize = AABBox3T<float>{glm::vec3(-3.0f, -3.0f, 0.0f), glm::vec3(3.0f, 3.0f, 3.6f)};
            extruder.gantrySize = AABBox3T<float>{glm::vec3(-30.0f, -30.0f, 3.6f), glm::vec3(30.0f, 25.0f, 32.0f)};
        }
        extruder.setMaterial("Brass");
    }
    return chain.set();
}

} // namespace tarn::app
