#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <QString>
#include <nlohmann/json.hpp>

#include "slicer/machine/ComponentTemplates.h"
#include "tarnAppCore/importers/ImportReport.h"
#include "tarnAppCore/settings/SetEntry.h"

namespace tarn::app {

class AppSettings;

// The base of the profile importers, which turn other slicers' printer and material profiles and
// the maker's filament table into factory templates of an AppSettings. It holds the vendor ids,
// makes the vendor base entries, finds the generic template a material starts from, files finished
// filaments (new template or colour variant) and printers (with their bed and extruder templates),
// flattens inherited profiles and converts G-code templates into printer scripts.
//
// Every profile, row or document is imported under its own guard (guarded): a bad one is logged
// with the file and the profile, listed in the report, and the import goes on with the next.
// Runs on the calling thread; the settings must outlive the importer.
class DataImporter {
public:
    using json = nlohmann::json;
    using PrinterTemplate = slicer::FdmPrinterTemplate<float>;
    using BedTemplate = slicer::BedTemplate<float>;
    using ExtruderTemplate = slicer::ExtruderTemplate<float>;
    using FilamentTemplate = slicer::FilamentTemplate<float>;
    using ProfileMap = std::map<std::string, json>;
    using Replacements = std::map<std::string, std::string>;
    // Profile name to the reason it was refused.
    using Refusals = std::map<std::string, std::string>;

    // The maker's name, with which the maker's own filaments begin their manufacturer.
    static constexpr const char* makerName = "Westvale";
    // The printing mode whose override carries imported scripts.
    static constexpr const char* defaultMode = "Default";
    // How deep inheritance chains may go.
    static constexpr int maxInheritanceDepth = 32;

    explicit DataImporter(AppSettings& settings);

    // The vendor id of a vendor name: its letters and digits; names that differ only in letter
    // case, blanks or punctuation give the id made from the first of them.
    std::string getVendorId(const std::string& name);
    // The hidden vendor base entries (returned, not stored).
    SetEntry<ExtruderTemplate> getVendorExtruder(const std::string& vendor) const;
    SetEntry<BedTemplate> getVendorBed(const std::string& vendor) const;
    SetEntry<PrinterTemplate> getVendorPrinter(const std::string& vendor) const;

    // "Generic " + the base material whose names hold the material exactly, else "FilamentBase".
    static QString findBaseMaterialByName(const QString& material);

    // Files a filament as a new template, or as a colour variant of the first compatible template.
    void addFilamentNewOrVariant(const FilamentTemplate& filament);
    // Whether b is a colour of the product a: equal material, full name and diameter.
    static bool isCompatible(const FilamentTemplate& a, const FilamentTemplate& b);
    // Files a printer under its product name with its bed and extruder templates; a product name
    // already filed is refused with a warning.
    void addPrinterNewOrExtend(const PrinterTemplate& printer, std::string vendor);
    // Extruders enter the templates only with their printer.
    void addExtruderNew(const slicer::Extruder<float>& extruder);

    // Replaces every profile of the map by its flattened form: its parents' keys, merged in the
    // order written, overridden by its own. A missing parent is skipped with an error naming the
    // profile and the parent; a profile on a cycle of parents, deeper than maxInheritanceDepth or
    // not an object is left out of the map, with its reason in refusals when given. Each profile is
    // flattened once, however many profiles (or how many times one profile) name it.
    static void resolveInheritance(ProfileMap& profiles, Refusals* refusals = nullptr);
    // Merges the resolved keys of the named profile into output. Throws ImportRefusal for a cycle,
    // a chain too deep or a profile that is no object.
    static void resolveInheritance(const std::string& name, json& output, ProfileMap& profiles);

    // Converts another slicer's G-code template: escaped line breaks become line feeds, closed
    // conditional blocks are dropped, and every bracketed name or braced expression is replaced
    // by its table entry; a line holding one that the table lacks, or a "<" or ">" of its own, is
    // dropped. Each dropped line is logged with the file, the printer (the current context) and
    // its text, and listed in the report.
    std::string renderGCodeTemplate(const std::string& text, const Replacements& table);
    // Appends the script to what the printer's "Default" mode binds to the path (a line feed
    // between); an empty script changes nothing.
    static void addGCodeScript(PrinterTemplate& printer, const std::string& targetPath, std::string script);
    // Records the bracketed names and braced expressions of a printer's G-code for reportGCode.
    void scanGCode(const std::string& text, const std::string& printerName);
    static void scanGCode(const std::string& text, char open, char close, std::set<std::string>& found);
    // Prints the survey of scanGCode to standard output.
    void reportGCode() const;

    ImportReport& report() { return mReport; }
    const ImportReport& report() const { return mReport; }

protected:
    // Runs work for one profile: an exception logs an error naming the file and the profile, lists
    // the profile as skipped with the reason and returns false.
    bool guarded(const std::string& file, const std::string& profile, const std::function<void()>& work);
    // A profile left out by a rule or a refusal, logged at error level when error, else at info.
    void skip(const std::string& file, const std::string& profile, const std::string& reason, bool error);
    // The binding of the path in the filament's first override (where the factory templates bind
    // the print and bed temperatures); ImportRefusal when there is none.
    static TarnBinding& firstOverrideBinding(FilamentTemplate& filament, const std::string& path);
    // The file and profile that log lines of the G-code conversion name.
    void setContext(const std::string& file, const std::string& profile);

    std::map<std::string, std::string> mVendorIds;
    // Owned by the caller; outlives the importer.
    AppSettings& mSettings;
    std::map<std::string, std::set<std::string>> mGCodeVariables;
    std::map<std::string, std::set<std::string>> mGCodeExpressions;
    ImportReport mReport;
    std::string mFile;
    std::string mProfile;
};

} // namespace tarn::app
