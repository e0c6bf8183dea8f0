#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include <nlohmann/json_fwd.hpp>

#include "core/DynamicArray.h"
#include "core/Signal.h"
#include "reflection/Property.h"
#include "reflection/ReflectionInstances.h"
#include "tarnAppCore/settings/AppSettingType.h"
#include "tarnAppCore/settings/GeneralSettings.h"
#include "tarnAppCore/settings/KeyboardSettings.h"
#include "tarnAppCore/settings/SettingSet.h"
#include "tarnAppCore/settings/SettingsArchive.h"

namespace tarn::app {

struct EnumInternalData;

// The one owner of everything the program stores as settings: the strategies, the user's
// printers, beds, extruders and filaments, the catalogue templates of the four component kinds,
// the keyboard shortcuts and the general preferences. The settings pages, the wizards and the
// loader work through its operations by setting type; its four signals tell listeners, synchronously
// and after the change is complete, which entries were added, removed or renamed and which became
// active.
//
// Archive work (the files of deleted and renamed entries, exports) goes through the installed
// SettingsArchive, which it owns; without one only the in-memory settings change.
//
// GUI thread only, no lock; a slice job works on copies of the entries it needs.
class AppSettings {
public:
    using Printer = slicer::FdmPrinter<float>;
    using Bed = slicer::Bed<float>;
    using Extruder = slicer::Extruder<float>;
    using Filament = slicer::Filament<float>;
    using PrinterTemplate = slicer::FdmPrinterTemplate<float>;
    using BedTemplate = slicer::BedTemplate<float>;
    using ExtruderTemplate = slicer::ExtruderTemplate<float>;
    using FilamentTemplate = slicer::FilamentTemplate<float>;
    using ManufacturerMap = std::map<std::string, DynamicArray<std::string>>;
    // From the name an entry had in a settings pack to the name it was stored under.
    using NameMap = std::unordered_map<std::string, std::string>;

    // The strategy a loaded project carries; never written to the settings archive.
    static constexpr const char* ProjectEmbeddedSettingName = "[Project file embedded profile]";
    // The name the strategy page gives the embedded strategy when the user unlocks it.
    static constexpr const char* UnlockedProjectEmbeddedSettingName = "Project file embedded profile";
    // Whether the strategy name is one of the two a project's strategy is held under.
    static bool isProjectStrategyName(const std::string& name);
    // Appended by the printer and filament wizards to the Id of what they made.
    static constexpr const char* WizardInstanceIDPostfix = "[created with wizard]";

    explicit AppSettings(std::unique_ptr<SettingsArchive> archive = nullptr);
    AppSettings(const AppSettings&) = delete;
    AppSettings& operator=(const AppSettings&) = delete;
    // Destroys the archive first, then the members.
    ~AppSettings();

    SettingsArchive* archive() const { return mArchive.get(); }
    void setArchive(std::unique_ptr<SettingsArchive> archive) { mArchive = std::move(archive); }

