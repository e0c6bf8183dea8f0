// The profile import tool: turns other slicers' vendor bundles and definition folders and the
// maker's filament table into factory templates, starting from the factory templates, and writes
// the template sets into an output folder as the settings loader writes templates. Headless; it
// runs nothing from the files it reads.
//
//     tarn_profile_import --output <folder> [--bundles <folder>] [--definitions <folder>]
//                         [--filament-table <file>]
//
// Prints a summary (imported, added as variants, skipped with reasons, dropped script lines) and
// ends with 0, or with 1 when the arguments are wrong, the templates could not be prepared or not
// every template could be written (those not written are named on standard error).
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QString>

#include "tarnAppCore/importers/CuraDataImporter.h"
#include "tarnAppCore/importers/PrusaDataImporter.h"
#include "tarnAppCore/importers/TarnDataImporter.h"
#include "tarnAppCore/profiles/FactoryBackup.h"
#include "tarnAppCore/profiles/ProfileGenerator.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settings/SettingsLoader.h"
#include "ValueOptions.h"

namespace {

int usage(const char* program)
{
    std::fprintf(stderr,
                 "Usage: %s --output <folder> [--bundles <folder>] [--definitions <folder>] "
                 "[--filament-table <file>]\n",
                 program);
    return 1;
}

void printList(const char* title, const std::vector<std::string>& items)
{
    std::printf("%s: %zu\n", title, items.size());
    for (const std::string& item : items)
        std::printf("  %s\n", item.c_str());
}

void add(tarn::app::ImportReport& total, const tarn::app::ImportReport& part)
{
    total.imported.insert(total.imported.end(), part.imported.begin(), part.imported.end());
    total.variants.insert(total.variants.end(), part.variants.begin(), part.variants.end());
    total.skipped.insert(total.skipped.end(), part.skipped.begin(), part.skipped.end());
    total.droppedScriptLines.insert(total.droppedScriptLines.end(), part.droppedScriptLines.begin(),
                                    part.droppedScriptLines.end());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    std::string output, bundles, definitions, table;
    if (!tarn::tools::readValueOptions(argc, argv,
                                       {{"--output", &output},
                                        {"--bundles", &bundles},
                                        {"--definitions", &definitions},
                                        {"--filament-table", &table}}))
        return usage(argv[0]);
    if (output.empty() || (bundles.empty() && definitions.empty() && table.empty()))
        return usage(argv[0]);

    tarn::app::AppSettings settings;
    try {
        tarn::app::factoryBackup::fillFactorySettings(settings);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "The factory templates could not be prepared: %s\n", error.what());
        return 1;
    }

    tarn::app::ImportReport report;
    if (!bundles.empty()) {
        tarn::app::PrusaDataImporter importer(QString::fromStdString(bundles), settings);
        importer.importPrinters();
        importer.importFilaments();
        add(report, importer.report());
    }
    if (!definitions.empty()) {
        tarn::app::CuraDataImporter importer(QString::fromStdString(definitions), settings);
        importer.importPrinters();
        importer.importFilaments();
        add(report, importer.report());
    }
    if (!table.empty()) {
        tarn::app::TarnDataImporter importer(QString::fromStdString(table), settings);
        importer.importFilaments();
        add(report, importer.report());
    }

    tarn::app::SettingsLoader loader(settings);
    std::vector<std::string> unwritten;
    const bool written = loader.saveTemplates(output, tarn::app::ProfileGenerator::backupVersion, &unwritten);

    printList("Imported", report.imported);
    printList("Added as variants", report.variants);
    printList("Skipped", report.skipped);
    printList("Dropped script lines", report.droppedScriptLines);
    if (!written) {
        std::fprintf(stderr, "The templates were not all written to %s. Not written: %zu\n", output.c_str(),
                     unwritten.size());
        for (const std::string& item : unwritten)
            std::fprintf(stderr, "  %s\n", item.c_str());
        return 1;
    }
    return 0;
}
