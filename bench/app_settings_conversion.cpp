// The first start after an upgrade: an archive of 300 entries written by version 1.0.0.141 (60 of
// each kind: strategies of the former shape made from the factory strategy, printers, beds,
// extruders and filaments made from factory templates) brought through every version step. Target
// on one core: the conversion of the 300 entries under 500 ms. BM_LoadOlderArchive measures the
// whole start-up load of such an archive for comparison (reading, conversion, the objects made),
// and of the same archive converted beforehand. BM_ConvertTravelPairs converts one strategy stored by
// 1.1.4.0 whose travel parameters hold N key/value pairs (target: 10,000 pairs under one second).

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include <cstdint>
#include <fstream>
#include <iterator>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/Version.h"
#include "core/log.h"
#include "slicer/areas/AreaProcessorTypes.h"
#include "slicer/gcode/FilePrinterInterface.h"
#include "slicer/printer/PrinterModelTypes.h"
#include "tarnAppCore/bindings/AppValueTypes.h"
#include "tarnAppCore/printerInterfaces/PrinterInterfaceTypes.h"
#include "tarnAppCore/files/TarnZipFile.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settings/AppSettingType.h"
#include "tarnAppCore/settings/SettingsBackup.h"
#include "tarnAppCore/settings/SettingsLoader.h"
#include "tarnAppCore/settings/versioning/SettingsVersionConverter.h"

