#pragma once

#include <map>
#include <string>

#include <QDomElement>
#include <QString>
#include <QStringList>

#include "tarnAppCore/importers/DataImporter.h"

namespace tarn::app {

// Imports a resources folder of definition files ("definitions" and "extruders" with "*.def.json")
// and material documents ("materials" with "*.fdm_material") as printer, extruder and filament
// templates. Each definition and document is imported under its own guard; a missing sub-folder is
// reported and the others are imported.
class CuraDataImporter : public DataImporter {
public:
    CuraDataImporter(QString path, AppSettings& settings);

    void importPrinters();
    void importPrinterDefinitions();
    void importExtruderDefinitions();
    void addExtrudersAndPrinters();
    void importFilaments();

    bool isImportablePrinter(const std::string& key, const json& definition);
    static bool isImportableExtruder(const std::string& key, const json& /*definition*/) { return key != "fdmextruder"; }
    void fillPrinterProperties(std::string key, PrinterTemplate& printer, const json& definition);
    static void fillExtruderProperties(std::string key, slicer::Extruder<float>& extruder, const json& definition);
    void addPrinterOverrides(const json& definition, PrinterTemplate& printer);

    // Materials.
    void printBasicFilamentInfo(const QDomElement& root) const;
    static bool isImportableFilament(const QDomElement& root);
    void fillFilamentProperties(FilamentTemplate& filament, const QDomElement& root);
    static QString generateNameForTemplate(const QString& brand, const QString& label, const QString& material);
    void addFilamentOverrides(const QDomElement& /*root*/, FilamentTemplate& /*filament*/) {}

    class XMLHelper {
    public:
        // The element at the end of the tag path ("name" or "name/attribute=value" steps); null when
        // the path leads nowhere.
        static QDomElement getElementByTags(const QDomElement& element, const QStringList& tags);
    };

    std::map<std::string, json> mPrinterDefinitions;
    std::map<std::string, json> mExtruderDefinitions;
    std::map<std::string, ExtruderTemplate> mExtruderTemplates;

private:
    // Reads the definitions of a sub-folder into the map (extra files first); false when the
    // folder is missing.
    bool readDefinitions(const QString& subFolder, const QStringList& first, std::map<std::string, json>& target,
                         const std::string& skipKey);

    QString mPath;
};

// The setting of a definition: the override's "value" (else its "default_value"), otherwise the
// "default_value" under "settings" / category / "children" / key.
void setValueWithDefault(std::string& target, const nlohmann::json& definition, const std::string& key,
                         const std::string& category);
void setValueWithDefault(float& target, const nlohmann::json& definition, const std::string& key,
                         const std::string& category);
void setValueWithDefault(int& target, const nlohmann::json& definition, const std::string& key,
                         const std::string& category);
// A number from a JSON number, a bool (1 or 0) or the leading number of a text.
float realValue(const nlohmann::json& value, const std::string& key);

} // namespace tarn::app
