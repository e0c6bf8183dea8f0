/*
 * Feeds damaged printer settings to a tray and checks that what it shows stays usable: finite
 * boxes and transforms, a log entry for what is refused, and a normal display once a good printer
 * follows. The first test walks a table: each row spoils a fresh printer, applies it to a new tray
 * with a part on it, then applies a good printer to the same tray. The second test uses the
 * printer model alone and tells a refused mesh path from a failed load by the message in the log.
 */
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "TraysTestSupport.h"
#include "render/scene/params/MaterialPassParams.h"
#include "tarnAppCore/trays/PrinterDisplay.h"
#include "tarnAppCore/trays/PrinterHeadVolumes.h"
#include "tarnAppCore/trays/PrinterModel.h"
#include "tarnAppCore/trays/PrinterObject.h"

namespace tarn::test {
namespace {

using app::PrinterObject;
using app::ProjectObject;

// Inside this namespace the name hides the library function nan from <cmath>, so the table below
// can use it as a plain value.
const float nan = std::numeric_limits<float>::quiet_NaN();
const float inf = std::numeric_limits<float>::infinity();

// Looks for the parameter block that holds the object's box and checks its position and half
// extent. The first block of that type decides the answer.
bool finiteParams(const ProjectObject& object)
{
    for (const auto& block : object.technique()->params().passParams())
        if (const auto* external = dynamic_cast<const _3d::ExternalModelPassParams*>(block.get()))
            return finite(glm::vec3(external->aabbPosition())) && finite(glm::vec3(external->aabbHalfExtent()));
    // An object without such a block counts as a failure, so the check cannot pass for want of
    // anything to look at.
    return false;
}

// Printers from packs and imports may hold anything: every one gives finite volumes, finite
// transforms and parameters, and an error that names it; the tray goes on working.
TEST(MalformedPrinters, GiveFiniteVolumesAndNamedErrors)
{
    struct Case {
        const char* what;
        std::function<void(Printer&)> spoil;
        // Null means the log must not name the printer; otherwise this text must turn up at least
        // once.
        const char* message;
        // True where the printable volume must collapse to the all-zero box. A bad mirror or mesh
        // path leaves the size usable, so those rows keep it false.
        bool emptyVolume;
    };
    // 3e38 is just below the largest float, about 3.4e38: the size itself is finite, but adding
    // two such sides would already overflow to infinity.
    const Case cases[] = {
        {"zero size", [](Printer& p) { p.buildVolume.size = {0.0f, 200.0f, 200.0f}; }, "cannot be shown", true},
        {"negative size", [](Printer& p) { p.buildVolume.size = {220.0f, -200.0f, 200.0f}; }, "cannot be shown", true},
        {"NaN size", [](Printer& p) { p.buildVolume.size = {220.0f, 200.0f, nan}; }, "cannot be shown", true},
        {"infinite size", [](Printer& p) { p.buildVolume.size = {inf, 200.0f, 200.0f}; }, "cannot be shown", true},
        {"huge but finite size", [](Printer& p) { p.buildVolume.size = {3e38f, 3e38f, 3e38f}; }, nullptr, false},
        {"NaN bed", [](Printer& p) { p.bed.size = {nan, 100.0f}; }, "cannot be shown", true},
        {"NaN head", [](Printer& p) { p.heads[0].movementOffset = {inf, 0.0f}; }, "cannot be shown", true},
        {"NaN offset", [](Printer& p) { p.buildVolume.offset = {nan, 0.0f, 0.0f}; }, "cannot be shown", true},
        {"mirror 0", [](Printer& p) { p.buildVolume.mirror = {0.0f, 1.0f, 1.0f}; }, "is not made of 1 and -1", false},
        {"mirror NaN", [](Printer& p) { p.buildVolume.mirror = {1.0f, nan, -2.0f}; }, "is not made of 1 and -1", false},
        {"no heads", [](Printer& p) { p.heads.clear(); }, "Assertion failed [false] : Invalid toolheads", false},
        {"relative mesh path", [](Printer& p) { p.setModelMeshPath("../../settings/mlpro.mls"); },
         "lies outside the program's models", false},
        {"absolute mesh path", [](Printer& p) { p.bed.setModelMeshPath("/etc/passwd"); },
         "lies outside the program's models", false},
        {"missing mesh", [](Printer& p) { p.setModelMeshPath("printers/kestrel/none.ply"); },
         "Failed to load asset: assets/models/printers/kestrel/none.ply", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Printer printer = makePrinter({220.0f, 200.0f, 250.0f}, 1, "Broken printer");
        c.spoil(printer);
        auto tray = std::make_unique<PrinterObject>();
        tray->transform().setTranslation({10.0f, 0.0f, 0.0f});
        auto* part = new ProjectObject();
        part->setName("Part");
        part->setParent(tray.get());
        // Must exist before updateDisplay runs, since the counts below are about the messages of
        // that call.
        LogCapture log;
        tray->updateDisplay(printer);
        if (c.message == nullptr) {
            EXPECT_EQ(log.count("Broken printer"), 0);
        } else {
            EXPECT_GE(log.count(c.message), 1);
            // The toolhead assertion is a general message without the printer's name, so that row
            // is excused from the name check.
            if (std::string(c.message).find("Invalid toolheads") == std::string::npos) {
                EXPECT_GE(log.count("Broken printer"), 1);
            }
        }

        // -1 asks for the volume of all heads together, 0 for the single head, and 3 for a head
        // this printer does not have.
        for (int head : {-1, 0, 3})
            EXPECT_TRUE(finite(tray->printableVolume(head))) << head;
        EXPECT_TRUE(finite(tray->absolutePrintableVolume()));
        EXPECT_TRUE(finite(tray->displaySize()));
        EXPECT_TRUE(finiteTransforms(*tray));
        EXPECT_TRUE(finiteParams(*part));
        const glm::vec2 centre = tray->display()->headVolumes()->center();
        EXPECT_TRUE(std::isfinite(centre.x) && std::isfinite(centre.y));
        if (c.emptyVolume)
            expectBox(tray->printableVolume(), glm::vec3(0.0f), glm::vec3(0.0f));

        // The tray still works: a good printer afterwards shows as usual.
        tray->updateDisplay(makePrinter({220.0f, 200.0f, 250.0f}));
        // The box is in the tray's own frame: x runs -110..110 although the tray stands at x = 10.
        // The printer's height of 250 becomes the scene's y, -125..125.
        expectBox(tray->printableVolume(), {-110.0f, -125.0f, -100.0f}, {110.0f, 125.0f, 100.0f});
        // The copy is still alive while the tray is cleared and is destroyed before it, so cloning
        // and clearing are both exercised after a bad printer.
        std::unique_ptr<PrinterObject> copy(tray->clone());
        tray->clear();
    }
}

// A model mesh path that leaves the models folder is refused before the archive is asked; the
// model is left without a mesh.
TEST(MalformedPrinters, MeshPathsOutsideTheModelsAreRefused)
{
    // The second path goes down one folder and up two, so it leaves the models folder only when
    // its parts are followed in order. Backslashes and drive letters are refused as well.
    for (const char* path : {"../x.ply", "printers/../../x.ply", "..\\x.ply", "/abs.ply", "\\abs.ply", "C:/x.ply"}) {
        SCOPED_TRACE(path);
        Printer printer = makePrinter({220.0f, 200.0f, 250.0f}, 1, "Pack printer");
        printer.setModelMeshPath(path);
        app::PrinterModel model;
        LogCapture log;
        model.updateModelType(printer);
        EXPECT_EQ(log.count("Pack printer"), 1);
        // This message would mean that a load was tried; its absence shows that the path was
        // turned down earlier.
        EXPECT_EQ(log.count("Failed to load asset"), 0);
        EXPECT_EQ(model.bodyModel()->mesh(), nullptr);
        // Applied again: the same refusal is not repeated.
        model.updateModelType(printer);
        EXPECT_EQ(log.count("Pack printer"), 1);
    }
    // Dots inside a name are a name.
    Printer printer = makePrinter({220.0f, 200.0f, 250.0f});
    // The last part starts with two dots but is not the parent folder, so the path must pass the
    // check. The file does not exist, and the load error proves that the load was tried.
    printer.setModelMeshPath("printers/kestrel/..ksp.ply");
    app::PrinterModel model;
    LogCapture log;
    model.updateModelType(printer);
    EXPECT_EQ(log.count("Failed to load asset: assets/models/printers/kestrel/..ksp.ply"), 1);
}

} // namespace
} // namespace tarn::test
