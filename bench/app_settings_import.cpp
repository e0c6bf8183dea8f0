// Importing a settings pack of many documents: without base paths, and with base paths that name
// no document of the pack (each then looked up without regard to letter case). The look-ups must
// not make the import grow with the square of the document count: 10,000 documents with missing
// bases take no longer than twice the time of 10,000 without.

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "reflection/Reflection.h"
#include "slicer/machine/Bed.h"
#include "tarnAppCore/files/TarnZipFile.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settings/SettingsLoader.h"

namespace {

using tarn::app::AppSettings;
using tarn::app::SettingsLoader;

std::string bedDocument(int index, bool missingBase)
{
    tarn::app::SetEntry<tarn::slicer::Bed<float>> entry;
    entry.settingType = tarn::app::AppSettingType::Bed;
    entry.name = fmt::format("Bed {}", index);
    entry.actPath = entry.name + ".json";
    if (missingBase)
        entry.basePath = fmt::format("Missing {}.json", index);
    return tarn::createPropertiesJson(entry).dump(2);
}

void BM_ImportPack(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const bool missingBases = state.range(1) != 0;
    QTemporaryDir folder;
    const std::string root = folder.path().toStdString();
    const std::string pack = root + "/pack.mls";
    {
        tarn::app::TarnZipFile zip(pack);
        zip.openWrite(true, 1);
        zip.mPassword = SettingsLoader::ZipPassword;
        for (int i = 0; i < count; ++i)
            zip.createEntry(fmt::format("beds/Bed {}.json", i), bedDocument(i, missingBases), true);
        zip.close();
    }
    std::size_t imported = 0;
    for (auto _ : state) {
        AppSettings settings;
        SettingsLoader& loader = SettingsLoader::install(settings);
        SettingsLoader::SettingsBasePath = root + "/";
        const auto messages = loader.importSettingsPack(pack, tarn::app::currentSettingsVersion,
                                                        tarn::app::SettingImportOptions::Replace,
                                                        SettingsLoader::ZipPassword);
        imported = messages.size();
        benchmark::DoNotOptimize(imported);
    }
    state.counters["imported"] = static_cast<double>(imported);
}
BENCHMARK(BM_ImportPack)
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
