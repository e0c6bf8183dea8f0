// The generic filaments: eleven material kinds tied to no maker, each a copy of "FilamentBase"
// with the kind's description, temperatures and override values.
#include <iterator>
#include <stdexcept>

#include "reflection/TarnConstValue.h"
#include "slicer/overrides/SlicerEventConditions.h"
#include "slicer/overrides/SlicerParamsOverride.h"
#include "tarnAppCore/bindings/TarnValueHelpers.h"
#include "tarnAppCore/profiles/ProfileGenerator.h"
#include "tarnAppCore/profiles/TemplatePaths.h"

namespace tarn::app {

namespace {

// One generic kind: its material data and the values of the filament's first override.
struct GenericKind {
    // Doubles as the material; genericFilament(name) puts "Generic " before it, so "PLA" gives the
    // id, entry name and file name "Generic PLA".
    const char* name;
    const char* description;
    float density;
    ScalarRange<float> temperatureRange;
    float standByTemperature;
    ScalarRange<float> bedTemperatureRange;
    // Of the kinds below, PVA alone turns this on; the others still carry a stand-by temperature.
    bool useStandByTemperature;
    // The override's constants (the middle of each range, except PET-G, which prints at 220).
    float temperature;
    // For example, PLA's bed range {50, 70} gives 60. Both temperatures are bound for each kind,
    // so unlike the three values below they have no "keep the base's" setting.
    float bedTemperature;
    // A fan constant, a speed factor and a factor of the six retract and prime lengths; 1 or
    // unchanged where the kind keeps the base's.
    float fan;
    // Scales the base's speed instead of replacing it, so the value must be bound to a scaled
    // source; PVA's 0.3 is the one entry that differs from 1.
    float speedFactor;
    // One factor serves each path in paths::retractAndPrime; TPU uses 0.25 and Flex 0.1.
    float retractFactor;
};

// In the order the kinds are made.
const GenericKind genericKinds[] = {
    {"PLA", "Polylactide: All Purpose 3D printing thermoplastic", 1.24f, {180, 220}, 170, {50, 70}, false, 200, 60, 1,
     1, 1},
    {"ABS", "Acrylonitrile Butadiene Styrene: strong and temperature resistant 3D printing thermopolymer", 1.04f,
     {210, 250}, 200, {90, 110}, false, 230, 100, 0, 1, 1},
    {"PVA", "Polyvinyl alcohol: Water soluble 3D printing thermoplastic for support structures", 1.23f, {180, 220},
     170, {40, 60}, true, 200, 50, 1, 0.3f, 1},
    {"TPU", "Thermoplastic polyurethane: Elastic 3D printing thermopolymer", 1.21f, {200, 240}, 190, {20, 60}, false,
     220, 40, 1, 1, 0.25f},
    {"PET-G", "Polyethylene Terephthalate Glycol: a tough, temperature-resistant 3D printing thermoplastic", 1.25f,
     {210, 250}, 200, {70, 90}, false, 220, 80, 0.5f, 1, 1},
    {"HIPS", "High impact polystyrene : ABS like, limonene soluble 3D printing thermoplastic", 1.03f, {220, 260}, 210,
     {100, 120}, false, 240, 110, 0.5f, 1, 1},
    {"ASA",
     "acrylonitrile styrene acrylate (ASA) was originally developed to be a hardy weather resistant material. It is "
     "strong, rigid, and relatively easy to print with",
     1.07f, {210, 250}, 200, {90, 110}, false, 230, 100, 1, 1, 1},
    {"Flex",
     "Flexible filaments are made of Thermoplastic Elastomers (TPE) which are a blend of hard plastic and rubber", 1.2f,
     {210, 250}, 200, {40, 60}, false, 230, 50, 1, 1, 0.1f},
    {"PEEK", "PEEK (PolyEtherEtherKetone) is one of the highest-performance polymers in the FDM world.", 1.26f,
     {350, 450}, 340, {100, 140}, false, 400, 120, 1, 1, 1},
    {"Carbon",
     "Carbon fiber filaments are composite materials formed by infusing fragments of carbon fiber in a polymer base",
     1.3f, {200, 240}, 190, {40, 60}, false, 220, 50, 1, 1, 1},
    {"Nylon",
     "Nylon (a.k.a. Polyamide) is a popular material in the plastics industry, known for its toughness and "
     "flexibility",
     1.52f, {230, 270}, 170, {70, 90}, false, 250, 80, 1, 1, 1},
};

// The binding of that target path in the filament's first override (the always-true one that
// addOverrides makes first).
TarnBinding& firstOverrideBinding(slicer::FilamentTemplate<float>& filament, const std::string& path)
{
    auto& overrides = filament.overrides();
    // Tested before begin() is dereferenced below, as an empty list has no first element to look
    // into.
    if (overrides.begin() == overrides.end())
        throw std::invalid_argument("The filament template \"" + filament.id() + "\" has no override to change " + path);
    // Later overrides are not searched, so a path bound only there counts as missing.
    auto& bindings = overrides.begin()->bindings();
    const auto found = bindings.find(path);
    // A path without a binding throws instead of adding one, so a path that addOverrides no longer
    // binds stops the generation and does not pass unnoticed.
    if (found == bindings.items.end())
        throw std::invalid_argument("The first override of the filament template \"" + filament.id() +
                                    "\" binds nothing to " + path);
    // Refers into the filament itself, so a change through it lands in the template; callers use
    // it at once and do not keep it.
    return *found;
}

// Replaces the whole source of the binding, whereas updateOverrideFactor keeps the source and
// changes only its factor. Throws std::invalid_argument when the filament has no override or the
// first one does not bind the path.
void setConstant(slicer::FilamentTemplate<float>& filament, const std::string& path, float value)
{
    firstOverrideBinding(filament, path).setSource(TarnConstValue<float>(value));
}

} // namespace

// Makes the part that the kinds share: identity, spool data and entry flags on top of the base
// with its overrides. The material data and override values of a kind come afterwards, in
// genericFilaments().
SetEntry<ProfileGenerator::FilamentTemplate> ProfileGenerator::genericFilament(const std::string& name)
{
    // The set returned here is a temporary, so the entry is copied out within the same expression;
    // a reference to it would dangle on the next line.
    SetEntry<FilamentTemplate> entry = genericFilament().container().begin()->second;
    FilamentTemplate& filament = entry.setting;
    filament.setMaterial(name);
    filament.setId("Generic " + name);
    // Read back from the id, which therefore has to be set first.
    filament.setProductName(filament.id());
    filament.setManufacturer("Generic");
    filament.originalMass = 1000.0f;
    filament.actualMass = 1000.0f;
    filament.diameter = 1.75f;

    // The "Generic " prefix matters beyond display: makeItTarnSetting replaces it with "Tarn_",
    // which turns "Generic PLA" into "Tarn_PLA", and tarnFilaments() looks the entries up by the
    // full name.
    entry.name = filament.id();
    entry.actPath = std::string(genericFolder) + entry.name + ".json";
    // The base entry is hidden, so the copy has to be made visible explicitly.
    entry.visible = true;
    entry.editable = false;
    return entry;
}

// Builds one entry per table row, first the shared part and then the row's values. The overrides
// are edited in place, which relies on the bindings that addOverrides gave the base.
SettingSet<ProfileGenerator::FilamentTemplate> ProfileGenerator::genericFilaments()
{
    DynamicArray<SetEntry<FilamentTemplate>> entries;
    for (const GenericKind& kind : genericKinds) {
        SetEntry<FilamentTemplate> entry = genericFilament(kind.name);
        FilamentTemplate& filament = entry.setting;
        filament.setDescription(kind.description);
        filament.density = kind.density;
        filament.temperatureRange = kind.temperatureRange;
        filament.standByTemperature = kind.standByTemperature;
        filament.bedTemperatureRange = kind.bedTemperatureRange;
        filament.useStandByTemperature = kind.useStandByTemperature;

        setConstant(filament, paths::temperature, kind.temperature);
        setConstant(filament, paths::bedTemperature, kind.bedTemperature);
        // 1 means "leave the base's binding alone", and the exact comparison is sound because 1 is
        // exact in a float. 0 is a real value: ABS gets a fan constant of 0.
        if (kind.fan != 1.0f)
            setConstant(filament, paths::fan, kind.fan);
        if (kind.speedFactor != 1.0f)
            updateOverrideFactor(filament, paths::speed, kind.speedFactor);
        // The lengths stay tied to their parameters and are only scaled, so TPU works with a
        // quarter of each.
        if (kind.retractFactor != 1.0f) {
            for (const char* path : paths::retractAndPrime)
                updateOverrideFactor(filament, path, kind.retractFactor);
        }
        // Converted to std::string because comparing two character pointers would compare
        // addresses, not text.
        if (std::string(kind.name) == "PVA") {
            // Soluble supports touch the model: no gap above or below them.
            using tarnValueHelpers::ruleValue;
            // Appended at the back, so the always-true override stays first, where
            // firstOverrideBinding expects it. The condition limits the zero gaps to the role
            // "Support".
            filament.overrides().push_back(slicer::SlicerParamsOverride(
                slicer::ObjectEventCondition::roleEventCondition("Support"),
                {TarnBinding(TarnConstValue<float>(0.0f), ruleValue("Support.topGap")),
                 TarnBinding(TarnConstValue<float>(0.0f), ruleValue("Support.bottomGap"))}));
        }
        entries.push_back(entry);
    }
    return SettingSet<FilamentTemplate>(entries);
}

// Changes the factor of a scaled value and leaves the rest of its source as it was, so the result
// still follows the parameter it scales. Throws std::invalid_argument when the path is not bound
// or its source is of another type.
void ProfileGenerator::updateOverrideFactor(FilamentTemplate& filament, const std::string& path, float factor)
{
    // The cast gives null for a source of another type, which the check below turns into an error
    // naming the filament and the path.
    auto* scaled = dynamic_cast<tarnValueHelpers::ParametersLinearValue*>(firstOverrideBinding(filament, path).source());
    if (scaled == nullptr)
        throw std::invalid_argument("The first override of the filament template \"" + filament.id() +
                                    "\" binds no scaled value to " + path);
    scaled->setFactor(factor);
}

} // namespace tarn::app
