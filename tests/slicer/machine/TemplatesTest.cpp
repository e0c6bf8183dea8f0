/*
 * Checks the component templates: converting plain components into them, their JSON form, reading
 * them back, and copying. A nozzle variant takes its id from its diameter rounded to one decimal
 * and a color variant from its color code, so different diameters can end up with the same id,
 * which is logged on reading. A list named in the JSON replaces the old one, and a list not named
 * there stays as it was.
 */
#include <gtest/gtest.h>

#include <utility>

#include "MachineTestSupport.h"
#include "slicer/machine/ComponentTemplates.h"

namespace tarn::test {
namespace {

using slicer::ColorVariant;
using ExtruderVariant = slicer::ExtruderVariant<float>;
using BedTemplate = slicer::BedTemplate<float>;
using ExtruderTemplate = slicer::ExtruderTemplate<float>;
using FilamentTemplate = slicer::FilamentTemplate<float>;
using PrinterTemplate = slicer::FdmPrinterTemplate<float>;

Paths variantIds(const ExtruderTemplate& extruder)
{
    Paths ids;
    for (const auto& variant : extruder.variants)
        ids.push_back(variant.variantId());
    return ids;
}

TEST(ComponentTemplates, VariantIds)
{
    struct Case {
        float diameter;
        const char* id;
    };
    // The results follow from the binary value of each float. 0.25 and 0.75 are exact ties and go
    // to the even digit, giving 0.2 and 0.8. 0.35f and 1.15f lie slightly below the written
    // number, so they round down to 0.3 and 1.1. Whole numbers keep their decimal, as in "1.0".
    for (const Case& c : {Case{0.4f, "0.4"}, Case{0.8f, "0.8"}, Case{1.0f, "1.0"}, Case{0.25f, "0.2"},
                          Case{0.35f, "0.3"}, Case{0.75f, "0.8"}, Case{1.15f, "1.1"}})
        EXPECT_EQ(ExtruderVariant(c.diameter).variantId(), c.id) << c.diameter;
    EXPECT_EQ(variantIds(ExtruderTemplate()), (Paths{"0.2", "0.4", "0.6", "0.8"}));

    ColorVariant color;
    EXPECT_EQ(color.variantId(), "");
    color.colorCode = "Ruby Red";
    EXPECT_EQ(color.variantId(), "Ruby Red");
}

TEST(ComponentTemplates, ConvertingConstructors)
{
    slicer::Extruder<float> extruder("A", "Brass", "Hotend");
    extruder.nozzleDiameter = 0.6f;
    const ExtruderTemplate fromExtruder(extruder);
    // The id is made of the first and the last constructor argument; the middle one, "Brass", is
    // not part of it.
    EXPECT_EQ(fromExtruder.id(), "A Hotend");
    // The extruder's own nozzle diameter of 0.6 has no influence on the variants. The template
    // gets the same four as a default one.
    EXPECT_EQ(variantIds(fromExtruder), (Paths{"0.2", "0.4", "0.6", "0.8"}));
    EXPECT_EQ(fromExtruder.variants[0].diameter, 0.25f);

    slicer::Bed<float> bed("A", "Glass", "Plate");
    bed.compatibileMaterialList = {"PLA"};
    // A bed template stores nothing beyond what the bed itself stores.
    EXPECT_EQ(createPropertiesJson(BedTemplate(bed)), createPropertiesJson(bed));
    // Filaments start without variants, unlike extruders, which have a default set.
    EXPECT_TRUE(FilamentTemplate(slicer::Filament<float>("A", "PLA", "Spool")).variants.empty());

    slicer::FdmPrinter<float> printer(2);
    printer.modes.add(new slicer::CommonPrintingMode<float>("Both"));
    const PrinterTemplate fromPrinter(printer);
    EXPECT_EQ(fromPrinter.heads.size(), 2u);
    EXPECT_EQ(fromPrinter.modes.size(), 1u);
    // Different pointers show that the template has its own copies of the modes, so printer and
    // template can be changed or destroyed independently.
    EXPECT_NE(fromPrinter.modes.items.front(), printer.modes.items.front());
    EXPECT_TRUE(fromPrinter.bedIds.empty() && fromPrinter.extruderIds.empty());
}

TEST(ComponentTemplates, StoredForms)
{
    const Json printerJson = createPropertiesJson(PrinterTemplate());
    // Counts the top-level keys, so it has to be adjusted whenever a stored property is added to
    // or removed from the printer or its template.
    EXPECT_EQ(printerJson.size(), 44u);
    EXPECT_EQ(printerJson["bedIds"], Json::array());
    EXPECT_EQ(printerJson["extruderIds"], Json::array());
    EXPECT_EQ(printerJson["heads"].size(), 1u);

    const Json extruderJson = createPropertiesJson(ExtruderTemplate());
    // Floats are widened to double before they are written, which shows their binary error: 0.4f
    // becomes 0.4000000059604645, while 0.25 is exact.
    EXPECT_EQ(extruderJson["variants"].dump(),
              R"([{"diameter":0.25},{"diameter":0.4000000059604645},{"diameter":0.6000000238418579},)"
              R"({"diameter":0.800000011920929}])");
    EXPECT_EQ(createPropertiesJson(ExtruderVariant(0.4f)), extruderJson["variants"][1]);

    FilamentTemplate filament;
    ColorVariant red;
    red.colorCode = "Red";
    red.color = {1.0f, 0.0f, 0.0f};
    red.EAN = "4006381333931";
    red.productId = "R-1";
    filament.variants.push_back(red);
    // The JSON library sorts keys by character code, so "EAN" in capitals comes before "color".
    EXPECT_EQ(createPropertiesJson(filament)["variants"].dump(),
              R"([{"EAN":"4006381333931","color":{"x":1.0,"y":0.0,"z":0.0},"colorCode":"Red","productId":"R-1"}])");

    PrinterTemplate printer;
    printer.bedIds = {"Bed A", "Bed B"};
    printer.extruderIds = {"Hotend"};
    EXPECT_EQ(createPropertiesJson(roundTrip(printer)), createPropertiesJson(printer));
    EXPECT_EQ(createPropertiesJson(roundTrip(filament)), createPropertiesJson(filament));
    EXPECT_EQ(createPropertiesJson(roundTrip(ExtruderTemplate())), extruderJson);
}

TEST(ComponentTemplates, ReadingVariantsAndIds)
{
    ExtruderTemplate extruder;
    fillPropertiesFromJson(extruder, Json{{"manufacturer", "Other"}});
    EXPECT_EQ(extruder.variants.size(), 4u);
    // Reading a manufacturer does not build an id, unlike the conversion from an extruder above.
    EXPECT_EQ(extruder.id(), "");
    // The empty object gives a variant with the default diameter of 0.4. The 0.35 is narrowed to a
    // float just below it and so gets the id "0.3".
    fillPropertiesFromJson(extruder, Json{{"variants", {Json::object(), {{"diameter", 0.35}}}}});
    EXPECT_EQ(variantIds(extruder), (Paths{"0.4", "0.3"}));
    EXPECT_LT(extruder.variants[1].diameter, 0.35f + 1e-7f);
    fillPropertiesFromJson(extruder, Json{{"variants", Json::array()}});
    EXPECT_TRUE(extruder.variants.empty());

    FilamentTemplate filament;
    fillPropertiesFromJson(filament, Json{{"variants", {Json::object()}}});
    ASSERT_EQ(filament.variants.size(), 1u);
    EXPECT_EQ(filament.variants[0].variantId(), "");
    EXPECT_EQ(filament.variants[0].color, glm::vec3(0.0f));

    PrinterTemplate printer;
    printer.bedIds = {"kept"};
    // A plain string is accepted in place of an array and read as a list with one entry.
    fillPropertiesFromJson(printer, Json{{"extruderIds", "Hotend"}});
    EXPECT_EQ(printer.extruderIds, (DynamicArray<std::string>{"Hotend"}));
    EXPECT_EQ(printer.bedIds, (DynamicArray<std::string>{"kept"}));
    // Null empties the list, which differs from leaving the key out. A number as an entry is an
    // error and is not converted to text.
    fillPropertiesFromJson(printer, Json{{"bedIds", nullptr}});
    EXPECT_TRUE(printer.bedIds.empty());
    EXPECT_TRUE(contains(readError(printer, Json{{"bedIds", {1}}}), "type must be string, but is number"));

    // Overrides read into a template replace the old ones.
    const Json always{{"TrueCondition", nullptr}};
    fillPropertiesFromJson(extruder,
                           Json{{"overrides", {{{"Condition", always}, {"Protected", true}}, {{"Condition", always}}}}});
    // Two overrides are read first and then one. A size of 1 rules out appending, which would give
    // 3, and overwriting by position, which would leave 2.
    fillPropertiesFromJson(extruder, Json{{"overrides", {{{"Condition", always}, {"Protected", false}}}}});
    EXPECT_EQ(extruder.overrides().size(), 1u);
}

TEST(ComponentTemplates, SharedVariantIdsAreReported)
{
    LogCapture log;
    ExtruderTemplate extruder;
    // The id has to be set before the read, since the message logged during the read quotes it.
    extruder.setId("Hotend");
    // 0.2 and 0.25 both round to "0.2", so there is one report for this pair and none for 0.4. The
    // report is all that happens: both variants stay in the list.
    fillPropertiesFromJson(extruder, Json{{"variants", {{{"diameter", 0.2}}, {{"diameter", 0.25}}, {{"diameter", 0.4}}}}});
    EXPECT_EQ(variantIds(extruder), (Paths{"0.2", "0.2", "0.4"}));
    EXPECT_EQ(log.count("share the id"), 1);
    EXPECT_TRUE(log.contains("\"Hotend\": the nozzle variants of diameter 0.2 and 0.25 share the id \"0.2\""));
}

TEST(ComponentTemplates, CopiesShareNothing)
{
    ExtruderTemplate source;
    ExtruderTemplate copy = source;
    // Changing the source after the copy shows that the copy holds its own variants. The
    // assignment that follows then has a visible difference to carry over, from 0.25 to 1.0.
    source.variants[0].diameter = 1.0f;
    EXPECT_EQ(copy.variants[0].diameter, 0.25f);
    copy = source;
    EXPECT_EQ(copy.variants[0].diameter, 1.0f);
    // Assigning a template to itself must not empty its variants.
    copy = std::as_const(copy);
    EXPECT_EQ(copy.variants.size(), 4u);
}

} // namespace
} // namespace tarn::test
