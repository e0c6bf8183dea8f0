// The tray layout's share of the work the user waits for: the slice input of a tray in its two
// halves, the snapshot on the GUI thread (copies of the meshes) and the records built on the slice
// worker, for a tray holding the shared model and for a tray of 50 small objects; and the
// automatic packing of 50 objects that runs after every edit on the prepare page. Targets on one
// core: the snapshot of the model's tray under 50 ms, packing 50 objects under 100 ms. The
// counters show the job: faces copied, records built, objects packed and the packed group's size.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include <QCoreApplication>

#include "SharedModel.h"
#include "mesh/PrimitiveFactory.h"
#include "render/scene/meshes/GraphMesh.h"
#include "slicer/machine/FdmPrinter.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/trays/PackingUtils.h"
#include "tarnAppCore/trays/PrinterObject.h"
#include "tarnAppCore/trays/TraySliceInput.h"

namespace {

using tarn::_3d::GraphMesh;

constexpr int smallObjectCount = 50;

void ensureApplication()
{
    if (QCoreApplication::instance() == nullptr) {
        static int argc = 1;
        static char name[] = "bench_app_trays_layout";
        static char* argv[] = {name, nullptr};
        new QCoreApplication(argc, argv);
    }
}

tarn::slicer::FdmPrinter<float> printer()
{
    tarn::slicer::FdmPrinter<float> printer(1);
    printer.setId("Bench printer");
    printer.buildVolume.size = {250.0f, 210.0f, 200.0f};
    printer.bed.size = {250.0f, 210.0f};
    for (auto& head : printer.heads) {
        head.movementOffset = {0.0f, 0.0f};
        head.movementSize = {250.0f, 210.0f};
    }
    return printer;
}

tarn::app::ProjectObject* addObject(tarn::app::PrinterObject& tray, const std::string& name,
    std::shared_ptr<GraphMesh<float>> mesh, const glm::vec3& position)
{
    auto* object = new tarn::app::ProjectObject();
    object->setName(name);
    object->setRole("Contour");
    object->setMesh(std::move(mesh));
    object->transform().setTranslation(position);
    object->setParent(&tray);
    return object;
}

std::unique_ptr<tarn::app::PrinterObject> benchyTray()
{
    static std::shared_ptr<GraphMesh<float>> benchy =
        std::make_shared<GraphMesh<float>>(std::move(*tarn::bench::loadSharedModel("3DBenchy.3mf")));
    auto tray = std::make_unique<tarn::app::PrinterObject>();
    tray->updateDisplay(printer());
    addObject(*tray, "3DBenchy", benchy, {0.0f, 0.0f, 0.0f});
    return tray;
}

// 50 objects of their own meshes, sizes 6 to 24, all standing at the tray's centre.
std::unique_ptr<tarn::app::PrinterObject> smallObjectsTray()
{
    auto tray = std::make_unique<tarn::app::PrinterObject>();
    tray->updateDisplay(printer());
    for (int i = 0; i < smallObjectCount; ++i) {
        const float size = 6.0f + float(i % 10) * 2.0f;
        auto mesh = std::make_shared<GraphMesh<float>>(
            std::move(*tarn::PrimitiveFactory<float>::createIcoSphere(size / 2.0f, 2)));
        addObject(*tray, "Part " + std::to_string(i), mesh, {float(i % 5), 0.0f, float(i % 7)});
    }
    return tray;
}

std::size_t facesOf(const tarn::app::TraySnapshot& snapshot)
{
    std::size_t faces = 0;
    for (const tarn::app::TrayObjectSnapshot& object : snapshot.objects())
        faces += object.mesh ? object.mesh->n_faces() : 0;
    return faces;
}

std::size_t recordsOf(const tarn::app::TraySliceInput& input)
{
    std::size_t records = 0;
    for (const auto& [name, list] : input.meshes)
        records += list.size();
    return records;
}

void snapshot(benchmark::State& state, std::unique_ptr<tarn::app::PrinterObject> (*makeTray)())
{
    ensureApplication();
    const std::unique_ptr<tarn::app::PrinterObject> tray = makeTray();
    std::size_t faces = 0;
    for (auto _ : state) {
        const auto taken = tarn::app::TraySnapshot::take(*tray, 1, "Fine");
        faces = facesOf(*taken);
        benchmark::DoNotOptimize(taken.get());
    }
    state.counters["faces copied"] = double(faces);
}

void build(benchmark::State& state, std::unique_ptr<tarn::app::PrinterObject> (*makeTray)())
{
    ensureApplication();
    const std::unique_ptr<tarn::app::PrinterObject> tray = makeTray();
    const auto taken = tarn::app::TraySnapshot::take(*tray, 1, "Fine");
    std::size_t records = 0;
    for (auto _ : state) {
        tarn::app::TraySliceInput input = tarn::app::TraySliceInput::build(taken);
        records = recordsOf(input);
        benchmark::DoNotOptimize(input.meshes.size());
    }
    state.counters["records"] = double(records);
}

void BM_BenchySnapshotGuiThread(benchmark::State& state)
{
    snapshot(state, &benchyTray);
}

void BM_BenchyRecordsWorker(benchmark::State& state)
{
    build(state, &benchyTray);
}

void BM_SmallObjectsSnapshotGuiThread(benchmark::State& state)
{
    snapshot(state, &smallObjectsTray);
}

void BM_SmallObjectsRecordsWorker(benchmark::State& state)
{
    build(state, &smallObjectsTray);
}

// Every run starts from the user's placement again (the tray restores it from its packed states),
// so each iteration is the same packing job.
void BM_PackFiftyObjects(benchmark::State& state)
{
    ensureApplication();
    const std::unique_ptr<tarn::app::PrinterObject> tray = smallObjectsTray();
    for (auto _ : state)
        tray->packChildren();
    const auto packable = tarn::app::PackingUtils::packableObjectsOf(*tray);
    const auto box = tarn::app::PackingUtils::absoluteAABB(packable);
    state.counters["objects"] = double(packable.size());
    state.counters["group width"] = double(box.max.x - box.min.x);
    state.counters["group depth"] = double(box.max.z - box.min.z);
}

BENCHMARK(BM_BenchySnapshotGuiThread)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BenchyRecordsWorker)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmallObjectsSnapshotGuiThread)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmallObjectsRecordsWorker)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PackFiftyObjects)->Unit(benchmark::kMillisecond);

} // namespace
