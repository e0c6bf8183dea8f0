#pragma once

#include <map>
#include <string>

#include <QString>

#include "tarnAppCore/importers/DataImporter.h"

namespace tarn::app {

// Imports the maker's filament table (tab-separated text, column headers on the first line) as
// filament templates: each row starts from the maker's template of its base material ("Tarn_" +
// the "Alapanyag" cell) and is filed as a new template or a colour variant. Blank lines are
// skipped; a bad row is logged with the file and its key and the others are imported.
class TarnDataImporter : public DataImporter {
public:
    using Row = std::map<std::string, std::string>;

    TarnDataImporter(QString filePath, AppSettings& settings);

    void importFilaments();

    void printBasicFilamentInfo(const std::string& name, const Row& row) const;
    void fillFilamentProperties(const std::string& name, FilamentTemplate& tmpl, const Row& row);
    static QString findBaseMaterialByName(const QString& material) { return QStringLiteral("Tarn_") + material; }
    static bool isImportableFilament(const std::string& /*name*/, const Row& /*row*/) { return true; }
    void addFilamentOverrides(const Row& /*row*/, FilamentTemplate& /*tmpl*/) {}
    static std::string filamentAttrib(const Row& row, const std::string& header);
    static std::string generateNameForTemplate(const std::string& vendor, const std::string& name);

    // The rows read so far by their first cell.
    std::map<std::string, Row> filaments;

private:
    QString mFilePath;
};

} // namespace tarn::app
