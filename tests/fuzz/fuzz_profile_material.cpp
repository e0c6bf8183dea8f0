// The material documents of the profile import: the first byte picks an XML material document or
// the maker's tab-separated filament table; the rest is the document, imported into copies of the
// factory templates.
#include <string>

#include "FuzzQuiet.h"
#include "FuzzSettingsSupport.h"
#include "tarnAppCore/importers/CuraDataImporter.h"
#include "tarnAppCore/importers/TarnDataImporter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    tarn::fuzz::prepareSettingsProcess();
    const std::string folder = tarn::fuzz::scratchFolder();
    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
    tarn::app::AppSettings settings;
    tarn::fuzz::copyFactoryTemplates(settings);
    if ((data[0] & 1) == 0) {
        tarn::fuzz::writeFile(folder + "/materials/input.fdm_material", input);
        tarn::app::CuraDataImporter importer(QString::fromStdString(folder), settings);
        importer.importFilaments();
    } else {
        tarn::fuzz::writeFile(folder + "/table.tsv", input);
        tarn::app::TarnDataImporter importer(QString::fromStdString(folder + "/table.tsv"), settings);
        importer.importFilaments();
    }
    return 0;
}