    // Empties the five user sets and the four template sets; no signal.
    void clear();
    // Deletes the strategies "[Project file embedded profile]" and "Project file embedded profile"
    // when present, each with its signals. When one of them was active, the strategy that was active
    // before it (strategyBeforeProject) is active again, announced after the removals.
    void clearProjectImportedSettings();
    // The strategy of the person's own that was active when a project's strategy was made active
    // (by setActSetting); empty when it is gone or hidden. The settings save writes it as the
    // active strategy while a project's strategy is active.
    std::string strategyBeforeProject() const;
    // Removes the entry, its archive file (none for the project's locked strategy) and refreshes the
    // printers' components. The entries that inherit from it keep their values and inherit from its
    // base instead (from nothing when it has none); emits settingRemoved, then actSettingChanged when another entry became
    // active. True for Keyboard and General (nothing happens), false for None and unknown types.
    // An absent name throws the C string "No such Setting present".
    bool deleteSetting(AppSettingType type, const std::string& name);
    // The number of entries of the type's set; 1 for Keyboard and General, 0 for the others.
    int size(AppSettingType type) const;
    // The active name; empty for Keyboard and General; None and unknown types are logged.
    std::string actSetting(AppSettingType type) const;
    // Emits actSettingChanged when announce is true and the active name changed.
    void setActSetting(AppSettingType type, const std::string& name, bool announce);
    bool hasActSetting(AppSettingType type) const;
    // Gives the type's set an active entry (a printer or filament made from a template when the
    // set has no visible entry); true and actSettingChanged when the active name changed.
    bool ensureActiveSetting(AppSettingType type);
    bool hasSetting(AppSettingType type, const std::string& name) const;
    std::string getNameByIndex(AppSettingType type, int index) const;
    int getIndexByName(AppSettingType type, const std::string& name) const;
    // "Slicer" to "General" for 1 to 7; empty otherwise.
    static std::string settingTypeName(AppSettingType type);
    DynamicArray<std::string> settingNames(AppSettingType type, bool templates) const;
    ManufacturerMap manufacturerSettingsMap(AppSettingType type, bool templates) const;
    // The set of the type (the template set when templates), null when there is none.
    SettingSetBase* settingSet(AppSettingType type, bool templates);
    // The entry of that name; throws "No such Setting present" when the set lacks it; null, logged
    // "Setting not found: <name>", for a type or template choice without a set.
    SetEntryBase* getSettingEntryByName(AppSettingType type, const std::string& name, bool templates);
    std::string firstVisibleTarnSettingName(AppSettingType type) const;
    // A copy under the next numbered name (a printer's components get entries too); emits
    // settingsAdded with the new name.
    std::string duplicate(AppSettingType type, const std::string& name);
    // Renames the entry and its archive file, makes the user printers refer to the new name and
    // emits settingRenamed; true when renamed. A new name that is in use already is refused with an
    // error; when the archive cannot rename the file the entry keeps its old name (logged). The
    // strategy remembered as strategyBeforeProject is remembered under its new name.
    bool renameSetting(AppSettingType type, const std::string& oldName, const std::string& newName,
                       const std::string& version);
    // Adds the setting to the given user set; emits settingsAdded with the stored name when announce.
    template <typename T>
    std::string addSetting(AppSettingType type, const T& setting, SettingSet<T>& set, const std::string& name,
                           SettingImportOptions options, bool announce)
    {
        const std::string stored = set.addSetting(name, setting, options);
        if (announce)
            settingsAdded(type, DynamicArray<std::string>{stored});
        return stored;
    }
    // Whether the id contains the wizard's marker.
    static bool isWizardCreatedId(const std::string& id);
    bool isWizardCreatedSetting(AppSettingType type, const std::string& name) const;
    // Writes a settings pack of the named entries (in the order of the names; absent names are
    // left out). True for types without entries; false without an archive.
    bool exportEntries(AppSettingType type, const std::string& folder, const std::string& fileName,
                       const DynamicArray<std::string>& names, const std::string& version);
    // The entries of those names in the order of the names; absent names are skipped. The set keeps
    // owning them.
    template <typename T>
    static DynamicArray<SetEntry<T>*> getSettingEntriesByName(const DynamicArray<std::string>& names, SettingSet<T>& set)
    {
        DynamicArray<SetEntry<T>*> entries;
        for (const std::string& name : names) {
            auto found = set.container().find(name);
            if (found != set.container().end())
                entries.push_back(&found->second);
        }
        return entries;
    }
    // One choice per entry in name order: index and value its position, the entry name as text,
    // opaque black. Empty for types without a set.
    DynamicArray<EnumInternalData> createEnumData(AppSettingType type) const;
    template <typename T>
    static DynamicArray<EnumInternalData> createEnumData(const SettingSet<T>& set);

    // Printer component resolution: a printer holds copies of its bed, extruders and filaments,
    // each with the catalogue Id of its template and the instanceId naming the user's entry it was
    // taken from.

