#pragma once

#include <functional>
#include <map>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "core/Container.h"
#include "core/DynamicArray.h"
#include "reflection/Property.h"
#include "reflection/ReflectionInstances.h"
#include "slicer/machine/ComponentTemplates.h"
#include "tarnAppCore/settings/AppSettingType.h"
#include "tarnAppCore/settings/SetEntry.h"
#include "tarnAppCore/settings/SlicerSettingParams.h"

namespace tarn::app {

// The kind-independent face of a setting set, through which the settings loader reaches a set
// chosen at run time by kind.
class SettingSetBase {
public:
    virtual ~SettingSetBase() = default;
    // Reads an entry document and adds it under the policy; the name it was stored under, empty
    // when nothing was stored.
    virtual std::string importEntry(const nlohmann::json& document, SettingImportOptions options) = 0;
    // The name of the active entry (empty for none; it may name no entry until ensureActiveSetting).
    virtual const std::string& getActSettingName() const = 0;

protected:
    SettingSetBase() = default;
    SettingSetBase(const SettingSetBase&) = default;
    SettingSetBase& operator=(const SettingSetBase&) = default;
};

// The stored settings of one kind, keyed by entry name (ascending byte order, which is the order of
// every walk, index and name list), with one active entry. The set owns its entries by value;
// references and pointers it returns stay valid until that entry is removed or the set cleared (an
// entry replaced by an add keeps its place and changes its content).
//
// Used on the GUI thread; no lock. The slicing job works on copies of the entries it needs.
template <typename T>
class SettingSet : public IterableContainer<SettingSet<T>, true, true>, public SettingSetBase {
public:
    using Setting = T;
    using Entry = SetEntry<T>;
    using Entries = std::map<std::string, Entry>;
    // Completes an entry read by importEntry before it is stored.
    using EntryCallback = std::function<void(Entry&)>;
    using ManufacturerMap = std::map<std::string, DynamicArray<std::string>>;

    // Whether T is a machine component (every kind but the strategies).
    static constexpr bool holdsComponents = std::is_base_of_v<slicer::MachineComponent, T>;
    // Whether T is a catalogue template: its names come from makers' data, and the importers that
    // make them name their files.
    static constexpr bool holdsTemplates =
        std::is_same_v<T, slicer::FdmPrinterTemplate<float>> || std::is_same_v<T, slicer::BedTemplate<float>> ||
        std::is_same_v<T, slicer::ExtruderTemplate<float>> || std::is_same_v<T, slicer::FilamentTemplate<float>>;

    explicit SettingSet(AppSettingType settingType = AppSettingType::None);
    // The kind of the first entry; each entry is stored under its name in list order, a later
    // entry with a name already stored is dropped. An empty list gives a set of kind None, logged.
    explicit SettingSet(const DynamicArray<Entry>& entries);
    SettingSet(const SettingSet&) = default;
    SettingSet& operator=(const SettingSet&) = default;
    ~SettingSet() override = default;

    AppSettingType settingType() const { return mSettingType; }

    // Removes every entry and the active name; the kind stays.
    void clear();
    Entries& container() { return mEntries; }
    const Entries& container() const { return mEntries; }
    const Entries& settings() const { return mEntries; }

    bool hasSetting(const std::string& name) const;
    // The name at that position; empty for a position outside 0 .. size - 1.
    std::string getNameByIndex(int index) const;
    // The position of the name; the entry count when absent.
    int getIndexByName(const std::string& name) const;
    // True when the active name changed. An absent name logs "No setting with name present: <name>"
    // and changes nothing; the current name gives false whether or not an entry has it.
    bool setActSetting(const std::string& name);
    // The active entry's setting; std::logic_error "Active setting not present: <name>" when the
    // active name names no entry.
    T& getActSetting();
    const T& getActSetting() const;
    const std::string& getActSettingName() const override { return mActSetting; }
    bool hasActSetting() const;
    // The setting, resp. the entry, of that name; throws the C string "No such Setting present"
    // when the name is absent.
    T& getSettingByName(const std::string& name);
    const T& getSettingByName(const std::string& name) const;
    Entry& getSettingSetEntryByName(const std::string& name);
    const Entry& getSettingSetEntryByName(const std::string& name) const;
    // Every name in name order, hidden entries included.
    DynamicArray<std::string> settingNames() const;

