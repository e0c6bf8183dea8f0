// The INI vendor bundles of the profile import: the first byte picks a printer bundle (read with the
// importer's own line format) or the filament bundle (read as an INI file); the rest is the bundle,
// imported into copies of the factory templates.
#include <string>

#include "FuzzQuiet.h"
#include "FuzzSettingsSupport.h"
#include "tarnAppCore/importers/PrusaDataImporter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    tarn::fuzz::prepareSettingsProcess();
    const std::string folder = tarn::fuzz::scratchFolder();
    const bool filaments = (data[0] & 1) != 0;
    tarn::fuzz::writeFile(folder + (filaments ? "/PrusaResearch.ini" : "/Vendor.ini"),
                          std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    tarn::app::AppSettings settings;
    tarn::fuzz::copyFactoryTemplates(settings);
    tarn::app::PrusaDataImporter importer(QString::fromStdString(folder), settings);
    if (filaments)
        importer.importFilaments();
    else
        importer.importPrinters();
    return 0;
}
