// The maker's printers: the hidden root "TarnPrinter" and the twelve printers of the Kestrel and
// Rill lines, each a copy of an earlier entry with a few fields changed.
#include <optional>

#include "tarnAppCore/printerInterfaces/ArdentPrinterInterface.h"
#include "tarnAppCore/printerInterfaces/RillPrinterInterface.h"
#include "tarnAppCore/profiles/MakerEntryChain.h"
#include "tarnAppCore/profiles/MakerWebAddresses.h"
#include "tarnAppCore/profiles/PrinterScripts.h"
#include "tarnAppCore/profiles/ProfileGenerator.h"

namespace tarn::app {

namespace {

using Printer = slicer::FdmPrinterTemplate<float>;

// The component fields of one printer, where given.
struct Presentation {
    // Description and mesh path are written without a check, so each printer has to give both; the
    // two optional fields below may be left out.
    const char* description;
    const char* modelMeshPath;
    std::optional<glm::vec3> modelColor;
    // When absent, the printer has the shop page that the conversion set, not the page of the
    // printer it was copied from.
    std::optional<std::string> productPage;
};

// The machine fields of one printer, where given.
struct Machine {
    // Filled by position in the calls below, so the order of these fields must match theirs. An
    // absent optional or a null id keeps the source's value.
    std::optional<glm::vec2> bedOffset;
    std::optional<glm::vec3> buildVolume;
    const char* bedId;
    const char* extruderId;
    // This and the park position belong to the first head; a second head gets its own through
    // SecondHead.
    std::optional<glm::vec2> movementSize;
    std::optional<glm::vec2> parkPosition;
};

// The motion values that "Kestrel", "Kestrel 3" and "Kestrel Rill" set (steps are millimetres
// per motor step as single-precision floats).
struct Motion {
    // All seven values are written together; a printer that changes only some of them, as "Kestrel
    // 3" does, assigns those fields directly.
    float xyMaxSpeed;
    float xyDrawSpeed;
    float zMaxSpeed;
    float eMaxSpeed;
    float xyStep;
    float zStep;
    float eStep;
};

// The geometry of the second head of a two-head printer and the offsets of its one-head modes.
struct SecondHead {
    glm::vec2 movementSize;
    // Shifts the second head's area to the far edge of the build volume: for "Kestrel 3" 47 + 343
    // = 390, for "Kestrel Rill Idex" 45 + 400 = 445, the build widths.
    glm::vec2 movementOffset;
    glm::vec2 parkPosition;
    glm::vec2 homePosition;
    // Equals half the bed's width in both uses: 374 / 2 = 187 and 425 / 2 = 212.5. Check it when a
    // bed's width changes.
    float parallelOffset;
    // The parallel offset plus half the movement offset in both uses: 187 + 47 / 2 = 210.5 and
    // 212.5 + 45 / 2 = 235.
    float mirrorOffset;
};

// Must run after derive(), whose conversion resets the product address and would otherwise
// overwrite the page set here.
void present(Printer& printer, const Presentation& values)
{
    printer.setDescription(values.description);
    printer.setModelMeshPath(values.modelMeshPath);
    if (values.modelColor)
        printer.setModelColor(*values.modelColor);
    if (values.productPage)
        printer.setProductUrl(*values.productPage);
}

// Changes the printer and its first head only. On a printer that already has two heads the second
// would keep its old extruder and geometry, so this runs before makeTwoHeaded().
void configure(Printer& printer, const Machine& values)
{
    if (values.bedOffset)
        printer.bedOffset = *values.bedOffset;
    if (values.buildVolume)
        printer.buildVolume.size = *values.buildVolume;
    if (values.bedId != nullptr)
        printer.bed.setId(values.bedId);
    slicer::Head<float>& first = printer.heads[0];
    if (values.extruderId != nullptr)
        first.extruder.setId(values.extruderId);
    if (values.movementSize)
        first.movementSize = *values.movementSize;
    if (values.parkPosition)
        first.parkPosition = *values.parkPosition;
}

void setMotion(Printer& printer, const Motion& motion)
{
    printer.xyMaxSpeed = motion.xyMaxSpeed;
    printer.xyDrawSpeed = motion.xyDrawSpeed;
    printer.zMaxSpeed = motion.zMaxSpeed;
    printer.eMaxSpeed = motion.eMaxSpeed;
    printer.xyStep = motion.xyStep;
    printer.zStep = motion.zStep;
    printer.eStep = motion.eStep;
    // The micro-step counts are the same for each printer set up here and are therefore not part
    // of Motion.
    printer.xyMicroStep = 32;
    printer.zMicroStep = 32;
    printer.eMicroStep = 32;
}

// A second head like the first (same extruder and filament) with its own geometry, and the five
// printing modes of the firmware's two-head modes in place of the one-head "Default".
void makeTwoHeaded(Printer& printer, const SecondHead& values)
{
    // A copy by value, so the changes below leave the first head as it is. It carries the extruder
    // and filament ids along, which is why they have to be final by now.
    slicer::Head<float> second = printer.heads[0];
    second.movementSize = values.movementSize;
    second.movementOffset = values.movementOffset;
    second.parkPosition = values.parkPosition;
    second.homePosition = values.homePosition;
    printer.heads.push_back(second);

    // Drops the inherited "Default" before one with the two-head header is added under the same
    // name. The name stays, so the inherited actMode still refers to an existing mode.
    printer.removePrintingMode(scripts::defaultMode);
    printer.addPrintingModeOverride(new slicer::PrintingMode<float>(scripts::defaultMode),
                                    std::string(scripts::dualHeadHeader));
    printer.addPrintingModeOverride(new slicer::PrintingMode<float>("Dual Head"),
                                    scripts::dualHeadScript("M9006 S0; Selected Dual Extruder Mode"));
    printer.addPrintingModeOverride(new slicer::CommonPrintingMode<float>("Backup"),
                                    scripts::dualHeadScript("M9006 S5; Selected Backup Dual Extruder Mode"));
    // The script finds the offset through the mode's name, so "Parallel" in the placeholder and in
    // the constructor must change together.
    printer.addPrintingModeOverride(
        new slicer::OneHeadPrintingMode<float>("Parallel", values.parallelOffset),
        scripts::dualHeadScript("M9006 S2 X<printer.modes[Parallel].offset>; Selected Parallel Dual Extruder Mode"));
    // Unlike "Parallel", the command carries no offset; the value is held by the mode alone.
    printer.addPrintingModeOverride(new slicer::OneHeadPrintingMode<float>("Mirror", values.mirrorOffset),
                                    scripts::dualHeadScript("M9006 S1; Selected Mirror Dual Extruder Mode"));
}

} // namespace

// Builds the printers as a tree of copies: "Kestrel" and "Kestrel Rill" come from the root and the
// others from one of these or its descendants. A change to a printer reaches those derived from it
// later, so the order of the blocks matters.
SettingSet<ProfileGenerator::PrinterTemplate> ProfileGenerator::tarnPrinters()
{
    const MakerWebAddresses& web = makerWebAddresses();
    MakerEntryChain<PrinterTemplate> chain;

    chain.hiddenRoot(genericPrinter().container().begin()->second, "TarnPrinter");

    // Shared by "Kestrel", "Kestrel Plus", "Kestrel 2" and "Kestrel Plus Pro".
    const char* ksp = "printers/kestrel/ksp.ply";
    {
        // The block keeps the reference from being used after the next derive(), which may
        // invalidate it.
        Printer& printer = chain.derive("TarnPrinter", "Kestrel").setting;
        present(printer, {"Westvale's Original Kestrel printer", ksp, glm::vec3(0.25f), web.support()});
        setMotion(printer, {120, 60, 60, 60, 0.14152876f, 0.01f, 0.16964601f});
        configure(printer, {glm::vec2(5, 0), glm::vec3(258, 200, 200), "Kestrel Bed", "Kestrel Extruder",
                            glm::vec2(258, 200), std::nullopt});
        // Added before any other printer is copied from "Kestrel", so that they start with this
        // interface as well as the file interface of the generic printer.
        printer.interfaces.add(new ArdentPrinterInterface());
    }
    // Differs from "Kestrel" in name, description and product page; the machine fields and motion
    // values stay the same.
    present(chain.derive("Kestrel", "Kestrel Plus").setting,
            {"Westvale's Original Kestrel Plus printer", ksp, std::nullopt, std::nullopt});
    present(chain.derive("Kestrel", "Kestrel 2").setting,
            {"Westvale's Original Kestrel 2 printer", ksp, std::nullopt, std::nullopt});
    {
        Printer& printer = chain.derive("Kestrel", "Kestrel XL").setting;
        present(printer, {"Westvale's Original Kestrel XL printer", "printers/kestrel/ks_xl.ply", std::nullopt, std::nullopt});
        // The null extruder id keeps "Kestrel Extruder", and the bed offset (5, 0) stays too.
        configure(printer, {std::nullopt, glm::vec3(320, 210, 440), "Kestrel XL Bed", nullptr, glm::vec2(320, 210),
                            std::nullopt});
    }
    {
        Printer& printer = chain.derive("Kestrel", "Kestrel Plus Pro").setting;
        present(printer, {"Westvale's Original Kestrel Plus Pro printer", ksp, std::nullopt,
                          web.productPage("kestrel-plus-pro")});
        configure(printer, {std::nullopt, std::nullopt, "Kestrel Plus Pro Bed", "Kestrel Plus Pro Extruder", std::nullopt,
                            std::nullopt});
    }
    {
        Printer& printer = chain.derive("Kestrel", "Kestrel 3").setting;
        present(printer, {"Westvale's Original Kestrel 3 printer", "printers/kestrel/ks3.ply", std::nullopt, std::nullopt});
        // Only these two steps change; the speeds and eStep remain those of "Kestrel".
        printer.xyStep = 0.19996238f;
        printer.zStep = 0.02f;
        // The movement width 343 is less than the build width 390, as the first head does not
        // reach the far 47; the second head covers that part. It parks at half the depth, 250 / 2
        // = 125.
        configure(printer, {glm::vec2(8, 0), glm::vec3(390, 250, 250), "Kestrel 3 Bed", "Kestrel 3 Extruder",
                            glm::vec2(343, 250), glm::vec2(0, 125)});
        makeTwoHeaded(printer, {glm::vec2(343, 250), glm::vec2(47, 0), glm::vec2(400, 125), glm::vec2(400, 0), 187.0f,
                                210.5f});
    }
    {
        // Copied from the root and not from "Kestrel", so it does not take over the Ardent
        // interface and needs its own motion values.
        Printer& printer = chain.derive("TarnPrinter", "Kestrel Rill").setting;
        present(printer, {"Westvale's Original Kestrel Rill printer", "printers/kestrel/ks_rill.ply", glm::vec3(1.0f),
                          web.collectionPage("kestrel-rill")});
        setMotion(printer, {180, 60, 60, 60, 0.19996238f, 0.02f, 0.022933627f});
        configure(printer, {glm::vec2(3, 8), glm::vec3(315, 210, 250), "Kestrel Rill Bed", "Kestrel Rill Extruder",
                            glm::vec2(315, 210), std::nullopt});
        printer.interfaces.add(new RillPrinterInterface());
    }
    {
        Printer& printer = chain.derive("Kestrel Rill", "Kestrel Rill XL").setting;
        present(printer, {"Westvale's Original Kestrel Rill XL printer", "printers/kestrel/ks_rill_xl.ply", std::nullopt,
                          web.collectionPage("kestrel-rill-xl")});
        // Only the height changes, from 250 to 500; null ids and absent values keep the bed,
        // extruder and head geometry.
        configure(printer, {std::nullopt, glm::vec3(315, 210, 500), nullptr, nullptr, std::nullopt, std::nullopt});
    }
    {
        Printer& printer = chain.derive("Kestrel Rill", "Kestrel Rill Idex").setting;
        present(printer, {"Westvale's Original Kestrel Rill Idex printer", "printers/kestrel/ks_rill_idex.ply",
                          std::nullopt, web.collectionPage("kestrel-rill-idex")});
        configure(printer, {glm::vec2(16, 16), glm::vec3(445, 266, 250), "Kestrel Rill Idex Bed", nullptr,
                            glm::vec2(400, 266), glm::vec2(0, 133)});
        // Runs after configure(), so the second head is copied with the final extruder; with the
        // reverse order later changes would miss it.
        makeTwoHeaded(printer, {glm::vec2(400, 266), glm::vec2(45, 0), glm::vec2(445, 133), glm::vec2(445, 0), 212.5f,
                                235.0f});
    }
    {
        // The source already has two heads and the five modes, so makeTwoHeaded() must not run
        // again here: it would append a third head.
        Printer& printer = chain.derive("Kestrel Rill Idex", "Kestrel Rill Idex XL").setting;
        present(printer, {"Westvale's Original Kestrel Rill Idex XL printer", "printers/kestrel/ks_rill_idex_xl.ply",
                          std::nullopt, web.collectionPage("kestrel-rill-idex-xl")});
        configure(printer, {std::nullopt, glm::vec3(445, 266, 500), nullptr, nullptr, std::nullopt, std::nullopt});
    }
    {
        // Takes the mesh path, bed and build volume of the Idex printer but is copied from
        // "Kestrel Rill", so it keeps one head and the one-head mode. That head moves over the
        // full width of 445 instead of 400.
        Printer& printer = chain.derive("Kestrel Rill", "Kestrel Rill W").setting;
        present(printer, {"Westvale's Original Kestrel Rill W printer", "printers/kestrel/ks_rill_idex.ply",
                          std::nullopt, web.collectionPage("kestrel-rill-wide")});
        configure(printer, {glm::vec2(16, 16), glm::vec3(445, 266, 250), "Kestrel Rill Idex Bed", nullptr,
                            glm::vec2(445, 266), std::nullopt});
    }
    {
        Printer& printer = chain.derive("Kestrel Rill", "Kestrel Rill WXL").setting;
        present(printer, {"Westvale's Original Kestrel Rill WXL printer", "printers/kestrel/ks_rill_idex_xl.ply",
                          std::nullopt, web.collectionPage("kestrel-rill-wide")});
        // Repeats the values of "Kestrel Rill W" with the height 500, because this printer is
        // copied from "Kestrel Rill"; a change to the W values has to be made in both places.
        configure(printer, {glm::vec2(16, 16), glm::vec3(445, 266, 500), "Kestrel Rill Idex Bed", nullptr,
                            glm::vec2(445, 266), std::nullopt});
    }
    // The set includes the hidden root "TarnPrinter" besides the printers.
    return chain.set();
}

} // namespace tarn::app
