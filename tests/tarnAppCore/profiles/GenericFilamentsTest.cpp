/*
 * Checks the generic filament templates against a table of expected values, first as a set and
 * then one kind at a time. Values are read through the overrides: the first one carries the kind's
 * own temperatures and factors, and those after it come from the base or, for PVA, are added for
 * support. The last test changes a factor directly and pins down which bindings can take such a
 * change.
 */
#include <stdexcept>

#include "ProfilesTestSupport.h"

namespace tarn::test {
namespace {

TEST(GenericFilaments, ElevenKindsFiledByName)
{
    EXPECT_EQ(entryNames(ProfileGenerator::genericFilaments()),
              (Names{"Generic ABS", "Generic ASA", "Generic Carbon", "Generic Flex", "Generic HIPS", "Generic Nylon",
                     "Generic PEEK", "Generic PET-G", "Generic PLA", "Generic PVA", "Generic TPU"}));
}

// The kinds' own values in the fields and in the first override; the rest is the base's.
TEST(GenericFilaments, KindsCarryTheirTemperaturesAndOverrideValues)
{
    // Expected values of one kind. The first five numbers are read from the bindings of the first
    // override, the range and the stand-by temperature from the template's own fields.
    struct Kind {
        const char* name;
        float temperature, bedTemperature, fan, speedFactor, retractFactor;
        ScalarRange<float> range;
        float standBy;
        std::size_t overrides;
    };
    // Eight of the eleven kinds are listed. The columns do not follow from each other: PLA's 200
    // is the middle of 180 to 220, but PET-G prints at 220 within 210 to 250, and Nylon's stand-by
    // is 80 below its temperature where PLA's is 30 below.
    const Kind kinds[] = {
        {"PLA", 200, 60, 1, 1, 1, {180, 220}, 170, 3},     {"ABS", 230, 100, 0, 1, 1, {210, 250}, 200, 3},
        {"PVA", 200, 50, 1, 0.3f, 1, {180, 220}, 170, 4},  {"TPU", 220, 40, 1, 1, 0.25f, {200, 240}, 190, 3},
        {"PET-G", 220, 80, 0.5f, 1, 1, {210, 250}, 200, 3}, {"HIPS", 240, 110, 0.5f, 1, 1, {220, 260}, 210, 3},
        {"Flex", 230, 50, 1, 1, 0.1f, {210, 250}, 200, 3},  {"Nylon", 250, 80, 1, 1, 1, {230, 270}, 170, 3},
    };
    const SettingSet<FilamentTemplate> set = ProfileGenerator::genericFilaments();
    for (const Kind& kind : kinds) {
        const std::string name = std::string("Generic ") + kind.name;
        SCOPED_TRACE(name);
        const SetEntry<FilamentTemplate>& entry = set.getSettingSetEntryByName(name);
        const FilamentTemplate& filament = entry.setting;
        EXPECT_EQ(entry.actPath, "Generic/" + name + ".json");
        EXPECT_TRUE(entry.visible);
        EXPECT_FALSE(entry.editable);
        EXPECT_EQ(entry.mlSettingsVersion, "Backup");
        EXPECT_EQ(filament.material(), kind.name);
        EXPECT_EQ(filament.id(), name);
        EXPECT_EQ(filament.productName(), name);
        EXPECT_EQ(filament.manufacturer(), "Generic");
        EXPECT_EQ(filament.temperatureRange, kind.range);
        EXPECT_EQ(filament.standByTemperature, kind.standBy);
        // All kinds have a stand-by temperature, but among those listed only PVA switches its use
        // on.
        EXPECT_EQ(filament.useStandByTemperature, std::string(kind.name) == "PVA");
        EXPECT_EQ(filament.overrides().size(), kind.overrides);

        const auto& always = overrideAt(filament, 0);
        // Temperatures and the fan are bound to constants, while speed and retraction are bound to
        // factors that scale a value. Reading each with the matching helper therefore checks the
        // kind of binding too.
        EXPECT_EQ(constantOf(bindingOf(always, "segmentParams.temperature")), kind.temperature);
        EXPECT_EQ(constantOf(bindingOf(always, "segmentParams.bedTemperature")), kind.bedTemperature);
        EXPECT_EQ(constantOf(bindingOf(always, "segmentParams.fan")), kind.fan);
        EXPECT_EQ(factorOf(bindingOf(always, "segmentParams.speed")), kind.speedFactor);
        // Retract and prime must carry the same factor on each kind of travel, or the filament
        // pulled back would not match the filament pushed forward again. TPU has 0.25 on all four
        // paths.
        for (const char* path : {"travelParameters.travel.retract.extrusion", "travelParameters.travel.prime.extrusion",
                                 "travelParameters.nonCrossingFarTravel.travel.retract.extrusion",
                                 "travelParameters.crossingFarTravel.travel.prime.extrusion"})
            EXPECT_EQ(factorOf(bindingOf(always, path)), kind.retractFactor) << path;
        // The base's other overrides are untouched.
        EXPECT_EQ(factorOf(bindingOf(overrideAt(filament, 1), "segmentParams.speed")), 0.5f);
    }
    // PET-G has its own bed range, 10 to either side of its 80, in place of the base's 40 to 80.
    EXPECT_EQ(set.getSettingByName("Generic PET-G").bedTemperatureRange, (ScalarRange<float>{70, 90}));
}

TEST(GenericFilaments, SolubleSupportTouchesTheModel)
{
    // A copy is needed, since the set is a temporary that is gone after this statement.
    const FilamentTemplate pva = ProfileGenerator::genericFilaments().getSettingByName("Generic PVA");
    // Index 3 is the fourth override, the one PVA has beyond the usual three.
    const auto& support = overrideAt(pva, 3);
    // The cast gives null when the condition is of another type, hence the check before its scope
    // is read.
    const auto* condition = dynamic_cast<const slicer::ObjectEventCondition*>(support.condition());
    ASSERT_NE(condition, nullptr);
    EXPECT_EQ(condition->scope(), slicer::ConditionScope::Role);
    EXPECT_FALSE(support.isProtected());
    // With both gaps at 0 no space is left between the support and the model above or below it.
    EXPECT_EQ(constantOf(bindingOf(support, "contourCreationRules.Support.topGap")), 0.0f);
    EXPECT_EQ(constantOf(bindingOf(support, "contourCreationRules.Support.bottomGap")), 0.0f);
}

// One kind alone keeps the base's temperatures; only the set gives the kinds their own.
TEST(GenericFilaments, SingleEntryKeepsTheBaseValues)
{
    // "Wood" is not among the set's eleven kinds; a single entry can be made for any such name,
    // which fills its name, path and material.
    for (const char* kind : {"PLA", "Wood"}) {
        SCOPED_TRACE(kind);
        const SetEntry<FilamentTemplate> entry = ProfileGenerator::genericFilament(kind);
        EXPECT_EQ(entry.name, std::string("Generic ") + kind);
        EXPECT_EQ(entry.actPath, std::string("Generic/Generic ") + kind + ".json");
        EXPECT_EQ(entry.settingType, AppSettingType::Filament);
        EXPECT_EQ(entry.setting.material(), kind);
        EXPECT_EQ(entry.setting.temperatureRange, (ScalarRange<float>{180, 220}));
        EXPECT_EQ(entry.setting.bedTemperatureRange, (ScalarRange<float>{40, 80}));
        // The base prints at 200 on a bed of 60. PLA has the same numbers in the set, so it is the
        // unlisted kind that shows where they come from.
        EXPECT_EQ(constantOf(bindingOf(overrideAt(entry.setting, 0), "segmentParams.temperature")), 200.0f);
        EXPECT_EQ(constantOf(bindingOf(overrideAt(entry.setting, 0), "segmentParams.bedTemperature")), 60.0f);
        EXPECT_TRUE(entry.setting.variants.empty());
    }
}

// A factor can be changed only where the first override already scales that path; otherwise the
// call throws instead of adding a binding.
TEST(GenericFilaments, FactorChangesNeedAScaledBindingOfThePath)
{
    FilamentTemplate filament = ProfileGenerator::genericFilament("PLA").setting;
    ProfileGenerator::updateOverrideFactor(filament, "segmentParams.speed", 0.7f);
    EXPECT_EQ(factorOf(bindingOf(overrideAt(filament, 0), "segmentParams.speed")), 0.7f);
    // Only the first override changes.
    EXPECT_EQ(factorOf(bindingOf(overrideAt(filament, 1), "segmentParams.speed")), 0.5f);

    // The temperature is bound, but to a constant, so it has no factor to change.
    for (const char* path : {"segmentParams.ew", "segmentParams.temperature"})
        EXPECT_THROW(ProfileGenerator::updateOverrideFactor(filament, path, 2.0f), std::invalid_argument) << path;
    // A template not built by the generator is refused for the same path that worked above.
    FilamentTemplate bare;
    EXPECT_THROW(ProfileGenerator::updateOverrideFactor(bare, "segmentParams.speed", 2.0f), std::invalid_argument);
}

} // namespace
} // namespace tarn::test
