/*
 * Checks propertyEqual, which walks a textual path through a machine object and compares what it
 * finds there with a type-erased value. The tests go from a head and its components to a bed with
 * lists and overrides, then to a whole printer and its scripts. A comparison ends in true, in
 * false, in false with a logged message, or in an exception, and the cases keep these apart.
 * LogCapture is created first in each test so that messages from the later calls can be examined.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "MachineTestSupport.h"
#include "reflection/PropertyEqual.h"
#include "slicer/machine/FdmPrinter.h"
#include "slicer/machine/GcodeScripts.h"

namespace tarn::test {
namespace {

using Printer = slicer::FdmPrinter<float>;
using Head = slicer::Head<float>;
using Bed = slicer::Bed<float>;

// Builds the expected log text for a path that leads nowhere. The type name is passed as typeid
// gives it and demangled here, so callers must not demangle it themselves.
std::string notFoundForEqual(const std::string& path, const char* typeName)
{
    return "Assertion failed [propFound] : Property not found for propertyEqual: " + path + " in " + demangle(typeName);
}

TEST(MachineComparison, HeadAndItsComponents)
{
    LogCapture log;
    Head head;
    // Two default heads still compare as unequal: the type has no equality, so the answer is false
    // plus one warning.
    EXPECT_FALSE(propertyEqual(head, "", heterogenous_value(Head())));
    EXPECT_EQ(log.count(noEqualityWarning(typeid(Head).name())), 1);

    EXPECT_TRUE(propertyEqual(head, "filament.diameter", heterogenous_value(1.75f)));
    // The comparison has no tolerance; the very next float above 1.75 already counts as different.
    EXPECT_FALSE(propertyEqual(head, "filament.diameter", heterogenous_value(std::nextafter(1.75f, 2.0f))));
    // NaN differs from itself, so a field holding it is unequal even to its own copy.
    head.filament.diameter = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(propertyEqual(head, "filament.diameter", heterogenous_value(head.filament.diameter)));

    EXPECT_TRUE(propertyEqual(head, "parkPosition", heterogenous_value(glm::vec2(0.0f))));
    EXPECT_FALSE(propertyEqual(head, "movementSize", heterogenous_value(glm::vec2(250.0f, 0.0f))));
    // The value must have exactly the type of the property. A vec3 for a vec2 throws instead of
    // giving false.
    EXPECT_THROW(propertyEqual(head, "parkPosition", heterogenous_value(glm::vec3(0.0f))), std::bad_any_cast);

    EXPECT_FALSE(propertyEqual(head, "extruder.heatedElement", heterogenous_value(slicer::HeatedElement<float>())));
    EXPECT_TRUE(log.contains(noEqualityWarning(typeid(slicer::HeatedElement<float>).name())));
    EXPECT_TRUE(propertyEqual(head, "extruder.heatedElement.balanceTemperature", heterogenous_value(100.0f)));
    EXPECT_TRUE(propertyEqual(head, "extruder.temperatureRange", heterogenous_value(ScalarRange<float>{150, 250})));
    EXPECT_TRUE(propertyEqual(head, "extruder.temperatureRange.max", heterogenous_value(250.0f)));
    EXPECT_TRUE(propertyEqual(head, "extruder.extruderSize", heterogenous_value(box(glm::vec3(0.0f), glm::vec3(0.0f)))));
    EXPECT_TRUE(propertyEqual(head, "extruder.extruderSize.max", heterogenous_value(glm::vec3(0.0f))));
    // The message holds only the part of the path that failed, "mid", and the type in which it was
    // looked up, not the head where the walk began.
    EXPECT_FALSE(propertyEqual(head, "extruder.extruderSize.mid", heterogenous_value(glm::vec3(0.0f))));
    EXPECT_TRUE(log.contains(notFoundForEqual("mid", typeid(AABBox3T<float>).name())));
    EXPECT_TRUE(propertyEqual(head, "extruder.compatibleMaterialList[1]", heterogenous_value(std::string("ABS"))));

    // A miss inside a nested component is reported once, by the component.
    const int before = log.count("Property not found for propertyEqual");
    EXPECT_FALSE(propertyEqual(head, "filament.weight", heterogenous_value(1.0f)));
    EXPECT_EQ(log.count("Property not found for propertyEqual"), before + 1);
    EXPECT_TRUE(log.contains(notFoundForEqual("weight", typeid(slicer::Filament<float>).name())));
    EXPECT_FALSE(propertyEqual(head.filament, "colour", heterogenous_value(std::string("White"))));
    EXPECT_TRUE(propertyEqual(head.filament, "colorCode", heterogenous_value(std::string("White"))));
}

TEST(MachineComparison, BedAndOverrides)
{
    LogCapture log;
    Bed bed;
    bed.compatibileMaterialList = {"PLA", "PETG"};
    EXPECT_TRUE(propertyEqual(bed, "form", heterogenous_value(Bed::BedForm::Rect)));
    // The enum is not interchangeable with its integer: a plain 0 fails the cast whatever the form
    // is.
    EXPECT_THROW(propertyEqual(bed, "form", heterogenous_value(0)), std::bad_any_cast);
    EXPECT_TRUE(propertyEqual(bed, "compatibileMaterialList[1]", heterogenous_value(std::string("PETG"))));
    EXPECT_THROW(propertyEqual(bed, "compatibileMaterialList[2]", heterogenous_value(std::string())), std::out_of_range);
    // A text reached by a subscript is a leaf: a path below it is refused with the bare C string.
    EXPECT_EQ(thrownCText([&] { propertyEqual(bed, "compatibileMaterialList[1].size", heterogenous_value(4)); }),
              "This object has no properties");
    // The member is spelled compatibileMaterialList, and paths must repeat that spelling. For an
    // unknown name the message keeps the subscript, here "[1]".
    EXPECT_FALSE(propertyEqual(bed, "compatibleMaterialList[1]", heterogenous_value(std::string("PETG"))));
    EXPECT_TRUE(log.contains(notFoundForEqual("compatibleMaterialList[1]", typeid(Bed).name())));

    bed.overrides().push_back(modeOverride("A", true));
    // Even a copy of the same override is unequal, since this type has no equality either.
    EXPECT_FALSE(propertyEqual(bed, "overrides[0]", heterogenous_value(bed.overrides().front())));
    EXPECT_TRUE(log.contains(noEqualityWarning(typeid(slicer::SlicerParamsOverride).name())));
    // List positions must be numbers. Text in the brackets fails as an invalid argument, while a
    // number past the end, as with [2] above, is out of range.
    EXPECT_THROW(propertyEqual(bed, "overrides[one]", heterogenous_value(1)), std::invalid_argument);
}

TEST(MachineComparison, PrinterModesAndScripts)
{
    LogCapture log;
    Printer printer(2);
    auto* first = new slicer::OneHeadPrintingMode<float>("A", 1.0f);
    auto* second = new slicer::CommonPrintingMode<float>("B");
    printer.modes.add(first);
    printer.modes.add(second);
    // Modes are held as pointers to the base class, and the cast needs that exact pointer type.
    // The derived pointer is therefore converted here before it is wrapped; only then can the
    // addresses be compared.
    slicer::PrintingMode<float>* asBase = second;
    EXPECT_TRUE(propertyEqual(printer, "modes.items[1]", heterogenous_value(asBase)));
    asBase = first;
    EXPECT_FALSE(propertyEqual(printer, "modes.items[1]", heterogenous_value(asBase)));
    // Here the brackets hold the mode's key, whereas modes.items takes a position. "A" and
    // position 0 lead to the same object, and an unknown key such as "C" is out of range.
    EXPECT_TRUE(propertyEqual(printer, "modes[A]", heterogenous_value(asBase)));
    EXPECT_THROW(propertyEqual(printer, "modes.items[one]", heterogenous_value(asBase)), std::invalid_argument);
    EXPECT_THROW(propertyEqual(printer, "modes[C]", heterogenous_value(asBase)), std::out_of_range);
    // A mode is compared as a pointer and never entered, whether reached by key or by position.
    for (const char* path : {"modes[A].name", "modes.items[0].name", "modes.items[1].offset"})
        EXPECT_EQ(thrownCText([&] { propertyEqual(printer, path, heterogenous_value(std::string("A"))); }),
                  "This object has no properties")
            << path;

    EXPECT_TRUE(propertyEqual(printer, "heads[1].extruder.nozzleDiameter", heterogenous_value(0.4f)));
    EXPECT_TRUE(propertyEqual(printer, "bed.form", heterogenous_value(Bed::BedForm::Rect)));
    EXPECT_TRUE(propertyEqual(printer, "buildVolume.size", heterogenous_value(glm::vec3(250.0f))));
    EXPECT_TRUE(propertyEqual(printer, "xyMicroStep", heterogenous_value(32)));
    EXPECT_FALSE(propertyEqual(printer, "buildVolume", heterogenous_value(slicer::BuildVolume<float>())));
    EXPECT_TRUE(log.contains(noEqualityWarning(typeid(slicer::BuildVolume<float>).name())));

    slicer::GcodeScripts scripts;
    scripts.gcodeStart.setScript("G28");
    // The script object is compared with a copy of itself and is still unequal; only the text
    // below it, at gcodeStart.script, can be compared.
    EXPECT_FALSE(propertyEqual(scripts, "gcodeStart", heterogenous_value(scripts.gcodeStart)));
    EXPECT_TRUE(log.contains(noEqualityWarning(typeid(slicer::StaticScript).name())));
    EXPECT_TRUE(propertyEqual(scripts, "gcodeStart.script", heterogenous_value(std::string("G28"))));
    // Names must match in full, so a known name followed by an extra letter is not found.
    EXPECT_FALSE(propertyEqual(scripts, "gcodeStartX", heterogenous_value(std::string())));
    EXPECT_TRUE(log.contains(notFoundForEqual("gcodeStartX", typeid(slicer::GcodeScripts).name())));
}

} // namespace
} // namespace tarn::test
