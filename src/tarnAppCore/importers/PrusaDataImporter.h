#pragma once

#include <map>
#include <string>

#include <QMap>
#include <QString>
#include <QVariant>

#include "tarnAppCore/importers/DataImporter.h"

class QIODevice;
class QSettings;

namespace tarn::app {

// Imports the printers and filaments of INI vendor bundles (one file per vendor with the sections
// [vendor], [printer_model:...], [printer:...] and [filament:...]) as printer and filament
// templates. Printers come from every "*.ini" of the folder, read with the program's own line
// format; filaments from "PrusaResearch.ini", read with Qt's INI format.
class PrusaDataImporter : public DataImporter {
public:
    PrusaDataImporter(QString folder, AppSettings& settings);

    void importPrinters();
    void importPrintersFromFile(const QString& path);
    void importFilaments();

    // Reading ---------------------------------------------------------------------------------
    void loadFilament(QSettings& settings, QString name);
    void loadPrinter(QSettings& settings, QString name);
    void loadPrinterModel(QSettings& settings, QString name);
    static void loadComponent(const QString& prefix, QSettings& settings, QString name,
                              std::map<std::string, json>& target);
    // The program's own INI line format, registered once per process.
    static int registerPrusaIniformat();
    static bool readPruseIniFile(QIODevice& device, QMap<QString, QVariant>& map);

    // Rules of the sections ---------------------------------------------------------------------
    static bool isImportableFilament(const std::string& name, const json& section);
    bool isImportablePrinter(const std::string& name, const json& section);
    std::string productNameOfPrinter(const json& section) const;
    void fillFilamentProperties(const std::string& name, FilamentTemplate& tmpl, const json& section);
    void fillPrinterProperties(std::string name, PrinterTemplate& tmpl, const json& section,
                               const std::string& vendorName);
    void addPrinterOverrides(const json& section, PrinterTemplate& tmpl);
    void addFilamentOverrides(const json& section, FilamentTemplate& tmpl);
    static std::string generateNameForTemplate(const std::string& vendor, const std::string& name);
    static std::string filamentColor(const json& section);
    static std::string translateBindings(const std::string& text) { return text; }

    // Diagnostics ------------------------------------------------------------------------------
    void printBasicFilamentInfo(const std::string& name, const json& section) const;
    void printBasicPrinterInfo(const std::string& name, const json& section) const;
    void printAllPrinterAttribs() const;
    static std::string filamentAttrib(const json& section, const std::string& key);

    std::map<std::string, json> filaments;
    std::map<std::string, json> printers;
    std::map<std::string, json> printerModels;

private:
    QString mFolder;
};

// out := the number of the section's key when the key is given and not empty; unchanged otherwise.
template <typename T>
void setIfGiven(T& out, const nlohmann::json& section, const std::string& key);

} // namespace tarn::app