    // Stores a wizard-made printer with entries of its own for its bed and its distinct extruders,
    // and gives every head the active filament. Emits settingsAdded for the bed, the extruders and
    // the printer. Without an active filament nothing is stored and std::logic_error "Active
    // setting not present: <name>" is thrown.
    std::string addPrinterAndComponents(const Printer& printer, const std::string& name);
    // Adds the printer's bed, extruders and filaments to the user's sets unless equal entries hold
    // them; the printer's components keep their instance ids.
    void instantiateMachineComponents(Printer& printer);
    // The same for every user printer, in name order.
    void instantiateMachineComponents();
    // A user entry made from the template of that name (a strategy: a duplicate), stored under
    // name or the next numbered name; it becomes active when the set has no active entry.
    std::string createInstanceFromTemplate(AppSettingType type, const std::string& templateName, const std::string& name,
                                           bool announce);
    // The same with the template found by id (its variant applied), else by manufacturer and
    // product name; empty when no template fits.
    std::string createInstanceFromTemplate(AppSettingType type, const std::string& id, const std::string& manufacturer,
                                           const std::string& productName, const std::string& name, bool announce);
    // Refreshes every held component of the user printers from the entry its instanceId names,
    // else from the preferred visible entry, else from a new entry made from the active template.
    void ensurePrinterComponents();
    void ensurePrinterComponents(Printer& printer);
    template <typename T, typename Template>
    void ensurePrinterComponent(AppSettingType type, T& held, SettingSet<T>& set, SettingSet<Template>& templates);
    // Gives every held bed and extruder whose instanceId names no entry a new entry made from its
    // template (filaments are never created).
    void createMissingPrinterComponents();
    void createMissingPrinterComponents(Printer& printer);
    template <typename T, typename Template>
    void createMissingPrinterComponent(AppSettingType type, T& held, SettingSet<T>& set, SettingSet<Template>& templates);
    // Refreshes the held components from the entry named by instanceId, else the user's entry with
    // the same Id, else the template with that id, else a fallback (template printers start at
    // the template).
    void updatePrinters(SettingSet<Printer>& printerSet);
    void updatePrinters(SettingSet<PrinterTemplate>& printerSet);
    void updatePrinter(Printer& printer);
    template <typename T, typename Template>
    void updatePrinterComponent(T& held, const SettingSet<T>& set, const SettingSet<Template>& templates,
                                bool printerIsTemplate);
    // After a pack import: the named printers' components refer to the names their entries were
    // stored under, then every user printer is refreshed. A pair whose stored name is empty or names
    // no printer is skipped with a warning.
    void updateImportedPrinters(const NameMap& printerNames, const NameMap& bedNames, const NameMap& extruderNames,
                                const NameMap& filamentNames);
    // User printers whose bed, extruders or filaments referred to oldName refer to newName.
    void updateRenamedMachineComponents(AppSettingType type, const std::string& oldName, const std::string& newName);
    // The named printer takes a copy of the named bed (extruder, filament) entry for its bed (the
    // head's extruder, filament), referring to it by the entry's instance id, and the change is
    // announced on printerBedChanged (printerExtruderChanged, printerFilamentChanged). False, and
    // nothing changed, for a printer, entry or head (from 0) that does not exist.
    bool setPrinterBed(const std::string& printerName, const std::string& bedName);
    bool setPrinterExtruder(const std::string& printerName, int head, const std::string& extruderName);
    bool setPrinterFilament(const std::string& printerName, int head, const std::string& filamentName);

    SettingSet<SlicerSettingParams> slicerSettings{AppSettingType::Slicer};
    SettingSet<Printer> printers{AppSettingType::Printer};
    SettingSet<Bed> beds{AppSettingType::Bed};
    SettingSet<Extruder> extruders{AppSettingType::Extruder};
    SettingSet<Filament> filaments{AppSettingType::Filament};
    KeyboardSettings keyboardSettings;
    GeneralSettings generalSettings;
    SettingSet<PrinterTemplate> printerTemplates{AppSettingType::Printer};
    SettingSet<BedTemplate> bedTemplates{AppSettingType::Bed};
    SettingSet<ExtruderTemplate> extruderTemplates{AppSettingType::Extruder};
    SettingSet<FilamentTemplate> filamentTemplates{AppSettingType::Filament};

    // The type and the names of the entries added (or whose references changed).
    Signal<void(AppSettingType, const DynamicArray<std::string>&)> settingsAdded;
    // The type and the removed entry's name.
    Signal<void(AppSettingType, const std::string&)> settingRemoved;
    // The type, the old and the new name.
    Signal<void(AppSettingType, const std::string&, const std::string&)> settingRenamed;
    // The type and the new active entry's name.
    Signal<void(AppSettingType, const std::string&)> actSettingChanged;
    // A printer took another bed: the printer and the bed entry's name.
    Signal<void(const Printer&, const std::string&)> printerBedChanged;
    // A printer's head took another extruder or filament: the printer, the entry's name, the head.
    Signal<void(const Printer&, const std::string&, int)> printerExtruderChanged;
    Signal<void(const Printer&, const std::string&, int)> printerFilamentChanged;

private:
    // The end of both createInstanceFromTemplate forms: the new entry becomes active when the set
    // has no active entry, and settingsAdded is emitted when announce (also for an empty name).
    std::string announceCreatedInstance(AppSettingType type, const std::string& created, bool announce);

    std::unique_ptr<SettingsArchive> mArchive;
    std::string mStrategyBeforeProject;

public:
    // The application settings document: which entry of each user set is active, the keyboard
    // shortcuts and the general settings; the entries are files of their own.
    TARN_PROPERTIES(AppSettings,
        TARN_PROP(slicerSettings),
        TARN_PROP(printers),
        TARN_PROP(extruders),
        TARN_PROP(beds),
        TARN_PROP(filaments),
        TARN_PROP(keyboardSettings),
        TARN_PROP(generalSettings))
};

} // namespace tarn::app

namespace tarn {

// Reading the document: a member that does not read keeps its value and is logged with its key
// (see GeneralSettings and KeyboardSettings); the active names are taken without a check.
template <>
void fillPropertiesFromJson<app::AppSettings>(app::AppSettings& settings, const nlohmann::json& json);
extern template nlohmann::json createPropertiesJson<app::AppSettings>(const app::AppSettings&);

} // namespace tarn
