#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "BenchySlices.h"
#include "MeshSection.h"
#include "PrintedMoves.h"

namespace tarn::slicer::endtoend {
namespace {

// The catalogue's two-headed printer in its mode where each head prints its own models.
Printer dualHeadPrinter()
{
    Printer printer = cataloguePrinter("Kestrel Rill Idex");
    printer.actMode = "Dual Head";
    return printer;
}

// The areas printed inside a model's own outline (its skirt, brim, shields and pillars lie around it).
bool insideModel(const std::string& area)
{
    static const std::set<std::string> areas{"Perimeter", "Loop", "Infill", "Shell", "Contraction", "Bridge", "Ironing"};
    return areas.count(area) != 0;
}

struct Misplaced {
    std::size_t checked = 0;
    std::vector<std::string> faults;
};

// Every extrusion of a model's area must lie inside the section of the model its head prints, more
// than a line width away from the other model's section: the head prints its own model only. The
// models are one mesh, each moved along the bed from the sections' placement by its offset.
Misplaced misplacedExtrusions(const PrintedMoves& moves, const std::map<int, MeshSection>& sections,
                              const std::vector<glm::vec2>& offsets)
{
    Misplaced result;
    for (const PrintedExtrusion& extrusion : moves.extrusions) {
        if (!insideModel(extrusion.area) || extrusion.head < 0 || extrusion.head >= static_cast<int>(offsets.size()))
            continue;
        const auto section = sections.find(extrusion.layer);
        if (section == sections.end() || section->second.empty())
            continue;
        const glm::vec2 middle = 0.5f * (extrusion.from + extrusion.to);
        for (std::size_t model = 0; model < offsets.size(); ++model) {
            const bool own = static_cast<int>(model) == extrusion.head;
            // Its own section within a line width (the outer wall's half lies on the outline);
            // never the other model's.
            const bool outside = section->second.outsideBy(middle - offsets[model], jobLineWidth);
            if (own != outside)
                continue;
            std::ostringstream fault;
            fault << "head " << extrusion.head << " prints " << extrusion.area << " at layer " << extrusion.layer
                  << " (Z " << extrusion.z << ") from (" << extrusion.from.x << ", " << extrusion.from.y << ") to ("
                  << extrusion.to.x << ", " << extrusion.to.y << ") "
                  << (own ? "outside its own model" : "inside the model of head " + std::to_string(model));
            result.faults.push_back(fault.str());
        }
        ++result.checked;
    }
    return result;
}

std::string firstFaults(const Misplaced& misplaced, std::size_t count = 12)
{
    std::string text;
    for (std::size_t i = 0; i < misplaced.faults.size() && i < count; ++i)
        text += misplaced.faults[i] + "\n";
    return text;
}

class TwoHeads : public ::testing::Test {
protected:
    static void SetUpTestSuite() { installSlicingTypes(); }
};

// Two 3DBenchys on the two-headed printer in its dual-head mode, the second moved 90 mm along x:
// the first on head 1, the second on head 2, sliced with the factory strategy and with the easy
// strategy a fresh installation's trays slice with. With the easy strategy's walls an inner loop
// at a sharp corner of layer 70 (Z 14.82) starts just outside the outline it is laid in, and was
// once filed under the other model, which the other head printed; an infill outline of the second
// model once cut its joint graph without end, at crossings rounded beside the ends of their
// segments. Every extrusion of a model's walls, shells and infill that a head prints lies inside
// that head's own model, layer by layer; each head prints.
TEST_F(TwoHeads, EachHeadPrintsOnlyItsOwnBenchy)
{
    if (!benchyFound())
        GTEST_SKIP() << "shared model not found: " << benchyPath();
    const std::unique_ptr<Graph> model = loadModel(benchyPath());
    const glm::mat4 first = standOnBed(*model);
    const glm::mat4 second = glm::translate(glm::mat4(1.0f), glm::vec3(90.0f, 0.0f, 0.0f)) * first;
    const Printer printer = dualHeadPrinter();
    const glm::vec2 halfBed(printer.buildVolume.size.x / 2.0f, printer.buildVolume.size.y / 2.0f);
    // World x is G-code x: the second model lies 90 mm along the bed's x from the first.
    const std::vector<glm::vec2> offsets{glm::vec2(0.0f), glm::vec2(90.0f, 0.0f)};
    for (const bool easy : {false, true}) {
        SCOPED_TRACE(easy ? "the easy strategy" : "the factory strategy");
        test::TemporaryFolder folder;
        SliceJob job;
        job.printer = printer;
        job.heads = {0, 1};
        if (easy) {
            // As a fresh installation holds it.
            job.setting.easyParamsMap["Easy"];
            job.strategyName = "Easy";
        }
        job.folder = folder.path().string();
        std::string log;
        std::string written;
        {
            LoggedLines lines;
            written = sliceToGCode(*model, {first, second}, job).path;
            log = lines.text();
        }
        EXPECT_EQ(linesWith(log, "Assertion failed"), "");
        const PrintedMoves moves = readPrintedMoves(test::readFile(written));
        const std::map<int, MeshSection> sections = layerSections(*model, first, halfBed, moves);
        std::map<int, std::size_t> byHead;
        for (const PrintedExtrusion& extrusion : moves.extrusions)
            if (insideModel(extrusion.area))
                ++byHead[extrusion.head];
        EXPECT_GT(byHead[0], 10000u);
        EXPECT_GT(byHead[1], 10000u);
        const Misplaced misplaced = misplacedExtrusions(moves, sections, offsets);
        EXPECT_GT(misplaced.checked, 20000u);
        EXPECT_TRUE(misplaced.faults.empty()) << misplaced.faults.size() << " extrusions on the wrong model:\n"
                                              << firstFaults(misplaced);
    }
}

} // namespace
} // namespace tarn::slicer::endtoend
