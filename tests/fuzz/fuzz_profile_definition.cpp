// The JSON machine definitions of the profile import. The first byte picks the input's place: a
// printer definition beside a fixed base definition, the base definition itself under a fixed
// printer, or an extruder definition; the rest is the definition, imported into copies of the
// factory templates.
#include <fstream>
#include <iterator>
#include <string>

#include "FuzzQuiet.h"
#include "FuzzSettingsSupport.h"
#include "tarnAppCore/importers/CuraDataImporter.h"

namespace {

// The base definition and a printer of the importer's tests, as the seeds hold them (after the
// byte that picks the place).
std::string seedDefinition(const char* file)
{
    std::ifstream in(std::string(TARN_FUZZ_SEEDS_DIR) + "/profile_definition/" + file, std::ios::binary);
    const std::string seed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return seed.empty() ? seed : seed.substr(1);
}

const char* const extruderBase = R"({"name": "Extruder", "metadata": {"visible": false},
  "settings": {"machine_settings": {"children": {"machine_nozzle_size": {"default_value": 0.4}}}}})";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    tarn::fuzz::prepareSettingsProcess();
    static const std::string baseDefinition = seedDefinition("1_base.json");
    static const std::string printerDefinition = seedDefinition("0_printer.json");
    const std::string folder = tarn::fuzz::scratchFolder();
    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
    const int place = data[0] % 3;
    tarn::fuzz::writeFile(folder + "/definitions/fdmprinter.def.json", place == 1 ? input : baseDefinition);
    tarn::fuzz::writeFile(folder + "/definitions/acme_box.def.json", place == 0 ? input : printerDefinition);
    tarn::fuzz::writeFile(folder + "/definitions/fdmextruder.def.json", extruderBase);
    if (place == 2)
        tarn::fuzz::writeFile(folder + "/extruders/acme_extruder.def.json", input);
    tarn::app::AppSettings settings;
    tarn::fuzz::copyFactoryTemplates(settings);
    tarn::app::CuraDataImporter importer(QString::fromStdString(folder), settings);
    importer.importPrinters();
    return 0;
}
