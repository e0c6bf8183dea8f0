// The beds and extruders of the maker's printers.
#include <optional>

#include "tarnAppCore/profiles/MakerEntryChain.h"
#include "tarnAppCore/profiles/MakerWebAddresses.h"
#include "tarnAppCore/profiles/ProfileGenerator.h"

namespace tarn::app {

namespace {

// Shared by beds and extruders, whose heated elements have the same type.
void setHeatedElement(slicer::HeatedElement<float>& element, float heatingSpeed, float balanceTemperature)
{
    element.roomTemperatureHeatingSpeed = heatingSpeed;
    element.balanceTemperature = balanceTemperature;
}

} // namespace

// Builds the hidden root and then one bed per table row, each starting as a full copy of its
// source. Only values that differ from the source need to be given.
SettingSet<ProfileGenerator::BedTemplate> ProfileGenerator::tarnBeds()
{
    const MakerWebAddresses& web = makerWebAddresses();
    MakerEntryChain<BedTemplate> chain;

    SetEntry<BedTemplate> base = genericBed().container().begin()->second;
    // Set before the root is made, so that the beds copied from it, directly or through another
    // bed, start with this grey.
    base.setting.setModelColor({0.5f, 0.5f, 0.5f});
    chain.hiddenRoot(base, "TarnBed");

    // Each bed's own values, where given (lengths in millimetres); the rest is its source's.
    struct Row {
        const char* name;
        // Must name the root or a row further up: derive() searches the entries made so far and
        // throws std::logic_error when there is none.
        const char* source;
        const char* description;
        const char* modelMeshPath;
        std::optional<glm::vec2> heatedElement; // heating speed, balance temperature
        std::optional<float> height;
        // Null keeps the source's material, so "Kestrel XL Bed" stays "Kapton".
        const char* material;
        // Width and depth are separate so that one can change alone: "Kestrel XL Bed" gives 300
        // and keeps the depth 200 of "Kestrel Bed".
        std::optional<float> width;
        std::optional<float> depth;
        // The spare-part page of the build plate; the maker's shop page otherwise.
        const char* sparePart;
    };
    // The order is part of the data. "Kestrel Rill Idex Bed" follows "Kestrel Rill Bed" and takes
    // its heating values (2, 400), height 1 and material, changing the size to 425 x 257.5.
    const Row rows[] = {
        {"Kestrel Bed", "TarnBed", "Westvale's Original Kestrel Bed", "printers/kestrel/ks_bed.ply", glm::vec2(1, 300),
         5.0f, "Kapton", 250.0f, 200.0f, "kestrel-bed"},
        {"Kestrel Plus Pro Bed", "Kestrel Bed", "Westvale's Kestrel Plus Pro glass bed", "printers/kestrel/ks_bed.ply",
         std::nullopt, 4.0f, "Glass + Kapton", std::nullopt, std::nullopt, nullptr},
        {"Kestrel XL Bed", "Kestrel Bed", "Westvale's Kestrel XL bed", "printers/kestrel/ks_xl_bed.ply", std::nullopt,
         std::nullopt, nullptr, 300.0f, std::nullopt, "kestrel-xl-bed"},
        {"Kestrel 3 Bed", "Kestrel Bed", "Westvale's Kestrel 3 bed", "printers/kestrel/ks3_bed.ply", std::nullopt,
         std::nullopt, nullptr, 374.0f, 250.0f, "kestrel-3-bed"},
        {"Kestrel Rill Bed", "TarnBed", "Westvale's Kestrel Rill Flexible bed", "printers/kestrel/ks_rill_bed.ply",
         glm::vec2(2, 400), 1.0f, "Spring Steel Sheet + Kapton", 300.0f, 207.5f, nullptr},
        {"Kestrel Rill Idex Bed", "Kestrel Rill Bed", "Westvale's Kestrel Rill Idex Flexible bed",
         "printers/kestrel/ks_rill_idex_bed.ply", std::nullopt, std::nullopt, nullptr, 425.0f, 257.5f, nullptr},
    };
    for (const Row& row : rows) {
        // Fetched anew for each row, since adding the next entry may invalidate the reference.
        BedTemplate& bed = chain.derive(row.source, row.name).setting;
        bed.setDescription(row.description);
        bed.setModelMeshPath(row.modelMeshPath);
        if (row.heatedElement)
            setHeatedElement(bed.heatedElement, row.heatedElement->x, row.heatedElement->y);
        if (row.height)
            bed.height = *row.height;
        if (row.material != nullptr)
            bed.setMaterial(row.material);
        if (row.width)
            bed.size.x = *row.width;
        if (row.depth)
            bed.size.y = *row.depth;
        // The conversion inside derive() has already reset the address to the shop page, so a
        // spare-part page is not inherited: "Kestrel Plus Pro Bed" gets the shop page although its
        // source has its own.
        if (row.sparePart != nullptr)
            bed.setProductUrl(web.sparePartPage(row.sparePart));
    }
    return chain.set();
}

// Works like tarnBeds(), but each row gives all of its values, so the source only decides what the
// table does not cover.
SettingSet<ProfileGenerator::ExtruderTemplate> ProfileGenerator::tarnExtruders()
{
    MakerEntryChain<ExtruderTemplate> chain;
    chain.hiddenRoot(genericExtruder().container().begin()->second, "TarnExtruder");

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
    // The setters run after derive() has converted the copy, so the row's values are the last to
    // be written.
    for (const Row& row : rows) {
        ExtruderTemplate& extruder = chain.derive(row.source, row.name).setting;
        extruder.setDescription(row.description);
        extruder.temperatureRange = row.temperatureRange;
        setHeatedElement(extruder.heatedElement, row.heatingSpeed, row.balanceTemperature);
        // The other extruders keep the sizes they were copied with. An extruder derived from this
        // one would inherit the boxes without passing this test.
        if (std::string(row.name) == "Kestrel Rill Extruder") {
            // The nozzle block and the gantry around it, relative to the nozzle tip.
            extruder.extruderSize = AABBox3T<float>{glm::vec3(-3.0f, -3.0f, 0.0f), glm::vec3(3.0f, 3.0f, 3.6f)};
            // Starts at z = 3.6, where the nozzle block ends, so the boxes meet without
            // overlapping. In y it is not symmetric: 30 to the front side of zero and 25 beyond
            // it.
            extruder.gantrySize = AABBox3T<float>{glm::vec3(-30.0f, -30.0f, 3.6f), glm::vec3(30.0f, 25.0f, 32.0f)};
        }
        // Applied to every row, so a material inherited from the source does not survive.
        extruder.setMaterial("Brass");
    }
    return chain.set();
}

} // namespace tarn::app