    // The one place where entries enter the set. Stores the entry under name, or under another
    // name as the policy decides when the name is taken; the stored entry's name, file name and
    // (for components) instance id follow the name it was stored under. Returns that name, empty
    // when nothing was stored (a taken name under Skip, an empty name, on the user and strategy sets a
    // name that cannot be a file name, which is logged, or a numbered name beyond the int range, which
    // is logged).
    std::string addSetting(const std::string& name, const Entry& entry, SettingImportOptions options);
    std::string addSetting(const Entry& entry, SettingImportOptions options);
    // Wraps the setting in a new entry of the set's kind (version, flags and paths as for a new
    // entry) and adds it under name.
    std::string addSetting(const std::string& name, const T& setting, SettingImportOptions options);
    // Adds every entry of the other set in its name order under its key.
    void addSettings(const SettingSet& other, SettingImportOptions options);
    // Adds a default setting under name with RenameIfDifferent.
    std::string newSetting(const std::string& name);
    // Adds a copy of the entry under the next free numbered name; empty when the name is absent.
    std::string duplicate(const std::string& name);
    // Removes the entry. When it was the active one, the preferred visible entry becomes active
    // (none when no visible entry is left) and newActive receives that name; otherwise newActive is
    // not touched. False, with nothing changed, when the name is absent.
    bool deleteSetting(const std::string& name, std::string& newActive);
    // Moves the entry of oldName to newName (the caller makes sure that oldName exists and newName
    // is free); the active entry stays active under its new name while a visible entry remains.
    void renameSetting(const std::string& oldName, const std::string& newName);

    std::string importEntry(const nlohmann::json& document, SettingImportOptions options) override;
    // Reads the document into a default entry, refuses another kind ("Cannot add setting.
    // Incompatible setting type.", a warning), lets the callback complete the entry and adds it.
    // Any failure (a malformed document, a failing callback) logs "Assertion failed [false] :
    // Cannot import setting" and stores nothing.
    std::string importEntry(const nlohmann::json& document, SettingImportOptions options, const EntryCallback& callback);

    int numVisibleEntries() const;
    // The first visible entry in name order, null when none.
    Entry* firstVisibleEntry();
    const Entry* firstVisibleEntry() const;
    // The first visible entry whose name contains the maker's word "Tarn" (case-sensitive), else
    // the first visible entry; null when none. The set falls back on it as its active entry.
    Entry* firstVisibleTarnEntry();
    const Entry* firstVisibleTarnEntry() const;
    std::string firstVisibleTarnSettingName() const;
    // Repairs an active name that names no entry with the preferred visible entry; true when an
    // active entry exists afterwards.
    bool ensureActiveSetting();
    // Whether the two settings have equal stored forms, the components' instance ids aside.
    bool settingsEqual(const T& a, const T& b) const;

    // Component lookups. Ids are compared whole; a requested id is split at its first "/" into a
    // base and a variant, and only the base is compared with the stored components' Ids. On the
    // strategy set the lookups find nothing and the template lookups succeed without touching the
    // output.
    void splitIdIntoBaseAndVariant(const std::string& id, std::string& base, std::string& variant) const;
    Entry* getSettingSetEntryByComponentId(const std::string& id);
    const Entry* getSettingSetEntryByComponentId(const std::string& id) const;
    T* getSettingByComponentId(const std::string& id);
    const T* getSettingByComponentId(const std::string& id) const;
    Entry* getSettingEntryByManufacturerProductName(const std::string& manufacturer, const std::string& productName);
    const Entry* getSettingEntryByManufacturerProductName(const std::string& manufacturer,
                                                          const std::string& productName) const;
    // Copies the entry whose component Id is the id's base into out and, on the extruder and
    // filament templates, applies the variant the id names. False when no entry has the base or the
    // template has no such variant (out may then hold the template).
    bool getSettingEntryFromTemplateById(const std::string& id, Entry& out) const;
    // The same, falling back on the entry of that manufacturer and product name (copied unchanged).
    bool getSettingEntryFromTemplateById(const std::string& id, const std::string& manufacturer,
                                         const std::string& productName, Entry& out) const;
    // Applies the variant of that id: the nozzle diameter, resp. the colour code and colour, and
    // out's Id becomes the template's Id, "/" and the variant id. False, with out untouched, when the
    // template has no such variant. Out may be a template itself (written as the component).
    static bool applyVariantFromTemplate(const std::string& variantId, const slicer::ExtruderTemplate<float>& source,
                                         slicer::Extruder<float>& out);
    static bool applyVariantFromTemplate(const std::string& variantId, const slicer::FilamentTemplate<float>& source,
                                         slicer::Filament<float>& out);
    // The entry names by their component's manufacturer, each list ascending; on the strategy set
    // one key, the empty string, listing every name.
    ManufacturerMap manufacturerSettingsMap() const;
    // Sets the instance id of the component stored under name; an absent name is logged. Does
    // nothing on the strategy set.
    void setSettingInstanceId(const std::string& name, const std::string& instanceId);

private:
    template <typename Self>
    static auto* findVisible(Self& self, bool preferMaker);

