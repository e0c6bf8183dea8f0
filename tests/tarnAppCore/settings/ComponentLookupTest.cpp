/*
 * Pins down how a SettingSet finds entries by component id, by manufacturer and product, and
 * through templates. An id is split at its first slash into a base and a variant: the base picks
 * the entry, and the template lookups then apply the variant to the copy they hand out. Sets
 * without components, such as the strategies, offer the same calls but find nothing. Each test
 * fills its own sets, so no state passes from one test to the next.
 */
#include "SettingsTestSupport.h"

namespace tarn::test {
namespace {

using ExtruderTemplates = SettingSet<ExtruderTemplate>;
using FilamentTemplates = SettingSet<FilamentTemplate>;

// An extruder template with the catalogue id X and nozzle variants 0.4, 0.6 and 1.0.
ExtruderTemplates extruderTemplates()
{
    ExtruderTemplate made(component<Extruder>("Tarn", "Hot End"));
    made.setId("X");
    // This diameter belongs to none of the variants below, so a result of 0.5 shows that no
    // variant was applied.
    made.nozzleDiameter = 0.5f;
    // A newly made template already has variants (the last step of ApplyingVariants uses one
    // called 0.2), so the list is emptied to hold exactly the three added here.
    made.variants.clear();
    for (float diameter : {0.4f, 0.6f, 1.0f})
        made.variants.push_back(slicer::ExtruderVariant<float>(diameter));
    ExtruderTemplates templates(AppSettingType::Extruder);
    templates.addSetting("Extruder X", made, SettingImportOptions::Skip);
    return templates;
}

TEST(ComponentLookup, SplittingIds)
{
    const SettingSet<Bed> beds(AppSettingType::Bed);
    struct Case {
        const char* id;
        const char* base;
        const char* variant;
    };
    // Without a slash the variant argument is not written at all, while "X/" sets it to an empty
    // string. Only the first slash splits: "X/0.4/Y" gives the base "X" and the variant "0.4/Y".
    for (const Case& c : {Case{"X", "X", "untouched"}, Case{"X/", "X", ""}, Case{"/Y", "", "Y"},
                          Case{"X/0.4/Y", "X", "0.4/Y"}}) {
        std::string base;
        std::string variant = "untouched";
        beds.splitIdIntoBaseAndVariant(c.id, base, variant);
        EXPECT_EQ(base, c.base) << c.id;
        EXPECT_EQ(variant, c.variant) << c.id;
    }
}

TEST(ComponentLookup, ByComponentIdAndByProduct)
{
    SettingSet<Bed> beds(AppSettingType::Bed);
    Bed plate = component<Bed>("Tarn", "Plate");
    plate.setId("X");
    // Two entries share the id and the product and are added against their name order. The lookups
    // below expect "a first", so the order of names decides between duplicates, not the order of
    // adding.
    beds.addSetting("b second", plate, SettingImportOptions::Skip);
    beds.addSetting("a first", plate, SettingImportOptions::Skip);
    Bed fromVariant = component<Bed>("Tarn", "Variant");
    // The base of the requested id is compared with the whole stored id. "Y/0.4" is looked up as
    // "Y", which differs from the stored "Y/0.4", so neither form finds this entry.
    fromVariant.setId("Y/0.4");
    beds.addSetting("variant", fromVariant, SettingImportOptions::Skip);
    Bed noId = component<Bed>("Other", "Plate");
    noId.setId("");
    beds.addSetting("no id", noId, SettingImportOptions::Skip);
    // An invisible entry still takes part in the lookups: the empty id and its product name both
    // find it below.
    beds.getSettingSetEntryByName("no id").visible = false;

    struct Case {
        const char* id;
        const char* found;
    };
    // "/Y" has an empty base and therefore finds the entry whose id is empty, just as "" does. The
    // comparison is case-sensitive, so "x" does not find "X".
    for (const Case& c : {Case{"X", "a first"}, Case{"X/0.4", "a first"}, Case{"X/", "a first"}, Case{"Y/0.4", ""},
                          Case{"Y", ""}, Case{"/Y", "no id"}, Case{"", "no id"}, Case{"x", ""}}) {
        const auto* entry = beds.getSettingSetEntryByComponentId(c.id);
        EXPECT_EQ(entry == nullptr ? "" : entry->name, c.found) << c.id;
        const Bed* setting = std::as_const(beds).getSettingByComponentId(c.id);
        // Comparing addresses shows that this lookup returns the setting inside the found entry
        // and not a copy, and that it returns null exactly when the entry lookup does.
        EXPECT_EQ(setting == nullptr ? nullptr : setting, entry == nullptr ? nullptr : &entry->setting) << c.id;
    }
    EXPECT_EQ(beds.getSettingEntryByManufacturerProductName("Tarn", "Plate")->name, "a first");
    EXPECT_EQ(beds.getSettingEntryByManufacturerProductName("Other", "Plate")->name, "no id");
    EXPECT_EQ(beds.getSettingEntryByManufacturerProductName("Tarn", "plate"), nullptr);

    // The strategies have no components: the lookups find nothing, the template lookups succeed
    // and leave the output alone.
    SettingSet<SlicerSettingParams> strategies(AppSettingType::Slicer);
    strategies.newSetting("S");
    EXPECT_EQ(strategies.getSettingSetEntryByComponentId(""), nullptr);
    EXPECT_EQ(strategies.getSettingEntryByManufacturerProductName("", ""), nullptr);
    SetEntry<SlicerSettingParams> out;
    out.name = "untouched";
    EXPECT_TRUE(strategies.getSettingEntryFromTemplateById("S", out));
    EXPECT_TRUE(strategies.getSettingEntryFromTemplateById("S", "", "", out));
    EXPECT_EQ(out.name, "untouched");
}

TEST(ComponentLookup, VariantIdsHaveOneDecimal)
{
    ExtruderTemplate made(component<Extruder>("Tarn", "Hot End"));
    made.setId("X");
    made.variants.clear();
    // 0.25 and 1.75 are exact in binary and lie halfway between two values of one decimal. The
    // expected ids take the even digit: 0.25 becomes "0.2" and 1.75 becomes "1.8".
    for (float diameter : {0.25f, 1.0f, 1.75f})
        made.variants.push_back(slicer::ExtruderVariant<float>(diameter));
    Names ids;
    for (const auto& variant : made.variants)
        ids.push_back(variant.variantId());
    EXPECT_EQ(ids, (Names{"0.2", "1.0", "1.8"}));
    ExtruderTemplates templates(AppSettingType::Extruder);
    templates.addSetting("X", made, SettingImportOptions::Skip);
    SetEntry<ExtruderTemplate> out;
    // A variant is matched by the text of its id and not by its diameter, so the 1.75 nozzle is
    // found as "1.8" and "X/1.75" finds nothing.
    ASSERT_TRUE(templates.getSettingEntryFromTemplateById("X/1.8", out));
    EXPECT_EQ(out.setting.nozzleDiameter, 1.75f);
    EXPECT_FALSE(templates.getSettingEntryFromTemplateById("X/1.75", out));
}

TEST(ComponentLookup, TemplatesByIdApplyTheirVariant)
{
    const ExtruderTemplates templates = extruderTemplates();
    struct Case {
        const char* id;
        bool found;
        float nozzle;
        const char* resultId;
    };
    // An empty variant part counts as none, so "X/" gives the plain template. Any other text must
    // equal a variant id in full: "1" is not "1.0", and "0.4/Y" is not "0.4".
    for (const Case& c : {Case{"X", true, 0.5f, "X"}, Case{"X/", true, 0.5f, "X"}, Case{"X/0.6", true, 0.6f, "X/0.6"},
                          Case{"X/1.0", true, 1.0f, "X/1.0"}, Case{"X/1", false, 0.5f, ""},
                          Case{"X/0.8", false, 0.5f, ""}, Case{"X/0.4/Y", false, 0.5f, ""},
                          Case{"Y/0.6", false, 0.0f, ""}}) {
        SetEntry<ExtruderTemplate> out;
        out.name = "untouched";
        out.setting.nozzleDiameter = 0.0f;
        EXPECT_EQ(templates.getSettingEntryFromTemplateById(c.id, out), c.found) << c.id;
        if (!c.found)
            continue;
        EXPECT_EQ(out.name, "Extruder X") << c.id;
        EXPECT_EQ(out.setting.nozzleDiameter, c.nozzle) << c.id;
        EXPECT_EQ(out.setting.id(), c.resultId) << c.id;
        // Applying a variant changes the nozzle and the id but keeps the whole list of variants in
        // the copy.
        EXPECT_EQ(out.setting.variants.size(), 3u) << c.id;
    }
    // A base that no template has leaves the output untouched.
    SetEntry<ExtruderTemplate> untouched;
    untouched.name = "untouched";
    templates.getSettingEntryFromTemplateById("Y/0.6", untouched);
    EXPECT_EQ(untouched.name, "untouched");

    // Beds and the user's sets ignore the variant part.
    SettingSet<Bed> beds(AppSettingType::Bed);
    Bed plate = component<Bed>("Tarn", "Plate");
    plate.setId("B");
    beds.addSetting("Plate", plate, SettingImportOptions::Skip);
    SetEntry<Bed> bedOut;
    EXPECT_TRUE(beds.getSettingEntryFromTemplateById("B/anything", bedOut));
    EXPECT_EQ(bedOut.setting.id(), "B");
}

TEST(ComponentLookup, TemplateFallsBackOnManufacturerAndProduct)
{
    const ExtruderTemplates templates = extruderTemplates();
    // The variant is missing: the entry of that manufacturer and product is copied without one.
    SetEntry<ExtruderTemplate> out;
    EXPECT_TRUE(templates.getSettingEntryFromTemplateById("X/0.8", "Tarn", "Hot End", out));
    EXPECT_EQ(out.setting.id(), "X");
    EXPECT_EQ(out.setting.nozzleDiameter, 0.5f);
    // Found only by product: copied unchanged although the id names a variant.
    SetEntry<ExtruderTemplate> byProduct;
    EXPECT_TRUE(templates.getSettingEntryFromTemplateById("Unknown/0.6", "Tarn", "Hot End", byProduct));
    EXPECT_EQ(byProduct.setting.id(), "X");
    EXPECT_EQ(byProduct.setting.nozzleDiameter, 0.5f);
    SetEntry<ExtruderTemplate> none;
    EXPECT_FALSE(templates.getSettingEntryFromTemplateById("Unknown", "Tarn", "Cold End", none));
}

TEST(ComponentLookup, ApplyingVariants)
{
    FilamentTemplate spool(component<Filament>("Acme", "PLA"));
    spool.setId("F");
    // The template and its variant carry different EANs, so the result shows which of the two was
    // kept.
    spool.setEAN("template EAN");
    slicer::ColorVariant red;
    red.colorCode = "C";
    red.color = {0.9f, 0.2f, 0.1f};
    red.EAN = "variant EAN";
    red.productId = "variant product";
    spool.variants.push_back(red);
    FilamentTemplates templates(AppSettingType::Filament);
    templates.addSetting("Spool", spool, SettingImportOptions::Skip);

    SetEntry<FilamentTemplate> out;
    ASSERT_TRUE(templates.getSettingEntryFromTemplateById("F/C", out));
    EXPECT_EQ(out.setting.colorCode, "C");
    EXPECT_EQ(out.setting.color, glm::vec3(0.9f, 0.2f, 0.1f));
    EXPECT_EQ(out.setting.id(), "F/C");
    // The color and its code come from the variant, but the EAN stays that of the template.
    EXPECT_EQ(out.setting.ean(), "template EAN");

    // Into a plain filament; a template written as a filament; a template without variants.
    Filament filament = component<Filament>("Other", "Thing");
    filament.setId("was something else");
    // The call is static and works on its arguments alone, which is why a set of beds can apply a
    // filament variant. The id is rebuilt as template id, slash and variant, here "F/C", whatever
    // the output was called before; the product name stays the output's own.
    EXPECT_TRUE(SettingSet<Bed>::applyVariantFromTemplate("C", spool, filament));
    EXPECT_EQ(filament.id(), "F/C");
    EXPECT_EQ(filament.colorCode, "C");
    EXPECT_EQ(filament.productName(), "Thing");
    FilamentTemplate asTemplate = spool;
    EXPECT_TRUE(SettingSet<SlicerSettingParams>::applyVariantFromTemplate("C", spool, asTemplate));
    EXPECT_EQ(asTemplate.id(), "F/C");
    EXPECT_EQ(asTemplate.variants.size(), 1u);

    FilamentTemplate plain(component<Filament>("Acme", "PLA"));
    Filament untouched = component<Filament>("Acme", "PLA");
    const Json before = createPropertiesJson(untouched);
    EXPECT_FALSE(SettingSet<Filament>::applyVariantFromTemplate("C", plain, untouched));
    // Comparing the written properties as a whole shows that a failed call changed none of them.
    EXPECT_EQ(createPropertiesJson(untouched), before);

    // A template can be its own output.
    ExtruderTemplate extruder(component<Extruder>("Tarn", "Hot End"));
    extruder.setId("X");
    // The variant is read from the same object that is written. Its id "0.2" stands for the
    // diameter 0.25, as the rounding above shows.
    EXPECT_TRUE(SettingSet<Extruder>::applyVariantFromTemplate("0.2", extruder, extruder));
    EXPECT_EQ(extruder.nozzleDiameter, 0.25f);
    EXPECT_EQ(extruder.id(), "X/0.2");
}

TEST(ComponentLookup, ManufacturerMapAndInstanceIds)
{
    SettingSet<Filament> filaments(AppSettingType::Filament);
    EXPECT_TRUE(filaments.manufacturerSettingsMap().empty());
    for (const auto& [name, maker] : std::vector<std::pair<const char*, const char*>>{
             {"b", "Acme"}, {"B", "Acme"}, {"c", ""}, {"a", "Zeta"}, {"hidden", "Acme"}})
        filaments.addSetting(name, component<Filament>(maker, name), SettingImportOptions::Skip);
    // Invisible entries are still listed in the map.
    filaments.getSettingSetEntryByName("hidden").visible = false;
    const auto map = filaments.manufacturerSettingsMap();
    ASSERT_EQ(map.size(), 3u);
    EXPECT_EQ(names(map.at("")), Names{"c"});
    // Names that differ only in case are separate entries, and capitals sort first.
    EXPECT_EQ(names(map.at("Acme")), (Names{"B", "b", "hidden"}));
    EXPECT_EQ(names(map.at("Zeta")), Names{"a"});

    SettingSet<SlicerSettingParams> strategies(AppSettingType::Slicer);
    // A set without components puts everything under the empty manufacturer, and that group exists
    // even with no entries, whereas the empty filament set gave an empty map.
    const auto emptyStrategies = strategies.manufacturerSettingsMap();
    ASSERT_EQ(emptyStrategies.size(), 1u);
    EXPECT_TRUE(emptyStrategies.at("").empty());
    strategies.newSetting("Z");
    strategies.addSetting("A", strategy(), SettingImportOptions::Skip);
    EXPECT_EQ(names(strategies.manufacturerSettingsMap().at("")), (Names{"A", "Z"}));

    LogCapture log;
    filaments.setSettingInstanceId("b", "elsewhere");
    EXPECT_EQ(filaments.getSettingByName("b").instanceId(), "elsewhere");
    const Json before = createPropertiesJson(filaments.getSettingByName("a"));
    // An unknown name is logged as a failed assertion and leaves the other entries as they were;
    // the strategies below ignore the same call without a log line, so the count stays at one.
    filaments.setSettingInstanceId("missing", "id");
    EXPECT_EQ(log.count("[error] Assertion failed [false] : Cannot set instance id to 'id'. No setting with name: missing"),
              1);
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(createPropertiesJson(filaments.getSettingByName("a")), before);
    strategies.setSettingInstanceId("missing", "id");
    EXPECT_EQ(log.size(), 1u);
}

} // namespace
} // namespace tarn::test
