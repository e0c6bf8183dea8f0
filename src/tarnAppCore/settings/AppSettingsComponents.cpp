// Printer component resolution: keeping the components a printer holds by value in step with the
// user's entries and the catalogue templates.
#include <algorithm>

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "core/Assert.h"
#include "core/log.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settings/AppSettingsSets.h"

namespace tarn::app {

namespace {

// "(<printer>) <product>": the name of a component entry made for a wizard-made printer.
std::string ownComponentName(const std::string& printerName, const slicer::MachineComponent& component)
{
    // This is only the wished name: a printer "P1" with a bed whose product name is "Glass" asks
    // for "(P1) Glass". Two different extruders with one product name ask for the same text, so
    // callers must go on with the name addSetting returns.
    return "(" + printerName + ") " + component.productName();
}

// The name a held component is stored under when it is instantiated.
std::string instanceName(const slicer::MachineComponent& component)
{
    // The instance id wins, so a component that already refers to an entry asks for that entry's
    // name. Only a component without an instance id falls back to its product name.
    std::string name = component.instanceId();
    return name.empty() ? component.productName() : name;
}

// Keeps the order of first appearance, so the names "A", "", "A", "B" leave "A", "B". Because
// empty names are dropped, an empty list means there is nothing to announce.
void appendOnce(DynamicArray<std::string>& names, const std::string& name)
{
    if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
        names.push_back(name);
}

// Points the held component at the name its entry was stored under, when the pack used another.
void followImportedName(slicer::MachineComponent& held, const AppSettings::NameMap& names,
                        DynamicArray<std::string>& changed)
{
    // The lookup key is the instance id as the pack wrote it, so this must run before anything
    // refreshes the component from the user's entries.
    const auto found = names.find(held.instanceId());
    // A component the pack did not bring, or one stored under its own name, keeps its reference
    // and is not counted as changed.
    if (found == names.end() || found->second == found->first)
        return;
    held.setInstanceId(found->second);
    changed.push_back(found->second);
}

// Only the reference changes; the held values stay as they are. Components that refer to another
// entry are left alone, so the caller can pass all of them without checking first.
void followRename(slicer::MachineComponent& held, const std::string& oldName, const std::string& newName)
{
    if (held.instanceId() == oldName)
        held.setInstanceId(newName);
}

} // namespace

// Works in a fixed order: the printer is stored first, because its final name goes into the names
// of its components. Then come the bed and the extruders, and the signals only when the stored
// printer is complete.
std::string AppSettings::addPrinterAndComponents(const Printer& printer, const std::string& name)
{
    // Every head takes the active filament: without one nothing is stored.
    if (!filaments.hasActSetting())
        throw std::logic_error("Active setting not present: " + filaments.getActSettingName());
    // The stored name can differ from the wished one when that is taken, so everything below uses
    // printerName and not name.
    const std::string printerName = printers.addSetting(name, printer, SettingImportOptions::Rename);
    // An empty name means the printer was not stored. Leaving here keeps the bed and extruder sets
    // free of entries that would belong to no printer.
    if (printerName.empty())
        return {};
    // The steps below change the entry in the set through this reference. The caller's printer is
    // const and does not receive the new instance ids.
    Printer& stored = printers.getSettingByName(printerName);

    const std::string bedName =
        beds.addSetting(ownComponentName(printerName, stored.bed), stored.bed, SettingImportOptions::Rename);
    // The reference can be set only now, since the name the bed is really stored under is known
    // only after the add.
    stored.bed.setInstanceId(bedName);

    DynamicArray<std::string> addedExtruders;
    // Each head is compared with the heads before it, so equal extruders share one entry. With
    // extruders A, A, B, head 0 stores A, head 1 takes over head 0's reference and head 2 stores
    // B: three heads, two new entries.
    for (std::size_t i = 0; i < stored.heads.size(); ++i) {
        auto& head = stored.heads[i];
        bool shared = false;
        for (std::size_t j = 0; j < i && !shared; ++j) {
            if (extruders.settingsEqual(stored.heads[j].extruder, head.extruder)) {
                // The earlier head has its final instance id already, whether it stored an entry
                // or shared one, because the heads are handled in ascending order.
                head.extruder.setInstanceId(stored.heads[j].extruder.instanceId());
                shared = true;
            }
        }
        if (!shared) {
            const std::string extruderName = extruders.addSetting(ownComponentName(printerName, head.extruder),
                                                                  head.extruder, SettingImportOptions::Rename);
            head.extruder.setInstanceId(extruderName);
            addedExtruders.push_back(extruderName);
        }
        // Replaces whatever filament the head came with. The check at the top of the method
        // guarantees that there is an active one to take.
        head.filament = filaments.getActSetting();
    }

    // The components are announced before the printer, so a listener that reacts to the new
    // printer has already been told of the entries it refers to. Nothing reads the stored printer
    // after this point.
    settingsAdded(AppSettingType::Bed, DynamicArray<std::string>{bedName});
    settingsAdded(AppSettingType::Extruder, addedExtruders);
    settingsAdded(AppSettingType::Printer, DynamicArray<std::string>{printerName});
    return printerName;
}

void AppSettings::instantiateMachineComponents(Printer& printer)
{
    // The returned name is used for the signal and the active entry only; it is not written back
    // into the printer. RenameIfDifferent, unlike the Rename used for wizard printers, lets an
    // equal entry serve instead of adding another.
    const std::string addedBed =
        beds.addSetting(instanceName(printer.bed), printer.bed, SettingImportOptions::RenameIfDifferent);
    DynamicArray<std::string> addedExtruders;
    DynamicArray<std::string> addedFilaments;
    for (const auto& head : printer.heads) {
        // Several heads may lead to the same stored name; appendOnce makes the signal carry it
        // once.
        appendOnce(addedExtruders, extruders.addSetting(instanceName(head.extruder), head.extruder,
                                                        SettingImportOptions::RenameIfDifferent));
        appendOnce(addedFilaments, filaments.addSetting(instanceName(head.filament), head.filament,
                                                        SettingImportOptions::RenameIfDifferent));
    }
    // The printer is not read from here on: a listener may change the printer set.
    if (!addedBed.empty()) {
        settingsAdded(AppSettingType::Bed, DynamicArray<std::string>{addedBed});
        // Tested after the signal, so an entry that a listener made active is kept. The new bed
        // becomes active only if there is still none.
        if (!beds.hasActSetting())
            beds.setActSetting(addedBed);
    }
    if (!addedExtruders.empty()) {
        settingsAdded(AppSettingType::Extruder, addedExtruders);
        // With several new extruders the one of the lowest head becomes active, as the list
        // follows the order of the heads.
        if (!extruders.hasActSetting())
            extruders.setActSetting(addedExtruders[0]);
    }
    if (!addedFilaments.empty()) {
        settingsAdded(AppSettingType::Filament, addedFilaments);
        if (!filaments.hasActSetting())
            filaments.setActSetting(addedFilaments[0]);
    }
}

void AppSettings::instantiateMachineComponents()
{
    // The signals are emitted from inside this loop, so listeners run between two printers and not
    // after the last one.
    for (auto& entry : printers)
        instantiateMachineComponents(entry.second.setting);
}

std::string AppSettings::announceCreatedInstance(AppSettingType type, const std::string& created, bool announce)
{
    // The active entry is set before settingsAdded goes out, so a listener that asks for the
    // active entry already gets an answer. An entry that is active already is never displaced.
    detail::forUserSet(*this, type, [&](auto& set) {
        if (!set.hasActSetting())
            set.setActSetting(created);
    });
    if (announce)
        settingsAdded(type, DynamicArray<std::string>{created});
    return created;
}

std::string AppSettings::createInstanceFromTemplate(AppSettingType type, const std::string& templateName,
                                                    const std::string& name, bool announce)
{
    // Copies, because the parameters are references and may point at strings that the adds below,
    // or the listeners they call, change.
    const std::string source = templateName;
    const std::string target = name;
    std::string created;
    switch (type) {
    case AppSettingType::Slicer:
        // A strategy is copied from another strategy in the same set. The wished name plays no
        // part here: duplicate chooses the name.
        created = slicerSettings.duplicate(source);
        break;
    case AppSettingType::Printer: {
        // The template is bound as a plain Printer, so the user's set receives the printer part of
        // it.
        const Printer& printer = printerTemplates.getSettingByName(source);
        created = printers.addSetting(target, printer, SettingImportOptions::Rename);
        // Runs on the stored printer, looked up again under its final name. The signals for its
        // bed, extruders and filaments therefore come before the one for the printer itself.
        if (!created.empty())
            instantiateMachineComponents(printers.getSettingByName(created));
        break;
    }
    case AppSettingType::Extruder:
        // The cast hands over the template's Extruder part, which is the type the user's set
        // holds. The bed and filament cases do the same.
        created = extruders.addSetting(target, static_cast<const Extruder&>(extruderTemplates.getSettingByName(source)),
                                       SettingImportOptions::Rename);
        break;
    case AppSettingType::Bed:
        created = beds.addSetting(target, static_cast<const Bed&>(bedTemplates.getSettingByName(source)),
                                  SettingImportOptions::Rename);
        break;
    case AppSettingType::Filament:
        created = filaments.addSetting(target, static_cast<const Filament&>(filamentTemplates.getSettingByName(source)),
                                       SettingImportOptions::Rename);
        break;
    default:
        // Types without entries leave here, before anything is made active or announced.
        return {};
    }
    return announceCreatedInstance(type, created, announce);
}

std::string AppSettings::createInstanceFromTemplate(AppSettingType type, const std::string& id,
                                                    const std::string& manufacturer, const std::string& productName,
                                                    const std::string& name, bool announce)
{
    if (!detail::isEntryType(type))
        return {};
    std::string created;
    // The template set and the user's set of a component kind.
    const auto fromTemplate = [&](auto& templates, auto& set) {
        using Component = typename std::remove_cvref_t<decltype(set)>::Setting;
        // A local entry that the lookup fills, so the user's entry is made from this result and
        // not directly from the one in the template set. When no template fits, created stays
        // empty.
        typename std::remove_cvref_t<decltype(templates)>::Entry entry;
        if (templates.getSettingEntryFromTemplateById(id, manufacturer, productName, entry))
            created = set.addSetting(name, static_cast<const Component&>(entry.setting), SettingImportOptions::Rename);
    };
    switch (type) {
    case AppSettingType::Printer:
        fromTemplate(printerTemplates, printers);
        // Guards the lookup by name, since there is no stored printer to instantiate components
        // for when no template was found.
        if (!created.empty())
            instantiateMachineComponents(printers.getSettingByName(created));
        break;
    case AppSettingType::Extruder: fromTemplate(extruderTemplates, extruders); break;
    case AppSettingType::Bed: fromTemplate(bedTemplates, beds); break;
    case AppSettingType::Filament: fromTemplate(filamentTemplates, filaments); break;
    default: break;
    }
    return announceCreatedInstance(type, created, announce);
}

template <typename T, typename Template>
void AppSettings::ensurePrinterComponent(AppSettingType type, T& held, SettingSet<T>& set,
                                         SettingSet<Template>& templates)
{
    // Tries three sources in turn: the entry the component names, the preferred visible entry, a
    // new entry from the active template. The named entry is taken even when it is hidden;
    // visibility counts only for the second choice.
    const auto named = set.container().find(held.instanceId());
    if (named != set.container().end()) {
        held = named->second.setting;
        return;
    }
    if (const auto* preferred = set.firstVisibleTarnEntry()) {
        held = preferred->setting;
        return;
    }
    // With no entry and no active template there is nothing to build from. The problem is reported
    // and the component keeps its present values.
    if (!templates.hasActSetting()) {
        reportAssertion("false", fmt::format("Cannot give the component \"{}\" an entry: there is no active {} template",
                                             held.productName(), settingTypeName(type)));
        return;
    }
    // The new entry is asked for under the template's product name, not under the template's own
    // entry name. Both are copied before the call that changes the sets and runs listeners.
    const std::string templateName = templates.getActSettingName();
    const std::string productName = templates.getActSetting().productName();
    const std::string created = createInstanceFromTemplate(type, templateName, productName, true);
    // Listeners have run by now, so the entry is looked up again rather than assumed to be there.
    if (!created.empty() && set.hasSetting(created))
        held = set.getSettingByName(created);
}

void AppSettings::ensurePrinterComponents(Printer& printer)
{
    ensurePrinterComponent(AppSettingType::Bed, printer.bed, beds, bedTemplates);
    for (auto& head : printer.heads) {
        ensurePrinterComponent(AppSettingType::Extruder, head.extruder, extruders, extruderTemplates);
        ensurePrinterComponent(AppSettingType::Filament, head.filament, filaments, filamentTemplates);
    }
}

void AppSettings::ensurePrinterComponents()
{
    for (auto& entry : printers)
        ensurePrinterComponents(entry.second.setting);
}

template <typename T, typename Template>
void AppSettings::createMissingPrinterComponent(AppSettingType type, T& held, SettingSet<T>& set,
                                                SettingSet<Template>& /*templates*/)
{
    // An existing entry ends the work without refreshing the held values, unlike
    // ensurePrinterComponent, which copies the entry again.
    if (set.hasSetting(held.instanceId()))
        return;
    const std::string id = held.id();
    // The missing instance id is the wished name of the new entry. When two heads name the same
    // missing extruder "E1", the first creates "E1" and the second finds it in the check above.
    const std::string created =
        createInstanceFromTemplate(type, id, held.manufacturer(), held.productName(), held.instanceId(), true);
    if (created.empty()) {
        reportAssertion("!addedName.empty()", fmt::format("Template not found with id: {}", id));
        return;
    }
    // The component now takes the values of the new entry, which come from the template; values
    // that only the held copy had are replaced.
    held = set.getSettingByName(created);
}

void AppSettings::createMissingPrinterComponents(Printer& printer)
{
    createMissingPrinterComponent(AppSettingType::Bed, printer.bed, beds, bedTemplates);
    for (auto& head : printer.heads)
        createMissingPrinterComponent(AppSettingType::Extruder, head.extruder, extruders, extruderTemplates);
}

void AppSettings::createMissingPrinterComponents()
{
    for (auto& entry : printers)
        createMissingPrinterComponents(entry.second.setting);
}

template <typename T, typename Template>
void AppSettings::updatePrinterComponent(T& held, const SettingSet<T>& set, const SettingSet<Template>& templates,
                                         bool printerIsTemplate)
{
    // Components of catalogue printers must not pick up the user's entries first, so for them the
    // search starts at the templates.
    if (!printerIsTemplate) {
        const auto named = set.container().find(held.instanceId());
        if (named != set.container().end()) {
            held = named->second.setting;
            return;
        }
        // Reached when the named entry is gone. Another entry of the user with the same Id is a
        // closer match than the bare template, so it is tried first.
        if (const T* sameId = set.getSettingByComponentId(held.id())) {
            held = *sameId;
            return;
        }
    }
    SetEntry<Template> fromTemplate;
    if (templates.getSettingEntryFromTemplateById(held.id(), held.manufacturer(), held.productName(), fromTemplate)) {
        held = static_cast<const T&>(fromTemplate.setting);
        return;
    }
    // Last resort, when neither name nor Id leads anywhere: the active entry, the preferred
    // visible entry, the active template, then the preferred visible template. This may be a
    // different product from the one held. No entry is created and no signal emitted, in contrast
    // to ensurePrinterComponent.
    if (set.hasActSetting()) {
        held = set.getActSetting();
    } else if (const auto* preferred = set.firstVisibleTarnEntry()) {
        held = preferred->setting;
    } else if (templates.hasActSetting()) {
        held = static_cast<const T&>(templates.getActSetting());
    } else if (const auto* preferredTemplate = templates.firstVisibleTarnEntry()) {
        held = static_cast<const T&>(preferredTemplate->setting);
    } else if (!printerIsTemplate) {
        // The component keeps its old values here. A template printer ends the same way but
        // without a report.
        reportAssertion("false", fmt::format("Referenced setting not found in settings: {}, id: {}", held.productName(),
                                             held.id()));
    }
}

void AppSettings::updatePrinter(Printer& printer)
{
    // The argument arrives as a Printer reference in both cases, so the object's runtime type
    // decides. This is how both updatePrinters overloads share one method.
    const bool printerIsTemplate = dynamic_cast<const PrinterTemplate*>(&printer) != nullptr;
    updatePrinterComponent(printer.bed, beds, bedTemplates, printerIsTemplate);
    for (auto& head : printer.heads) {
        updatePrinterComponent(head.extruder, extruders, extruderTemplates, printerIsTemplate);
        updatePrinterComponent(head.filament, filaments, filamentTemplates, printerIsTemplate);
    }
}

void AppSettings::updatePrinters(SettingSet<Printer>& printerSet)
{
    for (auto& entry : printerSet)
        updatePrinter(entry.second.setting);
}

void AppSettings::updatePrinters(SettingSet<PrinterTemplate>& printerSet)
{
    for (auto& entry : printerSet)
        updatePrinter(entry.second.setting);
}

void AppSettings::updateImportedPrinters(const NameMap& printerNames, const NameMap& bedNames,
                                         const NameMap& extruderNames, const NameMap& filamentNames)
{
    DynamicArray<std::string> changedBeds;
    DynamicArray<std::string> changedExtruders;
    DynamicArray<std::string> changedFilaments;
    // The map is unordered, so the printers, and with them the names in the changed lists, come in
    // no fixed order.
    for (const auto& [packName, storedName] : printerNames) {
        if (storedName.empty() || !printers.hasSetting(storedName)) {
            spdlog::warn("The imported printer \"{}\" was not stored; its components keep their names", packName);
            continue;
        }
        Printer& printer = printers.getSettingByName(storedName);
        followImportedName(printer.bed, bedNames, changedBeds);
        for (auto& head : printer.heads) {
            followImportedName(head.extruder, extruderNames, changedExtruders);
            followImportedName(head.filament, filamentNames, changedFilaments);
        }
    }
    // All references must be corrected before this refresh. If the pack's bed "Bed" was stored as
    // "Bed B" because the user already had another "Bed", refreshing first would copy the user's
    // bed into the imported printer.
    updatePrinters(printers);
    // The signals wait until every printer is refreshed, and a kind in which no reference changed
    // is not announced.
    if (!changedBeds.empty())
        settingsAdded(AppSettingType::Bed, changedBeds);
    if (!changedExtruders.empty())
        settingsAdded(AppSettingType::Extruder, changedExtruders);
    if (!changedFilaments.empty())
        settingsAdded(AppSettingType::Filament, changedFilaments);
}

void AppSettings::updateRenamedMachineComponents(AppSettingType type, const std::string& oldName,
                                                 const std::string& newName)
{
    // A bed is checked once per printer, extruders and filaments once per head. Any other type
    // passes through without a change. No signal is emitted here.
    for (auto& entry : printers) {
        Printer& printer = entry.second.setting;
        if (type == AppSettingType::Bed)
            followRename(printer.bed, oldName, newName);
        for (auto& head : printer.heads) {
            if (type == AppSettingType::Extruder)
                followRename(head.extruder, oldName, newName);
            else if (type == AppSettingType::Filament)
                followRename(head.filament, oldName, newName);
        }
    }
}

namespace {

// Copies the entry's component into the held one, which then refers to the entry.
template <typename T>
void takeComponent(T& held, const SettingSet<T>& set, const std::string& name)
{
    // The callers have checked that the entry exists before they come here.
    const T& source = set.getSettingByName(name);
    held = source;
    // Must follow the assignment, which overwrites the whole component with its instance id. An
    // entry "Bed A" without an id of its own is referred to as "Bed A"; one with the id "X" as
    // "X".
    held.setInstanceId(source.instanceId().empty() ? name : source.instanceId());
}

} // namespace

bool AppSettings::setPrinterBed(const std::string& printerName, const std::string& bedName)
{
    // Both names are checked before anything is touched, so a refusal leaves the printer as it was
    // and emits nothing.
    if (!printers.hasSetting(printerName) || !beds.hasSetting(bedName))
        return false;
    Printer& printer = printers.getSettingByName(printerName);
    takeComponent(printer.bed, beds, bedName);
    // Emitted after the copy, so listeners see the printer with its new bed. They get the stored
    // printer itself, and the name of the entry, which can differ from the instance id.
    printerBedChanged(printer, bedName);
    return true;
}

bool AppSettings::setPrinterExtruder(const std::string& printerName, int head, const std::string& extruderName)
{
    if (!printers.hasSetting(printerName) || !extruders.hasSetting(extruderName))
        return false;
    Printer& printer = printers.getSettingByName(printerName);
    // The negative test comes first because -1 cast to an unsigned type would become a huge
    // number. A printer with two heads accepts 0 and 1.
    if (head < 0 || static_cast<std::size_t>(head) >= printer.heads.size())
        return false;
    takeComponent(printer.heads[static_cast<std::size_t>(head)].extruder, extruders, extruderName);
    printerExtruderChanged(printer, extruderName, head);
    return true;
}

bool AppSettings::setPrinterFilament(const std::string& printerName, int head, const std::string& filamentName)
{
    if (!printers.hasSetting(printerName) || !filaments.hasSetting(filamentName))
        return false;
    Printer& printer = printers.getSettingByName(printerName);
    if (head < 0 || static_cast<std::size_t>(head) >= printer.heads.size())
        return false;
    // Only this head changes; the other heads keep their filaments even when they referred to the
    // same entry before.
    takeComponent(printer.heads[static_cast<std::size_t>(head)].filament, filaments, filamentName);
    printerFilamentChanged(printer, filamentName, head);
    return true;
}

// The template bodies are in this source file, so other sources can link only against the
// combinations listed here. A new component kind needs its own lines.
template void AppSettings::ensurePrinterComponent(AppSettingType, AppSettings::Bed&, SettingSet<AppSettings::Bed>&,
                                                  SettingSet<AppSettings::BedTemplate>&);
template void AppSettings::ensurePrinterComponent(AppSettingType, AppSettings::Extruder&,
                                                  SettingSet<AppSettings::Extruder>&,
                                                  SettingSet<AppSettings::ExtruderTemplate>&);
template void AppSettings::ensurePrinterComponent(AppSettingType, AppSettings::Filament&,
                                                  SettingSet<AppSettings::Filament>&,
                                                  SettingSet<AppSettings::FilamentTemplate>&);
// Only beds and extruders are listed, matching createMissingPrinterComponents, which does not
// handle filaments.
template void AppSettings::createMissingPrinterComponent(AppSettingType, AppSettings::Bed&,
                                                         SettingSet<AppSettings::Bed>&,
                                                         SettingSet<AppSettings::BedTemplate>&);
template void AppSettings::createMissingPrinterComponent(AppSettingType, AppSettings::Extruder&,
                                                         SettingSet<AppSettings::Extruder>&,
                                                         SettingSet<AppSettings::ExtruderTemplate>&);
template void AppSettings::updatePrinterComponent(AppSettings::Bed&, const SettingSet<AppSettings::Bed>&,
                                                  const SettingSet<AppSettings::BedTemplate>&, bool);
template void AppSettings::updatePrinterComponent(AppSettings::Extruder&, const SettingSet<AppSettings::Extruder>&,
                                                  const SettingSet<AppSettings::ExtruderTemplate>&, bool);
template void AppSettings::updatePrinterComponent(AppSettings::Filament&, const SettingSet<AppSettings::Filament>&,
                                                  const SettingSet<AppSettings::FilamentTemplate>&, bool);

} // namespace tarn::app
