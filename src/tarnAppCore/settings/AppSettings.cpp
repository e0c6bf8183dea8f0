/*
 * Carries out operations on stored settings by kind: detail::forUserSet and detail::forSet pick
 * the set for a kind and run a lambda on it, and their false result means that the kind has no
 * such set. Changes keep an order: the set first, then the file in the archive, then dependent
 * printer parts, and the notification last, so that listeners see the finished state. A project's
 * strategy is the special case, living in memory under two reserved names, with
 * mStrategyBeforeProject remembering what it displaced.
 */
#include "tarnAppCore/settings/AppSettings.h"

#include <fmt/format.h>

#include "core/Assert.h"
#include "core/StringUtils.h"
#include "core/log.h"
#include "reflection/Reflection.h"
#include "tarnAppCore/settings/AppSettingsSets.h"
#include "tarnAppCore/settings/SettingsDocumentReading.h"
#include "tarnAppCore/settings/SettingsPathKey.h"

namespace tarn::app {

namespace {

// The folder of an entry kind inside the settings archive.
std::string archiveFolder(AppSettingType type)
{
    // The folder ends in a slash because callers put an entry's actPath straight behind it: a
    // printer with the path a.json is the archive file printers/a.json. Kinds without a folder
    // give an empty string.
    switch (type) {
    case AppSettingType::Slicer: return "slicer/";
    case AppSettingType::Printer: return "printers/";
    case AppSettingType::Extruder: return "extruders/";
    case AppSettingType::Bed: return "beds/";
    case AppSettingType::Filament: return "filaments/";
    default: return {};
    }
}

} // namespace

bool AppSettings::isProjectStrategyName(const std::string& name)
{
    return name == ProjectEmbeddedSettingName || name == UnlockedProjectEmbeddedSettingName;
}

AppSettings::AppSettings(std::unique_ptr<SettingsArchive> archive) : mArchive(std::move(archive))
{
}

AppSettings::~AppSettings()
{
    // Members are destroyed after this body, so the archive goes while the setting sets still
    // exist, whatever the order in which the members are declared.
    mArchive.reset();
}

void AppSettings::clear()
{
    // The remembered strategy name is not reset. It does no harm while no entry has that name,
    // since strategyBeforeProject looks it up in the set before giving it out.
    slicerSettings.clear();
    printers.clear();
    beds.clear();
    extruders.clear();
    filaments.clear();
    printerTemplates.clear();
    bedTemplates.clear();
    extruderTemplates.clear();
    filamentTemplates.clear();
}

void AppSettings::clearProjectImportedSettings()
{
    // The person's own strategy comes back in place of the project's: made active before the
    // project's goes, so that the removal does not choose another one.
    const std::string own = strategyBeforeProject();
    // Someone who has already switched from the project's strategy to another one keeps that
    // choice: the remembered strategy returns only when a project's strategy is still active.
    const bool ownComesBack = isProjectStrategyName(slicerSettings.getActSettingName()) && !own.empty();
    if (ownComesBack)
        slicerSettings.setActSetting(own);
    for (const char* name : {ProjectEmbeddedSettingName, UnlockedProjectEmbeddedSettingName}) {
        if (slicerSettings.hasSetting(name))
            deleteSetting(AppSettingType::Slicer, name);
    }
    // The set was switched directly above, without a notification. It is sent only now, when both
    // project entries are gone, so that listeners do not find them in the list any more.
    if (ownComesBack)
        actSettingChanged(AppSettingType::Slicer, own);
}

std::string AppSettings::strategyBeforeProject() const
{
    const auto& entries = slicerSettings.container();
    const auto found = entries.find(mStrategyBeforeProject);
    // The remembered name is only a name, and its entry may since have been deleted or hidden. An
    // empty result tells the caller that there is nothing to return to.
    if (found == entries.end() || !found->second.visible || isProjectStrategyName(mStrategyBeforeProject))
        return {};
    return mStrategyBeforeProject;
}

bool AppSettings::deleteSetting(AppSettingType type, const std::string& name)
{
    // These two kinds are single objects that cannot be removed. The call counts as successful and
    // changes nothing.
    if (type == AppSettingType::Keyboard || type == AppSettingType::General)
        return true;
    // The name may belong to the entry being removed.
    const std::string removed = name;
    std::string path;
    std::string newActive;
    bool erased = false;
    const bool handled = detail::forUserSet(*this, type, [&](auto& set) {
        auto& entry = set.getSettingSetEntryByName(removed);
        // Taken now because the entry, and with it its path, is gone once the set has deleted it.
        // The file itself is removed only after the set reports success.
        path = archiveFolder(type) + entry.actPath;
        // A removed printer takes its interfaces' pass phrases out of the keyring with it (copies
        // made for renamed or duplicated printers live under keys of their own).
        if constexpr (requires { entry.setting.interfaces.items; }) {
            for (slicer::PrinterInterface* interface : entry.setting.interfaces.items) {
                if (interface != nullptr && !interface->passPhraseKey().empty())
                    interface->setPass({});
            }
        }
        // The entries that inherit from it hold its values already: from now on they inherit
        // from its own base (from nothing when it has none), so that no save or restart loses them.
        const std::string basePath = entry.basePath;
        // Paths are compared through pathKey on both sides, here and below, so that both are in
        // the same form. If C inherits from B and B from A, removing B makes C inherit from A;
        // removing A leaves B with an empty base path.
        const std::string removedFile = loader::pathKey(entry.actPath);
        for (auto& [childName, child] : set.container()) {
            if (childName == removed || child.basePath.empty() || loader::pathKey(child.basePath) != removedFile)
                continue;
            // When the removed entry's base is the child itself, handing it on would make the
            // child its own base. With A based on B and B on A, removing A therefore leaves B
            // without a base.
            child.basePath = loader::pathKey(basePath) == loader::pathKey(child.actPath) ? std::string() : basePath;
            log::info("The setting \"{}\" inherited from \"{}\", which is removed: it keeps its values", childName,
                      removed);
        }
        erased = set.deleteSetting(removed, newActive);
    });
    if (!handled)
        return false;
    // The project's strategy has no file of its own; a leftover file under its unlocked name goes
    // with it.
    if (type == AppSettingType::Slicer && removed == ProjectEmbeddedSettingName)
        path.clear();
    if (erased) {
        if (mArchive && !path.empty())
            mArchive->removeFile(path);
        // A head keeps its own copy of its filament: deleting the filament's entry takes nothing
        // from the printers that use it.
        if (type != AppSettingType::Filament)
            ensurePrinterComponents();
        // Sent after the printers' components have been put in order, and before the change of the
        // active setting. An empty newActive means that no such change is announced.
        settingRemoved(type, removed);
        if (!newActive.empty())
            actSettingChanged(type, newActive);
    }
    return erased;
}

int AppSettings::size(AppSettingType type) const
{
    if (type == AppSettingType::Keyboard || type == AppSettingType::General)
        return 1;
    int count = 0;
    detail::forUserSet(*this, type, [&](const auto& set) { count = static_cast<int>(set.size()); });
    return count;
}

std::string AppSettings::actSetting(AppSettingType type) const
{
    std::string name;
    if (detail::forUserSet(*this, type, [&](const auto& set) { name = set.getActSettingName(); }))
        return name;
    // Keyboard and General have no active entry by design and give an empty name silently. Any
    // other kind that gets here has no set, which is a programming error and is reported.
    if (type != AppSettingType::Keyboard && type != AppSettingType::General)
        reportAssertion("false", fmt::format("Unhandled setting type: {}", static_cast<int>(type)));
    return {};
}

void AppSettings::setActSetting(AppSettingType type, const std::string& name, bool announce)
{
    const std::string active = name;
    // The person's own strategy is remembered when a project's strategy takes its place.
    if (type == AppSettingType::Slicer && isProjectStrategyName(active) && slicerSettings.hasSetting(active) &&
        !isProjectStrategyName(slicerSettings.getActSettingName()))
        mStrategyBeforeProject = slicerSettings.getActSettingName();
    // The strategy was remembered above, before the set changes, and only if the one being left is
    // not a project's. Going from Fine to the embedded strategy and on to the unlocked one
    // therefore still remembers Fine.
    bool changed = false;
    detail::forUserSet(*this, type, [&](auto& set) { changed = set.setActSetting(active); });
    if (changed && announce)
        actSettingChanged(type, active);
}

bool AppSettings::hasActSetting(AppSettingType type) const
{
    bool present = false;
    detail::forUserSet(*this, type, [&](const auto& set) { present = set.hasActSetting(); });
    return present;
}

// Returns whether the active name changed, not whether there is one: false can mean that all was
// well already or that no entry could be made.
bool AppSettings::ensureActiveSetting(AppSettingType type)
{
    if (!detail::isEntryType(type))
        return false;
    const std::string before = actSetting(type);
    switch (type) {
    case AppSettingType::Printer:
        if (!printers.ensureActiveSetting()) {
            const auto& templates = printerTemplates.container();
            // The active printer template is preferred, and the first one in the container stands
            // in when that name is not found. Filaments below go straight to their first template.
            auto chosen = templates.find(printerTemplates.getActSettingName());
            if (chosen == templates.end())
                chosen = templates.begin();
            if (chosen == templates.end()) {
                reportAssertion("false", "Cannot make an active printer: there is no printer template");
                break;
            }
            const std::string templateName = chosen->first;
            const std::string productName = chosen->second.setting.productName();
            printers.setActSetting(createInstanceFromTemplate(type, templateName, productName, true));
        }
        break;
    case AppSettingType::Filament:
        if (!filaments.ensureActiveSetting()) {
            const auto& templates = filamentTemplates.container();
            if (templates.empty()) {
                reportAssertion("false", "Cannot make an active filament: there is no filament template");
                break;
            }
            const std::string templateName = templates.begin()->first;
            filaments.setActSetting(createInstanceFromTemplate(type, templateName, templateName, true));
        }
        break;
    default:
        // The remaining kinds have no template to fall back on: the set picks from its own entries
        // or stays without an active one.
        detail::forUserSet(*this, type, [](auto& set) { set.ensureActiveSetting(); });
        break;
    }
    const std::string after = actSetting(type);
    // The branches above change the sets without notifying. Comparing the names here covers them
    // all with at most one notification: from an empty name to PLA it is sent, from PLA to PLA it
    // is not.
    if (after == before)
        return false;
    actSettingChanged(type, after);
    return true;
}

bool AppSettings::hasSetting(AppSettingType type, const std::string& name) const
{
    bool present = false;
    detail::forUserSet(*this, type, [&](const auto& set) { present = set.hasSetting(name); });
    return present;
}

std::string AppSettings::getNameByIndex(AppSettingType type, int index) const
{
    std::string name;
    detail::forUserSet(*this, type, [&](const auto& set) { name = set.getNameByIndex(index); });
    return name;
}

int AppSettings::getIndexByName(AppSettingType type, const std::string& name) const
{
    // A kind without a user set leaves this at 0, not at a negative value.
    int index = 0;
    detail::forUserSet(*this, type, [&](const auto& set) { index = set.getIndexByName(name); });
    return index;
}

std::string AppSettings::settingTypeName(AppSettingType type)
{
    if (type == AppSettingType::None)
        return {};
    // None does have a name in the table, but was answered with an empty string above. A number
    // outside the enum has no name, and a string must not be built from the null pointer that
    // stands for it.
    const char* name = enumName(type);
    return name == nullptr ? std::string() : std::string(name);
}

DynamicArray<std::string> AppSettings::settingNames(AppSettingType type, bool templates) const
{
    DynamicArray<std::string> names;
    detail::forSet(*this, type, templates, [&](const auto& set) { names = set.settingNames(); });
    return names;
}

AppSettings::ManufacturerMap AppSettings::manufacturerSettingsMap(AppSettingType type, bool templates) const
{
    ManufacturerMap map;
    detail::forSet(*this, type, templates, [&](const auto& set) { map = set.manufacturerSettingsMap(); });
    return map;
}

SettingSetBase* AppSettings::settingSet(AppSettingType type, bool templates)
{
    // The result points to a set inside this object, so the caller must not delete it or use it
    // after this object is gone. It is null for a kind without a set.
    SettingSetBase* found = nullptr;
    detail::forSet(*this, type, templates, [&](auto& set) { found = &set; });
    return found;
}

SetEntryBase* AppSettings::getSettingEntryByName(AppSettingType type, const std::string& name, bool templates)
{
    // Stays null only for a kind without a set; a name that is not found is left to the set's own
    // lookup. The pointer leads into the set and must not be used after the entry is removed.
    SetEntryBase* entry = nullptr;
    if (!detail::forSet(*this, type, templates, [&](auto& set) { entry = &set.getSettingSetEntryByName(name); }))
        log::error("Setting not found: " + name);
    return entry;
}

std::string AppSettings::firstVisibleTarnSettingName(AppSettingType type) const
{
    std::string name;
    detail::forUserSet(*this, type, [&](const auto& set) { name = set.firstVisibleTarnSettingName(); });
    return name;
}

std::string AppSettings::duplicate(AppSettingType type, const std::string& name)
{
    std::string newName;
    if (!detail::forUserSet(*this, type, [&](auto& set) { newName = set.duplicate(name); }))
        return {};
    // An absent printer name throws here, before any signal; a printer that could not be numbered
    // (logged by the set) has nothing to instantiate.
    if (type == AppSettingType::Printer && (!newName.empty() || !printers.hasSetting(name)))
        instantiateMachineComponents(printers.getSettingByName(newName));
    // Sent after a duplicated printer has received its own components, so that listeners can use
    // it at once.
    settingsAdded(type, DynamicArray<std::string>{newName});
    return newName;
}

bool AppSettings::renameSetting(AppSettingType type, const std::string& oldName, const std::string& newName,
                                const std::string& version)
{
    // Copies, because the arguments may refer to the name stored in the very entry that is renamed
    // below.
    const std::string from = oldName;
    const std::string to = newName;
    if (from == to)
        return false;
    bool renamed = false;
    detail::forUserSet(*this, type, [&](auto& set) {
        const std::string oldPath = set.getSettingSetEntryByName(from).actPath;
        if (set.hasSetting(to)) {
            log::error("Cannot rename the setting \"{}\" to \"{}\": that name is in use", from, to);
            return;
        }
        // A full copy, not a reference: if the file cannot be renamed, renaming the entry back
        // restores its name, and this copy restores the other fields.
        const auto before = set.getSettingSetEntryByName(from);
        set.renameSetting(from, to);
        // Under a name of a project's strategy (the unlock gives it one) the entry has no file:
        // it lives as long as its project, in memory only.
        const bool memoryOnly = type == AppSettingType::Slicer && isProjectStrategyName(to);
        if (mArchive && memoryOnly) {
            // An ordinary strategy that takes a project name loses its file here. Between the two
            // project names there is no file to remove.
            if (!isProjectStrategyName(from))
                mArchive->removeFile(archiveFolder(type) + oldPath);
        } else if (mArchive) {
            const auto& entry = set.getSettingSetEntryByName(to);
            // Both paths are needed: oldPath was read before the set renamed the entry, and
            // entry.actPath is the one it has now. Without an archive only the set is changed.
            if (!mArchive->renameSettingEntryAndFile(entry, type, mArchive->archivePath(), oldPath, entry.actPath,
                                                     version)) {
                // The file kept its old name: so does the entry, or the next save would write over the
                // file of another entry.
                set.renameSetting(to, from);
                set.getSettingSetEntryByName(from) = before;
                log::error("Cannot rename the setting \"{}\" to \"{}\": its file could not be renamed", from, to);
                return;
            }
        }
        renamed = true;
    });
    if (!renamed)
        return false;
    // The person's own strategy, renamed while a project's strategy is active, still comes back
    // when the project goes and is still the next start's active strategy.
    if (type == AppSettingType::Slicer && from == mStrategyBeforeProject)
        mStrategyBeforeProject = to;
    // Printers may refer to the setting by name, so they are updated before listeners hear of the
    // new name.
    updateRenamedMachineComponents(type, from, to);
    settingRenamed(type, from, to);
    return true;
}

bool AppSettings::isWizardCreatedId(const std::string& id)
{
    // The postfix counts anywhere in the id, not only at its end, so an id with more text behind
    // it still qualifies.
    return id.find(WizardInstanceIDPostfix) != std::string::npos;
}

bool AppSettings::isWizardCreatedSetting(AppSettingType type, const std::string& name) const
{
    if (type == AppSettingType::Slicer)
        return false;
    std::string id;
    detail::forUserSet(*this, type, [&](const auto& set) {
        using Set = std::remove_cvref_t<decltype(set)>;
        // Decided at compile time, since only sets with this flag need a setting with an id. Using
        // find lets an absent name pass quietly with an empty id.
        if constexpr (Set::holdsComponents) {
            const auto found = set.container().find(name);
            if (found != set.container().end())
                id = found->second.setting.id();
        }
    });
    return isWizardCreatedId(id);
}

bool AppSettings::exportEntries(AppSettingType type, const std::string& folder, const std::string& fileName,
                                const DynamicArray<std::string>& names, const std::string& version)
{
    // Kinds without entries have nothing to export, which counts as success though no file is
    // written. A missing archive, in contrast, is logged and gives false.
    if (!detail::isEntryType(type))
        return true;
    if (!mArchive) {
        log::error("Cannot export settings to \"{}{}\": there is no settings archive", folder, fileName);
        return false;
    }
    bool written = false;
    detail::forUserSet(*this, type, [&](auto& set) {
        written = mArchive->exportSettingEntries(getSettingEntriesByName(names, set), type, version, folder, fileName);
    });
    return written;
}

} // namespace tarn::app

namespace tarn {

// Replaces the generic property reader for this type, so that loading a settings document goes
// through readDocumentMembers.
template <>
void fillPropertiesFromJson<app::AppSettings>(app::AppSettings& settings, const nlohmann::json& json)
{
    app::detail::readDocumentMembers(settings, json, {});
}

// Writing keeps the generic template. Instantiating it here gives other source files a definition
// to link against.
template nlohmann::json createPropertiesJson<app::AppSettings>(const app::AppSettings&);

} // namespace tarn