    AppSettingType mSettingType;
    std::string mActSetting;
    Entries mEntries;

public:
    TARN_PROPERTIES(SettingSet,
        TARN_PROP_NAMED("actSetting", mActSetting))
};

extern template class SettingSet<SlicerSettingParams>;
extern template class SettingSet<slicer::FdmPrinter<float>>;
extern template class SettingSet<slicer::Extruder<float>>;
extern template class SettingSet<slicer::Bed<float>>;
extern template class SettingSet<slicer::Filament<float>>;
extern template class SettingSet<slicer::FdmPrinterTemplate<float>>;
extern template class SettingSet<slicer::ExtruderTemplate<float>>;
extern template class SettingSet<slicer::BedTemplate<float>>;
extern template class SettingSet<slicer::FilamentTemplate<float>>;

} // namespace tarn::app

TARN_EXTERN_REFLECTION(tarn::app::SetEntry<tarn::app::SlicerSettingParams>)
TARN_EXTERN_REFLECTION(tarn::app::SetEntry<tarn::slicer::FdmPrinter<float>>)
TARN_EXTERN_REFLECTION(tarn::app::SetEntry<tarn::slicer::Extruder<float>>)
TARN_EXTERN_REFLECTION(tarn::app::SetEntry<tarn::slicer::Bed<float>>)
TARN_EXTERN_REFLECTION(tarn::app::SetEntry<tarn::slicer::Filament<float>>)
TARN_EXTERN_REFLECTION(tarn::app::SetEntry<tarn::slicer::FdmPrinterTemplate<float>>)
TARN_EXTERN_REFLECTION(tarn::app::SetEntry<tarn::slicer::ExtruderTemplate<float>>)
TARN_EXTERN_REFLECTION(tarn::app::SetEntry<tarn::slicer::BedTemplate<float>>)
TARN_EXTERN_REFLECTION(tarn::app::SetEntry<tarn::slicer::FilamentTemplate<float>>)
TARN_EXTERN_REFLECTION(tarn::app::SettingSet<tarn::app::SlicerSettingParams>)
TARN_EXTERN_REFLECTION(tarn::app::SettingSet<tarn::slicer::FdmPrinter<float>>)
TARN_EXTERN_REFLECTION(tarn::app::SettingSet<tarn::slicer::Extruder<float>>)
TARN_EXTERN_REFLECTION(tarn::app::SettingSet<tarn::slicer::Bed<float>>)
TARN_EXTERN_REFLECTION(tarn::app::SettingSet<tarn::slicer::Filament<float>>)
TARN_EXTERN_REFLECTION(tarn::app::SettingSet<tarn::slicer::FdmPrinterTemplate<float>>)
TARN_EXTERN_REFLECTION(tarn::app::SettingSet<tarn::slicer::ExtruderTemplate<float>>)
TARN_EXTERN_REFLECTION(tarn::app::SettingSet<tarn::slicer::BedTemplate<float>>)
TARN_EXTERN_REFLECTION(tarn::app::SettingSet<tarn::slicer::FilamentTemplate<float>>)