namespace {

using nlohmann::json;
using tarn::app::AppSettingType;

// With the five kinds below, 60 of each give the 300 entries the time target speaks of; changing
// this number changes what the target measures.
constexpr int perKind = 60;
// Written into each document as its stamp and also given to convert as the starting version, so
// the two agree.
const std::string storedVersion = "1.0.0.141";

// Takes a path relative to the backup's root folder and returns a parsed copy that the caller may
// change freely. A missing asset throws here, before any timing starts, and malformed JSON throws
// from the parser.
json factoryDocument(const std::string& path)
{
    const tarn::app::SettingsBackup backup;
    const auto stream = backup.getAssetStream("assets/settings_backup/" + path);
    if (!stream)
        throw std::runtime_error("the factory backup lacks " + path);
    return json::parse(*stream);
}

// The speeds of the current shape written as the feed rates of the former one.
void toFeedRates(json& value)
{
    // Renaming happens on the object itself before its members are visited, so keys are not added
    // or erased while the loop below iterates. That loop also goes into the values just renamed.
    if (value.is_object()) {
        // {"speed": 50} becomes {"feedRate": 50}. An object that already holds a feedRate keeps
        // both keys as they are, so its value is not overwritten.
        if (value.contains("speed") && !value.contains("feedRate")) {
            value["feedRate"] = value["speed"];
            value.erase("speed");
        }
        if (value.contains("minimumSpeed")) {
            // The key has a small r in "Feedrate", unlike "feedRate" above; the spelling has to
            // stay as it is.
            value["minimumFeedrate"] = value["minimumSpeed"];
            value.erase("minimumSpeed");
        }
        if (value.contains("ComputedDrawSpeedValue")) {
            value["ComputedDrawFeedRateValue"] = value["ComputedDrawSpeedValue"];
            value.erase("ComputedDrawSpeedValue");
        }
        for (auto& member : value)
            toFeedRates(member);
    } else if (value.is_array()) {
        for (auto& element : value)
            toFeedRates(element);
    }
}

// One document of the archive and where it belongs. The type selects the conversion; the folder
// ends in a slash, because the archive path is made by joining it directly to the document's
// actPath, as in "slicer/" and "Strategy 0.json".
struct Entry {
    AppSettingType type;
    std::string folder;
    json document;
};

// What the program installs at start-up before it reads settings.
void installStartUpTypes()
{
    // Runs again for each benchmark run that calls olderEntries, so these functions have to bear
    // repeated calls in one process.
    tarn::slicer::installPrinterModelTypes();
    tarn::slicer::installGCodeTypes();
    tarn::app::installApplicationValueTypes();
    tarn::app::installPrinterInterfaceTypes();
    tarn::slicer::installAreaProcessingTypes();
}

std::vector<Entry> olderEntries()
{
    installStartUpTypes();
    std::vector<Entry> entries;
    json strategy = factoryDocument("slicer/FDM Default.json");
    // A copy, so that the renaming below leaves the strategy itself in its current shape.
    json former = strategy["setting"]["paramsHandler"];
    toFeedRates(former);
    const struct {
        AppSettingType type;
        const char* folder;
        const char* source;
    } kinds[] = {
        {AppSettingType::Printer, "printers/", "templates/printers/Westvale/Kestrel Rill.json"},
        {AppSettingType::Bed, "beds/", "templates/beds/Westvale/Kestrel Rill Bed.json"},
        {AppSettingType::Extruder, "extruders/", "templates/extruders/Westvale/Kestrel Rill Extruder.json"},
        {AppSettingType::Filament, "filaments/", "templates/filaments/Westvale/Tarn_PLA.json"},
    };
    for (int i = 0; i < perKind; ++i) {
        json document = strategy;
        document["name"] = fmt::format("Strategy {}", i);
        document["actPath"] = fmt::format("Strategy {}.json", i);
        // The former shape has the handler's content directly under "setting", where the factory
        // file has an object with a "paramsHandler" member.
        document["setting"] = former;
        document["mlSettingsVersion"] = storedVersion;
        entries.push_back({AppSettingType::Slicer, "slicer/", std::move(document)});
    }
    for (const auto& kind : kinds) {
        // Parsed once per kind and copied for each entry.
        const json source = factoryDocument(kind.source);
        for (int i = 0; i < perKind; ++i) {
            json document = source;
            document["name"] = fmt::format("{} {}", source["name"].get<std::string>(), i);
            // Reads the name set just above, so the order matters. The running number keeps the
            // paths within a folder distinct, which the archive needs.
            document["actPath"] = document["name"].get<std::string>() + ".json";
            document["mlSettingsVersion"] = storedVersion;
            entries.push_back({kind.type, kind.folder, std::move(document)});
        }
    }
    // The strategies come first, then the four template kinds in the order of the table: 60 + 4 *
    // 60 = 300.
    return entries;
}

void BM_ConvertOlderEntries(benchmark::State& state)
{
    // Kept unchanged as the master set: convert rewrites a document in place, so every round needs
    // fresh copies.
    const std::vector<Entry> entries = olderEntries();
    const tarn::Version stored(storedVersion);
    const tarn::Version target(tarn::app::currentSettingsVersion);
    spdlog::set_level(spdlog::level::warn);
    // Declared outside the loop so that the converted documents live on until the paused clear of
    // the next round.
    std::vector<json> documents;
    for (auto _ : state) {
        // Copying the stored entries and freeing the converted ones of the previous round is no
        // part of the conversion.
        state.PauseTiming();
        documents.clear();
        for (const Entry& entry : entries)
            documents.push_back(entry.document);
        state.ResumeTiming();
        // One index serves both vectors, since the documents were copied in the order of the
        // entries.
        for (std::size_t i = 0; i < entries.size(); ++i)
            tarn::app::SettingsVersionConverter().convert(entries[i].type, documents[i], stored, target);
        benchmark::DoNotOptimize(documents);
    }
    spdlog::set_level(spdlog::level::info);
    state.counters["entries"] = static_cast<double>(entries.size());
}
BENCHMARK(BM_ConvertOlderEntries)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ConvertTravelPairs(benchmark::State& state)
{
    // Made an array explicitly, so that even without pairs it would be [] and not null. All pairs
    // share the key "feedRate" and differ only in value: an argument of 1000 gives 0.0 to 999.0.
    json pairs = json::array();
    for (std::int64_t i = 0; i < state.range(0); ++i)
        pairs.push_back(json{{"key", "feedRate"}, {"value", double(i)}});
    const json stored{{"actPath", "Many.json"},
                      {"basePath", ""},
                      {"editable", true},
                      {"mlSettingsVersion", "1.1.4.0"},
                      {"name", "Many"},
                      {"setting",
                       {{"BaseParameters", {{"segmentParams", {{"feedRate", 50.0}}}, {"travelParameters", pairs}}},
                        {"Overrides", json::array()}}},
                      {"settingType", "Slicer"},
                      {"visible", true}};
    spdlog::set_level(spdlog::level::warn);
    for (auto _ : state) {
        state.PauseTiming();
        json document = stored;
        state.ResumeTiming();
        tarn::app::SettingsVersionConverter().convert(AppSettingType::Slicer, document, tarn::Version("1.1.4.0"),
                                                      tarn::Version(tarn::app::currentSettingsVersion));
        benchmark::DoNotOptimize(document);
    }
    spdlog::set_level(spdlog::level::info);
}
// Two sizes show the growth: ten times the pairs should cost about ten times as long if the work
// is linear, and about a hundred times if it is quadratic.
BENCHMARK(BM_ConvertTravelPairs)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Argument 1: the same archive converted beforehand and stamped with the running version, for the
// share of the conversion in the load.
void BM_LoadOlderArchive(benchmark::State& state)
{
    std::vector<Entry> entries = olderEntries();
    const bool converted = state.range(0) != 0;
    std::string archiveVersion = storedVersion;
    if (converted) {
        archiveVersion = tarn::app::currentSettingsVersion;
        for (Entry& entry : entries) {
            tarn::app::SettingsVersionConverter().convert(entry.type, entry.document, tarn::Version(storedVersion),
                                                         tarn::Version(archiveVersion));
            // The archive's own TarnSettings.json gets the same version further down, so the
            // archive and its documents agree in both variants.
            entry.document["mlSettingsVersion"] = archiveVersion;
        }
    }
    QTemporaryDir folder;
    const std::string root = folder.path().toStdString();
    const std::string packed = root + "/older.mls";
    {
        // The block ends the writer's life before the file is read back below.
        tarn::app::TarnZipFile zip(packed);
        zip.openWrite(true, 1);
        zip.mPassword = tarn::app::SettingsLoader::ZipPassword;
        zip.createEntry("TarnSettings.json",
                        json{{"mlSettingsVersion", archiveVersion}, {"appSettings", json::object()}}.dump(2), true);
        for (const Entry& entry : entries)
            zip.createEntry(entry.folder + entry.document["actPath"].get<std::string>(), entry.document.dump(2), true);
        zip.close();
    }
    std::ifstream in(packed, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    spdlog::set_level(spdlog::level::warn);
    for (auto _ : state) {
        state.PauseTiming();
        const std::string settings = root + "/settings";
        // Each round starts from an empty folder, so nothing a previous load left there can affect
        // the next one.
        QDir(QString::fromStdString(settings)).removeRecursively();
        // An ofstream creates no directories, so the folder has to exist before the archive is
        // written.
        QDir().mkpath(QString::fromStdString(settings));
        // The temporary stream is flushed and closed at the end of this statement, so the file is
        // complete when loadSettings opens it.
        std::ofstream(settings + "/mlpro.mls", std::ios::binary) << bytes;
        // New settings for every round, handed to the loader before the clock resumes; only the
        // load itself is meant to count.
        tarn::app::AppSettings loaded;
        tarn::app::SettingsLoader& loader = tarn::app::SettingsLoader::install(loaded);
        state.ResumeTiming();
        loader.loadSettings(tarn::app::currentSettingsVersion, settings);
        benchmark::DoNotOptimize(loaded);
    }
    spdlog::set_level(spdlog::level::info);
}
// The time of argument 0 less that of argument 1 is roughly the share of the conversion.
BENCHMARK(BM_LoadOlderArchive)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
